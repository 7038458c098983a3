#pragma once
// The drawings of the official invoice form painted under the invoices (11495.wmf, the
// standard form, and 11495a.wmf, the light one, in the program folder): a small vector
// format of our own, Windows-1252 text, one element per line, in twips from the drawing's
// top-left corner.
//
//   QONDESSIN 1 <width> <height>       first line: the format and the drawing's size
//   ; any comment
//   C x1 y1 x2 y2 w                    a box outline, lines w twips wide (0: the thinnest)
//   L x1 y1 x2 y2 w                    a line
//   F x1 y1 x2 y2 g                    a box filled with the grey g (0 black .. 255 white)
//   T x y s style text...              a text in Arial, s tenths of a point; style letters:
//                                      N normal, G bold, I italic, then G (the default) left
//                                      at x, C centred on x, D ending at x; the text runs to
//                                      the end of the line
//
// Every coordinate lies within the drawing's size; anything else is refused whole, with the
// number of the line at fault.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Imprimante;

namespace dessin {

struct Element {
    enum Genre { Cadre, Ligne, Fond, Texte } genre = Cadre;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int epaisseur = 0;    // Cadre, Ligne
    int gris = 255;       // Fond
    int dixiemes = 80;    // Texte: size in tenths of a point
    bool gras = false, italique = false;
    char alignement = 'G'; // 'G' left, 'C' centred, 'D' right
    std::string texte;
};

struct Dessin {
    int largeur = 0, hauteur = 0;
    std::vector<Element> elements;
};

// Limits of what a drawing may hold.
constexpr int TailleMax = 40000;          // twips, either way
constexpr size_t ElementsMax = 20000;
constexpr size_t OctetsMax = 2 * 1024 * 1024;

struct Lecture {
    std::optional<Dessin> dessin;
    std::string erreur; // "ligne <n> : <what>" when refused
};
Lecture lire(std::string_view octets);

// Paints the drawing with its top-left corner at (x, y). The printer's font, colour and
// line width are what they were before.
void peindre(Imprimante& imp, const Dessin& d, double x, double y);

} // namespace dessin
