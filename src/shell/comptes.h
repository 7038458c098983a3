#pragma once
// The user accounts of the login, kept in the installation settings as salted password
// hashes (section "comptes", one key per user name, lower case). No password is ever stored.
#include <string>
#include <vector>

class ReglagesInstallation;

namespace comptes {

// The hashing cost: Interactif for real accounts; Minimal where many hashes are made in a row
// (tests). The verification reads the cost from the stored hash.
enum class Cout { Interactif, Minimal };

// A user name: 1 to 32 characters among letters, digits, ".", "_" and "-".
bool nomValide(const std::string& nom);
// A password: at least 8 characters, no control character.
constexpr size_t LongueurMinimale = 8;
bool motDePasseValide(const std::string& motDePasse);

std::vector<std::string> liste(const ReglagesInstallation& r);
bool existe(const ReglagesInstallation& r, const std::string& nom);
// Adds or changes the account; throws std::invalid_argument on a bad name or password.
void definir(ReglagesInstallation& r, const std::string& nom, const std::string& motDePasse,
             Cout cout = Cout::Interactif);
// false when there was no such account.
bool supprimer(ReglagesInstallation& r, const std::string& nom);

enum class Verdict { Accepte, Refuse, AucunCompte };
// The user name is compared without regard to case; the password exactly. An unknown name
// costs the same time as a wrong password.
Verdict verifier(const ReglagesInstallation& r, const std::string& nom, const std::string& motDePasse);

} // namespace comptes
