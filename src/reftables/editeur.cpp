/*
 * Runs the on-screen editing of one reference table at a time in a grid. debut selects the table,
 * keys and the entry box then change the current cell and mark the table as modified, and quitter
 * saves a marked table through enregistrer before letting it go. Passwords of the teletransmission
 * table live in secrets_, beside the grid, which shows a mask in their place; code that adds or
 * drops their rows or columns must keep both in step. The free functions at the end build sort
 * keys, put rows in stored order and compose the text of the files.
 */
#include "reftables/editeur.h"

#include <algorithm>
#include <cmath>

#include "common/echec.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/imprimecode.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace editeur {

const char* const Indice = "Modification : s\xe9lecter puis F2";
const char* const IndiceTeletrans = "Modification : selection puis F2";
// The mask has a fixed length, so it tells that a password is there but not how long it is.
const char* const Masque = "********";

Editeurs::Editeurs(Contexte& ctx, Grille& grid1, Grille& grille1) : ctx_(ctx), g_(grid1), liste_(grille1) {}

// Resets the editing state for table e. The version12 counter goes on from its old value instead
// of restarting with the rest, so the new state has a different number from the one it replaces.
void Editeurs::debut(int e)
{
    ctx_.etatEcran = e;
    table_ = e;
    Etat n;
    n.agrandi = false;
    n.version12 = etat.version12 + 1;
    etat = n;
    motCle_.clear();
    ancienne_ = converti_ = false;
    secrets_.clear();
}

// Ends the editing without saving: table_ at 0 makes actif false, and the readable passwords leave
// memory with secrets_. The grid's own contents stay.
void Editeurs::oublier()
{
    table_ = 0;
    etat.grilleVisible = false;
    etat.marque = false;
    secrets_.clear();
}

void Editeurs::bandes(int premiere, int c1, int c2)
{
    if (c2 < c1) return;
    for (int r = premiere; r < g_.lignes(); r += 2) g_.setFond(r, c1, r, c2, Creme);
}

// quitter hides the grid before it saves, so keys and row commands are ignored during the save.
bool Editeurs::actif() const { return table_ != 0 && etat.grilleVisible; }

bool Editeurs::celluleEditable(int r, int c) const
{
    // Existence is tested first, so visibility is asked only about a cell that exists.
    return g_.existe(r, c) && r >= g_.lignesFixes() && c >= g_.colonnesFixes() && g_.ligneVisible(r) &&
           g_.colonneVisible(c);
}

void Editeurs::placer(int r, int c)
{
    g_.allerA(r, c);
    // The selection is brought back to the one current cell.
    g_.ligneSel = r;
    g_.colonneSel = c;
}

// The first editable cell from (r, c) on, rows then columns: keys never reach the hidden
// rows of other keywords nor the hidden parameters.
void Editeurs::premiereCellule(int r, int c)
{
    // Scans downward from r. In each shown row, column c or one to its right is preferred; failing
    // that, the row's first shown column is taken.
    for (int i = std::max(r, g_.lignesFixes()); i < g_.lignes(); ++i) {
        if (!g_.ligneVisible(i)) continue;
        for (int j = std::max(c, g_.colonnesFixes()); j < g_.colonnes(); ++j)
            if (g_.colonneVisible(j)) {
                placer(i, j);
                return;
            }
        for (int j = g_.colonnesFixes(); j < g_.colonnes(); ++j)
            if (g_.colonneVisible(j)) {
                placer(i, j);
                return;
            }
    }
    // None below: the last shown row above.
    for (int i = std::min(r, g_.lignes() - 1); i >= g_.lignesFixes(); --i) {
        if (!g_.ligneVisible(i)) continue;
        for (int j = g_.colonnesFixes(); j < g_.colonnes(); ++j)
            if (g_.colonneVisible(j)) {
                // Column c is tried first, to keep the cursor in its column; if it turns out to be
                // hidden, the next line falls back to j.
                placer(i, std::max(j, std::min(c, g_.colonnes() - 1)));
                if (!g_.colonneVisible(g_.colonne)) placer(i, j);
                return;
            }
    }
    // No data row is shown. With one fixed row and no other, r = 1 gives min(1, 0) = 0: the cursor
    // rests on the header, where celluleEditable refuses changes.
    placer(std::min(std::max(r, g_.lignesFixes()), std::max(0, g_.lignes() - 1)), c);
}

// ---------------------------------------------------------------- passwords

bool Editeurs::estMotDePasse(int r, int c) const
{
    if (table_ != EtatTeletrans) return false;
    // The older layout has one column per entry and the password in row 27; the other has one row
    // per entry and the password in column 27. Index 0 holds the labels in both.
    return ancienne_ ? r == 27 && c >= 1 : c == 27 && r >= 1;
}

// The index is the grid's own column or row number, so place 0 of secrets_ belongs to the labels
// and entries start at 1.
int Editeurs::indiceSecret(int r, int c) const { return ancienne_ ? c : r; }

void Editeurs::afficherSecret(int i)
{
    if (i < 0 || size_t(i) >= secrets_.size()) return;
    const Secret& s = secrets_[size_t(i)];
    const std::string m = s.vide() ? std::string() : std::string(Masque);
    if (ancienne_) g_.setTexte(27, i, m);
    else g_.setTexte(i, 27, m);
}

std::string Editeurs::motDePasse(int i) const
{
    if (i < 0 || size_t(i) >= secrets_.size()) return {};
    return secrets_[size_t(i)].clair;
}

Editeurs::Secret Editeurs::lireSecret(const std::string& stocke) const
{
    Secret s;
    s.stocke = stocke;
    s.clair = tables::motDePasseLisible(ctx_, stocke);
    // Unreadable means that the stored text bears the protection mark but gave no clear text.
    // Unmarked text from an older file counts as readable, even when empty.
    s.lisible = stocke.rfind(tables::marqueProtection, 0) != 0 || !s.clair.empty();
    return s;
}

// An edit starts from the readable value; one this installation cannot read starts empty.
void Editeurs::changerSecret(int i, const std::function<std::string(std::string)>& f)
{
    if (i < 0) return;
    // An entry that had no stored password gets its place at the first edit.
    if (size_t(i) >= secrets_.size()) secrets_.resize(size_t(i + 1));
    Secret& s = secrets_[size_t(i)];
    s.clair = f(s.lisible ? s.clair : std::string());
    s.lisible = true;
    // This flag makes stockeSecret protect the new value instead of writing the old one back.
    s.change = true;
    afficherSecret(i);
}

// The stored form: an unchanged protected value is written back as it was read; a readable
// value from an older file, or a typed one, is protected.
std::string Editeurs::stockeSecret(int i)
{
    if (i < 0 || size_t(i) >= secrets_.size()) return {};
    const Secret& s = secrets_[size_t(i)];
    // This test comes before the one for an empty value: a password that could not be read has an
    // empty clear text too, and would otherwise be erased by the save.
    if (!s.change && s.stocke.rfind(tables::marqueProtection, 0) == 0) return s.stocke;
    if (s.clair.empty()) return {};
    return tables::protegerMotDePasse(ctx_, s.clair);
}

// ---------------------------------------------------------------- keys

void Editeurs::toucheBas(int& code, int)
{
    // A key handled here has its code set to 0; one left alone keeps its code for the caller.
    if (!actif()) return;
    const int r = g_.ligne, c = g_.colonne;
    switch (code) {
    case 113: // F2
        if (!etat.texte12Visible || !celluleEditable(r, c)) return;
        etat.texte12Masque = estMotDePasse(r, c);
        // The entry box opens empty on a password, so neither the value nor the mask is put in it.
        etat.texte12 = etat.texte12Masque ? std::string() : g_.texte(r, c);
        ++etat.version12;
        etat.focusTexte12 = true;
        code = 0;
        return;
    case 46: // Delete
        if (!celluleEditable(r, c)) return;
        if (estMotDePasse(r, c)) changerSecret(indiceSecret(r, c), [](std::string) { return std::string(); });
        else g_.setTexte(r, c, {});
        marquer();
        code = 0;
        return;
    case 8: { // Backspace
        if (!celluleEditable(r, c)) return;
        if (estMotDePasse(r, c)) {
            changerSecret(indiceSecret(r, c), [](std::string v) {
                // Cells and passwords are Windows-1252, one byte per character, so dropping one
                // byte removes one whole character.
                if (!v.empty()) v.pop_back();
                return v;
            });
        } else {
            std::string t = g_.texte(r, c);
            if (!t.empty()) {
                t.pop_back();
                g_.setTexte(r, c, t);
            }
        }
        marquer();
        code = 0;
        return;
    }
    default: return;
    }
}

bool Editeurs::deplacerEntree()
{
    const int r = g_.ligne, c = g_.colonne;
    // Hidden columns are skipped. After the last shown one, the search goes on in the next shown
    // row.
    for (int j = c + 1; j < g_.colonnes(); ++j)
        if (g_.colonneVisible(j)) {
            placer(r, j);
            return true;
        }
    for (int i = r + 1; i < g_.lignes(); ++i) {
        if (!g_.ligneVisible(i)) continue;
        // Column 0 is passed over even when the grid has no fixed column, and the view scrolls
        // back to the left to show the start of the row.
        for (int j = std::max(1, g_.colonnesFixes()); j < g_.colonnes(); ++j)
            if (g_.colonneVisible(j)) {
                placer(i, j);
                g_.defilerA(g_.ligneHaut, g_.colonnesFixes());
                return true;
            }
    }
    // At the last cell the cursor stays where it is; touche consumes the Enter key all the same.
    return false;
}

void Editeurs::touche(int& k)
{
    if (!actif()) return;
    if (k == 13) {
        deplacerEntree();
        k = 0;
        return;
    }
    if (!cp1252::imprimable(k)) return;
    const int r = g_.ligne, c = g_.colonne;
    if (!celluleEditable(r, c)) return;
    if (estMotDePasse(r, c)) {
        const char ajout = char(k);
        changerSecret(indiceSecret(r, c), [ajout](std::string v) { return v + ajout; });
    } else {
        // Typed characters go to the end of the text: there is no insertion point inside a cell.
        // F2 opens the entry box to change the middle.
        g_.setTexte(r, c, g_.texte(r, c) + char(k));
    }
    marquer();
    k = 0;
}

void Editeurs::entreeTexte12(const std::string& texte)
{
    if (table_ == 0) return;
    const int r = g_.ligne, c = g_.colonne;
    if (celluleEditable(r, c)) {
        if (estMotDePasse(r, c)) {
            // The entry replaces the whole password, unlike a key typed in the cell, which adds to
            // it.
            changerSecret(indiceSecret(r, c), [&texte](std::string) { return texte; });
        } else {
            g_.setTexte(r, c, texte);
        }
        marquer();
    }
    // The box is emptied even when the cell could not take the text, so a typed password does not
    // linger there.
    etat.texte12.clear();
    etat.texte12Masque = false;
    ++etat.version12;
    etat.focusTexte12 = false;
}

// Works on the grid's current cell, so it has to run before the cursor moves to the next one.
void Editeurs::sortieCellule()
{
    if (table_ == 0 || !g_.existe(g_.ligne, g_.colonne)) return;
    g_.cellule(g_.ligne, g_.colonne).texteCouleur = couleur::Noir;
    g_.touche();
}

// ---------------------------------------------------------------- rows and columns

void Editeurs::insertionAvant()
{
    if (!actif() || !etat.option12) return;
    marquer();
    // With the cursor on the header, the row goes in just below the fixed rows.
    insererLigneEn(std::max(g_.ligne, g_.lignesFixes()));
}

void Editeurs::insertionApres()
{
    if (!actif() || !etat.option12) return;
    marquer();
    // From a header at row 0 with one fixed row, this gives max(0, 0) + 1 = 1, the first data row.
    insererLigneEn(std::max(g_.ligne, g_.lignesFixes() - 1) + 1);
}

// A new row at r (at most after the last); the code table's rows get the keyword shown.
void Editeurs::insererLigneEn(int r)
{
    if (r > g_.lignes()) r = g_.lignes();
    g_.insererLigne(r);
    int c = g_.colonne;
    // Without its keyword the new row would not belong to the group on show. The cursor goes to
    // column 1, as column 0 is filled in already.
    if (table_ == EtatCodes && ctx_.menuCourant == "3") {
        g_.setTexte(r, 0, motCle_);
        c = 1;
    }
    placer(r, std::max(c, g_.colonnesFixes()));
}

void Editeurs::suppression()
{
    if (!actif() || !etat.option12) return;
    marquer();
    const int r = g_.ligne;
    // Only a shown data row: the other keywords' rows stay as they are.
    if (r < g_.lignesFixes() || r >= g_.lignes() || !g_.ligneVisible(r)) return;
    g_.supprimerLigne(r);
    // The row that followed now stands at r, so the cursor keeps its place; after the last row it
    // steps back by one. A hidden row there is skipped by premiereCellule.
    if (g_.lignes() > g_.lignesFixes()) premiereCellule(std::min(r, g_.lignes() - 1), g_.colonne);
}

void Editeurs::colonnePlus()
{
    if (!actif() || !etat.option22) return;
    marquer();
    const int n = g_.colonnes();
    const int largeur = n > 0 ? g_.largeurColonne(n - 1) : -1;
    g_.setColonnes(n + 1);
    g_.setLargeurColonne(n, largeur);
    // In this layout each column is an entry: the new column n needs place n, hence n + 1 places.
    if (table_ == EtatTeletrans && ancienne_) secrets_.resize(size_t(n + 1));
    placer(0, n);
}

void Editeurs::colonneMoins()
{
    if (!actif() || !etat.option22) return;
    marquer();
    // The label column stays.
    if (g_.colonnes() <= std::max(1, g_.colonnesFixes())) return;
    g_.setColonnes(g_.colonnes() - 1);
    // The dropped column's password goes with it; otherwise a column added later would take it
    // over.
    if (table_ == EtatTeletrans && ancienne_ && !secrets_.empty()) secrets_.resize(size_t(g_.colonnes()));
    if (g_.colonne >= g_.colonnes()) premiereCellule(g_.ligne, g_.colonnes() - 1);
}

void Editeurs::lignePlus()
{
    if (!actif() || !etat.option23) return;
    marquer();
    ctx_.dlg().message("Notez le numéro de ligne qui va servir de modèle"_w);
    const int nouvelle = g_.lignes();
    g_.ajouterLigne();
    // The place for the new row is made before the question, so it exists whatever the answer.
    if (table_ == EtatTeletrans && !ancienne_) secrets_.resize(size_t(nouvelle + 1));
    const int64_t m = valeur(ctx_.dlg().saisie("No de ligne modèle"_w));
    // A number that names no row before the new one leaves it empty.
    if (m >= 0 && m < nouvelle) {
        for (int c = 0; c < g_.colonnes(); ++c) g_.setTexte(nouvelle, c, g_.texte(int(m), c));
        if (table_ == EtatTeletrans && !ancienne_) {
            // Copying the cells brought over just the mask, so the password itself is copied here.
            // A model without a place in secrets_ gives an empty one, and afficherSecret then
            // corrects the mask.
            secrets_[size_t(nouvelle)] = m >= 1 && size_t(m) < secrets_.size() ? secrets_[size_t(m)] : Secret{};
            afficherSecret(nouvelle);
        }
    }
    premiereCellule(nouvelle, g_.colonne);
}

void Editeurs::ligneMoins()
{
    if (!actif() || !etat.option23) return;
    marquer();
    // The header row stays.
    if (g_.lignes() <= std::max(1, g_.lignesFixes())) return;
    g_.setLignes(g_.lignes() - 1);
    // secrets_ may be shorter than the grid, since places are also added at the first edit; it is
    // cut here but not lengthened.
    if (table_ == EtatTeletrans && !ancienne_ && secrets_.size() > size_t(g_.lignes()))
        secrets_.resize(size_t(g_.lignes()));
    if (g_.ligne >= g_.lignes()) premiereCellule(g_.lignes() - 1, g_.colonne);
}

// ---------------------------------------------------------------- buttons

Fin Editeurs::quitter()
{
    if (table_ == 0) return Fin::Ferme;
    etat.grilleVisible = false;
    etat.agrandi = false;
    if (!etat.marque) {
        oublier();
        return Fin::Ferme;
    }
    bool ok;
    {
        Sablier s(*ctx_.avancement);
        try {
            // A false result needs no message here: ecrire and refuser show theirs before
            // returning it.
            ok = enregistrer();
        } catch (const ErreurSysteme& e) {
            // Whatever stops a save (the installation's key for the passwords, say)
            // leaves the table on screen.
            ctx_.dlg().message(messageEchec(e.numero(), e.chemin()), vb::Critical);
            ok = false;
        }
    }
    if (!ok) {
        // The modified mark and the passwords were not touched, so the user can correct the table
        // and quit again.
        etat.grilleVisible = true;
        etat.focusTexte12 = false;
        return Fin::Refuse;
    }
    oublier();
    return Fin::Enregistre;
}

void Editeurs::agrandir()
{
    if (table_ == 0) return;
    etat.agrandi = !etat.agrandi;
    etat.largeurGrille = etat.agrandi ? 0 : 6200;
    etat.texte12Visible = true;
    // The box receives the hint, not the text of a cell, and its mask is lifted so that the hint
    // can be read.
    etat.texte12.assign(Indice);
    ++etat.version12;
    etat.texte12Masque = false;
    etat.focusTexte12 = false;
    etat.grilleVisible = true;
    premiereCellule(1, 1);
}

void Editeurs::imprimer()
{
    if (table_ == 0) return;
    try {
        // The print job is named after the table (a PDF document's file name).
        if (ctx_.imprimante) {
            // Indexed by the distance from EtatSignaletique, so the names must follow the order of
            // those constants; the clamp keeps the index within the three.
            const char* noms[] = {"Etablissement", "Caisses", "Transmissions"};
            ctx_.imprimante->setTitreDocument(table_ == EtatCodes ? etat.titreCadre
                                              : table_ == EtatPrix ? "Prix de journée"_w
                                                                   : noms[std::clamp(table_ - EtatSignaletique, 0, 2)]);
        }
        if (table_ == EtatCaisses) imprimerCaisses();
        else imprimecode(ctx_, g_);
    } catch (const ErreurSysteme& e) {
        // The table on screen and its unsaved changes stay; the user may print again.
        if (ctx_.imprimante && ctx_.imprimante->documentEnCours()) ctx_.imprimante->annulerDocument();
        g_.setVisible(true);
        ctx_.dlg().message(echec::imprimante(e.numero()), vb::Critical);
    }
}

// ---------------------------------------------------------------- saving

bool Editeurs::refuser(const std::string& message)
{
    ctx_.dlg().message(message, vb::Exclamation);
    // The false result lets a save show its reason and stop in one return statement.
    return false;
}

namespace {
std::string raison(int n)
{
    switch (n) {
    case err::PermissionRefusee: return "Fichier occupé par un autre poste"_w;
    case err::AccesChemin: return "Fichier protégé en écriture ou accès refusé"_w;
    case err::CheminIntrouvable: return "Dossier absent";
    case err::FichierIntrouvable: return "Fichier absent";
    case err::DisquePlein: return "Disque plein";
    // Errors without a wording of their own show their number and general description.
    default: return "Erreur" + nombreTexte(n) + " " + descriptionErreur(n);
    }
}
} // namespace

std::string messageLecture(int n, const std::string& chemin)
{
    return "Lecture impossible : "_w + chemin + "\r\n" + raison(n);
}

std::string messageEchec(int n, const std::string& chemin)
{
    return "Enregistrement impossible : "_w + chemin + "\r\n" + raison(n) + "\r\n" +
           "Le tableau reste à l'écran, non enregistré."_w;
}

bool Editeurs::ecrire(const std::string& chemin, const std::string& octets)
{
    try {
        ctx_.fs().ecrireTout(chemin, octets);
        return true;
    } catch (const ErreurSysteme& e) {
        // The failure ends here as a message and a false result, so the save can stop without an
        // exception. The path shown is the one asked for.
        ctx_.dlg().message(messageEchec(e.numero(), chemin), vb::Critical);
        return false;
    }
}

bool Editeurs::enregistrer()
{
    switch (table_) {
    case EtatCodes: return enregistrerCodes();
    case EtatSignaletique: return enregistrerSignaletique();
    case EtatCaisses: return enregistrerCaisses();
    case EtatTeletrans: return enregistrerTeletrans();
    case EtatPrix: return enregistrerPrix();
    // A table without a save of its own counts as saved, which lets quitter close it.
    default: return true;
    }
}

// ---------------------------------------------------------------- helpers

int64_t anneePrix(const std::string& annee)
{
    int64_t a = arrondi(tables::nombreTexteLu(annee));
    if (a == 0) return 2000;
    // 99 gives 1999 and 0 gives 2000, while 79 and 2024 come back unchanged.
    if (a >= 80 && a <= 99) return a + 1900;
    return a;
}

std::string clePrix(const std::string& section, const std::string& annee, const std::string& debut)
{
    // Pads with zeros on the left but does not cut, and drops the sign: 3 over two digits gives
    // "03", 100 stays "100".
    auto chiffres = [](int64_t v, size_t n) {
        std::string s = std::to_string(v < 0 ? -v : v);
        return s.size() < n ? std::string(n - s.size(), '0') + s : s;
    };
    // The start date has the day first: "15/03" gives "0315". Section 3, year 2004 and that date
    // make the key "0320040315", which sorts by section, then year, month and day.
    const std::string mmjj = (debut.size() >= 2 ? debut.substr(debut.size() - 2) : debut) + debut.substr(0, 2);
    // A year read from a file may be any text: its whole part, kept to four digits (the
    // save refuses what is past 2040), never a cast of a number out of range.
    const double a = std::fabs(tables::nombreTexteLu(annee));
    return chiffres(valeur(section), 2) + chiffres(a < 9999 ? int64_t(a) : 9999, 4) + mmjj;
}

std::vector<std::vector<std::string>> prixTries(const std::vector<std::vector<std::string>>& lignes)
{
    auto cellule = [](const std::vector<std::string>& l, size_t c) { return c < l.size() ? l[c] : std::string(); };
    struct L { std::string cle; const std::vector<std::string>* cellules; };
    std::vector<L> l;
    for (const auto& x : lignes) {
        // Rows without a positive section number, such as blank ones, are left out of the result.
        if (valeur(cellule(x, 0)) <= 0) continue;
        l.push_back({clePrix(cellule(x, 0), cellule(x, 1), cellule(x, 2)), &x});
    }
    // Rows with the same key keep the order they had on screen. The sort moves pointers into
    // lignes; the rows themselves are copied afterwards.
    std::stable_sort(l.begin(), l.end(), [](const L& a, const L& b) { return a.cle < b.cle; });
    std::vector<std::vector<std::string>> r;
    for (const auto& x : l) r.push_back(*x.cellules);
    return r;
}

namespace {
std::string texteDe(const std::vector<std::vector<std::string>>& lignes, int colonnes, int vides)
{
    Grille g(1, colonnes, 1, 0);
    for (const auto& l : lignes) {
        // A row longer than the grid is cut to its columns.
        std::vector<std::string> x(l.begin(), l.begin() + std::min<ptrdiff_t>(ptrdiff_t(l.size()), colonnes));
        g.ajouterLigne(x);
    }
    for (int k = 0; k < vides; ++k) g.ajouterLigne();
    return tg::composer(g, false);
}
} // namespace

std::string composerPrix(const std::vector<std::vector<std::string>>& lignes, int colonnes)
{
    // Two empty rows follow the sorted ones in the stored text.
    return texteDe(prixTries(lignes), colonnes, 2);
}

std::vector<std::vector<std::string>> caissesTriees(std::vector<std::vector<std::string>> lignes)
{
    auto nombre = [](const std::vector<std::string>& l, size_t c) {
        return c < l.size() ? tables::nombreCellule(l[c]) : 0;
    };
    // Sorted by the number in column 1, then column 2: 2 comes before 10, which text order would
    // reverse. A missing cell counts as 0, ties keep their order, and no row is dropped.
    std::stable_sort(lignes.begin(), lignes.end(), [&](const auto& a, const auto& b) {
        const auto ra = nombre(a, 1), rb = nombre(b, 1);
        if (ra != rb) return ra < rb;
        return nombre(a, 2) < nombre(b, 2);
    });
    return lignes;
}

std::string composerCaisses(const std::vector<std::vector<std::string>>& lignes, int colonnes)
{
    return texteDe(caissesTriees(lignes), colonnes, 0);
}

std::string cleCode(const std::string& motCle6, const std::string& code)
{
    // The keyword is joined as it stands, so the caller must already have brought it to six
    // characters for the codes to line up in the keys.
    return motCle6 + aDroite(code, 3);
}

std::string dateCourte(const Contexte& ctx)
{
    // Without a clock, the parts come from a default DateHeure instead of failing.
    DateHeure d = ctx.horloge ? ctx.horloge->maintenant() : DateHeure{};
    return zeros(d.jour, 2) + "/" + zeros(d.mois, 2) + "/" + zeros(d.annee, 4);
}

std::string heureCourte(const Contexte& ctx)
{
    DateHeure d = ctx.horloge ? ctx.horloge->maintenant() : DateHeure{};
    return zeros(d.heure, 2) + ":" + zeros(d.minute, 2);
}

} // namespace editeur
