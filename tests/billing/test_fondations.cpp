/*
 * Checks the small building blocks that billing rests on: picking a destination row from the
 * teletransmission table, deriving the site root and the paths of B2 files, reading and writing
 * fixed-width zones and records, and loading the dated flat-rate table. The destination tests
 * share one fixture whose rows differ by extension, section, regime and caisse, so a test names
 * the expected row by its rank. The other tests work on literal strings or on a temporary site
 * whose folders stand for Windows drives. Expected values are spelled out by hand, so a change of
 * width, separator or order shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "billing/destinations.h"
#include "billing/fichiersfac.h"
#include "billing/forfait.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "support/support.h"

namespace {

// A destination row of the teletransmission table, parameters 0..30.
std::vector<std::string> rang(std::string ext, std::string sections, std::string regimes, std::string type,
                              std::string caisses, std::string caisseDest, std::string p20)
{
    // Parameters that are not set below stay empty strings, so a row carries only what the choice
    // and the path building are tested on.
    std::vector<std::string> l(31);
    l[0] = "750001234";
    l[1] = ext;
    l[2] = sections;
    l[3] = regimes;
    l[4] = type;
    l[5] = caisses;
    l[9] = caisseDest;
    l[16] = "TELECNAM";
    l[20] = p20;
    return l;
}

struct SiteDestinations : essai::Site {
    SiteDestinations()
    {
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        // Ranks count from 1: an empty entry fills index 0 and is left out of nbTeletrans, so rank
        // 3 is tabTeletrans[3].
        ctx.tabTeletrans.assign(1, {});
        ctx.tabTeletrans.push_back(rang("XYZ", "", "01", "1", "751", "751", "1"));     // another site
        ctx.tabTeletrans.push_back(rang("drv", "02", "01", "1", "751752", "751", "1")); // section 2 only
        ctx.tabTeletrans.push_back(rang("DRV", "", "0102", "1", "751", "751", "01"));
        ctx.tabTeletrans.push_back(rang("DRV", "", "10", "2", "", "910", "1"));         // any caisse of regime 10
        ctx.tabTeletrans.push_back(rang("DRV", "", "11", "3", "381", "381", "5"));
        ctx.nbTeletrans = 5;
    }
};

TEST(Destinations, SectionsDuParametre2)
{
    using V = std::vector<int>;
    // Without a separator, digits pair up: "0102" gives 1 and 2, while "12" is the single section
    // 12. A space or a comma also ends a number, which is why "1,2" gives two sections.
    EXPECT_EQ(destinations::sections(""), V{});
    EXPECT_EQ(destinations::sections("0102"), (V{1, 2}));
    EXPECT_EQ(destinations::sections("01 02"), (V{1, 2}));
    EXPECT_EQ(destinations::sections("1,2"), (V{1, 2}));
    EXPECT_EQ(destinations::sections(" 3 "), (V{3}));
    EXPECT_EQ(destinations::sections("12"), (V{12}));
    // The second argument is the group width: "011002" by 2 reads 01, 10, 02. A shorter last group
    // is kept, as 75 is after "751 ".
    EXPECT_EQ(destinations::groupes("011002", 2), (V{1, 10, 2}));
    EXPECT_EQ(destinations::groupes("751 75", 3), (V{751, 75}));
}

// The lowest matching rank wins, so row order is part of the site's settings. The extension is
// compared without regard to case: "drv" in row 2 matches DRV.
TEST(Destinations, ChoixDansLOrdreDesRangs)
{
    SiteDestinations s;
    struct Cas {
        int regime, caisse, section, rang;
        std::string caisseDest, groupe;
        bool typeIncorrect;
    };
    // For regime 1, caisse 752, section 2, row 2 matches because "751752" splits into 751 and 752.
    // When no row holds the caisse the rank is 0, yet the group still comes from a row of the
    // regime ("01" from row 3 for caisse 999); an unknown regime gives "00".
    for (const Cas& c : std::vector<Cas>{
             {1, 751, 2, 2, "751", "1", false},   // the section-2 row comes first
             {1, 752, 2, 2, "751", "1", false},
             {1, 751, 1, 3, "751", "01", false},  // section 1: the next row
             {2, 751, 1, 3, "751", "01", false},
             {1, 999, 1, 0, "", "01", false},     // regime known, caisse nowhere
             {10, 123, 1, 4, "910", "1", false},  // type 2 with parameter 20 at 1
             {11, 381, 1, 5, "381", "5", true},   // type 3: chosen, and reported
             {50, 1, 1, 0, "", "00", false},
         }) {
        auto r = destinations::choisir(s.ctx, c.regime, c.caisse, c.section);
        SCOPED_TRACE(std::to_string(c.regime) + "/" + std::to_string(c.caisse) + " s" + std::to_string(c.section));
        EXPECT_EQ(r.rang, c.rang);
        EXPECT_EQ(r.caisse, c.caisseDest);
        EXPECT_EQ(r.groupeRegime, c.groupe);
        EXPECT_EQ(r.typeIncorrect, c.typeIncorrect);
    }
}

TEST(Destinations, RacineEtCodeDuSite)
{
    SiteDestinations s;
    auto r = destinations::racineSite(s.ctx);
    EXPECT_EQ(r.racine, "D:\\");
    EXPECT_EQ(r.code, "ZEP");
    // The installation setting replaces the default code ZEP when the data folder does not carry a
    // code itself.
    s.ctx.installation->ecrire("facturation/code", "ABC");
    EXPECT_EQ(destinations::racineSite(s.ctx).code, "ABC");
    // A folder of the form VBxyzSSS supplies the code from its third to fifth letters, ahead of
    // the setting, which still holds ABC here. The root becomes the parent folder, in upper case.
    s.ctx.cheminDonnees = "C:\\basex\\VBxyzSSS";
    r = destinations::racineSite(s.ctx);
    EXPECT_EQ(r.racine, "C:\\BASEX\\");
    EXPECT_EQ(r.code, "XYZ");
}

TEST(Destinations, PlaceDesFichiersB2)
{
    SiteDestinations s;
    // The path is root, parameter 16, site code and file name; the copy goes under parameter 0 of
    // the same row, here 750001234.
    auto p = destinations::placeB2(s.ctx, 3, "512");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nom, "DRV512-C");
    EXPECT_EQ(p->chemin, "D:\\TELECNAM\\ZEP\\DRV512-C");
    EXPECT_EQ(p->relatif, "TELECNAM\\ZEP\\DRV512-C");
    EXPECT_EQ(p->copie, "D:\\WINTRANS\\750001234\\DRV512-C");
    // Parameter 16 must be one plain folder name. Separators, a drive colon, ".." even inside a
    // name, and an empty value give no place at all rather than a path elsewhere.
    for (std::string mauvais : {"..", "A\\B", "C:", "a/b", "", "x..y"}) {
        s.ctx.tabTeletrans[3][16] = mauvais;
        EXPECT_FALSE(destinations::placeB2(s.ctx, 3, "512")) << mauvais;
    }
    s.ctx.tabTeletrans[3][16] = " WTCNAM ";
    // Parameter 0 becomes a folder of the copy path, so it may not climb out either.
    s.ctx.tabTeletrans[3][0] = "..\\..";
    EXPECT_FALSE(destinations::placeB2(s.ctx, 3, "512"));
}

TEST(FichiersFacture, ZonesDeLEntete)
{
    std::string e(384, ' ');
    // Lot takes 3 characters from offset 52 and the invoice number follows at 55, so a short value
    // must be padded and must not spill over.
    fac::poser(e, fac::entete::Lot, "7");
    fac::poser(e, fac::entete::NumeroFacture, "005120001");
    EXPECT_EQ(e.substr(52, 3), "7  ");
    EXPECT_EQ(e.substr(55, 9), "005120001");
    EXPECT_EQ(fac::zone(e, fac::entete::NumeroFacture), "005120001");
    // A record too short to hold the zone reads as blanks of the zone's width, not as an error.
    EXPECT_EQ(fac::zone("12", fac::entete::CaisseDestination), "   ");
    std::string court;
    // Writing cuts the value to the zone's width (2 here) and lengthens a string that is too
    // short.
    fac::poser(court, fac::entete::Regime, "123");
    EXPECT_EQ(court, "12");
}

TEST(FichiersFacture, EntreeDeLaListeDesFichiersB2)
{
    fac::EntreeFichierB2 e{"01751", "TELECNAM\\ZEP\\DRV512-C", 3};
    std::string t = fac::composer(e);
    ASSERT_EQ(t.size(), 64u);
    // Layout of the 64 characters: 8 for the regime and caisse, 54 for the path, 2 for the rank at
    // offset 62.
    EXPECT_EQ(t, "01751   TELECNAM\\ZEP\\DRV512-C         " + std::string(24, ' ') + "3 ");
    auto l = fac::lireEntree(t);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->chemin, e.chemin);
    EXPECT_EQ(l->rang, 3);
    EXPECT_EQ(l->regimeCaisse, "01751");
    // An entry of 63 characters is refused as a whole, as is a rank that is not a number.
    EXPECT_FALSE(fac::lireEntree(t.substr(1)));
    t[62] = 'x';
    EXPECT_FALSE(fac::lireEntree(t));
}

TEST(FichiersFacture, UnFichierDeLongueurIncorrecteNEstPasLu)
{
    essai::Site s;
    s.ctx.cheminDonnees = "D:\\DORURIVU";
    s.racine.ecrire("d/DORURIVU/factures/FAC512-C.DRV", std::string(256, 'x'));
    auto v = fac::lireEnregistrements(s.ctx, "D:\\DORURIVU\\factures\\FAC512-C.DRV", 128);
    // 256 bytes make exactly two records of 128. A missing file counts as having no records,
    // whereas 255 bytes raise an error carrying the file's path.
    EXPECT_EQ(v.size(), 2u);
    EXPECT_TRUE(fac::lireEnregistrements(s.ctx, "D:\\DORURIVU\\factures\\FAC512-Z.DRV", 128).empty());
    s.racine.ecrire("d/DORURIVU/factures/FAC512-C.DRV", std::string(255, 'x'));
    try {
        fac::lireEnregistrements(s.ctx, "D:\\DORURIVU\\factures\\FAC512-C.DRV", 128);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), fac::ErrLongueurEnreg);
        EXPECT_EQ(e.chemin(), "D:\\DORURIVU\\factures\\FAC512-C.DRV");
    }
}

TEST(Forfait, TableDateeEtMontantDUnJour)
{
    // Dates are day, month, year in eight digits. Comment lines, blank lines and a tab as
    // separator are accepted.
    auto l = forfait::lire("; commentaire\r\n01012000 1300\r\n\r\n01012005\t1400\r\n01012018 2000\r\n");
    ASSERT_EQ(l.erreur, "");
    ASSERT_EQ(l.periodes.size(), 3u);
    struct Cas { Date jour; std::optional<int64_t> montant; };
    // An amount holds from its date to the eve of the next one, and the last has no end:
    // 31/12/2004 still gives 1300, 01/01/2005 gives 1400. Before the first date there is no
    // amount, which differs from zero.
    for (const Cas& c : std::vector<Cas>{{{1999, 12, 31}, std::nullopt},
                                         {{2000, 1, 1}, 1300},
                                         {{2004, 12, 31}, 1300},
                                         {{2005, 1, 1}, 1400},
                                         {{2017, 12, 31}, 1400},
                                         {{2030, 6, 1}, 2000}})
        EXPECT_EQ(forfait::montant(l.periodes, c.jour), c.montant) << c.jour.annee;
}

TEST(Forfait, UneLigneIncorrecteRendLaTableInutilisable)
{
    // In turn: a decimal comma, dates going backwards, 31 February, a missing amount, an extra
    // word. The second table has valid lines too, yet no period is kept, so a partial table cannot
    // be used by mistake.
    for (std::string t : {"01012000 13,00\n", "01012005 1400\n01012000 1300\n", "31022000 1300\n",
                          "01012000\n", "01012000 1300 x\n"}) {
        auto l = forfait::lire(t);
        EXPECT_TRUE(l.periodes.empty()) << t;
        EXPECT_NE(l.erreur.find("ligne"), std::string::npos) << t;
    }
}

TEST(Forfait, LaTableLivreeSeCharge)
{
    // Reads the table from the source tree, so editing the delivered file can break this test; the
    // dates sit on both sides of the 2010 change.
    auto l = forfait::lire(essai::lireFichier(std::filesystem::path(QON_SOURCE_DIR) / "installation/forfait.txt"));
    ASSERT_EQ(l.erreur, "");
    EXPECT_EQ(forfait::montant(l.periodes, {2009, 12, 31}), 1600);
    EXPECT_EQ(forfait::montant(l.periodes, {2010, 1, 1}), 1800);
    EXPECT_EQ(forfait::montant(l.periodes, {2019, 3, 4}), 2000);
}

} // namespace
