/*
 * Runs the pre-billing on controls lent by the main window and shows how it ended. cal1 resets the
 * work area through debutcal1, gives prefacturation::cal1 callbacks that write its progress to the
 * labels, keeps the outcome in resultat_, then chooses a display from its fin: logo only, message
 * in Text1, or report in Grid2. imprimer prints the grid that montrerRapport filled, under a title
 * taken from the same resultat_, so its button stays disabled until a report is there.
 */
#include "billing/forms/ecranprefacturation.h"

#include <QApplication>

#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "casefiles/forms/form4.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

namespace {
// Colours are written blue, green, red, with red in the low byte: 0x00FFFF is full green plus full
// red, hence yellow, and 0x8080FF is a light red.
constexpr int64_t Occupe = 0x8080FF; // the back button while billing work is on screen
constexpr int64_t Jaune = 0x00FFFF;
}

EcranPrefacturation::EcranPrefacturation(Contexte& ctx, ControlesPrefacturation c, QObject* parent)
    : QObject(parent), ctx_(ctx), c_(std::move(c))
{
    connect(c_.Command19, &QPushButton::clicked, this, [this] { imprimer(); });
}

// Design lengths go in and pixels come out, scaled by the width or height factor of the context.
// Sizes read back from a widget are already pixels and must not pass through here again.
int EcranPrefacturation::x(double d) const { return disposition::pixelsX(d, ctx_.coefLargeur); }
int EcranPrefacturation::y(double d) const { return disposition::pixelsY(d, ctx_.coefHauteur); }

void EcranPrefacturation::debutcal1()
{
    const int l = c_.Frame3->width(), h = c_.Frame3->height();
    c_.Text1->setGeometry(x(100), y(250), l - x(300), h / 2 - y(600));
    c_.Text1->clear();
    c_.Text1->setStyleSheet({});
    c_.Text1->setReadOnly(true);
    c_.Text1->hide();

    Grille& g = c_.Grid2->grille();
    // A new Grille drops the rows and settings of the previous run, so font, wrapping and merging
    // have to be set again after it.
    g = Grille(0, 1);
    g.police = "New courier";
    g.retourLigne = true;
    g.setFusion(Fusion::Libre);
    c_.Grid2->setGeometry(x(100), y(150), l - x(200), y(4500));
    // Column widths are in twips while the widget measures itself in pixels, hence the conversion
    // back.
    g.setLargeurColonne(0, int(disposition::twips(c_.Grid2->width())) - 350);
    c_.Grid2->hide();

    c_.Label1->setText(qt::texte("Pré-facturation en cours de traitement."_w + "Veuillez patientez..."));
    c_.Label1->show();
    c_.List1->clear();
    c_.List1->setSortingEnabled(true);
    // The list is anchored to the bottom of the frame and must be placed first, because Label2 and
    // Bar1 are measured upwards from its top. The label spans 700 to 450 above the list and the
    // bar 350 to 50, so they don't overlap.
    c_.List1->setGeometry(x(30), h - y(2000) - y(100), l - x(60), y(2000));
    c_.List1->show();
    c_.Label2->setGeometry(x(30), c_.List1->y() - y(700), l - x(60), y(250));
    c_.Label2->setText({});
    c_.Label2->show();
    c_.Bar1->setGeometry(x(30), c_.List1->y() - y(350), c_.List1->width(), y(300));
    c_.Command19->setText(qt::texte("Imprimer la pré-facturation"_w));
    // Right-aligned with the grid at its full height; montrerRapport later uses this position as
    // the lower limit of the trace list.
    c_.Command19->setGeometry(c_.Grid2->x() + c_.Grid2->width() - x(1800), c_.Grid2->y() + c_.Grid2->height() + y(150),
                              x(1800), y(400));
    c_.Command19->show();
    c_.Command19->setEnabled(false);
    c_.Picture4->hide();
    c_.Text1->show();
}

void EcranPrefacturation::cacherTravail()
{
    for (QWidget* w : std::initializer_list<QWidget*>{c_.Bar1, c_.Text1, c_.List1, c_.Label1, c_.Label2, c_.Command19})
        w->hide();
    c_.Picture4->show();
}

void EcranPrefacturation::cal1()
{
    debutcal1();
    prefacturation::Suivi s;
    // The run occupies this thread until it returns, so repaint draws each text at once instead of
    // waiting for the event loop.
    s.label1 = [this](const std::string& t) {
        c_.Label1->setText(qt::texte(t));
        c_.Label1->repaint();
    };
    s.label2 = [this](const std::string& t) {
        c_.Label2->setText(qt::texte(t));
        c_.Label2->repaint();
    };
    s.form4 = [this] { afficherForm4(ctx_, c_.fenetre); };
    resultat_ = prefacturation::cal1(ctx_, prefacturation::Parametres::depuis(ctx_.tabParamEdition), s);
    // Set before the switch so that it holds for each ending; an exception leaving the run skips
    // it.
    ctx_.etatEcran = 11;
    using prefacturation::Fin;
    switch (resultat_.fin) {
    case Fin::Refusee:
    case Fin::CycleRefuse:
    case Fin::RienAFacturer:
    case Fin::AucunAppareil:
        cacherTravail();
        return;
    case Fin::ParametreRefuse:
        // cacherTravail won't do here: it would hide Text1, which carries the message, and bring
        // the logo back.
        for (QWidget* w : std::initializer_list<QWidget*>{c_.Bar1, c_.List1, c_.Label1, c_.Label2, c_.Command19}) w->hide();
        c_.Text1->setPlainText(qt::texteAffiche(resultat_.texte2));
        c_.Text1->setStyleSheet(QString("background-color: %1;").arg(qt::couleur(Jaune).name()));
        c_.Text1->show();
        QApplication::beep();
        c_.Command4->setText("Quitter");
        // Under the message: at its usual place it would hide the message's first words.
        c_.Command4->move(c_.Text1->x(), c_.Text1->y() + c_.Text1->height() + y(150));
        c_.setCouleur(c_.Command4, Occupe);
        c_.Command4->show();
        c_.Command4->raise();
        return;
    // An interrupted run shows whatever report lines it returned, just like a finished one.
    case Fin::Terminee:
    case Fin::Interrompue:
        montrerRapport();
        return;
    }
}

void EcranPrefacturation::montrerRapport()
{
    c_.Bar1->hide();
    c_.Label1->hide();
    c_.Label2->hide();
    c_.Text1->hide();

    Grille& g = c_.Grid2->grille();
    g.setLignes(0);
    g.reserverLignes(int(resultat_.rapport.size()));
    for (const auto& l : resultat_.rapport) {
        Grille::Cellule c;
        c.texte = l.texte;
        c.gras = l.gras;
        c.taille = l.taille;
        if (l.rouge) c.texteCouleur = 0x0000FF;
        c.alignement = int8_t(aligne::GaucheCentre);
        g.ajouterLigneCellules({c});
        const int r = g.lignes() - 1;
        g.setFusionLigne(r, true);
        // An explicit height wins. Otherwise a text with line breaks gets 240 per line, so two
        // breaks make three lines and 720; a single-line text keeps the default height.
        if (l.hauteur > 0) g.setHauteurLigne(r, l.hauteur);
        else if (l.texte.find('\n') != std::string::npos) g.setHauteurLigne(r, 240 * int(1 + std::count(l.texte.begin(), l.texte.end(), '\n')));
    }
    g.touche();

    // The trace list, when it has lines, under a grid made shorter for it.
    c_.List1->clear();
    // Sorting was switched on in debutcal1, so the lines appear in sorted order, not in the order
    // of the run.
    for (const auto& l : resultat_.liste1) c_.List1->addItem(qt::texteAffiche(l));
    const int bas = c_.Command19->y() - y(100);
    if (c_.List1->count() > 0) {
        // In design units the grid starts at 150 and shrinks from 4500 to 2800, ending at 2950.
        // The list then runs from 3050 to 4700, which is 100 above the print button at 4800. The
        // next debutcal1 restores the full height.
        c_.Grid2->resize(c_.Grid2->width(), y(4500) - y(1700));
        c_.List1->setGeometry(c_.Grid2->x(), c_.Grid2->y() + c_.Grid2->height() + y(100), c_.Grid2->width(),
                              bas - (c_.Grid2->y() + c_.Grid2->height() + y(100)));
        c_.List1->show();
    } else {
        c_.List1->hide();
    }
    c_.Grid2->show();
    c_.Grid2->synchroniser();
    c_.Command19->setEnabled(true);
    c_.Command19->show();
    c_.Command4->setText("Quitter");
    c_.Command4->move(c_.Grid2->x(), c_.Command19->y());
    c_.setCouleur(c_.Command4, Occupe);
    c_.Command4->show();
    c_.Command4->raise();
}

void EcranPrefacturation::imprimer()
{
    if (!ctx_.imprimante || c_.Grid2->grille().lignes() == 0) return;
    try {
        // Declared inside the try, so it is destroyed before the handler below opens its message.
        Sablier s(*ctx_.avancement);
        c_.Grid2->grille().imprimer(*ctx_.imprimante, "PRE-FACTURATION Cycle " + resultat_.cycle, OrientationGrille::Portrait,
                                    600, 600);
    } catch (const ErreurSysteme& e) {
        // A failure may leave a document open on the printer; it is cancelled before the user is
        // told.
        if (ctx_.imprimante->documentEnCours()) ctx_.imprimante->annulerDocument();
        ctx_.dlg().message(echec::imprimante(e.numero()), vb::Critical);
    }
}
