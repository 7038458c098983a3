/*
 * Turns design distances into screen twips or pixels, and reads, writes and resolves colour
 * values. A caller gets a scale factor from the screen size, then passes it with each distance.
 */
#include "platform/disposition.h"

#include <cmath>
#include <cstdio>

namespace disposition {

// A height of 1080 pixels gives 1080 * 15 / 7200 = 2.25.
double coefHauteur(int h) { return double(h) * TwipsParPixel / 7200.0; }
double coefLargeur(int l) { return double(l) * TwipsParPixel / 9600.0; }

int pixels(double t) { return int(std::lround(t / TwipsParPixel)); }
double twips(int p) { return double(p) * TwipsParPixel; }

static int arrondiPair(double x)
{
    return int(std::nearbyint(x)); // the default rounding mode takes a half to the even side
}

int largeur(double d, double cl) { return arrondiPair(d * cl); }
int hauteur(double d, double ch) { return arrondiPair(d * ch); }
// Rounded once, from the unrounded product: 22.5 twips make 1.5, so 2 pixels, where going through
// largeur would give 22 twips and 1 pixel.
int pixelsX(double d, double cl) { return pixels(d * cl); }
int pixelsY(double d, double ch) { return pixels(d * ch); }

} // namespace disposition

namespace couleur {

int64_t resoudre(int64_t c, int64_t defaut)
{
    // Must come first: -1, which lire returns for a bad text, would otherwise be masked to white.
    if (c < 0) return defaut;
    if (!systeme(c)) return c & 0xFFFFFF;
    switch (c & 0xFF) {
    case 0x05: return rgb(255, 255, 255);  // window
    case 0x08: return rgb(0, 0, 0);        // window text
    case 0x0D: return rgb(0, 120, 215);    // highlight
    case 0x0E: return rgb(255, 255, 255);  // highlight text
    case 0x0F: return rgb(240, 240, 240);  // button face
    case 0x10: return rgb(160, 160, 160);  // button shadow
    case 0x12: return rgb(0, 0, 0);        // button text
    default: return defaut;
    }
}

int64_t lire(std::string_view t)
{
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '&')) t.remove_suffix(1);
    if (t.size() < 3 || t[0] != '&' || (t[1] != 'H' && t[1] != 'h')) return -1;
    int64_t v = 0;
    for (char ch : t.substr(2)) {
        int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
        // Checked before the multiplication, so v never exceeds 0xFFFFFFFF; leading zeros do not
        // count towards the limit.
        if (d < 0 || v > 0xFFFFFFF) return -1;
        v = v * 16 + d;
    }
    return v;
}

std::string ecrire(int64_t c)
{
    // No padding zeros: 0x0000FF is written "&HFF&".
    char b[24];
    std::snprintf(b, sizeof b, "&H%llX&", static_cast<unsigned long long>(c & 0xFFFFFFFF));
    return b;
}

} // namespace couleur
