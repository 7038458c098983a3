#pragma once
// Per-user settings (application, section, key, value) and the installation settings.
#include <map>
#include <memory>
#include <string>
#include <filesystem>

class Reglages {
public:
    // fichier: an INI file; empty for the user's own settings place.
    explicit Reglages(std::filesystem::path fichier = {});
    ~Reglages();
    std::string lire(const std::string& application, const std::string& section,
                     const std::string& cle, const std::string& defaut = {}) const;
    // 75 (ErreurSysteme) when the settings file cannot be written.
    void ecrire(const std::string& application, const std::string& section,
                const std::string& cle, const std::string& valeur);

private:
    std::filesystem::path fichier_;
};

// One INI file of the installation (support telephone, accounts, program names, ...).
// Keys are "section/key"; values are Windows-1252 text.
class ReglagesInstallation {
public:
    explicit ReglagesInstallation(std::filesystem::path fichier);
    const std::filesystem::path& fichier() const { return fichier_; }
    std::string lire(const std::string& cle, const std::string& defaut = {}) const;
    void ecrire(const std::string& cle, const std::string& valeur); // 75 when it cannot be written
    void supprimer(const std::string& cle);
    std::map<std::string, std::string> groupe(const std::string& section) const;

private:
    std::filesystem::path fichier_;
};
