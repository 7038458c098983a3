/*
 * Turns a list of texts into one length-prefixed block and back. On the way out, ecrire has
 * composer build the whole block in memory and writes it only once every count and value has been
 * accepted. On the way in, lireTable and lireExistant load the file whole and pass it to lireFlux,
 * which throws when bytes run out, or to lireEntier, which fills the gaps with empties. Errors
 * raised in memory have no path until avecChemin adds it.
 */
#include "common/fichierlongueurs.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"

#include <algorithm>

namespace fl {

std::string formatCompte(int64_t n, Variante v)
{
    // The bound also protects the padding below: with at most five digits, the unsigned 5 -
    // d.size() cannot wrap.
    if (n < 0 || n > CompteMax)
        throw ErreurSysteme(err::Debordement, {}, "compte hors du champ de 5 caractères"_w);
    std::string d = std::to_string(n);
    if (v == Variante::A) return d + std::string(5 - d.size(), ' ');
    return std::string(5 - d.size(), ' ') + d;
}

std::string formatValeur(std::string_view t, Variante v)
{
    if (t.size() > LongueurMax)
        throw ErreurSysteme(err::Debordement, {}, "valeur de plus de 999 caractères"_w);
    std::string l = std::to_string(t.size());
    // In A, abc gives 003abc; in B, two blanks then 3abc.
    std::string champ(3 - l.size(), v == Variante::A ? '0' : ' ');
    champ += l;
    champ.append(t);
    return champ;
}

int64_t lireNombre(std::string_view champ)
{
    // Saturates instead of wrapping: no field of the convention comes near it.
    constexpr int64_t plafond = int64_t(1) << 50;
    int64_t n = 0;
    for (char c : champ) {
        // Skipping blanks rather than stopping lets left- and right-aligned fields read alike. A
        // minus sign stops the scan, so the result is never negative.
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        n = std::min(plafond, n * 10 + (c - '0'));
    }
    return n;
}

int64_t premiereTropLongue(const std::vector<std::string>& valeurs)
{
    for (size_t i = 0; i < valeurs.size(); ++i)
        if (valeurs[i].size() > LongueurMax) return int64_t(i);
    return -1;
}

std::string messageTropLong()
{
    return "Texte trop long : 999 caractères au plus !!"_w;
}

const std::string& Contenu::valeur(int64_t i) const
{
    static const std::string vide;
    if (i < 0 || i >= int64_t(valeurs.size())) return vide;
    return valeurs[size_t(i)];
}

namespace {

// Nothing here compares the counts in tete with valeurs.size(): the caller must pass as many
// values as they declare, or the file will not read back as written.
std::string composerTout(Variante v, std::string tete, const std::vector<std::string>& valeurs)
{
    size_t total = tete.size();
    for (const auto& s : valeurs) total += 3 + s.size();
    std::string r = std::move(tete);
    r.reserve(total);
    for (const auto& s : valeurs) r += formatValeur(s, v);
    return r;
}

// The same error, now naming the file.
[[noreturn]] void avecChemin(const ErreurSysteme& e, std::string_view chemin)
{
    if (!e.chemin().empty()) throw e;
    throw ErreurSysteme(e.numero(), std::string(chemin), e.detail());
}

int64_t valeursParEnreg(const Forme& f, int64_t c2)
{
    int64_t v = f.deuxComptes ? c2 + f.ajoutSecondCompte : f.valeursParEnreg;
    // A negative offset can exceed c2; zero keeps the readers' totals and divisor from going
    // negative.
    return std::max<int64_t>(v, 0);
}

} // namespace

std::string composer(Variante v, int64_t c1, const std::vector<std::string>& valeurs)
{
    return composerTout(v, formatCompte(c1, v), valeurs);
}

std::string composer(Variante v, int64_t c1, int64_t c2, const std::vector<std::string>& valeurs)
{
    return composerTout(v, formatCompte(c1, v) + formatCompte(c2, v), valeurs);
}

void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t c1,
            const std::vector<std::string>& val)
{
    std::string octets;
    try { octets = composer(v, c1, val); } catch (const ErreurSysteme& e) { avecChemin(e, chemin); }
    d.ecrireTout(chemin, octets);
}

void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t c1, int64_t c2,
            const std::vector<std::string>& val)
{
    std::string octets;
    try { octets = composer(v, c1, c2, val); } catch (const ErreurSysteme& e) { avecChemin(e, chemin); }
    d.ecrireTout(chemin, octets);
}

Contenu lireFlux(std::string_view o, Forme f)
{
    Contenu c;
    size_t pos = 0;
    auto prendre = [&](size_t n) {
        // pos never passes o.size(), so the subtraction cannot wrap, where pos + n might.
        if (n > o.size() - pos) throw ErreurSysteme(err::FinFichier);
        std::string_view s = o.substr(pos, n);
        pos += n;
        return s;
    };
    c.compte1 = lireNombre(prendre(5));
    if (f.deuxComptes) c.compte2 = lireNombre(prendre(5));
    c.parEnreg = valeursParEnreg(f, c.compte2);
    // Every value takes at least its 3-character length: a count the remaining bytes
    // cannot hold ends in error 62 anyway, so say it before allocating anything.
    const int64_t place = int64_t(o.size() - pos) / 3;
    // Dividing avoids an overflowing product, and testing parEnreg avoids a division by zero. With
    // 12 bytes left and 2 values per record, place is 4 and at most 2 records pass.
    if (c.parEnreg > 0 && c.compte1 > place / c.parEnreg) throw ErreurSysteme(err::FinFichier);
    const int64_t total = c.compte1 * c.parEnreg;
    c.valeurs.reserve(size_t(total));
    for (int64_t i = 0; i < total; ++i) {
        int64_t l = lireNombre(prendre(3));
        c.valeurs.emplace_back(l > 0 ? prendre(size_t(l)) : std::string_view{});
    }
    return c;
}

Contenu lireEntier(std::string_view o, Forme f)
{
    Contenu c;
    // Mid$ semantics: what lies past the end reads as nothing.
    auto morceau = [&](int64_t p, int64_t n) -> std::string_view {
        // substr throws for a start past the end, hence this test; a length that is too long it
        // simply clips.
        if (p >= int64_t(o.size())) return {};
        return o.substr(size_t(p), size_t(n));
    };
    c.compte1 = lireNombre(morceau(0, 5));
    int64_t pos = 5;
    if (f.deuxComptes) {
        c.compte2 = lireNombre(morceau(5, 5));
        pos = 10;
    }
    c.parEnreg = valeursParEnreg(f, c.compte2);
    const int64_t total = c.compte1 * c.parEnreg; // 5-character fields: no overflow
    // Only the values whose length field starts inside the text can hold anything; after
    // them every value is empty, and a wild count must not make billions of them.
    while (int64_t(c.valeurs.size()) < total && pos < int64_t(o.size())) {
        int64_t l = lireNombre(morceau(pos, 3));
        pos += 3;
        c.valeurs.emplace_back(l > 0 ? morceau(pos, l) : std::string_view{});
        // Moves by the declared length, not by what was obtained: with 003ab left, the value is
        // ab, pos ends past the text and the loop stops.
        pos += l;
    }
    int64_t lus = int64_t(c.valeurs.size());
    // Pads with empties without dropping a value already read. For 10 values read, a total of 100
    // gives 100 entries, and a total of 1000000 gives 65536.
    c.valeurs.resize(size_t(std::min(total, std::max(lus, PlafondValeurs))));
    return c;
}

namespace {
Contenu lireOctets(const std::string& octets, std::string_view chemin, Forme f, Style s)
{
    try {
        return s == Style::Flux ? lireFlux(octets, f) : lireEntier(octets, f);
    } catch (const ErreurSysteme& e) {
        avecChemin(e, chemin);
    }
}
} // namespace

Contenu lireTable(Disque& d, std::string_view chemin, Forme f, Style s)
{
    // An absent table is left behind as an empty file, as the open for read-write does.
    if (!d.existe(chemin)) d.creerSiAbsent(chemin);
    std::string octets = d.lireTout(chemin);
    // Without this, a table just created would fail in Flux style, its first count being missing.
    if (octets.empty()) return {};
    return lireOctets(octets, chemin, f, s);
}

Contenu lireExistant(Disque& d, std::string_view chemin, Forme f, Style s)
{
    // No shortcut for an empty file here: it throws in Flux style and gives zero records in Entier
    // style.
    return lireOctets(d.lireTout(chemin), chemin, f, s);
}

} // namespace fl
