/*
 * Reads and writes blank-padded zones in fixed-length records, and builds the file reader and the
 * FAC-F entries on top of them. zone and poser turn a position counted from 1 into a string
 * offset; bloc2, bloc3, composer and lireEntree all go through them. Files are split only when
 * their size fits the record length exactly.
 */
#include "billing/fichiersfac.h"

#include "common/echec.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/erreurs.h"

namespace fac {

int longueurEnreg(char lettre)
{
    switch (lettre) {
    case 'A': case 'B': return 384;
    case 'C': case 'S': return 128;
    case 'E': return 18;
    case 'R': return 16;
    case 'M': return 34;
    case 'F': case 'G': case 'L': return 64;
    case 'H': return 256;
    default: return 0;
    }
}

// Starts from a blank string of the full width, so the result has the zone's width even when the
// record ends inside or before the zone.
std::string zone(std::string_view enreg, Zone z)
{
    std::string r(size_t(z.larg), ' ');
    size_t debut = size_t(z.pos - 1);
    for (size_t i = 0; i < size_t(z.larg) && debut + i < enreg.size(); ++i) r[i] = enreg[debut + i];
    return r;
}

// The whole width is rewritten, so a shorter value leaves nothing of the old one: "7" in a zone of
// 2 gives "7" and a blank.
void poser(std::string& enreg, Zone z, std::string_view valeur)
{
    size_t debut = size_t(z.pos - 1);
    if (enreg.size() < debut + size_t(z.larg)) enreg.resize(debut + size_t(z.larg), ' ');
    for (size_t i = 0; i < size_t(z.larg); ++i) enreg[debut + i] = i < valeur.size() ? valeur[i] : ' ';
}

std::string bloc2(std::string_view facture) { return zone(facture, {DebutBloc2, LongBloc}); }
std::string bloc3(std::string_view facture) { return zone(facture, {DebutBloc3, LongBloc}); }

// Leading blanks and zeros are skipped before the sign is looked for: "000-1250" leaves "-1250",
// the sign is noted, and 1250 is returned negated.
int64_t montantB2(std::string_view c)
{
    size_t i = 0;
    while (i < c.size() && (c[i] == ' ' || c[i] == '0')) ++i;
    bool negatif = false;
    if (i < c.size() && c[i] == '-') {
        negatif = true;
        ++i;
    }
    int64_t n = valeur(c.substr(i));
    if (n < 0) return 0; // a second sign: not an amount
    return negatif ? -n : n;
}

std::vector<std::string> lireEnregistrements(Contexte& ctx, const std::string& chemin, int longueur)
{
    std::vector<std::string> r;
    if (!ctx.fs().estFichier(chemin)) return r;
    std::string o = ctx.fs().lireTout(chemin);
    // The test on longueur comes first, since longueurEnreg gives 0 for an unknown letter and the
    // remainder would then divide by zero.
    if (longueur <= 0 || o.size() % size_t(longueur) != 0)
        throw ErreurSysteme(ErrLongueurEnreg, chemin,
                            "longueur " + std::to_string(o.size()) + " : pas un multiple de " + std::to_string(longueur));
    r.reserve(o.size() / size_t(longueur));
    for (size_t p = 0; p < o.size(); p += size_t(longueur)) r.push_back(o.substr(p, size_t(longueur)));
    return r;
}

void surReserve(Contexte& ctx, const std::function<void()>& instruction)
{
    echec::avecOccupe(ctx.dlg(), instruction, echec::messageReserve(), vb::OKOnly + vb::Critical,
                      ctx.presences.attenteVerrouMs);
}

std::string composer(const EntreeFichierB2& e)
{
    std::string r(LongEntreeF, ' ');
    poser(r, {1, 5}, e.regimeCaisse);
    poser(r, {9, 30}, e.chemin);
    poser(r, {63, 2}, std::to_string(e.rang));
    return r;
}

std::optional<EntreeFichierB2> lireEntree(std::string_view enreg)
{
    if (enreg.size() != size_t(LongEntreeF)) return std::nullopt;
    std::string rang = zone(enreg, {63, 2});
    // The rank must start in the first of its two positions: "7" followed by a blank is accepted,
    // a blank followed by "7" is not. "00" passes here and is refused by the test below 1.
    if (rang[0] < '0' || rang[0] > '9' || (rang[1] != ' ' && (rang[1] < '0' || rang[1] > '9'))) return std::nullopt;
    EntreeFichierB2 e;
    e.rang = int(valeur(rang));
    if (e.rang < 1) return std::nullopt;
    e.regimeCaisse = zone(enreg, {1, 5});
    e.chemin = rognerChaine(zone(enreg, {9, 30}));
    return e;
}

} // namespace fac
