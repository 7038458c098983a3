#pragma once
// A grid of text cells, used by the logic as the system uses its grids; the widget in
// platform/forms is a view of it. Fixed rows and columns are addressed like other cells.
// Colours are &HBBGGRR (see platform/disposition.h), -1 meaning the grid's default.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Disque;
class Imprimante;

// Cell alignment, with the grid control's values.
namespace aligne {
constexpr int GaucheHaut = 0, GaucheCentre = 1, GaucheBas = 2, CentreHaut = 3, CentreCentre = 4,
              CentreBas = 5, DroiteHaut = 6, DroiteCentre = 7, DroiteBas = 8,
              General = 9; // text on the left, numbers on the right, vertically centred
}

// Sort orders of the non-fixed rows.
enum class Tri {
    TexteCroissant,      // byte by byte, case-sensitive
    TexteDecroissant,
    NumeriqueCroissant,  // numeric values of the texts (a text without a number counts 0)
    NumeriqueDecroissant,
    MixteCroissant,      // texts that read as numbers by value, before the others by text
    MixteDecroissant,
};

enum class Fusion { Aucune, Libre };

// Orientation of a print: the printer's current one, portrait or landscape.
enum class OrientationGrille { Defaut, Portrait, Paysage };

class Grille {
public:
    struct Cellule {
        std::string texte;
        int64_t fond = -1;  // &HBBGGRR, -1 = default
        int64_t texteCouleur = -1;
        bool gras = false;
        float taille = 0;   // font size in points, 0 = the grid's
        int8_t alignement = -1; // aligne::..., -1 = the column's
    };
    // The merged block holding a cell: rows l1..l2, columns c1..c2 (inclusive).
    struct Bloc {
        int l1, c1, l2, c2;
        bool operator==(const Bloc&) const = default;
    };

    static constexpr int LargeurDefaut = 960;  // twips, for a width of -1
    static constexpr int HauteurDefaut = 240;  // twips, for a height of -1
    static constexpr int LargeurAuto = -2;     // sized to the contents by the view and the print

    Grille(int lignes = 0, int colonnes = 0, int lignesFixes = 0, int colonnesFixes = 0);
    // Copies and moves take the contents, never the views watching a grid.
    Grille(const Grille&);
    Grille(Grille&&) noexcept;
    Grille& operator=(const Grille&);
    Grille& operator=(Grille&&) noexcept;

    int lignes() const { return int(lignes_.size()); }
    int colonnes() const { return colonnes_; }
    void setLignes(int n);
    void setColonnes(int n);
    int lignesFixes() const { return lignesFixes_; }
    int colonnesFixes() const { return colonnesFixes_; }
    void setLignesFixes(int n);
    void setColonnesFixes(int n);
    // Frozen rows and columns (after the fixed ones): ordinary cells that do not scroll.
    int lignesGelees() const { return lignesGelees_; }
    int colonnesGelees() const { return colonnesGelees_; }
    void setLignesGelees(int n);
    void setColonnesGelees(int n);

    const std::string& texte(int r, int c) const;
    void setTexte(int r, int c, std::string t);
    // Direct access; call touche() after changing a cell through it while a view shows it.
    Cellule& cellule(int r, int c);
    const Cellule& cellule(int r, int c) const;
    bool existe(int r, int c) const { return r >= 0 && r < lignes() && c >= 0 && c < colonnes_; }

    void ajouterLigne(std::vector<std::string> cellules = {});
    // A row built whole by the caller (texts and looks); missing cells are added empty,
    // extra ones dropped.
    void ajouterLigneCellules(std::vector<Cellule> cellules);
    // Room for n rows in all, so that a long run of appends does not move the rows.
    void reserverLignes(int n);
    void insererLigne(int r);
    void supprimerLigne(int r);
    void insererColonne(int c);
    void supprimerColonne(int c);
    // Rows from a table in memory, appended after the existing ones.
    void chargerTableau(const std::vector<std::vector<std::string>>& tableau);
    // Every cell of the non-fixed rows emptied (texts and looks), the shape kept.
    void effacerDonnees();

    // Width of a column and height of a row in twips; 0 hides it, -1 = default,
    // LargeurAuto = sized to its contents.
    int largeurColonne(int c) const;
    void setLargeurColonne(int c, int twips);
    int hauteurLigne(int r) const;
    void setHauteurLigne(int r, int twips);
    bool ligneVisible(int r) const { return hauteurLigne(r) != 0; }
    bool colonneVisible(int c) const { return largeurColonne(c) != 0; }

    // Colours and looks of a cell range (inclusive), as the system sets them on a selection.
    void setFond(int l1, int c1, int l2, int c2, int64_t couleur);
    void setCouleurTexte(int l1, int c1, int l2, int c2, int64_t couleur);
    void setGras(int l1, int c1, int l2, int c2, bool gras);

    // Alignment of a column (aligne::...); a cell's own alignment wins.
    int alignementColonne(int c) const;
    void setAlignementColonne(int c, int a);
    // The alignment a cell is drawn with.
    int alignementCellule(int r, int c) const;

    // Grid-wide looks: background of the non-fixed cells, of the fixed cells, text colour,
    // font. The defaults are the system's window, button-face and window-text colours.
    int64_t fond = -1;
    int64_t fondFixe = -1;
    int64_t couleurTexte = -1;
    std::string police = "MS Sans Serif";
    double taillePolice = 8.25;
    bool policeGrasse = false;
    // WordWrap: long texts run onto further lines of their cell, on screen and in print.
    bool retourLigne = false;

    // Merging of equal adjacent cells: rows marked merge sideways, columns marked merge
    // downwards; empty cells never merge, fixed and non-fixed cells never merge together.
    Fusion fusion() const { return fusion_; }
    void setFusion(Fusion f);
    bool fusionLigne(int r) const;
    void setFusionLigne(int r, bool f);
    bool fusionColonne(int c) const;
    void setFusionColonne(int c, bool f);
    Bloc blocFusion(int r, int c) const;
    // The same, looking only at rows lmin..lmax (a page, a screenful).
    Bloc blocFusion(int r, int c, int lmin, int lmax) const;

    // Sorts the non-fixed rows by one column; rows keep their looks and heights, equal
    // keys keep their order.
    void trier(int colonne, Tri ordre);

    // Current cell and selection (the selection runs from the current cell to
    // ligneSel/colonneSel). allerA also tells a view at once, so that it raises its
    // leave-cell and enter-cell events as the grid control does.
    int ligne = 0, colonne = 0;
    int ligneSel = 0, colonneSel = 0;
    void allerA(int r, int c);
    // First non-fixed row and column in view (TopRow, LeftCol); a view keeps them up to date.
    int ligneHaut = 0, colonneGauche = 0;
    void defilerA(int haut, int gauche);

    // Shown or hidden: a view applies each call (even one that repeats the value), so the
    // logic can show a grid that a window hid by itself.
    bool visible() const { return visible_; }
    void setVisible(bool v);
    uint64_t versionVisible() const { return versionVisible_; }

    // The grid's own save format (closing calendars, saved work grids); see grille.cpp.
    std::string composerFormat() const;
    // Replaces the whole grid with a saved one; a damaged text leaves the grid unchanged
    // and fails with error 62 (cut short) or 13 (not a grid).
    void lireFormat(std::string_view octets);
    void sauverFichier(Disque& d, std::string_view chemin) const;
    void chargerFichier(Disque& d, std::string_view chemin);

    // The grid control's print: every visible row over as many pages as needed, fixed rows
    // repeated at the top of each page, as a ruled table, under a document title, with
    // margins in twips (left and right, top and bottom). With the print dialog, false
    // when the user cancels it. The columns are narrowed to the page width when needed.
    bool imprimer(Imprimante& imp, const std::string& titre, OrientationGrille orientation,
                  int margeGaucheDroite, int margeHautBas, bool avecDialogue = false) const;

    // Notifies the view after a change of shape or content.
    uint64_t version() const { return version_; }
    // Changes of shape only (counts, widths, heights, merging).
    uint64_t versionForme() const { return versionForme_; }
    void touche();

    // For the view: called after each change, and by allerA with the cell left.
    struct Observateur {
        std::function<void()> change;
        std::function<void(int ancienneLigne, int ancienneColonne)> deplacement;
        std::function<void()> fin; // the grid is destroyed: its views must let it go
    };
    int observer(Observateur o);
    void oublier(int jeton);

private:
    struct Ligne {
        std::vector<Cellule> cellules;
        int hauteur = -1;
        bool fusion = false;
    };
    struct Colonne {
        int largeur = -1;
        bool fusion = false;
        int alignement = aligne::General;
    };
    void verifier(int r, int c) const;
    void forme();
    void copier(const Grille& o);
    template <class G> void prendre(G&& o);

    std::vector<Ligne> lignes_;
    std::vector<Colonne> cols_;
    int colonnes_ = 0;
    int lignesFixes_ = 0;
    int colonnesFixes_ = 0;
    int lignesGelees_ = 0;
    int colonnesGelees_ = 0;
    Fusion fusion_ = Fusion::Aucune;
    bool visible_ = true;
    uint64_t versionVisible_ = 0;
    uint64_t version_ = 0;
    uint64_t versionForme_ = 0;
    // A copy of a grid has no views, and a grid told to take another's content keeps its own;
    // the views hear of the grid's end.
    struct Observateurs : std::vector<std::pair<int, Observateur>> {
        Observateurs() = default;
        Observateurs(const Observateurs&) : std::vector<std::pair<int, Observateur>>() {}
        Observateurs& operator=(const Observateurs&) { return *this; }
        ~Observateurs()
        {
            auto v = std::move(static_cast<std::vector<std::pair<int, Observateur>>&>(*this));
            for (auto& p : v)
                if (p.second.fin) p.second.fin();
        }
    };
    Observateurs observateurs_;
    int prochainJeton_ = 1;
};

// The numeric value a sort or a number alignment gives a text: leading blanks skipped,
// an optional sign, digits with an optional decimal point or comma. numerique tells
// whether the whole trimmed text is such a number.
double valeurTri(std::string_view texte, bool* numerique = nullptr);
