/*
 * Drives the case card through its methods, without a window, and reads the results in its grids.
 * The fixture sets a small code table and builds the card; lu() then puts a sample case in
 * ctx.dossiers and calls remplir() to show it. On the card and care authorisation (PC) pages,
 * column 0 is the label, and each value has a marker column on its left: "." for free text, "X"
 * and a table name for a coded value. ctx.dossiers.pageFiche selects the grid that clicks and keys
 * act on, and tests clear ctx.dossiers.majFiche to reset modifiee() between steps.
 */
#include <gtest/gtest.h>

#include "casefiles/fiche.h"
#include "casefiles/masque.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {

using namespace fiche;

// Members are initialised in the order they are declared: ctx refers into site, f is built from
// ctx, and the grid references point into f. Changing the order would bind references to objects
// not yet built.
struct Carte : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    Fiche f{ctx};
    Grille& g0 = f.grille1[0];
    Grille& pc = f.grille1[3];
    Grille& ev = f.grille1[4];

    void SetUp() override
    {
        // Some entries are traps. THE2 has its own label for code 4, which must not appear because
        // THE2 rows use the THE1 table, and C011 has a code 0 to catch a value that is not a
        // number. Accented letters are written as cp1252 bytes.
        ctx.tabCodes = {{"SEX1", "1", "Masculin"}, {"SEX1", "2", "F\xE9minin"}, {"THE1", "4", "Dr Kervella"},
                        {"THE2", "4", "Mauvais"}, {"ANN1", "1", "Section A"}, {"MED2", "3", "Bilan"},
                        {"MED2", "5", "Synth\xE8se"}, {"TPA1", "01", "R\xE9gime g\xE9n\xE9ral"},
                        {"C011", "0", "Z\xE9ro"}};
        // The grids must exist before remplir() can fill them. The row heights checked below
        // derive from 4000.
        f.construire(4000);
    }
    int ligne(const std::string& liste, const char* code) { return positionRubrique(liste, code) - 1; }
    // A case as the reader leaves it.
    void lu()
    {
        ctx.numDossier = "00012";
        ctx.dossiers.tabFiche.fill({});
        // The tables count from 1 and the grid rows from 0, so tabFiche[6] shows in row 5.
        ctx.dossiers.tabFiche[1] = "Le Gall";
        ctx.dossiers.tabFiche[2] = "Elise";
        ctx.dossiers.tabFiche[6] = "2";
        ctx.dossiers.tabFiche[7] = "3 rue des Lilas";
        ctx.dossiers.tabFiche[8] = "Kerbonne";
        ctx.dossiers.tabFiche[9] = "29200 Brest";
        ctx.dossiers.tabFiche[16] = "<1> Ancien libell\xE9";
        ctx.dossiers.tabFiche[18] = "4";
        ctx.dossiers.tabFiche[19] = "9";
        ctx.dossiers.tabFicheCodes.fill({});
        ctx.dossiers.tabFicheCodes[1] = "ABC";
        ctx.dossiers.nbPC = 2;
        for (auto& r : ctx.dossiers.tabPriseEnCharge) r.fill({});
        ctx.dossiers.tabPriseEnCharge[1][1] = "Le Gall";
        ctx.dossiers.tabPriseEnCharge[7][1] = "1850775123456";
        // The letter makes this number unfit for grouping, so it is shown as stored.
        ctx.dossiers.tabPriseEnCharge[7][2] = "18507751234A6";
        ctx.dossiers.tabPriseEnCharge[17][2] = "1";
        // A protected note is an "X", 99 blanks, then the text, which therefore starts at offset
        // 100.
        ctx.dossiers.tabPriseEnCharge[23][2] = "X" + std::string(99, ' ') + "secret";
        ctx.dossiers.tabPriseEnCharge[24][1] = "RANG PC 1";
        ctx.dossiers.tabPriseEnCharge[24][2] = "2";
        ctx.dossiers.nbEvenements = 1;
        for (auto& c : ctx.dossiers.tabEvenements) c.fill({});
        ctx.dossiers.tabEvenements[1][1] = "15032026";
        ctx.dossiers.tabEvenements[2][1] = "3";
        ctx.dossiers.texteMemo = "m\r\n";
        // The grids are filled from ctx.dossiers here, so a test that changes those tables later
        // has to call remplir() again.
        f.remplir();
    }
};

} // namespace

TEST_F(Carte, PagesConstruites)
{
    EXPECT_EQ(g0.lignes(), 22);
    EXPECT_EQ(g0.texte(0, 0), "<1> Nom de l'enfant");
    EXPECT_EQ(g0.texte(0, 1), ".");
    EXPECT_EQ(g0.texte(5, 1), "X SEX1");
    EXPECT_EQ(g0.cellule(5, 1).texteCouleur, Magenta);
    EXPECT_EQ(f.grille1[1].texte(0, 1), "X C011");
    EXPECT_EQ(f.grille1[2].texte(1, 1), ".");
    EXPECT_EQ(f.grille1[1].texte(0, 0), "<1> Code 1");
    EXPECT_EQ(f.grille1[2].texte(1, 0), "<2> ");
    EXPECT_EQ(g0.largeurColonne(0), 2000);
    EXPECT_EQ(f.grille1[1].largeurColonne(1), 250);
    EXPECT_EQ(g0.hauteurLigne(0), 178); // 4000 / 22 - 4
    EXPECT_EQ(pc.hauteurLigne(0), 144);  // (3750 - 295) / 24
    EXPECT_EQ(ev.texte(0, 0), "Date");
    // The header carries the name of the column's code table behind 50 blanks, at offset 57.
    EXPECT_EQ(ev.texte(0, 1), "Objet-1" + std::string(50, ' ') + "@MED2  ");
    EXPECT_EQ(ev.largeurColonne(0), 1000);
    // The literal is split because "e" is a hexadecimal digit and would otherwise be read as part
    // of the \xE9 escape.
    EXPECT_EQ(f.grille1[5].texte(0, 0), "Mois/Ann\xE9" "e");
    EXPECT_EQ(f.grille1[5].largeurColonne(33), 0);
    EXPECT_EQ(f.grille9.texte(0, 3), "4-PC");
    EXPECT_EQ(f.grille9.largeurColonne(7), 0);
}

TEST_F(Carte, RemplissageDepuisLaLecture)
{
    lu();
    EXPECT_EQ(g0.texte(5, 2), "<2> F\xE9minin");
    EXPECT_EQ(g0.texte(15, 2), "<1> Section A");  // the table's label, not the stored one
    EXPECT_EQ(g0.texte(17, 2), "<4> Dr Kervella"); // THE2 under THE1
    EXPECT_EQ(g0.texte(18, 2), "<9> ???");
    EXPECT_EQ(f.grille1[1].texte(0, 2), "<0> Z\xE9ro"); // not a number: code 0
    EXPECT_EQ(f.nbPC(), 2);
    // One label column plus a marker and a value for each PC: 1 + 2 * 2 = 5. PC n has its marker
    // in column 2n - 1 and its value in column 2n.
    EXPECT_EQ(pc.colonnes(), 5);
    EXPECT_EQ(pc.texte(6, 2), "1 85 07 75 123 456");
    EXPECT_EQ(pc.texte(6, 4), "18507751234A6");
    EXPECT_EQ(pc.texte(16, 4), "<01> R\xE9gime g\xE9n\xE9ral");
    EXPECT_EQ(pc.texte(16, 3), "X TPA1");
    EXPECT_EQ(pc.texte(0, 3), ".");
    // The stored "RANG PC 1" shows as an empty cell, while the "2" of the second PC is displayed.
    EXPECT_EQ(pc.texte(23, 2), "");
    EXPECT_EQ(pc.texte(23, 4), "2");
    // The note never stands in the grid.
    EXPECT_EQ(pc.texte(22, 4), "X");
    EXPECT_EQ(f.notes[1], "X" + std::string(99, ' ') + "secret");
    EXPECT_EQ(ev.lignes(), 2);
    EXPECT_EQ(ev.texte(1, 1), "<3> Bilan");
    EXPECT_EQ(f.memo, "m\r\n");
    EXPECT_EQ(f.statut(), "Dossier num\xE9ro 12  Le Gall Elise");
    EXPECT_FALSE(f.clos());
    EXPECT_EQ(ctx.dossiers.pageFiche, 0);
    EXPECT_EQ(g0.ligne, 0);
    EXPECT_EQ(g0.colonne, 2);
    // A date of zeros in this field makes the case count as closed.
    ctx.dossiers.tabFiche[4] = "00000000";
    ctx.dossiers.nbPC = 0;
    f.remplir();
    EXPECT_TRUE(f.clos());
    // Even with no PC read, the grid keeps the columns of one blank PC.
    EXPECT_EQ(pc.colonnes(), 3);
}

TEST_F(Carte, GroupesDuNIR)
{
    // Groups are taken from the right: three digits, three, then two, two and two, with the rest
    // in front. Fifteen digits therefore start with a group of three, and text that already
    // contains a blank is returned unchanged.
    EXPECT_EQ(nirGroupe("2850775123456"), "2 85 07 75 123 456");
    EXPECT_EQ(nirGroupe("0850775123456"), "0 85 07 75 123 456");
    EXPECT_EQ(nirGroupe("123"), "123");
    EXPECT_EQ(nirGroupe("123456"), "123 456");
    EXPECT_EQ(nirGroupe("285077512345678"), "285 07 75 12 345 678");
    EXPECT_EQ(nirGroupe("2 85"), "2 85");
    EXPECT_EQ(nirGroupe(""), "");
}

TEST_F(Carte, SaisieDansLesCellules)
{
    lu();
    // "." marker: Enter does nothing, the mouse opens the editor on the value.
    g0.allerA(0, 1);
    EXPECT_EQ(f.entree(), Fiche::Action::Rien);
    EXPECT_EQ(g0.colonne, 1);
    EXPECT_EQ(f.sourisBas(0, 1), Fiche::Action::Editeur);
    EXPECT_EQ(f.texteEditeur, "Le Gall");
    // A click on the marker moves the cursor to the value beside it, and opening the editor does
    // not mark the card as changed.
    EXPECT_EQ(g0.colonne, 2);
    EXPECT_FALSE(f.modifiee());
    f.fermerEditeur(); // Esc
    EXPECT_EQ(g0.texte(0, 2), "Le Gall");
    EXPECT_FALSE(f.modifiee());
    f.sourisBas(1, 1);
    f.validerEditeur("Anne");
    EXPECT_EQ(g0.texte(1, 2), "Anne");
    EXPECT_TRUE(f.modifiee());
    ctx.dossiers.majFiche.clear();

    // Characters: accepted on plain values, never on coded ones.
    g0.allerA(1, 2);
    EXPECT_FALSE(f.caractere('~'));
    EXPECT_TRUE(f.caractere(0xE9));
    EXPECT_EQ(g0.texte(1, 2), "Anne\xE9");
    g0.allerA(5, 2);
    EXPECT_FALSE(f.caractere('3'));
    EXPECT_EQ(g0.texte(5, 2), "<2> F\xE9minin");
    // Delete clears a coded value whole, though typing into it is refused.
    EXPECT_TRUE(f.supprimer());
    EXPECT_EQ(g0.texte(5, 2), "");
    ctx.dossiers.majFiche.clear();
    // The cell is already empty, so neither key has any effect and the card stays unmodified.
    EXPECT_FALSE(f.retourArriere());
    EXPECT_FALSE(f.supprimer());
    EXPECT_FALSE(f.modifiee());
    g0.allerA(1, 2);
    EXPECT_TRUE(f.retourArriere());
    EXPECT_EQ(g0.texte(1, 2), "Anne");

    // Enter moves down; on the last row of page 1 it stays.
    g0.allerA(3, 2);
    f.entree();
    EXPECT_EQ(g0.ligne, 4);
    g0.allerA(21, 2);
    f.entree();
    EXPECT_EQ(g0.ligne, 21);
    EXPECT_EQ(g0.colonne, 2);
}

TEST_F(Carte, PopupDesCodes)
{
    lu();
    EXPECT_EQ(f.sourisBas(5, 1), Fiche::Action::Popup);
    EXPECT_EQ(f.entreesPopup, (std::vector<std::string>{"<1> Masculin", "<2> F\xE9minin"}));
    // The popup opens from the marker, but the choice is written in the value column; the cursor
    // then goes down one row.
    EXPECT_EQ(f.colonneCible, 2);
    f.fermerPopup(); // Esc
    EXPECT_EQ(g0.texte(5, 2), "<2> F\xE9minin");
    EXPECT_FALSE(f.modifiee());
    g0.allerA(5, 1);
    EXPECT_EQ(f.entree(), Fiche::Action::Popup);
    f.choisirPopup(0);
    EXPECT_EQ(g0.texte(5, 2), "<1> Masculin");
    EXPECT_EQ(g0.ligne, 6);
    EXPECT_TRUE(f.modifiee());
    // THE2 offers the THE1 codes; a rubric without codes opens nothing.
    EXPECT_EQ(f.sourisBas(17, 1), Fiche::Action::Popup);
    EXPECT_EQ(f.entreesPopup, std::vector<std::string>{"<4> Dr Kervella"});
    EXPECT_EQ(f.sourisBas(18, 1), Fiche::Action::Rien);
    EXPECT_FALSE(f.popupOuvert);
    // A choice on the last row leaves the cursor there (codes page, C201 has no code).
    ctx.tabCodes.push_back({"C201", "7", "Sept"});
    ctx.dossiers.pageFiche = PageCodes;
    Grille& g1 = f.grille1[1];
    EXPECT_EQ(f.sourisBas(19, 1), Fiche::Action::Popup);
    f.choisirPopup(0);
    EXPECT_EQ(g1.texte(19, 2), "<7> Sept");
    EXPECT_EQ(g1.ligne, 19);
}

TEST_F(Carte, PageDesEvenements)
{
    lu();
    ctx.dossiers.pageFiche = PageEvenements;
    ev.setLignes(3);
    EXPECT_EQ(f.sourisBas(1, 1), Fiche::Action::Popup);
    // The event grid has no marker columns: the choice goes in the cell that was clicked.
    EXPECT_EQ(f.colonneCible, 1);
    f.choisirPopup(1);
    EXPECT_EQ(ev.texte(1, 1), "<5> Synth\xE8se");
    EXPECT_EQ(f.sourisBas(1, 0), Fiche::Action::Rien);
    EXPECT_EQ(f.sourisBas(0, 0), Fiche::Action::Rien); // the header
    // Typing goes in every cell, coded columns included.
    ev.allerA(1, 1);
    EXPECT_TRUE(f.caractere('x'));
    // Column 8 is the last one. Enter goes from there to the start of the next row, and stays put
    // on the last row.
    ev.allerA(1, 8);
    f.entree();
    EXPECT_EQ(ev.ligne, 2);
    EXPECT_EQ(ev.colonne, 0);
    ev.allerA(2, 8);
    f.entree();
    EXPECT_EQ(ev.ligne, 2);
    EXPECT_EQ(ev.colonne, 8);
}

TEST_F(Carte, PagePCAdresseEtEntree)
{
    lu();
    EXPECT_TRUE(f.changerPage(3));
    EXPECT_EQ(ctx.dossiers.pageFiche, 3);
    // Opening the page copies the child's address into the last PC, whose address is blank, and
    // leaves PC 1 alone. This does not count as a change by the user.
    EXPECT_EQ(pc.texte(2, 4), "3 rue des Lilas");
    EXPECT_EQ(pc.texte(3, 4), "Kerbonne");
    EXPECT_EQ(pc.texte(4, 4), "29200 Brest");
    EXPECT_EQ(pc.texte(2, 2), "");
    EXPECT_FALSE(f.modifiee());
    EXPECT_EQ(pc.ligne, 0);
    EXPECT_EQ(pc.colonne, 4);
    EXPECT_EQ(pc.colonneGauche, 3);
    // The PC in view follows the leftmost column: 3 is the marker of PC 2, 1 that of PC 1.
    EXPECT_EQ(f.pcEnVue(), 2);
    pc.defilerA(0, 1);
    EXPECT_EQ(f.pcEnVue(), 1);
    // Enter from the last row of PC 1 goes to the first row of PC 2.
    pc.allerA(23, 2);
    f.entree();
    EXPECT_EQ(pc.ligne, 0);
    EXPECT_EQ(pc.colonne, 4);
    // The note cell takes no typing.
    pc.allerA(22, 4);
    EXPECT_FALSE(f.caractere('a'));
    EXPECT_FALSE(f.supprimer());
    EXPECT_EQ(pc.texte(22, 4), "X");
    EXPECT_FALSE(f.changerPage(6)); // the act view is not open here
    EXPECT_EQ(ctx.dossiers.pageFiche, 3);
}

TEST_F(Carte, ColonnesPlusEtMoins)
{
    lu();
    f.changerPage(3);
    pc.setTexte(14, 4, "01092026");
    pc.setTexte(15, 4, "31082027");
    pc.setTexte(19, 4, "01012026");
    pc.setTexte(21, 4, "15082026");
    pc.setTexte(12, 4, "123");
    // The new PC takes its values from the one before it. The four dates set above and the note
    // are left out, while the plain value in row 12 and the code in row 16 are carried over.
    ASSERT_TRUE(f.colonnePlus());
    EXPECT_TRUE(f.modifiee());
    EXPECT_EQ(f.nbPC(), 3);
    EXPECT_EQ(pc.largeurColonne(5), 250);
    EXPECT_EQ(pc.largeurColonne(6), pc.largeurColonne(4));
    EXPECT_EQ(pc.texte(16, 5), "X TPA1");
    EXPECT_EQ(pc.cellule(16, 5).texteCouleur, Magenta);
    EXPECT_EQ(pc.texte(16, 6), "<01> R\xE9gime g\xE9n\xE9ral");
    EXPECT_EQ(pc.texte(12, 6), "123");
    for (int r : {14, 15, 19, 21, 22}) EXPECT_EQ(pc.texte(r, 6), "") << r;
    // notes has one entry per PC, PC n at index n - 1, and must grow with the columns.
    EXPECT_EQ(f.notes.size(), 3u);
    EXPECT_EQ(f.notes[2], "");
    EXPECT_EQ(pc.ligne, 21);
    EXPECT_EQ(pc.colonne, 6);
    EXPECT_EQ(pc.colonneGauche, 5);
    f.colonneMoins();
    f.colonneMoins();
    EXPECT_EQ(f.nbPC(), 1);
    ctx.dossiers.majFiche.clear();
    // The last PC cannot be removed, yet the call still marks the card as changed.
    f.colonneMoins();
    EXPECT_EQ(f.nbPC(), 1);
    EXPECT_TRUE(f.modifiee());
    // No more care authorisations than the reader can read back.
    while (f.nbPC() < MaxPC) ASSERT_TRUE(f.colonnePlus());
    site.dialogues->attendMessage("Pas plus de 50 prises en charge par dossier");
    EXPECT_FALSE(f.colonnePlus());
    EXPECT_EQ(f.nbPC(), 50);
    // Only on the PC page.
    f.changerPage(0);
    EXPECT_FALSE(f.colonnePlus());
}

TEST_F(Carte, NoteProtegee)
{
    // The password is this prefix followed by the case number without its leading zeros. The
    // setting must not hold the prefix in clear.
    fixerPrefixeNote(ctx, "KRX");
    EXPECT_EQ(ctx.installation->lire(CleReglagePrefixe).find("KRX"), std::string::npos);
    lu();
    f.changerPage(3);
    // The click on the note's marker selects the PC that ouvrirNote() will open, so it comes
    // first.
    auto marqueur = [&](int col) {
        EXPECT_EQ(f.sourisBas(22, col), Fiche::Action::Note);
    };
    marqueur(3);
    // A blank entry gives up without a message. The two attempts that follow need no new click on
    // the marker.
    site.dialogues->attendMotDePasse("Mot de passe ?", "  ");
    EXPECT_FALSE(f.ouvrirNote());
    site.dialogues->attendMotDePasse("Mot de passe ?", "krx1");
    site.dialogues->attendMessage("Mot de passe incorrect !");
    EXPECT_FALSE(f.ouvrirNote());
    // The entry is capitalised before it is compared, so lower case works.
    site.dialogues->attendMotDePasse("Mot de passe ?", "krx12");
    ASSERT_TRUE(f.ouvrirNote());
    EXPECT_EQ(f.texteCadre, "secret");
    EXPECT_EQ(pc.ligne, 22);
    EXPECT_EQ(pc.colonne, 4);
    EXPECT_FALSE(f.modifiee());
    EXPECT_TRUE(f.validerNote("abc"));
    EXPECT_EQ(f.notes[1], "X" + std::string(99, ' ') + "abc");
    EXPECT_EQ(f.notes[1].size(), 103u);
    EXPECT_EQ(pc.texte(22, 4), "X");
    EXPECT_TRUE(f.texteCadre.empty());
    EXPECT_TRUE(f.modifiee());
    // An empty text empties the cell; a plain note of earlier data shows whole.
    marqueur(1);
    site.dialogues->attendMotDePasse("Mot de passe ?", "KRX12");
    ASSERT_TRUE(f.ouvrirNote());
    EXPECT_EQ(f.texteCadre, "");
    // The text may have 9899 characters because the 100 in front of it bring the stored value to
    // 9999. A refusal leaves the frame open.
    site.dialogues->attendMessage("Texte trop long : 9899 caract\xE8res au plus");
    EXPECT_FALSE(f.validerNote(std::string(9900, 'n')));
    EXPECT_TRUE(f.noteOuverte);
    EXPECT_TRUE(f.validerNote("   "));
    EXPECT_EQ(f.notes[0], "");
    EXPECT_EQ(pc.texte(22, 2), "");
    EXPECT_EQ(texteNote("ancienne note"), "ancienne note");
    // A leading "x" in either case marks the protected form; with nothing beyond offset 100, the
    // text is empty.
    EXPECT_EQ(texteNote("x court"), "");
    // A page change closes the frame without writing.
    marqueur(3);
    site.dialogues->attendMotDePasse("Mot de passe ?", "KRX12");
    ASSERT_TRUE(f.ouvrirNote());
    f.changerPage(0);
    EXPECT_FALSE(f.noteOuverte);
    EXPECT_EQ(f.notes[1], "X" + std::string(99, ' ') + "abc");
}

TEST_F(Carte, PrefixeEnMinusculesNeCorrespondJamais)
{
    // Only the entry is capitalised, so a prefix stored in lower case can match nothing.
    fixerPrefixeNote(ctx, "krx");
    ctx.numDossier = "00012";
    EXPECT_FALSE(motDePasseNote(ctx, "KRX12"));
    fixerPrefixeNote(ctx, "ABC");
    EXPECT_TRUE(motDePasseNote(ctx, "ABC12"));
    EXPECT_FALSE(motDePasseNote(ctx, "ABC00012"));
    EXPECT_FALSE(motDePasseNote(ctx, "ABC1"));
    ctx.installation->supprimer(CleReglagePrefixe);
    // With no prefix set, the case number alone must not open the note.
    EXPECT_FALSE(motDePasseNote(ctx, "12"));
    // Written in clear by hand: it still opens, and is kept as a hash from then on.
    ctx.installation->ecrire(CleReglagePrefixe, "XYZ");
    // Even a failed attempt replaces the clear prefix with its hash.
    EXPECT_FALSE(motDePasseNote(ctx, "XYW12"));
    EXPECT_NE(ctx.installation->lire(CleReglagePrefixe), "XYZ");
    EXPECT_TRUE(motDePasseNote(ctx, "XYZ12"));
}

TEST_F(Carte, CurseurEtSonReglage)
{
    // The ratio is 5/6, so 4500 becomes 3750, both the starting width and the maximum.
    ctx.coefLargeur = 1500.0 / 1800.0;
    // The fixture's card was built before the ratio changed, so the test builds its own.
    Fiche g(ctx);
    g.construire(4000);
    EXPECT_EQ(g.reglageCurseur(), 3750); // [4500 cL]
    EXPECT_EQ(g.minCurseur(), 333);
    EXPECT_EQ(g.maxCurseur(), 3750);
    lu();
    g.remplir();
    ctx.dossiers.pageFiche = 3;
    g.deplacerCurseur(500);
    // The slider sets the value column of every PC together; the label column gets its own width.
    EXPECT_EQ(g.grille1[3].largeurColonne(2), 500);
    EXPECT_EQ(g.grille1[3].largeurColonne(4), 500);
    EXPECT_EQ(g.grille1[3].largeurColonne(0), 1200);
    g.deplacerCurseur(2000);
    EXPECT_EQ(g.grille1[3].largeurColonne(4), 2000);
    EXPECT_EQ(g.grille1[3].largeurColonne(0), 1500);
    EXPECT_EQ(ctx.reglages->lire("KRX", "qon", "curHorizontal"), "2000");
    // A card built afterwards starts from the saved width.
    Fiche h(ctx);
    h.construire(4000);
    h.remplir();
    EXPECT_EQ(h.grille1[3].largeurColonne(2), 2000);
}

TEST_F(Carte, NouveauDossier)
{
    ctx.nbSections = 1;
    // Labels count from 1, so slot 0 is a filler.
    ctx.tabLibSections = {"", "Section A"};
    // A case is loaded first so that leftovers from it would show in the new card.
    lu();
    f.preparerNouveau();
    EXPECT_EQ(g0.texte(0, 2), "");
    // A single section is filled in at once; with two, below, the field is left blank for the
    // user.
    EXPECT_EQ(g0.texte(15, 2), "<1>Section A");
    EXPECT_EQ(f.nbPC(), 1);
    EXPECT_EQ(pc.texte(8, 2), "N");
    EXPECT_EQ(pc.texte(6, 2), "");
    // The header row and two blank event rows, which contenu() returns as two events.
    EXPECT_EQ(ev.lignes(), 3);
    EXPECT_EQ(ev.cellule(1, 1).texteCouleur, Magenta);
    EXPECT_EQ(f.memo, "");
    ctx.nbSections = 2;
    f.preparerNouveau();
    EXPECT_EQ(g0.texte(15, 2), "");
    ContenuDossier c = f.contenu();
    EXPECT_EQ(c.pc.size(), 1u);
    EXPECT_EQ(c.evenements.size(), 2u);
}
