#pragma once
// Small rules of the billing of a case: the NIR and its key, the run's parameter texts,
// the daily prices of a period, and the day and act items the phases and the per-case
// billing hand on.
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"

namespace regles {

// ---- NIR
// Only digits and capital letters are kept.
std::string nettoyerNir(std::string_view nir);
// The key of a 13-character NIR: 97 minus the NIR modulo 97, the Corsican departments
// "2A" and "2B" (positions 6-7) counting as 19 and 18. Nothing when the NIR is not 13
// characters of that form.
std::optional<int> cleNir(std::string_view nir);

// ---- parameters of the run
// k14 "Sélection section": characters below 33 skipped, digits gather into a number, any
// other character ends it; each number written right-aligned in 2 ("1,2" gives " 1 2").
std::string sectionsRetenues(std::string_view k14);
// Whether a section is among the 2-character groups (an empty list holds every section).
bool sectionRetenue(std::string_view retenues, int64_t section);
// A pair "regime-caisse", each side by value; nothing without "-".
struct Paire {
    int64_t regime = 0, caisse = 0;
};
std::optional<Paire> lirePaire(std::string_view texte);

// ---- amounts
// Exact cents of a decimal text ("45.50", " 45.5", "-12,05", "18"): blanks around, an
// optional sign, digits, "." or "," and decimals (beyond the second, dropped). 0 when the
// text holds no number.
int64_t centimes(std::string_view texte);

// The daily price of an act: the first period of the section and year (17-character groups:
// start MMDD, end MMDD, price in 9) whose bounds hold the act's MMDD.
struct Prix {
    int64_t centimes = 0;
    int indice = 0; // period, from 1
};
// The groups are read once (a run prices thousands of days from a few of them).
struct Periode {
    int64_t debut = 0, fin = 0, centimes = 0;
};
std::vector<Periode> lirePeriodes(std::string_view periodes);
std::optional<Prix> prixPeriode(const std::vector<Periode>& periodes, int mmjj);

// ---- day items (JourHistorique, 29 characters) and act items (ElementActe, 23)
constexpr size_t LongJour = 29;
constexpr size_t LongActe = 23;
// A billable day of an attendance record, added at the end of o (a case's history is
// thousands of them). code is the day's code (P, X, R, E, S, G, N); enchaine: the day before
// was also kept in the same record.
void ajouterJourHistorique(std::string& o, std::string_view section2, const Date& d, char code, bool enchaine,
                           int64_t enreg);
// The act item of a day item: section, type (2; 6 day S; 7 day E; 8 day N), date, "T",
// the day's flags, the record number.
std::string elementActe(std::string_view jour);
// The same held in place (a case has hundreds): ordered as their texts.
struct ElementActe {
    std::array<char, LongActe> c{};
    std::string_view texte() const { return {c.data(), c.size()}; }
    auto operator<=>(const ElementActe&) const = default;
};
ElementActe element(std::string_view jour);
// In the order of their texts (as operator<=> orders them), faster than comparing them
// character by character.
void trier(std::vector<ElementActe>& actes);
// What the billing reads of an act item.
struct Acte {
    int section = 0;
    int type = 0;
    Date date;
    char drapeauJour = ' ';  // position 14: '1' day S, '2' day E
    int64_t enreg = 0;       // record of the month file
};
Acte lireActe(std::string_view element);

} // namespace regles
