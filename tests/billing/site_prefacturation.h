#pragma once
// A billing site on a temporary root, laid out from a case folder of tests/billing/cas/:
// its site/ files under D:\DORURIVU, the shipped dictionary and forfait table, the decade
// and invoice folders, then the start-up loads of the tables that billing reads.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "billing/prefacturation.h"
#include "billing/prepa.h"
#include "casefiles/masque.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "shell/principal.h"
#include "support/support.h"

namespace essai {

struct SitePrefacturation : Site {
    // dossierCas: tests/billing/cas/<case>; empty: a bare site whose files the test writes.
    explicit SitePrefacturation(const std::filesystem::path& dossierCas = {})
    {
        namespace fs = std::filesystem;
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        ctx.cheminAppli = "C:\\QON";
        ctx.cheminReglages = "D:\\VBkodlaf";
        const fs::path inst = fs::path(QON_SOURCE_DIR) / "installation";
        racine.ecrire("d/VBkodlaf/masque.SSS", lireFichier(inst / "masque.SSS"));
        racine.ecrire("c/QON/forfait.txt", lireFichier(inst / "forfait.txt"));
        for (int d = 198; d <= 203; ++d) fs::create_directories(donnees("base" + std::to_string(d)));
        fs::create_directories(donnees("factures"));
        if (!dossierCas.empty() && fs::exists(dossierCas / "site"))
            fs::copy(dossierCas / "site", donnees(""), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    void charger()
    {
        codes::lectcode(ctx);
        tables::chargerSignaletique(ctx);
        tables::chargerPrixJournee(ctx);
        tables::chargerTeletrans(ctx);
        chargerMasque(ctx);
        facturation::prepa(ctx);
        ctx.derniereAnnee = principal::derniereAnnee(ctx);
    }

    std::filesystem::path donnees(const std::string& relatif) const { return racine.chemin() / "d" / "DORURIVU" / relatif; }

    static prefacturation::Parametres lireParametres(const std::filesystem::path& fichier)
    {
        prefacturation::Parametres p;
        std::ifstream f(fichier, std::ios::binary);
        std::string l;
        while (std::getline(f, l)) {
            auto eg = l.find('=');
            if (eg == std::string::npos) continue;
            size_t k = size_t(std::stoi(l.substr(0, eg)));
            if (k < p.k.size()) p.k[k] = l.substr(eg + 1);
        }
        return p;
    }
};

// The report rows as the case folders write them: one row per line, "\n" for a line break
// inside a row, "\t" for a tab.
inline std::string ecrireRangees(const std::vector<std::string>& rangees)
{
    std::string r;
    for (const auto& t : rangees) {
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\r' && i + 1 < t.size() && t[i + 1] == '\n') {
                r += "\\n";
                ++i;
            } else if (t[i] == '\t') {
                r += "\\t";
            } else {
                r += t[i];
            }
        }
        r += '\n';
    }
    return r;
}

inline std::vector<std::string> textes(const std::vector<facturation::LigneRapport>& r)
{
    std::vector<std::string> t;
    for (const auto& l : r) t.push_back(l.texte);
    return t;
}

} // namespace essai
