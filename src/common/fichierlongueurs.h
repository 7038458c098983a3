#pragma once
// The length-prefixed file convention: a 5-character count (two for some tables), then
// each value as a 3-character length followed by its text, with nothing in between.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Disque;

namespace fl {

// A: count left-aligned blank-padded, lengths zero-padded (tables, dictionary).
// B: both right-aligned blank-padded (saved edition-parameter sets).
enum class Variante { A, B };

std::string formatCompte(int64_t n, Variante v);
// Refuses (error 6, overflow) a value of more than 999 characters: it could not be read back.
std::string formatValeur(std::string_view texte, Variante v);
// The numeric value of a count or length field: blanks ignored, digits up to any other
// character, 0 without digits.
int64_t lireNombre(std::string_view champ);

struct Contenu {
    int64_t compte1 = 0;
    int64_t compte2 = 0;        // second count, when the file has one
    std::vector<std::string> valeurs;
};

// The whole text of a file; every value is checked before anything is written.
std::string composer(Variante v, int64_t compte1, const std::vector<std::string>& valeurs);
std::string composer(Variante v, int64_t compte1, int64_t compte2,
                     const std::vector<std::string>& valeurs);

// Writes the file whole (the old content stays if the write fails).
void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t compte1,
            const std::vector<std::string>& valeurs);
void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t compte1, int64_t compte2,
            const std::vector<std::string>& valeurs);

// Values per record from the counts: fixed (parVal > 0), or taken from the second count
// plus an offset (the site table: +0; the establishment sheet: +1).
struct Forme {
    bool deuxComptes = false;
    int valeursParEnreg = 1;    // when deuxComptes is false
    int ajoutSecondCompte = 0;  // values per record = second count + this
};

// Streamed reading: fails with error 62 when the file ends before its counts.
Contenu lireFlux(std::string_view octets, Forme f);
// Whole reading: missing lengths read as 0 and missing values as empty.
Contenu lireEntier(std::string_view octets, Forme f);

// The tables' reading: creates an absent file empty, and reads it only when not empty.
// Errors of the file system (76 for a missing folder, 70, ...) go to the caller.
Contenu lireTable(Disque& d, std::string_view chemin, Forme f);

} // namespace fl
