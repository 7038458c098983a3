#include "platform/grille.h"
#include "platform/erreurs.h"

Grille::Grille(int l, int c, int lf, int cf) : colonnes_(c), lignesFixes_(lf), colonnesFixes_(cf)
{
    setLignes(l);
    largeurs_.assign(size_t(c), -1);
}

void Grille::setLignes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    cellules_.resize(size_t(n), std::vector<Cellule>(size_t(colonnes_)));
    hauteurs_.resize(size_t(n), -1);
    touche();
}

void Grille::setColonnes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    colonnes_ = n;
    for (auto& l : cellules_) l.resize(size_t(n));
    largeurs_.resize(size_t(n), -1);
    touche();
}

const std::string& Grille::texte(int r, int c) const { return cellule(r, c).texte; }

void Grille::setTexte(int r, int c, std::string t)
{
    cellule(r, c).texte = std::move(t);
    touche();
}

Grille::Cellule& Grille::cellule(int r, int c)
{
    if (r < 0 || r >= lignes() || c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    return cellules_[size_t(r)][size_t(c)];
}

const Grille::Cellule& Grille::cellule(int r, int c) const
{
    if (r < 0 || r >= lignes() || c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    return cellules_[size_t(r)][size_t(c)];
}

void Grille::ajouterLigne(std::vector<std::string> t)
{
    std::vector<Cellule> l(static_cast<size_t>(colonnes_));
    for (size_t i = 0; i < t.size() && i < l.size(); ++i) l[i].texte = std::move(t[i]);
    cellules_.push_back(std::move(l));
    hauteurs_.push_back(-1);
    touche();
}

void Grille::insererLigne(int r)
{
    if (r < 0 || r > lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    cellules_.insert(cellules_.begin() + r, std::vector<Cellule>(size_t(colonnes_)));
    hauteurs_.insert(hauteurs_.begin() + r, -1);
    touche();
}

void Grille::supprimerLigne(int r)
{
    if (r < 0 || r >= lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    cellules_.erase(cellules_.begin() + r);
    hauteurs_.erase(hauteurs_.begin() + r);
    touche();
}

int Grille::largeurColonne(int c) const { return largeurs_.at(size_t(c)); }
void Grille::setLargeurColonne(int c, int t) { largeurs_.at(size_t(c)) = t; touche(); }
int Grille::hauteurLigne(int r) const { return hauteurs_.at(size_t(r)); }
void Grille::setHauteurLigne(int r, int t) { hauteurs_.at(size_t(r)) = t; touche(); }
