/*
 * Writes site tables as raw bytes, loads them through the tables functions and checks what reaches
 * the context, the disk and the scripted dialogs. The loading tests follow one path: a fresh
 * essai::SiteTables, section count and file contents set first, expected messages queued, then the
 * load. Messages have to be queued before the call that raises them, and verifierFin closes the
 * exchange afterwards. Other tests run the pure helpers on small value tables, or write a table
 * and read it back to pin its stored form.
 */
#include <gtest/gtest.h>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/tables.h"
#include "site_tables.h"

using essai::champs;
using essai::compte;

namespace {

// An establishment sheet of 14 rows; rows[r - 1] holds the values of sections 1..S.
std::string feuille(int S, const std::vector<std::vector<std::string>>& lignes)
{
    // The header gives 14 rows and S sections. The second count leaves out the label, so a row
    // really carries S + 1 cells.
    std::string r = compte(14) + compte(S);
    for (int i = 0; i < 14; ++i) {
        std::vector<std::string> v{tables::libellesSignaletique[i]};
        // Rows or cells missing from lignes become empty strings, so a caller may pass a partial
        // sheet and still get 14 complete rows. Both bounds are tested before the element is read.
        for (int k = 0; k < S; ++k)
            v.push_back(size_t(i) < lignes.size() && size_t(k) < lignes[size_t(i)].size() ? lignes[size_t(i)][size_t(k)] : "");
        r += champs(v);
    }
    return r;
}

std::vector<std::vector<std::string>> adresse(const std::string& rue, const std::string& cp)
{
    // Five rows for one section: row 3 is the street and row 5 the postal code with its town.
    // feuille fills the remaining nine rows with empty cells.
    return {{"CMPP"}, {"123456789"}, {rue}, {""}, {cp}};
}

} // namespace

TEST(FicheSignaletique, ChargementValeursParSectionEtCleSite)
{
    essai::SiteTables s;
    // The sheet written below has three columns but the context announces two sections, so the
    // load has to stop at the second one.
    s.ctx.nbSections = 2;
    auto l = std::vector<std::vector<std::string>>{
        {" Centre A ", "Centre B", "Centre C"}, {"1", "2", "3"}, {"3 rue de Fervil", "", ""},
        {"", "", ""}, {"75 012 PARIS", "29000 QUIMPER", "1"}, {}, {}, {"MT1", "MT2", "MT3"},
        {"D1", "D2", "D3"}, {"SNS", "PJ", "PJE"}, {"12.5", "", "9"}, {"2.5", "3.5", "1"},
        {"F1", "F2", "F3"}, {"CMP", "HJP", "X"}};
    s.ecrireTable("signal1.SSS", feuille(3, l));
    tables::chargerSignaletique(s.ctx);
    // "75 012 PARIS" passes despite the blank inside the number, and section 2's empty street
    // raises nothing. The "1" in row 5 of the third column would be a bad postal code, but that
    // column is not checked.
    EXPECT_TRUE(s.dialogues->vus().empty());
    // Column 0 of tabSignaletique holds the row labels and sections start at 1; rows also start at
    // 1, so [0][2] is the label of the second row.
    EXPECT_EQ(s.ctx.tabSignaletique[0][2], "NO ETABLISSEMENT");
    // The cell was written as " Centre A ", so the load trims the blanks around a value.
    EXPECT_EQ(s.ctx.tabSignaletique[1][1], "Centre A");
    EXPECT_EQ(s.ctx.tabSignaletique[3][1], ""); // the third column is beyond nbSections
    EXPECT_EQ(s.ctx.tabEtablissement[2][5], "29000 QUIMPER");
    // The street is in mixed case here, yet the key equals the one CleDuSite expects for "3 RUE DE
    // FERVIL".
    EXPECT_EQ(s.ctx.cleSite, "TOLSAN");
    EXPECT_EQ(s.ctx.tabMT[2], "MT2");
    EXPECT_EQ(s.ctx.tabDMT[1], "D1");
    EXPECT_EQ(s.ctx.tabTypeActeSection[2], "PJ");
    EXPECT_FLOAT_EQ(s.ctx.tabForfaitJournalier[1], 12.5f);
    // Section 2 has an empty cell in this row, and an empty amount reads as zero rather than as an
    // error.
    EXPECT_FLOAT_EQ(s.ctx.tabForfaitJournalier[2], 0.0f);
    EXPECT_EQ(s.ctx.tabMaxDiagnostics[1], 2); // halves go to the even neighbour
    EXPECT_EQ(s.ctx.tabMaxDiagnostics[2], 4);
    EXPECT_EQ(s.ctx.tabForfaitFamille[2], "F2");
}

TEST(FicheSignaletique, AvertissementsDAdresse)
{
    struct Cas { std::vector<std::vector<std::string>> lignes; int S; std::vector<std::string> messages; };
    const std::string cp = "Rectifier l'adresse de l'établissement (code postal au bon endroit)"_w;
    const std::string vide = "Indiquer adresse complète dans fiche signalétique de l'établissement"_w;
    // The code must lead the text and lie in range: 1000 is accepted while 999 and 100000 are
    // refused, and "QUIMPER 29000" fails because the number comes last. An empty address draws
    // both messages, in the order listed.
    const std::vector<Cas> cas = {
        {adresse("rue", "QUIMPER 29000"), 1, {cp}},
        {adresse("rue", "999"), 1, {cp}},
        {adresse("rue", "100000"), 1, {cp}},
        {adresse("rue", "1000 X"), 1, {}},
        {{{"A", "B"}, {}, {"r1", "r2"}, {}, {"12", "34"}}, 2, {cp}}, // one message: the check stops
        {adresse("", ""), 1, {cp, vide}},
    };
    for (size_t i = 0; i < cas.size(); ++i) {
        SCOPED_TRACE(i);
        // A new site for each case keeps messages and loaded values from leaking into the next
        // one.
        essai::SiteTables s;
        s.ctx.nbSections = cas[i].S;
        s.ecrireTable("signal1.SSS", feuille(cas[i].S, cas[i].lignes));
        for (const auto& m : cas[i].messages) s.dialogues->attendMessage(m);
        tables::chargerSignaletique(s.ctx);
        s.dialogues->verifierFin();
    }
}

TEST(FicheSignaletique, FichierAbsentCreeVideEtFichierAbime)
{
    essai::SiteTables s;
    // With no signal1.SSS on the disk the load carries on with empty values, so the two address
    // warnings come in this order.
    s.dialogues->attendMessageDebut("Rectifier").attendMessageDebut("Indiquer");
    tables::chargerSignaletique(s.ctx);
    EXPECT_EQ(s.table("signal1.SSS"), "");
    s.dialogues->verifierFin();

    // The header promises 14 rows but a single one follows, so the reader runs out of bytes on the
    // second row and reports an end of file.
    const std::string abime = compte(14) + compte(1) + champs({"Nom", "X"});
    s.ecrireTable("signal1.SSS", abime);
    try {
        tables::chargerSignaletique(s.ctx);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::FinFichier);
    }
    // The damaged file keeps its bytes: a failed read must not be followed by a rewrite or by a
    // new empty table.
    EXPECT_EQ(s.table("signal1.SSS"), abime);
}

TEST(FicheSignaletique, CleDuSite)
{
    // The key need not be the word found: BRUSIN gives ZEPHANOR. BREMAC wins over OSVAR whichever
    // comes first in the text, so position does not decide. Text without a match gives an empty
    // key.
    const std::pair<const char*, const char*> cas[] = {
        {"3 RUE DE FERVIL", "TOLSAN"}, {"OSVAR 12 AVENUE BREMAC", "BREMAC"}, {"BREMAC OSVAR", "BREMAC"},
        {"HUSKARL", "USKA"}, {"PELDU", "SAINTPELDU"}, {"BRUSIN", "ZEPHANOR"}, {"GORINES", "GORINVAL"},
        {"RIEN", ""}, {"kavre", ""},
    };
    for (const auto& [t, k] : cas) EXPECT_EQ(tables::cleSiteDepuis(t), k) << t;
}

TEST(PrixJournee, PeriodesParAnneeEtSection)
{
    essai::SiteTables s;
    s.ctx.nbSections = 2;
    // Seven filled lines and two blank ones. The line with an empty section and the blank lines
    // are dropped, which leaves six rows; the extra sixth cell of the second line does no harm.
    s.ecrireTable("nsignal2.SSS",
                  "1\t2024\t0101\t3006\t100.56\r\n"
                  "1\t2024\t0107\t3112\t1234567890.5\textra\r\n"
                  "\t2024\t0101\t3112\t1\r\n"
                  "2\t0\t0101\t3112\t7\r\n"
                  "2\t85\t0101\t3112\t8\r\n"
                  "2\t5\t0101\t3112\t9\r\n"
                  "3\t2024\t011\t3112\t9\r\n"
                  "\r\n\r\n");
    tables::chargerPrixJournee(s.ctx);
    ASSERT_EQ(s.ctx.tabPrixJournee.size(), 6u);
    EXPECT_EQ(s.ctx.tabPrixJournee[0][2], "0101");
    // Dates arrive as DDMM and are turned into MMDD, so 3006 becomes 0630 and plain text
    // comparison follows the calendar.
    EXPECT_EQ(s.ctx.tabPrixJournee[0][3], "0630");
    EXPECT_EQ(s.ctx.tabPrixJournee[1][2], "0701");
    EXPECT_EQ(s.ctx.tabPrixJournee[2][3], "1231");
    EXPECT_EQ(s.ctx.tabPrixJournee[3][3], "3112");
    EXPECT_EQ(s.ctx.tabPrixJournee[4][3], "3112"); // 1985: left out, DDMM kept
    EXPECT_EQ(s.ctx.tabPrixJournee[5][2], "011");  // section 3 is beyond nbSections
    // Years are indexed from 1990, so 2024 is slot 34. A period takes 17 characters: start, end,
    // then the price right-aligned on 9. 100.56 gets three blanks, while 1234567890.5 keeps its
    // last nine characters, 4567890.5. Periods of one year and section are joined in file order.
    EXPECT_EQ(s.ctx.tabPeriodesPrix[34][1], "01010630   100.56" "070112314567890.5");
    // Year 0 is read as 2000, hence slot 10.
    EXPECT_EQ(s.ctx.tabPeriodesPrix[10][2], "01011231        7");
    for (int y = 0; y <= 50; ++y)
        if (y != 10) {
            EXPECT_EQ(s.ctx.tabPeriodesPrix[size_t(y)][2], "") << y;
        }
}

TEST(PrixJournee, DateDeTroisCaracteresTermineEtFichierAbsentDonneUneTableVide)
{
    essai::SiteTables s;
    s.ctx.nbSections = 1;
    tables::chargerPrixJournee(s.ctx);
    EXPECT_TRUE(s.ctx.tabPrixJournee.empty());

    // "101" has three characters, too few to split into day and month. In a section within
    // nbSections this shows a message and ends the program, whereas the "011" of section 3 in the
    // previous test is kept as it is.
    s.ecrireTable("nsignal2.SSS", "1\t2024\t101\t3112\t9\r\n");
    s.dialogues->attendMessage("Voir date repère prix !!!"_w);
    EXPECT_THROW(tables::chargerPrixJournee(s.ctx), FinProgramme);
    s.dialogues->verifierFin();

    // 2045 would be slot 55, past the last slot, 50, so the load fails with an index error instead
    // of dropping the price.
    s.ecrireTable("nsignal2.SSS", "1\t2045\t0101\t3112\t9\r\n");
    try {
        tables::chargerPrixJournee(s.ctx);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::IndiceHorsLimites);
    }
}

TEST(Teletransmission, Groupes)
{
    struct Cas { const char* t; int w; const char* r; };
    const Cas cas[] = {
        {"1, 2;10", 2, " 1 210"}, {"", 2, "  "}, {"1,,2", 2, " 1   2"}, {"3,", 2, " 3  "},
        {"751,92", 3, "751 92"}, {"1234", 3, "234"}, {"1\t2", 2, "12"},
    };
    // Commas and semicolons separate the groups, and each group is right-aligned on w or cut to
    // its last w characters: "751,92" on 3 gives "751" then " 92", and "1234" gives "234". An
    // empty group still takes w blanks; a tab is removed without separating.
    for (const auto& c : cas) EXPECT_EQ(tables::groupes(c.t, c.w), c.r) << c.t;
}

namespace {
std::string destination(const std::string& finess, const std::string& indicatif, const std::string& type,
                        const std::string& mdp = "secret")
{
    std::vector<std::string> p(28);
    p[0] = finess;
    p[1] = indicatif;
    p[2] = "1,2";
    p[3] = "1";
    p[4] = type;
    p[5] = "751";
    p[7] = "00";
    p[20] = "1";
    p[27] = mdp;
    std::string l;
    // Cells are joined by tabs with no line ending, so callers add their own and can test
    // different endings.
    for (size_t i = 0; i < p.size(); ++i) l += (i ? "\t" : "") + p[i];
    return l;
}
} // namespace

TEST(Teletransmission, LignesSansIndicatifRetireesDuFichier)
{
    essai::SiteTables s;
    const std::string a = destination("123", "KRX", "1"), c = destination("", "KRX", "7");
    // The middle row has no indicatif, which is what gets a row dropped; the third has no finess
    // number and stays.
    s.ecrireTable("oxutrans.SSS", a + "\r\n" + destination("456", "", "1") + "\r\n" + c + "\r\n");
    tables::chargerTeletrans(s.ctx);
    EXPECT_EQ(s.table("oxutrans.SSS"), a + "\r\n" + c + "\r\n");
    ASSERT_EQ(s.ctx.nbTeletrans, 2);
    const auto& d = s.ctx.tabTeletrans[1];
    EXPECT_EQ(d[2], " 1 2");
    EXPECT_EQ(d[3], " 1");
    EXPECT_EQ(d[5], "751");
    EXPECT_EQ(d[20], " 1");
    // The stored "00" becomes "05" in memory alone: the rewritten file still holds row a exactly
    // as it was given.
    EXPECT_EQ(d[7], "05");
    EXPECT_EQ(d[27], "secret");
    EXPECT_TRUE(s.dialogues->vus().empty());

    // Nothing dropped: the file is not written again.
    const std::string avant = s.table("oxutrans.SSS");
    // With a write failure armed, a needless rewrite during the second load would show up as an
    // error.
    s.ctx.disque->simulerPanneEcriture(0);
    tables::chargerTeletrans(s.ctx);
    EXPECT_EQ(s.table("oxutrans.SSS"), avant);
}

TEST(Teletransmission, TypeInconnuAvertitEtGardeLaDestination)
{
    essai::SiteTables s;
    s.ecrireTable("oxutrans.SSS", destination("123", "KRX", "3") + "\r\n");
    s.dialogues->attendMessage("Voir fiche signalétique télétransmission type 1/2 (cmpp/autres)"_w);
    tables::chargerTeletrans(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.etatEcran, 11);
    // The warning does not remove the destination: it is counted and keeps its unknown type.
    EXPECT_EQ(s.ctx.nbTeletrans, 1);
    EXPECT_EQ(s.ctx.tabTeletrans[1][4], "3");
}

TEST(Teletransmission, AncienneTable)
{
    essai::SiteTables s;
    // The padded lower-case cells show that this older table is trimmed and upper-cased on
    // loading: " krx " comes back as "KRX". It is read here because there is no oxutrans.SSS.
    std::vector<std::string> p(28, " x ");
    p[1] = " krx ";
    p[4] = "1";
    p[7] = "00";
    s.ecrireTable("newtrans.sss", compte(1) + compte(28) + champs(p));
    std::vector<int> marques;
    tables::chargerTeletrans(s.ctx, [&](int n) { marques.push_back(n); });
    EXPECT_EQ(marques, (std::vector<int>{15, 16, 17}));
    ASSERT_EQ(s.ctx.nbTeletrans, 1);
    EXPECT_EQ(s.ctx.tabTeletrans[1][1], "KRX");
    EXPECT_EQ(s.ctx.tabTeletrans[1][0], "X");
    EXPECT_EQ(s.ctx.tabTeletrans[1][7], "05");
}

TEST(Teletransmission, SiteSansDestinationContinueApresLeMessage)
{
    essai::SiteTables s;
    s.ecrireTable("oxutrans.SSS", "");
    s.dialogues->attendMessage(tables::messageSansTeletrans());
    tables::chargerTeletrans(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.nbTeletrans, 0);
    // The test did not write this table, so the load itself created it while looking for older
    // destinations.
    EXPECT_TRUE(s.ctx.disque->existe("D:\\VBKRXSSS\\tables\\NEWTRANS.sss"));
}

TEST(Teletransmission, TropDeDestinationsNeReecritRien)
{
    essai::SiteTables s;
    // The first row, without indicatif, would call for a rewrite, but the hundred rows after it
    // are too many. The load must fail before the file is touched, or it would lose a row on an
    // error.
    std::string t = destination("1", "", "1") + "\r\n";
    for (int i = 0; i < 100; ++i) t += destination("1", "KRX", "1") + "\r\n";
    s.ecrireTable("oxutrans.SSS", t);
    EXPECT_THROW(tables::chargerTeletrans(s.ctx), ErreurSysteme);
    EXPECT_EQ(s.table("oxutrans.SSS"), t);
}

TEST(Teletransmission, MotDePasseProtegeAuRepos)
{
    essai::SiteTables s;
    const std::string p = tables::protegerMotDePasse(s.ctx, "m0t de passe é"_w);
    EXPECT_EQ(p.rfind(tables::marqueProtection, 0), 0u);
    EXPECT_EQ(p.find("passe"), std::string::npos);
    EXPECT_EQ(cp1252::majuscules(p), p); // survives the older table's upper-casing
    EXPECT_EQ(tables::motDePasseLisible(s.ctx, p), "m0t de passe é"_w);
    // Text without the protection mark is returned unchanged, so passwords stored in plain form
    // still load.
    EXPECT_EQ(tables::motDePasseLisible(s.ctx, "clair"), "clair");

    s.ecrireTable("oxutrans.SSS", destination("1", "KRX", "1", p) + "\r\n");
    tables::chargerTeletrans(s.ctx);
    // Memory holds the readable password while the file keeps the protected form.
    EXPECT_EQ(s.ctx.tabTeletrans[1][27], "m0t de passe é"_w);
    EXPECT_NE(s.table("oxutrans.SSS").find(p), std::string::npos);
}

TEST(FormesStockees, FicheVideDeDeuxSections)
{
    std::string attendu = "14   2    ";
    for (int i = 0; i < 14; ++i) {
        std::string l = tables::libellesSignaletique[i];
        std::string n = std::to_string(l.size());
        // A cell is its length on three digits followed by its text, so two empty sections add
        // "000" twice after the label.
        attendu += std::string(3 - n.size(), '0') + n + l + "000000";
    }
    EXPECT_EQ(tables::composerSignaletique({}, 2), attendu);
    EXPECT_EQ(attendu.substr(10, 6), "003Nom");

    essai::SiteTables s;
    s.ctx.nbSections = 2;
    tables::ecrireSignaletique(s.ctx, {{"A", "B"}, {}, {}, {}, {"29000 Q", "29100 D"}}, 2);
    tables::chargerSignaletique(s.ctx);
    EXPECT_TRUE(s.dialogues->vus().empty());
    EXPECT_EQ(s.ctx.tabSignaletique[2][1], "B");
    EXPECT_EQ(s.ctx.tabSignaletique[0][5], "CODE POSTAL ET VILLE");
}

TEST(FormesStockees, AnciennesTablesEtCellulesNumeriques)
{
    essai::SiteTables s;
    EXPECT_TRUE(tables::lireAdresses(s.ctx).empty());
    // Reading an absent address table gives no rows and must not create the file.
    EXPECT_FALSE(s.ctx.disque->existe("D:\\VBKRXSSS\\tables\\adresses.sss"));
    s.ecrireTable("signal2.SSS", compte(2) + compte(4) + champs({"1", "2024", "0101", "3112", "9.5",
                                                                 "2", "2024", "0101", "3112", " 7 "}));
    auto p = tables::lireSignal2(s.ctx);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1][4], " 7 ");
    s.ecrireTable("adresses.SSS", compte(1) + champs({"G", "1", "751", "a", "b", "c", "d", "e"}));
    auto a = tables::lireAdresses(s.ctx);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0][7], "e");

    // The two given cells are completed to 28, and both header counts are left-aligned on five
    // characters.
    const std::string nt = tables::composerNewtrans({{"123", "KRX"}}, 28);
    EXPECT_EQ(nt.substr(0, 10), "1    28   ");
    s.ecrireTable("newtrans.SSS", nt);
    auto n = tables::lireNewtrans(s.ctx);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].size(), 28u);
    EXPECT_EQ(n[0][1], "KRX");

    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // "1 2" gives 1; without leading digits the result is 0.
    const std::pair<const char*, int64_t> cas[] = {{"12AB", 12}, {"AB", 0}, {"", 0}, {" 751", 751}, {"1 2", 1}};
    for (const auto& [c, v] : cas) EXPECT_EQ(tables::nombreCellule(c), v) << c;
}

TEST(Teletransmission, LigneGardeeReecriteTelleQuelle)
{
    essai::SiteTables s;
    const std::string longue = destination("1", "KRX", "1") + "\tcolonne de plus";
    // The second row is there to be dropped and so force a rewrite. The kept row has a 29th cell,
    // which must survive because the original text is written back, not the parsed cells.
    s.ecrireTable("oxutrans.SSS", longue + "\r\n" + destination("2", "", "1") + "\n");
    tables::chargerTeletrans(s.ctx);
    EXPECT_EQ(s.table("oxutrans.SSS"), longue + "\r\n");
}
