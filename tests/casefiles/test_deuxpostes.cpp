/*
 * Checks that two processes creating cases in one store at the same time get distinct numbers and
 * lose no record. The test launches the same helper program twice, with standard output sent to
 * a.txt and b.txt, then creates the depart file whose path both received. Once both have exited,
 * it compares the printed numbers, the shared files and every block file with the expected total.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "outils.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace {

std::filesystem::path programme(const char* nom)
{
    // Resolving the running binary finds the helper beside it, whatever the working directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / nom;
}

pid_t lancer(const std::vector<std::string>& args, const std::filesystem::path& sortie)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn needs a null pointer after the last argument.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number directly; -1 makes the caller's ASSERT_GT fail.
    int e = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return e == 0 ? pid : -1;
}

} // namespace

TEST(DeuxPostes, CreationsSimultaneesNumerosDistinctsRienDePerdu)
{
    essai::SiteDossiers site;
    const int parPoste = 60;
    auto racine = site.racine.chemin();
    auto depart = racine / "depart";
    std::string prog = programme("casefiles_creations").string();
    ASSERT_TRUE(std::filesystem::exists(prog));
    pid_t a = lancer({prog, racine.string(), std::to_string(parPoste), depart.string()}, racine / "a.txt");
    pid_t b = lancer({prog, racine.string(), std::to_string(parPoste), depart.string()}, racine / "b.txt");
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    std::ofstream(depart).put('1');
    int sa = 0, sb = 0;
    // The output files are complete only after both children have ended.
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);

    std::set<int> numeros;
    size_t lus = 0;
    for (const char* f : {"a.txt", "b.txt"}) {
        std::istringstream in(essai::lireFichier(racine / f));
        std::string l;
        while (std::getline(in, l)) {
            // The set drops duplicates while lus counts lines. With 120 of each, a minimum of 1
            // and a maximum of 120, no number is repeated or skipped.
            numeros.insert(std::stoi(l));
            ++lus;
        }
    }
    const int total = 2 * parPoste;
    EXPECT_EQ(lus, size_t(total));
    ASSERT_EQ(numeros.size(), size_t(total));
    EXPECT_EQ(*numeros.begin(), 1);
    EXPECT_EQ(*numeros.rbegin(), total);

    Contexte& ctx = site.ctx;
    EXPECT_EQ(ctx.fs().longueur(dossiers::cheminAuxil(ctx)), total * 11);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), std::string(size_t(total) * 260, ' '));
    for (int n = 1; n <= total; ++n) {
        ctx.numDossier = dossiers::numero(n);
        ASSERT_EQ(ctx.fs().longueur(dossiers::cheminBloc(ctx, ctx.numDossier)), 1209) << n;
        ctx.dossiers.typeArret = 35;
        lireDossier(ctx);
        EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 6) << n;
    }
}
