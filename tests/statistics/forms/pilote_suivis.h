#pragma once
// The user's hands on the follow-up windows: the modal windows acted on once shown, the
// parameter dialog filled in as typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/grillevue.h"
#include "reftables/forms/form95.h"

namespace essai {

// Acts on the next modal window of type T once it is the active one (a window of another
// type, a parameter dialog closing say, is waited past); the window is closed afterwards
// if the actions left it open, so that a failing test never hangs on it.
template <class T> void surModal(std::function<void(T*)> actions, bool* vu = nullptr, int delaiMs = 20000)
{
    auto* t = new QTimer;
    auto depuis = std::make_shared<QElapsedTimer>();
    depuis->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, actions = std::move(actions), depuis, delaiMs, vu] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && !w->isVisible()) w = nullptr;
        if (!w && depuis->elapsed() < delaiMs) return;
        t->stop();
        t->deleteLater();
        if (vu) *vu = w != nullptr;
        if (!w) return;
        actions(w);
        if (w->isVisible()) w->reject();
    });
    t->start();
}

inline void taperDans(QWidget* w, const std::string& texte)
{
    for (char c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &e);
    }
}

inline void appuyerSur(QWidget* w, int cle)
{
    QKeyEvent e(QEvent::KeyPress, cle, Qt::NoModifier, cle == Qt::Key_Return ? QStringLiteral("\r") : QString());
    QApplication::sendEvent(w, &e);
}

// The values of items 5 onwards typed over what the dialog proposes, then "OK" (or
// "Annuler").
inline void remplirForm95(Form95* f, const std::vector<std::string>& valeurs, bool valider = true)
{
    auto* g = f->findChild<GrilleVue*>("grille4");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->grille().ligne, 4);
    for (const std::string& v : valeurs) {
        appuyerSur(g, Qt::Key_Delete);
        taperDans(g, v);
        appuyerSur(g, Qt::Key_Return);
    }
    f->findChild<QPushButton*>(valider ? "Command1" : "Command2")->click();
}

// The text of a PDF as `pdftotext -layout` gives it; nothing when the tool is missing.
inline std::optional<QString> textePdf(const std::filesystem::path& pdf)
{
    const QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(outil, {"-layout", QString::fromStdString(pdf.string()), "-"});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace essai
