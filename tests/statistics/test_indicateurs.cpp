#include <gtest/gtest.h>

#include "platform/grille.h"
#include "platform/imprimante.h"
#include "statistics/indicateurs.h"
#include "statistics/site_stats.h"

namespace {

using Ligne = std::vector<std::string>;

struct Indic : essai::AnneeStat {
    ImprimanteEnregistree imp;
    Grille g;
    Indic()
    {
        demarrer();
        ctx.imprimante = &imp;
    }
    stats::ResultatIndicateurs lancer(const std::string& annee)
    {
        ctx.tabParamEdition[5].valeur = annee;
        return stats::Indicateurs(ctx, stats::anneeIndicateurs(ctx), g);
    }
    // The rows printed under the two title rows of a document: the numbers (column "No").
    std::vector<std::string> numeros(size_t document) const
    {
        std::vector<std::string> v;
        for (const auto& t : imp.textes(document, 0))
            if (t.size() >= 2 && t[0] == ' ' && std::isdigit(uint8_t(t[1]))) v.push_back(t.substr(1));
        return v;
    }
};

} // namespace

TEST(Indicateurs, AnneeCompteeCommeALaMain)
{
    Indic a;
    const auto r = a.lancer("2024");
    EXPECT_EQ(r.sortis, 1);
    EXPECT_EQ(r.entres, 7);
    EXPECT_EQ(r.actifs, 9);
    EXPECT_EQ(r.repartis, 7);

    // Four prints, one per table, portrait, each titled with its first row and the date.
    ASSERT_EQ(a.imp.documents().size(), 4u);
    const char* titres[4] = {"Liste des enfants sortis en 2024 ( 1)", "Liste des enfants entrés en 2024 ( 7)",
                             "Liste des enfants actifs en  2024 ( 9)",
                             "Répartition par âge des enfants actifs au 31/12/2024 ( 7)"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(a.imp.documents()[i].titre, cp1252::depuisUtf8(titres[i]) + "15/03/2026");
        EXPECT_EQ(a.imp.documents()[i].pages[0].orientation, Orientation::Portrait);
    }
    // Left: an exit date in 2024 and days in 2024 (case 7 left without any). Entered: days
    // in 2024 and none in 2023, whatever the admission (case 4 was absent all 2023).
    EXPECT_EQ(a.numeros(0), (std::vector<std::string>{"4"}));
    EXPECT_EQ(a.numeros(1), (std::vector<std::string>{"3", "4", "6", "8", "9", "10", "11"}));
    EXPECT_EQ(a.numeros(2), (std::vector<std::string>{"1", "2", "3", "4", "6", "8", "9", "10", "11"}));
    const auto actifs = a.imp.textes(2, 0);
    for (const char* x : {"NOM", "PRENOM", "DN", "NIR", "ENTREE", "SORTIE", "1900599123456 07", "20032024", "22112014",
                          "00000000", "Hervé"})
        EXPECT_NE(std::find(actifs.begin(), actifs.end(), cp1252::depuisUtf8(x)), actifs.end()) << x;

    // The age table on the screen: three years on 31 December is the class 3-5, the
    // child without a birth date and the one of 34 in none.
    const std::vector<Ligne> age = {{"0", "3", ""},  {"3", "5", "2"},  {"5", "7", ""},   {"7", "11", "5"},
                                    {"11", "16", ""}, {"16", "20", ""}, {"20", "25", ""}, {"25", "30", ""}};
    ASSERT_EQ(a.g.lignes(), 10);
    ASSERT_EQ(a.g.colonnes(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(a.g.texte(0, c), "Répartition par âge des enfants actifs au 31/12/2024 ( 7)"_w);
    EXPECT_EQ(a.g.texte(1, 2), "Nombre");
    for (size_t i = 0; i < age.size(); ++i)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(a.g.texte(2 + int(i), c), age[i][size_t(c)]);
    EXPECT_TRUE(a.g.visible());
    EXPECT_EQ(a.g.lignesFixes(), 2);

    EXPECT_EQ(r.rapport.lignes(),
              (std::vector<std::string>{
                  "Dossier n° 99 (mois 02/2024) : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés"_w,
                  "Voir date naissance dossier 9",
                  "Dossier n° 10 : 34 ans au 31/12/2024, hors des classes d'âge"_w}));
}

TEST(Indicateurs, PanneDImprimanteDiteUneFois)
{
    Indic a;
    a.imp.simulerPanne(); // the prints are not what this looks at
    a.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante");
    a.lancer("2023");
    // 2023: cases 1, 2 and 7 have days; case 4 only absences.
    ASSERT_EQ(a.g.lignes(), 10);
    EXPECT_TRUE(a.dialogues->tousRepondus()); // one message, the other prints left out
    EXPECT_EQ(a.g.texte(0, 0), "Répartition par âge des enfants actifs au 31/12/2023 ( 3)"_w);
    EXPECT_EQ(a.g.texte(5, 2), "3"); // 7-11: 8, 7 and 8 years old
}

TEST(Indicateurs, LigneDEnfant)
{
    Indic a;
    // Each print shows the grid as it was built: list 1 holds its child's row alone.
    a.lancer("2024");
    const auto sortis = a.imp.textes(0, 0);
    const Ligne bernard = {"BERNARD", "Tom", "22112014", " 4", "1900599123456 07", "01012020", "20032024"};
    for (const auto& x : bernard) EXPECT_NE(std::find(sortis.begin(), sortis.end(), x), sortis.end()) << x;
    EXPECT_EQ(std::find(sortis.begin(), sortis.end(), "DUPONT"), sortis.end());
}

TEST(Indicateurs, ClassesDAge)
{
    struct Cas { const char* naissance; int classe; int age; };
    const Cas cas[] = {
        {"01072020", 1, 4}, {"31122021", 1, 3}, {"01012022", 0, 2}, {"31122024", 0, 0}, {"01012025", -1, -1},
        {"01011995", 7, 29}, {"31121994", -1, 30}, {"01011990", -1, 34},
        // out-of-range days and months run on
        {"32122021", 0, 2}, {"15132020", 1, 3}, {"15002021", 1, 4},
    };
    for (const auto& c : cas) {
        int age = 99;
        EXPECT_EQ(stats::classeAge(c.naissance, 2024, &age), c.classe) << c.naissance;
        EXPECT_EQ(age, c.age) << c.naissance;
    }
    for (const char* n : {"00000000", "1507202", "", "0"}) EXPECT_FALSE(stats::naissanceLisible(n)) << n;
    EXPECT_TRUE(stats::naissanceLisible("01072020"));
}

TEST(Indicateurs, AnneeParDefaut)
{
    Indic a;
    a.lancer("");
    ASSERT_EQ(a.imp.documents().size(), 4u);
    EXPECT_EQ(a.imp.documents()[3].titre, "Répartition par âge des enfants actifs au 31/12/2026 ( 0)15/03/2026"_w);
    EXPECT_EQ(a.g.texte(3, 2), "");
}
