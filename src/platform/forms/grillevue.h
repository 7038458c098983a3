#pragma once
// The grid control on screen: a view of a Grille, painted cell by cell over what is in
// view only (fast with tens of thousands of rows), fixed rows and columns frozen at the top
// and left and drawn as headers. No in-cell editing: the screens change the cells
// themselves from the events below, as the system does.
#include "platform/grille.h"

#include <QAbstractScrollArea>

#include <functional>
#include <vector>

class GrilleVue : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GrilleVue(Grille& g, QWidget* parent = nullptr);
    ~GrilleVue() override;

    Grille& grille() { return g_; }

    // ---- events, in the grid control's order; handlers may change the grid freely.
    // LeaveCell: grille().ligne/colonne is still the cell being left.
    std::function<void()> surSortieCellule;
    // EnterCell: grille().ligne/colonne is the new current cell.
    std::function<void()> surEntreeCellule;
    // KeyDown, before the grid's own navigation: the system's key code and shift mask
    // (1 Shift, 2 Ctrl, 4 Alt). Setting the code to 0 swallows the key.
    std::function<void(int& codeTouche, int maj)> surToucheBas;
    // KeyPress: the character's Windows-1252 code (13 Enter, 8 Backspace, 27 Escape);
    // setting it to 0 swallows it.
    std::function<void(int& codeCaractere)> surTouche;
    // MouseDown: button (1 left, 2 right, 4 middle), shift mask, and the cell under the
    // mouse (-1, -1 outside the cells). A left press on a non-fixed cell has already made
    // it current.
    std::function<void(int bouton, int maj, int ligne, int colonne)> surSourisBas;
    std::function<void()> surClic;
    // DblClick: the current cell is the one clicked.
    std::function<void()> surDoubleClic;
    // AfterScroll: grille().ligneHaut / colonneGauche changed.
    std::function<void()> surDefilement;

    // MouseRow / MouseCol of the last mouse event.
    int sourisLigne() const { return sourisLigne_; }
    int sourisColonne() const { return sourisColonne_; }

    // A cell's rectangle in the viewport (empty when out of view), and the cell at a point
    // of the viewport (-1, -1 when none).
    QRect rectangleCellule(int r, int c) const;
    std::pair<int, int> celluleEn(QPoint p) const;
    // Scrolls so that a cell is in view (ShowCell).
    void montrerCellule(int r, int c);
    // Applies at once what changed in the grid (done by itself after every event handler and,
    // otherwise, at the next pass of the event loop).
    void synchroniser();

    // Pixel size of a column and of a row as drawn.
    int largeurPixels(int c) const;
    int hauteurPixels(int r) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool verifierForme();
    void geometrie();
    void plages();
    void appliquerDefilement(int haut, int gauche);
    void changerCellule(int r, int c, bool etendre);
    void deplacementParCode(int ancienneLigne, int ancienneColonne);
    void apres();
    int premiereDefilante() const;
    int premiereColonneDefilante() const;
    int lignesParPage() const;
    int xColonne(int c) const;
    int yLigne(int r) const;
    int ligneSuivante(int r, int pas) const;
    int colonneSuivante(int c, int pas) const;

    Grille& g_;
    int jeton_ = 0;
    bool grilleFinie_ = false;
    bool enAttente_ = false;
    uint64_t forme_ = ~uint64_t(0);
    uint64_t vu_ = ~uint64_t(0);
    std::string policeConnue_;
    double tailleConnue_ = 0;
    bool grasConnu_ = false;
    // Geometry in pixels: heights and widths, and their running sums.
    std::vector<int> h_, w_;
    std::vector<int64_t> y_, x_;
    int hauteurDefaut_ = 16;
    int haut_ = 0, gauche_ = 0; // first scrolled row and column in view
    int ligneConnue_ = 0, colonneConnue_ = 0;
    int hautConnu_ = 0, gaucheConnue_ = 0;
    uint64_t visibleConnu_ = 0;
    bool appui_ = false;
    bool doubleClic_ = false;
    bool dansDefilement_ = false;
    int sourisLigne_ = -1, sourisColonne_ = -1;
};
