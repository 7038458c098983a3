#pragma once
// cal5: the traditional bordereaux ("BORDEREAU DE FACTURATION") of the bordereau ranks of
// the range box, line by line on the printer in the font and orientation the parameter
// dialog set up (set "file95-1").
#include <string>
#include <vector>

#include "billing/edition.h"

class Contexte;

namespace bordereaux {

struct Resultat {
    bool imprime = false;                  // false: stopped by a check or a printer failure
    std::vector<std::string> avertissements; // the run's report (also shown once at its end)
};

// The whole run, with its checks and its failure handling: a rate below 20 in the list
// stops it before anything is printed; a printer failure drops the document and stops it
// with its message; any other failure ends the program after "erreur grave".
Resultat cal5(Contexte& ctx, const edition::Selection& selection);

// The line of an invoice's NIR as the bordereau writes it: c1.c2c3.c4c5.c6c7.c8c9c10.c11c12c13
std::string nirPoints(std::string_view nir13);

} // namespace bordereaux
