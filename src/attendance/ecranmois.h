#pragma once
// The month screen form14 without its window: the grid grille1 with one row per record of
// the month file, its counts and colours, the day-code entry, the double-click actions and
// the month end "FIN". The window (forms/form14) lays it out and routes events here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "attendance/fichiermois.h"
#include "platform/grille.h"

class Contexte;
class ErreurSysteme;

// Colours as &HBBGGRR.
namespace couleurAD {
constexpr int64_t noir = 0x000000;
constexpr int64_t blanc = 0xFFFFFF;
constexpr int64_t rouge = 0x0000FF;     // 255, 0, 0
constexpr int64_t bleu = 0xFF0000;      // 0, 0, 255
constexpr int64_t jaune = 0x00FFFF;     // 255, 255, 0
constexpr int64_t bleuClair = 0xFEE4CB; // 203, 228, 254
constexpr int64_t rose = 0xFFC0FF;      // 255, 192, 255
constexpr int64_t creme = 0xE3F8FF;     // 255, 248, 227
// The system's button-face colour (the system colour, not an RGB value).
constexpr int64_t faceBouton = 0x8000000F;
}

// The month box "Mois Année": checks the month and year typed; sets moisCourant, then
// anneeCourante. Valide means the month can be opened.
enum class BoiteMois { MoisRefuse, AnneeRefusee, Valide };
BoiteMois Command10_Click(Contexte& ctx, std::string_view texteMois, std::string_view texteAnnee);

// The attendance screens' box for a file error: number, description and path.
void montrerErreurMois(Contexte& ctx, const ErreurSysteme& e);

class EcranMois {
public:
    enum Colonne {
        ColP = 0, ColA = 1, ColDossier = 2, ColNumero = 3, ColS = 4,
        ColJour1 = 5, ColJour31 = 35, ColCle = 36, ColTri = 37, NbColonnes = 38
    };

    // Loads the screen for anneeCourante / moisCourant: the columns and the day headers.
    explicit EcranMois(Contexte& ctx);
    ~EcranMois();
    EcranMois(const EcranMois&) = delete;
    EcranMois& operator=(const EcranMois&) = delete;

    // Every move of its cursor, by the view or by the logic, updates the cell highlight.
    // Its first four columns are fixed, so that they stay in view when the grid scrolls
    // sideways; their data cells can still be made current (the window does it on a press).
    Grille grille1;
    std::string titre; // "Saisie 03-2024"

    // Loads the month file into the grid. False when the month could not be opened (its
    // message has been shown); FinProgramme after a fatal one.
    bool AFFICHE();

    // Moves the cursor (the highlight follows).
    void allerA(int ligne, int colonne) { grille1.allerA(ligne, colonne); }
    // The cursor has moved (the view's own moves): the highlight follows it.
    void surDeplacement();
    // A key pressed in the grid, at the cursor. True when a code was entered.
    bool touche(char caractere);
    // A double-click, at the cursor.
    void doubleClic();
    // The month end: widens the first and last attendance dates in fixe, under the site lock
    // shared and through the journal. True when done (the screen is then closed); false
    // when the user gave up on a busy fixe or on a rebuild running elsewhere.
    bool FIN();

    std::string chemin() const { return chemin_; }
    int64_t cle(int ligne) const;
    // The record this screen last read or wrote for a row.
    const EnregAD& enregLigne(int ligne) const { return ombres_.at(size_t(ligne)); }
    // Appends the row of record k (a deleted slot: an empty row of zero height); the
    // screens that add records take k from ajouterEnregs.
    void ajouterLigne(int64_t k, const EnregAD& e, const std::string& nom);
    // Shows a record as the file now holds it, after a write under the lock: the cells
    // whose code differs from what the row last knew take the file's code (changes made
    // by another workstation meanwhile), with the load's colours.
    void montrerEnreg(int ligne, const EnregAD& e);
    // The rebuild of a record from a row (number, section, first character of each day
    // cell), where a day that shows "." for a typed blank stays a blank.
    EnregAD enregDepuisLigne(int ligne) const;
    // The state of a month without any record, after its file was deleted: one row, no
    // header row.
    void viderMois();

private:
    void construireColonnes();
    void couleurChargement(int ligne, int colonne);
    // ajouterLigne with the load's colours and counts; marks in jourPoint (by day) the
    // days the row shows as ".".
    void ajouterLigneChargee(int64_t k, const EnregAD& e, const std::string& nom,
                             std::vector<char>& jourPoint);
    void compterTouche(int ligne);
    void fermerJour(int colonne);
    void absenceMois(int ligne);
    void montrerErreur(const ErreurSysteme& e) { montrerErreurMois(ctx_, e); }
    void fond(int ligne, int colonne, int64_t couleur);

    Contexte& ctx_;
    std::string chemin_;
    std::vector<EnregAD> ombres_; // per row, row 0 unused
    // Highlight: the cell highlighted; leaving it turns it white.
    int surLigne_ = -1, surColonne_ = -1;
    int jeton_ = 0;
};

// The colours of a cell of the month grid once the cursor has left it (white, its row's
// name and its column's header on the button face), for a cell of the highlight's reach.
void sansSurbrillance(Grille& g, int ligne, int colonne);

