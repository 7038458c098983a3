#pragma once
// Workstation files for the start-up, login and site-table tests, written by hand.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "shell/comptes.h"
#include "support/support.h"

namespace essai {

// The site table's bytes: counts left-aligned on 5, lengths zero-padded on 3.
inline std::string tableCibles(const std::vector<std::vector<std::string>>& lignes, int colonnes = 10)
{
    auto compte = [](size_t n) {
        std::string s = std::to_string(n);
        return s + std::string(5 - s.size(), ' ');
    };
    std::string o = compte(lignes.size()) + compte(size_t(colonnes));
    for (const auto& l : lignes)
        for (int k = 0; k < colonnes; ++k) {
            std::string v = size_t(k) < l.size() ? l[size_t(k)] : std::string();
            char n[4];
            std::snprintf(n, sizeof n, "%03zu", v.size());
            o += n + v;
        }
    return o;
}

// A site row with the usual flags.
inline std::vector<std::string> ligne(std::string lieu, std::string site, std::string ext,
                                      std::string intitule, std::string mode = "H", std::string pa = "A")
{
    return {lieu, site, ext, intitule, "N", "N", "N", mode, "", pa};
}

// poste.bat, the program folder with its pictures, and one account.
inline void poste(Site& s, const std::string& texte = "SET POSTE=1\r\n")
{
    s.racine.ecrire("c/basic/poste.bat", texte);
}

inline void appli(Site& s)
{
    namespace fs = std::filesystem;
    fs::path src = fs::path(QON_SOURCE_DIR) / "installation";
    fs::create_directories(s.racine.chemin() / "c/qon");
    for (const char* n : {"winlogo.bmp", "winlogo1.bmp"})
        fs::copy_file(src / n, s.racine.chemin() / "c/qon" / n, fs::copy_options::overwrite_existing);
}

inline void compte(Site& s, const std::string& nom, const std::string& mdp)
{
    comptes::definir(*s.ctx.installation, nom, mdp, comptes::Cout::Minimal);
}

inline bool existe(Site& s, const std::string& relatif)
{
    return std::filesystem::exists(s.racine.chemin() / relatif);
}

} // namespace essai
