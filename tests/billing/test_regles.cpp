// The small rules of the billing of a case, the run's parameter texts and the appliance list.
#include <gtest/gtest.h>

#include <algorithm>

#include "billing/appareils.h"
#include "billing/facturecas.h"
#include "billing/prefacturation.h"
#include "billing/regles.h"
#include "platform/cp1252.h"

namespace {

// The key is 97 minus the remainder of the 13-digit number divided by 97. Input of another length
// or with an unexpected letter gives no key at all instead of a wrong one.
TEST(Regles, NirEtCle)
{
    EXPECT_EQ(regles::nettoyerNir(" 1 80 03-75 123 456 x"), "1800375123456");
    struct Cas {
        std::string nir;
        std::optional<int> cle;
    };
    for (const Cas& c : std::vector<Cas>{
             {"1800375123456", 92},
             {"185022A123456", 82},  // 2A counts as 19
             {"290012B987654", 64},  // 2B counts as 18
             {"129027855103170", std::nullopt}, // 15 characters: the key written after it
             {"180037512345", std::nullopt},    // 12
             {"18003751234X6", std::nullopt},   // a letter that is no Corsican department
             {"185022C123456", std::nullopt},
         }) {
        EXPECT_EQ(regles::cleNir(c.nir), c.cle) << c.nir;
    }
    // The public example: 1 29 02 78 551 031 has the key 70.
    EXPECT_EQ(regles::cleNir("1290278551031"), 70);
}

// The list of sections becomes a text with two characters per section, padded on the left: "1,2"
// gives " 1 2". An empty list keeps all sections, which is why section 7 passes at the end.
TEST(Regles, ParametresDuJeu)
{
    EXPECT_EQ(regles::sectionsRetenues("1,2"), " 1 2");
    EXPECT_EQ(regles::sectionsRetenues("1;3"), " 1 3");
    EXPECT_EQ(regles::sectionsRetenues("1 3"), "13"); // a blank is no separator
    EXPECT_EQ(regles::sectionsRetenues(""), "");
    EXPECT_TRUE(regles::sectionRetenue(" 1 3", 3));
    EXPECT_FALSE(regles::sectionRetenue(" 1 3", 2));
    EXPECT_TRUE(regles::sectionRetenue("", 7));

    // The dash separates regime and caisse and the blanks around it are ignored. Without a dash,
    // "1381" could be split in several ways, so it gives nothing.
    auto p = regles::lirePaire(" 2 - 911");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->regime, 2);
    EXPECT_EQ(p->caisse, 911);
    EXPECT_FALSE(regles::lirePaire("1381"));

    EXPECT_TRUE(prefacturation::ruptureSection(""));
    EXPECT_TRUE(prefacturation::ruptureSection("oui"));
    EXPECT_FALSE(prefacturation::ruptureSection(" non "));
    // No limit becomes a number above any real date. Limits are turned from ddmmyyyy into yyyymmdd
    // so that comparing the numbers compares the days.
    EXPECT_EQ(prefacturation::dateLimite(""), 99999999);
    EXPECT_EQ(prefacturation::dateLimite("31032026"), 20260331);
    EXPECT_FALSE(prefacturation::dateLimite("31022026")); // no such day
    EXPECT_FALSE(prefacturation::dateLimite("3103202"));
    EXPECT_EQ(prefacturation::sectionSansForfait("3"), "03");
    // The result keeps the last two digits, so "123" becomes "23"; a single digit gets a leading
    // zero.
    EXPECT_EQ(prefacturation::sectionSansForfait("123"), "23");
    EXPECT_EQ(prefacturation::sectionSansForfait(""), "");
}

// Amounts are read into whole centimes, with a point or a comma. 0.29 must give 29: as a double,
// 0.29 * 100 falls just below 29 and cutting it would give 28. A third decimal is dropped, and
// text that is no number gives 0.
TEST(Regles, CentimesExactsEtPeriodesDePrix)
{
    struct Cas {
        const char* texte;
        int64_t c;
    };
    for (const Cas& c : std::vector<Cas>{{"45.50", 4550}, {"   45.5", 4550}, {"-12,05", -1205}, {"18", 1800},
                                         {"0.29", 29}, {"45.509", 4550}, {"abc", 0}, {"", 0}, {"1234567.89", 123456789}})
        EXPECT_EQ(regles::centimes(c.texte), c.c) << c.texte;

    // A period is its first and last day as MMDD, then a price on nine characters. 16 March lies
    // between the two periods and has no price; the index of a period counts from 1.
    const auto p = regles::lirePeriodes(std::string("0101") + "0315" + "    45.50" + "0317" + "1231" + "    47.00");
    EXPECT_EQ(regles::prixPeriode(p, 101)->indice, 1);
    EXPECT_EQ(regles::prixPeriode(p, 315)->centimes, 4550); // a period's last day is in it
    EXPECT_FALSE(regles::prixPeriode(p, 316));
    EXPECT_EQ(regles::prixPeriode(p, 317)->indice, 2);
    EXPECT_EQ(regles::prixPeriode(p, 317)->centimes, 4700);
}

// In each row the expense is the amount plus the mutuelle's part. The rate applies to the amount:
// 80 % of 6550 is 5240. With CMU the forfait of 2000 moves to the mutuelle; with AME everything
// does and the line's rate becomes 0. A negative price turns the forfait negative too: -4550 -
// 2000 = -6550.
TEST(Regles, MontantsDUneLigne)
{
    using facturation::montants;
    struct Cas {
        const char* quoi;
        int64_t prix, forfait, taux;
        const char* attestation;
        int64_t montant, mutuelle, depense, rembour, tauxLigne;
        bool avecMutuelle, qualifN;
    };
    for (const Cas& c : std::vector<Cas>{
             {"prix et forfait", 4550, 2000, 100, "", 6550, 0, 6550, 6550, 100, false, false},
             {"taux 80", 4550, 2000, 80, "", 6550, 0, 6550, 5240, 80, false, false},
             {"CMU", 4550, 2000, 100, "CMU", 4550, 2000, 6550, 4550, 100, true, false},
             {"AME", 4550, 2000, 100, "AME", 0, 6550, 6550, 0, 0, true, true},
             {"sans forfait", 4550, 0, 100, "", 4550, 0, 4550, 4550, 100, false, false},
             {"avoir et forfait", -4550, 2000, 100, "", -6550, 0, -6550, -6550, 100, false, false},
             {"avoir à 80", -4550, 2000, 80, "", -6550, 0, -6550, -5240, 80, false, false},
             {"arrondi vers zéro", 3333, 0, 80, "", 3333, 0, 3333, 2666, 80, false, false},
         }) {
        SCOPED_TRACE(c.quoi);
        auto m = montants(c.prix, c.forfait, c.taux, c.attestation);
        EXPECT_EQ(m.montant, c.montant);
        EXPECT_EQ(m.mutuelle, c.mutuelle);
        EXPECT_EQ(m.depense, c.depense);
        EXPECT_EQ(m.rembour, c.rembour);
        EXPECT_EQ(m.taux, c.tauxLigne);
        EXPECT_EQ(m.avecMutuelle, c.avecMutuelle);
        EXPECT_EQ(m.qualifN, c.qualifN);
    }
}

// The code is filled with zeros on the right to four digits, so "12" gives "1200". For regime 1,
// written "1" or "01", the destination caisses 021, 621 and 911 replace it with a code of their
// own; 751 does not, and neither does 911 under regime 2.
TEST(Regles, CodeCentre)
{
    using facturation::codeCentre;
    EXPECT_EQ(codeCentre("12", "1", "751"), "1200");
    EXPECT_EQ(codeCentre("", "00", "751"), "0000");
    EXPECT_EQ(codeCentre("1234", "00", "751"), "1234");
    EXPECT_EQ(codeCentre("12", "1", "021"), "0026");  // GR REG 01: the destination caisse decides
    EXPECT_EQ(codeCentre("12", "01", "621"), "0621");
    EXPECT_EQ(codeCentre("12", "1", "911"), "0130");
    EXPECT_EQ(codeCentre("12", "2", "911"), "1200");
}

// A line joins the one just before it when both have the same record number and its day follows
// that line's last day. Quantities and amounts then add up and the end date moves on.
TEST(Regles, FusionDesLignes)
{
    using facturation::LigneActe;
    auto l = [](int64_t enreg, int jour) {
        LigneActe a;
        a.enreg = enreg;
        a.debut = a.fin = Date{2026, 3, jour};
        a.montant = a.rembour = a.depense = 100;
        a.mutuelle = 10;
        return a;
    };
    // Days 2 to 4 make one line of 3 x 100. Day 5 of record 1 does follow day 4, but the line of
    // record 2 stands between them, so it starts a new one. Day 7 does not follow day 5, and days
    // 7 and 8 make the last line.
    auto r = facturation::fusionner({l(1, 2), l(1, 3), l(1, 4), l(2, 5), l(1, 5), l(1, 7), l(1, 8)});
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].qte, 3);
    EXPECT_EQ(r[0].fin.jour, 4);
    EXPECT_EQ(r[0].montant, 300);
    EXPECT_EQ(r[0].mutuelle, 30);
    EXPECT_EQ(r[1].enreg, 2); // the next day of another record starts its own line
    EXPECT_EQ(r[2].enreg, 1);
    EXPECT_EQ(r[2].qte, 1);
    EXPECT_EQ(r[3].qte, 2);
    EXPECT_EQ(r[3].debut.jour, 7);
    // Across a month's end the days follow each other.
    LigneActe a = l(1, 31), b = l(1, 1);
    b.debut = b.fin = Date{2026, 4, 1};
    EXPECT_EQ(facturation::fusionner({a, b}).size(), 1u);
}

// An act element is made from a history day by putting a type digit between section and date.
// Sorted as text, the elements therefore go by section, then type, then date. The codes R, S, E
// and N give the digits 2, 6, 7 and 8.
TEST(Regles, ElementsJourEtActe)
{
    // ajouterJourHistorique appends to its text, so each call starts from an empty one to get a
    // single day.
    auto jourHistorique = [](std::string_view section, const Date& d, char code, bool enchaine, int64_t enreg) {
        std::string j;
        regles::ajouterJourHistorique(j, section, d, code, enchaine, enreg);
        return j;
    };
    const std::string j = jourHistorique("01", {2026, 3, 9}, 'R', true, 12);
    EXPECT_EQ(j, "0120260309    -9 T2  12      ");
    EXPECT_EQ(jourHistorique("03", {2026, 3, 9}, 'S', false, 7), "0320260309    0  T11 7       ");
    EXPECT_EQ(regles::elementActe(j), "01220260309T2  12      ");
    EXPECT_EQ(regles::elementActe(jourHistorique("01", {2026, 3, 9}, 'N', false, 1))[2], '8');
    EXPECT_EQ(regles::elementActe(jourHistorique("01", {2026, 3, 9}, 'E', false, 1))[2], '7');
    EXPECT_EQ(regles::elementActe(jourHistorique("01", {2026, 3, 9}, 'S', false, 1))[2], '6');
    auto a = regles::lireActe(regles::elementActe(j));
    EXPECT_EQ(a.section, 1);
    EXPECT_EQ(a.type, 2);
    EXPECT_EQ(a.date, (Date{2026, 3, 9}));
    EXPECT_EQ(a.enreg, 12);
}

// trier must give the same order as std::sort with the element's own comparison. Bytes above 127
// matter because they come last as unsigned characters but first as signed ones.
TEST(Regles, TriDesActesDansLOrdreDeLeursTextes)
{
    // Texts that differ anywhere, bytes above 127 among them (a damaged section reads so).
    std::vector<regles::ElementActe> v;
    uint32_t x = 12345;
    const std::string lettres = std::string("0129 T-") + char(0xE9) + char(0x80) + char(0xFF);
    for (int k = 0; k < 400; ++k) {
        regles::ElementActe e;
        for (char& c : e.c) {
            // A fixed seed gives the same texts on each run, so a failure can be repeated. The
            // letter is taken from the high bits because the low bits of such a generator repeat
            // after a few steps.
            x = x * 1103515245u + 12345u;
            c = lettres[(x >> 16) % lettres.size()];
        }
        v.push_back(e);
        if (k % 7 == 0) v.push_back(e); // equal texts
    }
    auto attendu = v;
    std::sort(attendu.begin(), attendu.end());
    regles::trier(v);
    EXPECT_TRUE(v == attendu);
}

TEST(Appareils, LignesGardeesEtRefusees)
{
    const std::string t = "Dossier\tNom\t\tDate\tMontant\tCode\tTaux\r\n"
                          "1\tA\t\t09032026\t12.50\tAPP01\t80\r\n"
                          "2\tB\t\t15062001\t100,00\tAPP02\t100\r\n"
                          "\t\t\t\t\t\t\r\n"
                          "0\t\t\t\t\t\t\r\n"
                          "9\tC\t\t09032026\t1\tX\t100\r\n"    // no such case
                          "1\tA\t\t09032026\tdouze\tX\t100\r\n"
                          "1\tA\t\t09032026\t1\tCODETROPLONG\t100\r\n"
                          "1\tA\t\t09032026\t1\tX\t8 0\r\n"
                          "abc\r\n";
    // The 3 is the number of cases, so case 9 is refused. The row of tabs and the one with case 0
    // are passed over without an error, which leaves two rows kept and five refused.
    auto l = appareils::lire(t, 3);
    ASSERT_EQ(l.lignes.size(), 2u);
    EXPECT_EQ(l.lignes[0].dossier, 1);
    EXPECT_EQ(l.lignes[0].centimes, 1250);
    EXPECT_EQ(l.lignes[0].taux, 80);
    // The row is dated 2001, before the euro was in use, so its amount is in francs: 100 / 6.55957
    // = 15.24.
    EXPECT_EQ(l.lignes[1].centimes, 1524); // 100 francs
    EXPECT_EQ(l.lignes[1].ligne, 3);
    ASSERT_EQ(l.erreurs.size(), 5u);
    EXPECT_EQ(l.erreurs[0], "Fichier appareil ligne 6 refusée : numéro de dossier <9>"_w);
    EXPECT_EQ(l.erreurs[1], "Fichier appareil ligne 7 refusée : montant <douze>"_w);
    EXPECT_EQ(l.erreurs[4], "Fichier appareil ligne 10 refusée : numéro de dossier <abc>"_w);
    EXPECT_GE(l.grille.colonnes(), 8);

    // The input is in centimes of francs: 6559.57 F are exactly 1000 EUR. For 10 F the result is
    // 152.449, cut to 152, and a negative amount gives the same figure with its sign.
    EXPECT_EQ(appareils::francsEnCentimes(655957), 100000);
    EXPECT_EQ(appareils::francsEnCentimes(1000), 152);   // 10 F = 1.52 EUR
    EXPECT_EQ(appareils::francsEnCentimes(-1000), -152);
    EXPECT_TRUE(appareils::lire("", 3).lignes.empty());
}

} // namespace
