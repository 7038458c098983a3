/*
 * Drives the table editors as a user would and checks the bytes they leave on disk. A test writes
 * table files, opens one editor, types, clicks or moves through the grid, then calls quitter,
 * which saves when something was modified and closes the grid only if the save succeeds. Expected
 * dialogs are declared before the action that raises them, and verifierFin follows that action. A
 * refused or failed save must leave the file, the typed cells and the modified mark as they were.
 * Larger results are compared with reference files through dore, smaller ones with rows built by
 * ligne and dest.
 */
#include <gtest/gtest.h>

#include <sodium.h>

#include "common/nombres.h"
#include "platform/disque.h"
#include "reftables/tables.h"
#include "test_editeur_fenetre.h"

using essai::champs;
using essai::compte;
using essai::dore;
using essai::FenetreEditeurs;
using essai::texteQ;

namespace {

// Folder of the tables as the program names it, for calls on the disk and for messages that quote
// a full path. ecrireTable and table take the bare file name instead.
const std::string T = "D:\\VBKRXSSS\\tables\\";

// Gives the editors two sections: the two ANN1 records and nbSections must agree, since the count
// is set by hand here rather than derived from the file. The SEX1 record is there as a keyword
// that is not a section.
void codeDeuxSections(FenetreEditeurs& w)
{
    w.site.ecrireTable("code.SSS", compte(3) + champs({"ANN1  ", "1  ", "CMP"}) + champs({"ANN1  ", "2  ", "HJ"}) +
                                       champs({"SEX1  ", "1  ", "G"}));
    w.site.ctx.nbSections = 2;
}

// Builds one row of the tab-separated tables: {"1", "2024"} gives 1, a tab, 2024, then CR LF. A
// tab goes before each field but the first, so empty fields still keep their place.
std::string ligne(std::vector<std::string> v)
{
    std::string r;
    for (size_t i = 0; i < v.size(); ++i) r += (i ? "\t" : "") + v[i];
    return r + "\r\n";
}

// Builds a teletransmission row of 28 fields from the few that matter, keyed by field index. Keys
// must lie between 0 and 27, because they index the vector directly. {{1, "KRX"}} gives a tab,
// KRX, 26 more tabs and CR LF.
std::string dest(std::map<int, std::string> p)
{
    std::vector<std::string> v(28);
    for (auto& [k, x] : p) v[size_t(k)] = x;
    return ligne(v);
}

// Replaces each occurrence of a with b. The search resumes after the inserted text, so a b that
// contains a is not replaced again. The argument a must not be empty, since an empty string is
// found at any position.
std::string remplacer(std::string s, const std::string& a, const std::string& b)
{
    for (size_t i = s.find(a); i != std::string::npos; i = s.find(a, i + b.size())) s.replace(i, a.size(), b);
    return s;
}

// A protected password as the installation stores it, made here with the key of the test.
std::string protege(FenetreEditeurs& w, const std::string& clair)
{
    // sodium_init returns 0 the first time, 1 when the library is already initialised and -1 on
    // failure, so a second call in the same process must pass too.
    EXPECT_GE(sodium_init(), 0);
    unsigned char cle[crypto_secretbox_KEYBYTES];
    // A fixed key, with bytes 1, 8, 15 and so on, makes the protected text the same at each run.
    for (size_t i = 0; i < sizeof cle; ++i) cle[i] = (unsigned char)(i * 7 + 1);
    // Two upper-case digits per byte, high half first: the byte 31 becomes 1F.
    auto hex = [](const unsigned char* p, size_t n) {
        std::string r;
        for (size_t i = 0; i < n; ++i) {
            r += "0123456789ABCDEF"[p[i] >> 4];
            r += "0123456789ABCDEF"[p[i] & 15];
        }
        return r;
    };
    // The key has to be stored before the editor opens the table, because the editor needs it to
    // read the password back. Calling protege therefore also prepares the installation.
    w.site.ctx.installation->ecrire("teletransmission/cle", hex(cle, sizeof cle));
    // The layout is nonce, then authentication code, then ciphertext. For a six-letter password
    // that is 24 + 16 + 6 = 46 bytes, so 92 hexadecimal digits after the prefix.
    std::vector<unsigned char> o(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clair.size());
    for (size_t i = 0; i < crypto_secretbox_NONCEBYTES; ++i) o[i] = (unsigned char)i;
    // The nonce is read from the front of the same buffer that receives the result behind it; the
    // two ranges do not overlap.
    crypto_secretbox_easy(o.data() + crypto_secretbox_NONCEBYTES, (const unsigned char*)clair.data(), clair.size(),
                          o.data(), cle);
    return "QONMDP1:" + hex(o.data(), o.size());
}

} // namespace

// ---------------------------------------------------------------- establishment sheet

TEST(EditeurSignaletique, EditionsAuClavierPuisEnregistrementOctetPourOctet)
{
    FenetreEditeurs w;
    codeDeuxSections(w);
    // The file announces 14 lines for one section while the context has two, so the column of
    // section 2 has to come up empty and be added by the save.
    std::string s = compte(14) + compte(1);
    const char* v[14] = {" CMPP ", "290000001", "2 rue de Brest", "", "29000 QUIMPER"};
    // Only the first five lines carry a value. The labels L1 to L14 are deliberately unlike those
    // on screen.
    for (int i = 0; i < 14; ++i) s += champs({"L" + std::to_string(i + 1), i < 5 ? v[i] : ""});
    w.site.ecrireTable("signal1.SSS", s);

    w.ed->Etablissement();
    EXPECT_EQ(w.site.ctx.etatEcran, 13);
    ASSERT_TRUE(w.c.Grid1->isVisible());
    EXPECT_EQ(w.g().colonnes(), 3);
    // One header row plus the 14 lines of the sheet.
    EXPECT_EQ(w.g().lignes(), 15);
    EXPECT_EQ(w.g().texte(0, 2), "SECTION 2");
    // The file calls this line L6, so the labels shown come from the editor and not from the
    // table.
    EXPECT_EQ(w.g().texte(6, 0), "Non utilisé"_w);
    // The file holds this value with a blank on each side; it is shown trimmed.
    EXPECT_EQ(w.g().texte(1, 1), "CMPP");
    EXPECT_EQ(w.g().cellule(1, 1).fond, 0xD9F1FF);
    EXPECT_EQ(w.g().cellule(2, 1).fond, -1);
    EXPECT_EQ(texteQ(w.c.Command12[0]->text()), "QUITTER");
    EXPECT_EQ(w.couleur0(), 0x00FF00);
    EXPECT_FALSE(w.c.Option12[0]->isVisible());
    EXPECT_TRUE(w.c.Text12->isVisible());
    EXPECT_EQ(texteQ(w.c.Text12->text()), "Modification : sélecter puis F2"_w);
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 1);

    // Typing on a cell adds to what it holds, so CMPP becomes CMPP NORD. The first accepted key
    // sets the mark and changes the colour checked below.
    w.taper(" NORD");
    EXPECT_TRUE(w.marque());
    EXPECT_EQ(w.couleur0(), 0x8080FF);
    // Enter moves one column to the right, here from section 1 to section 2 on the same line.
    w.entree();
    EXPECT_EQ(w.g().colonne, 2);
    w.taper("HJ SUD");
    w.aller(5, 2);
    // This change goes through the edit box instead of the cell, and the box must be empty once
    // the value has been taken over.
    w.modifier("29200 BREST");
    EXPECT_EQ(texteQ(w.c.Text12->text()), "");
    w.aller(2, 1);
    // The cell is cleared first; otherwise the new number would be added behind the old one.
    w.suppr();
    w.taper("290000002");
    w.aller(3, 1);
    w.retour();
    w.quitter();
    // The comparison covers the whole file, so the counts, the padding and the untouched lines
    // matter as much as the edited cells.
    EXPECT_EQ(w.site.table("signal1.SSS"), dore("reftables/data/editeur_signal1.SSS"));
    EXPECT_FALSE(w.c.Grid1->isVisible());
    EXPECT_TRUE(w.c.Picture4->isVisible());
    EXPECT_EQ(w.zeros, 1);
    EXPECT_EQ(texteQ(w.c.Command12[0]->text()), "QUITTER");
}

// Without a file the sheet still shows its 14 lines, empty. As nothing is typed the mark stays
// off, and leaving writes nothing.
TEST(EditeurSignaletique, FichierAbsentResteVideSansModification)
{
    FenetreEditeurs w;
    codeDeuxSections(w);
    w.ed->Etablissement();
    EXPECT_EQ(w.g().lignes(), 15);
    EXPECT_EQ(w.g().texte(14, 0), "INDICATIF : CMP, HJP..");
    w.quitter();
    EXPECT_EQ(w.site.table("signal1.SSS"), "");
}

// A refused value keeps the editor open with the value still in its cell and the mark set, so the
// user can correct it and leave again.
TEST(EditeurSignaletique, TropDeDiagnosticsRefuseSansToucherLeFichier)
{
    FenetreEditeurs w;
    codeDeuxSections(w);
    // The table exists with zero bytes beforehand, so a save that went ahead despite the refusal
    // would show as content.
    w.site.ecrireTable("signal1.SSS", "");
    w.ed->Etablissement();
    w.aller(12, 1);
    w.taper("40000");
    w.dlg().attendMessageDebut("Fiche signalétique non enregistrée : nombre maxi de diagnostics"_w);
    w.quitter();
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.table("signal1.SSS"), "");
    EXPECT_TRUE(w.marque());
    EXPECT_TRUE(w.c.Grid1->isVisible());
    EXPECT_EQ(w.g().texte(12, 1), "40000");
}

// ---------------------------------------------------------------- caisses

namespace {
// Two caisses in the older layout of eight fields, out of order on purpose: regime 2 precedes
// regime 1. The second regime is written with a leading blank, which the screen keeps and the
// printed list drops.
void adresses(FenetreEditeurs& w)
{
    w.site.ecrireTable("adresses.SSS", compte(2) + champs({"G2", "2", "291", "MSA FINISTERE", "", "", "", ""}) +
                                           champs({"G1", " 1", "751", "CPAM PARIS", "RUE X", "", "", "75000 PARIS"}));
}
} // namespace

// With no NEWADR.SSS the editor reads the older adresses.SSS, shows its eight fields in ten
// columns and saves to NEWADR.SSS. The older file must still announce its two records afterwards.
TEST(EditeurCaisses, AncienneTableEditeeEtEnregistreeTriee)
{
    FenetreEditeurs w;
    adresses(w);
    w.ed->Caisses();
    EXPECT_EQ(w.site.ctx.etatEcran, 14);
    EXPECT_EQ(w.g().colonnes(), 10);
    EXPECT_EQ(w.g().lignes(), 3);
    EXPECT_EQ(w.g().texte(0, 8), "BANQUE");
    EXPECT_EQ(w.g().texte(2, 1), " 1");
    EXPECT_TRUE(w.c.Option12[2]->isVisible());
    EXPECT_EQ(texteQ(w.c.Option12[1]->text()), "Insertion après"_w);
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 0);

    // Insertion happens after the current row 1, so the new row is row 2 and the cursor follows
    // it. The mark is set at once, although the row is still empty.
    w.cliquer(w.c.Option12[1]);
    EXPECT_EQ(w.g().lignes(), 4);
    EXPECT_EQ(w.g().ligne, 2);
    EXPECT_TRUE(w.marque());
    for (int c = 0; c < 10; ++c) EXPECT_EQ(w.g().texte(2, c), "");
    w.taper("G3");
    w.entree();
    w.taper("1");
    w.entree();
    w.taper("29");
    w.entree();
    w.taper("CPAM QUIMPER");
    // Column 8 lies beyond the eight fields of the older layout, which end at index 7, so this
    // value can be kept only in the new table.
    w.aller(1, 8);
    w.taper("BQ");
    w.quitter();
    EXPECT_EQ(w.site.table("NEWADR.SSS"), dore("reftables/data/editeur_NEWADR.SSS"));
    EXPECT_EQ(w.site.table("adresses.SSS").substr(0, 5), compte(2));

    // The next opening reads the new table.
    w.ed->Caisses();
    EXPECT_EQ(w.g().lignes(), 4);
    // The row typed as G3 comes first although G1 and G2 precede it as text, so the saved order is
    // not that of the first column. Its regime 1 and caisse 29 are the lowest of the three.
    EXPECT_EQ(w.g().texte(1, 0), "G3");
}

// Checks both limits at their edge: regime 100 and caisse 999 pass, 101 and 1000 do not. Only
// leading digits count, so 12AB is read as 12, and X1000, which starts with a letter, as 0.
TEST(EditeurCaisses, RegimeOuCaisseHorsLimitesRefuse)
{
    // The field colonne is the cell to overwrite, 1 for the regime and 2 for the caisse; message
    // matters only when refuse is true.
    struct Cas { int colonne; std::string ajout, message; bool refuse; };
    const Cas cas[] = {
        {1, "101", "ERREUR TP 101", true},
        {1, "100", "", false},                   // 100 is the last regime
        {1, "12AB", "", false},                  // reads 12
        {2, "1000", "ERREUR caisse 1000", true},
        {2, "999AB", "", false},                 // reads 999
        {2, "X1000", "", false},                 // reads 0
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.ajout);
        // A new window for each case, so that a table written by an accepted value is not what the
        // next case opens.
        FenetreEditeurs w;
        adresses(w);
        w.ed->Caisses();
        w.aller(1, k.colonne);
        w.suppr();
        w.taper(k.ajout);
        if (k.refuse) w.dlg().attendMessage(k.message);
        w.quitter();
        w.dlg().verifierFin();
        // Three results must agree. An accepted value writes the table, clears the mark and closes
        // the grid; a refused one does none of these.
        EXPECT_EQ(w.site.ctx.disque->existe(T + "NEWADR.SSS"), !k.refuse);
        EXPECT_EQ(w.marque(), k.refuse);
        EXPECT_EQ(w.c.Grid1->isVisible(), k.refuse);
    }
}

// Opening creates an empty adresses.SSS and offers one blank row under the header. Leaving without
// typing must not create NEWADR.SSS.
TEST(EditeurCaisses, SansAucuneTableUneLigneVideEtRienDEcrit)
{
    FenetreEditeurs w;
    w.ed->Caisses();
    EXPECT_EQ(w.g().lignes(), 2);
    EXPECT_TRUE(w.site.ctx.disque->existe(T + "adresses.SSS"));
    w.quitter();
    EXPECT_FALSE(w.site.ctx.disque->existe(T + "NEWADR.SSS"));
}

TEST(EditeurCaisses, ListeDesAdressesImprimee)
{
    FenetreEditeurs w;
    adresses(w);
    w.ed->Caisses();
    w.aller(1, 3);
    w.suppr(); // the caisse without an address prints only its separator
    w.cliquer(w.c.Command12[2]);
    const Grille& l = w.grille1;
    // The header, the lone separator of the caisse without address, then three lines for the other
    // one and its separator make 6. Its two empty address fields take no line.
    ASSERT_EQ(l.lignes(), 1 + 1 + 3 + 1);
    EXPECT_EQ(l.texte(0, 2), "Adresse");
    EXPECT_EQ(l.texte(1, 0), " ");
    EXPECT_EQ(l.texte(2, 0), "1");
    EXPECT_EQ(l.texte(2, 1), "751");
    EXPECT_EQ(l.texte(2, 2), "CPAM PARIS");
    EXPECT_EQ(l.texte(4, 2), "75000 PARIS");
    // The separator follows the lines of its caisse, which is why row 1 held only a blank for the
    // caisse printed without lines.
    EXPECT_EQ(l.texte(5, 0), " ");
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    EXPECT_EQ(w.imprimante.documents()[0].titre, "Caisses  (15/03/2026 à 10:00)"_w);
    EXPECT_TRUE(w.marque()); // the Delete above; printing leaves the mark
}

TEST(EditeurCaisses, EnregistrementImpossibleNePerdRien)
{
    FenetreEditeurs w;
    w.site.ecrireTable("NEWADR.SSS", ligne({"G1", "1", "751", "", "", "", "", "", "", ""}));
    // Keeps the exact bytes, to show that the failed save neither truncated nor partly rewrote the
    // table.
    const std::string avant = w.site.table("NEWADR.SSS");
    w.ed->Caisses();
    w.aller(1, 3);
    w.taper("CPAM");
    {
        // Another workstation holds the table.
        auto f = w.site.ctx.disque->ouvrir(T + "NEWADR.SSS", Acces::LectureEcriture, Partage::VerrouEcriture);
        w.dlg().attendMessageDebut("Enregistrement impossible : " + T + "NEWADR.SSS\r\nFichier occupé par un autre poste"_w);
        w.quitter();
        w.dlg().verifierFin();
        EXPECT_EQ(w.site.table("NEWADR.SSS"), avant);
        EXPECT_TRUE(w.marque());
        EXPECT_TRUE(w.c.Grid1->isVisible());
        EXPECT_EQ(w.g().texte(1, 3), "CPAM");
    }
    // The other workstation's handle was released at the end of the block. The same leave now
    // succeeds without anything being typed again, because the mark and the cell survived the
    // failure.
    w.quitter();
    EXPECT_EQ(w.site.table("NEWADR.SSS"), ligne({"G1", "1", "751", "CPAM", "", "", "", "", "", ""}));
}

TEST(EditeurCaisses, DossierDisparuNePerdRien)
{
    FenetreEditeurs w;
    w.ed->Caisses();
    w.taper("G1");
    // hote turns the program's path into the real one, so the folder vanishes after the opening
    // and it is the save that meets its absence.
    std::filesystem::remove_all(w.site.ctx.disque->hote("D:\\VBKRXSSS\\tables"));
    w.dlg().attendMessageDebut("Enregistrement impossible : " + T + "NEWADR.SSS\r\nDossier absent");
    w.quitter();
    w.dlg().verifierFin();
    EXPECT_TRUE(w.marque());
    EXPECT_EQ(w.g().texte(1, 0), "G1");
}

// ---------------------------------------------------------------- teletransmission

TEST(EditeurTeletrans, DispositionCouranteLignePlusEtEnregistrement)
{
    FenetreEditeurs w;
    // protege runs before the opening because it also stores the key. The result is kept, as the
    // saved file must contain exactly this text again.
    const std::string mdp = protege(w, "secret");
    w.site.ecrireTable("oxutrans.SSS",
                       dest({{0, "290000001"}, {1, "KRX"}, {2, "1"}, {3, " 1"}, {4, "1"}, {14, "CMPP"}, {26, "IDENT"}, {27, mdp}}) +
                           dest({{0, "X"}}));
    w.ed->Transmissions();
    EXPECT_EQ(w.site.ctx.etatEcran, 15);
    // The frame title names the file in use, which tells the current layout from the older one.
    EXPECT_EQ(texteQ(w.c.Frame3->title()), T + "oxutrans.SSS");
    EXPECT_EQ(w.g().colonnes(), 28);
    EXPECT_EQ(w.g().lignes(), 3);
    // Width 0 hides a column while its value stays in the grid and in the saved file.
    EXPECT_EQ(w.g().largeurColonne(0), 0);
    EXPECT_EQ(w.g().largeurColonne(5), 1000);
    // The cell holds only stars; the readable password is kept by the logic object and never
    // reaches the screen.
    EXPECT_EQ(w.g().texte(1, 27), "********");
    EXPECT_EQ(w.ed->logique().motDePasse(1), "secret");
    EXPECT_EQ(w.g().cellule(1, 2).fond, -1);
    EXPECT_TRUE(w.c.Option23[0]->isVisible());
    EXPECT_FALSE(w.c.Option22[0]->isVisible());
    EXPECT_EQ(texteQ(w.c.Text12->text()), "Modification : selection puis F2");
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 2); // the first shown parameter

    // Added to the 1 already there, this makes the value 1,2.
    w.taper(",2");
    w.entree();
    EXPECT_EQ(w.g().colonne, 3);
    // Adding a row asks two things in this order: a message, then the number of the row to copy.
    // Row 1 is given, so the new row 3 starts with its values, as the identifier in column 26
    // shows.
    w.dlg().attendMessage("Notez le numéro de ligne qui va servir de modèle"_w).attendSaisie("No de ligne modèle"_w, "1");
    w.cliquer(w.c.Option23[0]);
    w.dlg().verifierFin();
    ASSERT_EQ(w.g().lignes(), 4);
    EXPECT_EQ(w.g().texte(3, 26), "IDENT");
    w.aller(3, 14);
    w.taper(" BIS");
    w.quitter();
    // The reference file has @MDP@ where the password goes. Replacing it with the original
    // protected text requires that an unchanged password be written back byte for byte, not
    // encrypted anew with another nonce.
    EXPECT_EQ(w.site.table("oxutrans.SSS"), remplacer(dore("reftables/data/editeur_oxutrans.SSS"), "@MDP@", mdp));
}

// A model number that matches no row still adds a row, but an empty one: header, one destination
// and the new row make 3.
TEST(EditeurTeletrans, LigneMoinsEtModeleInexistant)
{
    FenetreEditeurs w;
    w.site.ecrireTable("oxutrans.SSS", dest({{1, "KRX"}, {14, "A"}}));
    w.ed->Transmissions();
    w.dlg().attendMessage("Notez le numéro de ligne qui va servir de modèle"_w).attendSaisie("No de ligne modèle"_w, "7");
    w.cliquer(w.c.Option23[0]);
    EXPECT_EQ(w.g().lignes(), 3);
    EXPECT_EQ(w.g().texte(2, 14), "");
    // Three removals for two rows: the count goes from 3 to 2 to 1 and stays there.
    w.cliquer(w.c.Option23[1]);
    w.cliquer(w.c.Option23[1]);
    w.cliquer(w.c.Option23[1]); // the header row stays
    EXPECT_EQ(w.g().lignes(), 1);
    w.quitter();
    // With no destination left, the save produces an empty file.
    EXPECT_EQ(w.site.table("oxutrans.SSS"), "");
}

// Opening converts the older newtrans.SSS into oxutrans.SSS straight away, yet this opening still
// shows the older arrangement, with parameters in rows and destinations in columns. Only the next
// opening shows the current one.
TEST(EditeurTeletrans, AncienneTableConvertieALOuverture)
{
    FenetreEditeurs w;
    std::vector<std::string> a(28), b(28);
    // The values are in lower case because the conversion turns them into capitals, accented
    // letters included.
    a[0] = "290000001"; a[1] = "krx"; a[2] = "1"; a[3] = "1,2"; a[4] = "3"; a[14] = "cmpp";
    b[0] = "290000002"; b[1] = "hjp"; b[2] = "2"; b[4] = "2"; b[14] = "hôpital"_w;
    std::vector<std::string> v = a;
    v.insert(v.end(), b.begin(), b.end());
    // The older layout is two counts, destinations and fields per destination, followed by all the
    // fields of one destination after another.
    w.site.ecrireTable("newtrans.SSS", compte(2) + compte(28) + champs(v));
    w.ed->Transmissions();
    EXPECT_TRUE(w.ed->logique().ancienneDisposition());
    EXPECT_EQ(w.site.table("oxutrans.SSS"), dore("reftables/data/editeur_oxutrans_conversion.SSS"));
    EXPECT_EQ(w.g().colonnesFixes(), 1);
    EXPECT_EQ(w.g().texte(1, 0), "INDICATIF FICHIER CMP,HJP..");
    // Field 4 of the first destination held 3 in the older file; after the conversion it is shown
    // empty.
    EXPECT_EQ(w.g().texte(4, 1), "");
    EXPECT_EQ(w.g().texte(14, 2), "HÔPITAL"_w);
    EXPECT_EQ(w.g().cellule(0, 1).fond, 0xD9F1FF);
    EXPECT_EQ(w.g().cellule(1, 1).fond, -1);
    EXPECT_TRUE(w.c.Option22[1]->isVisible());

    // A save in the same opening writes the current table it became.
    w.aller(2, 1);
    // Row 2 is field 2 and column 1 the first destination, so its 1 becomes 1,3.
    w.taper(",3");
    w.quitter();
    EXPECT_EQ(w.site.table("oxutrans.SSS"), dore("reftables/data/editeur_oxutrans_conversion_modifie.SSS"));

    w.ed->Transmissions();
    EXPECT_FALSE(w.ed->logique().ancienneDisposition());
}

// With neither table present the editor uses the older arrangement with one destination, and the
// save goes to newtrans.SSS. oxutrans.SSS must not appear, either at the opening or at the save.
TEST(EditeurTeletrans, SansTableAncienneDispositionEcritNewtrans)
{
    FenetreEditeurs w;
    w.ed->Transmissions();
    EXPECT_EQ(w.g().colonnes(), 2);
    EXPECT_FALSE(w.site.ctx.disque->existe(T + "oxutrans.SSS"));
    w.taper("ABC");
    // In this arrangement a new destination is a new column, and the cursor goes to its top cell.
    w.cliquer(w.c.Option22[0]);
    EXPECT_EQ(w.g().colonnes(), 3);
    EXPECT_EQ(w.g().ligne, 0);
    EXPECT_EQ(w.g().colonne, 2);
    w.taper("290000004");
    // Enter on the last column goes to the first destination of the next row, from (0, 2) to (1,
    // 1).
    w.entree();
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 1);
    w.aller(1, 2);
    w.taper("DEF");
    w.quitter();
    EXPECT_EQ(w.site.table("newtrans.SSS"), dore("reftables/data/editeur_newtrans.SSS"));
    EXPECT_FALSE(w.site.ctx.disque->existe(T + "oxutrans.SSS"));
}

TEST(EditeurTeletrans, MotDePasseMasqueProtegeEtJamaisImprime)
{
    FenetreEditeurs w;
    std::vector<std::string> a(28);
    a[1] = "KRX";
    a[27] = "lisible";
    w.site.ecrireTable("newtrans.SSS", compte(1) + compte(28) + champs(a));
    w.ed->Transmissions();
    EXPECT_EQ(w.g().texte(27, 1), "********");
    // The readable value of the older table is protected as it is converted.
    const std::string o = w.site.table("oxutrans.SSS");
    EXPECT_EQ(o.find("LISIBLE"), std::string::npos);
    // Takes the last field of the last row. Of what remains from the tab on, 3 characters are left
    // out: the tab itself and the CR LF. With 10 characters and the tab at 4, it takes 3 from
    // position 5.
    const std::string stocke = o.substr(o.rfind('\t') + 1, o.size() - o.rfind('\t') - 3);
    EXPECT_EQ(stocke.rfind("QONMDP1:", 0), 0u);
    // Reading it back shows that the conversion put the password in capitals before protecting it.
    EXPECT_EQ(tables::motDePasseLisible(w.site.ctx, stocke), "LISIBLE");

    // A new one typed in the masked box.
    w.aller(27, 1);
    w.f2();
    EXPECT_EQ(w.c.Text12->echoMode(), QLineEdit::Password);
    // The box opens empty, not with the stars or the old password, so Enter stores just what is
    // typed.
    EXPECT_EQ(texteQ(w.c.Text12->text()), "");
    w.c.Text12->setText("Nouveau1");
    w.cle(Qt::Key_Return, "\r", w.c.Text12);
    EXPECT_EQ(w.g().texte(27, 1), "********");
    // A password typed here keeps its mixed case, unlike one that goes through the conversion.
    EXPECT_EQ(w.ed->logique().motDePasse(1), "Nouveau1");

    w.cliquer(w.c.Command12[2]);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    for (const auto& p : w.imprimante.documents()[0].pages)
        for (const auto& t : p.traces) {
            // Neither the readable nor the protected form may appear in any text drawn on any
            // page.
            EXPECT_EQ(t.texte.find("Nouveau1"), std::string::npos);
            EXPECT_EQ(t.texte.find("QONMDP1"), std::string::npos);
        }
    w.quitter();
    const std::string n = w.site.table("oxutrans.SSS");
    EXPECT_EQ(n.find("Nouveau1"), std::string::npos);
    const std::string s2 = n.substr(n.rfind('\t') + 1, n.size() - n.rfind('\t') - 3);
    EXPECT_EQ(tables::motDePasseLisible(w.site.ctx, s2), "Nouveau1");
}

// 99 destinations can be opened; the row added next makes 100, which the save refuses. The file
// must keep its 99 rows and the mark must stay.
TEST(EditeurTeletrans, TropDeDestinationsRefuse)
{
    FenetreEditeurs w;
    std::string o;
    for (int i = 0; i < 99; ++i) o += dest({{1, "KRX"}, {14, "D" + std::to_string(i)}});
    w.site.ecrireTable("oxutrans.SSS", o);
    w.ed->Transmissions();
    w.dlg().attendMessage("Notez le numéro de ligne qui va servir de modèle"_w).attendSaisie("No de ligne modèle"_w, "1");
    w.cliquer(w.c.Option23[0]);
    w.dlg().attendMessageDebut("Télétransmissions non enregistrées : 100 destinations"_w);
    w.quitter();
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.table("oxutrans.SSS"), o);
    EXPECT_TRUE(w.marque());
}

// ---------------------------------------------------------------- daily prices

TEST(EditeurPrix, LignesTapeesEnregistreesTriees)
{
    FenetreEditeurs w;
    // Each row is section, year, start, end and price, with dates as day and month in four digits.
    // The rows are unsorted, and one more follows two blank lines.
    w.site.ecrireTable("nsignal2.SSS", ligne({"2", "2024", "0101", "3112", "120.00"}) +
                                           ligne({"1", "2024", "0103", "3112", "100.50"}) +
                                           ligne({"1", "2024", "0101", "2802", "99"}) + "\r\n\r\n" +
                                           ligne({"1", "2030", "0101", "3112", "1"}));
    w.ed->PrixJournee();
    EXPECT_EQ(w.site.ctx.etatEcran, 18);
    // The last 100 rows are spare ones to type in. The row of 2030 takes no place among the sorted
    // ones: row 3 is already section 2 and row 4 is empty.
    ASSERT_EQ(w.g().lignes(), 1 + 5 + 100);
    EXPECT_EQ(texteQ(w.c.Command12[2]->text()), "Imprimer   106");
    EXPECT_TRUE(w.c.Command12[1]->isVisible());
    EXPECT_FALSE(w.c.Text12->isVisible());
    // Rows are sorted by section, then by period: the price 99 starts in January, before the row
    // starting in March, and section 2 comes last although it is first in the file.
    EXPECT_EQ(w.g().texte(1, 4), "99");
    EXPECT_EQ(w.g().texte(2, 2), "0103");
    EXPECT_EQ(w.g().texte(3, 0), "2");
    EXPECT_EQ(w.g().texte(4, 0), "");
    EXPECT_EQ(w.g().cellule(1, 4).fond, 0xD9F1FF);
    w.f2(); // no edit box yet
    EXPECT_FALSE(w.c.Text12->isVisible());

    // Row 10 is away from the filled rows, because entries may be typed in any spare row. Enter
    // moves one column on, so the five values fill the row from left to right.
    w.aller(10, 0);
    for (const char* t : {"1", "2024", "1502", "2802", "105.5"}) {
        w.taper(t);
        w.entree();
    }
    w.aller(20, 0);
    w.taper("0");
    w.entree();
    w.taper("2025");
    w.quitter();
    EXPECT_EQ(w.site.table("nsignal2.SSS"), dore("reftables/data/editeur_nsignal2.SSS"));
}

TEST(EditeurPrix, AgrandirPuisRetrecir)
{
    FenetreEditeurs w;
    w.ed->PrixJournee();
    const QRect normal = w.c.Frame3->geometry();
    // The same button enlarges and shrinks, and its caption tells which comes next. The edit box
    // is available only while enlarged, so modifier can work from here on.
    w.cliquer(w.c.Command12[1]);
    EXPECT_EQ(texteQ(w.c.Command12[1]->text()), "Rétrécir"_w);
    EXPECT_FALSE(w.c.Frame2->isVisible());
    EXPECT_EQ(w.c.Frame3->geometry(), QRect(0, 0, 1024, 740));
    EXPECT_TRUE(w.c.Text12->isVisible());
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 1);
    w.modifier("2024");
    EXPECT_EQ(w.g().texte(1, 1), "2024");
    w.cliquer(w.c.Command12[1]);
    EXPECT_EQ(texteQ(w.c.Command12[1]->text()), "Agrandir");
    EXPECT_TRUE(w.c.Frame2->isVisible());
    // The position is tied to the neighbouring frame, 7 pixels to the right of its edge.
    EXPECT_EQ(w.c.Frame3->x(), w.c.Frame2->x() + w.c.Frame2->width() + 7);
    (void)normal;
    w.cliquer(w.c.Command12[1]);
    // Saving while enlarged shrinks first; the row without a section is dropped.
    w.quitter();
    EXPECT_TRUE(w.c.Frame2->isVisible());
    // Row 1 had a year but no section, so it is left out; the file starts with a blank row of four
    // tabs and CR LF, 6 characters.
    EXPECT_EQ(w.site.table("nsignal2.SSS").substr(0, 6), "\t\t\t\t\r\n");
}

// One case for each rule: a year after 2040, a start of three digits, an end of five, and a
// missing year. The message gives the grid row, and neither the file nor the typed values may
// change.
TEST(EditeurPrix, ValeursQueLeDemarrageRefuseNeSontPasEnregistrees)
{
    struct Cas { std::vector<std::string> ligne; std::string message; };
    const Cas cas[] = {
        {{"1", "2041", "0101", "3112", "10"}, "Prix de journée non enregistrés, ligne 1 : année après 2040"},
        {{"1", "2024", "101", "3112", "10"}, "Prix de journée non enregistrés, ligne 1 : début et fin en 4 chiffres exemple 0105"},
        {{"1", "2024", "0101", "31122", "10"}, "Prix de journée non enregistrés, ligne 1 : début et fin en 4 chiffres exemple 0105"},
        {{"1", "", "0101", "3112", "10"}, "Prix de journée non enregistrés, ligne 1 : indiquer l'année (ex 2000)"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.message);
        FenetreEditeurs w;
        w.site.ecrireTable("nsignal2.SSS", "\t\t\t\t\r\n");
        w.ed->PrixJournee();
        w.aller(1, 0);
        for (const auto& t : k.ligne) {
            // An empty string sends no key, so the Enter that follows simply steps over the cell
            // and leaves the year blank.
            w.taper(t);
            w.entree();
        }
        // The _w suffix applies only to literals; a message held in a variable has to be converted
        // to the Windows code page here.
        w.dlg().attendMessage(cp1252::depuisUtf8(k.message));
        w.quitter();
        w.dlg().verifierFin();
        EXPECT_EQ(w.site.table("nsignal2.SSS"), "\t\t\t\t\r\n");
        EXPECT_TRUE(w.marque());
        EXPECT_EQ(w.g().texte(1, 0), "1");
    }
}

TEST(EditeurPrix, AncienneTableConvertieALOuverture)
{
    FenetreEditeurs w;
    // The years are written in several ways: 95 becomes 1995, a 0 between blanks becomes 2000,
    // while 2003 and 5 stay as they are. The start 0035 is not a valid day and month.
    w.site.ecrireTable("signal2.SSS", compte(4) + compte(4) + champs({"1", "95", "0101", "3112", "80.5"}) +
                                          champs({"2", " 0 ", "0035", "3112", "90"}) +
                                          champs({"1", "2003", "0101", "3112", "100"}) +
                                          champs({"1", "5", "0101", "3112", "1"}));
    // The rejected value 0035 is attached directly to the end of the text, right after the example
    // 0105.
    w.dlg().attendMessage("   Voir date prix de journée seulement 4 chiffres exemple 01050035"_w);
    w.ed->PrixJournee();
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.table("nsignal2.SSS"), dore("reftables/data/editeur_nsignal2_conversion.SSS"));
    EXPECT_EQ(w.g().lignes(), 99 + 100);
    // Sorted on screen: section 1 year 5, 1995, 2003, then section 2.
    EXPECT_EQ(w.g().texte(1, 1), "5");
    // Years compare as numbers: 5 comes before 1995, whereas as text it would come after.
    EXPECT_EQ(w.g().texte(2, 1), "1995");
    EXPECT_EQ(w.g().texte(4, 0), "2");
    // The conversion is written; nothing is typed yet: "QUITTER" writes nothing more.
    EXPECT_FALSE(w.marque());
    w.quitter();
    w.dlg().verifierFin();
    EXPECT_FALSE(w.c.Grid1->isVisible());
    EXPECT_EQ(w.site.table("nsignal2.SSS"), dore("reftables/data/editeur_nsignal2_conversion.SSS"));
    // The emptied date is typed at the next opening, which reads the converted table.
    w.ed->PrixJournee();
    // The date is still empty in the converted table, but opening that table raises no message
    // again.
    w.dlg().verifierFin();
    w.aller(4, 2);
    w.taper("0105");
    w.quitter();
    EXPECT_EQ(w.site.table("nsignal2.SSS"), ligne({"1", "5", "0101", "3112", "1"}) + ligne({"1", "1995", "0101", "3112", "80.5"}) +
                                                ligne({"1", "2003", "0101", "3112", "100"}) +
                                                ligne({"2", "2000", "0105", "3112", "90"}) + "\t\t\t\t\r\n\t\t\t\t\r\n");
}

// ---------------------------------------------------------------- code table

namespace {
// Row n of the grid is record n of this file. The THE1 records are scattered over rows 1, 3 and 4,
// one of them in lower case, with other keywords between and after them.
void tableCodes(FenetreEditeurs& w)
{
    w.site.ecrireTable("code.SSS", compte(5) + champs({"THE1  ", "2  ", "DUPONT"}) + champs({"ANN1  ", "1  ", "CMP"}) +
                                       champs({"the1  ", "10 ", "MARTIN"}) + champs({"THE1  ", "1  ", "DURAND"}) +
                                       champs({"TPA1  ", "1  ", "CPAM"}));
    w.site.ctx.menuCourant = "3";
}
} // namespace

// The grid holds the whole code table and hides the rows of other keywords with height 0. This
// lets the save rewrite the entire file without losing the records the user does not see.
TEST(EditeurCodes, UnMotCleEditeToutLeFichierRecritTrie)
{
    FenetreEditeurs w;
    tableCodes(w);
    w.c.Frame5->show();
    // The argument is a menu entry: a title padded with blanks, then the keyword. Both are
    // trimmed, one for the frame title and the other to choose the rows.
    w.ed->Codes("Thérapeutes                   THE1  "_w);
    EXPECT_EQ(w.site.ctx.etatEcran, 11);
    EXPECT_EQ(w.ed->logique().motCle(), "THE1");
    EXPECT_EQ(texteQ(w.c.Frame3->title()), "Table Thérapeutes"_w);
    EXPECT_FALSE(w.c.Frame5->isVisible());
    ASSERT_EQ(w.g().lignes(), 6);
    EXPECT_EQ(w.g().hauteurLigne(2), 0);
    EXPECT_EQ(w.g().hauteurLigne(5), 0);
    // Row 3 has its keyword in lower case and is still shown, so the comparison ignores case.
    EXPECT_NE(w.g().hauteurLigne(3), 0);
    EXPECT_EQ(w.g().largeurColonne(0), 0);
    EXPECT_FALSE(w.c.Command12[1]->isVisible());
    EXPECT_EQ(w.g().ligne, 1);
    EXPECT_EQ(w.g().colonne, 1);

    w.entree();
    w.taper(" JEAN");
    EXPECT_EQ(w.g().texte(1, 2), "DUPONT JEAN");
    w.entree(); // the next shown row, over the hidden ANN1 record
    EXPECT_EQ(w.g().ligne, 3);
    w.aller(1, 1);
    w.cliquer(w.c.Option12[1]);
    // The keyword column is hidden, so the user could not fill it; the inserted row receives it by
    // itself and the cursor starts on the code.
    EXPECT_EQ(w.g().texte(2, 0), "THE1");
    EXPECT_EQ(w.g().colonne, 1);
    w.taper("5");
    w.entree();
    w.taper("NOUVEAU");
    w.quitter();
    EXPECT_EQ(w.site.table("code.SSS"), dore("reftables/data/editeur_code.SSS"));
    EXPECT_EQ(w.site.ctx.nbCodes, 6); // reloaded at once
}

// The keyword has a single record. After the first removal the rows left are all hidden, and the
// second click must not take one of them: header and four records remain.
TEST(EditeurCodes, SuppressionNeTouchePasAuxAutresMotsCles)
{
    FenetreEditeurs w;
    tableCodes(w);
    w.ed->Codes("Régimes                       TPA1  "_w);
    EXPECT_EQ(w.g().ligne, 5);
    w.cliquer(w.c.Option12[2]);
    w.cliquer(w.c.Option12[2]); // no shown row left: nothing more goes
    EXPECT_EQ(w.g().lignes(), 5);
    w.quitter();
    EXPECT_EQ(w.site.table("code.SSS").substr(0, 5), compte(4));
}

// Under TPA1 the code is a regime number, limited to 100 like the regime of a caisse. The message
// counts rows in the whole grid, hidden ones included, hence row 5.
TEST(EditeurCodes, RegimeAuDelaDeCentRefuse)
{
    FenetreEditeurs w;
    tableCodes(w);
    const std::string avant = w.site.table("code.SSS");
    w.ed->Codes("Régimes                       TPA1  "_w);
    w.suppr();
    w.taper("101");
    w.dlg().attendMessage("Table des codes non enregistrée, ligne 5 : régime (TPA1) 101 au-delà de 100"_w);
    w.quitter();
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.table("code.SSS"), avant);
    EXPECT_TRUE(w.marque());
}

// The entry DAT3 has no records of its own here; it opens the ANA1 records, so the keyword edited
// differs from the one in the menu entry.
TEST(EditeurCodes, EntreeDAT3EditeLesAnnees)
{
    FenetreEditeurs w;
    w.site.ecrireTable("code.SSS", compte(2) + champs({"ANA1  ", "81 ", "1981"}) + champs({"SEX1  ", "1  ", "G"}));
    w.ed->Codes("Date de naissance             DAT3  ");
    EXPECT_EQ(w.ed->logique().motCle(), "ANA1");
    EXPECT_NE(w.g().hauteurLigne(1), 0);
    EXPECT_EQ(w.g().hauteurLigne(2), 0);
}

// ---------------------------------------------------------------- keys

TEST(EditeurTouches, CaracteresRefusesEtMarque)
{
    // The tilde and the euro sign are ignored without setting the mark, while the right single
    // quote and the accented letter are accepted.
    FenetreEditeurs w;
    w.ed->Caisses();
    w.aller(1, 3);
    w.cle(Qt::Key_unknown, "~");
    w.cle(Qt::Key_unknown, QString(QChar(0x20AC))); // euro sign, 128 in the code page
    EXPECT_FALSE(w.marque());
    EXPECT_EQ(w.g().texte(1, 3), "");
    w.cle(Qt::Key_unknown, QString(QChar(0x2019))); // right single quote, 146
    w.cle(Qt::Key_unknown, "é");
    // Cells hold one byte per character in the Windows code page, so the accented letter is the
    // single byte E9 and not its UTF-8 pair.
    EXPECT_EQ(w.g().texte(1, 3), "\x92\xe9");
    EXPECT_TRUE(w.marque());

    // A second window is needed because the mark of the first is already set.
    FenetreEditeurs v;
    v.ed->Caisses();
    v.retour(); // on an empty cell: nothing changes, yet the mark is set
    EXPECT_TRUE(v.marque());
    v.aller(1, 9);
    // With nowhere further to go, Enter keeps the cursor in place and adds no row.
    v.entree(); // last cell of the last row
    EXPECT_EQ(v.g().ligne, 1);
    EXPECT_EQ(v.g().colonne, 9);
    v.cle(Qt::Key_Return, "\r", v.c.Text12); // the hint itself goes into the cell
    EXPECT_EQ(v.g().texte(1, 9), "Modification : sélecter puis F2"_w);
}

// ---------------------------------------------------------------- print

TEST(EditeurImpression, CodesImprimeLesLignesMontreesSeulement)
{
    FenetreEditeurs w;
    tableCodes(w);
    w.ed->Codes("Thérapeutes                   THE1  "_w);
    w.cliquer(w.c.Command12[2]);
    ASSERT_EQ(w.imprimante.documents().size(), 1u);
    // Collects the texts drawn on all pages; lines and other strokes are left aside.
    std::vector<std::string> textes;
    for (const auto& p : w.imprimante.documents()[0].pages)
        for (const auto& tr : p.traces)
            if (tr.genre == Trace::Texte) textes.push_back(tr.texte);
    EXPECT_NE(std::find(textes.begin(), textes.end(), "DUPONT"), textes.end());
    EXPECT_NE(std::find(textes.begin(), textes.end(), "MARTIN"), textes.end());
    // This record belongs to a row of height 0, which must not be printed.
    EXPECT_EQ(std::find(textes.begin(), textes.end(), "CMP"), textes.end());
    EXPECT_EQ(std::find(textes.begin(), textes.end(), "THE1"), textes.end()); // hidden column
    // Printing is not a modification, and it leaves the editor open.
    EXPECT_FALSE(w.marque());
    EXPECT_TRUE(w.c.Grid1->isVisible());
}

// A printer failure is reported and changes nothing else: the typed value, the mark and the open
// grid remain, and the later save works as usual.
TEST(EditeurImpression, PanneDImprimanteNePerdRien)
{
    FenetreEditeurs w;
    w.ed->Caisses();
    w.taper("G1");
    w.imprimante.simulerPanne();
    w.dlg().attendMessageDebut("Imprimante !!!!  482");
    w.cliquer(w.c.Command12[2]);
    w.dlg().verifierFin();
    EXPECT_TRUE(w.marque());
    EXPECT_TRUE(w.c.Grid1->isVisible());
    EXPECT_EQ(w.g().texte(1, 0), "G1");
    w.imprimante.simulerPanne(false);
    w.quitter();
    EXPECT_EQ(w.site.table("NEWADR.SSS").substr(0, 3), "G1\t");
}

// Enlarged over the whole window, the editor lies above the window's other elements (the
// status frame here); shrunk, it goes back under them, where the main screen had put it.
TEST(EditeurPrix, AgranditParDessusLaFenetreEtRevientASaPlace)
{
    FenetreEditeurs w;
    w.c.Frame6->setGeometry(0, 700, 1024, 40);
    w.c.Frame6->show();
    w.ed->PrixJournee();
    // Qt draws children in list order and raise moves a widget to the end, so a higher index means
    // drawn above.
    auto rang = [&](QWidget* x) { return w.fenetre->children().indexOf(x); };
    ASSERT_LT(rang(w.c.Frame3), rang(w.c.Frame6));
    // A work frame that the main screen laid out larger than the nominal size.
    w.c.Frame3->setGeometry(137, 40, 500, 370);
    w.cliquer(w.c.Command12[1]);
    EXPECT_GT(rang(w.c.Frame3), rang(w.c.Frame6));
    // The point lies inside the status frame, which covers heights 700 to 739. childAt returns the
    // deepest widget there, so a child of the enlarged frame is accepted as well.
    QWidget* dessus = w.fenetre->childAt(10, 710);
    EXPECT_TRUE(dessus == w.c.Frame3 || w.c.Frame3->isAncestorOf(dessus));
    // Without a filled background, the widgets underneath would show through the enlarged frame.
    EXPECT_TRUE(w.c.Frame3->autoFillBackground());
    w.cliquer(w.c.Command12[1]);
    EXPECT_LT(rang(w.c.Frame3), rang(w.c.Frame6));
    // Shrinking restores the geometry found at the moment of enlarging, not a fixed size.
    EXPECT_EQ(w.c.Frame3->geometry(), QRect(137, 40, 500, 370));
}
