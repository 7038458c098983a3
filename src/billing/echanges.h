#pragma once
// The exchange files of the outside teletransmission programs TELECNAM and WTCNAM: their
// working folder, the NOEMIE return name of a B2 file, and the parameter, session and
// file-list files of a sending or a receiving. Single lines of fixed width, no line end.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class Contexte;

namespace echanges {

enum class Sens { Envoi, Reception };   // "E30" / "R30"
enum class Logiciel { Telecnam, Wtcnam, Autre };

// Parameters 21 to 27 of a destination, as the teletransmission table holds them.
struct Definition {
    std::string port, prefixe, telephone, adresse, appel, identifiant, motDePasse;
};
Definition definition(const Contexte& ctx, int rang);
// Parameter 16 upper-cased names the program.
Logiciel logiciel(std::string_view parametre16);

// The return name R of a B2 file name N: its first three characters in reverse order, then
// the rest ("KLM501-A" gives "MLK501-A").
std::string nomRetour(std::string_view nom);

std::string paramTelecnam(const Definition& d);          // PARAM.XMD, 59 characters
std::string sessionTelecnam(const Definition& d);        // session.1, 110
std::string listeTelecnam(std::string_view nom, Sens s); // fichiers.1, 33
std::string paramWtcnam(const Definition& d);            // PARAM.XMD, 66
std::string sessionWtcnam(const Definition& d);          // session.fic, 112
std::string listeWtcnam(std::string_view nom, Sens s);   // fichses.fic, 25

// W of a rank: "C:\" + parameter 16 upper-cased + "\" + the site code. Nothing when
// parameter 16 is not a plain folder name.
std::optional<std::string> dossierTravail(const Contexte& ctx, int rang);
// Creates "C:\<program>" then W (an existing folder is no error) and leaves W open to its
// owner only: the session file in it holds the destination's password.
void creerDossierTravail(Contexte& ctx, const std::string& w);

// Writes the three files of the rank's program into W, each announced by a line of the
// trace ("Paramétrage " TAB path, "Session " TAB TAB path, "Fichier " TAB TAB path); the
// session file is readable by its owner only. False, with nothing written, when parameter
// 16 names neither program.
bool ecrire(Contexte& ctx, int rang, const std::string& w, const std::string& nom, Sens sens,
            const std::function<void(const std::string&)>& trace);

} // namespace echanges
