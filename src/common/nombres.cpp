#include "common/nombres.h"
#include <cmath>

int64_t valeur(std::string_view t)
{
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) { neg = t[i] == '-'; ++i; }
    int64_t n = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        if (n < 100000000000000000LL) n = n * 10 + (t[i] - '0');
    }
    return neg ? -n : n;
}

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
    return int64_t(std::nearbyint(x)); // the default rounding mode sends halves to even
}

std::string nombreTexte(int64_t n)
{
    return n >= 0 ? " " + std::to_string(n) : std::to_string(n);
}

std::string aDroite(std::string_view t, size_t l, char r)
{
    if (t.size() >= l) return std::string(t);
    return std::string(l - t.size(), r) + std::string(t);
}

std::string aGauche(std::string_view t, size_t l)
{
    std::string s(t.substr(0, l));
    s.resize(l, ' ');
    return s;
}

std::string zeros(int64_t n, size_t l)
{
    std::string d = std::to_string(n < 0 ? -n : n);
    if (d.size() < l) d = std::string(l - d.size(), '0') + d;
    return n < 0 ? "-" + d : d;
}

std::string_view rogner(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

std::string rognerChaine(std::string_view s) { return std::string(rogner(s)); }
