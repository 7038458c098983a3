/*
 * Prints billing slips on a recording printer and compares the pages, line by line, with text laid
 * out by hand. The fixture writes case files and act lines when it is built, but the invoices stay
 * in memory so that a test can alter them first. charger then writes them, loads them into the
 * grid and applies the print settings, and imprimer runs the printing over a range of ranks. The
 * failure tests also check that no document is left open and that the failure is shown in the
 * expected box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "billing/bordereaux.h"
#include "billing/edition.h"
#include "billing/site_edition.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "reftables/impression.h"

using essai::Acte;
using essai::FactureB;

namespace {

// A printed line laid out from its columns: each text at its column (from 1).
std::string colonnes(std::vector<std::pair<size_t, std::string>> morceaux, size_t largeur = 121)
{
    // Positions count bytes, so accented text is passed in its one-byte form. Pieces are laid in
    // the order given, a later one covering an earlier one; a piece that runs past the width
    // lengthens the line.
    std::string l(largeur, ' ');
    for (auto& [c, t] : morceaux) l.replace(c - 1, t.size(), t);
    return l;
}

const std::string Tirets89(89, '-'), Tirets121(121, '-');
const std::string Entetes = colonnes({{1, "CEN :FACTURE:  DATE H:  DATE S:NUMERO SS            :  NAISSANCE: EXO:NPJ: "
                                          "DATE PC:  DEBUT :  FIN   :QT: MONTANT :MONTANT"}});

// Cycle 505: rank 1 holds two invoices of 01-691, rank 2 one; three case files.
struct Bordereaux : essai::SiteEdition {
    // Tests change these invoices before charger; a change made afterwards does not reach the
    // loaded grid.
    std::vector<FactureB> f;
    Grille g;
    Bordereaux()
    {
        ajouterCas("MARTIN", "LEA", "MARTIN", "PAUL");
        // The 692 given here heads the second printed line of this case, while the first line
        // shows the 691 of the invoice.
        ajouterCas("DURAND", "TOM", "DURAND", "ANNE", "692");
        Acte a1, a2, a3, a4;
        // Amounts are in cents: two lines of 906.25 make the 1812.50 of the first invoice.
        a1.montant = a2.montant = 90625;
        a2.debut = "260309";
        a2.fin = "260313";
        a3.debut = a3.fin = "260316";
        a3.qte = 1;
        a3.montant = 18125;
        a4.qte = 105;
        a4.debut = "260302";
        a4.fin = "260330";
        a4.montant = 123450;
        ecrireActes({a1, a2, a3, a4});
        f.resize(3);
        f[0].numero = 5050001;
        f[0].premiere = 1;
        f[0].derniere = 2;
        f[0].totBases = f[0].totRemb = 181250;
        f[0].dateSort = "260313";
        f[1].numero = 5050002;
        f[1].dossier = 2;
        f[1].premiere = f[1].derniere = 3;
        f[1].totBases = 18125;
        f[1].totRemb = 12000;
        // The slip prints totBases plus troc1, here 181.25 + 61.25 = 242.50, and not the base
        // alone.
        f[1].troc1 = 6125;
        f[1].nom = "DURAND";
        f[2].numero = 5050003;
        f[2].rang = 2;
        f[2].premiere = f[2].derniere = 4;
        f[2].totBases = f[2].totRemb = 123450;
        // The values land in tabParamEdition from index 1 on: index 3 is the orientation, 4 the
        // type size and 11 the choice between the final and the provisional form.
        parametres({"1", "Imprimante de test", "V", "6.5", "", "15032026", "Le directeur", "M. DUPONT",
                    "Le comptable", "MME LEROY", "D"});
    }
    void charger()
    {
        ecrireFactures(f);
        // A failed assertion leaves only this function, and the calling test goes on. The grid
        // must be loaded before any printing, since the selection points to it.
        ASSERT_EQ(edition::cal3(ctx, g), edition::Chargement::Pret);
        impression::reglageImpression(ctx, ctx.tabParamEdition[3].valeur, ctx.tabParamEdition[4].valeur);
    }
    bordereaux::Resultat imprimer(const std::string& de = "1", const std::string& a = "2")
    {
        edition::Selection s;
        s.grille = &g;
        s.de = de;
        s.a = a;
        // Records each switch of the list. The record is not emptied between calls, so a test that
        // prints twice has to check it after the first run.
        s.liste = [this](bool v) { listes.push_back(v); };
        return bordereaux::cal5(ctx, s);
    }
    std::vector<bool> listes;
};

std::vector<std::string> lignes(const ImprimanteEnregistree::Page& p)
{
    std::vector<std::string> r;
    for (const auto& t : essai::textes(p)) r.push_back(t.texte);
    return r;
}

std::string ligne1Martin()
{
    // The dates stored as 260313 print as 13032026. The quantity 10 is the sum of the two act
    // lines, and the amount appears twice, with a comma and then with a point.
    return " 691  5050001 02032026 13032026 1.85.07.75.123.456 45  15032012 1  2   3  01032026 02032026 13032026 "
           "10  1812,50  1812.50 ";
}
std::string ligne2Martin()
{
    // The case number ends at column 20. The days at the end list both act lines of the invoice,
    // in order.
    return "(MARTIN PAUL    " "   1" " ZPC " + std::string(8, ' ') + " " + "ZFA " + std::string(8, ' ') + ")" +
           " MARTIN LEA" + " J-> " + "02 à 06 : 09 à 13 : "_w;
}

} // namespace

TEST(Bordereaux, DefinitifParRangAvecSignataires)
{
    Bordereaux s;
    s.charger();
    auto r = s.imprimer();
    ASSERT_TRUE(r.imprime);
    // The list is switched off for the printing and on again at the end.
    EXPECT_EQ(s.listes, (std::vector<bool>{false, true}));
    ASSERT_EQ(s.imp.documents().size(), 1u);
    const auto& doc = s.imp.documents()[0];
    ASSERT_EQ(doc.pages.size(), 2u); // one page per bordereau, none after the last
    EXPECT_EQ(doc.pages[0].orientation, Orientation::Portrait);

    // Each invoice takes two lines. In the one headed by 692 the name is cut to "DURAND AN", which
    // keeps the case number at the same column as for MARTIN. The totals add both invoices: 10 + 1
    // acts and 1812.50 + 242.50 = 2055.00.
    const std::vector<std::string> attendu = {
        std::string(20, ' ') + "BORDEREAU DE FACTURATION ",
        colonnes({{1, "CMPP DU PORT"}, {90, "No serv. dest TIERS PAYANT"}}),
        colonnes({{1, "290000001"}, {90, "Bordereau établi le 15032026"_w}}),
        colonnes({{1, "2 rue de Brest"}, {58, "505-1"}, {90, "No Bordereau/envoi  1"}}),
        colonnes({{1, "BP 12"}, {90, "Nombre présentés  2"_w}}),
        colonnes({{1, "29000 QUIMPER"}, {90, "Référence  "_w}}),
        colonnes({{1, "RIB : 30002 00550 0000157841Z 25"}, {90, "Nombre de retours"}}),
        Tirets89,
        colonnes({{1, "REGIME GENERAL  ( 1 )  Section 1  Frais de séjour  Caisse  691 Taux  100 %  Lot  7"_w},
                  {90, "Dossiers à saisir"_w}}),
        colonnes({{1, "Nature du risque -> 10 MT -> 41 DMT -> 320 Type d'acte -> SNS"}, {90, "Dossiers saisis"}}),
        Tirets121,
        Entetes,
        ligne1Martin(),
        ligne2Martin(),
        " 691  5050002 02032026 27032026 1.85.07.75.123.456 45  15032012 1  2   3  01032026 02032026 27032026 "
        " 1   242,50   242.50 ",
        " 692 (DURAND AN" " " "   2" " ZPC " + std::string(8, ' ') + " " + "ZFA " + std::string(8, ' ') + ")" +
            " DURAND TOM J-> 16 à 16 : "_w,
        "Totaux --> Actes  11  Montant à régler 2055,00 Euros"_w,
        std::string("Le directeur") + std::string(18, ' ') + "Le comptable" + std::string(18, ' ') +
            "CONTROLE DE RECEPTION  LEVEES D'INSTANCE (E.I.A.)",
        std::string("M. DUPONT") + std::string(21, ' ') + "MME LEROY" + std::string(21, ' ') +
            "Visa:                  Indicatif Ecran  A saisir  Saisies",
    };
    EXPECT_EQ(lignes(doc.pages[0]), attendu);

    const auto t = essai::textes(doc.pages[0]);
    EXPECT_EQ(t[0].taille, 14);
    EXPECT_TRUE(t[0].gras);
    EXPECT_EQ(t[1].taille, 6.5);
    EXPECT_FALSE(t[1].gras);
    // two empty lines before the title; the lines follow one another
    EXPECT_EQ(t[0].y, 2 * std::round(6.5 * 20 * 1.15));
    EXPECT_GT(t[2].y, t[1].y);
    // The line step follows the type size: 6.5 points are 130 twips, and 1.15 times that, 149.5,
    // rounds to 150.
    EXPECT_EQ(t[2].y - t[1].y, std::round(6.5 * 20 * 1.15));
    // the totals and the signatories at their places on the page
    const size_t n = t.size();
    // The last three lines have fixed heights whatever the number of invoices, hence the indexes
    // counted from the end.
    EXPECT_EQ(t[n - 3].y, 14000);
    EXPECT_TRUE(t[n - 3].gras);
    EXPECT_EQ(t[n - 3].x, 0);
    EXPECT_EQ(t[n - 2].y, 14300);
    EXPECT_FALSE(t[n - 2].gras);
    EXPECT_EQ(t[n - 1].y, 15000);

    // rank 2: its own bordereau, number 2 of the destination
    const auto p2 = lignes(doc.pages[1]);
    EXPECT_EQ(p2[3], colonnes({{1, "2 rue de Brest"}, {58, "505-2"}, {90, "No Bordereau/envoi  2"}}));
    EXPECT_EQ(p2[4], colonnes({{1, "BP 12"}, {90, "Nombre présentés  1"_w}}));
    // a quantity of 105 shows its last two digits
    EXPECT_EQ(p2[12].substr(101, 3), "05 ");
    // The total keeps the whole quantity, 105, although the invoice line has room for two digits
    // only.
    EXPECT_EQ(p2[14], "Totaux --> Actes  105  Montant à régler 1234,50 Euros"_w);
}

TEST(Bordereaux, OrientationHorizontale)
{
    Bordereaux s;
    // Set before charger, which hands the orientation to the print settings.
    s.ctx.tabParamEdition[3].valeur = "H";
    s.charger();
    ASSERT_TRUE(s.imprimer("2", "2").imprime);
    const auto& p = s.imp.documents()[0].pages;
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].orientation, Orientation::Paysage);
    const auto t = essai::textes(p[0]);
    // The wider page moves the title from 20 to 35 blanks, and the closing lines go up to fit its
    // smaller height.
    EXPECT_EQ(t[0].texte, std::string(35, ' ') + "BORDEREAU DE FACTURATION ");
    EXPECT_EQ(t[t.size() - 3].y, 9000);
    EXPECT_EQ(t[t.size() - 2].y, 9500);
    EXPECT_EQ(t[t.size() - 1].y, 10000);
}

TEST(Bordereaux, ProvisoireALaSuite)
{
    Bordereaux s;
    // The lower-case letter selects the provisional form as well.
    s.ctx.tabParamEdition[11].valeur = "p";
    s.charger();
    // With both ends of the range empty, every rank is printed.
    ASSERT_TRUE(s.imprimer("", "").imprime);
    const auto& doc = s.imp.documents()[0];
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto l = lignes(doc.pages[0]);
    const std::string tete = "REGIME GENERAL  ( 1 )  Section 1  Frais de séjour"_w;
    const std::vector<std::string> debut = {
        colonnes({{1, tete}, {68, "505-1"}}, 80),
        Tirets89,
        colonnes({{1, tete + "  Caisse  691 Taux  100 %  Lot  7"}}),
        colonnes({{1, "Nature du risque -> 10 MT -> 41 DMT -> 320 Type d'acte -> SNS"}}),
        Tirets121,
        Entetes,
        ligne1Martin(),
        ligne2Martin(),
    };
    ASSERT_GE(l.size(), debut.size());
    // Only the first block is compared in full. It has eight lines up to the end of the MARTIN
    // invoice, two for DURAND, the total at index 10 and the dashes at 11.
    EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + long(debut.size())), debut);
    EXPECT_EQ(l[10], "Totaux --> Actes  11  Montant à régler 2055,00 Euros"_w);
    EXPECT_EQ(l[11], std::string(128, '-'));
    EXPECT_EQ(l[12], colonnes({{1, tete}, {68, "505-2"}}, 80));
    EXPECT_EQ(l.back(), std::string(128, '-'));
    // The first slip takes 12 lines. The second has a single invoice, so two lines fewer: 12 + 10
    // = 22, all on one page.
    EXPECT_EQ(l.size(), 22u);
}

TEST(Bordereaux, PlageEtNumeroParDestinataire)
{
    Bordereaux s;
    // ranks 1 to 5: 1 and 2 for 01-691, then 3 to 5 for 02-691
    s.f.resize(6, s.f[2]);
    // The three added invoices are copies of the third, with the same case and act line. Only
    // rank, number and regime change, the numbers running from 5050004 to 5050006.
    for (int i = 3; i < 6; ++i) {
        s.f[size_t(i)].rang = i;
        s.f[size_t(i)].numero = 5050001 + i;
        s.f[size_t(i)].regime = "02";
    }
    s.charger();
    ASSERT_TRUE(s.imprimer("4", "4").imprime);
    const auto& doc = s.imp.documents()[0];
    ASSERT_EQ(doc.pages.size(), 1u);
    const auto l = lignes(doc.pages[0]);
    // Rank 4 is the second of destination 02-691 after rank 3, so its slip is number 2 even though
    // rank 3 is not printed.
    EXPECT_EQ(l[3], colonnes({{1, "2 rue de Brest"}, {58, "505-4"}, {90, "No Bordereau/envoi  2"}}));
    EXPECT_EQ(l[8].substr(0, 21), "MSA  ( 2 )  Section 1");

    // an empty last rank prints every rank from the first on
    ASSERT_TRUE(s.imprimer("2", "").imprime);
    // Ranks 2, 3, 4 and 5 give one page each.
    EXPECT_EQ(s.imp.documents()[1].pages.size(), 4u);
}

TEST(Bordereaux, AvoirAvecSesTotauxSigneesEtSonSautDePage)
{
    Bordereaux s;
    s.f[0].natOper = s.f[1].natOper = "5";
    // The totals carry the sign while the acts keep their positive quantities, so the slip still
    // counts 11 acts.
    s.f[0].totBases = -181250;
    s.f[1].totBases = -18125;
    // Without this the 61.25 would be added to the negative base and the line would show -120.00
    // instead of -181.25.
    s.f[1].troc1 = 0;
    s.charger();
    ASSERT_TRUE(s.imprimer("1", "1").imprime);
    const auto t = essai::textes(s.imp.documents()[0].pages[0]);
    const size_t n = t.size();
    EXPECT_EQ(t[n - 3].texte, "Totaux --> Actes  11  Montant à régler -1993,75 Euros"_w);
    EXPECT_EQ(t[n - 3].y, 14000);
    // Counted from the end: two signatory lines, the total, then the two lines of the second
    // invoice, of which this is the first.
    EXPECT_EQ(t[n - 5].texte.substr(101), " 1  -181,25  -181.25 ");
}

TEST(Bordereaux, MontantDUnMillionImprimeEnEntier)
{
    Bordereaux s;
    s.f[2].totBases = 99999999; // with the mutual part: 1 234 567.89
    s.f[2].troc1 = 23456790;
    s.charger();
    ASSERT_TRUE(s.imprimer("2", "2").imprime);
    const auto l = lignes(s.imp.documents()[0].pages[0]);
    // Amounts are normally set in eight characters. These need ten, so they push the line to the
    // right and lose no digit.
    EXPECT_EQ(l[12].substr(101), "05 1234567,89 1234567.89 ");
    EXPECT_EQ(l[14], "Totaux --> Actes  105  Montant à régler 1234567,89 Euros"_w);
}

TEST(Bordereaux, PartDuForfaitJournalier)
{
    Bordereaux s;
    // section 2 bills the forfait: 2 days of 2026 at 20.00 (the dated table) in its lines
    Acte a;
    a.debut = "260302";
    a.fin = "260303";
    a.qte = 2;
    a.montant = 40250;
    a.marque = "R";
    Acte b = a;
    b.debut = b.fin = "990301"; // 1999: before the table
    b.qte = 1;
    b.montant = 20000;
    // The two lines are added after the four written by the fixture, which makes them numbers 5
    // and 6, as premiere and derniere say below.
    std::string c = s.lire("factures\\FAC505-C.DRV") + a.enreg() + b.enreg();
    s.ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-C.DRV", c);
    s.f[2].section = "02";
    s.f[2].lettre = "B";
    s.f[2].premiere = 5;
    s.f[2].derniere = 6;
    // The invoice total is the sum of its two lines, 402.50 + 200.00.
    s.f[2].totBases = s.f[2].totRemb = 60250;
    s.charger();
    // The expected box is announced before printing. It comes from the 1999 line, which the dated
    // table does not cover, and it also counts as the single warning of the result.
    s.dialogues->attendMessage(edition::messageForfait() + "  Facture 5050003 dossier 1");
    auto r = s.imprimer("2", "2");
    ASSERT_TRUE(r.imprime);
    EXPECT_EQ(r.avertissements.size(), 1u);
    const auto l = lignes(s.imp.documents()[0].pages[0]);
    EXPECT_EQ(l[0].substr(0, 20 + 25), std::string(20, ' ') + "BORDEREAU DE FACTURATION ");
    // With section 2 the heading takes the name of that section instead of CMPP DU PORT.
    EXPECT_EQ(l[1].substr(0, 15), "HOPITAL DE JOUR");
    // 2 x 20.00 from the table, 20.00 of the section for 1999
    EXPECT_EQ(l.at(14), "Totaux --> Actes  3  Montant à régler 602,50 Euros           Prix de journée  542,50   "
                        "Forfait journalier 60,00"_w);
    s.dialogues->verifierFin();
}

TEST(Bordereaux, TauxNonValideRienNEstImprime)
{
    Bordereaux s;
    s.f[2].taux = "015";
    s.charger();
    s.dialogues->attendMessage("Impression impossible (taux non valide (colonne taux)");
    auto r = s.imprimer("1", "1"); // the rank checked is out of the range: every row counts
    EXPECT_FALSE(r.imprime);
    EXPECT_TRUE(s.imp.documents().empty());
    EXPECT_FALSE(s.imp.documentEnCours());
    // A refusal also gives the list back to the user.
    EXPECT_EQ(s.listes, (std::vector<bool>{false, true}));
}

TEST(Bordereaux, PanneDImprimanteLaissePouvoirRecommencer)
{
    Bordereaux s;
    s.charger();
    s.imp.simulerPanne();
    s.dialogues->attendMessage("Erreur imprimante ! Veuillez vérifier vos connexions.\r\n\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form1.cal5"_w);
    EXPECT_FALSE(s.imprimer().imprime);
    // Each recorded box starts with its title and a bar, so this checks the title.
    EXPECT_EQ(s.dialogues->vus().back().substr(0, 12), "FACTURATION|");
    EXPECT_FALSE(s.imp.documentEnCours());
    EXPECT_EQ(s.listes, (std::vector<bool>{false, true}));
    s.imp.simulerPanne(false);
    ASSERT_TRUE(s.imprimer().imprime);
    // The failed attempt leaves no document behind: only the second one is counted.
    EXPECT_EQ(s.imp.documents().size(), 1u);
}

TEST(Bordereaux, DossierIllisibleArreteLeProgramme)
{
    Bordereaux s;
    // The first invoice of the rank can still be read; it is the second one that stops the
    // printing.
    s.f[1].dossier = 9; // no such case file
    s.charger();
    s.dialogues->attendMessageDebut("Erreur dans module lecture ");
    EXPECT_THROW(s.imprimer(), FinProgramme);
    // Although the exception leaves the printing midway, the document must not stay open.
    EXPECT_FALSE(s.imp.documentEnCours());
    EXPECT_TRUE(s.imp.documents().empty());
}
