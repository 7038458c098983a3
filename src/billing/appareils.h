#pragma once
// The appliance list of an appliance run, <data>\appareil.<ext>: a grid saved as text,
// prepared outside the system. Its first line is a heading; every later line whose first
// cell is a case number becomes a row: cell 3 the date DDMMYYYY, 4 the amount (francs
// before 2002), 5 the act code, 6 the rate.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "platform/grille.h"

class Contexte;

namespace appareils {

std::string chemin(const Contexte& ctx);

struct Ligne {
    int ligne = 0;        // line of the file, from 1
    int64_t dossier = 0;
    Date date;
    int64_t centimes = 0; // euro cents, francs converted
    std::string code;
    int64_t taux = 0;
};

struct Lecture {
    Grille grille;                  // the file as loaded (8 columns at least)
    std::vector<Ligne> lignes;      // rows kept, in file order
    std::vector<std::string> erreurs; // a report row per line refused, naming its line
};

// A case number must lie in 1..nbDossiers. A line whose first cell is empty or 0 is no row;
// any other line that is not a sound row is refused with its line and never used.
Lecture lire(std::string_view texte, int64_t nbDossiers);

// Francs to euro cents, rounded to the nearest cent (6.55957 francs to the euro).
int64_t francsEnCentimes(int64_t centimesFrancs);

} // namespace appareils
