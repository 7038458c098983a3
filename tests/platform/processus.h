#pragma once
// A helper program of tests/helpers run as a second process, spoken to line by line.
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace essai {

// The helpers are built beside the test programs.
inline std::filesystem::path aide(const std::string& nom)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / nom;
}

class Processus {
public:
    explicit Processus(const std::vector<std::string>& argv)
    {
        int entree[2], sortie[2];
        if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0) return;
        std::vector<char*> a;
        for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(entree[0], 0);
            ::dup2(sortie[1], 1);
            ::execv(a[0], a.data());
            ::_exit(127);
        }
        ::close(entree[0]);
        ::close(sortie[1]);
        versLui_ = entree[1];
        deLui_ = sortie[0];
    }
    ~Processus()
    {
        if (versLui_ >= 0) ::close(versLui_);
        if (deLui_ >= 0) ::close(deLui_);
        if (pid_ > 0 && !fini_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    void envoyer(const std::string& ligne)
    {
        std::string l = ligne + "\n";
        if (::write(versLui_, l.data(), l.size()) < 0) {}
    }
    // The next answer line; "EOF" when the process has gone.
    std::string lireLigne()
    {
        std::string l;
        char c;
        for (;;) {
            ssize_t r = ::read(deLui_, &c, 1);
            if (r <= 0) return l.empty() ? "EOF" : l;
            if (c == '\n') return l;
            l += c;
        }
    }
    std::string commande(const std::string& ligne)
    {
        envoyer(ligne);
        return lireLigne();
    }
    // Kills it and waits; the signal that ended it.
    int tuer()
    {
        ::kill(pid_, SIGKILL);
        return attendre();
    }
    // Waits for the end; the signal number when killed, else -(exit code) - 1000.
    int attendre()
    {
        int st = 0;
        ::waitpid(pid_, &st, 0);
        fini_ = true;
        return WIFSIGNALED(st) ? WTERMSIG(st) : -WEXITSTATUS(st) - 1000;
    }

private:
    pid_t pid_ = -1;
    int versLui_ = -1, deLui_ = -1;
    bool fini_ = false;
};

} // namespace essai
