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

// The longest value the 3-character length field can carry.
constexpr size_t LongueurMax = 999;
// The largest count the 5-character field can carry.
constexpr int64_t CompteMax = 99999;

// Refuses (error 6, overflow) a negative count or one above 99999: it would not fit.
std::string formatCompte(int64_t n, Variante v);
// Refuses (error 6, overflow) a value of more than 999 characters: it could not be read back.
std::string formatValeur(std::string_view texte, Variante v);
// The numeric value of a count or length field: blanks ignored anywhere, digits up to any
// other character, 0 without digits. Never overflows (saturates far above any real field).
int64_t lireNombre(std::string_view champ);

// Index of the first value longer than 999 characters, -1 when all fit; and the message
// an editor shows before refusing to save such a value.
int64_t premiereTropLongue(const std::vector<std::string>& valeurs);
std::string messageTropLong();

struct Contenu {
    int64_t compte1 = 0;
    int64_t compte2 = 0;        // second count, when the file has one
    int64_t parEnreg = 0;       // values per record, from the counts and the file's shape
    // The values in record order. Always the declared number after a streamed read, and
    // after a whole read of an intact file. A whole read of a file cut short holds empties
    // for the missing values, but never more than PlafondValeurs in all: past that, the
    // missing ones are only given by valeur().
    std::vector<std::string> valeurs;

    // Declared number of records and of values.
    int64_t nbEnreg() const { return compte1; }
    int64_t nbValeurs() const { return compte1 * parEnreg; }
    // Value i (from 0), or record r's value c (both from 0); empty past the stored values.
    const std::string& valeur(int64_t i) const;
    const std::string& valeur(int64_t r, int64_t c) const { return valeur(r * parEnreg + c); }
};

// The most values a whole read holds for a file cut short (the real tables hold a few
// thousand at most): a wild count costs 2 MB, not gigabytes.
constexpr int64_t PlafondValeurs = int64_t(1) << 16;

// The whole text of a file; every value is checked before anything is written.
std::string composer(Variante v, int64_t compte1, const std::vector<std::string>& valeurs);
std::string composer(Variante v, int64_t compte1, int64_t compte2,
                     const std::vector<std::string>& valeurs);

// Writes the file whole. A refused count or value (error 6, with the path) or a failed
// write leaves the old file as it was.
void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t compte1,
            const std::vector<std::string>& valeurs);
void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t compte1, int64_t compte2,
            const std::vector<std::string>& valeurs);

// Values per record: fixed by the file's kind (one count), or the second count plus an
// offset (two counts: the site table +0, the establishment sheet +1).
struct Forme {
    bool deuxComptes = false;
    int valeursParEnreg = 1;    // when deuxComptes is false
    int ajoutSecondCompte = 0;  // values per record = second count + this
};

// The shapes of the files that use the convention.
inline constexpr Forme UnCompte(int parEnreg) { return {false, parEnreg, 0}; }
inline constexpr Forme DeuxComptes(int ajout) { return {true, 1, ajout}; }

// Streamed reading: fails with error 62 when the file ends before its counts.
Contenu lireFlux(std::string_view octets, Forme f);
// Whole reading: missing lengths read as 0 and missing values as empty, without error.
Contenu lireEntier(std::string_view octets, Forme f);

enum class Style { Flux, Entier };

// The tables' reading: creates an absent file empty, and reads it only when not empty.
// Errors of the file system (76 for a missing folder, 70, ...) and the 62 of a short file
// go to the caller, with the path.
Contenu lireTable(Disque& d, std::string_view chemin, Forme f, Style s = Style::Flux);
// The field dictionary's and index definitions' reading: input only, shared with the
// other workstations; 53 when absent, 76 when the folder is missing.
Contenu lireExistant(Disque& d, std::string_view chemin, Forme f, Style s = Style::Flux);

} // namespace fl
