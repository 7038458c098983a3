/*
 * Converts dates between the text forms, the comparison numbers and a count of days, all through
 * the Date structure. The parsers check length and digits first, then build a Date and let valide
 * decide, so they return nothing rather than a wrong date. The number conversions and the day
 * arithmetic do no such check and rely on the caller for a real date. Weekdays, differences and
 * additions all go through numeroJour and its inverse, which must stay exact mirrors of each
 * other.
 */
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/horloge.h"

#include <algorithm>
#include <vector>

namespace dates {

namespace {

// True for an empty text as well, so callers test the length themselves.
bool chiffres(std::string_view t)
{
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int entier(std::string_view t) { return int(valeur(t)); }

std::string deux(int n) { return zeros(n, 2); }

} // namespace

bool bissextile(int a)
{
    // 2024 and 2000 are leap years, 1900 is not.
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

int joursDuMois(int m, int a)
{
    static const int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The 0 also makes valide refuse a bad month, since no day from 1 up can be within it; it also
    // guards the table index.
    if (m < 1 || m > 12) return 0;
    return m == 2 && bissextile(a) ? 29 : jours[m - 1];
}

bool valide(const Date& d)
{
    return d.annee >= 1 && d.annee <= 9999 && d.jour >= 1 && d.jour <= joursDuMois(d.mois, d.annee);
}

std::optional<Date> lireJJMMAAAA(std::string_view t)
{
    if (t.size() != 8 || !chiffres(t)) return std::nullopt;
    Date d{entier(t.substr(4, 4)), entier(t.substr(2, 2)), entier(t.substr(0, 2))};
    if (!valide(d)) return std::nullopt;
    return d;
}

std::string jjmmaaaa(const Date& d)
{
    return deux(d.jour) + deux(d.mois) + zeros(d.annee, 4);
}

bool valideJJMMAAAA(std::string_view t, int anneeMin, int anneeMax)
{
    auto d = lireJJMMAAAA(t);
    return d && d->annee >= anneeMin && d->annee <= anneeMax;
}

std::string versEcran(std::string_view t, char sep)
{
    if (t.size() != 8) return std::string(t);
    std::string r(t.substr(0, 2));
    r += sep;
    r.append(t.substr(2, 2));
    r += sep;
    r.append(t.substr(4, 4));
    return r;
}

std::string ecran(const Date& d, char sep)
{
    return versEcran(jjmmaaaa(d), sep);
}

std::optional<Date> lireEcran(std::string_view t)
{
    std::vector<std::string_view> parts;
    size_t p = 0;
    for (;;) {
        // Separators may be mixed, and each one opens a new part: "5/3-2026" gives three parts,
        // while "5/3/2026/" gives a fourth, empty one and is refused.
        size_t q = t.find_first_of("/-.", p);
        parts.push_back(t.substr(p, q == std::string_view::npos ? std::string_view::npos : q - p));
        if (q == std::string_view::npos) break;
        p = q + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    auto bon = [](std::string_view s, size_t min, size_t max) {
        return s.size() >= min && s.size() <= max && chiffres(s);
    };
    if (!bon(parts[0], 1, 2) || !bon(parts[1], 1, 2) || !bon(parts[2], 4, 4)) return std::nullopt;
    Date d{entier(parts[2]), entier(parts[1]), entier(parts[0])};
    if (!valide(d)) return std::nullopt;
    return d;
}

bool vide(std::string_view date)
{
    return valeur(date) == 0;
}

int64_t aaaammjj(std::string_view t, int64_t siVide)
{
    if (vide(t)) return siVide;
    // substr throws when its start lies beyond the end, hence the tests on short texts. The parts
    // are not validated: "31022026" gives 20260231, which still sorts correctly.
    std::string_view j = t.substr(0, 2), m = t.size() > 2 ? t.substr(2, 2) : "",
                     a = t.size() > 4 ? t.substr(4, 4) : "";
    return valeur(a) * 10000 + valeur(m) * 100 + valeur(j);
}

int64_t aaaammjj(const Date& d)
{
    return int64_t(d.annee) * 10000 + d.mois * 100 + d.jour;
}

Date depuisAaaammjj(int64_t n)
{
    // 20260315 splits into 2026, 202603 % 100 = 3 and 15. Nothing is validated: 99999999 gives
    // month 99 and day 99.
    return {int(n / 10000), int(n / 100 % 100), int(n % 100)};
}

int anneeSur4(int yy, int pivot)
{
    // The pivot itself belongs to the 1900s: with 30, 29 gives 2029 and 30 gives 1930.
    return yy < pivot ? 2000 + yy : 1900 + yy;
}

std::string aammjj(const Date& d)
{
    const int v[3] = {d.annee % 100, d.mois, d.jour};
    // The digit arithmetic below holds only for 0 to 99; other values take the slower padding. The
    // year needs no upper test after % 100.
    if (v[0] < 0 || v[1] < 0 || v[1] > 99 || v[2] < 0 || v[2] > 99) return deux(v[0]) + deux(v[1]) + deux(v[2]);
    // Written at once: each act line of a billing run holds two.
    std::string r(6, '0');
    for (int k = 0; k < 3; ++k) {
        r[size_t(2 * k)] = char('0' + v[k] / 10);
        r[size_t(2 * k + 1)] = char('0' + v[k] % 10);
    }
    return r;
}

std::optional<Date> lireAAMMJJ(std::string_view t, int pivot)
{
    if (t.size() != 6 || !chiffres(t)) return std::nullopt;
    // The year is expanded before the check because 29 February depends on the century: "000229"
    // is valid as 2000.
    Date d{anneeSur4(entier(t.substr(0, 2)), pivot), entier(t.substr(2, 2)), entier(t.substr(4, 2))};
    if (!valide(d)) return std::nullopt;
    return d;
}

std::optional<std::string> aammjjDepuisJJMMAAAA(std::string_view t)
{
    auto d = lireJJMMAAAA(t);
    if (!d) return std::nullopt;
    return aammjj(*d);
}

std::optional<std::string> permuterPeriode(std::string_view t)
{
    if (t.size() != 4) return std::nullopt;
    std::string r(t.substr(2, 2));
    r.append(t.substr(0, 2));
    return r;
}

int mmjj(const Date& d)
{
    return d.mois * 100 + d.jour;
}

// Days from civil and back (H. Hinnant's algorithms), proleptic Gregorian calendar.
int64_t numeroJour(const Date& d)
{
    // Years are counted from March, so the leap day falls last and January and February belong to
    // the year before. 1 January 1970 becomes year 1969, era 4, day 135080 of the era: 584388 +
    // 135080 - 719468 = 0.
    int64_t y = d.annee - (d.mois <= 2 ? 1 : 0);
    // Division truncates toward zero; the shift by 399 makes it round down for negative years.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (d.mois + (d.mois > 2 ? -3 : 9)) + 2) / 5 + d.jour - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date depuisNumeroJour(int64_t z)
{
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t jour = doy - (153 * mp + 2) / 5 + 1;
    int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    // Undoes the March-based year: January and February return to the following calendar year.
    return {int(y + (mois <= 2 ? 1 : 0)), int(mois), int(jour)};
}

const char* nomJour(int js)
{
    static const char* const noms[7] = {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
    // The double modulo keeps the index within 0 to 6 for any ordinary number: 8 gives "Dimanche"
    // again and 0 gives "Samedi".
    return noms[((js - 1) % 7 + 7) % 7];
}

int jourSemaine(const Date& d)
{
    // 1 January 1970 was a Thursday (5).
    int64_t n = numeroJour(d);
    // Day 0 gives 4 + 1 = 5. Adding 7 before the second modulo serves days before 1970: -5 gives
    // -1, then 6, then 7, a Saturday.
    return int(((n + 4) % 7 + 7) % 7) + 1;
}

int64_t ecartJours(const Date& a, const Date& b)
{
    return numeroJour(b) - numeroJour(a);
}

Date ajouterJours(const Date& d, int64_t n)
{
    return depuisNumeroJour(numeroJour(d) + n);
}

Date aujourdhui(const Horloge& h)
{
    // The clock is read once, so the three parts belong to the same instant even around midnight.
    DateHeure m = h.maintenant();
    return {m.annee, m.mois, m.jour};
}

} // namespace dates
