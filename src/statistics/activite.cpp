/*
 * Counts days of presence per case over a range of months and lists them in a grid with a total.
 * The month records are summed first into an array indexed by case number, then the case files
 * with a positive sum are read in ascending order, with their paths handed beforehand to a
 * read-ahead. The case just read lives in the shared context, so its fields must be taken before
 * the next lireCas. The result is built in a local grid and moved to the caller's at the end.
 */
#include "statistics/activite.h"

#include <algorithm>
#include <vector>

#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace stats {

using namespace colActivite;

ParametresActivite parametresActivite(const Contexte& ctx)
{
    auto item = [&](int k) -> const std::string& { return ctx.tabParamEdition[size_t(k)].valeur; };
    ParametresActivite p;
    p.annee = anneeParametre(ctx, item(5));
    const int64_t d = valeur(item(6)), f = valeur(item(7));
    // A first month above 12 becomes 13 while the last is capped at 12, so the month loop runs
    // zero times instead of meeting an impossible month.
    p.moisDebut = d <= 0 ? 1 : int(std::min<int64_t>(d, 13));
    p.moisFin = f <= 0 ? dates::aujourdhui(*ctx.horloge).mois : int(std::min<int64_t>(f, 12));
    return p;
}

std::string nirGroupe(const std::string& nir)
{
    std::string t = rognerChaine(nir);
    if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) return nir;
    if (t.size() < 13) t = std::string(13 - t.size(), '0') + t;
    // The first group takes whatever digits the twelve last ones leave.
    const size_t p = t.size() - 12;
    // "1234567890123" gives "1 23 45 67 890 123" and "123" gives "0 00 00 00 000 123"; with 15
    // digits the first group is three digits long.
    return t.substr(0, p) + " " + t.substr(p, 2) + " " + t.substr(p + 2, 2) + " " + t.substr(p + 4, 2) + " " +
           t.substr(p + 6, 3) + " " + t.substr(p + 9, 3);
}

ResultatActivite ActiviteDossier(Contexte& ctx, const ParametresActivite& p, Grille& grid2, const Statut& statut)
{
    ResultatActivite res;
    Grille g(1, Nombre, 1, 0);
    g.police = "Arial";
    g.taillePolice = 8;
    g.fond = couleur::Blanc;
    g.couleurTexte = couleur::Noir;
    const char* titres[Nombre] = {"NOM", "PRENOM", "No", "JOURNEES", "NIR"};
    const int largeurs[Nombre] = {2000, 2000, 1000, 2000, 2000};
    for (int c = 0; c < Nombre; ++c) {
        g.setTexte(0, c, titres[c]);
        g.cellule(0, c).fond = couleur::FaceBouton;
        g.setLargeurColonne(c, largeurs[c]);
    }

    const int nb = compterDossiers(ctx);
    ctx.nbDossiers = nb;
    Sablier sablier(*ctx.avancement);
    // Indexed directly by case number, hence the extra slot; slot 0 stays unused because records
    // numbered 0 are skipped.
    std::vector<int> jours(size_t(nb) + 1);
    for (int m = p.moisDebut; m <= p.moisFin; ++m) {
        if (statut) statut(std::to_string(m) + " / " + std::to_string(p.annee));
        const int n = dates::joursDuMois(m, p.annee);
        const std::string o = lireOctetsMois(ctx, p.annee, m, res.rapport);
        for (size_t pos = 0; pos < o.size(); pos += TAILLE_AD) {
            const std::string_view e(o.data() + pos, TAILLE_AD);
            const int64_t k = numeroEnreg(e);
            if (k == 0 || !dansFichier(k, nb, p.annee, m, res.rapport)) continue;
            jours[size_t(k)] += compterJours(joursEnreg(e.data(), n).presents);
        }
        ctx.avancement->rafraichir();
    }

    // Same condition and order as the reading loop below, so the read-ahead follows the files
    // actually opened.
    std::vector<std::string> chemins;
    for (int k = 1; k <= nb; ++k)
        if (jours[size_t(k)] > 0) chemins.push_back(dossiers::cheminBloc(ctx, dossiers::numero(k)));
    {
        dossiers::Prelecture avance(ctx, std::move(chemins));
        ctx.avancement->montrerBarre(nb);
        for (int k = 1; k <= nb; ++k) {
            if (jours[size_t(k)] == 0) continue;
            ctx.avancement->valeurBarre(k);
            // A case that cannot be read gets no row, and its days stay out of the total too.
            if (!lireCas(ctx, k, res.rapport)) continue;
            const auto& f = ctx.dossiers.tabFiche;
            g.ajouterLigne({f[1], f[2], std::to_string(k), std::to_string(jours[size_t(k)]),
                            nirGroupe(rubriquePC(ctx, 7))});
            ++res.dossiers;
            res.journees += jours[size_t(k)];
        }
        ctx.avancement->cacherBarre();
    }
    g.ajouterLigne({"", "", "", "Total général = "_w + std::to_string(res.journees), ""});
    // Row 1 exists even when no case was listed, since the total row has just been added.
    g.ligne = g.ligneSel = 1;
    grid2 = std::move(g);
    grid2.setVisible(true);
    if (statut) statut({});
    return res;
}

} // namespace stats
