/*
 * Fills a grid with one row per open case, showing the fund and end date of its current care
 * authorisation, then prints that grid on request. The load takes the case count again, reads the
 * cases one by one into the buffers of the context, and turns those it cannot read into report
 * lines instead of stopping. Printing takes the grid as it stands, so the load has to come first.
 */
#include "statistics/suivipc.h"

#include <optional>

#include "casefiles/lecture.h"
#include "casefiles/prelecture.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

namespace suivipc {

suivis::Rapport charger(Contexte& ctx, Grille& g)
{
    suivis::Rapport rapport;
    rapport.titre = "Dossiers non lus, absents de la liste :";
    Sablier sablier(*ctx.avancement);
    g.setVisible(false);
    g.setLignes(1);
    g.setColonnes(NbColonnes);
    g.setLignesFixes(1);
    g.setColonnesFixes(0);
    g.effacerDonnees();
    const char* const entetes[NbColonnes] = {"N°", "Nom", "Caisse", "Date FIN PC"};
    for (int c = 0; c < NbColonnes; ++c) g.setTexte(0, c, cp1252::depuisUtf8(entetes[c]));

    const int n = suivis::recompterDossiers(ctx);
    g.reserverLignes(n + 1);
    ctx.avancement->montrerBarre(n);
    // A destructor hides the bar, so it also goes when an exception leaves the loop.
    struct Fin {
        Avancement& a;
        ~Fin() { a.cacherBarre(); }
    } fin{*ctx.avancement};
    std::optional<dossiers::Prelecture> avance;
    // The read-ahead covers cases 1 to n, the very range of the loop below; with no case it is not
    // built.
    if (n > 0) avance.emplace(ctx, 1, n);
    auto& d = ctx.dossiers;
    for (int k = 1; k <= n; ++k) {
        ctx.avancement->valeurBarre(k);
        std::string probleme;
        if (!suivis::lireDossierSuivi(ctx, k, arretPriseEnCharge, probleme)) {
            rapport.lignes.push_back(probleme);
            continue;
        }
        // A value above 0 here means the case is no longer open: it gets neither a row nor a
        // report line.
        if (valeur(d.tabFiche[4]) > 0) continue;
        const size_t p = size_t(d.nbPC);
        // Without a care authorisation, column 0 of the table: never filled.
        g.ajouterLigne({std::to_string(k), d.tabFiche[1] + " " + d.tabFiche[2],
                        d.tabPriseEnCharge[17][p] + "-" + d.tabPriseEnCharge[13][p],
                        dates::versEcran(d.tabPriseEnCharge[16][p])});
    }
    for (int c = 0; c < NbColonnes; ++c) g.setLargeurColonne(c, Grille::LargeurAuto);
    // The cases come in number order and the sort keeps equal names in it.
    g.trier(ColNom, Tri::TexteCroissant);
    g.setVisible(true);
    return rapport;
}

std::string titreImpression(const Contexte& ctx) { return "suivi pc " + suivis::maintenant(ctx); }

void imprimer(Contexte& ctx, const Grille& g)
{
    suivis::imprimerGrille(ctx, g, titreImpression(ctx), OrientationGrille::Defaut);
}

} // namespace suivipc
