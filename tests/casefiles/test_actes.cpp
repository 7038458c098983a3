#include <gtest/gtest.h>

#include "casefiles/actes.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/grille.h"

namespace {

// A 38-byte attendance record as it stands in a month file.
std::string ad(std::string numero, std::string section, std::string jours)
{
    numero.resize(5, ' ');
    section.resize(2, ' ');
    jours.resize(31, ' ');
    return numero + section + jours;
}

// A 260-byte summary record with its first and last attendance dates.
std::string fixe(const std::string& premiere, const std::string& derniere)
{
    std::string r(260, ' ');
    r.replace(0, 6, "DUPONT");
    std::string p = premiere, d = derniere;
    p.resize(8, ' ');
    d.resize(8, ' ');
    r.replace(81, 8, p);
    r.replace(89, 8, d);
    return r;
}

struct Actes : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    Grille g;

    Actes()
    {
        ctx.presences.attenteVerrouMs = 0;
        ctx.derniereAnnee = 2026;
        for (const char* d : {"base200", "base201", "base202"})
            ctx.fs().creerDossiers(std::string("D:\\SITE\\") + d);
        actes::preparerGrille(ctx, g);
    }
    void mois(const std::string& nom, const std::vector<std::string>& enregs)
    {
        std::string s;
        for (auto& e : enregs) s += e;
        site.ecrire(nom, s);
    }
    // Case 42 is the second of three summary records.
    void dates(const std::string& premiere, const std::string& derniere)
    {
        site.ecrire("dossier0\\fixe.ABC", fixe("01012020", "31122020") + fixe(premiere, derniere) +
                                              fixe("01012020", "31122020"));
        ctx.numDossier = "2";
    }
    std::vector<std::string> ligne(int r) const
    {
        std::vector<std::string> v;
        for (int c = 0; c < g.colonnes(); ++c) v.push_back(g.texte(r, c));
        return v;
    }
    // A row as the view shows it: month, section, the 31 codes one per cell, the rank.
    static std::vector<std::string> attendu(const std::string& mois, const std::string& section,
                                            std::string jours, const std::string& rang)
    {
        jours.resize(31, ' ');
        std::vector<std::string> v{mois, section};
        for (char c : jours) v.push_back(std::string(1, c));
        v.push_back(rang);
        return v;
    }
};

} // namespace

TEST_F(Actes, GrilleConstruiteAvecSesEntetesEtSesLargeurs)
{
    ctx.coefLargeur = 1.5;
    ctx.dossiers.tabLibActes[20] = " ";
    actes::preparerGrille(ctx, g);
    ASSERT_EQ(g.colonnes(), 34);
    EXPECT_EQ(g.lignes(), 1);
    EXPECT_EQ(g.lignesFixes(), 1);
    EXPECT_EQ(g.colonnesFixes(), 0);
    EXPECT_EQ(g.texte(0, 0), "Mois/Année"_w);
    EXPECT_EQ(g.texte(0, 1), "Section");
    EXPECT_EQ(g.texte(0, 2), "1");
    EXPECT_EQ(g.texte(0, 32), "31");
    EXPECT_EQ(g.texte(0, 33), "Rang");
    EXPECT_EQ(g.largeurColonne(0), 750);
    EXPECT_EQ(g.largeurColonne(1), 450);
    EXPECT_EQ(g.largeurColonne(2), 270);
    EXPECT_EQ(g.largeurColonne(19), 0); // blank label
    EXPECT_EQ(g.largeurColonne(33), 0);
}

// Several years of month files: only the case's records of the years from its first to
// its last attendance, in order of year, month and section, with their rank in the file.
TEST_F(Actes, DossierSurPlusieursAnnees)
{
    dates("15032024", "10022026");
    mois("base202\\AD202312.ABC", {ad("00002", "1 ", "PPPP")});                  // before the range
    mois("base202\\AD202403.ABC", {ad("00001", "1 ", "XXXX"),
                                   ad("    2", "2 ", "...............XP"),
                                   ad("0", "0", ""),                              // removed slot
                                   ad("00002", "1 ", "...............P.X"),
                                   ad("00020", "1 ", "XXXX")});
    mois("base202\\AD202407.ABC", {ad("00002", "3", "AAC F")});
    mois("base202\\AD202512.ABC", {ad("00003", "1 ", "PP"), ad("2", "1", "P P P")});
    mois("base202\\AD202602.ABC", {ad("00002", "1 ", "X")});
    mois("base202\\AD202701.ABC", {ad("00002", "1 ", "XXXXXXXX")});               // after the range

    int64_t total = actes::construire(ctx, g);

    ASSERT_EQ(g.lignes(), 6);
    EXPECT_EQ(ligne(1), attendu("03/2024", "01", "...............P.X", "4"));
    EXPECT_EQ(ligne(2), attendu("03/2024", "02", "...............XP", "2"));
    EXPECT_EQ(ligne(3), attendu("07/2024", "03", "AAC F", "1"));
    EXPECT_EQ(ligne(4), attendu("12/2025", "01", "P P P", "2"));
    EXPECT_EQ(ligne(5), attendu("02/2026", "01", "X", "1"));
    EXPECT_EQ(total, 18 + 17 + 4 + 3 + 1);
    // Cursor on the last row's first cell, in Tahoma bold 10.
    EXPECT_EQ(g.ligne, 5);
    EXPECT_EQ(g.colonne, 0);
    EXPECT_EQ(g.police, "Tahoma");
    EXPECT_TRUE(g.policeGrasse);
    EXPECT_EQ(g.taillePolice, 10);
    // Nothing was created for the months without a file.
    EXPECT_FALSE(site.existe("base202\\AD202401.ABC"));
    EXPECT_FALSE(site.existe("base202\\AD202501.ABC"));
}

TEST_F(Actes, SansDatesDeJanvier2007ADecembreDeLaDerniereAnnee)
{
    dates("        ", "00000000");
    mois("base200\\AD200612.ABC", {ad("2", "1", "P")});
    mois("base200\\AD200701.ABC", {ad("2", "1", "X")});
    mois("base202\\AD202612.ABC", {ad("2", "1", "XX")});
    mois("base202\\AD202701.ABC", {ad("2", "1", "XXX")});
    actes::Plage p = actes::plageAnnees(ctx);
    EXPECT_EQ(p.premiere, 2007);
    EXPECT_EQ(p.derniere, 2026);

    EXPECT_EQ(actes::construire(ctx, g), 3);
    ASSERT_EQ(g.lignes(), 3);
    EXPECT_EQ(g.texte(1, 0), "01/2007");
    EXPECT_EQ(g.texte(2, 0), "12/2026");
}

TEST_F(Actes, PlageDesAnneesDuResume)
{
    struct Cas {
        std::string premiere, derniere;
        int annee1, annee2;
    } cas[] = {
        {"01092019", "15062023", 2019, 2023},
        {" 1092019", "15062023 ", 2019, 2023},
        {"0", "15062023", 2007, 2023},
        {"01092019", "", 2019, 2030},
    };
    for (const auto& c : cas) {
        actes::Plage p = actes::plageAnnees(fixe(c.premiere, c.derniere), 2030);
        EXPECT_EQ(p.premiere, c.annee1) << c.premiere;
        EXPECT_EQ(p.derniere, c.annee2) << c.derniere;
    }
    // A case past the end of fixe has no dates.
    site.ecrire("dossier0\\fixe.ABC", fixe("01012020", "31122020"));
    ctx.numDossier = "00007";
    ctx.derniereAnnee = 2011;
    actes::Plage p = actes::plageAnnees(ctx);
    EXPECT_EQ(p.premiere, 2007);
    EXPECT_EQ(p.derniere, 2011);
}

// Two records of one section in one month: by day codes, then the rank as text.
TEST_F(Actes, EgalitesParCodesPuisRangEnTexte)
{
    dates("01012024", "31012024");
    std::vector<std::string> e(11, ad("00001", "1", "P"));
    e[1] = ad("2", "1", "X");
    e[3] = ad("2", "1", "A");
    e[10] = ad("2", "1", "X");
    mois("base202\\AD202401.ABC", e);
    actes::construire(ctx, g);
    ASSERT_EQ(g.lignes(), 4);
    EXPECT_EQ(g.texte(1, 33), "4");  // "A" first
    EXPECT_EQ(g.texte(2, 33), "11"); // "11" before "2" as text
    EXPECT_EQ(g.texte(3, 33), "2");
}

TEST_F(Actes, LeTotalCompteToutJourNonBlanc)
{
    dates("01012024", "31012024");
    std::string jours(31, '.');
    jours[4] = ' ';
    jours[30] = ' ';
    mois("base202\\AD202401.ABC", {ad("2", "1", jours)});
    EXPECT_EQ(actes::construire(ctx, g), 29);
}

TEST_F(Actes, DossierSansEnregistrement)
{
    dates("01012024", "31122025");
    mois("base202\\AD202401.ABC", {ad("1", "1", "XXX")});
    EXPECT_EQ(actes::construire(ctx, g), 0);
    EXPECT_EQ(g.lignes(), 1);
}

// Pressed twice: the same rows, and the status label carries one total.
TEST_F(Actes, DeuxFoisLesMemesLignesEtUnSeulTotal)
{
    dates("01012024", "31122024");
    mois("base202\\AD202405.ABC", {ad("2", "1", "XX"), ad("2", "2", "P")});
    std::string libelle = "Dossier numéro 2  DUPONT Paul"_w;
    int64_t t1 = actes::construire(ctx, g);
    libelle = actes::libelleAvecTotal(libelle, t1);
    EXPECT_EQ(libelle, "Dossier numéro 2  DUPONT Paul  < 3 Journées>"_w);
    Grille premiere = g;
    int64_t t2 = actes::construire(ctx, g);
    libelle = actes::libelleAvecTotal(libelle, t2);
    EXPECT_EQ(libelle, "Dossier numéro 2  DUPONT Paul  < 3 Journées>"_w);
    ASSERT_EQ(g.lignes(), premiere.lignes());
    for (int r = 0; r < g.lignes(); ++r)
        for (int c = 0; c < g.colonnes(); ++c) EXPECT_EQ(g.texte(r, c), premiere.texte(r, c));
    EXPECT_EQ(actes::libelleSansTotal("Dossier numéro 2  < 3 Journées>"_w), "Dossier numéro 2"_w);
}

// A print that changed the headers and widths leaves them until the page is built again.
TEST_F(Actes, LaReconstructionRendLesEntetesEtLesLargeurs)
{
    dates("01012024", "31122024");
    mois("base202\\AD202405.ABC", {ad("2", "1", "XX")});
    actes::construire(ctx, g);
    g.setTexte(0, 33, "JOURS");
    g.setLargeurColonne(1, 0);
    g.setLargeurColonne(33, 450);
    g.ajouterLigne();
    actes::construire(ctx, g);
    EXPECT_EQ(g.texte(0, 33), "Rang");
    EXPECT_EQ(g.largeurColonne(1), 300);
    EXPECT_EQ(g.largeurColonne(33), 0);
    EXPECT_EQ(g.lignes(), 2);
}

// A month whose length is no multiple of 38: the message, then its whole records.
TEST_F(Actes, MoisEndommageSignaleEtLu)
{
    dates("01012024", "31122024");
    mois("base202\\AD202403.ABC", {ad("2", "1", "XX"), ad("3", "1", "P"), "0000"});
    site.dialogues->attendMessage("Erreur très grave fichier D:\\SITE\\base202\\AD202403.ABC  80"_w);
    EXPECT_EQ(actes::construire(ctx, g), 2);
    EXPECT_EQ(g.lignes(), 2);
}

// A month held by another workstation: the user may wait for it or skip it.
TEST_F(Actes, MoisTenuParUnAutrePoste)
{
    dates("01012024", "31122024");
    mois("base202\\AD202403.ABC", {ad("2", "1", "XX")});
    mois("base202\\AD202404.ABC", {ad("2", "1", "P")});
    auto tenu = ctx.fs().ouvrir("D:\\SITE\\base202\\AD202403.ABC", Acces::LectureEcriture,
                                Partage::VerrouLectureEcriture);
    site.dialogues->attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::Cancel);
    EXPECT_EQ(actes::construire(ctx, g), 1);
    ASSERT_EQ(g.lignes(), 2);
    EXPECT_EQ(g.texte(1, 0), "04/2024");
    tenu.reset();
    EXPECT_EQ(actes::construire(ctx, g), 3);
}
