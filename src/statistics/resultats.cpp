/*
 * Computes where the result screen's controls stand, switches and sorts its two grids, and sends
 * them to the printer or to files. The visible grid decides what is printed, while
 * ctx.statistiques.vueResultat decides what is sorted, so basculerVue changes both together. Grids
 * are printed through imprimerGrille and export files written through ecrire; both turn an
 * ErreurSysteme into a message and a false result, so that callers can carry on.
 */
#include "statistics/resultats.h"

#include <cmath>

#include "common/echec.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "platform/programmes.h"
#include "statistics/attestation.h"
#include "statistics/sources.h"
#include "contexte/contexte.h"

namespace stats {

namespace {

int ech(double d, double coef) { return int(arrondi(d * coef)); }

const std::string CRLF = "\r\n";

// The open document is cancelled before the message, so that a half-built print does not stay
// pending while the box waits for an answer. The cancel may fail on the same printer; that second
// error is swallowed so that the first one, n, still reaches the user.
void messageImprimante(Contexte& ctx, int n)
{
    // The pointer is tested because imprimerGrille and imprimerErreurs also come here when there
    // is no printer at all.
    if (ctx.imprimante && ctx.imprimante->documentEnCours()) {
        try {
            ctx.imprimante->annulerDocument();
        } catch (...) {
        }
    }
    ctx.dlg().message(echec::imprimante(n), vb::OKOnly + vb::Critical);
}

// Replaces a file whole; false after the message when it could not be written (the old
// file is then as it was).
bool ecrire(Contexte& ctx, const std::string& chemin, const std::string& octets)
{
    try {
        ctx.fs().ecrireTout(chemin, octets);
        return true;
    } catch (const ErreurSysteme& e) {
        ctx.dlg().message("Le fichier "_w + chemin + " n'a pas pu être écrit :"_w + CRLF + "Erreur" +
                              nombreTexte(int64_t(e.numero())) + " " + e.description(),
                          vb::OKOnly + vb::Exclamation);
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- layout

DispositionResultats disposition(double largeur, double hauteur, double cl, double ch, int hauteurBouton,
                                 Place command3, Place command2)
{
    DispositionResultats d;
    // The corner (50, 300) is fixed and only the margins are scaled: a frame of 12000 by 8000 with
    // both coefficients at 1 gives a grid of 11700 by 7200.
    d.grid91 = {50, 300, int(std::lround(largeur - 300 * cl)), int(std::lround(hauteur - 800 * ch))};
    const int haut = d.grid91.haut + d.grid91.hauteur + ech(150, ch);
    int gauche = d.grid91.gauche;
    for (auto& b : d.command9) {
        // At coefficient 1 the five buttons start at 50, 1450, 2850, 4250 and 5650: each is 1300
        // wide with a gap of 100.
        b = {gauche, haut, ech(1300, cl), hauteurBouton};
        gauche += b.largeur + ech(100, cl);
    }
    d.command9Stats4 = d.command9[1];
    d.list19 = {ech(3000, cl), ech(2000, ch), ech(1500, cl), ech(3000, ch)};
    d.bar1 = {d.grid91.gauche, int(std::lround(hauteur - 600 * ch)), d.grid91.largeur, ech(150, ch)};
    // Unlike grid91, this grid takes its margins unscaled, and so do the gaps around its two
    // buttons.
    d.grid2 = {50, 300, int(std::lround(largeur - 300)), int(std::lround(hauteur - 800))};
    // On a tall screen the scaled buttons would pass the frame's bottom under the unscaled
    // list: the list gives them the room.
    const int depasse = d.grid2.haut + d.grid2.hauteur + 100 + command3.hauteur - int(std::lround(hauteur));
    // With a frame 8000 high the list ends at 7500 and the buttons start at 7600; buttons 500 high
    // would pass the frame by 100, so the list shrinks from 7200 to 7100. The floor at 0 keeps the
    // height from going negative in a very low frame.
    if (depasse > 0) d.grid2.hauteur = std::max(0, d.grid2.hauteur - depasse);
    // Placed after the shrink, so that the buttons follow the list's final bottom edge.
    d.command3 = {d.grid2.gauche, d.grid2.haut + d.grid2.hauteur + 100, command3.largeur, command3.hauteur};
    d.command2 = {d.command3.gauche + d.command3.largeur + 100, d.command3.haut, command2.largeur, command2.hauteur};
    return d;
}

// Keeps the list's corner and replaces its size: 5 keys at a coefficient of 1.2 both ways give
// 2400 by 1800.
Place placeTri(const Place& l, int nbCles, double cl, double ch)
{
    return {l.gauche, l.haut, ech(2000, cl), ech(double(nbCles) * 300, ch)};
}

// ---------------------------------------------------------------- views

std::string basculerVue(Contexte& ctx, Grille& grid91, Grille& grid92, std::vector<std::string>& cles)
{
    // The test is on the grid itself, not on vueResultat; when neither grid is visible, the list
    // is the one shown. The caption returned names the view the next click leads to, not the one
    // now on screen.
    if (grid91.visible()) {
        grid91.setVisible(false);
        grid92.setVisible(true);
        cles = clesSynthese();
        ctx.statistiques.vueResultat = "TABLEAU";
        return "Liste";
    }
    grid92.setVisible(false);
    grid91.setVisible(true);
    cles = clesListe();
    ctx.statistiques.vueResultat = "LISTE";
    return "Synthèse"_w;
}

// The position is checked against the keys of the current view, so -1 or a position left from the
// longer key list sorts nothing. A vueResultat that is neither "LISTE" nor "TABLEAU" also gives
// false.
bool trierVue(Contexte& ctx, Grille& grid91, Grille& grid92, int k)
{
    const std::string& v = ctx.statistiques.vueResultat;
    if (v == "LISTE" && k >= 0 && k < int(clesListe().size())) {
        trierListe(grid91, k);
        return true;
    }
    if (v == "TABLEAU" && k >= 0 && k < int(clesSynthese().size())) {
        trierSynthese(grid92, k);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- prints

bool imprimerGrille(Contexte& ctx, const Grille& g, const std::string& titre, OrientationGrille o, int mgd, int mhb)
{
    try {
        // An absent printer is raised as an ordinary printer error, so that it follows the same
        // path as a failure during the print.
        if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante);
        g.imprimer(*ctx.imprimante, titre, o, mgd, mhb, false);
        return true;
    } catch (const ErreurSysteme& e) {
        messageImprimante(ctx, e.numero());
        return false;
    }
}

std::string titreListe(const Contexte& ctx)
{
    return "Liste nominative des enfants suivis  (Imprimé le "_w + aujourdhuiTexte(ctx) + " )";
}
std::string titreSynthese(const Contexte& ctx)
{
    return "Tableau trimestriel  (Imprimé le "_w + aujourdhuiTexte(ctx) + " )";
}
std::string titreStats(const Contexte& ctx) { return "Stat suivi annuel  (Imprimé le "_w + aujourdhuiTexte(ctx) + " )"; }
std::string titreActivite(const Contexte& ctx) { return "Attestation trimestrielle " + aujourdhuiTexte(ctx); }

OrientationGrille orientationListe(const std::string& o)
{
    if (o == "V") return OrientationGrille::Portrait;
    if (o == "H") return OrientationGrille::Paysage;
    return OrientationGrille::Defaut;
}

bool imprimerErreurs(Contexte& ctx, const std::vector<std::string>& lignes)
{
    try {
        if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante);
        Imprimante& imp = *ctx.imprimante;
        // A document already open is ended, not cancelled, so the error list starts in a document
        // of its own under the title set next.
        if (imp.documentEnCours()) imp.finDocument();
        imp.setTitreDocument("LISTE DES ERREURS");
        imp.imprimer("LISTE DES ERREURS -----------   " + aujourdhuiTexte(ctx));
        imp.imprimer();
        imp.imprimer();
        for (const auto& l : lignes) imp.imprimer(l);
        // Closes the document inside the try, so that a failure at this last step is reported like
        // the others.
        imp.finDocument();
        return true;
    } catch (const ErreurSysteme& e) {
        messageImprimante(ctx, e.numero());
        return false;
    }
}

// grid91 serves both the yearly statistics and the attestation list, so jeuParam tells which title
// and orientation apply; with another value nothing is printed. grid92 is looked at only when
// grid91 is hidden.
void imprimerResultat(Contexte& ctx, Grille& grid91, Grille& grid92)
{
    ctx.avancement->rafraichir();
    const auto& s = ctx.statistiques;
    if (grid91.visible()) {
        if (ctx.jeuParam == "cmd-STATS") {
            // The yearly statistics get a white background whatever optionCouleur says; the other
            // two prints do so only for "NON".
            grid91.fond = couleur::Blanc;
            grid91.touche();
            const std::string r = ctx.dlg().saisie("1- imprimante" + CRLF + "2- Excel", {}, "2");
            // Annuler and an empty answer change nothing.
            if (rogner(r).empty()) return;
            // Only the value 2, also the answer proposed, leads to the spreadsheet; another
            // non-empty answer such as 1 or 7 goes to the printer.
            if (valeur(r) == 2) exporterStats(ctx, grid91);
            else imprimerGrille(ctx, grid91, titreStats(ctx), OrientationGrille::Defaut, 100, 200);
        } else if (ctx.jeuParam == "cmd-TRIM") {
            if (s.optionCouleur == "NON") {
                grid91.fond = couleur::Blanc;
                grid91.touche();
            }
            imprimerGrille(ctx, grid91, titreListe(ctx), orientationListe(s.orientationAttest), 100, 200);
        }
        return;
    }
    if (grid92.visible()) {
        if (s.optionCouleur == "NON") {
            grid92.fond = couleur::Blanc;
            grid92.touche();
        }
        imprimerGrille(ctx, grid92, titreSynthese(ctx), OrientationGrille::Portrait, 100, 200);
    }
}

bool imprimerActivite(Contexte& ctx, const Grille& grid2)
{
    return imprimerGrille(ctx, grid2, titreActivite(ctx), OrientationGrille::Paysage, 200, 250);
}

// ---------------------------------------------------------------- exports

std::string cheminGeneral(const Contexte& ctx) { return ctx.cheminDonnees + "\\travail\\general.txt"; }
std::string cheminExStats(const Contexte& ctx) { return ctx.cheminAppli + "\\ex_stats.xls"; }

bool exporterGeneral(Contexte& ctx, const Grille& grid2)
{
    const std::string p = cheminGeneral(ctx);
    // The folder comes first, because ecrire handles just the file itself.
    ctx.fs().creerDossiers(ctx.cheminDonnees + "\\travail");
    if (!ecrire(ctx, p, tg::composer(grid2, false, ','))) return false;
    ctx.dlg().message("Le fichier a été sauvegarde dans le répertoire : "_w + ctx.cheminDonnees + "\\travail\\General.txt");
    return true;
}

// True needs both steps: the file written, then the launcher started. The order matters since the
// launcher receives the path of the finished file, and a null ctx.programmes counts as a failed
// launch.
bool exporterStats(Contexte& ctx, const Grille& grid91)
{
    const std::string p = cheminExStats(ctx);
    if (!ecrire(ctx, p, tg::composer(grid91, true))) return false;
    if (ctx.programmes && ctx.programmes->lancer("volen_excel", {ctx.fs().argumentHote(p)})) return true;
    ctx.dlg().message("Le tableur (volen_excel) n'a pas pu être lancé."_w + CRLF + "Le fichier " + p +
                          " est conservé."_w,
                      vb::OKOnly + vb::Exclamation);
    return false;
}

} // namespace stats
