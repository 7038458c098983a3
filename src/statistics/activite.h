#pragma once
// Activity per case ActiviteDossier without its window: the days of presence of every case
// file over a range of months of one year, listed in Grid2 with a grand total.
#include <cstdint>
#include <string>

#include "statistics/sources.h"

class Contexte;
class Grille;

namespace stats {

// The answers of the set "oxu-56": item 5 the year (the workstation's when it reads as 0),
// item 6 the first month (1 when it reads as 0), item 7 the last (the workstation's month
// when it reads as 0).
struct ParametresActivite {
    int annee = 0, moisDebut = 1, moisFin = 1;
};
ParametresActivite parametresActivite(const Contexte& ctx);

// Columns of Grid2.
namespace colActivite {
constexpr int Nom = 0, Prenom = 1, Numero = 2, Journees = 3, Nir = 4, Nombre = 5;
}

struct ResultatActivite {
    int dossiers = 0;
    int64_t journees = 0;
    Rapport rapport; // records of numbers beyond the case files, case files that cannot be read
};

// The run: Grid2 replaced whole and shown, one row per case file with a day of
// presence, in case-number order, then the total row. Throws Abandon when the user gave up
// on a held file.
ResultatActivite ActiviteDossier(Contexte& ctx, const ParametresActivite& p, Grille& grid2, const Statut& statut = {});

// "0 00 00 00 000 000": the digits grouped 1-2-2-2-3-3 and padded with leading zeros; a
// NIR that is empty or not all digits as it is.
std::string nirGroupe(const std::string& nir);

} // namespace stats
