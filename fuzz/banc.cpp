#include "banc.h"

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
class DialoguesMuets : public Dialogues {
public:
    int message(const std::string&, int, const std::string&) override { return vb::OK; }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};
}

namespace banc {

const fs::path& racine()
{
    static fs::path r = [] {
        fs::path p = fs::temp_directory_path() / ("qon-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p / "c");
        fs::create_directories(p / "d");
        return p;
    }();
    return r;
}

void poser(const std::string& rel, std::string_view o)
{
    fs::path p = racine() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(o.data(), std::streamsize(o.size()));
}

Contexte& contexte()
{
    static Contexte* c = [] {
        auto* x = new Contexte;
        x->disque = std::make_unique<Disque>(racine());
        x->dialogues = std::make_unique<DialoguesMuets>();
        x->horloge = std::make_unique<Horloge>();
        x->horloge->fixer({2026, 3, 15, 10, 0, 0});
        x->reglages = std::make_unique<Reglages>(racine() / "utilisateur.ini");
        x->installation = std::make_unique<ReglagesInstallation>(racine() / "c/qon/installation.ini");
        x->programmes = std::make_unique<ProgrammesEnregistres>();
        return x;
    }();
    return *c;
}

} // namespace banc
