/*
 * Converts amounts between whole cents and euros held as numbers or text. Output cuts its digits
 * from the unsigned magnitude given by absolu and adds the sign last; lire works on the digit
 * characters, so no binary fraction disturbs its rounding. The rounding differs by function:
 * centimes floors, centimesArrondis and lire send a half to the even cent, and motif sends it away
 * from zero.
 */
#include "common/montants.h"
#include "common/nombres.h"

#include <cmath>

namespace montants {

int64_t centimes(double euros)
{
    // floor goes downwards for negatives too: -0.015 gives -2.
    return int64_t(std::floor(euros * 100 + 0.001));
}

int64_t centimesArrondis(double euros)
{
    return arrondi(euros * 100);
}

namespace {
// |n| without overflow on the smallest value.
uint64_t absolu(int64_t n) { return n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n); }
} // namespace

std::string texte(int64_t c, char sep)
{
    // The sign is held apart because -5 / 100 is 0 and would lose it, where -5 must give -0,05.
    uint64_t a = absolu(c);
    std::string r = std::to_string(a / 100);
    r += sep;
    r += char('0' + a % 100 / 10);
    r += char('0' + a % 10);
    return c < 0 ? "-" + r : r;
}

std::string motif(int64_t c, std::string_view m, char sep)
{
    size_t premier = m.find_first_of("#0");
    std::string prefixe(m.substr(0, premier == std::string_view::npos ? m.size() : premier));
    std::string_view reste = premier == std::string_view::npos ? std::string_view{} : m.substr(premier);
    size_t point = reste.find('.');
    std::string_view entiere = reste.substr(0, point);
    std::string_view decimale = point == std::string_view::npos ? std::string_view{} : reste.substr(point + 1);

    int minEntiers = 0;
    bool groupes = false;
    for (char ch : entiere) {
        if (ch == '0') ++minEntiers;
        else if (ch == ' ') groupes = true;
    }
    int nbDecimales = 0, minDecimales = 0;
    for (char ch : decimale) {
        if (ch != '0' && ch != '#') break;
        ++nbDecimales;
        // The last 0 decides: in #.#0 both decimals are kept.
        if (ch == '0') minDecimales = nbDecimales;
    }

    // The amount with the pattern's decimals, a half away from zero as the editions do.
    uint64_t a = absolu(c);
    uint64_t unites;     // in 10^-nbDecimales
    if (nbDecimales >= 2) {
        unites = a;
        for (int i = 2; i < nbDecimales; ++i) unites *= 10;
    } else {
        uint64_t div = nbDecimales == 1 ? 10 : 100;
        // Half the divisor is added first: with no decimals, 149 gives 1 and 150 gives 2.
        unites = (a + div / 2) / div;
    }
    uint64_t p10 = 1;
    for (int i = 0; i < nbDecimales; ++i) p10 *= 10;
    uint64_t ent = unites / p10, frac = unites % p10;

    std::string chiffres = ent == 0 ? "" : std::to_string(ent);
    if (int(chiffres.size()) < minEntiers) chiffres.insert(0, size_t(minEntiers) - chiffres.size(), '0');
    std::string gauche;
    for (size_t i = 0; i < chiffres.size(); ++i) {
        // Counted from the right: in 12345 the blank falls at i = 2, with three digits left.
        if (groupes && i > 0 && (chiffres.size() - i) % 3 == 0) gauche += ' ';
        gauche += chiffres[i];
    }
    std::string droite = std::to_string(frac);
    // to_string drops leading zeros: a frac of 5 must become 05 on two decimals.
    if (nbDecimales > 0) droite.insert(0, size_t(nbDecimales) - droite.size(), '0');
    else droite.clear();
    while (int(droite.size()) > minDecimales && droite.back() == '0') droite.pop_back();

    // No sign on an amount rounded to zero: -40 with the pattern 0 gives 0.
    std::string r = c < 0 && unites != 0 ? "-" : "";
    r += prefixe + gauche;
    if (point != std::string_view::npos) r += sep;
    r += droite;
    return r;
}

std::optional<int64_t> lire(std::string_view t)
{
    std::string_view s = rogner(t);
    bool neg = false;
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) { neg = s[i] == '-'; ++i; }
    std::string entiers, decimales;
    bool virgule = false;
    for (; i < s.size(); ++i) {
        char ch = s[i];
        if (ch >= '0' && ch <= '9') (virgule ? decimales : entiers) += ch;
        else if ((ch == ',' || ch == '.') && !virgule) virgule = true;
        else if ((ch == ' ' || ch == '\xA0') && !virgule && !entiers.empty()) continue;
        else return std::nullopt;
    }
    if (entiers.empty() && decimales.empty()) return std::nullopt;
    // Fifteen digits keep stoll and the multiplication by 100 within int64_t.
    if (entiers.size() > 15) return std::nullopt;
    int64_t e = entiers.empty() ? 0 : std::stoll(entiers);
    // Padding to three makes the indexes below valid: 12,5 becomes 500 and gives 1250.
    decimales.resize(std::max<size_t>(decimales.size(), 3), '0');
    int64_t cents = e * 100 + (decimales[0] - '0') * 10 + (decimales[1] - '0');
    // Past the cents: a half goes to the even neighbour.
    bool plus = decimales[2] > '5' || (decimales[2] == '5' &&
               (decimales.find_first_not_of('0', 3) != std::string::npos || cents % 2 == 1));
    // 0,125 stays at 12, 0,135 goes to 14 and 0,1251 to 13.
    if (plus) ++cents;
    return neg ? -cents : cents;
}

} // namespace montants
