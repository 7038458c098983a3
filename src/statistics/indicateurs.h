#pragma once
// The activity indicators Indicateurs without their window: from the month files of a year
// and of the year before, the children who left in the year, those who entered it, the
// active ones, and the active children by age at 31 December; each table built in Grid2
// and printed at once, the age table left on the screen.
#include <array>
#include <string>

#include "statistics/sources.h"

class Contexte;
class Grille;

namespace stats {

// Item 5 of the set "oxu-57": the year, the workstation's when it reads as 0.
int anneeIndicateurs(const Contexte& ctx);

// The eight age classes: years from the lower bound (included) to the upper (excluded).
struct ClasseAge {
    int de, a;
};
extern const std::array<ClasseAge, 8> classesAge;
// The class of a child born on that DDMMYYYY date (the day and month carried over as the
// system does when out of range), by its age at 31 December of the year; -1 when the age
// falls outside every class. *age receives the completed years.
int classeAge(const std::string& naissance, int annee, int* age = nullptr);
// A birth date the age can be taken from: 8 characters not reading as 0.
bool naissanceLisible(const std::string& naissance);

struct ResultatIndicateurs {
    int sortis = 0, entres = 0, actifs = 0, repartis = 0;
    std::array<int, 8> parClasse{};
    Rapport rapport; // bad birth dates, ages outside the classes, unreadable files
};

// The run: the four tables one after the other in Grid2, each printed as soon as built
// (portrait, its title followed by today's date); Grid2 is shown from the first print on. A
// printer failure gives its message once and the prints that remain are left out.
// Throws Abandon when the user gave up on a held file.
ResultatIndicateurs Indicateurs(Contexte& ctx, int annee, Grille& grid2, const Statut& statut = {});

} // namespace stats
