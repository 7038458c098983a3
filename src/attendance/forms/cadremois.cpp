/*
 * Asks for a month and a year and opens the screen for them. montrer fills the boxes from the
 * context; OK passes their texts to the free function Command10_Click, which checks and stores
 * them, and a valid pair leads to a Form14 built and loaded here. The result leaves by signal:
 * moisOuvert hands over the loaded screen, moisFerme reports that it has closed or could not be
 * loaded.
 */
#include "attendance/forms/cadremois.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "attendance/ecranmois.h"
#include "attendance/forms/form14.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "contexte/contexte.h"

namespace {
// Turns the typed text into Windows-1252 bytes by way of UTF-8.
std::string w(const QLineEdit* t) { return cp1252::depuisUtf8(t->text().toUtf8().toStdString()); }
const char* const styleJaune = "QLineEdit { background-color: rgb(255, 255, 0); }";
}

CadreMois::CadreMois(Contexte& ctx, QWidget* parent) : QGroupBox(parent), ctx_(ctx)
{
    setObjectName("Frame1");
    setTitle(QString::fromUtf8("Mois Année"));
    text2_ = new QLineEdit(this);
    text2_->setObjectName("Text2");
    text88_ = new QLineEdit(this);
    text88_->setObjectName("Text88");
    command10_ = new QPushButton("OK", this);
    command10_->setObjectName("Command10");
    for (QWidget* x : {static_cast<QWidget*>(text2_), static_cast<QWidget*>(text88_),
                       static_cast<QWidget*>(command10_)}) {
        QFont f = x->font();
        f.setPointSize(12);
        x->setFont(f);
    }
    text2_->installEventFilter(this);
    text88_->installEventFilter(this);
    command10_->installEventFilter(this);
    connect(command10_, &QPushButton::clicked, this, &CadreMois::Command10_Click);
    hide();
}

void CadreMois::disposer(const QRect& logo)
{
    setGeometry(logo);
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    int wt = disposition::pixelsX(500, cl), ht = disposition::pixelsY(400, ch);
    int h = logo.height(), wf = logo.width();
    text2_->setGeometry(wf / 4, h / 4, wt, ht);
    // Placed by proportion of the logo's width: at 400 pixels the month box starts at 100 and the
    // year box at 240.
    text88_->setGeometry(int(wf * 0.6), h / 4, wt, ht);
    int wb = disposition::pixelsX(1000, cl), hb = disposition::pixels(400);
    command10_->setGeometry((wf - wb) / 2, h * 3 / 4, wb, hb);
}

void CadreMois::montrer()
{
    text2_->setText(QString::fromStdString(zeros(valeur(ctx_.moisCourant), 2)));
    text88_->setText(QString::fromStdString(zeros(valeur(ctx_.anneeCourante), 4)));
    // Removes the yellow left by a refused year, which a later valid entry does not clear.
    text88_->setStyleSheet({});
    show();
    raise();
    text2_->setFocus();
    text2_->selectAll();
}

bool CadreMois::eventFilter(QObject* objet, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter walks from month to year to OK. Returning true uses up the key, so the box that
        // had the focus does not handle it as well.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (objet == text2_) {
                text88_->setFocus();
                text88_->selectAll();
                return true;
            }
            if (objet == text88_) {
                command10_->setFocus();
                return true;
            }
            // The year's Enter leads here: Enter presses the focused "OK".
            if (objet == command10_) {
                command10_->click();
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(objet, e);
}

void CadreMois::Command10_Click()
{
    // The leading :: is needed: without it the name would mean this method, which takes no
    // arguments.
    switch (::Command10_Click(ctx_, w(text2_), w(text88_))) {
    case BoiteMois::MoisRefuse:
        text2_->setFocus();
        return;
    case BoiteMois::AnneeRefusee:
        text88_->setFocus();
        text88_->selectAll();
        text88_->setStyleSheet(styleJaune);
        return;
    case BoiteMois::Valide:
        break;
    }
    hide();
    // A fatal opening (its box shown) goes on to the event loop, which ends the program.
    auto f = std::make_unique<Form14>(ctx_, window());
    connect(f.get(), &Form14::fini, this, &CadreMois::moisFerme);
    // The unique_ptr owns the screen until loading succeeds. On failure the screen is destroyed
    // before moisFerme goes out, so the receiver never runs with a half-loaded one.
    if (!f->charger()) {
        f.reset();
        emit moisFerme();
        return;
    }
    // release gives up ownership, otherwise the screen would be deleted on return while the
    // receiver of moisOuvert still uses it.
    emit moisOuvert(f.release());
}
