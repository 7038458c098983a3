// Adds, changes, removes and lists the login accounts of a workstation's installation.
// The password is asked without echo on a terminal, or read as one line from stdin.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/reglages.h"
#include "shell/comptes.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"

namespace {

// Returns 2 so that main can end with "return usage()"; 1 is kept for a refusal or a failure.
int usage()
{
    std::fprintf(stderr,
                 "usage: qon-compte [--racine DOSSIER] ajouter|changer NOM\n"
                 "       qon-compte [--racine DOSSIER] supprimer NOM\n"
                 "       qon-compte [--racine DOSSIER] liste\n"
                 "Sans terminal, le mot de passe est lu sur une ligne de l'entrée standard.\n");
    return 2;
}

// False when the input has nothing left to read; a last line with no newline still counts. One
// trailing CR is dropped, so a line piped from a CRLF file gives the same password.
bool lireLigne(std::string& l)
{
    if (!std::getline(std::cin, l)) return false;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    return true;
}

// One line from the terminal, without echo.
bool lireMasque(const char* invite, std::string& l)
{
    std::fprintf(stderr, "%s", invite);
    std::fflush(stderr);
    termios avant {};
    // tcgetattr fails when stdin is no terminal; the line is then read with no setting changed or
    // restored.
    bool terminal = tcgetattr(STDIN_FILENO, &avant) == 0;
    if (terminal) {
        termios sans = avant;
        sans.c_lflag &= tcflag_t(~ECHO);
        // With ECHO off, ECHONL still shows the Enter key's newline, so the next message starts on
        // its own line.
        sans.c_lflag |= ECHONL;
        // TCSAFLUSH also throws away keys typed before the echo went off, so they cannot slip into
        // the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &sans);
    }
    bool ok = lireLigne(l);
    // Restored whether or not a line was read; the shell would otherwise be left without echo.
    if (terminal) tcsetattr(STDIN_FILENO, TCSAFLUSH, &avant);
    return ok;
}

// The password in the system's code page; "" with a message when it cannot be used.
std::string demanderMotDePasse()
{
    std::string a;
    if (isatty(STDIN_FILENO)) {
        std::string b;
        if (!lireMasque("Mot de passe : ", a) || !lireMasque("Confirmer le mot de passe : ", b)) return {};
        if (a != b) {
            std::fprintf(stderr, "qon-compte : les deux saisies diffèrent.\n");
            return {};
        }
    } else if (!lireLigne(a)) {
        std::fprintf(stderr, "qon-compte : aucun mot de passe sur l'entrée standard.\n");
        return {};
    }
    std::string w = cp1252::depuisUtf8(a);
    // A character that CP1252 lacks cannot come back as the same UTF-8 bytes, so the round trip
    // finds it: "é" passes, "ł" is refused.
    if (cp1252::versUtf8(w) != a) {
        std::fprintf(stderr, "qon-compte : le mot de passe contient un caractère que le programme ne sait pas saisir.\n");
        return {};
    }
    // Tested on the converted text, where "é" is one byte and not the two of UTF-8.
    if (!comptes::motDePasseValide(w)) {
        std::fprintf(stderr, "qon-compte : le mot de passe doit avoir au moins %zu caractères, sans caractère de contrôle.\n",
                     comptes::LongueurMinimale);
        return {};
    }
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path racine = demarrage::racineParDefaut();
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--racine") == 0) { racine = argv[i + 1]; i += 2; }
    if (i >= argc) return usage();
    std::string action = argv[i++];
    // Empty when absent: "liste" requires that, the other actions hand it to nomValide.
    std::string nom = i < argc ? argv[i++] : "";
    if (i < argc) return usage();

    Disque disque(racine);
    Contexte defaut;
    std::string appli = defaut.cheminAppli;
    if (!disque.estDossier(appli)) {
        std::fprintf(stderr, "qon-compte : le dossier du programme %s est absent sous %s.\n", appli.c_str(),
                     racine.c_str());
        return 1;
    }
    ReglagesInstallation reglages(disque.hote(demarrage::cheminInstallation(appli)));

    if (action == "liste") {
        if (!nom.empty()) return usage();
        for (const auto& n : comptes::liste(reglages)) std::printf("%s\n", n.c_str());
        return 0;
    }
    // Before the name check, so that a misspelt action shows the usage and not a complaint about
    // the name.
    if (action != "ajouter" && action != "changer" && action != "supprimer") return usage();
    if (!comptes::nomValide(nom)) {
        std::fprintf(stderr, "qon-compte : nom d'utilisateur incorrect (1 à 32 lettres, chiffres, « . », « _ » ou « - »).\n");
        return 1;
    }
    bool existe = comptes::existe(reglages, nom);
    if (action == "supprimer") {
        if (!comptes::supprimer(reglages, nom)) {
            std::fprintf(stderr, "qon-compte : aucun compte %s.\n", nom.c_str());
            return 1;
        }
        std::printf("Compte %s supprimé.\n", nom.c_str());
        return 0;
    }
    // definir gets the same call for both actions, so these two tests alone keep "ajouter" off an
    // existing account and "changer" off a missing one.
    if (action == "ajouter" && existe) {
        std::fprintf(stderr, "qon-compte : le compte %s existe déjà (utilisez « changer »).\n", nom.c_str());
        return 1;
    }
    if (action == "changer" && !existe) {
        std::fprintf(stderr, "qon-compte : aucun compte %s (utilisez « ajouter »).\n", nom.c_str());
        return 1;
    }
    std::string mdp = demanderMotDePasse();
    if (mdp.empty()) return 1;
    try {
        comptes::definir(reglages, nom, mdp);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qon-compte : %s.\n", e.what());
        return 1;
    }
    // Either format must hold exactly one %s, for the name.
    std::printf(action == "ajouter" ? "Compte %s ajouté.\n" : "Mot de passe de %s changé.\n", nom.c_str());
    return 0;
}
