// The print of a NOEMIE return file (the "Impression" column): the fixture of four NOEMIE
// files written by data/tele/fabrique.py from the block rules.
#include <gtest/gtest.h>

#include "billing/noemie.h"
#include "billing/poste_tele.h"
#include "platform/cp1252.h"

using namespace essai;

namespace {

const std::string CRLF = "\r\n";
const std::string W = "C:\\TELECNAM\\KRX";
const std::string Copie = "D:\\TELECNAM\\KRX\\XRK501-A.dp3";

std::string dp3() { return dore("billing/data/tele/XRK501-A.DP3"); }

// A line of 110 characters with texts at their positions.
std::string place(std::vector<std::pair<size_t, std::string>> z)
{
    std::string l(110, ' ');
    for (auto& [p, t] : z) l.replace(p - 1, t.size(), t);
    return l;
}
// The expected line of one payment. The amount is aligned on the right edge: "123,45" has 6
// characters, so it starts at 111 - 6 = 105 and ends in column 110. The sign has column 98 to
// itself.
std::string detail(const char* lot, const char* facture, const char* identite, const char* nom, const char* benef,
                   char signe, const std::string& montant)
{
    return place({{1, lot}, {5, facture}, {16, identite}, {34, nom}, {59, benef}, {98, std::string(1, signe)},
                  {111 - montant.size(), montant}});
}

// A screen with the return file in place and the print mode already answered: "S" for the
// synthesis, "T" or "t" for the full listing, while another letter prints nothing. An empty
// fichier leaves the file absent.
struct Poste : PosteTele {
    explicit Poste(const std::string& mode = "S", const std::string& fichier = dp3())
    {
        reponses = {{5, mode}};
        site.imprimante.setTaille(5); // every line of the fixture on one page
        if (!fichier.empty()) {
            site.ctx.disque->creerDossiers(W);
            site.ctx.disque->ecrireTout(W + "\\XRK501-A.DP3", fichier);
        }
        ouvrir();
    }
    // Queues the boxes in the order they come, clicks the print column of row 1 and checks that
    // none is left over. The anomaly box, when expected, falls between the name of the file and
    // the block count.
    void imprimer(const std::string& blocs, const std::string& fin, bool anomalie = false)
    {
        dlg().attendMessage("Fichier à imprimer "_w + Copie);
        if (anomalie) dlg().attendMessage(noemie::messageAnomalie());
        dlg().attendMessage(blocs + "  blocs").attendMessage("FIN EDITION " + fin);
        clic(1, teletrans::ColImpression);
        dlg().verifierFin();
    }
};

const std::string Tirets74(74, '-');

} // namespace

// The fixture holds four files: rejects, acknowledgement and two payment files. The expected lines
// are built in print order and compared as a whole, blank lines included, so a change of layout
// shows here first.
TEST(Noemie, SyntheseDesRejetsAccusesEtReglements)
{
    Poste p;
    p.imprimer(" 43", " 44");
    EXPECT_EQ(p.jeux, std::vector<std::string>{"znoe-1"});
    EXPECT_EQ(p.site.lire(Copie), dp3()); // copied beside the B2 file, drive C being another
    ASSERT_EQ(p.site.imprimante.documents().size(), 1u);
    auto tete = [](const std::string& titre, const char* ref) {
        return std::vector<std::string>{titre,
                                        "",
                                        "Destinataire ....... 29000000129100",
                                        "Grand régime caisse  00129"_w,
                                        "Date ............... 260310",
                                        "Référence .......... "_w + ref};
    };
    std::vector<std::string> a;
    auto ajouter = [&](std::vector<std::string> v) { a.insert(a.end(), v.begin(), v.end()); };
    const std::string fin = "999 " + std::string(60, '-');
    ajouter(tete("REJETS Fichier XRK501-A", "0900"));
    ajouter({"Compte rendu          Facture n° : 005010002"_w, fin, "", ""});
    ajouter(tete("ARL Fichier XRK501-A", "0930"));
    ajouter({fin, "", ""});
    ajouter(tete("REMBOURSEMENTS Fichier XRK501-A", "0572"));
    ajouter({"Date du virement ... 260315", "", "Début du lot numéro  005 en date du 260314"_w, ""});
    ajouter({detail("005", "  5010001", "1850729123456 45", "LE GALL YANN", "LE GALL ELISE", ' ', "123,45")});
    // Two payments of one invoice are followed by their difference: 725,00 - 25,00 = 700,00. The
    // single payment of 5010001 before them gets no such line.
    ajouter({detail("005", "  5010003", "1850729123456 45", "LE GALL YANN", "LE GALL ELISE", ' ', "725,00"),
             detail("005", "  5010003", "1850729123456 45", "LE GALL YANN", "LE GALL ELISE", 'N', "-25,00"),
             place({{87, "Différence "_w}, {105, "700,00"}}), std::string(88, '-')});
    // The lot adds up by sign: 123,45 + 725,00 = 848,45 paid, -25,00 taken back, 823,45 left.
    ajouter({"", "Total du lot :  REGULATION  = -25,00", "Total du lot :  REGLEMENT   = 848,45", "",
             "                 Difference  = 823,45", "", "", Tirets74});
    ajouter({"", "Début du lot numéro  006 en date du 260314"_w, ""});
    ajouter({detail("006", "  5010002", "2100729654321 12", "MARTIN PAUL", "MARTIN LEA", ' ', "12 346,00")});
    // No amount was taken back in this lot, so neither the REGULATION nor the Difference line is
    // printed; a blank line remains.
    ajouter({"", "Total du lot :  REGLEMENT   = 12 346,00", "", "", "", Tirets74});
    // Both lots together: 848,45 + 12 346,00 = 13 194,45, and less 25,00 that makes 13 169,45.
    ajouter({"Total Caisse :  REGULATION  = -25,00", "Total Caisse :  REGLEMENT   = 13 194,45", "",
             "                Difference  = 13 169,45", fin, "", ""});
    // The caisse totals of the last file carry the third's.
    ajouter(tete("REMBOURSEMENTS Fichier XRK501-A", "0573"));
    ajouter({"", "Début du lot numéro  007 en date du 260320"_w, ""});
    ajouter({detail("007", "  5010004", "2100729654321 12", "MARTIN PAUL", "MARTIN LEA", ' ', "5,00")});
    ajouter({"", "Total du lot :  REGLEMENT   = 5,00", "", "", "", Tirets74});
    // The 5,00 of this file is added to the 13 194,45 of the one before, and its -25,00 comes back
    // although lot 007 has none.
    ajouter({"Total Caisse :  REGULATION  = -25,00", "Total Caisse :  REGLEMENT   = 13 199,45", "",
             "                Difference  = 13 174,45", fin});
    EXPECT_EQ(p.lignes(0), a);

    // The on-screen trace, compared up to the first lot of the third file. File 1 is written
    // without a leading blank in front of its entries, the following ones with one.
    std::vector<std::string> t = {"Début fichier numéro  1"_w, "FIN 999", "1  REJETS Fichier XRK501-A", "1  020",
                                  "1  100  facture 005010002", "1  110  2100729654321 12   MARTIN PAUL",
                                  "1  120   MARTIN LEA", "1  220", "1  990", "1  290", "1  999",
                                  "Début fichier numéro  2"_w, "FIN 999", " 2  ARL Fichier XRK501-A", " 2  040", " 2  150",
                                  " 2  999", "Début fichier numéro  3"_w, "FIN 999", " 3  REMBOURSEMENTS Fichier XRK501-A",
                                  " 3  070", " 3  080  lot no 005"};
    // Has to come first: the range built on the next line would run past the end of a shorter
    // trace.
    ASSERT_GT(p.trace.size(), t.size());
    EXPECT_EQ(std::vector<std::string>(p.trace.begin(), p.trace.begin() + long(t.size())), t);
    EXPECT_EQ(p.trace.back(), " 4  999");
}

// The mode is given in lower case to show that it is accepted like "T". This mode lists the
// records themselves instead of laying them out.
TEST(Noemie, EditionTotale)
{
    Poste p("t");
    p.imprimer(" 43", " 44");
    const auto l = p.lignes(0);
    const std::string b = dp3();
    ASSERT_GE(l.size(), 12u);
    // The header block whole, then the records cut at "@".
    EXPECT_EQ(l[0], "000-" + b.substr(3, 125));
    EXPECT_EQ(l[1], "020-");
    EXPECT_EQ(l[2], "");
    EXPECT_EQ(l[3], "100-  005010002");
    EXPECT_EQ(l[4], "110-  210072965432112 MARTIN PAUL");
    EXPECT_EQ(l[7], "990-");
    EXPECT_EQ(l[8], "290-");
    EXPECT_EQ(l[9], "");
    // The first file ends with its ninth block, at offset 8 * 128 = 1024; 3 more skip the "999"
    // that the listing writes itself.
    EXPECT_EQ(l[10], "999-" + b.substr(8 * 128 + 3, 125));
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l[12], std::string(113, '-'));
    // A record over two blocks comes out whole.
    const std::string suite = "110-  185072912345645 LE GALL YANN" + std::string(16, ' ') + "SUITE ";
    // Looked up by its beginning rather than by an index, as its rank depends on all the records
    // before it.
    auto longue = std::find_if(l.begin(), l.end(), [&](const std::string& x) { return x.rfind(suite, 0) == 0; });
    ASSERT_NE(longue, l.end());
    // 229 characters, more than one block of 128 can hold, so the two parts have been joined.
    EXPECT_EQ(longue->size(), 4u + 46u + 180u - 1u);
    // One dashed line closes each of the four files.
    EXPECT_EQ(std::count(l.begin(), l.end(), std::string(113, '-')), 4);
    // The file counter stays at 1.
    EXPECT_EQ(std::count(p.trace.begin(), p.trace.end(), "Début fichier numéro  1"_w), 4);
    EXPECT_EQ(std::count(p.trace.begin(), p.trace.end(), "FIN 999"), 4);
}

TEST(Noemie, UnFichierCoupeEstCompleteEtSignale)
{
    // 300 bytes are two blocks of 128 and 44 bytes of a third. With the trailer added that makes
    // the 4 blocks announced below.
    Poste p("S", dp3().substr(0, 300));
    p.imprimer(" 4", " 5", true);
    // The header, the records of the first blocks, a trailer of "9"s.
    const auto l = p.lignes(0);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "REJETS Fichier XRK501-A");
    // The trace looks like that of a whole file, since the added trailer closes it; the anomaly
    // box is what tells the user.
    EXPECT_EQ(p.trace[1], "FIN 999");
    EXPECT_EQ(p.trace.back(), "1  999");
}

// Three ways to print nothing: the file is not there, the question is cancelled, or the answer is
// no known mode.
TEST(Noemie, AbsentAnnuleOuSansMode)
{
    {
        Poste p("S", "");
        // The message names the path on C, where the return file is looked for, and not the copy
        // on D.
        p.dlg().attendMessage("Le fichier Noémie : "_w + CRLF + CRLF + W + "\\XRK501-A.DP3" + CRLF + CRLF + "n'existe pas.");
        p.clic(1, teletrans::ColImpression);
        p.dlg().verifierFin();
        EXPECT_FALSE(p.traceVisible);
        EXPECT_TRUE(p.jeux.empty());
    }
    {
        Poste p;
        // With the question cancelled no box may appear: nothing is queued, and no document is
        // printed.
        p.retour = 0;
        p.clic(1, teletrans::ColImpression);
        p.dlg().verifierFin();
        EXPECT_TRUE(p.site.imprimante.documents().empty());
    }
    // With an unknown mode the file is still read and its blocks counted, but the trace gets just
    // a start and an end line for each of the four files, hence 8.
    Poste p("X");
    p.imprimer(" 43", " 44");
    EXPECT_TRUE(p.site.imprimante.documents().empty());
    EXPECT_EQ(std::count(p.trace.begin(), p.trace.end(), "FIN 999"), 4);
    EXPECT_EQ(p.trace.size(), 8u);
}

TEST(Noemie, BlocsDeFinSansArobaseEtEnregistrementsCourts)
{
    // Built block by block: a start, an end block without "@", an entry with a short record.
    auto bloc = [](std::string t) { t.resize(128, ' '); return t; };
    std::string o = bloc("000CP") + bloc("1220 sans arobase") + bloc("1220@") + bloc("1990@") + bloc("999");
    std::vector<std::string> imprime, liste;
    // The first function receives the printed lines, the second the trace, so the edition can be
    // tested without a printer or a screen.
    noemie::Sortie s{[&](const std::string& l) { imprime.push_back(l); }, [&](const std::string& l) { liste.push_back(l); }};
    noemie::editer(noemie::decouper(o).blocs, noemie::Mode::Totale, "R", s);
    ASSERT_GE(imprime.size(), 4u);
    // The leading "1" and the code take 4 characters, which the listing replaces by "220-". With
    // no "@" to cut at, the rest of the block is kept, blanks included; the next one is cut at its
    // "@" and comes out empty.
    EXPECT_EQ(imprime[1], "220-" + bloc("1220 sans arobase").substr(4));
    EXPECT_EQ(imprime[2], "220-");
    EXPECT_EQ(imprime[3], "990-");
    // Blocks are numbered from 1 in this warning, so the second of the five is block 2.
    EXPECT_EQ(liste[1], "Bloc 2 : fin d'enregistrement sans @, gardée entière"_w);

    // Synthesis: a "220" cut short reads as blanks past its end; an entry of 0 detail
    // allows no detail line.
    imprime.clear();
    liste.clear();
    noemie::editer(noemie::decouper(o).blocs, noemie::Mode::Synthese, "R", s);
    // Both "220" blocks count, the one without "@" as well as the short one.
    EXPECT_EQ(std::count(liste.begin(), liste.end(), "1  220"), 2);
    ASSERT_GE(imprime.size(), 3u);
    // The closing line is third from the end because two more lines follow it.
    EXPECT_EQ(imprime[imprime.size() - 3], "999 " + std::string(60, '-'));
}

// Checks the columns of a payment line. Amounts come in as whole centimes, 12345 giving "123,45".
TEST(Noemie, LignesDeDetail)
{
    // Leading zeros of the invoice number turn to blanks. Names too long for their column are cut,
    // the 30 characters to 23 and the 40 to 37, so they cannot run into the next field.
    EXPECT_EQ(noemie::ligneDetail("001", "000000123", "1850729123456 45", std::string(30, 'N'), std::string(40, 'B'), ' ', 12345),
              place({{1, "001"}, {5, "      123"}, {16, "1850729123456 45"}, {34, std::string(23, 'N')},
                     {59, std::string(37, 'B')}, {105, "123,45"}}));
    // A short invoice number is aligned right on 9, so "1" lands in column 13. The sign 'N' makes
    // the amount negative, and 5 centimes still get their zeros: "-0,05".
    EXPECT_EQ(noemie::ligneDetail("001", "1", "", "", "", 'N', 5), place({{1, "001"}, {13, "1"}, {98, "N"}, {106, "-0,05"}}));
    // The amount ends in column 110 as on the payment lines, so the minus sign moves its start
    // from 105 to 104.
    EXPECT_EQ(noemie::ligneDifference(-12345), place({{87, "Différence "_w}, {104, "-123,45"}}));
}
