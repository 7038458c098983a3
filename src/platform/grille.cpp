/*
 * Holds the contents and settings of a grid, sorts and merges its cells, and reads and writes it
 * in a text format. Each row of lignes_ is kept at colonnes_ cells and cols_ at colonnes_ entries;
 * much of the indexing relies on this without checking. Edits to the structure end in forme and
 * edits to the contents in touche: both raise a version number and call the observers, so that a
 * view can tell a new layout from a simple repaint. Rows, columns and cells count from 0, and an
 * index outside the grid throws IndiceHorsLimites where it is checked.
 */
#include "platform/grille.h"
#include "platform/disque.h"
#include "platform/erreurs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>

Grille::Grille(int l, int c, int lf, int cf) : lignesFixes_(lf), colonnesFixes_(cf)
{
    if (l < 0 || c < 0 || lf < 0 || cf < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    // With the columns set first, the rows are created at their full width. The fixed counts may
    // exceed the size of the grid, which trier allows for.
    setColonnes(c);
    setLignes(l);
}

// The new grid starts without observers: those of the source watch the source.
Grille::Grille(const Grille& o) { copier(o); }
Grille::Grille(Grille&& o) noexcept { prendre(std::move(o)); }

Grille& Grille::operator=(const Grille& o)
{
    if (this != &o) {
        copier(o);
        forme();
    }
    return *this;
}

Grille& Grille::operator=(Grille&& o) noexcept
{
    if (this != &o) {
        prendre(std::move(o));
        // forme calls the observers, and an exception leaving a noexcept function would end the
        // program.
        try {
            forme();
        } catch (...) {
        }
    }
    return *this;
}

void Grille::copier(const Grille& o) { prendre(o); }

// Everything but the observers, which belong to the views of this grid.
template <class G>
void Grille::prendre(G&& o)
{
    // One body serves both copy and move: forward copies the vectors from an lvalue and moves them
    // from a temporary. The version numbers are left out, because they count the changes of this
    // grid and its views compare them.
    lignes_ = std::forward<G>(o).lignes_;
    cols_ = std::forward<G>(o).cols_;
    colonnes_ = o.colonnes_;
    lignesFixes_ = o.lignesFixes_;
    colonnesFixes_ = o.colonnesFixes_;
    lignesGelees_ = o.lignesGelees_;
    colonnesGelees_ = o.colonnesGelees_;
    fusion_ = o.fusion_;
    visible_ = o.visible_;
    ligne = o.ligne; colonne = o.colonne; ligneSel = o.ligneSel; colonneSel = o.colonneSel;
    ligneHaut = o.ligneHaut; colonneGauche = o.colonneGauche;
    fond = o.fond; fondFixe = o.fondFixe; couleurTexte = o.couleurTexte;
    police = o.police; taillePolice = o.taillePolice; policeGrasse = o.policeGrasse;
    retourLigne = o.retourLigne;
}

void Grille::touche()
{
    // The number goes up before the calls, so an observer that compares versions sees the change.
    // The list is walked in place: a callback must not add or remove observers.
    ++version_;
    for (auto& [j, o] : observateurs_)
        if (o.change) o.change();
}

void Grille::forme()
{
    // Raised before touche, so that observers already find the new layout number when they are
    // called.
    ++versionForme_;
    touche();
}

int Grille::observer(Observateur o)
{
    observateurs_.emplace_back(prochainJeton_, std::move(o));
    // Tokens only go up, so one that was given back is not handed to another observer. oublier
    // does nothing with a token it does not find.
    return prochainJeton_++;
}

void Grille::oublier(int jeton)
{
    std::erase_if(observateurs_, [&](const auto& p) { return p.first == jeton; });
}

void Grille::verifier(int r, int c) const
{
    if (r < 0 || r >= lignes() || c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
}

void Grille::setLignes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    // A default row has no cells, so new rows are copied from one of the right width. Existing
    // rows are untouched, and a smaller count drops rows from the bottom.
    Ligne vide;
    vide.cellules.resize(size_t(colonnes_));
    lignes_.resize(size_t(n), vide);
    forme();
}

void Grille::setColonnes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    // The count, the cells of each row and the column settings change together. Columns are added
    // or dropped at the right.
    colonnes_ = n;
    for (auto& l : lignes_) l.cellules.resize(size_t(n));
    cols_.resize(size_t(n));
    forme();
}

void Grille::setLignesFixes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    // Not limited to the number of rows, so it can be set before the rows are added.
    lignesFixes_ = n;
    forme();
}

void Grille::setColonnesFixes(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    colonnesFixes_ = n;
    forme();
}

void Grille::setLignesGelees(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    lignesGelees_ = n;
    forme();
}

void Grille::setColonnesGelees(int n)
{
    if (n < 0) throw ErreurSysteme(err::IndiceHorsLimites);
    colonnesGelees_ = n;
    forme();
}

const std::string& Grille::texte(int r, int c) const { return cellule(r, c).texte; }

void Grille::setTexte(int r, int c, std::string t)
{
    cellule(r, c).texte = std::move(t);
    touche();
}

// Writing through this reference tells no observer; whoever does so calls touche() afterwards, as
// parcourir does.
Grille::Cellule& Grille::cellule(int r, int c)
{
    verifier(r, c);
    return lignes_[size_t(r)].cellules[size_t(c)];
}

const Grille::Cellule& Grille::cellule(int r, int c) const
{
    verifier(r, c);
    return lignes_[size_t(r)].cellules[size_t(c)];
}

void Grille::ajouterLigne(std::vector<std::string> t)
{
    Ligne l;
    l.cellules.resize(size_t(colonnes_));
    // Texts beyond the last column are dropped and missing ones leave empty cells: with 3 columns,
    // 5 texts keep the first 3.
    for (size_t i = 0; i < t.size() && i < l.cellules.size(); ++i) l.cellules[i].texte = std::move(t[i]);
    lignes_.push_back(std::move(l));
    forme();
}

void Grille::ajouterLigneCellules(std::vector<Cellule> cellules)
{
    Ligne l;
    l.cellules = std::move(cellules);
    // Brings the row to the grid's width whatever the caller gave, so that unchecked indexing by
    // column stays valid.
    l.cellules.resize(size_t(colonnes_));
    lignes_.push_back(std::move(l));
    forme();
}

// Reserves memory only: the number of rows does not change and no observer is called.
void Grille::reserverLignes(int n)
{
    if (n > 0) lignes_.reserve(size_t(n));
}

void Grille::insererLigne(int r)
{
    // The row count itself is accepted as a position and adds the row at the end.
    if (r < 0 || r > lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    Ligne l;
    l.cellules.resize(size_t(colonnes_));
    lignes_.insert(lignes_.begin() + r, std::move(l));
    forme();
}

void Grille::supprimerLigne(int r)
{
    if (r < 0 || r >= lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    lignes_.erase(lignes_.begin() + r);
    forme();
}

void Grille::insererColonne(int c)
{
    if (c < 0 || c > colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    // The fixed count is not moved. With one fixed column, a column inserted at 0 becomes the
    // fixed one and the former header column joins the data.
    for (auto& l : lignes_) l.cellules.insert(l.cellules.begin() + c, Cellule{});
    cols_.insert(cols_.begin() + c, Colonne{});
    ++colonnes_;
    forme();
}

void Grille::supprimerColonne(int c)
{
    if (c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    for (auto& l : lignes_) l.cellules.erase(l.cellules.begin() + c);
    cols_.erase(cols_.begin() + c);
    --colonnes_;
    forme();
}

void Grille::chargerTableau(const std::vector<std::vector<std::string>>& t)
{
    // Room is made once for all the rows, and the observers are called once at the end instead of
    // once per row as with ajouterLigne.
    lignes_.reserve(lignes_.size() + t.size());
    for (const auto& src : t) {
        Ligne l;
        l.cellules.resize(size_t(colonnes_));
        for (size_t i = 0; i < src.size() && i < l.cellules.size(); ++i) l.cellules[i].texte = src[i];
        lignes_.push_back(std::move(l));
    }
    forme();
}

void Grille::effacerDonnees()
{
    // Fixed rows are kept. The other cells lose their colours and font settings along with their
    // text, while row heights and merging flags stay.
    for (size_t r = size_t(std::min(lignesFixes_, lignes())); r < lignes_.size(); ++r)
        for (auto& c : lignes_[r].cellules) c = Cellule{};
    touche();
}

int Grille::largeurColonne(int c) const
{
    if (c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    return cols_[size_t(c)].largeur;
}

void Grille::setLargeurColonne(int c, int t)
{
    // LargeurAuto is the lowest width accepted, and lireFormat applies the same limit.
    if (c < 0 || c >= colonnes_ || t < LargeurAuto) throw ErreurSysteme(err::IndiceHorsLimites);
    cols_[size_t(c)].largeur = t;
    forme();
}

int Grille::hauteurLigne(int r) const
{
    if (r < 0 || r >= lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    return lignes_[size_t(r)].hauteur;
}

void Grille::setHauteurLigne(int r, int t)
{
    if (r < 0 || r >= lignes() || t < -1) throw ErreurSysteme(err::IndiceHorsLimites);
    lignes_[size_t(r)].hauteur = t;
    forme();
}

template <class F>
static void parcourir(Grille& g, int l1, int c1, int l2, int c2, F f)
{
    // The corners may come in any order: from (5,3) to (2,1) covers rows 2 to 5 and columns 1 to
    // 3. Both ends are included, and the whole block makes a single call to the observers.
    if (l1 > l2) std::swap(l1, l2);
    if (c1 > c2) std::swap(c1, c2);
    for (int r = l1; r <= l2; ++r)
        for (int c = c1; c <= c2; ++c) f(g.cellule(r, c));
    g.touche();
}

void Grille::setFond(int l1, int c1, int l2, int c2, int64_t v)
{
    parcourir(*this, l1, c1, l2, c2, [&](Cellule& x) { x.fond = v; });
}

void Grille::setCouleurTexte(int l1, int c1, int l2, int c2, int64_t v)
{
    parcourir(*this, l1, c1, l2, c2, [&](Cellule& x) { x.texteCouleur = v; });
}

void Grille::setGras(int l1, int c1, int l2, int c2, bool v)
{
    parcourir(*this, l1, c1, l2, c2, [&](Cellule& x) { x.gras = v; });
}

int Grille::alignementColonne(int c) const
{
    if (c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    return cols_[size_t(c)].alignement;
}

void Grille::setAlignementColonne(int c, int a)
{
    if (c < 0 || c >= colonnes_ || a < 0 || a > aligne::General) throw ErreurSysteme(err::IndiceHorsLimites);
    cols_[size_t(c)].alignement = a;
    touche();
}

int Grille::alignementCellule(int r, int c) const
{
    const Cellule& x = cellule(r, c);
    // A negative alignment on the cell means that the column decides. General is then settled by
    // the text, so it is not returned: "12,5" goes right, "12 kg" and an empty cell go left.
    int a = x.alignement >= 0 ? x.alignement : cols_[size_t(c)].alignement;
    if (a == aligne::General) {
        bool nombre = false;
        valeurTri(x.texte, &nombre);
        a = nombre ? aligne::DroiteCentre : aligne::GaucheCentre;
    }
    return a;
}

void Grille::setFusion(Fusion f)
{
    fusion_ = f;
    forme();
}

bool Grille::fusionLigne(int r) const
{
    if (r < 0 || r >= lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    return lignes_[size_t(r)].fusion;
}

void Grille::setFusionLigne(int r, bool f)
{
    if (r < 0 || r >= lignes()) throw ErreurSysteme(err::IndiceHorsLimites);
    lignes_[size_t(r)].fusion = f;
    forme();
}

bool Grille::fusionColonne(int c) const
{
    if (c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    return cols_[size_t(c)].fusion;
}

void Grille::setFusionColonne(int c, bool f)
{
    if (c < 0 || c >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    cols_[size_t(c)].fusion = f;
    forme();
}

// Rows merge sideways first; a cell that merged sideways does not also merge downwards.
Grille::Bloc Grille::blocFusion(int r, int c) const { return blocFusion(r, c, 0, lignes() - 1); }

// The block always contains the cell asked for. lmin and lmax limit how far it grows up and down,
// which bounds the work in a long column of equal texts; sideways it may reach the edges of its
// zone.
Grille::Bloc Grille::blocFusion(int r, int c, int lmin, int lmax) const
{
    verifier(r, c);
    lmin = std::max(lmin, 0);
    lmax = std::min(lmax, lignes() - 1);
    Bloc b{r, c, r, c};
    if (fusion_ == Fusion::Aucune) return b;
    const std::string& t = lignes_[size_t(r)].cellules[size_t(c)].texte;
    // Empty cells do not merge, even with each other.
    if (t.empty()) return b;
    // A block stays on one side of the border between fixed and ordinary columns, and likewise for
    // rows, since the fixed part does not scroll with the rest.
    auto memeZoneC = [&](int a, int z) { return (a < colonnesFixes_) == (z < colonnesFixes_); };
    auto memeZoneL = [&](int a, int z) { return (a < lignesFixes_) == (z < lignesFixes_); };
    const auto& cel = lignes_[size_t(r)].cellules;
    // With the texts A, A, B in a merging row, asking for column 1 gives columns 0 to 1, and so
    // does asking for column 0.
    if (lignes_[size_t(r)].fusion) {
        while (b.c1 > 0 && memeZoneC(b.c1 - 1, c) && cel[size_t(b.c1 - 1)].texte == t) --b.c1;
        while (b.c2 + 1 < colonnes_ && memeZoneC(b.c2 + 1, c) && cel[size_t(b.c2 + 1)].texte == t) ++b.c2;
        if (b.c1 != b.c2) return b;
    }
    if (cols_[size_t(c)].fusion) {
        // Tells whether the cell of row rr in this column is free to join a vertical block.
        // Without this test, a cell could belong both to this block and to the sideways block of
        // its own row, and the two would overlap.
        auto seule = [&](int rr) {
            // A neighbour that merged sideways belongs to its row's block.
            if (!lignes_[size_t(rr)].fusion) return true;
            const auto& k = lignes_[size_t(rr)].cellules;
            bool g = c > 0 && memeZoneC(c - 1, c) && k[size_t(c - 1)].texte == t;
            bool d = c + 1 < colonnes_ && memeZoneC(c + 1, c) && k[size_t(c + 1)].texte == t;
            return !g && !d;
        };
        // Grows upwards, then downwards, one row at a time, and stops at the first row with
        // another text, in another zone or merged sideways.
        while (b.l1 > lmin && memeZoneL(b.l1 - 1, r) && lignes_[size_t(b.l1 - 1)].cellules[size_t(c)].texte == t &&
               seule(b.l1 - 1))
            --b.l1;
        while (b.l2 + 1 <= lmax && memeZoneL(b.l2 + 1, r) &&
               lignes_[size_t(b.l2 + 1)].cellules[size_t(c)].texte == t && seule(b.l2 + 1))
            ++b.l2;
    }
    return b;
}

// Reads the number at the start of a text, with a comma or a point as decimal mark whatever the
// locale. The value is returned even when other text follows: "12,5 kg" gives 12.5 with *numerique
// false, and a text without digits gives 0 and false.
double valeurTri(std::string_view s, bool* numerique)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    double v = 0;
    // Counts digits on both sides of the mark, so that "5." and ",5" are numbers but a lone sign
    // or mark is not.
    size_t chiffres = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i++] - '0');
        ++chiffres;
    }
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        // Each decimal weighs ten times less than the one before: "-3,25" builds 3, then 3.2, then
        // 3.25, and the sign is applied at the end.
        double f = 0.1;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            v += (s[i++] - '0') * f;
            f /= 10;
            ++chiffres;
        }
    }
    if (numerique) {
        size_t j = i;
        while (j < s.size() && s[j] == ' ') ++j;
        *numerique = chiffres > 0 && j == s.size();
    }
    return neg ? -v : v;
}

void Grille::trier(int col, Tri ordre)
{
    if (col < 0 || col >= colonnes_) throw ErreurSysteme(err::IndiceHorsLimites);
    // With more fixed rows than rows, the subtraction below would wrap around. 5 fixed rows in a
    // grid of 3 give a start of 3 and nothing to sort.
    int debut = std::min(lignesFixes_, lignes());
    size_t n = lignes_.size() - size_t(debut);
    struct Cle {
        bool nombre;
        double v;
        const std::string* t;
    };
    // Each text is parsed once here instead of at every comparison. The keys point into the texts
    // of lignes_, so no row may move until the sort is over.
    std::vector<Cle> cles(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string& t = lignes_[size_t(debut) + i].cellules[size_t(col)].texte;
        bool nb = false;
        double v = valeurTri(t, &nb);
        cles[i] = {nb, v, &t};
    }
    auto inferieur = [&](const Cle& a, const Cle& b) {
        switch (ordre) {
        case Tri::TexteCroissant: case Tri::TexteDecroissant: return *a.t < *b.t;
        case Tri::NumeriqueCroissant: case Tri::NumeriqueDecroissant: return a.v < b.v;
        // The mixed orders put numbers before texts, numbers by value and texts byte by byte.
        default:
            if (a.nombre != b.nombre) return a.nombre;
            return a.nombre ? a.v < b.v : *a.t < *b.t;
        }
    };
    bool dec = ordre == Tri::TexteDecroissant || ordre == Tri::NumeriqueDecroissant ||
               ordre == Tri::MixteDecroissant;
    std::vector<size_t> idx(n);
    std::iota(idx.begin(), idx.end(), size_t(0));
    std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) {
        // Descending order swaps the arguments. Negating the result would make equal keys compare
        // as less both ways, which a sort does not allow; swapped, equal rows keep the order they
        // had. In the mixed order, texts then come before numbers.
        return dec ? inferieur(cles[b], cles[a]) : inferieur(cles[a], cles[b]);
    });
    // Rows move whole, so height, merging flag and cell formats follow the text. They pass through
    // a second vector because writing them straight into place would overwrite rows not yet moved.
    std::vector<Ligne> tries;
    tries.reserve(n);
    for (size_t i : idx) tries.push_back(std::move(lignes_[size_t(debut) + i]));
    std::move(tries.begin(), tries.end(), lignes_.begin() + debut);
    forme();
}

void Grille::allerA(int r, int c)
{
    // The former cell is kept for the observers, which are called once ligne and colonne already
    // hold the new one. The selection shrinks to that cell. The position is not checked, and no
    // version number changes.
    int ar = ligne, ac = colonne;
    ligne = ligneSel = r;
    colonne = colonneSel = c;
    for (auto& [j, o] : observateurs_)
        if (o.deplacement) o.deplacement(ar, ac);
}

void Grille::defilerA(int haut, int gauche)
{
    ligneHaut = haut;
    colonneGauche = gauche;
    touche();
}

void Grille::setVisible(bool v)
{
    visible_ = v;
    // A counter of its own lets a view notice the call even when the value is the same as before.
    ++versionVisible_;
    touche();
}

// ---- The grid's own save format.
//
// Text lines ending CR LF, numbers in decimal, fields separated by one blank:
//   QONGRILLE 1
//   G <rows> <columns> <fixed rows> <fixed columns> <frozen rows> <frozen columns> <merging 0/1>
//   A <back colour> <fixed back colour> <text colour> <font size> <bold 0/1> <word wrap 0/1> <font name>
//   C <width> <merge 0/1> <alignment>                       one line per column
//   L <height> <merge 0/1>                                   one line per row
//   <back> <text colour> <bold> <size> <alignment> <n>:<n bytes of text>   one per cell,
//                                                            row by row, CR LF after the text
//   FIN
// Colours are the &HBBGGRR values written in decimal (-1 for the default). A cell text is
// stored byte for byte after its length, so it may hold any byte, line ends included.
// The font name runs to the end of its line.

namespace {

void nombre(std::string& o, double v)
{
    char b[32];
    // to_chars writes the shortest form that reads back to the same value, with a point whatever
    // the locale; 32 characters are enough for any double.
    auto r = std::to_chars(b, b + sizeof b, v);
    o.append(b, r.ptr);
}

// A cursor over the text: each method reads from p and moves past what it took. court reports a
// text that ends too soon, faux one that holds something else than expected.
struct Lecteur {
    std::string_view s;
    size_t p = 0;
    [[noreturn]] void court() const { throw ErreurSysteme(err::FinFichier); }
    [[noreturn]] void faux() const { throw ErreurSysteme(err::TypeIncompatible); }
    void mot(std::string_view m)
    {
        // The length is tested first, so that a cut file is reported as cut and not as wrong.
        if (s.size() - p < m.size()) court();
        if (s.substr(p, m.size()) != m) faux();
        p += m.size();
    }
    void blanc() { mot(" "); }
    void fin() { mot("\r\n"); }
    std::string_view jeton()
    {
        size_t d = p;
        while (p < s.size() && s[p] != ' ' && s[p] != '\r' && s[p] != ':') ++p;
        // Every field is followed by a separator, so reaching the end of the text inside one means
        // the file was cut. The separator itself is left for the caller to read.
        if (p == s.size()) court();
        if (p == d) faux();
        return s.substr(d, p - d);
    }
    int64_t entier()
    {
        auto j = jeton();
        int64_t v = 0;
        auto r = std::from_chars(j.data(), j.data() + j.size(), v);
        // The whole field must be used: "12x" stops at the x and is refused, as is a value too
        // large for 64 bits.
        if (r.ec != std::errc() || r.ptr != j.data() + j.size()) faux();
        return v;
    }
    int64_t entier(int64_t min, int64_t max)
    {
        int64_t v = entier();
        if (v < min || v > max) faux();
        return v;
    }
    double reel()
    {
        auto j = jeton();
        double v = 0;
        auto r = std::from_chars(j.data(), j.data() + j.size(), v);
        // from_chars also accepts "inf" and "nan", which could not serve as a font size.
        if (r.ec != std::errc() || r.ptr != j.data() + j.size() || !std::isfinite(v) || v < 0 || v > 10000) faux();
        return v;
    }
    std::string jusquaFin()
    {
        size_t e = s.find("\r\n", p);
        if (e == std::string_view::npos) court();
        std::string r(s.substr(p, e - p));
        // Stops before the line end, which the caller reads with fin().
        p = e;
        return r;
    }
};

constexpr int64_t CouleurMax = 0xFFFFFFFFLL;

} // namespace

std::string Grille::composerFormat() const
{
    std::string o = "QONGRILLE 1\r\n";
    o += "G " + std::to_string(lignes()) + " " + std::to_string(colonnes_) + " " +
         std::to_string(lignesFixes_) + " " + std::to_string(colonnesFixes_) + " " +
         std::to_string(lignesGelees_) + " " + std::to_string(colonnesGelees_) + " " +
         (fusion_ == Fusion::Libre ? "1" : "0") + "\r\n";
    o += "A " + std::to_string(fond) + " " + std::to_string(fondFixe) + " " + std::to_string(couleurTexte) + " ";
    nombre(o, taillePolice);
    o += std::string(" ") + (policeGrasse ? "1" : "0") + " " + (retourLigne ? "1" : "0") + " ";
    // The name runs to the end of its line, so a line break inside it would shift everything that
    // follows.
    for (char ch : police) o += (ch == '\r' || ch == '\n') ? ' ' : ch;
    o += "\r\n";
    for (const auto& c : cols_)
        o += "C " + std::to_string(c.largeur) + " " + (c.fusion ? "1" : "0") + " " + std::to_string(c.alignement) + "\r\n";
    for (const auto& l : lignes_) o += "L " + std::to_string(l.hauteur) + " " + (l.fusion ? "1" : "0") + "\r\n";
    for (const auto& l : lignes_)
        for (const auto& c : l.cellules) {
            // A cell holding "Oui" with both colours at -1, not bold, size 0 and alignment -1
            // gives: -1 -1 0 0 -1 3:Oui
            o += std::to_string(c.fond) + " " + std::to_string(c.texteCouleur) + " " + (c.gras ? "1" : "0") + " ";
            nombre(o, double(c.taille));
            o += " " + std::to_string(int(c.alignement)) + " " + std::to_string(c.texte.size()) + ":";
            o += c.texte;
            o += "\r\n";
        }
    o += "FIN\r\n";
    return o;
}

void Grille::lireFormat(std::string_view s)
{
    Lecteur r{s};
    r.mot("QONGRILLE 1");
    r.fin();
    r.mot("G ");
    // These limits let each count fit an int, and keep the product of rows and columns within
    // 10^12, far from overflowing 64 bits.
    int64_t nl = r.entier(0, 10000000);
    r.blanc();
    int64_t nc = r.entier(0, 100000);
    r.blanc();
    int64_t lf = r.entier(0, 10000000);
    r.blanc();
    int64_t cf = r.entier(0, 100000);
    r.blanc();
    int64_t lg = r.entier(0, 10000000);
    r.blanc();
    int64_t cg = r.entier(0, 100000);
    r.blanc();
    int64_t fu = r.entier(0, 1);
    r.fin();
    // Every cell takes several bytes: a damaged count cannot make us allocate wildly.
    if (nl * nc > int64_t(s.size())) r.faux();
    // Everything is read into a separate grid, so an error at any point leaves this one as it was.
    // It starts without rows; they are added once the column lines have been read.
    Grille g(0, int(nc), int(lf), int(cf));
    g.lignesGelees_ = int(lg);
    g.colonnesGelees_ = int(cg);
    g.fusion_ = fu ? Fusion::Libre : Fusion::Aucune;
    r.mot("A ");
    g.fond = r.entier(-1, CouleurMax);
    r.blanc();
    g.fondFixe = r.entier(-1, CouleurMax);
    r.blanc();
    g.couleurTexte = r.entier(-1, CouleurMax);
    r.blanc();
    g.taillePolice = r.reel();
    r.blanc();
    g.policeGrasse = r.entier(0, 1) == 1;
    r.blanc();
    g.retourLigne = r.entier(0, 1) == 1;
    r.blanc();
    g.police = r.jusquaFin();
    r.fin();
    for (auto& c : g.cols_) {
        r.mot("C ");
        c.largeur = int(r.entier(LargeurAuto, 100000000));
        r.blanc();
        c.fusion = r.entier(0, 1) == 1;
        r.blanc();
        c.alignement = int(r.entier(0, aligne::General));
        r.fin();
    }
    g.lignes_.resize(size_t(nl));
    for (auto& l : g.lignes_) {
        r.mot("L ");
        l.hauteur = int(r.entier(-1, 100000000));
        r.blanc();
        l.fusion = r.entier(0, 1) == 1;
        r.fin();
        // resize above made rows without cells; each one gets its width here, before the cell
        // lines are read.
        l.cellules.resize(size_t(nc));
    }
    for (auto& l : g.lignes_)
        for (auto& c : l.cellules) {
            c.fond = r.entier(-1, CouleurMax);
            r.blanc();
            c.texteCouleur = r.entier(-1, CouleurMax);
            r.blanc();
            c.gras = r.entier(0, 1) == 1;
            r.blanc();
            c.taille = float(r.reel());
            r.blanc();
            c.alignement = int8_t(r.entier(-1, aligne::General));
            r.blanc();
            // The length is checked against the whole text, then against what is left of it,
            // before anything is copied. The text is taken by count and not searched, so line ends
            // and colons inside it do no harm.
            int64_t n = r.entier(0, int64_t(s.size()));
            r.mot(":");
            if (int64_t(s.size() - r.p) < n) r.court();
            c.texte.assign(s.substr(r.p, size_t(n)));
            r.p += size_t(n);
            r.fin();
        }
    r.mot("FIN");
    r.fin();
    // Anything after the last line makes the file wrong.
    if (r.p != s.size()) r.faux();
    // Visibility is not part of the format, and copier would bring over that of the temporary
    // grid.
    bool vu = visible_;
    copier(g);
    visible_ = vu;
    // The current cell, the selection and the scroll position are not saved either, and the old
    // ones may lie outside the new grid.
    ligne = colonne = ligneSel = colonneSel = ligneHaut = colonneGauche = 0;
    forme();
}

void Grille::sauverFichier(Disque& d, std::string_view chemin) const
{
    d.ecrireTout(chemin, composerFormat());
}

void Grille::chargerFichier(Disque& d, std::string_view chemin)
{
    // Read outside the try block: an error of the disk goes out unchanged, while an error of
    // format keeps its number and gains the path of the file.
    std::string o = d.lireTout(chemin);
    try {
        lireFormat(o);
    } catch (const ErreurSysteme& e) {
        throw ErreurSysteme(e.numero(), std::string(chemin), "grille illisible");
    }
}
