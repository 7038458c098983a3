/*
 * Checks that GrilleVue, the widget, and Grille, the model it shows, stay in step. Mouse and key
 * events sent to the view must move the grid's cursor and call the sur... handlers in a set order;
 * changes made to the grid by code must reach the view, some of them only once the event loop has
 * run, hence the processEvents calls. The Vue fixture logs handler calls with the cursor position
 * of that moment, so order and position are checked together. The later tests cover frozen
 * columns, a scripted dialog opened from a double-click, and grids destroyed or copied while a
 * view exists.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "support/support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace {

// Events as the window system delivers them.
void souris(QWidget* w, QEvent::Type t, QPoint p, Qt::MouseButtons boutons)
{
    // The button that caused the event is the left one on press and release alike; boutons is what
    // remains held afterwards, so a release passes NoButton.
    QMouseEvent e(t, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void clic(QWidget* w, QPoint p)
{
    souris(w, QEvent::MouseButtonPress, p, Qt::LeftButton);
    souris(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

// Follows Qt's own sequence: a full click comes first, and the second press arrives as
// MouseButtonDblClick. The first click therefore moves the cursor before the double-click handler
// runs.
void doubleClic(QWidget* w, QPoint p)
{
    clic(w, p);
    souris(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton);
    souris(w, QEvent::MouseButtonRelease, p, Qt::NoButton);
}

// Sends the press only, without a release. texte is the character the key produces; arrows and
// function keys leave it empty.
void touche(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texte = {})
{
    QKeyEvent e(QEvent::KeyPress, k, m, texte);
    QApplication::sendEvent(w, &e);
}

// A month-like grid: one fixed header row, the first column fixed.
struct Vue : ::testing::Test {
    // One row and six columns, with one fixed row and one fixed column. SetUp appends 10000 rows
    // below the header, so row r carries the number r in column 0.
    Grille g{1, 6, 1, 1};
    std::unique_ptr<GrilleVue> vue;
    std::vector<std::string> journal;

    void SetUp() override
    {
        for (int c = 0; c < 6; ++c) g.setTexte(0, c, "C" + std::to_string(c));
        for (int r = 1; r <= 10000; ++r) g.ajouterLigne({std::to_string(r), "a", "b", "c", "d", "e"});
        g.ligne = 1;
        g.colonne = 1;
        vue = std::make_unique<GrilleVue>(g);
        vue->resize(500, 300);
        vue->show();
        vue->setFocus();
        QApplication::processEvents();
        // The handlers are attached last, so that nothing done while the view is built and shown
        // enters the journal and each test starts with an empty one.
        vue->surSortieCellule = [this] { journal.push_back("sort " + pos()); };
        vue->surEntreeCellule = [this] { journal.push_back("entre " + pos()); };
    }
    std::string pos() const { return std::to_string(g.ligne) + "," + std::to_string(g.colonne); }
    QPoint centre(int r, int c) const { return vue->rectangleCellule(r, c).center(); }
};

} // namespace

TEST_F(Vue, ClicSurUneCellule)
{
    int sourisL = -2, sourisC = -2, boutons = 0;
    vue->surSourisBas = [&](int b, int, int l, int c) {
        journal.push_back("souris " + pos());
        boutons = b;
        sourisL = l;
        sourisC = c;
    };
    vue->surClic = [&] { journal.push_back("clic"); };
    clic(vue->viewport(), centre(3, 2));
    // "sort" still sees the old cell 1,1 and "entre" the new cell 3,2. The mouse handler runs
    // after the move, so it can rely on g.ligne and g.colonne, and the click comes last.
    EXPECT_EQ(journal, (std::vector<std::string>{"sort 1,1", "entre 3,2", "souris 3,2", "clic"}));
    EXPECT_EQ(sourisL, 3);
    EXPECT_EQ(sourisC, 2);
    EXPECT_EQ(boutons, 1);
    // A fixed cell tells where the mouse is but does not take the cursor.
    journal.clear();
    clic(vue->viewport(), centre(0, 4));
    EXPECT_EQ(sourisL, 0);
    EXPECT_EQ(sourisC, 4);
    EXPECT_EQ(pos(), "3,2");
    EXPECT_EQ(journal, (std::vector<std::string>{"souris 3,2", "clic"}));
}

TEST_F(Vue, ToucheBasAvantLaNavigation)
{
    std::vector<int> codes;
    // The code is passed by reference: setting it to 0 cancels the key before the view navigates.
    // Code 40 is cancelled only with maj at 2, the value Ctrl gives, so a plain Down still moves.
    vue->surToucheBas = [&](int& code, int maj) {
        codes.push_back(code);
        if (code == 113) code = 0; // F2 swallowed
        if (code == 40 && maj == 2) code = 0;
    };
    std::vector<int> caracteres;
    vue->surTouche = [&](int& car) { caracteres.push_back(car); };
    GrilleVue* v = vue.get();
    touche(v, Qt::Key_Down);
    EXPECT_EQ(pos(), "2,1");
    touche(v, Qt::Key_Right);
    EXPECT_EQ(pos(), "2,2");
    touche(v, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(pos(), "2,2") << "swallowed by the handler";
    touche(v, Qt::Key_F2);
    touche(v, Qt::Key_Left);
    touche(v, Qt::Key_Left);
    EXPECT_EQ(pos(), "2,1") << "the fixed column is not reached by the arrows";
    // From a fixed cell the cursor was put on by code, the arrows lead into the data.
    g.allerA(0, 0);
    touche(v, Qt::Key_Down);
    touche(v, Qt::Key_Right);
    EXPECT_EQ(pos(), "1,1");
    g.allerA(2, 1);
    touche(v, Qt::Key_X, Qt::NoModifier, "x");
    touche(v, Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"));
    touche(v, Qt::Key_Return, Qt::NoModifier, "\r");
    touche(v, Qt::Key_Backspace, Qt::NoModifier, "\b");
    // "é" has no key code of its own here: it only comes as a character.
    EXPECT_EQ(codes, (std::vector<int>{40, 39, 40, 113, 37, 37, 40, 39, 88, 13, 8}));
    // Characters arrive as Windows-1252 codes, so "é" is 233. Twelve keys were sent but only
    // eleven codes were logged above, "é" being the missing one.
    EXPECT_EQ(caracteres, (std::vector<int>{'x', 233, 13, 8}));
    // Only the Right key from 2,1 entered 2,2. The swallowed Ctrl+Down and F2 must not raise a
    // second entry.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "entre 2,2"), 1);
}

TEST_F(Vue, DeplacementParCodeEtDefilement)
{
    g.allerA(5000, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"sort 1,1", "entre 5000,3"}));
    EXPECT_FALSE(vue->rectangleCellule(5000, 3).isEmpty()) << "the cursor is brought into view";
    // The scroll bar counts from the first row below the single fixed one: value 0 means row 1 on
    // top, and row 9000 further down gives 8999.
    EXPECT_EQ(g.ligneHaut, vue->verticalScrollBar()->value() + 1);
    EXPECT_FALSE(vue->rectangleCellule(0, 3).isEmpty()) << "the fixed row stays at the top";
    // A change of the fields alone is found after the handlers.
    journal.clear();
    // Plain assignments to the fields tell the view nothing. synchroniser() compares them with the
    // position it last knew and raises the missed exit and entry.
    g.ligne = 7;
    g.colonne = 2;
    vue->synchroniser();
    EXPECT_EQ(journal, (std::vector<std::string>{"sort 5000,3", "entre 7,2"}));
    int defilements = 0;
    vue->surDefilement = [&] { ++defilements; };
    g.ligneHaut = 9000;
    // Writing ligneHaut is silent too; touche() announces the change, and the scroll bar is read
    // only after the events have been processed.
    g.touche();
    QApplication::processEvents();
    EXPECT_EQ(vue->verticalScrollBar()->value(), 8999);
    EXPECT_EQ(defilements, 1);
    EXPECT_FALSE(vue->rectangleCellule(9000, 1).isEmpty());
}

TEST_F(Vue, FormeVisibiliteEtFusion)
{
    g.setLargeurColonne(2, 0);
    g.setHauteurLigne(1, 0);
    g.setFusion(Fusion::Libre);
    g.setFusionColonne(3, true);
    // Leaves the header and five data rows, one of them now of zero height.
    g.setLignes(6);
    QApplication::processEvents();
    EXPECT_EQ(vue->largeurPixels(2), 0);
    EXPECT_EQ(vue->hauteurPixels(1), 0);
    EXPECT_EQ(vue->largeurPixels(1), Grille::LargeurDefaut / 15);
    EXPECT_EQ(vue->verticalScrollBar()->maximum(), 0) << "five rows fit";
    // celluleEn must undo rectangleCellule. Column 3 holds "c" in every data row, so its cells can
    // merge, yet the point must still give row 2 and not the first row of the merged block.
    auto [r, c] = vue->celluleEn(centre(2, 3));
    EXPECT_EQ(r, 2);
    EXPECT_EQ(c, 3);
    vue->grab(); // paints the merged column without fault
    g.setVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(vue->isVisible());
    g.setVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(vue->isVisible());
    // Hidden by its window, shown again by the logic.
    vue->hide();
    // The grid's own flag is already true here, so the view must act on the call itself and not
    // only on a change of value.
    g.setVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(vue->isVisible());
    // With no row left, not even the header, painting must still work.
    g.setLignes(0);
    vue->grab();
}

TEST(VueGelee, ColonnesGeleesNeDefilentPas)
{
    Grille g(1, 40, 1, 1);
    // Frozen columns are counted after the fixed one: column 0 is fixed, 1 and 2 are frozen, and
    // column 3 is the first to scroll.
    g.setColonnesGelees(2);
    for (int r = 0; r < 30; ++r) g.ajouterLigne({"n", "Nom", "P"});
    GrilleVue vue(g);
    vue.resize(600, 300);
    vue.show();
    QApplication::processEvents();
    g.defilerA(1, 20);
    QApplication::processEvents();
    EXPECT_EQ(g.colonneGauche, 20);
    EXPECT_FALSE(vue.rectangleCellule(2, 0).isEmpty()) << "fixed column";
    EXPECT_FALSE(vue.rectangleCellule(2, 1).isEmpty()) << "frozen column";
    EXPECT_FALSE(vue.rectangleCellule(2, 2).isEmpty()) << "frozen column";
    EXPECT_TRUE(vue.rectangleCellule(2, 3).isEmpty()) << "scrolled out";
    EXPECT_FALSE(vue.rectangleCellule(2, 20).isEmpty());
    // A frozen cell takes the cursor like any other.
    clic(vue.viewport(), vue.rectangleCellule(3, 2).center());
    EXPECT_EQ(g.ligne, 3);
    EXPECT_EQ(g.colonne, 2);
    vue.grab();
}

// The closing of one day for every case, as a screen wires it: the double-click asks
// through the scripted dialogs and changes the cells.
TEST(VueEtDialogues, DoubleClicRepondu)
{
    essai::Site site;
    Grille g(1, 4, 1, 1);
    g.ajouterLigne({"1", "P", "P", "P"});
    g.ajouterLigne({"2", "A", "P", "P"});
    GrilleVue vue(g);
    vue.resize(400, 200);
    vue.show();
    vue.surDoubleClic = [&] {
        // Reads the cursor, which the first click of the double-click has already moved to the
        // cell. The column number goes into the question, so a cursor that lagged behind would ask
        // about the wrong day and miss the scripted text.
        if (g.ligne != 1) return;
        std::string r = site.ctx.dlg().saisie("Fermer le jour "_w + std::to_string(g.colonne) + " ?", "FERMETURE !!!!", "NON");
        if (r != "OUI") return;
        for (int i = 1; i < g.lignes(); ++i) g.setTexte(i, g.colonne, " ");
    };
    site.dialogues->attendSaisie("Fermer le jour 2 ?", "OUI").attendSaisie("Fermer le jour 3 ?", "NON");
    QPoint p = vue.rectangleCellule(1, 2).center();
    doubleClic(vue.viewport(), p);
    EXPECT_EQ(g.texte(1, 2), " ");
    EXPECT_EQ(g.texte(2, 2), " ");
    doubleClic(vue.viewport(), vue.rectangleCellule(1, 3).center());
    // The answer "NON" returns before the loop, so column 3 keeps its values.
    EXPECT_EQ(g.texte(2, 3), "P");
    site.dialogues->verifierFin();
    EXPECT_EQ(site.dialogues->vus().front(), "FERMETURE !!!!|Fermer le jour 2 ?");
}

// A view whose grid is destroyed first lets it go: nothing of the grid is touched again.
TEST(GrilleVue, SurvitASaGrille)
{
    auto g = std::make_unique<Grille>(5, 3, 1, 0);
    g->setTexte(1, 1, "x");
    GrilleVue vue(*g);
    vue.resize(300, 200);
    vue.show();
    QCoreApplication::processEvents();
    g->setTexte(2, 2, "y"); // a refresh is queued
    // Destroys the grid while the refresh is still waiting in the event queue. The view must hide
    // at once, before events are processed, and the queued refresh, the new show and the resize
    // must then run without a grid.
    g.reset();
    EXPECT_FALSE(vue.isVisible());
    vue.show();
    vue.resize(320, 220);
    QCoreApplication::processEvents();
}

// A copy of a grid is not watched by the original's views.
TEST(GrilleVue, UneCopieNEstPasObservee)
{
    Grille g(3, 3, 1, 0);
    GrilleVue vue(g);
    {
        // The copy is changed and then destroyed at the closing brace. Had it taken over the
        // original's list of views, its end would make vue let go of g, which is still alive.
        Grille copie = g;
        copie.setTexte(1, 1, "copie");
    }
    EXPECT_TRUE(vue.isEnabled());
    g.setTexte(1, 1, "vu");
    QCoreApplication::processEvents();
}
