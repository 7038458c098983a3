/*
 * Lays out the result controls it is given, runs the four statistics into their grids and passes
 * clicks on to the stats functions. A run first asks for its parameters and stops if they are
 * cancelled; the calculation then fills a Grille, and synchroniser brings the view in line with
 * it. Grid91 and Grid92 serve both the attestation and the yearly statistics, Grid2 the activity
 * list and the indicators, so a run must reset what an earlier one left there. ctx_.statistiques
 * carries the view, the error lines and the chosen options from a run to later clicks.
 */
#include "statistics/forms/ecranstatistiques.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include <cmath>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "statistics/activite.h"
#include "statistics/attestation.h"
#include "statistics/indicateurs.h"
#include "statistics/resultats.h"
#include "statistics/sources.h"
#include "statistics/statsannee.h"
#include "contexte/contexte.h"

namespace {

int px(double twips) { return disposition::pixels(twips); }
double twips(int pixels) { return disposition::twips(pixels); }

constexpr int64_t RougeClair = couleur::rgb(255, 128, 128);

} // namespace

EcranStatistiques::EcranStatistiques(Contexte& ctx, ControlesStatistiques c, QObject* parent)
    : QObject(parent), ctx_(ctx), c_(std::move(c))
{
    // The toolbar acts on pressed, so a button works as the mouse goes down, not on release as the
    // two buttons below do. The index is captured by value because the loop variable is gone when
    // the button is pressed.
    for (int i = 0; i < 5; ++i)
        connect(c_.Command9[size_t(i)], &QPushButton::pressed, this, [this, i] { Command9_MouseDown(i); });
    // The row number is all that List19_Click gets, so the list's order must stay that of the keys
    // given to remplirTri.
    connect(c_.List19, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { List19_Click(c_.List19->row(it)); });
    connect(c_.Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(c_.Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

int EcranStatistiques::tw(double d) const { return px(d * ctx_.coefLargeur); }
int EcranStatistiques::th(double d) const { return px(d * ctx_.coefHauteur); }

// An end of the program goes on to the event loop's catch.
template <class F> void EcranStatistiques::garde(F&& f)
{
    try {
        f();
    } catch (const stats::Abandon&) {
        // A run given up midway never reaches its own closing lines, so the bar and the status
        // text are cleared here. Other exceptions pass through to the caller.
        c_.Bar1->hide();
        statut({});
    }
}

// The screen's own buttons run outside the dispatcher: what fails there is said, and the
// program goes on.
template <class F> void EcranStatistiques::gardeBouton(F&& f)
{
    try {
        // garde takes Abandon first, so giving up on a held file shows no error box.
        garde(f);
    } catch (const FinProgramme&) {
        // Rethrown ahead of the general handler, so an end of the program is not turned into a
        // message box.
        throw;
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Erreur" + nombreTexte(int64_t(e.numero())) + " " + e.description(), vb::OKOnly + vb::Critical);
    } catch (const std::exception&) {
        // The number is asked for inside the handler, while the exception is still the current
        // one.
        ctx_.dlg().message("Erreur" + nombreTexte(int64_t(echec::numeroCourant())) + " " +
                               descriptionErreur(echec::numeroCourant()),
                           vb::OKOnly + vb::Critical);
    }
}

void EcranStatistiques::statut(const std::string& t)
{
    // An empty text blanks the label but does not hide it; only a text that says something makes
    // it visible.
    c_.Label1->setText(qt::texte(t));
    if (!t.empty()) c_.Label1->show();
}

void EcranStatistiques::placer(QWidget* w, int gauche, int haut, int largeur, int hauteur)
{
    // Takes twips, the unit of the stats layouts, and converts to Qt's pixels at the last moment.
    w->setGeometry(px(gauche), px(haut), px(largeur), px(hauteur));
}

bool EcranStatistiques::parametres(const std::string& jeu)
{
    // The dialog callback takes no arguments: the set's name and the position go in through ctx_,
    // and the answer comes back in retourParam.
    ctx_.jeuParam = jeu;
    // The dialog stands 100 scaled twips inside the frame's corner: with a coefHauteur of 1.5 it
    // is 150 twips below the top edge. Frame3's position is in pixels and is converted before the
    // offset is added.
    ctx_.hautParam = int(arrondi(twips(c_.Frame3->y()) + 100 * ctx_.coefHauteur));
    ctx_.gaucheParam = int(arrondi(twips(c_.Frame3->x()) + 100 * ctx_.coefLargeur));
    // Reset before the dialog opens, so that an earlier acceptance cannot count for this one;
    // without a form95 callback the result is a cancel.
    ctx_.retourParam = 0;
    if (c_.form95) c_.form95();
    return ctx_.retourParam != 0;
}

void EcranStatistiques::remplirTri(const std::vector<std::string>& cles)
{
    // Keys of the other view must not remain, since a click is passed on as a plain row number.
    c_.List19->clear();
    for (const auto& k : cles) c_.List19->addItem(qt::texte(k));
}

// ---------------------------------------------------------------- quarterly attestation

void EcranStatistiques::disposerAttestation()
{
    const auto d = disposition();
    // A new Grille is assigned into the one the view already refers to, which drops the rows of an
    // earlier run and keeps the reference valid.
    c_.Grid91->grille() = Grille();
    c_.Grid91->grille().setVisible(false);
    placer(c_.Grid91, d.grid91.gauche, d.grid91.haut, d.grid91.largeur, d.grid91.hauteur);
    // The synthesis takes the same rectangle as the list, because the two replace each other on
    // the screen.
    placer(c_.Grid92, d.grid91.gauche, d.grid91.haut, d.grid91.largeur, d.grid91.hauteur);
    const char* legendes[5] = {"Quitter", "Synthèse", "Tri", "Erreurs", "Imprimer"};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = c_.Command9[size_t(i)];
        // The captions are UTF-8 literals; they go through cp1252, the encoding of the program's
        // texts, so that "Synthèse" keeps its accent.
        b->setText(qt::texte(cp1252::depuisUtf8(legendes[i])));
        const auto& p = d.command9[size_t(i)];
        placer(b, p.gauche, p.haut, p.largeur, p.hauteur);
    }
    placer(c_.List19, d.list19.gauche, d.list19.haut, d.list19.largeur, d.list19.hauteur);
    c_.List19->hide();
    placer(c_.Bar1, d.bar1.gauche, d.bar1.haut, d.bar1.largeur, d.bar1.hauteur);
    c_.Bar1->show();
}

void EcranStatistiques::legendeErreurs()
{
    // Caption and colour are set in both cases because the button keeps its state between runs:
    // three lines give "Erreurs (3)" in light red, and a later run without errors restores the
    // plain caption and the button's face colour.
    QPushButton* b = c_.Command9[3];
    const auto& e = ctx_.statistiques.erreursAttest;
    c_.List9->clear();
    for (const auto& l : e) c_.List9->addItem(qt::texte(l));
    if (e.empty()) {
        b->setText("Erreurs");
        qt::colorer(b, couleur::FaceBouton);
    } else {
        b->setText(qt::texte("Erreurs (" + std::to_string(e.size()) + ")"));
        qt::colorer(b, RougeClair);
    }
}

void EcranStatistiques::AttestTrimestriel()
{
    garde([&] {
        std::optional<stats::ParametresAttest> p;
        std::vector<stats::LigneCodeAttest> codes;
        // One round asks for the parameters, reads the codes and lays out the screen. Only a
        // window day of the wrong length, such as "101" instead of "0101", starts another round; a
        // cancel, an absent code file or a bad one ends the run.
        for (;;) {
            if (!parametres("cmd-TRIM")) {
                ctx_.dlg().message("Problème de paramétrage"_w);
                return;
            }
            std::optional<std::vector<stats::LigneCodeAttest>> lues;
            try {
                lues = stats::lireCodesAttest(ctx_);
            } catch (const stats::CodesAttestIncorrects& e) {
                ctx_.dlg().message(e.what(), vb::OKOnly + vb::Exclamation, "Attestation");
                return;
            }
            if (!lues) {
                ctx_.dlg().message("Il vous manque le fichier codAtest.txt\r\nVeuillez nous contacter",
                                   vb::OKOnly + vb::Information, "Attestation");
                return;
            }
            // Taken only after the check above, since an absent file gives no list at all.
            codes = std::move(*lues);
            statut("lecture " + stats::cheminCodesAttest(ctx_));
            // Comes before the parameters are checked, so the bar is already visible when they are
            // refused and has to be hidden again before the message.
            disposerAttestation();
            p = stats::parametresAttest(ctx_);
            if (p) break;
            c_.Bar1->hide();
            ctx_.dlg().message("Indiquer jour mois exemple 0101");
        }
        // p ends with this run, so the orientation and the colour option are kept in ctx_ for the
        // clicks that come later.
        ctx_.statistiques.orientationAttest = p->orientation;
        ctx_.statistiques.optionCouleur = p->couleur;
        remplirTri(stats::clesListe());
        try {
            stats::AttestTrimestriel(ctx_, *p, codes, c_.Grid91->grille(), c_.Grid92->grille(),
                                     [this](const std::string& t) { statut(t); });
        } catch (const stats::CodesAttestIncorrects& e) {
            // An official number that is not a whole number stops the run here, past the point
            // where the bar was shown, so bar and status are cleared before the message.
            c_.Bar1->hide();
            statut({});
            ctx_.dlg().message(e.what(), vb::OKOnly + vb::Exclamation, "Attestation");
            return;
        }
        // Reads the error lines that the run has just put in ctx_, so it must follow the
        // calculation.
        legendeErreurs();
        statut({});
        c_.Bar1->hide();
        // Both views are brought up to date: the run fills both grids but leaves the synthesis
        // hidden.
        c_.Grid91->synchroniser();
        c_.Grid92->synchroniser();
        ctx_.jeuParam = "cmd-TRIM";
        for (auto* b : c_.Command9) b->show();
        c_.Grid91->setFocus();
    });
}

// ---------------------------------------------------------------- activity, yearly statistics, indicators

stats::DispositionResultats EcranStatistiques::disposition() const
{
    // The size of an activity button, 1300 by 375 twips before scaling: a coefLargeur of 1.2 makes
    // it 1560 wide. Both buttons pass this same size. The layout is worked out from Frame3's
    // present size at each call, so it follows a resized window.
    const stats::Place b{0, 0, int(arrondi(1300 * ctx_.coefLargeur)), int(arrondi(375 * ctx_.coefHauteur))};
    return stats::disposition(twips(c_.Frame3->width()), twips(c_.Frame3->height()), ctx_.coefLargeur,
                              ctx_.coefHauteur, b.hauteur, b, b);
}

void EcranStatistiques::placerGrid2()
{
    const auto d = disposition();
    // Hidden while it is moved and filled, so the former result does not appear in the new place.
    c_.Grid2->grille().setVisible(false);
    placer(c_.Grid2, d.grid2.gauche, d.grid2.haut, d.grid2.largeur, d.grid2.hauteur);
}

void EcranStatistiques::ActiviteDossier()
{
    garde([&] {
        if (!parametres("oxu-56")) return;
        const auto d = disposition();
        placerGrid2();
        c_.Command3->setText("Imprimer");
        c_.Command2->setText("Export");
        placer(c_.Command3, d.command3.gauche, d.command3.haut, d.command3.largeur, d.command3.hauteur);
        placer(c_.Command2, d.command2.gauche, d.command2.haut, d.command2.largeur, d.command2.hauteur);
        c_.Command3->show();
        c_.Command2->show();
        const auto r = stats::ActiviteDossier(ctx_, stats::parametresActivite(ctx_), c_.Grid2->grille(),
                                              [this](const std::string& t) { statut(t); });
        c_.Grid2->synchroniser();
        c_.Grid2->setFocus();
        ctx_.jeuParam = "oxu-56";
        // The warnings come last, when the list they concern is already on the screen.
        stats::montrerAvertissements(ctx_, r.rapport);
    });
}

void EcranStatistiques::StatsAnnee()
{
    garde([&] {
        if (!parametres("cmd-STATS")) return;
        const auto d = disposition();
        // A synthesis or an open sort list left by the attestation would otherwise lie over the
        // yearly table, which uses Grid91 alone.
        c_.Grid92->grille().setVisible(false);
        c_.List19->hide();
        placer(c_.Grid91, d.grid91.gauche, d.grid91.haut, d.grid91.largeur, d.grid91.hauteur);
        const auto r = stats::StatsAnnee(ctx_, stats::parametresStats(ctx_), c_.Grid91->grille(),
                                         [this](const std::string& t) { statut(t); });
        c_.Grid91->synchroniser();
        // Nothing is written to Grid92 here, but its view must still take over the hidden state
        // set above.
        c_.Grid92->synchroniser();
        c_.Command9[0]->setText("Quitter");
        c_.Command9[4]->setText("Imprimer");
        const auto& p0 = d.command9[0];
        // The print button has a place of its own here, different from its fifth place in the
        // attestation's toolbar.
        const auto& p4 = d.command9Stats4;
        placer(c_.Command9[0], p0.gauche, p0.haut, p0.largeur, p0.hauteur);
        placer(c_.Command9[4], p4.gauche, p4.haut, p4.largeur, p4.hauteur);
        c_.Command9[0]->show();
        c_.Command9[4]->show();
        statut({});
        ctx_.jeuParam = "cmd-STATS";
        c_.Grid91->setFocus();
        stats::montrerAvertissements(ctx_, r.rapport);
    });
}

void EcranStatistiques::Indicateurs()
{
    garde([&] {
        if (!parametres("oxu-57")) return;
        placerGrid2();
        // Passes the hidden state on to the view before the run; the second call below shows the
        // finished table.
        c_.Grid2->synchroniser();
        const auto r = stats::Indicateurs(ctx_, stats::anneeIndicateurs(ctx_), c_.Grid2->grille(),
                                          [this](const std::string& t) { statut(t); });
        c_.Grid2->synchroniser();
        statut({});
        ctx_.jeuParam = "oxu-57";
        stats::montrerAvertissements(ctx_, r.rapport);
    });
}

// ---------------------------------------------------------------- toolbar

void EcranStatistiques::Command9_MouseDown(int index)
{
    gardeBouton([&] {
        // Any toolbar press closes the sort list; only the sort button opens it again.
        c_.List19->hide();
        switch (index) {
        case 0:
            if (c_.quitter) c_.quitter();
            break;
        case 1: {
            std::vector<std::string> cles;
            // basculerVue swaps the visible grid, returns the button's next caption and fills cles
            // with the keys of the view now shown, so List19 has to be refilled along with it.
            const std::string legende =
                stats::basculerVue(ctx_, c_.Grid91->grille(), c_.Grid92->grille(), cles);
            c_.Command9[1]->setText(qt::texte(legende));
            remplirTri(cles);
            c_.Grid91->synchroniser();
            c_.Grid92->synchroniser();
            (ctx_.statistiques.vueResultat == "TABLEAU" ? c_.Grid92 : c_.Grid91)->setFocus();
            break;
        }
        case 2: {
            // The list's height depends on the number of keys, which differs between the two
            // views. Only the size is taken from placeTri; the corner stays where
            // disposerAttestation put it.
            const QRect r = c_.List19->geometry();
            const auto p = stats::placeTri({int(twips(r.x())), int(twips(r.y())), 0, 0}, c_.List19->count(),
                                           ctx_.coefLargeur, ctx_.coefHauteur);
            c_.List19->resize(px(p.largeur), px(p.hauteur));
            c_.List19->show();
            c_.List19->raise();
            c_.List19->setFocus();
            break;
        }
        case 3:
            stats::imprimerErreurs(ctx_, ctx_.statistiques.erreursAttest);
            break;
        case 4: {
            // Noted before printing, so the focus returns to the grid the user was looking at
            // whatever printing does to the visibility.
            const bool liste = c_.Grid91->grille().visible();
            stats::imprimerResultat(ctx_, c_.Grid91->grille(), c_.Grid92->grille());
            (liste ? c_.Grid91 : c_.Grid92)->setFocus();
            break;
        }
        default: break;
        }
    });
}

void EcranStatistiques::List19_Click(int ligne)
{
    gardeBouton([&] {
        c_.List19->hide();
        // The sort runs first in either view. In the list view a result of false leaves the focus
        // alone; in the "TABLEAU" view Grid92 gets it regardless.
        if (stats::trierVue(ctx_, c_.Grid91->grille(), c_.Grid92->grille(), ligne) ||
            ctx_.statistiques.vueResultat == "TABLEAU")
            (ctx_.statistiques.vueResultat == "TABLEAU" ? c_.Grid92 : c_.Grid91)->setFocus();
    });
}

// ---------------------------------------------------------------- activity list buttons

void EcranStatistiques::Command3_Click()
{
    // Prints what Grid2 holds at this moment, without running the statistics again.
    gardeBouton([&] { stats::imprimerActivite(ctx_, c_.Grid2->grille()); });
}

void EcranStatistiques::Command2_Click()
{
    gardeBouton([&] { stats::exporterGeneral(ctx_, c_.Grid2->grille()); });
}
