#pragma once
// Another workstation, as a second process: it holds one file of the site, and lets it go
// when this workstation shows its busy box ("Dossier réservé"). The boxes go through
// Reserve, which counts the busy boxes and hands every other box to the test's script.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/echec.h"
#include "contexte/contexte.h"
#include "platform/dialogues.h"
#include "platform/processus.h"
#include "support/support.h"

namespace essai {

// One file that the other workstation holds, and how (the helper's words): acces L, E, LE
// or A; partage aucun, partage, vl, ve or vle.
struct FichierTenu {
    const char* quoi;
    std::string chemin, acces, partage;
};

class AutrePoste {
public:
    explicit AutrePoste(const RacineTemporaire& racine)
        : p_({aide("plateforme_fichier").string(), racine.chemin().string()})
    {
    }
    // Opens a Windows path of the site and keeps it open.
    ::testing::AssertionResult tenir(const FichierTenu& f)
    {
        const std::string r = p_.commande("ouvrir " + f.chemin + " " + f.acces + " " + f.partage);
        if (r == "OK") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << f.chemin << " : " << r;
    }
    void lacher() { p_.commande("fermer"); }

private:
    Processus p_;
};

class Reserve : public Dialogues {
public:
    Reserve(DialoguesScriptes& script, AutrePoste& autre) : script_(script), autre_(autre) {}
    int boites = 0;      // busy boxes shown
    int boutons = -1;    // the buttons of the last one
    int message(const std::string& t, int b, const std::string& titre) override
    {
        if (t != echec::messageReserve()) return script_.message(t, b, titre);
        ++boites;
        boutons = b;
        autre_.lacher();
        return vb::OK;
    }
    std::string saisie(const std::string& i, const std::string& t, const std::string& d) override
    {
        return script_.saisie(i, t, d);
    }
    std::string motDePasse(const std::string& i, const std::string& t) override { return script_.motDePasse(i, t); }

private:
    DialoguesScriptes& script_;
    AutrePoste& autre_;
};

// Puts a Reserve in front of a site's scripted boxes for the life of the object.
class AvecReserve {
public:
    AvecReserve(Contexte& ctx, DialoguesScriptes& script, AutrePoste& autre)
        : ctx_(ctx), script_(std::move(ctx.dialogues))
    {
        auto r = std::make_unique<Reserve>(script, autre);
        reserve = r.get();
        ctx_.dialogues = std::move(r);
    }
    ~AvecReserve() { ctx_.dialogues = std::move(script_); }
    Reserve* reserve;

private:
    Contexte& ctx_;
    std::unique_ptr<Dialogues> script_;
};

} // namespace essai
