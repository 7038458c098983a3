/*
 * Saves a sample case and checks what reaches the disk: the block file, the summary record, the
 * counter record and the index buckets, then what lecture reads back. The fixture creates case 1
 * first, so each of its tests saves over an existing blank case. Later tests change a key, give a
 * value that is too long, vary the section and make a bucket unreachable, to show what moves, what
 * stays and what can be resumed.
 */
#include <gtest/gtest.h>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/journal.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "exemple.h"
#include "outils.h"
#include "platform/erreurs.h"

namespace {

struct Enregistrement : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    void SetUp() override
    {
        ASSERT_TRUE(creerDossier(ctx));
        // The attendance dates of the summary record stay as they are.
        std::string f = site.lire("dossier0\\fixe.ABC");
        // Offsets are zero-based: two eight-digit dates fill characters 81 to 96. The expected
        // summary file depends on them.
        f.replace(81, 16, "0101202615032026");
        site.ecrire("dossier0\\fixe.ABC", f);
    }
};

} // namespace

TEST_F(Enregistrement, FichiersOctetPourOctet)
{
    ContenuDossier c = essai::exempleDossier();
    enregistrerDossier(ctx, c);
    EXPECT_EQ(c.pc.size(), 2u);
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), essai::dore("casefiles/data/dossier_enregistre.ABC"));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), essai::dore("casefiles/data/fixe_enregistre.ABC"));
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), "1 15032026X");
    // An index entry is ten characters: the five-digit case number, then five characters of the
    // key. "Le Gall" loses its space and is capitalised to give LEGAL, in the bucket of its first
    // letter.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), "00001LEGAL");
    EXPECT_EQ(site.lire("dossier0\\invnomas\\L.ABC"), "00001LEGAL");
    // For a social security number the key is its last five digits and the bucket its last digit:
    // 1850775123457 gives 23457 in F7.
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F7.ABC"), "0000123457");
}

TEST_F(Enregistrement, RelectureDuDossierEnregistre)
{
    ContenuDossier c = essai::exempleDossier();
    enregistrerDossier(ctx, c);
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    // The tables filled by lecture count from 1 while ContenuDossier counts from 0: fiche[0] comes
    // back as tabFiche[1], and pc.back()[6] as tabPriseEnCharge[7][2].
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");
    EXPECT_EQ(ctx.dossiers.tabFiche[6], "2");
    EXPECT_EQ(ctx.dossiers.tabFiche[16], "1");
    EXPECT_EQ(ctx.dossiers.tabFicheCodes[20], "7");
    EXPECT_EQ(ctx.dossiers.nbPC, 2);
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[7][2], "1850775123457");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[17][2], "1");
    EXPECT_EQ(ctx.dossiers.texteMemo, "Note\r\nligne 2 ");
    EXPECT_EQ(ctx.dossiers.nbEvenements, 1);
    EXPECT_EQ(ctx.dossiers.tabEvenements[2][1], "3");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[1], "Le Gall");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[3], "1850775123457");
}

TEST_F(Enregistrement, CleChangeeDeplaceLEntree)
{
    ContenuDossier c = essai::exempleDossier();
    enregistrerDossier(ctx, c);
    ctx.dossiers.typeArret = arretTout;
    // Reading loads the stored keys into tabClesIndex before the next save, which has to find the
    // old entries under them.
    lecture(ctx);
    c.fiche[0] = "Durand";
    c.pc.back()[6] = "1850775123450";
    enregistrerDossier(ctx, c);
    // The old entry is overwritten with ten zeros, so the bucket keeps its length; the new one
    // goes to the bucket of the new key. The invnomas entry stays because its key did not change.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\invnomen\\D.ABC"), "00001DURAN");
    EXPECT_EQ(site.lire("dossier0\\invnomas\\L.ABC"), "00001LEGAL");
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F7.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F0.ABC"), "0000123450");
    // A shorter rewrite leaves the old tail behind the trailer; the reader stops at the trailer.
    c.memo = "x";
    int64_t avant = ctx.fs().longueur(ctx.dossiers.cheminDossier);
    lecture(ctx);
    enregistrerDossier(ctx, c);
    EXPECT_EQ(ctx.fs().longueur(ctx.dossiers.cheminDossier), avant);
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.texteMemo, "x");
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Durand");
}

TEST_F(Enregistrement, ValeurTropLongueRefuseeSansRienEcrire)
{
    ContenuDossier c = essai::exempleDossier();
    c.memo.assign(10000, 'm');
    EXPECT_THROW(enregistrerDossier(ctx, c), ErreurSysteme);
    // The refusal precedes the first write: the block file is still that of a blank case and no
    // name bucket was created.
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), essai::dore("casefiles/data/dossier_vide.ABC"));
    EXPECT_FALSE(site.existe("dossier0\\invnomen\\L.ABC"));
}

TEST(EnregFixe, ChampsCoupesEtCodesSeuls)
{
    essai::SiteDossiers site;
    ContenuDossier c = essai::exempleDossier();
    c.fiche[0] = "Abcdefghijklmnopqrstuvwxyz";
    c.fiche[15] = "<1> Section A";
    c.fiche[8] = "75";
    c.pc.back()[16] = "1234";
    // The previous record is all 'z', so any character carried over from it stands out. Only the
    // dates at 81 to 96 are expected to come through.
    std::string r = enregFixe(site.ctx, c, std::string(260, 'z'));
    ASSERT_EQ(r.size(), 260u);
    // A long value is cut to its field: 26 letters become 20. A short one is padded, and a coded
    // one keeps just the code, so "<1> Section A" becomes "1  ".
    EXPECT_EQ(r.substr(0, 20), "Abcdefghijklmnopqrst");
    EXPECT_EQ(r.substr(69, 3), "1  ");
    EXPECT_EQ(r.substr(61, 5), "75   ");
    EXPECT_EQ(r.substr(81, 16), std::string(16, 'z'));
    EXPECT_EQ(r.substr(124, 3), "123");
    EXPECT_EQ(r.substr(203, 52), std::string(52, ' '));
    EXPECT_EQ(r.substr(256, 4), "    ");
    EXPECT_EQ(codeSeul("<12> Douze"), "12");
    EXPECT_EQ(codeSeul("<> vide"), "");
}

TEST_F(Enregistrement, SectionDuCompteur)
{
    // The counter record: the section code's numeric value in 2 characters, the date, "X".
    struct Cas { const char* section; const char* attendu; };
    // A leading zero is dropped, a bare number is read like a bracketed one, and an empty section
    // counts as 0.
    const Cas cas[] = {
        {"<01> Section A", "1 15032026X"},
        {"<12> Douze", "1215032026X"},
        {"<7>", "7 15032026X"},
        {"", "0 15032026X"},
        {"3", "3 15032026X"},
    };
    for (const Cas& k : cas) {
        ContenuDossier c = essai::exempleDossier();
        c.fiche[15] = k.section;
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        ASSERT_TRUE(enregistrerDossier(ctx, c));
        // Every row saves the same case 1, so auxil.ABC stays one record long and can be compared
        // whole.
        EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), k.attendu) << k.section;
    }
    // A dictionary without ANN1: "0 ".
    std::string& rub = ctx.dossiers.rubFiche;
    size_t p = rub.find("ANN1  ");
    ASSERT_NE(p, std::string::npos);
    // The replacement has the same length, so the entries that follow keep their offsets.
    rub.replace(p, 6, "ZZZ1  ");
    ContenuDossier c = essai::exempleDossier();
    lecture(ctx);
    ASSERT_TRUE(enregistrerDossier(ctx, c));
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), "0 15032026X");
}

TEST_F(Enregistrement, UnCompartimentQuiMeneHorsDeLaRacineEstRefuseEtRienNeSePerd)
{
    // The bucket of the child's new name links to a file outside the workstation root.
    essai::RacineTemporaire dehors;
    dehors.ecrire("cible.txt", "autre chose");
    std::filesystem::create_symlink(dehors.chemin() / "cible.txt",
                                    site.racine.chemin() / "d/SITE/dossier0/invnomen/L.ABC");
    ContenuDossier c = essai::exempleDossier();
    // A try block rather than EXPECT_THROW, to check the error number and the path it reports.
    try {
        enregistrerDossier(ctx, c);
        ADD_FAILURE() << "the save went through the link";
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::AccesChemin);
        EXPECT_EQ(e.chemin(), "D:\\SITE\\dossier0\\invnomen\\L.ABC");
    }
    EXPECT_EQ(dehors.lire("cible.txt"), "autre chose");
    // The save stays recorded: once the link is gone, the next start-up finishes it.
    std::filesystem::remove(site.racine.chemin() / "d/SITE/dossier0/invnomen/L.ABC");
    journal::reprendreAuDemarrage(ctx);
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), "00001LEGAL");
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC").substr(0, 20), "Le Gall             ");
    // An empty journal directory means that a further start-up has nothing to replay.
    EXPECT_TRUE(ctx.fs().lister(journal::dossier(ctx)).empty());
}
