#pragma once
// The reference-table editors of the main screen: one grid (Grid1) edited with a few keys,
// row and column operations, one button that quits or saves, enlarge, print. The logic
// here works on the grid models; the window (reftables/forms/editeurtables) shows the
// state below on the shared controls of the work frame and routes their events.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/disposition.h"

class Contexte;
class Grille;

namespace editeur {

// etatEcran of each editor; its save routine is chosen by it.
constexpr int EtatCodes = 11, EtatSignaletique = 13, EtatCaisses = 14, EtatTeletrans = 15, EtatPrix = 18;

constexpr int64_t Vert = couleur::rgb(0, 255, 0);          // no unsaved change
constexpr int64_t RougeClair = couleur::rgb(255, 128, 128); // unsaved changes
constexpr int64_t Creme = couleur::rgb(255, 241, 217);      // banding

extern const char* const Indice;          // "Modification : sélecter puis F2"
extern const char* const IndiceTeletrans; // "Modification : selection puis F2"
extern const char* const Masque;          // what the screen and the print show of a password

// What the shared controls show; the window copies it onto them after each action.
struct Etat {
    bool marque = false;        // Command12(0) light red "ENREGISTRER"
    bool grilleVisible = false;
    bool quitter = false, agrandir = false, imprimer = false;
    std::string legendeImprimer = "Imprimer";
    bool option12 = false, option22 = false, option23 = false;
    bool texte12Visible = false; // Text12 shown
    std::string texte12;        // its text, given to the box when version12 moves
    bool texte12Masque = false; // typing a password
    int version12 = 0;
    bool focusTexte12 = false;  // the box takes the focus (F2), else the grid
    bool agrandi = false;
    std::string titreCadre;     // caption of the work frame, when titreChange
    bool titreChange = false;
    int largeurGrille = 6200;   // design twips
};

enum class Fin {
    Ferme,      // nothing to save: the work area is cleared
    Enregistre, // saved: the work area is cleared
    Refuse,     // refused or failed, with its message: the editor stays open, marked
};

class Editeurs {
public:
    // grid1: the editors' grid; grille1: the work grid the caisse address list is printed from.
    Editeurs(Contexte& ctx, Grille& grid1, Grille& grille1);

    Etat etat;
    int table() const { return table_; } // the etatEcran of the open editor, 0 when none

    // ---- opening ("&AUTRES FICHIERS" items; the dispatcher has recounted the sections)
    void ouvrirSignaletique();
    void ouvrirCaisses();
    void ouvrirTeletrans();
    void ouvrirPrix();
    // From an entry of the code-table list: the keyword is its last 6 characters.
    void ouvrirCodes(const std::string& entree);
    // Closed by the main menu without saving.
    void oublier();

    // ---- keys and the edit box
    void toucheBas(int& code, int maj);  // F2, Delete, Backspace
    void touche(int& caractere);         // Enter moves, printable characters are appended
    void entreeTexte12(const std::string& texte);
    void sortieCellule();                // the cell left is painted black

    // ---- row and column operations
    void insertionAvant();
    void insertionApres();
    void suppression();
    void colonnePlus();
    void colonneMoins();
    void lignePlus();
    void ligneMoins();

    // ---- the three buttons
    Fin quitter();
    // Enlarge or shrink: the window lays out the controls for etat.agrandi.
    void agrandir();
    void imprimer();

    // The keyword edited by the code-table editor.
    const std::string& motCle() const { return motCle_; }
    // The password of a destination as it will be saved (readable), for the tests and
    // the edit box; row (current layout) or column (older layout) of the grid.
    std::string motDePasse(int indice) const;
    bool ancienneDisposition() const { return ancienne_; }

private:
    void insererLigneEn(int r);
    struct Secret {
        std::string stocke;   // as read, carried unchanged while nobody edits it
        std::string clair;    // readable value
        bool lisible = true;  // false: a protected value this installation cannot read
        bool change = false;
        bool vide() const { return stocke.empty() && clair.empty(); }
    };
    Secret lireSecret(const std::string& stocke) const;
    void changerSecret(int i, const std::function<std::string(std::string)>& f);
    void debut(int etat);
    void marquer() { etat.marque = true; }
    void bandes(int premiere, int c1, int c2);
    bool actif() const;
    bool celluleEditable(int r, int c) const;
    void placer(int r, int c);
    void premiereCellule(int r, int c);
    bool deplacerEntree();
    bool estMotDePasse(int r, int c) const;
    int indiceSecret(int r, int c) const;
    void afficherSecret(int i);
    std::string stockeSecret(int i);
    // Save routines; false after the message of a refusal.
    bool enregistrer();
    bool enregistrerSignaletique();
    bool enregistrerCaisses();
    bool enregistrerTeletrans();
    bool enregistrerPrix();
    bool enregistrerCodes();
    bool refuser(const std::string& message);
    bool ecrire(const std::string& chemin, const std::string& octets);
    void imprimerCaisses();

    Contexte& ctx_;
    Grille& g_;
    Grille& liste_;
    int table_ = 0;
    std::string motCle_;
    bool ancienne_ = false;  // teletransmission: the older layout, one column per destination
    bool converti_ = false;  // ... whose table was converted into oxutrans at this opening
    std::vector<Secret> secrets_;
};

// ---- helpers of the editors, for the tests and the other readers

// The numeric value of a price's year as the start-up reads it, then its calendar year
// (0 = 2000, 80..99 = 1980..1999).
int64_t anneePrix(const std::string& annee);
// The sort key of a price row: section in 2 digits, year in 4, start turned into MMDD.
std::string clePrix(const std::string& section, const std::string& annee, const std::string& debut);
// The daily prices as their editor saves them: the rows whose section reads above 0,
// sorted by clePrix (stable).
std::vector<std::vector<std::string>> prixTries(const std::vector<std::vector<std::string>>& lignes);
// ... and the file `nsignal2` of those rows: tab text of the sorted rows in `colonnes`
// columns, then two empty rows.
std::string composerPrix(const std::vector<std::vector<std::string>>& lignes, int colonnes = 5);
// The caisse table as its editor saves it: the rows sorted by regime, then caisse, both
// compared as numbers (stable).
std::vector<std::vector<std::string>> caissesTriees(std::vector<std::vector<std::string>> lignes);
// ... and the file `NEWADR` of those rows, in `colonnes` columns.
std::string composerCaisses(const std::vector<std::vector<std::string>>& lignes, int colonnes = 10);
// The sort key of a code record: the keyword in 6, the code right-aligned in 3.
std::string cleCode(const std::string& motCle6, const std::string& code);
// The system's short date and time of a print title ("15/03/2026", "10:00").
std::string dateCourte(const Contexte& ctx);
std::string heureCourte(const Contexte& ctx);
// The message of a save that could not be written (locked, read-only, no folder).
std::string messageEchec(int numero, const std::string& chemin);
// The message of a table that could not be read when its editor opens.
std::string messageLecture(int numero, const std::string& chemin);

} // namespace editeur
