/*
 * Lays out the main window's shared work area for two billing runs, starts each run and puts the
 * controls back afterwards. Each function wires an Ecran whose callbacks send status text to
 * Label2 and the report to Text1, then makes one call into cal2 or marquer. The callbacks hold
 * references to the function's locals and to the zone, so they must not be called after it
 * returns.
 */
#include "billing/forms/travaux.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include <algorithm>

#include "billing/lotsb2.h"
#include "billing/marquage.h"
#include "contexte/contexte.h"
#include "platform/disposition.h"
#include "platform/forms/qtexte.h"

namespace facturation {

namespace {

int px(double twips) { return disposition::pixels(twips); }
double twips(int pixels) { return disposition::twips(pixels); }

void montrerTexte(QTextEdit* t, const std::string& texte)
{
    t->setPlainText(qt::texteAffiche(texte));
    t->show();
    t->raise();
}

} // namespace

void lotsB2(Contexte& ctx, ZoneTravail& z)
{
    // The bar stands above the back button.
    const double h = ctx.coefHauteur, l = ctx.coefLargeur;
    z.Bar1->setGeometry(px(30 * l), px(twips(z.Command4->y()) - 400 * h), z.Command4->width(), px(300 * h));
    z.Text1->clear();
    z.Label2->clear();
    z.Label2->show();
    z.Label2->raise();
    lotsb2::Ecran e;
    e.statut = [&](const std::string& s) { z.Label2->setText(qt::texte(s)); };
    e.rapport = [&](const std::string& s) {
        z.Text1->resize(z.Text1->width(), px(4500 * h));
        montrerTexte(z.Text1, s);
    };
    lotsb2::Resultat r = lotsb2::cal2(ctx, e);
    z.Bar1->hide();
    z.Label2->hide();
    // A run that stopped without any text has nothing to show, so the logo panel comes back;
    // otherwise Text1 stays visible for reading.
    if (!r.termine && r.texte.empty()) {
        z.Text1->hide();
        z.Picture4->show();
    }
}

bool marquage(Contexte& ctx, ZoneTravail& z)
{
    const double h = ctx.coefHauteur;
    z.Text1->clear();
    montrerTexte(z.Text1, {});
    z.couleur(z.Command4, 0x8080FF);
    // The back button at the foot of the work frame, where the report leaves room for it.
    z.Command4->setText("Quitter");
    z.Command4->move((z.Frame3->width() - z.Command4->width()) / 2, z.Frame3->height() - px(800 * h));
    z.Command4->show();
    z.Command4->raise();
    z.Label1->setText(qt::texteAffiche("Marquage en cours.\r\nVeuillez patientez..."));
    z.Label1->show();
    z.Label2->move(z.Text1->x(), z.Text1->y() + z.Text1->height() + px(100 * h));
    z.Label2->resize(z.Text1->width(), px(300 * h));
    z.Label2->clear();
    z.Label2->show();
    z.Label2->raise();
    z.Bar1->setGeometry(z.Text1->x(), z.Frame3->height() - px(400 * h), z.Text1->width(), px(250 * h));
    marquage::Ecran e;
    e.statut = [&](const std::string& s) { z.Label2->setText(qt::texte(s)); };
    e.rapport = [&](const std::string& s) {
        z.Bar1->hide();
        z.Label2->hide();
        z.Label1->clear();
        // bas is the tallest Text1 can be while ending 100 * h above the back button. The report
        // adds 500 * h per call up to that limit, so repeated reports can't cover the button.
        const int bas = z.Command4->y() - px(100 * h) - z.Text1->y();
        z.Text1->resize(z.Text1->width(), std::min(z.Text1->height() + px(500 * h), bas));
        montrerTexte(z.Text1, s);
    };
    marquage::Resultat r = marquage::marquer(ctx, e);
    z.Bar1->hide();
    z.Label2->hide();
    // An unfinished marking hands the area back: the button regains its colour and is hidden.
    if (!r.termine) {
        z.Label1->clear();
        z.Text1->hide();
        z.couleur(z.Command4, couleur::FaceBouton);
        z.Command4->hide();
        z.Picture4->show();
    }
    return r.termine;
}

} // namespace facturation
