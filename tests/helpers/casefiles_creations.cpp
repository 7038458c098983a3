// One workstation creating cases on a shared data root, for the test of simultaneous
// creations. Answers every busy box by trying again and prints each new number.
//   casefiles_creations <workstation root> <count> <start-flag file>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "casefiles/creation.h"
#include "platform/dialogues.h"
#include "contexte/contexte.h"

namespace {

struct Automatique : Dialogues {
    long occupes = 0;
    int message(const std::string& t, int, const std::string&) override
    {
        if (t != "Fichier occup\xE9 ") {
            std::fprintf(stderr, "message inattendu : %s\n", t.c_str());
            std::exit(3);
        }
        ++occupes;
        std::this_thread::yield();
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return "OUI"; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(argv[1]);
    auto d = std::make_unique<Automatique>();
    Automatique* a = d.get();
    ctx.dialogues = std::move(d);
    ctx.horloge = std::make_unique<Horloge>();
    ctx.cheminDonnees = "D:\\SITE";
    ctx.extCible = "ABC";
    int n = std::stoi(argv[2]);
    // Both workstations start together.
    while (!std::filesystem::exists(argv[3])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < n; ++i) {
        if (!creerDossier(ctx)) return 4;
        std::printf("%s\n", ctx.numDossier.c_str());
    }
    std::fprintf(stderr, "%ld\n", a->occupes);
    return 0;
}
