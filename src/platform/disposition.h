#pragma once
// Layout in twips as the screens are designed: a design distance times coefLargeur
// (horizontally) or coefHauteur (vertically) gives screen twips, 15 screen twips make one
// pixel. Colours are &HBBGGRR; the system colours (&H800000xx) name the workstation's own.
#include <cstdint>
#include <string>
#include <string_view>

namespace disposition {

constexpr int TwipsParPixel = 15;

// The scale factors of a screen of the given size in pixels: height / 7200 and width / 9600,
// in twips.
double coefHauteur(int hauteurPixels);
double coefLargeur(int largeurPixels);

// Screen twips to pixels (rounded) and back.
int pixels(double twips);
double twips(int pixels);
// A design distance scaled (twips) and rounded to whole twips, half to even.
int largeur(double design, double coefLargeur);
int hauteur(double design, double coefHauteur);
// Design distance to pixels at once.
int pixelsX(double design, double coefLargeur);
int pixelsY(double design, double coefHauteur);

} // namespace disposition

namespace couleur {

// The system's RGB function: &HBBGGRR.
constexpr int64_t rgb(int r, int g, int b)
{
    return int64_t(b & 255) << 16 | int64_t(g & 255) << 8 | int64_t(r & 255);
}
constexpr int rouge(int64_t c) { return int(c & 255); }
constexpr int vert(int64_t c) { return int((c >> 8) & 255); }
constexpr int bleu(int64_t c) { return int((c >> 16) & 255); }

constexpr int64_t Noir = 0x000000, Blanc = 0xFFFFFF, Rouge = 0x0000FF, Vert = 0x00FF00,
                  Bleu = 0xFF0000, Jaune = 0x00FFFF, Magenta = 0xFF00FF, Cyan = 0xFFFF00;

// System colours, resolved on the workstation (the Qt views use the palette).
constexpr int64_t FaceBouton = 0x8000000F;
constexpr int64_t FondFenetre = 0x80000005;
constexpr int64_t TexteFenetre = 0x80000008;
constexpr int64_t Surbrillance = 0x8000000D;
constexpr int64_t TexteSurbrillance = 0x8000000E;
constexpr int64_t TexteBouton = 0x80000012;
constexpr bool systeme(int64_t c) { return (c & 0xFFFFFF00) == 0x80000000; }

// A colour as plain &HBBGGRR: system colours get the classic Windows values; -1 gives
// the fallback.
int64_t resoudre(int64_t c, int64_t defaut = Blanc);

// "&H8080FF" (the "&" suffix and lower-case digits accepted); -1 when it is not a colour.
int64_t lire(std::string_view texte);
// "&H8080FF&" as the system writes colours.
std::string ecrire(int64_t c);

} // namespace couleur
