#pragma once
// The teletransmission destinations as billing uses them: the lists of a destination row,
// the choice of an invoice's destination, and where the B2 files of a destination go.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace destinations {

// Parameter p of the destination of rank r as the table holds it; empty out of range.
const std::string& parametre(const Contexte& ctx, int rang, int p);

// The letter of destination rank r is the r-th character.
inline constexpr std::string_view alphabetDestinations = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// Parameter p (0..30) of destination rank r as loaded; empty beyond the table.
const std::string& parametre(const Contexte& ctx, int rang, int p);

// Parameter 2, the sections of a destination: numbers separated by commas or blanks, each
// piece longer than two characters cut into 2-character groups ("0102", "01 02" and "1,2"
// all give 1 and 2). Pieces without a digit are left out.
std::vector<int> sections(std::string_view parametre2);
// Parameter 3 (regimes) and parameter 5 (caisses): 2- and 3-character groups, by value.
std::vector<int> groupes(std::string_view texte, size_t largeur);

// The destination of an invoice of (regime, caisse, section): the first row of the site's
// extension whose regimes hold the regime, whose sections are empty or hold the section,
// and that is of type "2" with parameter 20 at 1 or whose caisses hold the caisse.
struct Choix {
    int rang = 0;              // 0: no destination
    std::string caisse;        // parameter 9 of the chosen row, as stored; empty without one
    std::string groupeRegime;  // parameter 20 of the last row examined whose regimes held the
                               // regime, trimmed; "00" when there is none
    bool typeIncorrect = false; // the chosen row's parameter 4 is neither "1" nor "2"
};
Choix choisir(const Contexte& ctx, int regime, int caisse, int section);

// The drive root and the site code of the data root: with "VB" in the upper-cased data
// root, what lies before it (ending with "\") and the three characters after it; otherwise
// the data root's drive ("D:\") and the installation setting facturation/code ("ZEP").
struct RacineSite {
    std::string racine;
    std::string code;
};
RacineSite racineSite(const Contexte& ctx);

// One plain folder name: not empty, no "\", "/", ":", no ".." and not "." alone, no
// control character. Parameters 0 and 16 are used as path components only then.
bool nomDossierSimple(std::string_view nom);

// Where the B2 file of destination rank r for a cycle lies. Nothing when parameter 16
// (trimmed) or parameter 0 (as stored) is not a plain folder name.
struct PlaceB2 {
    std::string dossierLogiciel; // root + parameter 16
    std::string dossierB2;       // dossierLogiciel + "\" + code
    std::string nom;             // extCible + cycle + "-" + letter
    std::string chemin;          // dossierB2 + "\" + nom
    std::string relatif;         // parameter 16 + "\" + code + "\" + nom (FAC-F)
    std::string dossierCopie;    // root + "WINTRANS\" + parameter 0
    std::string copie;           // dossierCopie + "\" + nom
};
std::optional<PlaceB2> placeB2(const Contexte& ctx, int rang, const std::string& cycle);

} // namespace destinations
