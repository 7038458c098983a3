#pragma once
// The closing-days calendar of a month, fe<MM><YYYY> in the site's travail folder: one row
// per section, one column per day, saved whole in the grid's own format. It tells the
// transfer and the add-case which days of a section are closed ("Z"), closures counted as
// absences ("C") and forfait-journalier days ("S").
#include <string>

#include "platform/grille.h"

class Contexte;

// <cheminDonnees>\travail\fe<MM><YYYY>.<extCible>, month before year.
std::string cheminCalendrier(const Contexte& ctx, int annee, int mois);
// The month of anneeCourante and moisCourant.
std::string cheminCalendrierCourant(const Contexte& ctx);

// Gregorian calendar: 29 February exists only in leap years.
int joursDansMois(int annee, int mois);
// Sunday = 1 .. Saturday = 7.
int jourSemaineDuPremier(int annee, int mois);

// The calendar of a month as a fresh opening shows it: row 0 "Section(s)" and the day
// numbers, row 1 the first two letters of each day's weekday, one row per section with
// its number in column 0; section 1 has "Z" on the days the month lacks.
Grille calendrierVierge(int annee, int mois, int nbSections);

// Brings a loaded calendar to the site's sections: 2 + nbSections rows, two fixed ones,
// each section number in column 0; rows beyond the last section are dropped, new
// sections come up with no marks.
void ajusterSections(Grille& g, int nbSections);

// Reads the saved calendar of the month. False when the file is missing or empty (it is
// then created empty, as the system's read-write opens do); a damaged file fails with
// ErreurSysteme 62 or 13 and leaves g unchanged.
bool lireCalendrier(Contexte& ctx, const std::string& chemin, Grille& g);

// The code of a section's day in a loaded calendar ("" when the calendar has no such
// cell), trimmed.
std::string codeCalendrier(const Grille& g, int section, int jour);

// The calendar frame's work, without its window.
class CalendrierFermeture {
public:
    explicit CalendrierFermeture(Contexte& ctx);

    // The opening: the fresh calendar, replaced by the saved one when the file has
    // content, then brought to the site's sections. The file is created empty when
    // missing. False when the saved calendar cannot be read (its message has been shown;
    // the file is left as it is).
    bool ouvrir();

    Grille grille2;
    std::string chemin;

    // A key on a section day: "Z", "S" or "C" (any case) set an open day; any key
    // empties a marked one. True when the cell changed.
    bool touche(int ligne, int colonne, char caractere);
    // Delete: the day becomes a blank.
    bool supprimer(int ligne, int colonne);
    // "Quitter": the whole grid replaces the file. False when it could not be written
    // (its message has been shown) or the user gave up on a busy file.
    bool sauver();

private:
    bool cellulePermise(int ligne, int colonne) const;
    Contexte& ctx_;
};
