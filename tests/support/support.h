#pragma once
// A temporary workstation root and a Contexte built on it, with scripted dialogs.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/dialogues.h"
#include "contexte/contexte.h"

namespace essai {

class RacineTemporaire {
public:
    RacineTemporaire();
    ~RacineTemporaire();
    const std::filesystem::path& chemin() const { return chemin_; }
    // Writes a file under the root at a host-relative path ("c/basic/poste.bat").
    void ecrire(const std::string& relatif, const std::string& octets) const;
    std::string lire(const std::string& relatif) const;

private:
    std::filesystem::path chemin_;
};

// A Contexte on a temporary root: scripted dialogs, a fixed clock, recorded programs,
// the installation settings in the root.
struct Site {
    RacineTemporaire racine;
    Contexte ctx;
    DialoguesScriptes* dialogues;
    ProgrammesEnregistres* programmes;
    Site();
};

// A golden file beside the tests: tests/<layer>/data/<name>.
std::string dore(const std::string& relatif);
std::string lireFichier(const std::filesystem::path& p);

} // namespace essai
