/*
 * Checks the quarterly attestation: a list with one row per child and a synthesis with one row per
 * attestation code, both filled by AttestTrimestriel(). The answers typed by the user go into
 * tabParamEdition, parametresAttest() turns them into a window of dates and options, and
 * lireCodesAttest() reads the codes from codAtest.txt. lancer() chains these steps and lets
 * exceptions through, so that tests can look at the grids after a refused or abandoned run.
 * Messages about bad records and days gather in ctx.statistiques.erreursAttest. The expected
 * figures come from one hand-counted quarter of 145 days, which the tests cut by date, section and
 * absence.
 */
#include <gtest/gtest.h>

#include <map>

#include "common/nombres.h"
#include "platform/grille.h"
#include "statistics/attestation.h"
#include "statistics/site_stats.h"

using essai::enregistrement;
using essai::repete;
namespace col = stats::colAttest;

namespace {

// The constructor leaves the answers of the full first quarter of 2024 in place, so a test calls
// reponses() only to change them. The two grids live as long as the fixture, and a second lancer()
// works on the grids of the first.
struct Attestation : essai::TrimestreStat {
    Grille liste, synthese;
    Attestation()
    {
        demarrer();
        reponses("2024", "0101", "3103");
    }
    // The answers of the set "cmd-TRIM", items 5 to 16.
    void reponses(const std::string& annee, const std::string& debut, const std::string& fin,
                  const std::string& section = "", const std::string& detail = "", const std::string& absence = "",
                  const std::string& tri = "")
    {
        // Every answer is emptied first, so that nothing from an earlier call remains in an item
        // that is not set below.
        for (auto& i : ctx.tabParamEdition) i.valeur.clear();
        ctx.tabParamEdition[3].valeur = "h ";
        ctx.tabParamEdition[5].valeur = annee;
        ctx.tabParamEdition[6].valeur = debut;
        ctx.tabParamEdition[7].valeur = fin;
        ctx.tabParamEdition[8].valeur = section;
        ctx.tabParamEdition[9].valeur = detail;
        // The blanks around the name, like the one in "h " above, are there on purpose: they must
        // be gone from the parameters and from the printed signatory.
        ctx.tabParamEdition[10].valeur = "  Le directeur, J. Kermarrec ";
        ctx.tabParamEdition[11].valeur = absence;
        ctx.tabParamEdition[14].valeur = "oui";
        ctx.tabParamEdition[16].valeur = tri;
    }
    stats::ResultatAttest lancer()
    {
        auto p = stats::parametresAttest(ctx);
        EXPECT_TRUE(p.has_value());
        auto codes = stats::lireCodesAttest(ctx);
        EXPECT_TRUE(codes.has_value());
        return stats::AttestTrimestriel(ctx, *p, *codes, liste, synthese);
    }
    // Case number -> attended days, from the list's rows.
    std::map<int, int> seances() const
    {
        // The counts are printed with a leading blank, as in " 57", which std::stoi skips. The map
        // loses the order of the rows; numeros() is the one to use where order matters.
        std::map<int, int> r;
        for (int l = stats::fixesListe; l < liste.lignes(); ++l)
            r[std::stoi(liste.texte(l, col::Numero))] = std::stoi(liste.texte(l, col::Seances));
        return r;
    }
    std::vector<std::string> colonne(const Grille& g, int c, int depuis) const
    {
        std::vector<std::string> v;
        for (int l = depuis; l < g.lignes(); ++l) v.push_back(g.texte(l, c));
        return v;
    }
    std::vector<std::string> numeros() const { return colonne(liste, col::Numero, stats::fixesListe); }
};

} // namespace

TEST(Attestation, TrimestreCompteCommeALaMain)
{
    Attestation a;
    const auto r = a.lancer();
    // Case 5 is absent for the whole period and so is not among the five, although its file
    // exists; 57 + 5 + 46 + 34 + 3 = 145.
    EXPECT_EQ(r.dossiers, 5);
    EXPECT_EQ(r.actes, 145);

    // Rows ordered by child; columns 0 to 7, 9 to 12.
    const std::vector<std::vector<std::string>> attendues = {
        {"cmu", "BERNARD Luc", "190059912345607", "01-751", "BERNARD Tom", "4", "22/11/2014", " 34", "", "01012020",
         "20032024", "2"},
        {"MAL", "DUPONT Jean", "285037512345612", "01-751", "DUPONT Marie", "1", "15/06/2015", " 57", "0123",
         "01092022", "", "3"},
        {"AME", "GUEGUEN Rose", "2950135111222", "-", "GUEGUEN Anna", "6", "30/11/2016", " 3", "", "01012023", "", "4"},
        {"ALD", "LE GALL Anne", "187022901234534", "02-291", "LE GALL Yann", "2", "03/03/2016", " 5", "0291",
         "01012023", "", "1"},
        {"XYZ", "MARTIN Paul", "289072A12345645", "01-201", "MARTIN Léa"_w, "3", "07/07/2017", " 46", "0201",
         "15022024", "", "0"},
    };
    ASSERT_EQ(a.liste.lignes(), stats::fixesListe + 5);
    ASSERT_EQ(a.liste.colonnes(), 15);
    const int cols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12};
    for (size_t i = 0; i < attendues.size(); ++i)
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(a.liste.texte(stats::fixesListe + int(i), cols[k]), attendues[i][size_t(k)]) << i << " " << cols[k];
    // The count line is repeated in all 15 columns of its row, so a column added to the list must
    // carry it too.
    for (int c = 0; c < 15; ++c) {
        EXPECT_EQ(a.liste.texte(1, c), "Nombre de dossiers 5   -   Nombre d'actes 145");
        EXPECT_TRUE(a.liste.cellule(1, c).gras);
    }
    EXPECT_EQ(a.liste.texte(2, 1), "Nom Assuré(e)"_w);
    EXPECT_EQ(a.liste.largeurColonne(col::Detail), 0);
    EXPECT_EQ(a.liste.hauteurLigne(0), 1500);
    EXPECT_EQ(a.liste.hauteurLigne(1), 600);
    EXPECT_TRUE(a.liste.visible());
    EXPECT_FALSE(a.synthese.visible());
    EXPECT_EQ(a.ctx.statistiques.vueResultat, "LISTE");

    // One row per code in the file's order: the missing code under the first line, the
    // lower-case code under its own; a code written with blanks around it met by none.
    const std::vector<std::vector<std::string>> codes = {
        {"MAL", "Maladie", "103", "2", "3"},
        {"ALD", "Affection de longue durée"_w, "5", "1", "1"},
        {"CMU", "Couverture maladie universelle", "34", "1", "2"},
        {"AME", "Aide médicale"_w, "3", "1", "4"},
        {" AT ", "Accident du travail", "", "", "5"},
    };
    ASSERT_EQ(a.synthese.lignes(), stats::fixesSynthese + 5 + 2);
    for (size_t i = 0; i < codes.size(); ++i)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(a.synthese.texte(stats::fixesSynthese + int(i), c), codes[i][size_t(c)]);
    // The total and the signatory are the last two rows, after the five codes; other tests find
    // the total at lignes() - 2.
    const int total = stats::fixesSynthese + 5;
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(a.synthese.texte(total, c), "Total actes 145 Total dossiers 5");
        EXPECT_EQ(a.synthese.texte(total + 1, c), "Le directeur, J. Kermarrec");
    }
    EXPECT_EQ(a.synthese.hauteurLigne(total + 1), 800);
    EXPECT_EQ(a.synthese.largeurColonne(4), 0);

    // The record of a number beyond the case files, then the days that February lacks.
    EXPECT_EQ(a.ctx.statistiques.erreursAttest,
              (std::vector<std::string>{
                  "Dossier n° 99 (mois 02/2024) : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés"_w,
                  "Dossier n° 00001 Acte du 30/02/2024 faux"_w, "Dossier 00001 Le code  n'existe pas ",
                  "Dossier n° 00001 Acte du 31/02/2024 faux"_w, "Dossier 00001 Le code  n'existe pas "}));
    // The six case files are counted here, against five listed: case 5 has a file too, number 99
    // has none.
    EXPECT_EQ(a.ctx.nbDossiers, 6);
}

TEST(Attestation, EnteteDeLEtablissementDeLaPremiereSection)
{
    Attestation a;
    // Section 2 is typed first, so its establishment heads the document; the order of the answer
    // counts, not the order of the numbers.
    a.reponses("2024", "0101", "3103", "2,1");
    auto p = stats::parametresAttest(a.ctx);
    ASSERT_TRUE(p);
    EXPECT_EQ(stats::enteteAttest(a.ctx, *p),
              "CMP DE LA RADE      (N° finess : 290000019)\r\n5 quai Est\r\nBP 12\r\n29200 BREST\r\n"
              "MT : Dr Morvan   DMT : Mme Tanguy\r\n\r\nRECAPITULATIF DES SEANCES  De 01012024 à 31032024"_w);
    a.lancer();
    // The 14 characters are the length of the name, the start of the heading. The synthesis
    // carries the same heading text as the list.
    EXPECT_EQ(a.liste.texte(0, 0).substr(0, 14), "CMP DE LA RADE");
    EXPECT_EQ(a.synthese.texte(0, 4), a.liste.texte(0, 0));
}

TEST(Attestation, FenetresSectionsEtAbsences)
{
    struct Cas {
        const char* quoi;
        const char *debut, *fin, *section, *absence;
        std::map<int, int> seances;
    };
    // The bounds are day and month in four digits, so "0110" is 1 October and falls after 31
    // March. Counting absences adds 4 days to case 1 and 36 to case 2, and brings in case 5 with
    // 31. Sections 1 and 2 share the days out as 137 and 8, which together make the 145.
    const Cas cas[] = {
        {"the quarter", "0101", "3103", "", "", {{1, 57}, {2, 5}, {3, 46}, {4, 34}, {6, 3}}},
        {"absences counted", "0101", "3103", "", "oui", {{1, 61}, {2, 41}, {3, 46}, {4, 34}, {5, 31}, {6, 3}}},
        {"absence NON typed", "0101", "3103", "", " non ", {{1, 57}, {2, 5}, {3, 46}, {4, 34}, {6, 3}}},
        // 30 and 31 February fall inside the window and are still no days.
        {"mid-month bounds", "1502", "1003", "", "", {{1, 20}, {3, 25}, {4, 10}, {6, 3}}},
        {"the case files' sections, not the records'", "0101", "3103", "1", "", {{1, 57}, {3, 46}, {4, 34}}},
        {"section 2", "0101", "3103", "2", "", {{2, 5}, {6, 3}}},
        {"two sections", "0101", "3103", "1,2", "", {{1, 57}, {2, 5}, {3, 46}, {4, 34}, {6, 3}}},
        {"1 2 reads as section 12", "0101", "3103", "1 2", "", {}},
        {"end before start", "0110", "3103", "", "", {}},
        {"January only", "0101", "3101", "", "", {{1, 23}, {4, 15}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        Attestation a;
        a.reponses("2024", c.debut, c.fin, c.section, "", c.absence);
        const auto r = a.lancer();
        EXPECT_EQ(a.seances(), c.seances);
        // The expected totals are summed from the case's own map, so a new case needs only its
        // days per child.
        int jours = 0;
        for (auto& [n, j] : c.seances) jours += j;
        EXPECT_EQ(r.actes, jours);
        EXPECT_EQ(r.dossiers, int(c.seances.size()));
        // The synthesis adds up to the list.
        const int total = a.synthese.lignes() - 2;
        EXPECT_EQ(a.synthese.texte(total, 0), "Total actes " + std::to_string(jours) + " Total dossiers " +
                                                  std::to_string(c.seances.size()));
    }
}

TEST(Attestation, FenetreVideMontreLesCodesSansCompte)
{
    // A window that ends before it starts is no error: the list keeps only its fixed rows, and the
    // synthesis shows the codes with blank counts. The record of number 99, reported for the
    // quarter, draws no message here.
    Attestation a;
    a.reponses("2024", "0110", "3103");
    a.lancer();
    EXPECT_EQ(a.liste.lignes(), stats::fixesListe);
    EXPECT_EQ(a.liste.texte(1, 0), "Nombre de dossiers 0   -   Nombre d'actes 0");
    EXPECT_EQ(a.colonne(a.synthese, 0, 2), (std::vector<std::string>{"MAL", "ALD", "CMU", "AME", " AT ",
                                                                       "Total actes 0 Total dossiers 0",
                                                                       "Le directeur, J. Kermarrec"}));
    EXPECT_EQ(a.colonne(a.synthese, 2, 2), (std::vector<std::string>{"", "", "", "", "", "Total actes 0 Total dossiers 0",
                                                                       "Le directeur, J. Kermarrec"}));
    EXPECT_TRUE(a.ctx.statistiques.erreursAttest.empty());
}

TEST(Attestation, DetailCinqSeancesParLigne)
{
    Attestation a;
    a.reponses("2024", "0101", "3103", "", "Oui");
    a.lancer();
    EXPECT_EQ(a.liste.largeurColonne(col::Detail), Grille::LargeurAuto);
    // The detail column needs both an automatic width and wrapped text; without the detail answer
    // its width is 0.
    EXPECT_TRUE(a.liste.retourLigne);
    // Case 4 (first row): its two January records, then March up to the day before its exit.
    std::string attendu;
    int k = 0;
    auto jour = [&](int j, int m) {
        // The line end goes before the 6th, 11th, 16th day and so on, never after the last one.
        // The 34 days of case 4 thus make six full lines and one of four.
        if (k > 0 && k % 5 == 0) attendu += "\r\n";
        char b[16];
        std::snprintf(b, sizeof b, "(%02d/%02d/2024)", j, m);
        attendu += b;
        ++k;
    };
    for (int j = 1; j <= 15; ++j) jour(j, 1);
    // The exit date is 20 March, and the day of the exit itself is not counted.
    for (int j = 1; j <= 19; ++j) jour(j, 3);
    EXPECT_EQ(a.liste.texte(3, col::Detail), attendu);
    EXPECT_GT(a.liste.hauteurLigne(3), a.liste.hauteurLigne(5)); // 7 lines against 1
    // Row 5 is the third child, case 6, whose three days stay on one line without a line end.
    EXPECT_EQ(a.liste.texte(5, col::Detail), "(01/03/2024)(02/03/2024)(03/03/2024)");
}

TEST(Attestation, TrisDeLaListe)
{
    struct Cas { int cle; std::vector<std::string> ordre; };
    const Cas cas[] = {
        {0, {"4", "1", "6", "2", "3"}}, // insured: BERNARD, DUPONT, GUEGUEN, LE GALL, MARTIN
        {1, {"4", "1", "6", "2", "3"}},
        {2, {"6", "2", "4", "1", "3"}}, // NIR by value, the Corsican one as text after them
        {3, {"6", "3", "4", "1", "2"}}, // "-", "01-201", "01-751" twice in the child order, "02-291"
        {4, {"1", "2", "3", "4", "6"}},
        {5, {"3", "2", "4", "1", "6"}}, // official numbers 0, 1, 2, 3, 4
    };
    Attestation a;
    // The list is made once and then sorted again and again, so each sort starts from the order
    // the one before it left.
    a.lancer();
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cle);
        stats::trierListe(a.liste, c.cle);
        EXPECT_EQ(a.numeros(), c.ordre);
        EXPECT_EQ(a.liste.texte(1, 0), "Nombre de dossiers 5   -   Nombre d'actes 145"); // fixed rows stay
    }
    EXPECT_EQ(stats::clesListe().size(), 7u);
    EXPECT_EQ(stats::clesListe()[6], "Clé de tri spéciale"_w);
}

TEST(Attestation, CleDeTriSpeciale)
{
    struct Cas { const char* colonnes; std::vector<std::string> ordre; std::string cleCas1; };
    const Cas cas[] = {
        // regime-caisse, the count with its blank, the number: texts in byte order
        {"3,7,5", {"6", "3", "4", "1", "2"}, "01-751 571"},
        {"3,7,5,", {"6", "3", "4", "1", "2"}, "01-751 571"},
        // the NIR without its first digit: numbers by value, then the Corsican text
        {"2", {"6", "1", "2", "4", "3"}, "85037512345612"},
        {"5", {"1", "2", "3", "4", "6"}, "1"},
        {"40,5", {"1", "2", "3", "4", "6"}, "1"}, // a column that is not there is left out
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.colonnes);
        Attestation a;
        a.reponses("2024", "0101", "3103", "", "", "", c.colonnes);
        a.lancer();
        // The list already comes out of lancer() in the order of the special key; sorting by key 6
        // afterwards must not move anything.
        EXPECT_EQ(a.numeros(), c.ordre);
        for (int l = stats::fixesListe; l < a.liste.lignes(); ++l)
            if (a.liste.texte(l, col::Numero) == "1") {
                EXPECT_EQ(a.liste.texte(l, col::CleSpeciale), c.cleCas1);
            }
        stats::trierListe(a.liste, 6);
        EXPECT_EQ(a.numeros(), c.ordre);
    }
}

TEST(Attestation, TrisDeLaSyntheseGardentTotalEtSignataireALaFin)
{
    Attestation a;
    a.lancer();
    // Sorting by code compares the text as written in the file, so the blank in front of " AT "
    // puts it before the letters.
    stats::trierSynthese(a.synthese, 0);
    EXPECT_EQ(a.colonne(a.synthese, 0, 2),
              (std::vector<std::string>{" AT ", "ALD", "AME", "CMU", "MAL", "Total actes 145 Total dossiers 5",
                                        "Le directeur, J. Kermarrec"}));
    // Key 1 follows the official numbers, ALD 1, CMU 2, MAL 3, AME 4, AT 5. Sorting by label would
    // have put "Accident du travail" first.
    stats::trierSynthese(a.synthese, 1);
    EXPECT_EQ(a.colonne(a.synthese, 0, 2),
              (std::vector<std::string>{"ALD", "CMU", "MAL", "AME", " AT ", "Total actes 145 Total dossiers 5",
                                        "Le directeur, J. Kermarrec"}));
    // After two sorts the signatory's row must still have its height, its merged cells and its
    // alignment, and the total its bold type.
    const int r = a.synthese.lignes() - 1;
    EXPECT_EQ(a.synthese.hauteurLigne(r), 800);
    EXPECT_TRUE(a.synthese.fusionLigne(r));
    EXPECT_EQ(a.synthese.cellule(r, 0).alignement, aligne::GaucheHaut);
    EXPECT_TRUE(a.synthese.cellule(r - 1, 0).gras);
}

TEST(Attestation, CodeAttestationDuSiteOsvar)
{
    essai::SiteStats s;
    s.ajouter({"KERVELLA", "Noé"_w, "01012023", "", "01012018", "1", "Kervella", "Yves", "1850629000111", "22", "", "1",
               "291", "MAL", "CMU"});
    s.mois(2024, 2, {enregistrement(1, 1, "PP" + repete('.', 29))});
    s.demarrer();
    // With this site key the attestation takes the last value of the case, CMU, and not the MAL
    // before it. The official number and the synthesis, where CMU is the third code row, must
    // follow the same choice.
    s.ctx.cleSite = "OSVAR";
    s.ctx.tabParamEdition[5].valeur = "2024";
    s.ctx.tabParamEdition[6].valeur = "0101";
    s.ctx.tabParamEdition[7].valeur = "3103";
    Grille l, y;
    stats::AttestTrimestriel(s.ctx, *stats::parametresAttest(s.ctx), *stats::lireCodesAttest(s.ctx), l, y);
    ASSERT_EQ(l.lignes(), stats::fixesListe + 1);
    EXPECT_EQ(l.texte(3, col::Regime), "CMU");
    EXPECT_EQ(l.texte(3, col::Officiel), "2");
    EXPECT_EQ(y.texte(4, 2), "2");
}

TEST(Attestation, Parametres)
{
    Attestation a;
    // A year of 0 stands for the workstation's year, and sections made of blanks count as no
    // answer; the heading then falls back on section 1.
    a.reponses("0", "0101", "3103", "  ", "", "");
    auto p = stats::parametresAttest(a.ctx);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->annee, 2026); // the workstation's year
    // The date keys are year, month, day in one number, so that comparing two numbers compares the
    // dates: "3103" of 2026 becomes 20260331.
    EXPECT_EQ(p->cleDebut, 20260101);
    EXPECT_EQ(p->cleFin, 20260331);
    EXPECT_EQ(p->moisDebut, 1);
    EXPECT_EQ(p->moisFin, 3);
    EXPECT_FALSE(p->sectionsDonnees);
    EXPECT_EQ(p->sectionEntete, 1);
    EXPECT_FALSE(p->absences);
    EXPECT_EQ(p->orientation, "H");
    EXPECT_EQ(p->couleur, "OUI");
    EXPECT_EQ(p->signataire, "Le directeur, J. Kermarrec");
    // A blank signatory becomes a single space, not an empty text, and an empty colour answer
    // becomes NON.
    a.ctx.tabParamEdition[10].valeur = "  ";
    a.ctx.tabParamEdition[14].valeur = "";
    p = stats::parametresAttest(a.ctx);
    EXPECT_EQ(p->signataire, " ");
    EXPECT_EQ(p->couleur, "NON");
    // A bound must be exactly four characters. "1011 " is refused for its trailing blank, since
    // this answer is not trimmed as the others are, and a refusal is an empty optional, not an
    // exception.
    for (const char* faux : {"101", "01012", "", "1011 "}) {
        a.ctx.tabParamEdition[6].valeur = faux;
        EXPECT_FALSE(stats::parametresAttest(a.ctx)) << faux;
    }

    struct Groupe { const char* texte; std::vector<int> valeurs; };
    // Commas and semicolons separate the groups, while blanks are dropped: "1 3" becomes 13. Only
    // the last two digits of a group are kept, so "123" gives 23. An empty group after a comma
    // gives 0.
    const Groupe groupes[] = {{"1,3", {1, 3}}, {"1 3", {13}}, {"1;3", {1, 3}}, {"123", {23}}, {"2,", {2, 0}},
                              {" 4 ", {4}}};
    for (const auto& g : groupes) EXPECT_EQ(stats::groupesSections(g.texte), g.valeurs) << g.texte;
}

TEST(Attestation, ListeDesCodes)
{
    essai::SiteStats s;
    // A line is cut at its first two semicolons only, so what follows the second, a further
    // semicolon included, goes whole into the official number. Blank lines are accepted at the end
    // of the file; the cases below show that one between two codes is refused.
    s.ecrireCodes("MAL;Maladie;1\r\nALD;Longue;durée;2\r\n\r\n \r\n"_w);
    auto c = stats::lireCodesAttest(s.ctx);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->size(), 2u);
    EXPECT_EQ((*c)[1].code, "ALD");
    EXPECT_EQ((*c)[1].libelle, "Longue");
    EXPECT_EQ((*c)[1].officiel, "durée;2"_w);

    struct Faux { const char* texte; const char* message; };
    const Faux faux[] = {
        {"MAL;Maladie;1\r\nALD Longue 2\r\n", "Le fichier C:\\QON\\codAtest.txt est incorrect : la ligne 2 n'a pas la "
                                               "forme code;libellé;numéro officiel."},
        {"MAL;Maladie;1\r\n\r\nALD;Longue;2\r\n", "Le fichier C:\\QON\\codAtest.txt est incorrect : la ligne 2 n'a pas la "
                                                   "forme code;libellé;numéro officiel."},
        {"", "Le fichier C:\\QON\\codAtest.txt ne contient aucun code d'attestation."},
    };
    for (const auto& f : faux) {
        s.ecrireCodes(f.texte);
        try {
            stats::lireCodesAttest(s.ctx);
            // Reached only if nothing was thrown; without it a file wrongly accepted would pass
            // the test.
            ADD_FAILURE() << f.texte;
        } catch (const stats::CodesAttestIncorrects& e) {
            EXPECT_EQ(e.what(), cp1252::depuisUtf8(f.message));
        }
    }
    s.ctx.disque->supprimer("C:\\QON\\codAtest.txt");
    // A missing file gives an empty optional, whereas a file that is there but holds no code
    // throws.
    EXPECT_FALSE(stats::lireCodesAttest(s.ctx));
}

TEST(Attestation, NumeroOfficielQuiNEstPasUnEntier)
{
    Attestation a;
    a.lancer();
    const Grille avant = a.liste;
    // Unused by any listed child, a bad number stops nothing.
    a.ecrireCodes("MAL;Maladie;3\r\nALD;Longue;1\r\nCMU;CMU;2\r\nAME;AME;4\r\nAT;Accident;cinq\r\n");
    EXPECT_NO_THROW(a.lancer());
    // ALD is the code of case 2, which is in the list, so here the number "1,5" is needed and the
    // run is refused. The "cinq" of AT above was met by no child.
    a.ecrireCodes("MAL;Maladie;3\r\nALD;Longue;1,5\r\nCMU;CMU;2\r\nAME;AME;4\r\n");
    try {
        a.lancer();
        ADD_FAILURE();
    } catch (const stats::CodesAttestIncorrects& e) {
        EXPECT_EQ(e.what(), "Le numéro officiel du code ALD n'est pas un nombre entier dans le fichier C:\\QON\\codAtest.txt."_w);
    }
    EXPECT_EQ(a.liste.lignes(), avant.lignes()); // the grids as they were
}

TEST(Attestation, LitSansRienCreerNiChanger)
{
    Attestation a;
    a.reponses("2023", "0101", "3112"); // a year whose decade folder is there and has no month
    // The bytes are kept before the runs and compared after the last one, which does read this
    // month.
    const auto avant = a.racine.lire("d/VBKRXSSS/base202/AD202401.KRX");
    auto r = a.lancer();
    EXPECT_EQ(r.dossiers, 0);
    EXPECT_FALSE(std::filesystem::exists(a.racine.chemin() / "d/VBKRXSSS/base202/AD202301.KRX"));
    // The folder is named after the first three digits of the year, so 2023 looks in base202 and
    // 2031 in base203. A missing month or folder counts as no attendance, and reading must not
    // create either.
    a.reponses("2031", "0101", "3112"); // no decade folder base203
    EXPECT_NO_THROW(a.lancer());
    EXPECT_FALSE(std::filesystem::exists(a.racine.chemin() / "d/VBKRXSSS/base203"));
    a.reponses("2024", "0101", "3103");
    a.lancer();
    EXPECT_EQ(a.racine.lire("d/VBKRXSSS/base202/AD202401.KRX"), avant);
}

TEST(Attestation, MoisTenuParUnAutrePoste)
{
    Attestation a;
    // A short wait for the lock keeps the two failed tries below from slowing the test.
    a.ctx.presences.attenteVerrouMs = 30;
    a.lancer();
    const int lignes = a.liste.lignes();
    // The file stays locked as long as this handle lives; tenu.reset() further down releases it.
    auto tenu = a.ctx.fs().ouvrir("D:\\VBKRXSSS\\base202\\AD202402.KRX", Acces::LectureEcriture,
                                   Partage::VerrouLectureEcriture);
    // The question comes once per failed try: OK makes the program try again, Cancel ends the run
    // with Abandon. The list must then still have the rows of the first run.
    a.dialogues->attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::OK)
        .attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::Cancel);
    EXPECT_THROW(a.lancer(), stats::Abandon);
    EXPECT_EQ(a.liste.lignes(), lignes);
    tenu.reset();
    EXPECT_EQ(a.lancer().actes, 145);
}

TEST(Attestation, MoisDeLongueurEndommagee)
{
    Attestation a;
    // One whole record of 38 bytes and a piece of 10 give the length 48 in the message. March now
    // holds only the 3 days of case 6, so case 1 falls from 57 to 52, case 3 from 46 to 15 and
    // case 4 from 34 to 15.
    a.mois(2024, 3, {enregistrement(6, 1, "PPP" + repete('.', 28)), "1    1 PPP"});
    a.lancer();
    EXPECT_EQ(a.seances(), (std::map<int, int>{{1, 52}, {2, 5}, {3, 15}, {4, 15}, {6, 3}}));
    // The message comes second because the record of number 99, in February, was met first.
    EXPECT_EQ(a.ctx.statistiques.erreursAttest[1],
              "Fichier D:\\VBKRXSSS\\base202\\AD202403.KRX : longueur 48 (pas un multiple de 38), le dernier "
              "enregistrement incomplet est ignoré"_w);
}

TEST(Attestation, DossierIllisibleSignale)
{
    Attestation a;
    // Only the file of case 3 is spoilt. The child leaves the list and a message names it, but the
    // run goes on with the other four.
    a.ctx.fs().ecrireTout(dossiers::cheminBloc(a.ctx, "00003"), std::string(300, '9'));
    auto r = a.lancer();
    EXPECT_EQ(a.seances().count(3), 0u);
    EXPECT_EQ(r.dossiers, 4);
    const auto& e = a.ctx.statistiques.erreursAttest;
    EXPECT_TRUE(std::find_if(e.begin(), e.end(), [](const std::string& l) {
                    return l.rfind("Dossier n° 3 illisible (erreur 62 "_w, 0) == 0;
                }) != e.end());
}

TEST(Attestation, ListeLivreeAvecLeProgramme)
{
    const std::string texte = essai::lireFichier(std::string(QON_SOURCE_DIR) + "/installation/codAtest.txt");
    const auto codes = stats::decoderCodesAttest(texte, "codAtest.txt");
    ASSERT_EQ(codes.size(), 8u);
    EXPECT_EQ(codes[0].code, "MAL"); // the line of the codes that are not in the list
    // A code with blanks around it would be met by no case, as " AT " shows above, so the
    // delivered list must have none. Its official numbers run from 1 to 8 in the order of the
    // lines.
    for (size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i].code, rognerChaine(codes[i].code));
        EXPECT_EQ(codes[i].officiel, std::to_string(i + 1));
    }
    EXPECT_EQ(texte.substr(texte.size() - 2), "\r\n");
}
