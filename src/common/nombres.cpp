/*
 * Reads numbers from texts, rounds them and lays them out in fixed-width fields, with no shared
 * state. The readers take the numeric prefix and give 0 when there is none, so a caller that must
 * reject bad input has to test it first, for instance with chiffres. valeurArrondie ends in
 * arrondi, which turns a double into an integer; the texts of doubles come from quinzeChiffres.
 */
#include "common/nombres.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <limits>

double valeurDecimale(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) { neg = t[i] == '-'; ++i; }
    double x = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) x = x * 10 + (t[i] - '0');
    if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
        double f = 0.1;
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, f /= 10) x += (t[i] - '0') * f;
    }
    return neg ? -x : x;
}

int64_t arrondi(double x)
{
    if (std::isnan(x)) return 0;
    // Just under 2^63, so whatever passes the two tests converts without overflow.
    constexpr double borne = 9.2e18;
    if (x >= borne) return std::numeric_limits<int64_t>::max();
    if (x <= -borne) return std::numeric_limits<int64_t>::min();
    // Not nearbyint: it would follow whatever rounding mode is current.
    double e = std::floor(x);
    double reste = x - e;
    // fmod keeps the sign of e, hence != 0: -2.5 has floor -3 and remainder 0.5, fmod gives -1,
    // and the result is -2.
    if (reste > 0.5 || (reste == 0.5 && std::fmod(e, 2.0) != 0)) e += 1;
    return int64_t(e);
}

std::string nombreTexte(int64_t n)
{
    return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}

namespace {
std::string quinzeChiffres(double x)
{
    if (x == 0 || std::isnan(x)) return "0";
    char b[64];
    // %G turns to exponent form from 1E+15 up and below 0.0001.
    std::snprintf(b, sizeof b, "%.15G", x);
    return b;
}
} // namespace

std::string nombreTexte(double x)
{
    std::string d = quinzeChiffres(x);
    return d[0] == '-' ? d : " " + d;
}

std::string decimalTexte(double x, char sep)
{
    std::string d = quinzeChiffres(x);
    for (char& c : d)
        if (c == '.') c = sep;
    return d;
}

std::string aDroite(std::string_view t, size_t l, char r)
{
    if (t.size() >= l) return std::string(t);
    return std::string(l - t.size(), r) + std::string(t);
}

std::string aDroiteCoupe(std::string_view t, size_t l)
{
    if (t.size() >= l) return std::string(t.substr(t.size() - l));
    return std::string(l - t.size(), ' ') + std::string(t);
}

std::string aGauche(std::string_view t, size_t l)
{
    std::string s(t.substr(0, l));
    s.resize(l, ' ');
    return s;
}

std::string zeros(int64_t n, size_t l)
{
    // Written at once: billing writes a great many of these.
    char t[24];
    size_t k = 0;
    uint64_t u = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    // A do loop, because 0 must still write one digit. Digits come out lowest first and are copied
    // back in reverse.
    do {
        t[k++] = char('0' + u % 10);
        u /= 10;
    } while (u);
    std::string r;
    r.reserve((n < 0) + std::max(l, k));
    // The sign is outside the width: -42 on 5 gives -00042.
    if (n < 0) r += '-';
    if (l > k) r.append(l - k, '0');
    while (k) r += t[--k];
    return r;
}

bool chiffres(std::string_view t)
{
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string_view rogner(std::string_view s)
{
    // The result is a view into s, so the caller's text must outlive it.
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

std::string rognerChaine(std::string_view s) { return std::string(rogner(s)); }

int64_t valeurArrondie(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) { neg = t[i] == '-'; ++i; }
    double x = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
        if (x < 1e15) x = x * 10 + (t[i] - '0');
    // Only a point starts decimals here, unlike in valeurDecimale: 2,7 gives 2.
    if (i < t.size() && t[i] == '.') {
        double f = 0.1;
        for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, f /= 10) x += (t[i] - '0') * f;
    }
    return arrondi(neg ? -x : x);
}

int64_t sommeBornee(int64_t a, int64_t b)
{
    int64_t r;
    // Overflow needs two operands of the same sign, so the sign of b alone picks the bound.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return r;
}
