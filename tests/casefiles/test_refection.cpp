/*
 * Runs the whole rebuild, cal22, on a small site of five cases and compares the files it leaves
 * with golden copies. The month files are checked first, and a damaged one ends the program before
 * summaries and indexes change. The summary records of fixe.ABC and the name and NIR buckets are
 * then made again from the case files. What cannot be read or written keeps its old content and
 * adds a line to the list cal22 returns. The tests damage files, hold them open or simulate disk
 * failures beforehand; two of them call parcourirMois directly on one month.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "casefiles/refection.h"

#include "attendance/fichiermois.h"
#include "casefiles/magasin.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

namespace {

std::string d(const std::string& nom) { return essai::dore("casefiles/data/refection_" + nom); }

// The fixture site: five case files, two month files of 2012, the counter file.
struct SiteRefection : essai::SiteDossiers {
    SiteRefection()
    {
        ctx.nbSections = 2;
        ctx.derniereAnnee = 2012;
        ctx.cleSite = "TEST";
        ctx.nbDossiers = 5;
        // A decade folder carries the first three digits of its years, so base201 holds the months
        // of 2010 to 2019.
        ctx.disque->creerDossiers("D:\\SITE\\base201");
        for (int n = 1; n <= 5; ++n) {
            std::string num = dossiers::numero(n);
            // The folder is named after the last two digits of the case number: case 00005 lies in
            // R05.
            ctx.disque->creerDossiers("D:\\SITE\\dossier0\\R" + num.substr(3));
            ecrire("dossier0\\R" + num.substr(3) + "\\ZDO" + num + ".ABC", d("ZDO" + num + ".ABC"));
        }
        // The number of cases is the length of this file divided by 11, so 55 bytes stand for five
        // cases.
        ecrire("dossier0\\auxil.ABC", std::string(5 * 11, ' '));
        ecrire("base201\\AD201203.ABC", d("AD201203.ABC"));
        ecrire("base201\\AD201204.ABC", d("AD201204.ABC"));
    }
    // Summary records and indexes damaged on purpose.
    void abimer()
    {
        std::string f = d("fixe.ABC");
        // Summary records are 260 bytes long and follow the case numbers. This spoils the whole of
        // record 1, the next line puts zero bytes inside record 2, and the resize leaves 100 bytes
        // of record 5.
        f.replace(0, 260, std::string(260, 'Z'));
        f.replace(300, 40, std::string(40, '\0'));
        f.resize(4 * 260 + 100);
        ecrire("dossier0\\fixe.ABC", f);
        // An entry is five digits of case number and five characters of key. Here case 1 appears
        // twice and case 3 has a key that is not its own; both faults must be gone after the
        // rebuild.
        ecrire("dossier0\\invnomen\\L.ABC", "00001LEGAL00001LEGAL00003XXXXX");
        ecrire("dossier0\\invnomen\\Q.ABC", "00004QUIDA");
        // A zeroed entry, as a save leaves behind, followed by the live entry of case 2.
        ecrire("dossier0\\invnomas\\D.ABC", "000000000000002DARCL");
        ecrire("dossier0\\invnumss\\F7.ABC", "00001234570000123457");
        // Case 4 has no NIR ending in 99999, so the bucket is left without entries and its file
        // must be deleted.
        ecrire("dossier0\\invnumss\\F9.ABC", "0000499999");
        // A card save put a name starting with a digit into a digit bucket.
        ecrire("dossier0\\invnomen\\1.ABC", "000021ABC ");
    }
    std::string bucket(const std::string& dossier, const std::string& nom)
    {
        return lire("dossier0\\" + dossier + "\\" + nom + ".ABC");
    }
    // Every letter bucket of the two name indexes and the NIR buckets, as the undamaged site has them.
    void verifierIndex()
    {
        for (const char* dossier : {"invnomen", "invnomas"}) {
            for (char l = 'A'; l <= 'Z'; ++l) {
                std::string nom(1, l);
                std::string golden = std::string(dossier) + "_" + nom + ".ABC";
                // Letters without a golden file must read as empty, which catches stale entries
                // such as QUIDA in bucket Q.
                bool plein = std::string(dossier) == "invnomen" ? (l == 'L' || l == 'M') : (l == 'L' || l == 'D' || l == 'M');
                EXPECT_EQ(bucket(dossier, nom), plein ? d(golden) : std::string()) << dossier << " " << nom;
            }
        }
        // Unlike the letter buckets, a NIR bucket without entries has no file, so the exact list
        // of names is compared.
        auto noms = ctx.disque->lister("D:\\SITE\\dossier0\\invnumss", "*.*", Disque::Genre::Fichiers);
        EXPECT_EQ(noms, (std::vector<std::string>{"F3.ABC", "F6.ABC", "F7.ABC"}));
        for (const char* f : {"F3", "F6", "F7"})
            EXPECT_EQ(bucket("invnumss", f), d(std::string("invnumss_") + f + ".ABC")) << f;
    }
};

TEST(Refection, RefaitLesResumesEtLesIndexDUnSiteAbime)
{
    SiteRefection site;
    site.abimer();
    site.ecrire("moulin.ABC", "01011980suite");
    std::vector<std::string> legendes, statuts;
    int disposee = 0;
    refection::Ecran e;
    e.disposer = [&] { ++disposee; };
    e.legende = [&](const std::string& t) { legendes.push_back(t); };
    e.statut = [&](const std::string& t) { statuts.push_back(t); };
    e.erreur = [&](const std::string& t) { ADD_FAILURE() << t; };
    // Any value other than 0 will do: it shows below that cal22 sets the screen state back to 0.
    site.ctx.etatEcran = 7;

    auto lignes = refection::cal22(site.ctx, e);

    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
    site.verifierIndex();
    // The digit bucket is neither emptied nor rebuilt: its entry stays as the save wrote it.
    EXPECT_EQ(site.bucket("invnomen", "1"), "000021ABC ");
    // Only the first eight characters, the date, are replaced; the text after them is kept.
    EXPECT_EQ(site.lire("moulin.ABC"), "15032026suite");
    EXPECT_EQ(site.lire("base201\\AD201203.ABC"), d("AD201203.ABC"));
    EXPECT_EQ(site.lire("base201\\AD201204.ABC"), d("AD201204.ABC"));
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), std::string(55, ' '));
    EXPECT_EQ(site.ctx.etatEcran, 0);
    EXPECT_EQ(disposee, 1);
    EXPECT_EQ(legendes, (std::vector<std::string>{"PHASE II", "PHASE III"}));
    ASSERT_EQ(statuts.size(), 10u);
    EXPECT_EQ(statuts.front(), "Dossier  1");
    EXPECT_EQ(statuts.back(), "Dossier  5");
    // A missing month file of a decade folder that exists is created empty.
    EXPECT_EQ(site.lire("base201\\AD201012.ABC"), "");
}

TEST(Refection, DeuxPassagesLaissentUneEntreeParDossier)
{
    SiteRefection site;
    refection::cal22(site.ctx);
    // The second pass starts from buckets that are already right. If it added to them instead of
    // replacing them, each case would appear twice and the golden comparison would fail.
    refection::cal22(site.ctx);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
    site.verifierIndex();
}

TEST(Refection, LeCompteVientDAuxilAuDebut)
{
    SiteRefection site;
    site.ctx.nbDossiers = 2; // as this workstation last counted
    refection::cal22(site.ctx);
    EXPECT_EQ(site.ctx.nbDossiers, 5);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
    // Case 5 is beyond the old count of 2, so its entry proves that the count was read again
    // before the cases were gone through. The key 00123 ends in 3, hence F3.
    EXPECT_EQ(site.bucket("invnumss", "F3"), "0000500123");
}

TEST(Refection, UnDossierAbsentOuIllisibleEstSignaleEtGarde)
{
    SiteRefection site;
    site.abimer();
    // Taken after the damage: the records of skipped cases are compared with these bytes, not with
    // the golden ones.
    std::string ancien = site.lire("dossier0\\fixe.ABC");
    site.ctx.disque->supprimer("D:\\SITE\\dossier0\\R02\\ZDO00002.ABC");
    // 300 bytes are too short for a case file, and reading it ends in error 62.
    site.ecrire("dossier0\\R05\\ZDO00005.ABC", d("ZDO00005.ABC").substr(0, 300));
    // Old entries of the two cases, which the rebuild cannot find again.
    site.ecrire("dossier0\\invnomas\\M.ABC", "00005MARTI00001XXXXX");
    site.ecrire("dossier0\\invnumss\\F6.ABC", "0000223456");
    site.ecrire("dossier0\\invnumss\\F3.ABC", "0000500123");
    std::vector<std::string> vues;
    refection::Ecran e;
    e.erreur = [&](const std::string& t) { vues.push_back(t); };

    auto lignes = refection::cal22(site.ctx, e);

    std::vector<std::string> attendues = {
        "Dossier  2  Fichier absent : résumé et index conservés"_w,
        "Dossier  5  Fichier illisible, erreur no  62 : résumé et index conservés"_w,
    };
    EXPECT_EQ(lignes, attendues);
    EXPECT_EQ(vues, attendues);
    std::string f = site.lire("dossier0\\fixe.ABC");
    std::string g = d("fixe.ABC");
    // The old file had 1140 bytes; the new one has its five full records even though two cases
    // were skipped.
    ASSERT_EQ(f.size(), 5u * 260);
    EXPECT_EQ(f.substr(0, 260), g.substr(0, 260));
    EXPECT_EQ(f.substr(260, 260), ancien.substr(260, 260));   // kept, damage and all
    EXPECT_EQ(f.substr(520, 520), g.substr(520, 520));
    // Record 5 was cut short in the old file: what was there, then blanks.
    EXPECT_EQ(f.substr(1040), ancien.substr(1040) + std::string(1300 - ancien.size(), ' '));
    // The entries of the skipped cases stay in their buckets, the others are rebuilt.
    EXPECT_EQ(site.bucket("invnomas", "D"), "00002DARCL");
    // The old bucket also held 00001XXXXX. Case 1 was read, so its old entries are dropped, while
    // those of case 5 stay.
    EXPECT_EQ(site.bucket("invnomas", "M"), "00005MARTI");
    // There was no old M bucket to take entries from, and a skipped case adds no new one.
    EXPECT_EQ(site.bucket("invnomen", "M"), "");
    EXPECT_EQ(site.bucket("invnumss", "F6"), "0000223456");
    EXPECT_EQ(site.bucket("invnumss", "F3"), "0000500123");
    EXPECT_EQ(site.bucket("invnomen", "L"), "00001LEGAL");
    EXPECT_FALSE(site.existe("dossier0\\invnumss\\F9.ABC"));
}

TEST(Refection, UnDossierSansBlocNEstPasUnDossierVide)
{
    // Neither content is zero bytes long, and that is what separates them from an empty case: both
    // must be reported as unreadable, whereas the empty file of case 3 gives a blank record
    // without any message.
    for (const std::string& contenu : {std::string(120, ' '), std::string(100, ' ') + std::string(70, '0') + "OXU03-15-2026"}) {
        SiteRefection site;
        site.abimer();
        std::string ancien = site.lire("dossier0\\fixe.ABC");
        site.ecrire("dossier0\\R04\\ZDO00004.ABC", contenu);
        site.ecrire("dossier0\\invnomen\\Q.ABC", "00004QUIDA");
        auto lignes = refection::cal22(site.ctx);
        EXPECT_EQ(lignes, std::vector<std::string>{"Dossier  4  Fichier illisible, erreur no  62 : résumé et index conservés"_w});
        std::string f = site.lire("dossier0\\fixe.ABC");
        // Record 4 starts at 3 * 260 = 780 and keeps its old bytes.
        EXPECT_EQ(f.substr(780, 260), ancien.substr(780, 260));
        EXPECT_EQ(f.substr(520, 260), std::string(260, ' ')); // case 3, 0 bytes: blank
        EXPECT_EQ(site.bucket("invnomen", "Q"), "00004QUIDA");
    }
}

TEST(Refection, UnCompartimentQuiNePeutEtreRecritGardeSonContenuEtEstListe)
{
    SiteRefection site;
    site.abimer();
    site.ctx.disque->simulerPanneEcriture(3);
    auto lignes = refection::cal22(site.ctx);
    // -1 ends the simulated failure, so the checks below run on a disk that works normally.
    site.ctx.disque->simulerPanneEcriture(-1);
    const std::string ligne = "Fichier D:\\SITE\\dossier0\\invnomen\\L.ABC  Erreur no  61 " + descriptionErreur(61);
    EXPECT_NE(std::find(lignes.begin(), lignes.end(), ligne), lignes.end());
    EXPECT_EQ(lignes.size(), 2u * 26 + 3); // every letter bucket and the NIR buckets with entries
    EXPECT_TRUE(std::is_sorted(lignes.begin(), lignes.end()));
    // A failed write must leave the old bucket whole, faults included, rather than cut short or
    // empty.
    EXPECT_EQ(site.bucket("invnomen", "L"), "00001LEGAL00001LEGAL00003XXXXX");
    EXPECT_FALSE(site.existe("dossier0\\invnumss\\F9.ABC")); // deleted all the same: it had no entry left
    // The summary records are written in place and do not meet the failure.
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
}

TEST(Refection, UnCompartimentIlliblePendantQuUnDossierEstGardeResteTelQuel)
{
    // Case 2 cannot be read, so its entries stay; the old bucket that holds its insured name
    // cannot be read either: the bucket is not replaced by one without it.
    SiteRefection site;
    site.abimer();
    // Skipping case 2 is what makes the old buckets matter: its entries can only come from them.
    site.ctx.disque->supprimer("D:\\SITE\\dossier0\\R02\\ZDO00002.ABC");
    const std::string chemin = "D:\\SITE\\dossier0\\invnomas\\D.ABC";
    site.ctx.disque->simulerPanneLecture(chemin, err::TropDeFichiers);
    auto lignes = refection::cal22(site.ctx);
    site.ctx.disque->simulerPanneLecture("", 0);
    EXPECT_EQ(lignes, (std::vector<std::string>{
                          "Dossier  2  Fichier absent : résumé et index conservés"_w,
                          "Fichier " + chemin + "  Erreur no  67 " + descriptionErreur(67) + " : index conservé"_w}));
    // Unchanged to the byte: even the zeroed entry in front is still there, which a rewrite would
    // have removed.
    EXPECT_EQ(site.bucket("invnomas", "D"), "000000000000002DARCL");
    // Only the unreadable bucket is held back; the other buckets are still rebuilt.
    EXPECT_EQ(site.bucket("invnomas", "L"), d("invnomas_L.ABC"));
}

TEST(Refection, UnDossierDontLaLongueurEchappeNEstPasTenuPourVide)
{
    SiteRefection site;
    site.abimer();
    std::string ancien = site.lire("dossier0\\fixe.ABC");
    // Case 3's file is empty, as far as its reading goes; its length cannot be had.
    site.ctx.disque->simulerPanneLecture("D:\\SITE\\dossier0\\R03\\ZDO00003.ABC", err::TropDeFichiers, true);
    auto lignes = refection::cal22(site.ctx);
    site.ctx.disque->simulerPanneLecture("", 0);
    EXPECT_EQ(lignes, std::vector<std::string>{"Dossier  3  Fichier illisible, erreur no  67 : résumé et index conservés"_w});
    // Without a length the file cannot be told from an empty one. Taking it for empty would have
    // blanked record 3, at 2 * 260 = 520, which must keep its old bytes.
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC").substr(520, 260), ancien.substr(520, 260));
}

TEST(Refection, LesNomsQueLeSystemeNaPasPuFaireSontListesEtLaisses)
{
    SiteRefection site;
    site.abimer();
    const auto d0 = site.racine.chemin() / "d/SITE/dossier0";
    // Written straight into the folder behind the site, since these names hold a line feed, a byte
    // 255, a final space or a carriage return.
    for (const char* n : {"invnumss/F1\n.ABC", "invnomen/L\xff.ABC", "R01/ZDO00001.ABC ", "fixe.ABC\r"})
        site.racine.ecrire((std::filesystem::path("d/SITE/dossier0") / n).string(), "0000100001");
    auto lignes = refection::cal22(site.ctx);
    // Characters that cannot be shown come out as a question mark. The final space of the ZDO00001
    // name is kept, which makes three spaces before the message instead of two.
    EXPECT_EQ(lignes, (std::vector<std::string>{
                          "Fichier D:\\SITE\\dossier0\\R01\\ZDO00001.ABC   Nom de fichier incorrect : ignoré"_w,
                          "Fichier D:\\SITE\\dossier0\\fixe.ABC?  Nom de fichier incorrect : ignoré"_w,
                          "Fichier D:\\SITE\\dossier0\\invnomen\\L?.ABC  Nom de fichier incorrect : ignoré"_w,
                          "Fichier D:\\SITE\\dossier0\\invnumss\\F1?.ABC  Nom de fichier incorrect : ignoré"_w,
                      }));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
    // The stray files hold 0000100001, an entry for case 1 that would show up in the indexes if
    // they were read as buckets.
    site.verifierIndex();
    // Left where they are.
    EXPECT_TRUE(std::filesystem::exists(d0 / "invnumss/F1\n.ABC"));
    EXPECT_TRUE(std::filesystem::exists(d0 / "invnomen/L\xff.ABC"));
}

TEST(Refection, CeQueLesPostesArretesOntLaisseEstRemisEnOrdre)
{
    SiteRefection site;
    // A temporary of a dead writer, and the record of a creation cut short after its count.
    site.racine.ecrire("d/SITE/dossier0/invnomen/L.ABC.~qon999999.3", "00009XXXXX");
    // Six records of 11 bytes: case 6 is already counted, but its folder and its file do not exist
    // yet.
    site.ecrire("dossier0\\auxil.ABC", std::string(6 * 11, ' '));
    site.ctx.disque->creerDossiers("D:\\SITE\\dossier0\\journal");
    site.ecrire("dossier0\\journal\\P4_77_0.ABC", "QON JOURNAL 1\r\nGENRE CREATION\r\nDOSSIER 00006\r\nFIN\r\n");
    auto lignes = refection::cal22(site.ctx);
    EXPECT_TRUE(lignes.empty());
    EXPECT_FALSE(std::filesystem::exists(site.racine.chemin() / "d/SITE/dossier0/invnomen/L.ABC.~qon999999.3"));
    EXPECT_FALSE(site.existe("dossier0\\journal\\P4_77_0.ABC"));
    // The creation is carried through from its journal record: case 6 gets its file, then a blank
    // summary record as the sixth in fixe.ABC, and the journal record is removed.
    EXPECT_EQ(site.ctx.disque->longueur("D:\\SITE\\dossier0\\R06\\ZDO00006.ABC"), 1209);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC") + std::string(260, ' '));
}

TEST(Refection, UnMoisEndommageArreteLeProgrammeSansToucherAuReste)
{
    SiteRefection site;
    site.abimer();
    std::string fixe = site.lire("dossier0\\fixe.ABC");
    // Month records are 38 bytes long: 5 of case number, 2 of section and 31 day codes. One byte
    // more breaks that division, and the program stops.
    site.ecrire("base201\\AD201204.ABC", d("AD201204.ABC") + "X");
    // The expected message has to be announced before the call that shows it.
    site.dialogues->attendMessage("Erreur très grave fichier D:\\SITE\\base201\\AD201204.ABC  153"_w);
    EXPECT_THROW(refection::cal22(site.ctx), FinProgramme);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), fixe);
    EXPECT_EQ(site.bucket("invnomen", "L"), "00001LEGAL00001LEGAL00003XXXXX");
    EXPECT_TRUE(site.existe("dossier0\\invnumss\\F9.ABC"));
}

// ---- phase I on one month

struct CasSection {
    const char* cleSite;
    int nbSections;
    const char* section;
    // Attendance days, filled from day 1 onwards; each gives one error when the section is wrong
    // and cannot be repaired.
    int jours;
    const char* apres;
    size_t erreurs;
};

TEST(Refection, ReparationDesSections)
{
    // With one section every wrong number becomes 1. Under the key KAVRE with two sections, 5
    // becomes 1 and 6 becomes 2. Elsewhere a number above the section count is left as it is and
    // reported once per attendance day, so 7 with three sections and ten days gives ten errors.
    const CasSection cas[] = {
        {"TEST", 1, "7 ", 3, "1 ", 0},
        {"TEST", 1, "0 ", 1, "1 ", 0},
        {"TEST", 3, "7 ", 10, "7 ", 10},
        {"TEST", 3, "3 ", 10, "3 ", 0},
        {"TEST", 2, "5 ", 2, "5 ", 2},
        {"KAVRE", 2, "5 ", 2, "1 ", 0},
        {"KAVRE", 2, "6 ", 2, "2 ", 0},
        {"KAVRE", 3, "9 ", 2, "9 ", 2},
        {"TEST", 3, "7 ", 0, "7 ", 0}, // no attendance day, no check
    };
    for (const auto& c : cas) {
        essai::SiteDossiers site(false);
        site.ctx.cleSite = c.cleSite;
        site.ctx.nbSections = c.nbSections;
        site.ctx.nbDossiers = 5;
        site.ctx.anneeCourante = "2012";
        site.ctx.moisCourant = "03";
        std::string codes(31, ' ');
        for (int j = 0; j < c.jours; ++j) codes[size_t(j)] = 'P';
        std::vector<EnregAD> e = {EnregAD(std::string("3    ") + c.section + codes)};
        // Indexed by case number: five cases need six places, and place 0 stays unused.
        std::vector<std::string> dates(6), erreurs;
        bool change = refection::parcourirMois(site.ctx, e, dates, erreurs);
        EXPECT_EQ(std::string(e[0].sectionTexte()), c.apres) << c.cleSite << c.section << c.nbSections;
        // The result says whether a record was altered, not whether errors were found: a wrong
        // section that is only reported gives false.
        EXPECT_EQ(change, std::string(c.apres) != c.section);
        EXPECT_EQ(erreurs.size(), c.erreurs) << c.cleSite << c.section << c.nbSections;
        if (c.erreurs) {
            EXPECT_EQ(erreurs.front(), "Dossier  3  Erreur no de section 01 03 2012");
            EXPECT_EQ(erreurs.back(), "Dossier  3  Erreur no de section " + zeros(c.jours, 2) + " 03 2012");
        }
    }
}

TEST(Refection, DatesDePresence)
{
    essai::SiteDossiers site(false);
    site.ctx.nbSections = 1;
    site.ctx.nbDossiers = 5;
    site.ctx.anneeCourante = "2012";
    site.ctx.moisCourant = "03";
    auto enreg = [](const std::string& num, std::initializer_list<std::pair<int, char>> jours) {
        EnregAD e(num + "1 ");
        for (auto [j, c] : jours) e.setCode(j, c);
        return e;
    };
    std::vector<EnregAD> e = {
        enreg("1    ", {{3, 'P'}, {17, 'X'}}),
        enreg("2    ", {{9, '.'}}),
        enreg("0    ", {{1, 'P'}}),      // removed slot
        enreg("6    ", {{1, 'P'}}),      // above the case count
        enreg("00005", {{25, 'c'}}),
        enreg("5    ", {{4, '<'}}),      // a second record of case 5, later in the file
    };
    // The site has one section, so a record that was looked at would have its 9 turned into 1.
    // Finding the 9 again at the end proves that these two were passed over.
    e[2].setSection("9 ");
    e[3].setSection("9 ");
    std::vector<std::string> dates(6), erreurs;
    refection::parcourirMois(site.ctx, e, dates, erreurs);
    // First and last attendance day joined as ddmmyyyy: 3 and 17 March 2012. With a single day, as
    // for case 2, both halves are the same.
    EXPECT_EQ(dates[1], "0303201217032012");
    EXPECT_EQ(dates[2], "0903201209032012");
    EXPECT_EQ(dates[3], "");
    EXPECT_EQ(dates[4], "");
    EXPECT_EQ(dates[5], "2503201204032012"); // the last met in the scan
    EXPECT_EQ(dates[0], "");
    EXPECT_TRUE(erreurs.empty());
    // Neither the removed slot nor case 6 is looked at.
    EXPECT_EQ(std::string(e[2].sectionTexte()), "9 ");
    EXPECT_EQ(std::string(e[3].sectionTexte()), "9 ");
}

TEST(Refection, UnMoisReparEstRecritEnEntier)
{
    SiteRefection site;
    site.ctx.nbSections = 1;
    std::string avant = d("AD201204.ABC");
    std::string modifie = avant;
    modifie.replace(38 + 5, 2, "2 "); // case 5 is in section 2, the site has one
    site.ecrire("base201\\AD201204.ABC", modifie);
    auto lignes = refection::cal22(site.ctx);
    EXPECT_TRUE(lignes.empty());
    std::string apres = avant;
    apres.replace(38 + 5, 2, "1 ");
    // Comparing the whole file shows that the repair changes these two characters and nothing else
    // in the month.
    EXPECT_EQ(site.lire("base201\\AD201204.ABC"), apres);
}

TEST(Refection, AvecTroisSectionsLesErreursSontListeesEnOrdre)
{
    SiteRefection site;
    site.ctx.nbSections = 1;
    std::string m = d("AD201203.ABC");
    m.replace(5, 2, "7 ");              // case 1, days 3 and 17
    // The fourth record begins at 3 * 38 = 114, and its section follows the five characters of the
    // case number.
    m.replace(3 * 38 + 5, 2, "9 ");     // case 2, day 20
    site.ecrire("base201\\AD201203.ABC", m);
    // With three sections 7 and 9 cannot be repaired, so the errors are listed and the month file
    // keeps its bytes.
    site.ctx.nbSections = 3;
    std::vector<std::string> vues;
    refection::Ecran e;
    e.erreur = [&](const std::string& t) { vues.push_back(t); };
    auto lignes = refection::cal22(site.ctx, e);
    EXPECT_EQ(lignes, (std::vector<std::string>{"Dossier  1  Erreur no de section 03 03 2012",
                                                "Dossier  1  Erreur no de section 17 03 2012",
                                                "Dossier  2  Erreur no de section 20 03 2012"}));
    EXPECT_EQ(vues.size(), 3u);
    EXPECT_EQ(site.lire("base201\\AD201203.ABC"), m);
}

// ---- files held by another workstation

// Answers the busy box by letting the other holder go.
class DialoguesLiberation : public Dialogues {
public:
    std::function<void()> liberer;
    std::vector<std::string> vus;
    int message(const std::string& t, int, const std::string&) override
    {
        vus.push_back(t);
        // The callback may be left empty; the message is then only recorded.
        if (liberer) liberer();
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

TEST(Refection, UnCompartimentTenuAilleursEstAttendu)
{
    SiteRefection site;
    site.abimer();
    auto tenu = site.ctx.disque->ouvrir("D:\\SITE\\dossier0\\invnomen\\L.ABC", Acces::LectureEcriture,
                                        Partage::VerrouLectureEcriture);
    auto dlg = std::make_unique<DialoguesLiberation>();
    DialoguesLiberation* p = dlg.get();
    // The handle is captured by reference: it must still exist when cal22 shows the message, and
    // resetting it closes the file so that the next attempt gets through.
    p->liberer = [&] { tenu.reset(); };
    site.ctx.dialogues = std::move(dlg);
    auto lignes = refection::cal22(site.ctx);
    // A wait that ends well is not an error and leaves no line in the list.
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(p->vus, std::vector<std::string>{"Dossier réservé"_w});
    site.verifierIndex();
}

TEST(Refection, UnDossierEnCoursDEcritureEstAttendu)
{
    SiteRefection site;
    auto tenu = site.ctx.disque->ouvrir("D:\\SITE\\dossier0\\R05\\ZDO00005.ABC", Acces::LectureEcriture,
                                        Partage::VerrouLectureEcriture);
    auto dlg = std::make_unique<DialoguesLiberation>();
    DialoguesLiberation* p = dlg.get();
    p->liberer = [&] { tenu.reset(); };
    site.ctx.dialogues = std::move(dlg);
    refection::cal22(site.ctx);
    // A busy case file has its own message, with the case number, unlike the one shown for a
    // bucket or for the summary file.
    EXPECT_EQ(p->vus, std::vector<std::string>{"Dossier 00005  occupé "_w});
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
}

TEST(Refection, UnResumeVerrouilleAilleursEstAttenduPuisEcrit)
{
    // Another workstation holds a lock on the third summary record: the rebuild waits on
    // it, then writes every record.
    SiteRefection site;
    site.abimer();
    // Opened as shared so that the rebuild can open the file too and is stopped only by the lock
    // on the record.
    auto tenu = site.ctx.disque->ouvrir("D:\\SITE\\dossier0\\fixe.ABC", Acces::LectureEcriture, Partage::Partage);
    // Positions count from 1: bytes 521 to 780 are the third record.
    tenu->verrouiller(2 * 260 + 1, 260);
    auto dlg = std::make_unique<DialoguesLiberation>();
    DialoguesLiberation* p = dlg.get();
    p->liberer = [&] { tenu.reset(); };
    site.ctx.dialogues = std::move(dlg);
    auto lignes = refection::cal22(site.ctx);
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(p->vus, std::vector<std::string>{"Dossier réservé"_w});
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), d("fixe.ABC"));
}

TEST(Refection, SansDossierNiMois)
{
    essai::SiteDossiers site;
    site.ctx.derniereAnnee = 2012;
    site.ecrire("dossier0\\invnomen\\B.ABC", "00001BERTR");
    site.ecrire("dossier0\\invnumss\\F1.ABC", "0000100001");
    auto lignes = refection::cal22(site.ctx);
    EXPECT_TRUE(lignes.empty());
    EXPECT_EQ(site.ctx.nbDossiers, 0);
    // Without cases the old entries still have to go: the letter bucket is emptied, while the NIR
    // bucket loses its file.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\B.ABC"), "");
    EXPECT_FALSE(site.existe("dossier0\\invnumss\\F1.ABC"));
    EXPECT_EQ(site.lire("moulin.ABC"), "15032026");
}

TEST(Refection, Disposition)
{
    // The bar leaves 150 on either side, 150 + 8700 + 150 = 9000, and the list ends at the right
    // edge, 1500 + 7500 = 9000. The button, 1200 wide, is centred: (9000 - 1200) / 2 = 3900.
    auto p = refection::disposition(9000, 6000, 1200, 1.5, 2.0);
    EXPECT_EQ(p.barreHaut, 5400);
    EXPECT_EQ(p.barreGauche, 150);
    EXPECT_EQ(p.barreLargeur, 8700);
    EXPECT_EQ(p.barreHauteur, 500);
    EXPECT_EQ(p.listeHaut, 2000);
    EXPECT_EQ(p.listeGauche, 1500);
    EXPECT_EQ(p.listeLargeur, 7500);
    EXPECT_EQ(p.listeHauteur, 3000);
    EXPECT_EQ(p.quitterHaut, 4400);
    EXPECT_EQ(p.quitterGauche, 3900);
}

} // namespace
