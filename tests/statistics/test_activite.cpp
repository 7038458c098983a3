/*
 * Runs the activity list over a prepared year of month files and compares the grid with counts
 * worked out by hand. lancer() puts the year, first month and last month in edition answers 5 to
 * 7; parametresActivite() reads them back, then ActiviteDossier() fills the grid and returns the
 * counts and a report. The grid has a title row, one row per case and a total row, so the rows can
 * be summed and checked against both the printed and the returned total.
 */
#include <gtest/gtest.h>

#include "platform/grille.h"
#include "statistics/activite.h"
#include "statistics/site_stats.h"

using essai::enregistrement;
using essai::repete;

namespace {

using Ligne = std::vector<std::string>;

// The context is started on construction; a test that needs other files writes them afterwards,
// before lancer().
struct Activite : essai::AnneeStat {
    Grille g;
    Activite() { demarrer(); }
    stats::ResultatActivite lancer(const std::string& annee, const std::string& debut, const std::string& fin)
    {
        ctx.tabParamEdition[5].valeur = annee;
        ctx.tabParamEdition[6].valeur = debut;
        ctx.tabParamEdition[7].valeur = fin;
        return stats::ActiviteDossier(ctx, stats::parametresActivite(ctx), g);
    }
    std::vector<Ligne> lignes() const
    {
        std::vector<Ligne> v;
        for (int r = 0; r < g.lignes(); ++r) {
            Ligne l;
            for (int c = 0; c < g.colonnes(); ++c) l.push_back(g.texte(r, c));
            v.push_back(l);
        }
        return v;
    }
};

} // namespace

TEST(Activite, TrimestreCompteCommeALaMain)
{
    Activite a;
    const auto r = a.lancer("2024", "1", "3");
    EXPECT_EQ(a.lignes(), (std::vector<Ligne>{
                              {"NOM", "PRENOM", "No", "JOURNEES", "NIR"},
                              {"DUPONT", "Marie", "1", "57", "2 85 03 75 123 456"},
                              {"LE GALL", "Yann", "2", "5", "1 87 02 29 012 345"},
                              {"MARTIN", "Léa"_w, "3", "46", "289072A123456"},
                              {"BERNARD", "Tom", "4", "34", "1 90 05 99 123 456"},
                              {"GUEGUEN", "Anna", "6", "3", "2 95 01 35 111 222"},
                              {"", "", "", "Total général = 145"_w, ""},
                          }));
    // Case 99 gets no row and is not among the five; 57 + 5 + 46 + 34 + 3 gives the 145 days.
    EXPECT_EQ(r.dossiers, 5);
    EXPECT_EQ(r.journees, 145);
    EXPECT_EQ(r.rapport.lignes().size(), 1u); // the record of case 99
    EXPECT_EQ(a.g.lignesFixes(), 1);
    EXPECT_EQ(a.g.largeurColonne(2), 1000);
    EXPECT_EQ(a.g.police, "Arial");
    EXPECT_EQ(a.g.fond, couleur::Blanc);
    EXPECT_EQ(a.g.cellule(0, 3).fond, couleur::FaceBouton);
    EXPECT_TRUE(a.g.visible());
}

TEST(Activite, Periodes)
{
    struct Cas { const char *annee, *debut, *fin; std::vector<std::pair<std::string, std::string>> lignes; };
    const Cas cas[] = {
        // March and May: one row per case whatever its months
        {"2024", "6", "7", {{"1", "25"}}},
        {"2024", "9", "11", {{"2", "30"}, {"6", "2"}, {"8", "2"}, {"9", "2"}, {"10", "2"}, {"11", "2"}}},
        // an empty end: the workstation's month, March
        {"2024", "2", "", {{"1", "34"}, {"2", "5"}, {"3", "46"}, {"4", "19"}, {"6", "3"}}},
        {"2024", "", "1", {{"1", "23"}, {"4", "15"}}},
        {"2024", "5", "3", {}},
        {"2023", "12", "12", {{"1", "31"}, {"2", "31"}, {"7", "10"}}}, // case 4 absent all month
        {"", "1", "12", {}}, // 2026: no month file
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.annee) + " " + c.debut + "-" + c.fin);
        Activite a;
        const auto r = a.lancer(c.annee, c.debut, c.fin);
        std::vector<std::pair<std::string, std::string>> v;
        int64_t total = 0;
        // Leaves out the title row and the total row. For a period that ends before it starts
        // nothing is left, and the total must still be printed, as 0.
        for (int l = 1; l + 1 < a.g.lignes(); ++l) {
            v.push_back({a.g.texte(l, 2), a.g.texte(l, 3)});
            total += std::stoi(a.g.texte(l, 3));
        }
        EXPECT_EQ(v, c.lignes);
        EXPECT_EQ(a.g.texte(a.g.lignes() - 1, 3), "Total général = "_w + std::to_string(total));
        EXPECT_EQ(r.journees, total);
    }
}

TEST(Activite, GroupementDuNir)
{
    // Digits are grouped from the right as 3, 3, 2, 2, 2 and the rest. Fewer than 13 are first
    // filled with zeros on the left, so 12 ends in "000 012"; a fourteenth digit widens the first
    // group to "28". A text that is empty or holds anything but digits comes back unchanged.
    const std::pair<const char*, const char*> cas[] = {
        {"2850375123456", "2 85 03 75 123 456"}, {"850375123456", "0 85 03 75 123 456"}, {"12", "0 00 00 00 000 012"},
        {"", ""}, {"2A0375123456", "2A0375123456"}, {"185 03", "185 03"}, {"28503751234567", "28 50 37 51 234 567"},
    };
    for (auto& [nir, attendu] : cas) EXPECT_EQ(stats::nirGroupe(nir), attendu) << nir;
}

TEST(Activite, SansLimiteDeNombreDeDossiers)
{
    Activite a;
    // 1,500 case numbers; number 1,200 holds a copy of case 3.
    a.ecrire("dossier0\\auxil.KRX", std::string(1500 * 11, 'X'));
    a.ctx.fs().creerDossiers(dossiers::dossierBloc(a.ctx, "01200"));
    a.ctx.fs().ecrireTout(dossiers::cheminBloc(a.ctx, "01200"), a.ctx.fs().lireTout(dossiers::cheminBloc(a.ctx, "00003")));
    // Number 1200 has a file and a record, number 1300 a record only. The first gives a row with
    // the name copied from case 3; the second gives a report line, and its day stays out of the
    // total of 3.
    a.mois(2024, 8, {enregistrement(1200, 1, "PPP" + repete('.', 28)), enregistrement(1300, 1, "P" + repete('.', 30))});
    const auto r = a.lancer("2024", "8", "8");
    ASSERT_EQ(a.g.lignes(), 3);
    EXPECT_EQ(a.g.texte(1, 2), "1200");
    EXPECT_EQ(a.g.texte(1, 0), "MARTIN");
    EXPECT_EQ(a.g.texte(2, 3), "Total général = 3"_w);
    ASSERT_EQ(r.rapport.lignes().size(), 1u);
    EXPECT_EQ(r.rapport.lignes()[0].rfind("Dossier n° 1300 illisible (erreur 53 "_w, 0), 0u) << r.rapport.lignes()[0];
}
