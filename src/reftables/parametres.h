#pragma once
// The edition-parameter sets and the logic of the dialog Form95 that shows them: rows,
// labels, starting values, saved sets <set>.<extCible> in the program folder, the checks of
// "OK", the cycle proposal of the billing sets and the first billing set-up.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/grille.h"
#include "contexte/contexte.h"

namespace param {

struct JeuParam {
    std::string nom;
    int lignes = 0;                     // rows of the grid, fixed rows included
    std::vector<std::string> libelles;  // labels of rows 4 onward (items 5..lignes)
    bool cycle = false;                 // proposes the billing cycle from GUIDEFAC
};

// The twelve sets; the name is compared exactly.
const std::vector<JeuParam>& jeux();
const JeuParam* trouverJeu(const std::string& nom);

// <cheminAppli>\<set>.<extCible>
std::string cheminJeu(const Contexte& ctx, const std::string& nom);

// A saved set: items 1..count, trimmed. A missing or empty file gives no item; a file cut
// short gives empty values for what is missing.
std::vector<std::string> lireJeu(Disque& d, const std::string& chemin);
// The saved form: count and lengths right-aligned with blanks, items 1 to 3 upper-cased.
std::string composerJeu(const std::vector<std::string>& valeurs);

// A failed check of "OK".
struct Refus {
    std::string message;
    int ligne = 0;          // where the cursor goes
    bool colorer = false;   // the label of that row turns yellow
};
// The checks of a set over the answers (items 1..99); nothing for the sets without checks.
std::optional<Refus> verifier(const std::string& jeu, const std::array<Contexte::ItemParam, 100>& tab);

// "Pour modifier : Sélectionner, Appuyer sur F2, Valider avec enter"
std::string instruction();

constexpr int64_t Rouge = 0x0000FF;  // &HBBGGRR
constexpr int64_t Jaune = 0x00FFFF;

// The dialog's logic: the grid of labels and values, the edit line Text1 and the hint
// box Text2, and what each event does. The window only lays it out and routes events.
class DialogueParam {
public:
    explicit DialogueParam(Contexte& ctx);

    // Form_Load: builds the set named ctx.jeuParam. False when the dialog is not to be
    // shown (retourParam stays 0): unknown set, unusable "file95-4" for "file95-1", or a
    // file error while building (reported).
    bool charger();

    Grille& grille() { return grille_; }
    const Grille& grille() const { return grille_; }
    const JeuParam* jeu() const { return jeu_; }
    std::string ligneEdition;   // Text1
    std::string indication;     // Text2
    // The edit line holds an edit under way (F2, or the user typed in it) and has the focus.
    bool focusLigneEdition = false;
    // A beep that the window gives and clears.
    bool bip = false;

    // Editing of the value column.
    void caractere(unsigned char c);
    void supprimer();      // Delete
    void retourArriere();  // Backspace
    void f2();
    void entreeGrille();   // Enter in the grid
    void entreeLigneEdition(); // Enter in the edit line (its text is ligneEdition)
    void allerA(int ligne, int colonne);

    // Command1_Click: true when the set was validated, saved, and the dialog closes.
    bool valider();
    // Command2_Click
    void annuler();
    // Liste1_MouseDown with the list's selected text.
    void choisirImprimante(const std::string& nom);
    // Option2_Click
    void testPolices();

private:
    std::optional<std::string> construireLignesFixes(); // the message that stops the build
    void chargerJeuSauve();
    void proposerCycle();
    void appliquerProposition(const std::string& cycle);

    Contexte& ctx_;
    const JeuParam* jeu_ = nullptr;
    Grille grille_;
};

} // namespace param
