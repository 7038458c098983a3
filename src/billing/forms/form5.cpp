/*
 * Work window that a run fills through callbacks. suivi packs showing, adding a line, moving the
 * bar and hiding into one bordrecap::Suivi whose functions hold this window's address, so the
 * window must outlive them. Each showing resets the list and the bar, which lets one window serve
 * several runs.
 */
#include "billing/forms/form5.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>

#include "platform/cp1252.h"
#include "platform/disposition.h"

namespace {
int px(double twips) { return disposition::pixels(twips); }
}

Form5::Form5(QWidget* parent) : QDialog(parent)
{
    setObjectName("Form5");
    setWindowTitle("Traitements en cours ...");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setStyleSheet("QDialog#Form5 { background-color: white; }");
    setFixedSize(px(4680), px(3435));
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setGeometry(px(60), px(60), px(4515), px(2955));
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName("Bar1");
    Bar1->setGeometry(px(120), px(3120), px(4455), px(255));
    Bar1->setTextVisible(false);
}

bordrecap::Suivi Form5::suivi()
{
    bordrecap::Suivi s;
    s.montrer = [this](int maximum) {
        // A maximum of 0 gives the range 1 to 1 instead of an inverted one.
        Bar1->setRange(1, std::max(1, maximum));
        Bar1->setValue(1);
        List1->clear();
        const QRect e = QGuiApplication::primaryScreen()->availableGeometry();
        move(e.center() - rect().center());
        show();
        raise();
        QApplication::processEvents();
    };
    s.ligne = [this](const std::string& t) {
        List1->addItem(QString::fromStdString(cp1252::versUtf8(t)));
        List1->scrollToBottom();
    };
    // QProgressBar ignores values outside its range, so they are brought to the nearest end: on 1
    // to 50, 60 becomes 50.
    s.barre = [this](int v) { Bar1->setValue(std::clamp(v, Bar1->minimum(), Bar1->maximum())); };
    s.fermer = [this] { hide(); };
    return s;
}
