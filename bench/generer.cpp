// qon-generer --racine DIR [--graine N] [--dossiers N] [--debut YYYY] [--fin YYYYMM]
// Writes a large realistic site on a new workstation root, the same for one seed.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "common/echec.h"
#include "site.h"

// Exit status: 0 when the site is written, 1 when the generation fails, 2 for a bad command line.
int main(int argc, char** argv)
{
    banc::Parametres p;
    auto usage = [] {
        std::cerr << "usage : qon-generer --racine DOSSIER [--graine N] [--dossiers N] [--debut AAAA] [--fin AAAAMM]\n";
        return 2;
    };
    // Options go in pairs: the body moves i on to the value, so an option left without one gives
    // the usage message.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--racine") p.racine = v;
        else if (a == "--graine") p.graine = std::stoull(v);
        else if (a == "--dossiers") p.nbDossiers = std::stoi(v);
        else if (a == "--debut") p.anneeDebut = std::stoi(v);
        else if (a == "--fin" && v.size() == 6) {
            // 202406 gives year 2024 and month 6; a value that is not six characters long falls to
            // the usage branch.
            p.anneeFin = std::stoi(v.substr(0, 4));
            p.moisFin = std::stoi(v.substr(4, 2));
        } else return usage();
    }
    if (p.racine.empty() || p.nbDossiers < 1 || p.nbDossiers > 32767) return usage();
    p.bavard = true;
    try {
        banc::generer(p);
    } catch (const FinProgramme& e) {
        std::cerr << "qon-generer : fin du programme (" << e.what() << ")\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "qon-generer : " << e.what() << "\n";
        return 1;
    }
    return 0;
}
