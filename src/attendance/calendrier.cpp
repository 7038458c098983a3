/*
 * Builds, reads, edits and saves the grid of a month's closing days, in which section s has row s
 * + 1 and day d has column d. The free functions make a blank grid, fit a grid to the site's
 * sections and read a saved one. The frame joins them: ouvrir starts from the blank month, puts
 * the saved grid in its place and sets the path, then touche and supprimer change single cells and
 * sauver writes the whole grid back. ouvrir has to come first, since sauver uses the grid and path
 * it leaves.
 */
#include "attendance/calendrier.h"

#include "attendance/fichiermois.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

void montrerErreur(Contexte& ctx, const ErreurSysteme& e)
{
    ctx.dlg().message("Erreur n° "_w + std::to_string(e.numero()) + " " + e.description() +
                          (e.chemin().empty() ? std::string() : "\r\n" + e.chemin()),
                      vb::Critical, "Form15");
}

} // namespace

std::string cheminCalendrier(const Contexte& ctx, int annee, int mois)
{
    return ctx.cheminDonnees + "\\travail\\fe" + zeros(mois, 2) + zeros(annee, 4) + "." + ctx.extCible;
}

std::string cheminCalendrierCourant(const Contexte& ctx)
{
    return cheminCalendrier(ctx, int(valeur(ctx.anneeCourante)), int(valeur(ctx.moisCourant)));
}

int joursDansMois(int annee, int mois) { return dates::joursDuMois(mois, annee); }

int jourSemaineDuPremier(int annee, int mois) { return dates::jourSemaine(Date{annee, mois, 1}); }

Grille calendrierVierge(int annee, int mois, int nbSections)
{
    Grille g(2 + nbSections, 32, 2, 0);
    g.setTexte(0, 0, "Section(s)");
    int js = jourSemaineDuPremier(annee, mois);
    const int n = joursDansMois(annee, mois);
    for (int d = 1; d <= NB_JOURS_AD; ++d) {
        g.setTexte(0, d, std::to_string(d));
        g.setTexte(1, d, std::string(dates::nomJour(js), 2));
        // Saturday wraps to Sunday: 7 % 7 + 1 = 1.
        js = js % 7 + 1;
        // The days the month lacks are closed for the first section.
        if (d > n && nbSections >= 1) g.setTexte(2, d, "Z");
    }
    ajusterSections(g, nbSections);
    return g;
}

void ajusterSections(Grille& g, int nbSections)
{
    // Widened but never narrowed: day 31 needs column 31.
    if (g.colonnes() < 32) g.setColonnes(32);
    g.setLignes(2 + nbSections);
    g.setLignesFixes(2);
    for (int s = 1; s <= nbSections; ++s) g.setTexte(s + 1, 0, std::to_string(s));
}

bool lireCalendrier(Contexte& ctx, const std::string& chemin, Grille& g)
{
    std::string octets;
    bool fait = avecAttenteVerrou(ctx, [&] {
        auto f = ctx.fs().ouvrir(chemin, Acces::LectureEcriture, Partage::Partage);
        octets = f->longueur() ? f->lire(1, size_t(f->longueur())) : std::string();
    }, false);
    // Giving up on a busy file and finding an empty one end alike, before g is touched.
    if (!fait || octets.empty()) return false;
    try {
        g.lireFormat(octets);
    } catch (const ErreurSysteme& e) {
        // lireFormat sees only bytes, so the path is added here for the message box; the number is
        // kept.
        throw ErreurSysteme(e.numero(), chemin, "calendrier illisible");
    }
    return true;
}

std::string codeCalendrier(const Grille& g, int section, int jour)
{
    if (!g.existe(section + 1, jour)) return {};
    return rognerChaine(g.texte(section + 1, jour));
}

// ---------------------------------------------------------------- the frame

CalendrierFermeture::CalendrierFermeture(Contexte& ctx) : ctx_(ctx) {}

bool CalendrierFermeture::ouvrir()
{
    const int annee = int(valeur(ctx_.anneeCourante)), mois = int(valeur(ctx_.moisCourant));
    ctx_.jourCourant = "01";
    ctx_.presences.dateTmp = "01" + ctx_.moisCourant + ctx_.anneeCourante;
    ctx_.tabJoursSemaine.assign(9, std::string());
    for (int j = 1; j <= 8; ++j) ctx_.tabJoursSemaine[size_t(j)] = dates::nomJour(j);

    grille2 = calendrierVierge(annee, mois, ctx_.nbSections);
    chemin = cheminCalendrierCourant(ctx_);
    try {
        // Read apart, so that grille2 stays a whole blank month unless the saved grid has been
        // parsed to its end.
        Grille lue;
        if (lireCalendrier(ctx_, chemin, lue)) grille2 = std::move(lue);
    } catch (const ErreurSysteme& e) {
        // The damaged file stays as it is: a save over it would lose what it holds.
        montrerErreur(ctx_, e);
        // grille2 is now the blank month and chemin is set, so a caller that went on to sauver
        // would write over the damaged file.
        return false;
    }
    ajusterSections(grille2, ctx_.nbSections);
    grille2.allerA(grille2.lignes() > 2 ? 2 : 0, 1);
    return true;
}

bool CalendrierFermeture::cellulePermise(int ligne, int colonne) const
{
    return ligne >= 2 && ligne < grille2.lignes() && colonne >= 1 && colonne <= NB_JOURS_AD &&
           colonne < grille2.colonnes();
}

bool CalendrierFermeture::touche(int ligne, int colonne, char caractere)
{
    if (!cellulePermise(ligne, colonne)) return false;
    std::string t = grille2.texte(ligne, colonne);
    // A marked day is only emptied, whatever the key: going from "Z" to "S" takes two presses.
    if (t == "Z" || t == "S" || t == "C") {
        grille2.setTexte(ligne, colonne, {});
        return true;
    }
    std::string u = cp1252::majuscules(std::string(1, caractere));
    if (u != "S" && u != "Z" && u != "C") return false;
    grille2.setTexte(ligne, colonne, u);
    return true;
}

bool CalendrierFermeture::supprimer(int ligne, int colonne)
{
    if (!cellulePermise(ligne, colonne)) return false;
    // A blank and not an empty text; codeCalendrier trims it, so both read as no mark.
    grille2.setTexte(ligne, colonne, " ");
    return true;
}

bool CalendrierFermeture::sauver()
{
    try {
        // The file is replaced only by a calendar that reads back.
        std::string octets = grille2.composerFormat();
        Grille relue;
        relue.lireFormat(octets);
        // The same bytes that were just read back are written; a failed check jumps to the handler
        // with the file untouched.
        return avecAttenteVerrou(ctx_, [&] { ctx_.fs().ecrireTout(chemin, octets); });
    } catch (const ErreurSysteme& e) {
        montrerErreur(ctx_, e);
        return false;
    }
}
