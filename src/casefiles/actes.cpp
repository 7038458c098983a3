/*
 * Gathers the monthly attendance records of one case and shows them as a grid, with a count of its
 * filled day cells. Control runs from ouvrirPage to construire, which takes the span of years from
 * the case's summary record, reads the month files of those years, sorts the matches and fills the
 * grid. The case number, the last year, the column labels and the width coefficient come from the
 * shared Contexte. The header must be laid out before the rows are made, since each row is sized
 * from the grid's column count. The two label functions work on text alone.
 */
#include "casefiles/actes.h"

#include <algorithm>
#include <tuple>

#include "attendance/fichiermois.h"
#include "casefiles/fiche.h"
#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "platform/avancement.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace actes {

namespace {

// The year of a DDMMYYYY date: its last four characters.
int anneeDe(std::string_view date)
{
    // A text of four characters or fewer is taken whole, which keeps the substr start from
    // wrapping below zero.
    return int(valeur(date.size() > 4 ? date.substr(date.size() - 4) : date));
}

std::string deuxChiffres(int64_t v)
{
    return v < 0 ? std::to_string(v) : zeros(v, 2);
}

} // namespace

Plage plageAnnees(std::string_view enreg, int derniereAnnee)
{
    std::string premiere = rognerChaine(dossiers::champ(enreg, dossiers::fixe::premierePresence));
    std::string derniere = rognerChaine(dossiers::champ(enreg, dossiers::fixe::dernierePresence));
    // Each end is replaced on its own: with no dates and derniereAnnee 2024, the texts become
    // 01012007 and 31122024, giving 2007 to 2024.
    if (valeur(premiere) == 0) premiere = "01012007";
    if (valeur(derniere) == 0) derniere = "3112" + std::to_string(derniereAnnee);
    return {anneeDe(premiere), anneeDe(derniere)};
}

Plage plageAnnees(Contexte& ctx)
{
    const int64_t n = valeur(ctx.numDossier);
    std::string enreg;
    // A case number below 1 reads nothing; the empty record then falls back to the default years.
    if (n >= 1) {
        dossiers::reessayer(ctx, dossiers::messageFichierOccupe(), [&] {
            try {
                auto f = ctx.fs().ouvrir(dossiers::cheminFixe(ctx), Acces::Lecture, Partage::Partage);
                // Positions count from 1, so record 1 starts at 1 and record 3 at 2 * tailleFixe +
                // 1.
                enreg = f->lire((n - 1) * dossiers::tailleFixe + 1, dossiers::tailleFixe);
            } catch (const ErreurSysteme& e) {
                // Only a missing file or folder counts as "no dates"; other errors must leave the
                // lambda so that reessayer can see them.
                if (e.numero() != err::FichierIntrouvable && e.numero() != err::CheminIntrouvable) throw;
                enreg.clear();
            }
        });
    }
    return plageAnnees(enreg, ctx.derniereAnnee);
}

std::vector<LigneActe> lireActes(Contexte& ctx, int64_t n, Plage p)
{
    std::vector<LigneActe> r;
    if (n <= 0) return r; // a removed slot holds 0: it never belongs to a case
    for (int y = p.premiere; y <= p.derniere; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const std::string chemin = cheminMois(ctx, y, m);
            std::string octets;
            bool present = true;
            // Writers hold a month for one operation only; the user may skip one held longer.
            bool lu = avecAttenteVerrou(ctx, [&] {
                try {
                    octets = ctx.fs().lireTout(chemin);
                } catch (const ErreurSysteme& e) {
                    if (e.numero() != err::FichierIntrouvable && e.numero() != err::CheminIntrouvable) throw;
                    present = false;
                }
            });
            if (!lu || !present) continue;
            if (!longueurMoisSaine(int64_t(octets.size())))
                ctx.dlg().message(MoisEndommage(chemin, int64_t(octets.size())).message(), vb::Critical);
            int64_t k = 0;
            for (const EnregAD& e : decouperMois(octets)) {
                // Counted before the filter, so the rank covers other cases' records too: a match
                // in third place gets 3.
                ++k;
                if (e.numero() != n) continue;
                r.push_back({y, m, deuxChiffres(e.section()), std::string(e.codes()), k});
            }
            ctx.avancement->rafraichir();
        }
    }
    // The rank is compared as text, so between otherwise equal records 10 comes before 9. The
    // views point into the compared rows and live only for the comparison.
    auto cle = [](const LigneActe& l) {
        return std::make_tuple(l.annee, l.mois, std::string_view(l.section), std::string_view(l.jours),
                               std::to_string(l.rang));
    };
    std::stable_sort(r.begin(), r.end(), [&](const LigneActe& a, const LigneActe& b) { return cle(a) < cle(b); });
    return r;
}

void preparerGrille(const Contexte& ctx, Grille& g)
{
    g.setColonnesFixes(0);
    g.setColonnes(nbColonnes);
    g.setLignes(1);
    g.setLignesFixes(1);
    for (int c = 0; c < nbColonnes; ++c) {
        // The labels are one place ahead of the columns: column 0 takes entry 1.
        const std::string& lib = ctx.dossiers.tabLibActes[size_t(c) + 1];
        g.setTexte(0, c, lib);
        int l = disposition::largeur(c == colonneMois ? 500 : c == colonneSection ? 300 : 180, ctx.coefLargeur);
        if (c == colonneRang || rogner(lib).empty()) l = 0;
        g.setLargeurColonne(c, l);
    }
}

int64_t construire(Contexte& ctx, Grille& g)
{
    Sablier sablier(*ctx.avancement);
    const Plage p = plageAnnees(ctx);
    std::vector<LigneActe> lignes = lireActes(ctx, valeur(ctx.numDossier), p);

    // Headers and widths as built: a valuation print changes them until the next build.
    g.setLignes(1);
    preparerGrille(ctx, g);
    int64_t total = 0;
    std::vector<std::vector<std::string>> tableau;
    tableau.reserve(lignes.size());
    for (const LigneActe& l : lignes) {
        std::vector<std::string> cellules(size_t(g.colonnes()));
        cellules[colonneMois] = zeros(l.mois, 2) + "/" + zeros(l.annee, 4);
        cellules[colonneSection] = l.section;
        for (int d = 1; d <= NB_JOURS_AD; ++d) {
            char c = l.jours[size_t(d - 1)];
            // Day 1 is character 0 and goes to column 2; day 31 goes to column 32, just before the
            // rank. The index is unchecked, so jours must hold NB_JOURS_AD characters.
            cellules[size_t(d + 1)] = std::string(1, c);
            // Cells are counted, not distinct days: the same day filled in two records adds 2.
            if (c != ' ') ++total;
        }
        cellules[colonneRang] = std::to_string(l.rang);
        tableau.push_back(std::move(cellules));
    }
    g.chargerTableau(tableau);

    g.police = "Tahoma";
    g.policeGrasse = true;
    g.taillePolice = 10;
    const int derniere = g.lignes() - 1;
    // With only the header row left, derniere is 0 and the scroll target is raised to the first
    // row below the header.
    g.defilerA(std::max(derniere, g.lignesFixes()), 0);
    g.setVisible(true);
    g.allerA(derniere, 0);
    g.touche();
    return total;
}

int64_t ouvrirPage(Fiche& f)
{
    // Closed before the build, because construire replaces the rows an open editor would belong
    // to.
    f.fermerEditeur();
    f.fermerPopup();
    f.fermerNote();
    f.ctx.dossiers.pageFiche = fiche::PageActes;
    return construire(f.ctx, f.grille1[fiche::PageActes]);
}

std::string libelleSansTotal(std::string_view libelle)
{
    // The blanks put before the total go with it, so that the label never grows.
    std::string_view r = libelle.substr(0, libelle.find('<'));
    while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
    return std::string(r);
}

std::string libelleAvecTotal(std::string_view libelle, int64_t total)
{
    // Stripping the old total first makes repeated calls replace it instead of adding another.
    return libelleSansTotal(libelle) + "  <" + nombreTexte(total) + " Journées>"_w;
}

} // namespace actes
