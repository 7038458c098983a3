#pragma once
// The checks that "Quitter" runs on every page of the case card before it may be left.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grille.h"

class Contexte;

namespace validation {

// Pages of the card by grid: 0 identity, 1 codes, 2 suite, 3 care authorisations, 4 events.
// The messages number them from 1.
struct Faute {
    int page = 0;            // grid 0..4
    int ligne = 0, colonne = 0;
    std::string message;     // the text of the "FICHIER" box
    bool examinerPC = false; // the second box follows (care-authorisation page)
};

// DDMMYYYY, month 1..12, year 1900..2040, day within the month (29 February when the
// year divides by 4).
bool dateValide(std::string_view v);

// "Erreur Page  <n> <label>".
std::string messageErreur(int numeroPage, std::string_view libelle);
// "Examiner toutes les prises en charge successives !!!!".
std::string messageExaminerPC();
// Second line of the message of a value too long for its 4-digit length.
std::string messageTropLong();

// A value stores at most this many characters.
constexpr size_t longueurMax = 9999;

// Visits the pages in order, trims each cell visited (written back), and stops at the first
// cell that breaks a rule. notes: the stored note of each care authorisation (row 23 of the
// care-authorisation page never holds it), for the length check. The rubric lists and
// labels come from ctx.
std::optional<Faute> valider(const Contexte& ctx, std::array<Grille, 6>& g,
                             const std::vector<std::string>& notes);

} // namespace validation
