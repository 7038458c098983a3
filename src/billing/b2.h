#pragma once
// The B2 norm's record layouts: seven layout texts of "name,J,W," descriptions, their
// parse into field tables, and the composition of a 128-character record.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace b2 {

constexpr int NbDispositions = 7;     // 0 "000", 1 "1", 2 "2", 3 "3", 4 "5", 5 "6", 6 "999"
constexpr int LongueurEnreg = 128;
constexpr int MaxChamps = 28;

// DefinitionB2: the layout texts as the system holds them.
const std::array<std::string, NbDispositions>& definitions();

struct Champ {
    std::string nom;   // as written, blanks included
    int justif = 1;    // 1 left-aligned, blank-filled; 2 right-aligned, zero-filled
    int largeur = 0;
};

// Cuts a layout text at its commas, three pieces per field; text after the last comma is
// ignored. J and W are read by value (leading blanks skipped, trailing text ignored).
std::vector<Champ> analyser(const std::string& definition);
int sommeLargeurs(const std::vector<Champ>& champs);

// Fills nbChampsB2, tabJustifB2 and tabLongueursB2 from the layout texts, and returns the
// messages of the layouts whose widths do not add up to 128 ("ERREUR DE LONGUEUR  t sum").
std::vector<std::string> preparerDispositions(Contexte& ctx,
                                              const std::array<std::string, NbDispositions>& defs = definitions());

// One value fitted to its field: J = 1 cut or blank-padded on the right, J = 2 cut on the
// left or zero-padded on the left.
std::string ajuster(const std::string& valeur, int justif, int largeur);

// ComposeEnregB2: composes layout t from tabValeursB2(1..nbChampsB2(t)), replacing each
// value by its fitted form. The result is 128 characters when the layout adds up to 128.
std::string composeEnregB2(Contexte& ctx, int t);
// The same composition from the caller's values (fields 1..28 at 1..28), fitted in place.
std::string composer(const Contexte& ctx, int t, std::array<std::string, MaxChamps + 1>& valeurs);
// The fields of layout t whose value is longer than the field (the fitting would cut it):
// their names, as the layout text writes them, trimmed.
std::vector<std::string> tropLongs(const Contexte& ctx, int t, const std::array<std::string, MaxChamps + 1>& valeurs);
// The name of field f of layout t, as its layout text writes it, trimmed.
std::string nomChamp(int t, int f);

// A record of layout t written field by field into one buffer, each value fitted as composer
// fits it (a field given no value holds the fitted empty value): the act lines are many.
class Enregistrement {
public:
    Enregistrement(const Contexte& ctx, int t);
    // Every field back to its empty value.
    void effacer();
    // The record as it stands kept as a model (the fields a run of records shares), which
    // reprendre gives back, its too-long field included.
    void retenir();
    void reprendre();
    void texte(int f, std::string_view v);
    void nombre(int f, int64_t n); // as std::to_string writes it
    // The first field (in field order) given a value longer than its width; 0 when none.
    int premierTropLong() const { return tropLong_; }
    const std::string& enreg() const { return r_; }
    // The fitted value of field f.
    std::string_view champ(int f) const;

private:
    int nb_ = 0;
    std::array<int, MaxChamps + 1> debut_{}, largeur_{}, justif_{};
    std::string vide_, r_, modele_;
    int tropLong_ = 0, tropLongModele_ = 0;
};

// Inline: the act lines of a run call these hundreds of thousands of times.
inline void Enregistrement::effacer()
{
    r_.assign(vide_);
    tropLong_ = 0;
}

inline void Enregistrement::retenir()
{
    modele_.assign(r_);
    tropLongModele_ = tropLong_;
}

inline void Enregistrement::reprendre()
{
    r_.assign(modele_);
    tropLong_ = tropLongModele_;
}

inline void Enregistrement::texte(int f, std::string_view v)
{
    if (f < 1 || f > nb_) return;
    const size_t l = size_t(largeur_[size_t(f)]);
    char* d = r_.data() + debut_[size_t(f)];
    if (v.size() > l && (tropLong_ == 0 || f < tropLong_)) tropLong_ = f;
    if (justif_[size_t(f)] == 2) {
        if (v.size() < l) {
            std::fill(d, d + (l - v.size()), '0');
            std::copy(v.begin(), v.end(), d + (l - v.size()));
        } else {
            std::copy(v.end() - std::ptrdiff_t(l), v.end(), d);
        }
    } else {
        const size_t n = std::min(l, v.size());
        std::copy(v.begin(), v.begin() + std::ptrdiff_t(n), d);
        std::fill(d + n, d + l, ' ');
    }
}

inline void Enregistrement::nombre(int f, int64_t n)
{
    if (n >= 0 && f >= 1 && f <= nb_ && justif_[size_t(f)] == 2) {
        // Right-aligned in zeros: the digits written in place from the right.
        const size_t l = size_t(largeur_[size_t(f)]);
        char* d = r_.data() + debut_[size_t(f)];
        size_t i = l;
        do {
            if (i == 0) { // more digits than the field holds: its last ones kept
                if (tropLong_ == 0 || f < tropLong_) tropLong_ = f;
                break;
            }
            d[--i] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        std::fill(d, d + i, '0');
        return;
    }
    char t[24];
    auto r = std::to_chars(t, t + sizeof t, n);
    texte(f, std::string_view(t, size_t(r.ptr - t)));
}

inline std::string_view Enregistrement::champ(int f) const
{
    if (f < 1 || f > nb_) return {};
    return std::string_view(r_).substr(size_t(debut_[size_t(f)]), size_t(largeur_[size_t(f)]));
}

} // namespace b2
