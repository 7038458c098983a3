#pragma once
// The FTP sending of a B2 file (sending mode "FTP" of a destination), through libcurl:
// FTPS with the server's certificate verified, plain FTP only when the installation allows
// it. The settings are the user's (application "KRX", section "PARAM FTP"), their defaults
// the installation's; the password is kept protected at rest and never shown or logged.
#include <cstdint>
#include <functional>
#include <string>

class Contexte;

namespace ftp {

// What the sending dialog shows and the transfer uses.
struct Envoi {
    std::string serveur;      // "SERVEUR": a host, optionally ":port"
    std::string utilisateur;  // "USER"
    std::string motDePasse;   // "PASSWORD", in the clear in memory only
    std::string local;        // "cheminB2" + N: the file sent (a path of the file API)
    std::string distant;      // "cheminFTP" + the destination code: the folder it goes into
    std::string nom;          // N, the name it gets there
    bool modification = false; // "MODIFICATION" = 1: the dialog lets the user change the values
};

// How the transfer is made (installation settings "ftp/...").
struct Options {
    bool clairPermis = false;  // ftp/clair = 1: plain FTP when the server offers no TLS
    std::string autorite;      // ftp/certificat: the trusted certificate(s), a host path (PEM)
    long delaiConnexion = 15;  // ftp/delai: seconds to reach the server and to get an answer
    long delaiTransfert = 60;  // ftp/delaiTransfert: seconds without progress that cut a transfer
};
Options options(const Contexte& ctx);

// The settings of the user, with their defaults: "Efface1" is set to "1" when empty; a
// password still stored in the clear is protected at once.
Envoi lireReglages(Contexte& ctx);
// The values the user changed in the dialog, the password protected.
void ecrireReglages(Contexte& ctx, const Envoi& e);
// "oldFichierB2": the name of the last file sent.
std::string dernierEnvoye(Contexte& ctx);
void noterEnvoye(Contexte& ctx, const std::string& nom);
// "Le fichier <N> a déjà été envoyé" CR LF "Souhaitez-vous tout de même continuer ?"
std::string questionDejaEnvoye(const std::string& nom);

// The code of the remote folder: the row's destination (regime and caisse) with its first two
// characters replaced by parameter 20, in two digits, of the first definition of the site
// whose parameters 3 and 5, by value, are that regime and caisse; unchanged without one.
std::string codeDestination(const Contexte& ctx, const std::string& destinataire);

struct Resultat {
    bool reussi = false;
    std::string message; // French, for the user; never holds the password
    int code = 0;        // libcurl's code, 0 on success
};
// Sends the bytes as distant/nom. progres(sent, total) returning false gives up.
Resultat envoyer(const Envoi& e, const std::string& octets, const Options& o,
                 const std::function<bool(int64_t, int64_t)>& progres = {});

// The message of a libcurl failure code.
std::string messageEchec(int code, const Envoi& e);

} // namespace ftp
