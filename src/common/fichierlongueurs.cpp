#include "common/fichierlongueurs.h"
#include "platform/disque.h"
#include "platform/erreurs.h"

namespace fl {

std::string formatCompte(int64_t n, Variante v)
{
    std::string d = std::to_string(n < 0 ? 0 : n);
    if (v == Variante::A) {
        if (d.size() < 5) d.append(5 - d.size(), ' ');
        return d;
    }
    std::string r = "    " + d;
    return r.substr(r.size() - 5);
}

std::string formatValeur(std::string_view t, Variante v)
{
    if (t.size() > 999) throw ErreurSysteme(err::Debordement, {}, "valeur de plus de 999 caractères");
    std::string l = std::to_string(t.size());
    std::string champ;
    if (v == Variante::A) champ = std::string(3 - l.size(), '0') + l;
    else champ = std::string(3 - l.size(), ' ') + l;
    champ.append(t);
    return champ;
}

int64_t lireNombre(std::string_view champ)
{
    int64_t n = 0;
    for (char c : champ) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 1000000000000LL) break;
    }
    return n;
}

static std::string composerTout(Variante v, const std::string& tete, const std::vector<std::string>& valeurs)
{
    size_t total = tete.size();
    for (const auto& s : valeurs) total += 3 + s.size();
    std::string r;
    r.reserve(total);
    r += tete;
    for (const auto& s : valeurs) r += formatValeur(s, v);
    return r;
}

std::string composer(Variante v, int64_t c1, const std::vector<std::string>& valeurs)
{
    return composerTout(v, formatCompte(c1, v), valeurs);
}

std::string composer(Variante v, int64_t c1, int64_t c2, const std::vector<std::string>& valeurs)
{
    return composerTout(v, formatCompte(c1, v) + formatCompte(c2, v), valeurs);
}

void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t c1, const std::vector<std::string>& val)
{
    d.ecrireTout(chemin, composer(v, c1, val));
}

void ecrire(Disque& d, std::string_view chemin, Variante v, int64_t c1, int64_t c2,
            const std::vector<std::string>& val)
{
    d.ecrireTout(chemin, composer(v, c1, c2, val));
}

namespace {
int64_t valeursParEnreg(const Forme& f, int64_t c2)
{
    return f.deuxComptes ? c2 + f.ajoutSecondCompte : f.valeursParEnreg;
}
}

Contenu lireFlux(std::string_view o, Forme f)
{
    Contenu c;
    size_t pos = 0;
    auto prendre = [&](size_t n) {
        if (pos + n > o.size()) throw ErreurSysteme(err::FinFichier);
        std::string_view s = o.substr(pos, n);
        pos += n;
        return s;
    };
    c.compte1 = lireNombre(prendre(5));
    if (f.deuxComptes) c.compte2 = lireNombre(prendre(5));
    int64_t v = valeursParEnreg(f, c.compte2);
    // The declared counts are trusted, but never beyond what the bytes can hold.
    int64_t total = c.compte1 * v;
    if (v > 0 && total / v != c.compte1) throw ErreurSysteme(err::FinFichier);
    if (total > int64_t(o.size()) / 3 + 1) throw ErreurSysteme(err::FinFichier);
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
    auto morceau = [&](size_t p, size_t n) -> std::string_view {
        if (p >= o.size()) return {};
        return o.substr(p, n);
    };
    c.compte1 = lireNombre(morceau(0, 5));
    size_t pos = 5;
    if (f.deuxComptes) { c.compte2 = lireNombre(morceau(5, 5)); pos = 10; }
    int64_t v = valeursParEnreg(f, c.compte2);
    int64_t total = c.compte1 * v;
    // Past the end every value is empty: do not make millions of them from a wild count.
    const int64_t plafond = int64_t(o.size()) / 3 + 1;
    for (int64_t i = 0; i < total; ++i) {
        if (i >= plafond) {
            c.valeurs.resize(size_t(std::min<int64_t>(total, 10000000)));
            break;
        }
        int64_t l = lireNombre(morceau(pos, 3));
        pos += 3;
        c.valeurs.emplace_back(l > 0 ? morceau(pos, size_t(l)) : std::string_view{});
        pos += size_t(l);
    }
    return c;
}

Contenu lireTable(Disque& d, std::string_view chemin, Forme f)
{
    auto fic = d.ouvrir(chemin, Acces::LectureEcriture);
    int64_t n = fic->longueur();
    if (n == 0) return {};
    return lireFlux(fic->lireExact(1, size_t(n)), f);
}

} // namespace fl
