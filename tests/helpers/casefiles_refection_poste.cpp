// Another workstation on a shared data root, for the tests of the rebuild's site lock.
//   casefiles_refection_poste <workstation root> refection
//       runs the rebuild; prints "phase3" as phase III starts and waits for a line, prints
//       "fini" at the end
//   casefiles_refection_poste <workstation root> partage
//       holds the site lock as a save does; prints "tenu", waits for a line, lets it go and
//       prints "libre"
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "casefiles/masque.h"
#include "casefiles/refection.h"
#include "casefiles/verrousite.h"
#include "platform/dialogues.h"
#include "contexte/contexte.h"

namespace {

struct Aucune : Dialogues {
    int message(const std::string& t, int, const std::string&) override
    {
        std::fprintf(stderr, "message inattendu : %s\n", t.c_str());
        std::exit(3);
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { std::exit(3); }
    std::string motDePasse(const std::string&, const std::string&) override { std::exit(3); }
};

void dire(const char* l)
{
    std::printf("%s\n", l);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(argv[1]);
    ctx.dialogues = std::make_unique<Aucune>();
    ctx.horloge = std::make_unique<Horloge>();
    ctx.horloge->fixer({2026, 3, 16, 9, 0, 0});
    ctx.cheminDonnees = "D:\\SITE";
    ctx.extCible = "ABC";
    ctx.cheminReglages = "D:\\VBkodlaf";
    ctx.numPoste = 2;
    const std::string mode = argv[2];
    std::string ligne;
    if (mode == "partage") {
        verrousite::Verrou v = verrousite::partage(ctx);
        if (!v) return 4;
        dire("tenu");
        std::getline(std::cin, ligne);
        v.reset();
        dire("libre");
        return 0;
    }
    if (mode != "refection") return 2;
    chargerMasque(ctx);
    chargerInverse(ctx);
    refection::Ecran e;
    e.legende = [&](const std::string& t) {
        if (t != "PHASE III") return;
        dire("phase3");
        std::getline(std::cin, ligne);
    };
    auto lignes = refection::cal22(ctx, e);
    for (const auto& l : lignes) std::fprintf(stderr, "%s\n", l.c_str());
    dire("fini");
    return 0;
}
