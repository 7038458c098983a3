// Another workstation on a shared data root, for the tests of the rebuild's site lock.
//   casefiles_refection_poste <workstation root> refection
//       runs the rebuild; prints "phase3" as phase III starts and waits for a line, prints
//       "fini" at the end
//   casefiles_refection_poste <workstation root> partage
//       holds the site lock as a save does; prints "tenu", waits for a line, lets it go and
//       prints "libre"
#include <cstdio>
#include <iostream>
#include <string>

#include "casefiles/masque.h"
#include "casefiles/refection.h"
#include "casefiles/verrousite.h"
#include "poste_site.h"

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    Contexte ctx;
    poste::surSite(ctx, argv[1], 2);
    const std::string mode = argv[2];
    std::string ligne;
    if (mode == "partage") {
        verrousite::Verrou v = verrousite::partage(ctx);
        if (!v) return 4;
        poste::dire("tenu");
        std::getline(std::cin, ligne);
        v.reset();
        poste::dire("libre");
        return 0;
    }
    if (mode != "refection") return 2;
    chargerMasque(ctx);
    chargerInverse(ctx);
    refection::Ecran e;
    e.legende = [&](const std::string& t) {
        if (t != "PHASE III") return;
        poste::dire("phase3");
        std::getline(std::cin, ligne);
    };
    auto lignes = refection::cal22(ctx, e);
    for (const auto& l : lignes) std::fprintf(stderr, "%s\n", l.c_str());
    poste::dire("fini");
    return 0;
}
