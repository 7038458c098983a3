// Two workstations, two processes, one month file.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "attendance/site_mois.h"

using namespace essai;
namespace fs = std::filesystem;

extern char** environ;

namespace {
fs::path aide()
{
    // The helper program must sit beside the running test binary, whose path Linux gives through
    // /proc/self/exe.
    return fs::read_symlink("/proc/self/exe").parent_path() / "attendance_poste";
}

pid_t lancer(const fs::path& racine, const char* role)
{
    std::string prog = aide().string(), r = racine.string();
    char* argv[] = {prog.data(), r.data(), const_cast<char*>(role), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv, environ), 0) << prog;
    return pid;
}

// Returns 0 only for a normal exit with status 0; a process killed by a signal gives 128 plus the
// signal number.
int attendre(pid_t pid)
{
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}
}

TEST(DeuxPostes, TwoProcessesKeepEachOthersCodes)
{
    SiteMois s;
    std::string p31(31, 'P');
    s.ecrireMois("AD202403.001", {ad("1", "1", p31), ad("2", "1", p31), ad("0", "0", ""),
                                  ad("3", "1", p31), ad("4", "1", p31)});
    ASSERT_TRUE(fs::exists(aide())) << aide();
    // Both processes start before either is waited for, so their writes can overlap.
    pid_t a = lancer(s.racine.chemin(), "a");
    pid_t b = lancer(s.racine.chemin(), "b");
    EXPECT_EQ(attendre(a), 0);
    EXPECT_EQ(attendre(b), 0);
    // Days 1 to 15 end as "X", 16 to 30 as "A" and day 31 as a blank; a surviving "P" would mean
    // one process overwrote the other's code.
    std::string jours = std::string(15, 'X') + std::string(15, 'A') + " ";
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", jours) + ad("2", "1", jours) + ad("0", "0", "") +
                                              ad("3", "1", jours) + ad("4", "1", jours));
}
