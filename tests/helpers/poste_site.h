#pragma once
// What the helper workstations share: the test site D:\SITE (extension ABC, settings in
// D:\VBkodlaf) of a workstation root, and boxes that end the process, none being expected.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dialogues.h"
#include "contexte/contexte.h"

namespace poste {

struct SansBoite : Dialogues {
    int message(const std::string& t, int, const std::string&) override
    {
        std::fprintf(stderr, "message inattendu : %s\n", t.c_str());
        std::exit(3);
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { std::exit(3); }
    std::string motDePasse(const std::string&, const std::string&) override { std::exit(3); }
};

inline void surSite(Contexte& ctx, const char* racine, int numPoste)
{
    ctx.disque = std::make_unique<Disque>(racine);
    ctx.dialogues = std::make_unique<SansBoite>();
    ctx.horloge = std::make_unique<Horloge>();
    ctx.horloge->fixer({2026, 3, 16, 9, 0, 0});
    ctx.cheminDonnees = "D:\\SITE";
    ctx.extCible = "ABC";
    ctx.cheminReglages = "D:\\VBkodlaf";
    ctx.numPoste = numPoste;
}

// A line to the test, at once.
inline void dire(const char* l)
{
    std::printf("%s\n", l);
    std::fflush(stdout);
}

} // namespace poste
