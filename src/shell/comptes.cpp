/*
 * Keeps login accounts as libsodium password hashes in the installation settings and checks a
 * typed password against them. Names pass nomValide before a settings key is built from them, and
 * cle folds their case, so lookups and writes agree on one entry per user. The state lives in the
 * settings object passed by the caller; an empty value there counts as no account.
 */
#include "shell/comptes.h"

#include <sodium.h>
#include <stdexcept>

#include "platform/reglages.h"

namespace comptes {

namespace {
const std::string Section = "comptes";

void initialiser()
{
    // The static runs sodium_init once. It returns 1 when the library was already initialised,
    // hence the test for >= 0; a failure is remembered and each later call throws.
    static const bool pret = sodium_init() >= 0;
    if (!pret) throw std::runtime_error("libsodium ne s'initialise pas");
}

std::string cle(const std::string& nom)
{
    // Only ASCII letters are folded, which is enough for the characters nomValide accepts:
    // "Accueil-2" gives "comptes/accueil-2".
    std::string n = nom;
    for (auto& c : n)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return Section + "/" + n;
}

std::string hacher(const std::string& mdp, Cout cout)
{
    initialiser();
    char h[crypto_pwhash_STRBYTES];
    unsigned long long ops = cout == Cout::Interactif ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN;
    size_t mem = cout == Cout::Interactif ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN;
    if (crypto_pwhash_str(h, mdp.data(), mdp.size(), ops, mem) != 0)
        throw std::runtime_error("mémoire insuffisante pour le hachage du mot de passe");
    // The text is zero-terminated and carries its own salt and cost, so correspond needs no other
    // setting.
    return h;
}

bool correspond(const std::string& hache, const std::string& mdp)
{
    initialiser();
    // STRBYTES includes the final zero, so a stored text of that length or more cannot be a hash.
    if (hache.empty() || hache.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hache.c_str(), mdp.data(), mdp.size()) == 0;
}
} // namespace

bool nomValide(const std::string& nom)
{
    if (nom.empty() || nom.size() > 32) return false;
    for (unsigned char c : nom) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool motDePasseValide(const std::string& mdp)
{
    // Sizes are in bytes.
    if (mdp.size() < LongueurMinimale || mdp.size() > 1024) return false;
    for (unsigned char c : mdp)
        if (c < 32 || c == 127) return false;
    return true;
}

std::vector<std::string> liste(const ReglagesInstallation& r)
{
    std::vector<std::string> v;
    for (const auto& [nom, valeur] : r.groupe(Section))
        if (!valeur.empty()) v.push_back(nom);
    return v;
}

bool existe(const ReglagesInstallation& r, const std::string& nom)
{
    return nomValide(nom) && !r.lire(cle(nom)).empty();
}

void definir(ReglagesInstallation& r, const std::string& nom, const std::string& mdp, Cout cout)
{
    if (!nomValide(nom)) throw std::invalid_argument("nom d'utilisateur incorrect");
    if (!motDePasseValide(mdp)) throw std::invalid_argument("mot de passe trop court");
    r.ecrire(cle(nom), hacher(mdp, cout));
}

bool supprimer(ReglagesInstallation& r, const std::string& nom)
{
    if (!existe(r, nom)) return false;
    r.supprimer(cle(nom));
    return true;
}

Verdict verifier(const ReglagesInstallation& r, const std::string& nom, const std::string& mdp)
{
    if (liste(r).empty()) return Verdict::AucunCompte;
    // A malformed name takes the same path as an unknown one and never reaches the settings.
    std::string h = nomValide(nom) ? r.lire(cle(nom)) : std::string();
    if (h.empty()) {
        // Same work as a real check, so that the time does not tell which names exist.
        static const std::string leurre = hacher("leurre-sans-compte", Cout::Interactif);
        correspond(leurre, mdp);
        return Verdict::Refuse;
    }
    return correspond(h, mdp) ? Verdict::Accepte : Verdict::Refuse;
}

} // namespace comptes
