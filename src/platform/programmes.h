#pragma once
// Outside programs: started with an argument vector, never through a shell. Which program
// stands behind each name ("xcopy", "volen_excel", "QDX") is an installation setting.
#include <functional>
#include <string>
#include <vector>

class ReglagesInstallation;

class Programmes {
public:
    virtual ~Programmes() = default;
    // Starts without waiting; false when it could not be started.
    virtual bool lancer(const std::string& nom, const std::vector<std::string>& arguments) = 0;
    // Starts and waits for the end; the exit code, or -1 when it could not start or crashed.
    virtual int executer(const std::string& nom, const std::vector<std::string>& arguments) = 0;
};

class ProgrammesSysteme : public Programmes {
public:
    // `recherche`: the folders where the default programs are looked for (the PATH when
    // empty).
    explicit ProgrammesSysteme(const ReglagesInstallation& reglages, std::vector<std::string> recherche = {})
        : reglages_(reglages), recherche_(std::move(recherche))
    {
    }
    // The host program behind a name: setting "programmes/<nom>", else a default. Behind
    // "volen_excel", LibreOffice Calc when it is installed with a display of its own, else
    // the desktop's opener of the file; empty when neither is there.
    std::string programme(const std::string& nom) const;
    // The arguments the program gets: Calc opens the exported text at once (tab or comma
    // columns, Windows-1252, French numbers) instead of asking.
    std::vector<std::string> arguments(const std::string& nom, const std::vector<std::string>& arguments) const;
    bool lancer(const std::string& nom, const std::vector<std::string>& arguments) override;
    int executer(const std::string& nom, const std::vector<std::string>& arguments) override;

private:
    std::string trouver(const std::string& executable) const;
    std::string calc() const;
    const ReglagesInstallation& reglages_;
    std::vector<std::string> recherche_;
};

// For tests: records what would have been started.
class ProgrammesEnregistres : public Programmes {
public:
    struct Appel { std::string nom; std::vector<std::string> arguments; bool attendu; };
    std::vector<Appel> appels;
    int codeRetour = 0;
    bool demarre = true;
    std::function<void(const Appel&)> action; // runs in place of the program
    bool lancer(const std::string& nom, const std::vector<std::string>& a) override;
    int executer(const std::string& nom, const std::vector<std::string>& a) override;
};
