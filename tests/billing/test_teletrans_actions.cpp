// The per-file actions of the teletransmission screen on the fixture B2 file of three lots:
// the dump, the recapitulative bordereau, the lot renumbering, the floppy copy.
#include <gtest/gtest.h>

#include "billing/controleb2.h"
#include "billing/poste_tele.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;

namespace {

const std::string CRLF = "\r\n";
const std::string F = "D:\\TELECNAM\\KRX\\KRX501-A";

// Positions count from 1, as in a record description, hence the - 1 for substr.
std::string champ(const std::string& r, size_t pos, size_t n) { return r.substr(pos - 1, n); }

// A record cut at the widths of its layout, each field followed by "-".
std::string coupe(const std::string& r, const std::vector<int>& largeurs)
{
    // p is the position of the next field, counted from 1. With widths 1, 9, 6 the fields start at
    // 1, 2 and 11, and the last one is followed by "-" too.
    std::string l;
    size_t p = 1;
    for (int w : largeurs) {
        l += champ(r, p, size_t(w)) + "-";
        p += size_t(w);
    }
    return l;
}

// The widths of the seven layouts, as the record tables give them.
const std::vector<int> W000 = {3, 2, 14, 6, 2, 14, 6, 2, 6, 6, 4, 2, 1, 1, 13, 3, 6, 30, 7};
// Each of the seven lists adds up to 128, the length of a record. Here the first four widths make
// 1 + 9 + 6 + 3 = 19, so the fifth field is the lot number at offset 19, the one the renumbering
// changes.
const std::vector<int> W1 = {1, 9, 6, 3, 3, 3, 2, 2, 40, 2, 6, 1, 2, 1, 6, 1, 2, 3, 1, 34};
const std::vector<int> W2 = {1, 9, 14, 2, 3, 9, 1, 9, 2, 3, 4, 1, 6, 6, 3, 3, 2, 1, 6, 9, 1, 6, 1, 6, 6, 2, 2, 10};
const std::vector<int> W3 = {1, 9, 14, 2, 3, 9, 2, 3, 6, 6, 5, 3, 1, 5, 1, 5, 7, 8, 3, 8, 8, 7, 3, 1, 1, 7};
const std::vector<int> W5 = {1, 9, 14, 2, 3, 9, 3, 8, 8, 8, 8, 8, 8, 8, 17, 8, 6};
// The first nine widths make 51, so the tenth field, three wide, is the lot number of the lot
// trailer, read at offset 51 by the renumbering tests.
const std::vector<int> W6 = {1, 9, 3, 4, 4, 3, 9, 9, 9, 3, 1, 1, 4, 36, 32};
const std::vector<int> W999 = {3, 2, 14, 6, 2, 14, 6, 2, 6, 8, 19, 3, 43};

// A tail shorter than 128 bytes is kept as a last, short element, and an empty string gives no
// element at all.
std::vector<std::string> enregistrements(const std::string& o)
{
    std::vector<std::string> r;
    for (size_t p = 0; p < o.size(); p += 128) r.push_back(o.substr(p, 128));
    return r;
}

} // namespace

// The dump is checked twice: through its progress callbacks, and line by line against a listing
// rebuilt here from the same file with the width lists above.
TEST(Vidage, UneLigneParEnregistrementSelonSaDisposition)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    int debut = -1, fin = 0;
    std::vector<int> avance;
    p.e.debutVidage = [&](int n) { debut = n; };
    // Packs the record number and the total into one value: the last call, record 26 of 26, gives
    // 26 * 100 + 26 = 2626.
    p.e.vidage = [&](int k, int n) { avance.push_back(k * 100 + n); };
    p.e.finVidage = [&] { ++fin; };
    p.clic(1, teletrans::ColVidage);
    p.dlg().verifierFin();
    ASSERT_EQ(p.site.imprimante.documents().size(), 1u);
    EXPECT_EQ(p.site.imprimante.documents()[0].pages[0].orientation, Orientation::Paysage);
    EXPECT_EQ(debut, 26);
    EXPECT_EQ(fin, 1);
    ASSERT_EQ(avance.size(), 26u);
    EXPECT_EQ(avance.back(), 2626);

    // Five lines come before the records: the title, an empty line, the font line and two empty
    // lines. The tests on damaged files count from there.
    std::vector<std::string> attendu = {"Liste de contrôle (vidage) Fichier TELECNAM\\KRX\\KRX501-A"_w, "", "Arial   7", "", ""};
    for (const std::string& r : enregistrements(SiteTele::b2())) {
        // An empty line follows types 0, 1, 5 and 6. Types 2 and 3 have none, so the lines of an
        // invoice stay together, nor has the file trailer.
        switch (r[0]) {
        case '0': attendu.push_back(coupe(r, W000)); attendu.push_back(""); break;
        case '1': attendu.push_back(coupe(r, W1)); attendu.push_back(""); break;
        case '2': attendu.push_back(coupe(r, W2)); break;
        case '3':
            // Type 3 has two layouts, told apart by the byte at offset 38. With an S there the
            // widths add up to 66, so the rest of the record is not printed; otherwise W3 takes
            // that byte as the first half of a field two wide.
            attendu.push_back(r[38] == 'S' ? coupe(r, {1, 9, 14, 2, 3, 9, 1, 2, 9, 1, 2, 6, 6, 1}) : coupe(r, W3));
            break;
        case '5': attendu.push_back(coupe(r, W5)); attendu.push_back(""); break;
        case '6': attendu.push_back(coupe(r, W6)); attendu.push_back(""); break;
        case '9': attendu.push_back(coupe(r, W999)); break;
        }
    }
    EXPECT_EQ(p.lignes(0), attendu);
    for (const Trace& t : p.site.imprimante.documents()[0].pages[0].traces) EXPECT_EQ(t.police.taille, 7);
}

TEST(Vidage, EnregistrementsHorsNormeEtFichierVide)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    const std::string b = SiteTele::b2();
    // "4" keeps the layout of the record before (an act line), "X" counts as "0"; a file cut
    // short is said, and its whole records are dumped.
    std::string o = b.substr(0, 128) + "4" + b.substr(129, 127) + "X" + b.substr(1, 127) + "999";
    // Those faults and no other: a file cut short (its length, no trailer), two unknown types.
    EXPECT_EQ(controleb2::controler(o).places(),
              (std::vector<std::pair<size_t, int>>{{0, 0}, {2, 1}, {3, 1}, {0, 0}}))
        << controleb2::controler(o).texte();
    p.ctx().disque->ecrireTout(F, o);
    // The length is 3 * 128 + 3 = 387. It is reported once, and the dump then goes on with the
    // three whole records.
    p.dlg().attendMessage(teletrans::messageLongueur(F, int64_t(o.size())));
    p.clic(1, teletrans::ColVidage);
    p.dlg().verifierFin();
    const auto l = p.lignes(0);
    // Five heading lines, the file header and its empty line, then the two unknown records.
    // Neither of these is followed by an empty line although both use the layout of type 0, and
    // the tail "999" is not printed.
    ASSERT_EQ(l.size(), 9u);
    EXPECT_EQ(l[6], "");
    EXPECT_EQ(l[7], coupe("4" + b.substr(129, 127), W000));
    EXPECT_EQ(l[8], coupe("X" + b.substr(1, 127), W000));

    p.ctx().disque->ecrireTout(F, "");
    p.dlg().attendMessage("Fichier " + F + "vide");
    p.clic(1, teletrans::ColVidage);
    p.dlg().verifierFin();
    // The count is still the one of the first dump: an empty file gives its message and no
    // document.
    EXPECT_EQ(p.site.imprimante.documents().size(), 1u);
}

// ---------------------------------------------------------------- bordereau

namespace {

// Reads a whole row as text, so that a failed comparison shows all its columns at once.
std::vector<std::string> ligne(const Grille& g, int r)
{
    std::vector<std::string> v;
    for (int c = 0; c < g.colonnes(); ++c) v.push_back(g.texte(r, c));
    return v;
}

// Queues the messages of a bordereau that runs to its end, in their order. It has to be called
// before the click; a bordereau that stops on the way needs its own list, as its last message
// differs.
void attendreBordereau(PosteTele& p)
{
    p.dlg()
        .attendMessage("D:\\VBKRXSSS  TELECNAM\\KRX\\KRX501-A  " + F)
        .attendMessage(F)
        .attendMessage("Impression terminée"_w);
}

} // namespace

TEST(Bordereau, LeTableauDuFichier)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    attendreBordereau(p);
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    EXPECT_EQ(p.jeux, std::vector<std::string>{"qdx-75"});
    const Grille& g = p.grid1;
    EXPECT_FALSE(g.visible());
    ASSERT_EQ(g.colonnes(), 13);
    EXPECT_EQ(g.lignesFixes(), 3);
    EXPECT_EQ(g.police, "Arial");
    const std::string etab = "ETABLISSEMENT: " + CRLF + "CMPP DU PORT( n° finess : 290000009)"_w + CRLF + "2 rue de Brest" +
                             CRLF + "BP 12" + CRLF + "29000 QUIMPER" + CRLF + "RIB 30002 00550 0000157841Z 25";
    const std::string caisse = "CPAM DU FINISTERE (01-291)" + CRLF + "1 BD DU FINISTERE" + CRLF + "CS 30001" + CRLF + "29000 QUIMPER";
    // The heading text is repeated in the columns it spans: 0 to 5 for the establishment, 6 to 12
    // for the fund.
    for (int c = 0; c < 13; ++c) EXPECT_EQ(g.texte(0, c), c <= 5 ? etab : caisse) << c;
    // The establishment block has six lines against four for the fund, and the row takes the
    // height of the taller one: 6 * 240 + 100 = 1540.
    EXPECT_EQ(g.hauteurLigne(0), 6 * 240 + 100); // the bank details' line too
    EXPECT_EQ(g.texte(1, 7), "BORDEREAU RECAPITULATIF DES FACTURES  - Date : 15/03/2026");
    EXPECT_EQ(ligne(g, 2), (std::vector<std::string>{"F", "NIR + clé"_w, "D", "Nom", "N", "R", "A", "AMO", "AMC", "TOT",
                                                      "Début"_w, "Fin", "Type"}));
    // The last column exists and is filled, but its width of 0 hides it.
    EXPECT_EQ(g.largeurColonne(12), 0);
    EXPECT_EQ(g.largeurColonne(1), 1800);

    using L = std::vector<std::string>;
    // A text across the whole row reads as the same text in all 13 columns.
    auto fusion = [](const std::string& t) { return L(13, t); };
    // A lot's total adds the AMO and AMC columns, not TOT. For lot 5 that is 906,25 + 725,00 +
    // 80,00 = 1711.25; for lot 6 it is 360, although its TOT column shows 450,00. Amounts in the
    // columns use a comma, those in the lot totals a point without trailing zeros.
    const std::vector<L> corps = {
        fusion("Lot n° :  5 "_w + std::string(50, '~')),
        fusion(" "),
        {" 5010001", "1 85 07 29 123 456 86", " 1", "LE GALL(YANN)", "12/03/2015", "2", "5", "906,25", "", "906,25",
         "01/01/2026", "21/01/2026", " "},
        {" 5010002", "2 10 07 29 654 321 41", " 2", "MARTIN(PAUL)", "01/02/2018", "1", "4", "725,00", "80,00",
         "805,00", "01/12/2024", "31/12/2024", " "},
        fusion("Total du Lot n° :  5  [  2 factures ] [Montant total :  1711.25 ]"_w),
        fusion(" "),
        fusion("Lot n° :  6 "_w + std::string(50, '~')),
        fusion(" "),
        // the complement records' dates are no acts
        {" 5010003", "1 85 07 29 123 456 86", " 1", "LE GALL(YANN)", "12/03/2015", "2", "3", "360,00", "", "450,00",
         "01/02/1995", "15/02/1995", " "},
        fusion("Total du Lot n° :  6  [  1 factures ] [Montant total :  360 ]"_w),
        fusion(" "),
        fusion("Lot n° :  7 "_w + std::string(50, '~')),
        fusion(" "),
        // care authorisation 17: the case's last one
        {" 5010004", "2 10 07 29 654 321 41", " 2", "MARTIN-DURAND(PAULINE)", "01/02/2018", "1", "0", "", "", ",00",
         "01/01/2026", "31/01/2026", " "},
        fusion("Total du Lot n° :  7  [  1 factures ] [Montant total :  0 ]"_w),
        fusion(" "),
    };
    // Three heading rows, the 16 rows of the body and one row of grand totals, 20 in all.
    ASSERT_EQ(g.lignes(), 3 + int(corps.size()) + 1);
    for (size_t i = 0; i < corps.size(); ++i) EXPECT_EQ(ligne(g, int(3 + i)), corps[i]) << i;
    const int t = g.lignes() - 1;
    // The acts are the sum of column A, 5 + 4 + 3 + 0 = 12, and the amount is the sum of the lot
    // totals, 1711.25 + 360 + 0.
    EXPECT_EQ(g.texte(t, 0), "Nombre de lots :  3" + CRLF + "Nombre de factures :  4" + CRLF + "Total des actes : 12" + CRLF +
                                 "Total facturation = 2 071,25");
    EXPECT_EQ(g.texte(t, 12), "Signature du responsable" + CRLF + CRLF + CRLF + "Visa de l'agent comptable");
    EXPECT_EQ(g.hauteurLigne(t), 1500);
    // Row 4 is the thin rule under a lot's title and row 8 the gap after its total. Both hold a
    // single space, and their height alone sets them apart.
    EXPECT_EQ(g.hauteurLigne(4), 30);
    EXPECT_EQ(g.hauteurLigne(8), 50);
    EXPECT_EQ(g.cellule(3, 0).fond, 0xF1F1F1);
    EXPECT_EQ(g.cellule(4, 0).fond, 0x858585);
    EXPECT_TRUE(g.cellule(7, 0).gras);
    EXPECT_EQ(g.fond, 0xD0EAFF);

    ASSERT_EQ(p.site.imprimante.documents().size(), 1u);
    EXPECT_EQ(p.site.imprimante.documents()[0].titre, "VOLEN informatique ( Fichier " + F + ")");
    auto textes = p.imprime(0);
    EXPECT_NE(std::find(textes.begin(), textes.end(), "MARTIN(PAUL)"), textes.end());
    EXPECT_NE(std::find(textes.begin(), textes.end(), "Visa de l'agent comptable"), textes.end());

    const std::vector<std::string> suivi = {"Début de fichier"_w, std::string(30, '_'), "Nouveau Lot N°  5"_w, std::string(30, '_'),
                                            "Facture N°  5010001"_w, "Début"_w, "Fin", std::string(30, '/')};
    // Stops the test here if the trace is too short, as the iterators of the next comparison would
    // otherwise run past its end.
    ASSERT_GT(p.form5.size(), suivi.size());
    EXPECT_EQ(std::vector<std::string>(p.form5.begin(), p.form5.begin() + long(suivi.size())), suivi);
    EXPECT_EQ(p.form5.back(), std::string(30, '*'));
    EXPECT_EQ(p.form5[p.form5.size() - 2], "informations envoyée vers l'imprimante"_w);
    EXPECT_EQ(std::count(p.form5.begin(), p.form5.end(), "Exemlaire n° 1"_w), 1);
}

TEST(Bordereau, SautDePageParLotEtExemplaires)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    // The keys number the questions put before the printing: 5 is the date, typed without
    // separators, 6 the number of copies, 7 the colour and 8 the page break at each lot.
    p.reponses = {{5, "01032026"}, {6, "2"}, {7, "n"}, {8, "o"}};
    attendreBordereau(p);
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    // The first two lots once each as the next one starts, the last with the totals twice.
    const auto& docs = p.site.imprimante.documents();
    // One document for lot 5, one for lot 6 and two for lot 7: the number of copies applies only
    // to what is printed at the end.
    ASSERT_EQ(docs.size(), 4u);
    // Looks for a whole printed text, not a part of one. That is why ",00" finds the empty total
    // of lot 7 and not the end of "450,00".
    auto contient = [&](size_t d, const std::string& t) {
        auto x = p.imprime(d);
        return std::find(x.begin(), x.end(), t) != x.end();
    };
    for (size_t d = 0; d < 4; ++d) {
        EXPECT_TRUE(contient(d, "BORDEREAU RECAPITULATIF DES FACTURES  - Date : 01/03/2026")) << d;
        EXPECT_EQ(contient(d, "906,25"), d == 0) << d;
        EXPECT_EQ(contient(d, "450,00"), d == 1) << d;
        EXPECT_EQ(contient(d, ",00"), d >= 2) << d;
        EXPECT_EQ(contient(d, "Visa de l'agent comptable"), d >= 2) << d;
    }
    // Three lots make two breaks, as the break comes when the next lot starts and none follows the
    // last.
    EXPECT_EQ(std::count(p.form5.begin(), p.form5.end(), "Rupture de page / lot"), 2);
    EXPECT_EQ(std::count(p.form5.begin(), p.form5.end(), "Exemlaire n° 2"_w), 1);
    EXPECT_EQ(p.ctx().facturation.optionCouleur, "N");
    // Without colour the background turns white, and the answer "n" is kept as a capital.
    EXPECT_EQ(p.grid1.fond, 0xFFFFFF);
    // Printed on white: no box of the grid's own colours.
    for (const auto& pg : docs[0].pages)
        for (const Trace& t : pg.traces) EXPECT_NE(t.remplissage, 0xD0EAFF);
}

TEST(Bordereau, AnnuleCaisseInconnueEtZeroExemplaire)
{
    {
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        // With retour at 0 the click ends before its first message, so the script stays empty and
        // neither a document nor a progress line appears.
        p.retour = 0;
        p.clic(1, teletrans::ColBordereau);
        p.dlg().verifierFin();
        EXPECT_TRUE(p.site.imprimante.documents().empty());
        EXPECT_TRUE(p.form5.empty());
    }
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    // No fund has this number: its heading block stays empty and the bordereau runs on to the end.
    // The answer of 0 copies still gives one document.
    p.grille6.setTexte(1, 0, "01999");
    p.reponses = {{6, "0"}};
    attendreBordereau(p);
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    EXPECT_EQ(p.grid1.texte(0, 6), "");
    EXPECT_EQ(p.site.imprimante.documents().size(), 1u);
}

TEST(Bordereau, UnDossierIllisibleArreteLeBordereau)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    // Case 2 belongs to the second invoice of lot 5, so the bordereau has already begun when the
    // read fails. Error 53 is shown with the file and the case number in place of the final
    // message, and the click returns without ending the program.
    p.ctx().disque->supprimer("D:\\VBKRXSSS\\dossier0\\R02\\ZDO00002.KRX");
    p.dlg()
        .attendMessage("D:\\VBKRXSSS  TELECNAM\\KRX\\KRX501-A  " + F)
        .attendMessage(F)
        .attendMessage("53" + CRLF + descriptionErreur(53) + CRLF + F + CRLF + "Piege = J" + CRLF + "Dossier n° 00002"_w);
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    EXPECT_TRUE(p.site.imprimante.documents().empty());
}

TEST(Bordereau, FichierEndommage)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    p.ctx().disque->ecrireTout(F, SiteTele::b2() + "999");
    EXPECT_EQ(controleb2::controler(SiteTele::b2() + "999").places(), (std::vector<std::pair<size_t, int>>{{0, 0}}));
    // The length is 26 * 128 + 3 = 3331. Where the dump goes on after this message, the bordereau
    // stops: no question is put and nothing is printed.
    p.dlg().attendMessage(teletrans::messageLongueur(F, 26 * 128 + 3));
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    EXPECT_TRUE(p.jeux.empty());
    EXPECT_TRUE(p.site.imprimante.documents().empty());
}

// ---------------------------------------------------------------- lot renumbering

TEST(Renumerotation, LesLotsSuiventLeDernierEtLeGuideLeNote)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    const std::string tete = F + CRLF + "Cycle 501" + CRLF;
    // The file holds lots 5, 6 and 7. The new numbers start after the last one, so they become 8,
    // 9 and 10, and 11 is the next one free.
    p.dlg()
        .attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::Yes)
        .attendMessage(tete + "Nouveau premier numéro de lot  8"_w)
        .attendMessage(tete + "Nouveau dernier numéro de lot  10"_w + CRLF + "Attention notez prochain n° de lot  11"_w)
        .attendMessage("Modification terminée"_w);
    p.clic(1, teletrans::ColU);
    p.dlg().verifierFin();
    const std::string attendu = dore("billing/data/tele/KRX501-A.renumerote");
    EXPECT_EQ(p.site.lire(F), attendu);
    // The renumbered file is also written to the establishment's WINTRANS folder, with the same
    // bytes.
    EXPECT_EQ(p.site.lire("D:\\WINTRANS\\290000009\\KRX501-A"), attendu);
    const std::string guide = p.site.lire("D:\\VBKRXSSS\\guidefac.KRX");
    // The guide is made of records of 256 bytes. Only the second changes: the next lot number goes
    // at its offset 1, right-aligned on three characters, and the first record must come back
    // untouched.
    ASSERT_EQ(guide.size(), 512u);
    EXPECT_EQ(guide.substr(256 + 1, 3), " 11");
    EXPECT_EQ(guide.substr(256 + 7, 3), "  3");
    EXPECT_EQ(guide.substr(0, 256), "   5" + std::string(252, ' '));
}

TEST(Renumerotation, NonSansLotsEtAuDelaDe999)
{
    const std::string b = SiteTele::b2();
    auto enr = enregistrements(b);
    {
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        // Any change to the file has to wait for the answer: after a No its bytes are the same.
        p.dlg().attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::No);
        p.clic(1, teletrans::ColU);
        p.dlg().verifierFin();
        EXPECT_EQ(p.site.lire(F), b);
    }
    struct Cas {
        // The three numbers keep the leading space they have in the messages, while guide holds
        // the three characters written to the file.
        std::string fichier;
        std::vector<std::string> lots; // header lots in order
        std::string premier, dernier, prochain, guide;
    };
    std::string sansFin;
    // Leaves out the lot trailers, from which the renumbering takes the last lot number.
    for (auto& r : enr)
        if (r[0] != '6') sansFin += r;
    std::string haut = b;
    haut.replace(24 * 128 + 51, 3, "998"); // the last lot trailer (record 25) says 998
    std::string negatif = b;
    negatif.replace(24 * 128 + 51, 3, "-5 "); // a damaged trailer
    // What the checker finds in them: the three trailers missing (at the two next lot headers
    // and the file trailer, whose count then is wrong), the last trailer's lot number.
    using Places = std::vector<std::pair<size_t, int>>;
    EXPECT_EQ(controleb2::controler(sansFin).places(), (Places{{13, 1}, {20, 1}, {23, 1}, {23, 56}}));
    EXPECT_EQ(controleb2::controler(haut).places(), (Places{{25, 52}}));
    EXPECT_EQ(controleb2::controler(negatif).places(), (Places{{25, 52}}));
    // The first new number is the last trailer's plus one, or 1 if that trailer is missing or
    // negative. It moves on at the trailers, so without them all three headers get 001. From 998
    // the lots are 999, 1000 and 1001: the messages give them in full, the records keep three
    // digits, 000 and 001, and the guide notes 1002 as 2.
    for (const Cas& c : std::vector<Cas>{{sansFin, {"001", "001", "001"}, " 1", " 0", " 1", "  1"},
                                         {negatif, {"001", "002", "003"}, " 1", " 3", " 4", "  4"},
                                         {haut, {"999", "000", "001"}, " 999", " 1001", " 1002", "  2"}}) {
        PosteTele p;
        p.ctx().disque->ecrireTout(F, c.fichier);
        ASSERT_TRUE(p.ouvrir());
        const std::string tete = F + CRLF + "Cycle 501" + CRLF;
        p.dlg()
            .attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::Yes)
            .attendMessage(tete + "Nouveau premier numéro de lot "_w + c.premier)
            .attendMessage(tete + "Nouveau dernier numéro de lot "_w + c.dernier + CRLF + "Attention notez prochain n° de lot "_w +
                           c.prochain)
            .attendMessage("Modification terminée"_w);
        p.clic(1, teletrans::ColU);
        p.dlg().verifierFin();
        std::vector<std::string> lots;
        // Only the lot headers are read back, three digits at offset 19.
        for (auto& r : enregistrements(p.site.lire(F)))
            if (r[0] == '1') lots.push_back(r.substr(19, 3));
        EXPECT_EQ(lots, c.lots);
        EXPECT_EQ(p.site.lire("D:\\VBKRXSSS\\guidefac.KRX").substr(257, 3), c.guide);
    }
}

TEST(Renumerotation, UnGuideQuiNAtteintPasLeCycleSuivantNEstPasTroue)
{
    PosteTele p;
    // An empty guide has no record for the cycle that follows 501, so there is no place to note
    // the next lot number.
    p.ctx().disque->ecrireTout("D:\\VBKRXSSS\\guidefac.KRX", "");
    ASSERT_TRUE(p.ouvrir());
    p.dlg()
        .attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::Yes)
        .attendMessageDebut(F)
        .attendMessageDebut(F)
        .attendMessage("Cycle-repère 502 non autorisé"_w + CRLF + "Le prochain numéro de lot n'est pas noté dans le guide."_w);
    p.clic(1, teletrans::ColU);
    p.dlg().verifierFin();
    // The guide must not be lengthened to reach the missing record, which would leave a hole
    // before it.
    EXPECT_EQ(p.site.lire("D:\\VBKRXSSS\\guidefac.KRX"), "");
    // The lots are renumbered before the guide is looked at, so the new numbers stay in the file
    // even though the guide could not take the next one.
    EXPECT_EQ(p.site.lire(F), dore("billing/data/tele/KRX501-A.renumerote"));
}

TEST(Renumerotation, UnGuideTenuAilleursEstAttendu)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    // This handle denies writing to others for as long as g holds it, so the renumbering finds the
    // guide busy.
    auto g = p.ctx().disque->ouvrir("D:\\VBKRXSSS\\guidefac.KRX", Acces::Lecture, Partage::VerrouEcriture);
    p.dlg()
        .attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::Yes)
        .attendMessageDebut(F)
        .attendMessageDebut(F);
    // The busy box: the guide is let go before its OK, and the step runs again.
    struct Relache : Dialogues {
        DialoguesScriptes& s;
        // A reference to the test's own pointer: resetting it here closes the handle and lifts the
        // lock.
        std::unique_ptr<Fichier>& g;
        Relache(DialoguesScriptes& s_, std::unique_ptr<Fichier>& g_) : s(s_), g(g_) {}
        int message(const std::string& t, int b, const std::string& ti) override
        {
            // The test with rfind at 0 means "starts with". The handle is closed before the
            // message returns, so the step that runs again after it finds the guide free.
            if (t.rfind("Dossier réservé"_w, 0) == 0) g.reset();
            return s.message(t, b, ti);
        }
        std::string saisie(const std::string& i, const std::string& t, const std::string& d) override { return s.saisie(i, t, d); }
        std::string motDePasse(const std::string& i, const std::string& t) override { return s.motDePasse(i, t); }
    };
    // Keeps the replaced dialogues alive while the wrapper stands in for them; they are put back
    // after the click.
    auto script = std::move(p.ctx().dialogues);
    p.ctx().dialogues = std::make_unique<Relache>(*p.site.dialogues, g);
    p.dlg()
        .attendMessage("Dossier réservé"_w + CRLF + "- Programme : qon.exe" + CRLF + "- Procedure : Form1.Grille6_MouseDown")
        .attendMessage("Modification terminée"_w);
    p.clic(1, teletrans::ColU);
    p.dlg().verifierFin();
    p.ctx().dialogues = std::move(script);
    // The next lot number is noted as in the plain case, so the wait loses nothing.
    EXPECT_EQ(p.site.lire("D:\\VBKRXSSS\\guidefac.KRX").substr(257, 3), " 11");
}

// ---------------------------------------------------------------- floppy copy

TEST(Disquette, CopieALaRacineEtSurLeSupport)
{
    // Case 0 declines the floppy, case 1 accepts with no drive A: present, case 2 accepts with a
    // folder standing in for the drive.
    for (int cas = 0; cas < 3; ++cas) {
        SCOPED_TRACE(cas);
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        const std::string support = (p.site.racine.chemin() / "cle-usb").string();
        if (cas == 2) {
            std::filesystem::create_directories(support);
            // This setting maps drive A: to a folder of the host. It is needed before the click;
            // without it the copy ends on the message of an absent drive, as in case 1.
            p.ctx().installation->ecrire("lecteurs/a", support);
        }
        p.dlg()
            .attendMessage(F)
            .attendMessage("Le fichier KRX501-A a été copié à la racine C:\\"_w + CRLF + CRLF +
                               "Souhaitez-vous le copier sur une disquette ?",
                           cas == 0 ? vb::No : vb::Yes);
        if (cas == 1)
            p.dlg().attendMessage("Inserez une disquette").attendMessageDebut("Lecteur A:\\ absent"_w);
        if (cas == 2) p.dlg().attendMessage("Inserez une disquette").attendMessage("Le fichier a été copié correctement"_w);
        p.clic(1, teletrans::ColDisquette);
        p.dlg().verifierFin();
        // The copy at the root of C: is made before the question, so it is there in all three
        // cases, whatever the answer.
        EXPECT_EQ(p.site.lire("C:\\KRX501-A"), SiteTele::b2());
        if (cas == 2) {
            // Read straight from the host folder, to prove that the copy reached the medium
            // itself.
            EXPECT_EQ(lireFichier(std::filesystem::path(support) / "KRX501-A"), SiteTele::b2());
        }
    }
}
