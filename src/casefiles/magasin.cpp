/*
 * Builds the paths, records, blocks and index entries of the case store, and reads its summary
 * records and case count. Most functions only turn strings into strings; lireFixe and
 * compterDossiers are the ones that open files. A new case file comes from dossierVide, which
 * joins six blocks from blocVide, each laid out by bloc, and the trailer from remorque. The index
 * functions expect a value already passed through normaliser, from which a DefinitionIndex derives
 * the bucket and the entry.
 */
#include "casefiles/magasin.h"

#include <algorithm>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace dossiers {

std::string numero(int64_t n)
{
    // Adding 100000 keeps the leading zeros: 42 becomes 100042, then "00042". Above 99999 the
    // upper digits are lost, so 123456 would give "23456", another case's number.
    std::string s = std::to_string(n + 100000);
    return s.substr(s.size() - 5);
}

std::string cheminFixe(const Contexte& ctx)
{
    return Disque::joindre(ctx.cheminDonnees, "dossier0\\fixe." + ctx.extCible);
}

std::string cheminAuxil(const Contexte& ctx)
{
    return Disque::joindre(ctx.cheminDonnees, "dossier0\\auxil." + ctx.extCible);
}

std::string dossierBloc(const Contexte& ctx, std::string_view num)
{
    // The last two digits spread the cases over folders: "00342" goes to R42.
    std::string nn(num.size() >= 2 ? num.substr(num.size() - 2) : num);
    return Disque::joindre(ctx.cheminDonnees, "dossier0\\R" + nn);
}

std::string cheminBloc(const Contexte& ctx, std::string_view num)
{
    return Disque::joindre(dossierBloc(ctx, num), "ZDO" + std::string(num) + "." + ctx.extCible);
}

std::string cheminCompartiment(const Contexte& ctx, std::string_view dossier, std::string_view comp)
{
    return Disque::joindre(ctx.cheminDonnees,
                           "dossier0\\" + std::string(dossier) + "\\" + std::string(comp) + "." + ctx.extCible);
}

std::string champ(std::string_view e, ChampFixe c)
{
    // Without this test substr would throw on a record that ends before the field. A record that
    // ends inside the field gives a shorter string.
    if (size_t(c.pos - 1) >= e.size()) return {};
    return std::string(e.substr(size_t(c.pos - 1), size_t(c.largeur)));
}

std::string lireFixe(Contexte& ctx, int n)
{
    auto f = ctx.fs().ouvrir(cheminFixe(ctx), Acces::Lecture, Partage::Partage);
    // Read positions start at 1, so record 3 begins at 2 * 260 + 1 = 521. A partial record counts
    // as missing.
    std::string r = f->lire(int64_t(n - 1) * tailleFixe + 1, tailleFixe);
    return r.size() == size_t(tailleFixe) ? r : std::string();
}

std::string enregAuxil(std::string_view section, const DateHeure& d)
{
    return aGauche(section, 2) + zeros(d.jour, 2) + zeros(d.mois, 2) + zeros(d.annee, 4) + "X";
}

std::string valeur4(std::string_view v)
{
    // The length prefix has four digits; a longer value would shift everything a reader finds
    // after it.
    if (v.size() > 9999) throw ErreurSysteme(err::Debordement, {}, "valeur de plus de 9999 caractères");
    return zeros(int64_t(v.size()), 4) + std::string(v);
}

std::string item(std::string_view code, std::string_view v)
{
    return aGauche(code, 6) + valeur4(v);
}

std::string remplissage(size_t l)
{
    // Gives 51 to 100 zeros and brings body plus padding to a multiple of 50: a body of 130 gets
    // 70, making 200.
    return std::string(100 - l % 50, '0');
}

std::string bloc(std::string_view tete, int ordinal, int type, std::string_view corps, int64_t nbItems)
{
    std::string h(tete.substr(0, tailleTete));
    h.resize(tailleTete, ' ');
    std::string pad = remplissage(corps.size());
    size_t total = tailleTete + corps.size() + pad.size();
    // Tested before the head is filled, because both numbers must fit their fixed widths.
    // Characters 13-17 and 22-71 of tete pass through unchanged.
    if (total > 99999 || nbItems > 9999 || nbItems < 0)
        throw ErreurSysteme(err::Debordement, {}, "bloc trop long");
    h.replace(0, 5, zeros(ordinal, 5));
    h.replace(5, 2, zeros(type, 2));
    h.replace(7, 5, zeros(int64_t(total), 5));
    h.replace(17, 4, zeros(nbItems, 4));
    std::string r;
    r.reserve(total);
    r += h;
    r += corps;
    r += pad;
    return r;
}

std::string remorque(std::string_view marque, const DateHeure& d)
{
    return std::string(70, '0') + std::string(marque) + zeros(d.mois, 2) + "-" + zeros(d.jour, 2) + "-" +
           zeros(d.annee, 4);
}

std::string blocVide(int rang)
{
    int type = typesBlocs[rang - 1];
    // These types open their body with a four-digit count, "0001" even when empty. Either way the
    // block is 171 characters: 71 + 4 + 96 or 71 + 0 + 100.
    bool compte = type == 55 || type == 53 || type == 25;
    return bloc({}, rang, type, compte ? "0001" : "", 0);
}

std::string dossierVide(const DateHeure& d)
{
    std::string t(tailleEntete, ' ');
    for (int w = 1; w <= 6; ++w) t += blocVide(w);
    return t + remorque("OXU", d);
}

std::string normaliser(std::string_view v)
{
    std::string m = cp1252::majuscules(v);
    std::string r;
    for (char c : m)
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
    return r;
}

std::string cleIndex(std::string_view n, char genre, size_t k)
{
    if (genre == 'N') {
        // The last k characters are kept: with k = 3, "12345" gives "345" and "7" gives "007".
        std::string s(n.size() > k ? n.substr(n.size() - k) : n);
        return aDroite(s, k, '0');
    }
    return aGauche(n, k);
}

std::string compartiment(std::string_view n, char genre, size_t b)
{
    if (genre == 'N') return "F" + std::string(n.size() > b ? n.substr(n.size() - b) : n);
    return std::string(n.substr(0, b));
}

std::string entree(std::string_view num, std::string_view cle)
{
    return std::string(num) + std::string(cle);
}

std::string DefinitionIndex::compartimentDe(std::string_view n) const
{
    return compartiment(n, genre, nomCompartiment);
}

std::string DefinitionIndex::entreeDe(std::string_view num, std::string_view n) const
{
    // A key length of 0 makes the entry the case number alone.
    return entree(num, longueurCle > 0 ? cleIndex(n, genre, longueurCle) : std::string());
}

DefinitionIndex definitionIndex(const Contexte& ctx, int d)
{
    // The first subscript is the field and the second the definition, as chargerInverse fills
    // them. Clamping keeps a negative length from becoming a huge size_t.
    const auto& t = ctx.dossiers.tabInverses;
    DefinitionIndex r;
    r.dossier = t[1][size_t(d)];
    r.genre = t[4][size_t(d)].empty() ? 'A' : t[4][size_t(d)][0];
    r.nomCompartiment = size_t(std::clamp<int64_t>(valeur(t[5][size_t(d)]), 0, 99));
    r.longueurCle = size_t(std::clamp<int64_t>(valeur(t[7][size_t(d)]), 0, 99));
    return r;
}

bool elargirPresences(std::string& dates, const std::string& premier, const std::string& dernier)
{
    dates.resize(16, ' ');
    // Turns DDMMYYYY into a number that sorts by date: "15032024" becomes 20240315.
    auto aaaammjj = [](std::string_view d) {
        int64_t v = valeur(d);
        if (v == 0) return int64_t(0);
        return valeur(d.substr(4, 4)) * 10000 + valeur(d.substr(2, 2)) * 100 + valeur(d.substr(0, 2));
    };
    int64_t stocke1 = aaaammjj(std::string_view(dates).substr(0, 8));
    const int64_t stocke2 = aaaammjj(std::string_view(dates).substr(8, 8));
    if (stocke1 == 0) stocke1 = 99999999;
    // Copied after the resize, so padding alone does not count as a change.
    const std::string avant = dates;
    if (stocke1 > aaaammjj(premier)) dates.replace(0, 8, aGauche(premier, 8));
    if (stocke2 < aaaammjj(dernier)) dates.replace(8, 8, aGauche(dernier, 8));
    return dates != avant;
}

std::string messageFichierOccupe() { return echec::messageOccupe(); }

void reessayer(Contexte& ctx, const std::string& message, const std::function<void()>& f)
{
    // f may run several times, so it must be repeatable from its start.
    echec::avecOccupe(ctx.dlg(), f, message);
}

int compterDossiers(Contexte& ctx)
{
    // A card save holds auxil against writers for a moment: wait for it.
    reessayer(ctx, messageFichierOccupe(), [&] {
        auto f = ctx.fs().ouvrir(cheminAuxil(ctx), Acces::LectureEcriture, Partage::Partage);
        // Integer division ignores an incomplete last record: 25 bytes count as 2 cases.
        ctx.nbDossiers = int(f->longueur() / tailleAuxil);
    });
    return ctx.nbDossiers;
}

} // namespace dossiers
