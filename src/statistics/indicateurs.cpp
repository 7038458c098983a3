/*
 * Counts the days of presence per case over two years, builds the lists of children who left, who
 * entered and who were active in the year, then spreads the active ones over age classes. The
 * month files decide who is active; the case files are read only for those children. The lists and
 * the final age table go through the same grid one after another, each printed before the next
 * replaces it. Problems met on the way are gathered in the result's report and do not stop the
 * run.
 */
#include "statistics/indicateurs.h"

#include <algorithm>
#include <vector>

#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/grille.h"
#include "statistics/resultats.h"
#include "contexte/contexte.h"

namespace stats {

// Each class holds its lower bound but not its upper one: a child of 3 belongs to the second
// class, not the first. The classes meet without a gap, and an age of 30 or more has none.
const std::array<ClasseAge, 8> classesAge = {{{0, 3}, {3, 5}, {5, 7}, {7, 11}, {11, 16}, {16, 20}, {20, 25}, {25, 30}}};

namespace {

// Division rounded down, where C++ rounds towards zero: -1 by 12 gives -1, not 0. This makes month
// 0 fall in December of the year before.
int64_t divBas(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The child's row of lists 1 to 3.
struct Enfant {
    int numero;
    std::vector<std::string> cellules;
    // Kept apart from the display cells, so that the filters do not depend on the column order.
    std::string naissance, sortie;
};

void preparer(Grille& g, int colonnes)
{
    const bool visible = g.visible();
    // The new Grille loses all settings of the old one, so the visibility is read before and set
    // again after.
    g = Grille(2, colonnes, 2, 0);
    g.setVisible(visible);
    g.police = "Arial";
    g.taillePolice = 8;
    g.fond = couleur::Blanc;
    g.couleurTexte = couleur::Noir;
    g.setFusion(Fusion::Libre);
    g.setFusionLigne(0, true);
}

void titreListe(Grille& g, const std::string& titre, int jusqua)
{
    // The title is repeated in each cell up to and including jusqua; row 0 is merged, so equal
    // neighbours appear as a single heading.
    for (int c = 0; c <= jusqua && c < g.colonnes(); ++c) g.setTexte(0, c, titre);
}

} // namespace

int anneeIndicateurs(const Contexte& ctx) { return anneeParametre(ctx, ctx.tabParamEdition[5].valeur); }

// DDMMYYYY without separators is expected; eight characters with the value 0, such as "00000000",
// count as no date. classeAge relies on this check for its substrings.
bool naissanceLisible(const std::string& n) { return n.size() == 8 && valeur(n) != 0; }

int classeAge(const std::string& n, int annee, int* age)
{
    const int64_t j = valeur(n.substr(0, 2)), m = valeur(n.substr(2, 2)), a = valeur(n.substr(4, 4));
    // An out-of-range day or month runs on into the following months, as the date is built.
    const int64_t an = a + divBas(m - 1, 12);
    // Month 13 of 2010 becomes January 2011, and month 0 becomes December 2009. The day is then
    // added to the first of the month, so "31022015" gives 3 March 2015.
    const int mois = int(m - 1 - 12 * divBas(m - 1, 12)) + 1;
    const Date d = dates::depuisNumeroJour(dates::numeroJour({int(an), mois, 1}) + j - 1);
    // The completed years at 31 December: the bounds are whole years.
    const int ans = annee - d.annee;
    // Set before the search, so the caller can name the age even when no class fits. A birth after
    // the year gives a negative age and also ends in -1.
    if (age) *age = ans;
    for (size_t i = 0; i < classesAge.size(); ++i)
        if (ans >= classesAge[i].de && ans < classesAge[i].a) return int(i);
    return -1;
}

ResultatIndicateurs Indicateurs(Contexte& ctx, int annee, Grille& grid2, const Statut& statut)
{
    ResultatIndicateurs res;
    Rapport& rapport = res.rapport;
    grid2.setVisible(false);
    preparer(grid2, 7);
    const char* titres[7] = {"NOM", "PRENOM", "DN", "No", "NIR", "ENTREE", "SORTIE"};
    const int largeurs[7] = {2000, 2000, 1000, 2000, 2000, 1000, 1000};
    for (int c = 0; c < 7; ++c) {
        grid2.setTexte(1, c, titres[c]);
        grid2.cellule(1, c).fond = couleur::FaceBouton;
        grid2.setLargeurColonne(c, largeurs[c]);
        grid2.setAlignementColonne(c, aligne::GaucheCentre);
    }

    const int nb = compterDossiers(ctx);
    ctx.nbDossiers = nb;
    Sablier sablier(*ctx.avancement);
    // Days of presence per case in the year before and in the year.
    std::vector<std::array<int, 2>> jours(size_t(nb) + 1, {0, 0});
    // Index 0 is the year before and index 1 the year asked for; the first serves only to tell who
    // is new.
    for (int i = 0; i < 2; ++i) {
        const int a = annee - 1 + i;
        for (int m = 1; m <= 12; ++m) {
            if (statut) statut(std::to_string(m) + " / " + std::to_string(a));
            const int n = dates::joursDuMois(m, a);
            const std::string o = lireOctetsMois(ctx, a, m, rapport);
            for (size_t pos = 0; pos < o.size(); pos += TAILLE_AD) {
                const std::string_view e(o.data() + pos, TAILLE_AD);
                const int64_t k = numeroEnreg(e);
                // Records numbered 0 are passed over silently. dansFichier must come before the
                // count, as k is used as an index into jours, which ends at nb.
                if (k == 0 || !dansFichier(k, nb, a, m, rapport)) continue;
                jours[size_t(k)][size_t(i)] += compterJours(joursEnreg(e.data(), n).presents);
            }
            ctx.avancement->rafraichir();
        }
    }

    // The active children, each case file read once.
    std::vector<Enfant> actifs;
    {
        // The same test as in the reading loop below, in the same order, so the files read ahead
        // are those that will be used.
        std::vector<std::string> chemins;
        for (int k = 1; k <= nb; ++k)
            if (jours[size_t(k)][1] > 0) chemins.push_back(dossiers::cheminBloc(ctx, dossiers::numero(k)));
        dossiers::Prelecture avance(ctx, std::move(chemins));
        ctx.avancement->montrerBarre(nb);
        for (int k = 1; k <= nb; ++k) {
            if (jours[size_t(k)][1] == 0) continue;
            ctx.avancement->valeurBarre(k);
            // An unreadable case is left out of actifs, hence of the three lists and the age
            // table.
            if (!lireCas(ctx, k, rapport)) continue;
            const auto& f = ctx.dossiers.tabFiche;
            // lireCas fills the shared tabFiche, so what the lists need is copied before the next
            // case is read.
            actifs.push_back({k,
                              {f[1], f[2], f[5], nombreTexte(int64_t(k)), rubriquePC(ctx, 7) + " " + rubriquePC(ctx, 8),
                               f[3], f[4]},
                              f[5], f[4]});
        }
        ctx.avancement->cacherBarre();
    }
    if (statut) statut({});

    bool imprimante = true;
    const std::string aujourdhui = aujourdhuiTexte(ctx);
    auto imprimer = [&](const std::string& titre) {
        // Puts the selection on the first data row, after the two heading rows; an empty list has
        // no such row.
        if (grid2.lignes() > 2) grid2.ligne = grid2.ligneSel = 2;
        grid2.setVisible(true);
        ctx.avancement->rafraichir();
        // Once imprimerGrille returns false, nothing more is printed, but the remaining lists are
        // still built and counted.
        if (imprimante)
            imprimante = imprimerGrille(ctx, grid2, titre + aujourdhui, OrientationGrille::Portrait, 200, 250);
    };
    auto liste = [&](const std::string& libelle, const auto& retenu) {
        // Cutting back to the two fixed rows removes the previous list and keeps the column
        // headings.
        grid2.setLignes(2);
        int n = 0;
        for (const Enfant& e : actifs)
            if (retenu(e)) {
                grid2.ajouterLigne(e.cellules);
                ++n;
            }
        // Built after the rows because it contains their number.
        const std::string titre = libelle + nombreTexte(int64_t(annee)) + " (" + nombreTexte(int64_t(n)) + ")";
        titreListe(grid2, titre, 3);
        imprimer(titre);
        return n;
    };
    res.sortis = liste("Liste des enfants sortis en", [&](const Enfant& e) {
        // Compares the last four characters of the leaving date with the year; the length test
        // keeps the substring start from going below zero.
        return dates::renseignee(e.sortie) && e.sortie.size() >= 4 && valeur(e.sortie.substr(e.sortie.size() - 4)) == annee;
    });
    // "Entered" means present in the year without a single day of presence in the year before; the
    // entry date itself is not looked at.
    res.entres = liste("Liste des enfants entrés en"_w, [&](const Enfant& e) { return jours[size_t(e.numero)][0] == 0; });
    for (const Enfant& e : actifs) {
        if (!naissanceLisible(e.naissance)) {
            rapport.ajouter("Voir date naissance dossier" + nombreTexte(int64_t(e.numero)));
            continue;
        }
        int age = 0;
        const int c = classeAge(e.naissance, annee, &age);
        if (c < 0) {
            rapport.ajouter("Dossier n° "_w + std::to_string(e.numero) + " : " + std::to_string(age) +
                            " ans au 31/12/" + std::to_string(annee) + ", hors des classes d'âge"_w);
            continue;
        }
        // Only children with a readable birth date and a class get here, so repartis can be lower
        // than the number of active children listed.
        ++res.parClasse[size_t(c)];
        ++res.repartis;
    }
    res.actifs = liste("Liste des enfants actifs en ", [](const Enfant&) { return true; });

    // The age table stays on the screen.
    preparer(grid2, 3);
    const char* entetes[3] = {"De", "A", "Nombre"};
    for (int c = 0; c < 3; ++c) {
        grid2.setTexte(1, c, entetes[c]);
        grid2.cellule(1, c).fond = couleur::FaceBouton;
        // Wide enough for the title over the three columns.
        grid2.setLargeurColonne(c, 2000);
    }
    // A class without children shows an empty cell instead of 0.
    for (size_t i = 0; i < classesAge.size(); ++i)
        grid2.ajouterLigne({std::to_string(classesAge[i].de), std::to_string(classesAge[i].a),
                            res.parClasse[i] ? std::to_string(res.parClasse[i]) : ""});
    const std::string titre = "Répartition par âge des enfants actifs au 31/12/"_w + std::to_string(annee) + " (" +
                              nombreTexte(int64_t(res.repartis)) + ")";
    titreListe(grid2, titre, 2);
    imprimer(titre);
    return res;
}

} // namespace stats
