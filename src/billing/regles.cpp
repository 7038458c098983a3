/*
 * Turns the texts of a billing run into values: NIR keys, lists of retained sections, amounts and
 * price periods; it also builds the fixed-width items for days and acts. A day item is written by
 * ajouterJourHistorique, cut down to an act item by element, ordered by trier and read back by
 * lireActe. These four agree only through fixed character positions, so a change of layout in one
 * must be made in the others. The functions keep no state between calls.
 */
#include "billing/regles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <type_traits>

#include "common/nombres.h"

namespace regles {

namespace {
bool chiffre(char c) { return c >= '0' && c <= '9'; }
}

std::string nettoyerNir(std::string_view nir)
{
    std::string r;
    r.reserve(nir.size());
    // A small letter is dropped, not converted: "2a" loses its "a", and cleNir then refuses the
    // text for its length.
    for (char c : nir)
        if (chiffre(c) || (c >= 'A' && c <= 'Z')) r += c;
    return r;
}

std::optional<int> cleNir(std::string_view nir)
{
    if (nir.size() != 13) return std::nullopt;
    std::string n(nir);
    // Two characters replace two, so the length stays 13; a letter left anywhere else makes the
    // loop below give nothing.
    if (n[5] == '2' && n[6] == 'A') n.replace(5, 2, "19");
    else if (n[5] == '2' && n[6] == 'B') n.replace(5, 2, "18");
    int64_t reste = 0;
    for (char c : n) {
        if (!chiffre(c)) return std::nullopt;
        reste = (reste * 10 + (c - '0')) % 97;
    }
    // The remainder runs from 0 to 96, so the key runs from 1 to 97; a remainder of 0 gives 97.
    return int(97 - reste);
}

std::string sectionsRetenues(std::string_view k)
{
    std::string r;
    std::string nombre;
    auto finir = [&] {
        if (!nombre.empty()) r += aDroiteCoupe(std::to_string(valeur(nombre)), 2);
        nombre.clear();
    };
    for (char c : k) {
        // A blank is skipped without ending the number: "1 2" gives section 12, where "1,2" gives
        // 1 and 2. The cast keeps accented characters, negative where char is signed, from being
        // skipped too.
        if (static_cast<unsigned char>(c) < 33) continue;
        if (chiffre(c)) nombre += c;
        else finir();
    }
    finir();
    return r;
}

bool sectionRetenue(std::string_view retenues, int64_t section)
{
    if (retenues.empty()) return true;
    // Relies on the groups of exactly two characters that sectionsRetenues writes.
    for (size_t p = 0; p < retenues.size(); p += 2)
        if (valeur(retenues.substr(p, 2)) == section) return true;
    return false;
}

std::optional<Paire> lirePaire(std::string_view t)
{
    size_t p = t.find('-');
    if (p == std::string_view::npos) return std::nullopt;
    return Paire{valeur(t.substr(0, p)), valeur(t.substr(p + 1))};
}

int64_t centimes(std::string_view t)
{
    t = rogner(t);
    bool negatif = false;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negatif = t[i++] == '-';
    int64_t entiers = 0, decimales = 0;
    int nbDecimales = 0;
    bool vu = false;
    // Further digits are passed over once entiers reaches 1e15, so that the product by 100 below
    // stays within 64 bits.
    for (; i < t.size() && chiffre(t[i]); ++i, vu = true)
        if (entiers < int64_t(1e15)) entiers = entiers * 10 + (t[i] - '0');
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        for (++i; i < t.size() && chiffre(t[i]); ++i, vu = true)
            if (nbDecimales < 2) decimales = decimales * 10 + (t[i] - '0'), ++nbDecimales;
    }
    if (!vu) return 0;
    // "45.5" has read the single decimal 5, which becomes 50 and gives 4550; "-12,05" has read 12
    // and 5 with two decimals and gives -1205.
    if (nbDecimales == 1) decimales *= 10;
    int64_t c = entiers * 100 + decimales;
    return negatif ? -c : c;
}

std::vector<Periode> lirePeriodes(std::string_view periodes)
{
    std::vector<Periode> r;
    // An incomplete group at the end is ignored.
    for (size_t p = 0; p + 17 <= periodes.size(); p += 17)
        r.push_back({valeur(periodes.substr(p, 4)), valeur(periodes.substr(p + 4, 4)), centimes(periodes.substr(p + 8, 9))});
    return r;
}

std::optional<Prix> prixPeriode(const std::vector<Periode>& periodes, int mmjj)
{
    // Both bounds are included, and where periods overlap the first one wins.
    for (size_t i = 0; i < periodes.size(); ++i)
        if (periodes[i].debut <= mmjj && mmjj <= periodes[i].fin) return Prix{periodes[i].centimes, int(i + 1)};
    return std::nullopt;
}

void ajouterJourHistorique(std::string& o, std::string_view section2, const Date& d, char code, bool enchaine,
                           int64_t enreg)
{
    const size_t debut = o.size();
    o.append(LongJour, ' ');
    // Taken after the append, which may move the string's buffer.
    char* j = o.data() + debut;
    for (size_t i = 0; i < 2 && i < section2.size(); ++i) j[i] = section2[i];
    auto chiffres = [&](size_t pos, int64_t n, size_t largeur) {
        for (size_t i = largeur; i-- > 0; n /= 10) j[pos + i] = char('0' + n % 10);
    };
    chiffres(2, d.annee, 4);
    chiffres(6, d.mois, 2);
    chiffres(8, d.jour, 2);
    // The value at 14 is -9 for R, -1 for N and 0 for the other codes; element gives only -1 a
    // type of its own, 8.
    if (code == 'R') j[14] = '-', j[15] = '9';
    else if (code == 'N') j[14] = '-', j[15] = '1';
    else j[14] = '0';
    j[17] = 'T';
    j[18] = enchaine ? '2' : '1';
    j[19] = code == 'S' ? '1' : code == 'E' ? '2' : ' ';
    // The record number, left-aligned in 4 (the phases refuse a record beyond 9999).
    char t[24];
    const int n = int(std::to_chars(t, t + sizeof t, enreg).ptr - t);
    for (int i = 0; i < n && i < 4; ++i) j[size_t(21 + i)] = t[i];
}

ElementActe element(std::string_view jour)
{
    ElementActe e;
    e.c.fill(' ');
    auto copier = [&](size_t vers, size_t depuis, size_t n) {
        for (size_t i = 0; i < n && depuis + i < jour.size(); ++i) e.c[vers + i] = jour[depuis + i];
    };
    copier(0, 0, 2);
    const char drapeau = jour.size() > 19 ? jour[19] : ' ';
    // The flag wins over the value at 14. When the value is read, substr throws on a day item
    // shorter than 14 characters.
    const int type = drapeau == '1' ? 6 : drapeau == '2' ? 7 : valeur(jour.substr(14, 3)) == -1 ? 8 : 2;
    e.c[2] = char('0' + type);
    copier(3, 2, 8);
    e.c[11] = 'T';
    copier(12, 18, 3);
    copier(15, 21, 4);
    copier(19, 25, 4);
    return e;
}

void trier(std::vector<ElementActe>& actes)
{
    // Each text as three words whose unsigned order is the characters' order (where a char
    // is signed, its sign bit flipped); the third word's last byte is 0 in every key.
    struct Cle {
        std::array<uint64_t, 3> m;
        uint32_t i;
    };
    static_assert(LongActe <= 24);
    constexpr uint64_t signe = std::is_signed_v<char> ? 0x8080808080808080ULL : 0;
    std::vector<Cle> cles(actes.size());
    for (size_t k = 0; k < actes.size(); ++k) {
        Cle& c = cles[k];
        c.i = uint32_t(k);
        // Eight characters a word, the first the highest byte.
        std::array<char, 24> t{};
        std::memcpy(t.data(), actes[k].c.data(), LongActe);
        for (size_t w = 0; w < 3; ++w) {
            uint64_t m;
            std::memcpy(&m, t.data() + 8 * w, 8);
            if constexpr (std::endian::native == std::endian::little) m = __builtin_bswap64(m);
            // Where char is signed, the byte 0xE9 becomes 0x69 and "A" (0x41) becomes 0xC1, so
            // 0xE9 sorts first, as it does when the chars themselves are compared.
            c.m[w] = m ^ signe;
        }
        c.m[2] &= ~uint64_t(0xff); // the byte past the text
    }
    auto avant = [](const Cle& a, const Cle& b) { return a.m < b.m; };
    if (std::is_sorted(cles.begin(), cles.end(), avant)) return; // often so, from the scan
    // Equal keys mean identical texts, so the order an unstable sort leaves them in can't be seen.
    std::sort(cles.begin(), cles.end(), avant);
    std::vector<ElementActe> r;
    r.reserve(actes.size());
    for (const Cle& c : cles) r.push_back(actes[c.i]);
    actes = std::move(r);
}

std::string elementActe(std::string_view jour) { return std::string(element(jour).texte()); }

Acte lireActe(std::string_view e)
{
    Acte a;
    a.section = int(valeur(e.substr(0, 2)));
    a.type = e[2] - '0';
    a.date = dates::depuisAaaammjj(valeur(e.substr(3, 8)));
    // Position 13 holds the day item's character 19, and position 15 starts its record number, as
    // element placed them.
    a.drapeauJour = e[13];
    a.enreg = valeur(e.substr(15, 4));
    return a;
}

} // namespace regles
