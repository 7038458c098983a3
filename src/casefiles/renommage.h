#pragma once
// The rubric-renaming dialog Form4: every row of the field dictionary masque with its label
// and a column for the new one; saving rewrites masque with the new labels.
#include <functional>
#include <string>
#include <string_view>

#include "platform/grille.h"

class Contexte;

namespace renommage {

constexpr int NbColonnes = 17;
constexpr int ColonneRubrique = 15;   // the current label
constexpr int ColonneRemplacee = 16;  // the new label, typed
// The longest label the dictionary's 3-character length can carry: typing stops there.
constexpr size_t LongueurMax = 999;

// The dialog's grid and keys. Row 0 holds the headers; row r the dictionary's row r.
class DialogueRenommage {
public:
    explicit DialogueRenommage(Contexte& ctx);

    // Reads masque (shared with the other workstations) into the grid; the current cell is
    // then row 1 of "Remplacée par". Failures are ErreurSysteme (53 or 76 missing, 62 cut short).
    void charger();
    Grille& grille() { return g_; }
    const Grille& grille() const { return g_; }

    // KeyDown: Delete (46) empties the cell. KeyPress: Backspace (8) takes off the last
    // character, Enter (13) goes down one row, a character of 32 to 125, 145, 146 or 160 and
    // above is appended. Only in column 16 ("Remplacée par"); elsewhere nothing.
    void toucheBas(int code);
    void caractere(int code);

    // The new dictionary: the count left-aligned in 5 characters, then per row fields 0 to 14
    // trimmed and field 15, the new label when it is not blank, else the current one.
    std::string composer() const;
    // Writes masque whole; a failure leaves the old file as it was.
    void enregistrer();

private:
    bool dansColonne() const;
    Contexte& ctx_;
    Grille g_;
};

// Runs a step of the dialog under its failure handling: a file held elsewhere shows
// "Fichier occupé " and is tried again; a missing file "Fichier ou répertoire <path> absent."
// with the program and procedure lines; anything else "Veuillez noter : ... Erreur grave
// n° : <n>" with them. Both end the program (FinProgramme).
void sousGarde(Contexte& ctx, std::string_view procedure, const std::function<void()>& etape);

// Where the window puts its controls, in twips, for a screen of the given size.
struct Placement {
    int grilleGauche, grilleHaut, grilleLargeur, grilleHauteur;
    int boutonLargeur, boutonHauteur, boutonsHaut;
    int enregistrerGauche, annulerGauche;
    int largeurColonne; // columns 15 and 16
};
Placement placement(double largeurFenetre, double hauteurFenetre, double coefLargeur, double coefHauteur);

} // namespace renommage
