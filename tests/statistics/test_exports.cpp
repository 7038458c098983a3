/*
 * Checks the two exports of result grids, comparing the files byte for byte with texts laid out by
 * hand. exporterGeneral() writes the data rows with commas and leaves out the title row;
 * exporterStats() writes all rows with tabs and then starts the spreadsheet launcher. Where
 * LibreOffice is installed, the files are also opened in it to see what a user would get in the
 * cells. The last tests cover a launcher that does not start and a write that fails. Expected
 * dialogs are announced before the call that raises them.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/grille.h"
#include "statistics/resultats.h"
#include "support/support.h"
#include "support/tableur.h"

namespace {

using Lignes = std::vector<std::vector<std::string>>;

struct SiteExport : essai::Site {
    SiteExport()
    {
        ctx.cheminAppli = "C:\\QON";
        ctx.cheminDonnees = "D:\\VBKRXSSS";
        ctx.fs().creerDossiers("C:\\QON");
        ctx.fs().creerDossiers("D:\\VBKRXSSS");
    }
};

// The activity list's shape: one fixed title row, then the rows and the total.
Grille activite()
{
    Grille g(1, 5, 1, 0);
    for (int c = 0; c < 5; ++c) g.setTexte(0, c, std::vector<std::string>{"NOM", "PRENOM", "No", "JOURNEES", "NIR"}[size_t(c)]);
    g.ajouterLigne({"LE GALL", "Yann", "2", "5", "1 87 02 29 012 345"});
    // The rows are chosen for the quoting rules: a comma and quotes in one field, a line end
    // inside another, accents, and empty fields at the start and end of a row.
    g.ajouterLigne({"D'ARVOR, dit \"Patrick\"", "Éloïse"_w, "12", "61", ""});
    g.ajouterLigne({"KER\r\nGOAT", "Anna", "3", "1", "289072A123456"});
    g.ajouterLigne({"", "", "", "Total général = 67"_w, ""});
    return g;
}

// The yearly statistics' shape: two fixed rows, amounts with grouped digits.
Grille annee()
{
    Grille g(2, 9, 2, 0);
    for (int c = 0; c < 9; ++c) g.setTexte(0, c, "Stats 2024");
    const char* titres[9] = {"S°", "Mois", "Présences", "Montant", "Facturés", "Montant", "Reste", "Montant", "Prix"};
    // The titles are typed in UTF-8 and converted, since the grid holds its texts in cp1252.
    for (int c = 0; c < 9; ++c) g.setTexte(1, c, cp1252::depuisUtf8(titres[c]));
    g.ajouterLigne({"01", "01", "22", "2 211,00", "20", "2 010,00", "2", "201,00", "100,5"});
    g.ajouterLigne({"01", "s/total", "22", "2 211,00", "20", "2 010,00", "2", "201,00", ""});
    g.ajouterLigne({"GENERAL", "", "22", "2 211,00", "20", "2 010,00", "2", "201,00", ""});
    return g;
}

} // namespace

TEST(Exports, GeneralEnVirgulesSansLaLigneDeTitre)
{
    SiteExport s;
    s.dialogues->attendMessage("Le fichier a été sauvegarde dans le répertoire : D:\\VBKRXSSS\\travail\\General.txt"_w);
    ASSERT_TRUE(stats::exporterGeneral(s.ctx, activite()));
    // Written from the layout: data rows, commas, CR LF; a field with a comma, a quote or a
    // line end in quotes.
    const std::string attendu = "LE GALL,Yann,2,5,1 87 02 29 012 345\r\n"
                                "\"D'ARVOR, dit \"\"Patrick\"\"\",\xC9lo\xEFse,12,61,\r\n"
                                "\"KER\r\nGOAT\",Anna,3,1,289072A123456\r\n"
                                ",,,Total g\xE9n\xE9ral = 67,\r\n";
    EXPECT_EQ(s.racine.lire("d/VBKRXSSS/travail/general.txt"), attendu);

    const QString lo = essai::libreOffice();
    // The bytes have been checked by now, so a machine without LibreOffice loses only the second
    // half of the test.
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    Lignes l = essai::enTableur(lo, s.racine.chemin(), s.racine.chemin() / "d/VBKRXSSS/travail/general.txt", ',');
    // What comes back from the spreadsheet is UTF-8, hence the literals without _w, and the CR LF
    // inside the cell is read as a single line feed.
    EXPECT_EQ(l, (Lignes{{"LE GALL", "Yann", "2", "5", "1 87 02 29 012 345"},
                         {"D'ARVOR, dit \"Patrick\"", "Éloïse", "12", "61", ""},
                         {"KER\nGOAT", "Anna", "3", "1", "289072A123456"},
                         {"", "", "", "Total général = 67", ""}}));
}

TEST(Exports, StatsAvecLesLignesFixesPuisLeTableur)
{
    SiteExport s;
    ASSERT_TRUE(stats::exporterStats(s.ctx, annee()));
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    EXPECT_EQ(s.programmes->appels[0].nom, "volen_excel");
    EXPECT_FALSE(s.programmes->appels[0].attendu);
    const auto fichier = s.racine.chemin() / "c/QON/ex_stats.xls";
    // The launcher is given the real path of the file on the host, not its C:\QON name.
    EXPECT_EQ(s.programmes->appels[0].arguments, std::vector<std::string>{fichier.string()});
    const std::string t = "\t";
    std::string attendu;
    for (int c = 0; c < 9; ++c) attendu += (c ? t : "") + "Stats 2024";
    // Both fixed rows are written here, unlike in the general export. With tabs as separators,
    // amounts such as "2 211,00" need no quotes.
    attendu += "\r\nS\xB0\tMois\tPr\xE9sences\tMontant\tFactur\xE9s\tMontant\tReste\tMontant\tPrix\r\n"
               "01\t01\t22\t2 211,00\t20\t2 010,00\t2\t201,00\t100,5\r\n"
               "01\ts/total\t22\t2 211,00\t20\t2 010,00\t2\t201,00\t\r\n"
               "GENERAL\t\t22\t2 211,00\t20\t2 010,00\t2\t201,00\t\r\n";
    EXPECT_EQ(essai::lireFichier(fichier), attendu);

    const QString lo = essai::libreOffice();
    if (lo.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed";
    Lignes l = essai::enTableur(lo, s.racine.chemin(), fichier);
    // The amounts and counts are numbers in the sheet (the French reading of "2 211,00").
    const std::vector<std::string> titre(9, "Stats 2024");
    // The section and month "01" turn into the number 1, and "100,5" is read back as 100.5.
    // "s/total" and "GENERAL" remain text.
    EXPECT_EQ(l, (Lignes{titre,
                         {"S°", "Mois", "Présences", "Montant", "Facturés", "Montant", "Reste", "Montant", "Prix"},
                         {"1", "1", "22", "2211", "20", "2010", "2", "201", "100.5"},
                         {"1", "s/total", "22", "2211", "20", "2010", "2", "201", ""},
                         {"GENERAL", "", "22", "2211", "20", "2010", "2", "201", ""}}));
}

TEST(Exports, LanceurAbsentLeFichierReste)
{
    SiteExport s;
    // The file is written before the launcher is tried, so a failed start returns false and shows
    // a message but leaves the export on disk.
    s.programmes->demarre = false;
    s.dialogues->attendMessage("Le tableur (volen_excel) n'a pas pu être lancé.\r\nLe fichier C:\\QON\\ex_stats.xls est "
                               "conservé."_w);
    EXPECT_FALSE(stats::exporterStats(s.ctx, annee()));
    EXPECT_TRUE(s.ctx.fs().existe("C:\\QON\\ex_stats.xls"));
}

TEST(Exports, EcritureManqueeGardeLAncienFichier)
{
    SiteExport s;
    s.ctx.fs().ecrireTout("C:\\QON\\ex_stats.xls", "ancien");
    // The write is made to fail while an older export is there. An export that emptied the old
    // file before the new one was complete would not pass.
    s.ctx.fs().simulerPanneEcriture(10);
    s.dialogues->attendMessage("Le fichier C:\\QON\\ex_stats.xls n'a pas pu être écrit :\r\nErreur 61 Disque plein"_w);
    EXPECT_FALSE(stats::exporterStats(s.ctx, annee()));
    // Ends the simulated failure before the old content is read back.
    s.ctx.fs().simulerPanneEcriture(-1);
    EXPECT_EQ(s.ctx.fs().lireTout("C:\\QON\\ex_stats.xls"), "ancien");
    // The launcher must not be started after a failed write, or the user would be shown the old
    // figures as new ones.
    EXPECT_TRUE(s.programmes->appels.empty());
}
