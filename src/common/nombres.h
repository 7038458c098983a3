#pragma once
// Numbers as the system reads and writes them in texts.
#include <cstdint>
#include <string>
#include <string_view>

// Numeric value of a text: leading blanks skipped, digits up to the first other character,
// 0 without digits ("12AB" is 12). A leading sign is taken. Saturates at 18 nines. Inline:
// the billing reads millions of short fields.
inline int64_t valeur(std::string_view t)
{
    constexpr int64_t plafond = 999999999999999999LL;
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        neg = t[i] == '-';
        ++i;
    }
    int64_t n = 0;
    // Eighteen digits never pass the ceiling: only those after them are checked.
    const size_t debut = i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        n = i - debut < 18 ? n * 10 + (t[i] - '0')
                           : n > (plafond - (t[i] - '0')) / 10 ? plafond : n * 10 + (t[i] - '0');
    return neg ? -n : n;
}
// Not empty and nothing but the digits 0 to 9 (no sign, no blank).
bool chiffres(std::string_view texte);
// A decimal value ("12,50" or "12.50"), for amounts and prices typed by the users.
double valeurDecimale(std::string_view texte);
// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
int64_t arrondi(double x);
// The whole value of a typed text: its numeric prefix with a "." decimal part, rounded, a
// half going to the even neighbour ("2.5" is 2, "12AB" is 12).
int64_t valeurArrondie(std::string_view texte);
// a + b, held at the bounds of int64_t instead of overflowing (totals of amounts read from files).
int64_t sommeBornee(int64_t a, int64_t b);
// A number placed in a text: one blank before a non-negative number (" 53"), "-" otherwise.
std::string nombreTexte(int64_t n);
inline std::string nombreTexte(int n) { return nombreTexte(int64_t(n)); }
// A decimal number placed in a text: the same leading blank, "." before the decimals, no
// trailing zeros, up to 15 significant digits (" 12.5", " 3", "-0.25").
std::string nombreTexte(double x);
// A decimal number as the screens write it: no leading blank, the given separator, no
// trailing zeros, up to 15 significant digits ("12,5", "0,25").
std::string decimalTexte(double x, char separateur = ',');
// Right-aligned in a field of the given width, blank-padded (no truncation of digits).
std::string aDroite(std::string_view texte, size_t largeur, char remplissage = ' ');
// Right-aligned and cut: blank-padded on the left, a longer text keeps its last characters.
std::string aDroiteCoupe(std::string_view texte, size_t largeur);
// Left-aligned, cut or blank-padded to the width.
std::string aGauche(std::string_view texte, size_t largeur);
// n written with leading zeros to the width ("00042").
std::string zeros(int64_t n, size_t largeur);
// Blanks off both ends (Trim).
std::string_view rogner(std::string_view s);
std::string rognerChaine(std::string_view s);
