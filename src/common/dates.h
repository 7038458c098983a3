#pragma once
// Dates as the system stores, shows and compares them: DDMMYYYY text in the files,
// DD/MM/YYYY on screen, the number YYYYMMDD for comparisons, YYMMDD inside invoice and B2
// records, and the price periods typed DDMM and compared MMDD.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Horloge;

struct Date {
    int annee = 0, mois = 0, jour = 0;
    auto operator<=>(const Date&) const = default; // year, then month, then day
};

namespace dates {

// Gregorian calendar.
bool bissextile(int annee);
// 28 to 31; 0 for a month outside 1..12.
int joursDuMois(int mois, int annee);
bool valide(const Date& d);

// "DDMMYYYY": exactly 8 digits forming a valid date, else nothing.
std::optional<Date> lireJJMMAAAA(std::string_view texte);
std::string jjmmaaaa(const Date& d);
// A typed date: exactly 8 digits DDMMYYYY forming a valid date whose year lies in
// [anneeMin, anneeMax] (the case card takes 1900 to 2040).
bool valideJJMMAAAA(std::string_view texte, int anneeMin = 1900, int anneeMax = 2040);

// Screen form. versEcran: 8 characters DDMMYYYY get the separator after the day and the
// month ("15/03/2026", or "15-03-2026" for the card print); any other text comes back
// unchanged.
std::string versEcran(std::string_view jjmmaaaa, char separateur = '/');
std::string ecran(const Date& d, char separateur = '/');
// "DD/MM/YYYY" (also "D/M/YYYY", "-" or "." between the parts) to a valid date.
std::optional<Date> lireEcran(std::string_view texte);

// Blank or zero: the state of a date field that holds no date (numeric value 0).
bool vide(std::string_view date);
// Filled: neither blank nor zero.
inline bool renseignee(std::string_view date) { return !vide(date); }
// A closed case: its exit date (rubric DAT2, page-1 position 4) is filled.
inline bool dossierClos(std::string_view dateSortie) { return renseignee(dateSortie); }

// The number YYYYMMDD of a DDMMYYYY text, from the numeric values of its parts; a blank
// or zero field gives siVide (99999999 for a first date, 0 for a last one).
int64_t aaaammjj(std::string_view jjmmaaaa, int64_t siVide = 0);
int64_t aaaammjj(const Date& d);
Date depuisAaaammjj(int64_t n);

// Two-digit years: below the pivot 20YY, else 19YY (30 for invoices and B2 files; the
// cycle marking uses 31).
int anneeSur4(int yy, int pivot = 30);
std::string aammjj(const Date& d);
// "YYMMDD": 6 digits forming a valid date once the year is expanded.
std::optional<Date> lireAAMMJJ(std::string_view texte, int pivot = 30);
// DDMMYYYY to YYMMDD ("15032026" -> "260315"); nothing unless a valid date.
std::optional<std::string> aammjjDepuisJJMMAAAA(std::string_view jjmmaaaa);

// Price periods: typed and stored DDMM, compared MMDD. The two halves of a 4-character
// text swapped (the same step both ways); nothing when the text is not 4 characters.
std::optional<std::string> permuterPeriode(std::string_view quatre);
// The MMDD key of a date, to compare with a period's bounds.
int mmjj(const Date& d);

// 1 = Sunday .. 7 = Saturday.
int jourSemaine(const Date& d);
// The French name of a weekday, 1 = "Dimanche" .. 7 = "Samedi".
const char* nomJour(int jourSemaine);
// Days since 1 January 1970 (negative before).
int64_t numeroJour(const Date& d);
Date depuisNumeroJour(int64_t n);
// b - a in days.
int64_t ecartJours(const Date& a, const Date& b);
Date ajouterJours(const Date& d, int64_t n);
// The workstation's date.
Date aujourdhui(const Horloge& h);

} // namespace dates
