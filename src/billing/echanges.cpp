/*
 * Builds the fixed-width parameter, session and list files that drive TELECNAM or WTCNAM, and the
 * folder that receives them. dossierTravail gives the folder's path, creerDossierTravail creates
 * and restricts it, and ecrire then fills it, choosing the layouts by parameter 16 of the
 * destination. The layouts are positional, so a field that is empty must still take up its
 * columns.
 */
#include "billing/echanges.h"

#include <algorithm>

#include "billing/destinations.h"
#include "billing/fichiersfac.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace echanges {

namespace {

// An empty parameter becomes one blank, otherwise the fields after it would shift left.
std::string premier(const std::string& s) { return s.empty() ? std::string(" ") : s.substr(0, 1); }

// "2400", a blank, "1", "8", "S": the fixed head of both parameter files.
const char* const TeteParam = "2400 18S";

std::string session(const Definition& d, size_t longueur, size_t largeurMotDePasse)
{
    std::string r(longueur, ' ');
    // Positions count from 1; the length test drops what would run past the record. Nothing is cut
    // at the next field, so the address goes in first and later fields write over its excess.
    auto depuis = [&](size_t pos, const std::string& v) {
        for (size_t i = 0; i < v.size() && pos - 1 + i < longueur; ++i) r[pos - 1 + i] = v[i];
    };
    depuis(1, d.adresse);
    if (!d.appel.empty()) depuis(16, d.appel);
    fac::poser(r, {31, 40}, d.identifiant);
    fac::poser(r, {71, int(largeurMotDePasse)}, d.motDePasse);
    // The remainder after the password: columns 83 to 110 with a 12-character password, 91 to 112
    // with one of 20.
    fac::poser(r, {int(71 + largeurMotDePasse), int(longueur - 70 - largeurMotDePasse)}, "");
    return r;
}

const char* code(Sens s) { return s == Sens::Envoi ? "E30" : "R30"; }

} // namespace

Definition definition(const Contexte& ctx, int rang)
{
    Definition d;
    d.port = destinations::parametre(ctx, rang, 21);
    d.prefixe = destinations::parametre(ctx, rang, 22);
    d.telephone = destinations::parametre(ctx, rang, 23);
    d.adresse = destinations::parametre(ctx, rang, 24);
    d.appel = destinations::parametre(ctx, rang, 25);
    d.identifiant = destinations::parametre(ctx, rang, 26);
    d.motDePasse = destinations::parametre(ctx, rang, 27);
    return d;
}

Logiciel logiciel(std::string_view p16)
{
    const std::string m = cp1252::majuscules(p16);
    if (m == "TELECNAM") return Logiciel::Telecnam;
    if (m == "WTCNAM") return Logiciel::Wtcnam;
    return Logiciel::Autre;
}

// Applying it twice gives the first name back; a name shorter than three characters is reversed
// whole.
std::string nomRetour(std::string_view nom)
{
    std::string r(nom);
    const size_t n = std::min<size_t>(3, r.size());
    std::reverse(r.begin(), r.begin() + long(n));
    return r;
}

std::string paramTelecnam(const Definition& d)
{
    // 8 characters of head, 1 of port, 11 of telephone, 1 of prefix and 38 blanks make the 59;
    // WTCNAM puts the prefix before the telephone.
    return TeteParam + premier(d.port) + aGauche(d.telephone, 11) + premier(d.prefixe) + std::string(38, ' ');
}

std::string sessionTelecnam(const Definition& d) { return session(d, 110, 12); }

std::string listeTelecnam(std::string_view nom, Sens s)
{
    return aGauche(nom, 8) + std::string(14, ' ') + "N" + "  " + code(s) + std::string(5, ' ');
}

std::string paramWtcnam(const Definition& d)
{
    return TeteParam + premier(d.port) + premier(d.prefixe) + " " + aGauche(d.telephone, 11) + std::string(44, ' ');
}

std::string sessionWtcnam(const Definition& d) { return session(d, 112, 20); }

std::string listeWtcnam(std::string_view nom, Sens s)
{
    return "1 " + aGauche(nom, 8) + std::string(4, ' ') + "N" + "  " + code(s) + std::string(5, ' ');
}

std::optional<std::string> dossierTravail(const Contexte& ctx, int rang)
{
    const std::string p16 = cp1252::majuscules(destinations::parametre(ctx, rang, 16));
    if (!destinations::nomDossierSimple(p16)) return std::nullopt;
    // Only the site code comes from racineSite; the drive is C: whatever the data root.
    return "C:\\" + p16 + "\\" + destinations::racineSite(ctx).code;
}

void creerDossierTravail(Contexte& ctx, const std::string& w)
{
    ctx.fs().creerDossiers(w.substr(0, w.rfind('\\')));
    ctx.fs().creerDossiers(w);
    // Restricted before ecrire puts the password there; the program folder above keeps its rights.
    ctx.fs().restreindreDossier(w);
}

bool ecrire(Contexte& ctx, int rang, const std::string& w, const std::string& nom, Sens sens,
            const std::function<void(const std::string&)>& trace)
{
    const Logiciel l = logiciel(destinations::parametre(ctx, rang, 16));
    if (l == Logiciel::Autre) return false;
    const Definition d = definition(ctx, rang);
    const bool tc = l == Logiciel::Telecnam;
    // Calling an empty std::function would throw, so the trace is optional.
    auto dire = [&](const std::string& t) { if (trace) trace(t); };

    const std::string param = w + "\\PARAM.XMD";
    dire("Paramétrage "_w + "\t" + param);
    ctx.fs().ecrireTout(param, tc ? paramTelecnam(d) : paramWtcnam(d));

    const std::string session = w + (tc ? "\\session.1" : "\\session.fic");
    dire("Session \t\t" + session);
    ctx.fs().ecrireToutPrive(session, tc ? sessionTelecnam(d) : sessionWtcnam(d));

    const std::string liste = w + (tc ? "\\fichiers.1" : "\\fichses.fic");
    dire("Fichier \t\t" + liste);
    // nom goes in as received, also for a reception: a caller wanting the return name applies
    // nomRetour first.
    ctx.fs().ecrireTout(liste, tc ? listeTelecnam(nom, sens) : listeWtcnam(nom, sens));
    return true;
}

} // namespace echanges
