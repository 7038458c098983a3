/*
 * Reads a form drawing from text and paints it on the printer. lire checks the text line by line
 * and stops at the first refusal, giving its line number; peindre then draws the elements in the
 * order of the file, shifted by an origin. The text starts with a header giving the size, and each
 * element line begins with C, L, F or T. peindre does no checking of its own: it relies on the
 * ranges lire has enforced.
 */
#include "billing/dessin.h"

#include <charconv>

#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/imprimante.h"

namespace dessin {

namespace {

// The blank-separated words of a line, the rest of the line after the n-th word kept whole.
struct Mots {
    // Views into the line being read: they hold only as long as the text given to lire, which is
    // why the words kept in an Element are copied.
    std::vector<std::string_view> mots;
    std::string_view reste;
};

// Takes up to n words; a line with fewer gives a shorter list, which callers test before indexing.
Mots couper(std::string_view l, size_t n)
{
    Mots m;
    size_t i = 0;
    while (m.mots.size() < n) {
        while (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
        if (i >= l.size()) break;
        size_t j = i;
        while (j < l.size() && l[j] != ' ' && l[j] != '\t') ++j;
        m.mots.push_back(l.substr(i, j - i));
        i = j;
    }
    // Only one separator is dropped after the n-th word, so further blanks belong to the rest. A
    // text can thus start with blanks, and a line of numbers may end with one blank but not two.
    if (i < l.size() && (l[i] == ' ' || l[i] == '\t')) ++i;
    m.reste = l.substr(std::min(i, l.size()));
    return m;
}

bool entier(std::string_view t, int mini, int maxi, int& v)
{
    // Six characters at most always fit in an int. The whole word must be a number: "12a" is
    // refused because the conversion stops before its end. v may be changed even when the result
    // is false.
    if (t.empty() || t.size() > 6) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return ec == std::errc() && p == t.data() + t.size() && v >= mini && v <= maxi;
}

} // namespace

Lecture lire(std::string_view o)
{
    Lecture r;
    if (o.size() > OctetsMax) {
        r.erreur = "fichier trop long";
        return r;
    }
    Dessin d;
    size_t debut = 0;
    int numero = 0;
    // Returns a result that holds only the error: the drawing is built in d and moved into r after
    // the last line.
    auto refus = [&](const std::string& quoi) {
        r.erreur = "ligne " + std::to_string(numero) + " : " + quoi;
        return r;
    };
    while (debut < o.size()) {
        size_t fin = o.find('\n', debut);
        if (fin == std::string_view::npos) fin = o.size();
        std::string_view l = o.substr(debut, fin - debut);
        debut = fin + 1;
        ++numero;
        // Removed before the control character test, so CRLF line ends pass while a carriage
        // return inside a line is refused.
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        for (char c : l)
            if ((unsigned char)c < 32 && c != '\t') return refus("caractère de contrôle"_w);
        // The header must be the very first line; even a blank line or a comment before it is
        // refused. Its sizes then bound every position.
        if (numero == 1) {
            Mots m = couper(l, 4);
            if (m.mots.size() != 4 || m.mots[0] != "QONDESSIN" || m.mots[1] != "1" || !m.reste.empty())
                return refus("pas un dessin de formulaire");
            if (!entier(m.mots[2], 1, TailleMax, d.largeur) || !entier(m.mots[3], 1, TailleMax, d.hauteur))
                return refus("taille incorrecte");
            continue;
        }
        Mots tete = couper(l, 1);
        // Blank lines and those starting with ';' are skipped, yet they count in the line numbers
        // of the errors.
        if (tete.mots.empty() || tete.mots[0][0] == ';') continue;
        if (d.elements.size() >= ElementsMax) return refus("trop d'éléments"_w);
        const std::string_view g = tete.mots[0];
        Element e;
        if (g == "C" || g == "L" || g == "F") {
            // The letter and five numbers: two corners, then a grey level for F or a line
            // thickness for C and L. Each coordinate is checked against the size; the order of the
            // corners is left free.
            Mots m = couper(l, 6);
            if (m.mots.size() != 6 || !m.reste.empty()) return refus("cinq nombres attendus");
            if (!entier(m.mots[1], 0, d.largeur, e.x1) || !entier(m.mots[2], 0, d.hauteur, e.y1) ||
                !entier(m.mots[3], 0, d.largeur, e.x2) || !entier(m.mots[4], 0, d.hauteur, e.y2))
                return refus("position hors du dessin");
            if (g == "F") {
                e.genre = Element::Fond;
                if (!entier(m.mots[5], 0, 255, e.gris)) return refus("gris incorrect");
            } else {
                e.genre = g == "C" ? Element::Cadre : Element::Ligne;
                if (!entier(m.mots[5], 0, 200, e.epaisseur)) return refus("épaisseur incorrecte"_w);
            }
        } else if (g == "T") {
            Mots m = couper(l, 5);
            if (m.mots.size() != 5 || m.reste.empty()) return refus("texte incomplet");
            e.genre = Element::Texte;
            if (!entier(m.mots[1], 0, d.largeur, e.x1) || !entier(m.mots[2], 0, d.hauteur, e.y1))
                return refus("position hors du dessin");
            // In tenths of a point: 40 to 400 means 4 to 40 points, and 105 is painted at 10.5.
            if (!entier(m.mots[3], 40, 400, e.dixiemes)) return refus("taille de texte incorrecte");
            // One letter for the style, then an optional one for the alignment: "GC" is bold and
            // centred, and "GG" bold and left. Words from couper are never empty, so st[0] exists.
            const std::string_view st = m.mots[4];
            if (st.size() > 2) return refus("style incorrect");
            if (st[0] == 'G') e.gras = true;
            else if (st[0] == 'I') e.italique = true;
            else if (st[0] != 'N') return refus("style incorrect");
            if (st.size() == 2) {
                if (st[1] != 'G' && st[1] != 'C' && st[1] != 'D') return refus("alignement incorrect");
                e.alignement = st[1];
            }
            if (m.reste.size() > 200) return refus("texte trop long");
            e.texte = std::string(m.reste);
        } else {
            return refus("élément inconnu"_w);
        }
        d.elements.push_back(std::move(e));
    }
    if (d.largeur == 0) {
        numero = 1;
        return refus("pas un dessin de formulaire");
    }
    r.dessin = std::move(d);
    return r;
}

void peindre(Imprimante& imp, const Dessin& d, double x0, double y0)
{
    // The printer's font, colour, thickness and position are noted here and put back at the end,
    // so the caller can go on printing where it was.
    const PoliceImprimante police = imp.policeCourante();
    const int64_t couleur = imp.couleur();
    const int epaisseur = imp.epaisseur();
    const double x = imp.x, y = imp.y;
    std::string policeDessin = "Arial";
    for (const auto& e : d.elements) {
        switch (e.genre) {
        case Element::Cadre:
            imp.setCouleur(couleur::Noir);
            imp.setEpaisseur(e.epaisseur);
            imp.rectangle(x0 + e.x1, y0 + e.y1, x0 + e.x2, y0 + e.y2);
            break;
        case Element::Ligne:
            imp.setCouleur(couleur::Noir);
            imp.setEpaisseur(e.epaisseur);
            imp.ligne(x0 + e.x1, y0 + e.y1, x0 + e.x2, y0 + e.y2);
            break;
        case Element::Fond: {
            // Outline and fill take the same grey. A background covers what was painted before it,
            // so it has to come earlier in the file than its text.
            const int64_t gris = couleur::rgb(e.gris, e.gris, e.gris);
            imp.setCouleur(gris);
            imp.setEpaisseur(0);
            imp.rectangle(x0 + e.x1, y0 + e.y1, x0 + e.x2, y0 + e.y2, gris);
            break;
        }
        case Element::Texte: {
            if (imp.police() != policeDessin) imp.setPolice(policeDessin);
            imp.setTaille(e.dixiemes / 10.0);
            imp.setGras(e.gras);
            imp.setItalique(e.italique);
            imp.setSouligne(false);
            imp.setCouleur(couleur::Noir);
            double px = x0 + e.x1;
            if (e.alignement != 'G') {
                // Measured after font, size and style are set, since the width depends on them.
                // For a text 600 wide placed at 5000, 'C' starts at 4700 and 'D' at 4400.
                const double l = imp.largeurTexte(e.texte);
                px -= e.alignement == 'C' ? l / 2 : l;
            }
            imp.x = px;
            imp.y = y0 + e.y1;
            imp.imprimerSuite(e.texte);
            break;
        }
        }
    }
    imp.setPolice(police.nom);
    imp.setTaille(police.taille);
    imp.setGras(police.gras);
    imp.setItalique(police.italique);
    imp.setSouligne(police.souligne);
    imp.setCouleur(couleur);
    imp.setEpaisseur(epaisseur);
    imp.x = x;
    imp.y = y;
}

} // namespace dessin
