#pragma once
// A grid of text cells, used by the logic as the system uses its grids; the widget in
// platform/forms is a view of it. Fixed rows and columns are addressed like other cells.
#include <cstdint>
#include <string>
#include <vector>

class Grille {
public:
    struct Cellule {
        std::string texte;
        int64_t fond = -1;  // &HBBGGRR, -1 = default
        int64_t texteCouleur = -1;
        bool gras = false;
    };

    Grille(int lignes = 0, int colonnes = 0, int lignesFixes = 0, int colonnesFixes = 0);

    int lignes() const { return int(cellules_.size()); }
    int colonnes() const { return colonnes_; }
    void setLignes(int n);
    void setColonnes(int n);
    int lignesFixes() const { return lignesFixes_; }
    int colonnesFixes() const { return colonnesFixes_; }
    void setLignesFixes(int n) { lignesFixes_ = n; }
    void setColonnesFixes(int n) { colonnesFixes_ = n; }

    const std::string& texte(int r, int c) const;
    void setTexte(int r, int c, std::string t);
    Cellule& cellule(int r, int c);
    const Cellule& cellule(int r, int c) const;

    void ajouterLigne(std::vector<std::string> cellules = {});
    void insererLigne(int r);
    void supprimerLigne(int r);

    // Width of a column and height of a row in twips; 0 hides it, -1 = default.
    int largeurColonne(int c) const;
    void setLargeurColonne(int c, int twips);
    int hauteurLigne(int r) const;
    void setHauteurLigne(int r, int twips);

    // Current cell and selection.
    int ligne = 0, colonne = 0;
    int ligneSel = 0, colonneSel = 0;

    // Notifies the view after a change of shape or content.
    uint64_t version() const { return version_; }
    void touche() { ++version_; }

private:
    std::vector<std::vector<Cellule>> cellules_;
    int colonnes_ = 0;
    int lignesFixes_ = 0;
    int colonnesFixes_ = 0;
    std::vector<int> largeurs_;
    std::vector<int> hauteurs_;
    uint64_t version_ = 0;
};
