/*
 * Gives each test a private directory tree and a Contexte wired to it, so that files, settings,
 * clock and dialogs don't depend on the machine. RacineTemporaire creates the tree and removes it
 * at the end of its life; Site fills the context from its path.
 */
#include "support/support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace essai {

RacineTemporaire::RacineTemporaire()
{
    std::random_device rd;
    // Process id and random number together keep tests running in parallel out of each other's
    // directories.
    chemin_ = fs::temp_directory_path() /
              ("qon-essai-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    fs::create_directories(chemin_ / "c");
    fs::create_directories(chemin_ / "d");
}

RacineTemporaire::~RacineTemporaire()
{
    // With an error code, a failed removal doesn't throw out of the destructor. Setting
    // QON_GARDER, even to nothing, keeps the tree for inspection.
    std::error_code ec;
    if (!std::getenv("QON_GARDER")) fs::remove_all(chemin_, ec);
}

void RacineTemporaire::ecrire(const std::string& rel, const std::string& o) const
{
    fs::path p = chemin_ / rel;
    fs::create_directories(p.parent_path());
    // Binary mode keeps line ends and code page bytes exactly as given; an existing file is
    // replaced.
    std::ofstream f(p, std::ios::binary);
    f.write(o.data(), std::streamsize(o.size()));
}

std::string RacineTemporaire::lire(const std::string& rel) const
{
    return lireFichier(chemin_ / rel);
}

Site::Site()
{
    ctx.disque = std::make_unique<Disque>(racine.chemin());
    auto d = std::make_unique<DialoguesScriptes>();
    // The raw pointer is taken before the move: ctx owns the object, and tests script it through
    // dialogues.
    dialogues = d.get();
    ctx.dialogues = std::move(d);
    ctx.horloge = std::make_unique<Horloge>();
    ctx.horloge->fixer({2026, 3, 15, 10, 0, 0});
    ctx.reglages = std::make_unique<Reglages>(racine.chemin() / "utilisateur.ini");
    ctx.installation = std::make_unique<ReglagesInstallation>(racine.chemin() / "c/qon/installation.ini");
    auto p = std::make_unique<ProgrammesEnregistres>();
    programmes = p.get();
    ctx.programmes = std::move(p);
}

std::string lireFichier(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string dore(const std::string& rel)
{
    return lireFichier(fs::path(QON_TEST_DATA) / rel);
}

} // namespace essai
