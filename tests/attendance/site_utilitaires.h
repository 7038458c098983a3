#pragma once
// The fixture of the month utilities and controls: March 2024 at D:\VBKRX (extension 001,
// two sections, mode "A") with three case files saved through the store, their summary
// records laid out by hand, the month file and daily prices of data/, and a closing
// calendar.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "attendance/site_mois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/masque.h"
#include "platform/cp1252.h"
#include "platform/grille.h"

namespace essai {

// Case files saved through the store beside the month files: the settings folder with the
// shipped dictionary and index definitions, the index, work and tables folders.
struct SiteDossiersMois : SiteMois {
    // A care authorisation: start DDMMYYYY, regime, caisse, NIR, end DDMMYYYY.
    struct PC { std::string debut, regime, caisse, nir, fin = {}; };

    SiteDossiersMois()
    {
        ctx.cheminReglages = "D:\\VBkodlaf";
        ctx.extTables = "SSS";
        ctx.cheminAppli = "C:\\QON";
        for (const char* d : {"invnomen", "invnomas", "invnumss", "invthera"})
            ctx.fs().creerDossiers(std::string("D:\\VBKRX\\dossier0\\") + d);
        ctx.fs().creerDossiers("D:\\VBKRX\\travail");
        ctx.fs().creerDossiers("D:\\VBKRX\\tables");
        ctx.fs().creerDossiers("D:\\VBkodlaf");
        std::filesystem::path inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
        ctx.fs().ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(inst / "masque.SSS"));
        ctx.fs().ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(inst / "inverse.SSS"));
        chargerMasque(ctx);
        chargerInverse(ctx);
    }

    // A case saved through the store: identity, exit date, section, care authorisations.
    void dossier(const std::string& nom, const std::string& prenom, const std::string& sortie,
                 const std::string& section, const std::vector<PC>& pcs)
    {
        ASSERT_TRUE(creerDossier(ctx));
        ContenuDossier c;
        c.fiche.assign(22, "");
        c.fiche[0] = nom;
        c.fiche[1] = prenom;
        c.fiche[2] = "01092020";
        c.fiche[3] = sortie;
        c.fiche[15] = section;
        c.codes.assign(20, "");
        c.suite.assign(5, "");
        for (const PC& p : pcs) {
            std::vector<std::string> v(24);
            v[0] = nom;
            v[1] = "Parent";
            v[6] = p.nir;
            v[12] = p.caisse;
            v[14] = p.debut;
            v[15] = p.fin;
            v[16] = p.regime;
            c.pc.push_back(v);
        }
        enregistrerDossier(ctx, c);
    }
};

struct SiteUtilitaires : SiteDossiersMois {
    SiteUtilitaires()
    {
        dossier("DUPONT", "Jean", "", "1", {{"01012023", "1", "751", "1850775123456"},
                                            {"15032024", "2", "123", "2850775000001"}});
        dossier("MARTIN", "Paul", "", "1", {{"01042024", "3", "321", "1900575000002"}});
        dossier("BERNARD", cp1252::depuisUtf8("Léa"), "31012024", "2",
                {{"01012024", "1", "751", "2100575000003"}});
        ctx.dossiers.nbDossiersInitial = ctx.nbDossiers;
        ecrireFixe({fixe("DUPONT", "Jean", "", "", "31122024"), fixe("MARTIN", "Paul", "", "", ""),
                    fixe("BERNARD", cp1252::depuisUtf8("Léa"), "", "", "30062024")});
        racine.ecrire("d/VBKRX/base202/AD202403.001", dore("attendance/data/util_AD202403"));
        racine.ecrire("d/VBKRX/tables/nsignal2.SSS", dore("attendance/data/util_nsignal2"));
        calendrier({{1, 2}, {1, 3}, {2, 10}}, {{1, 5}}, {{1, 6}});
    }

    // The closing calendar of March 2024: "Z", "C" and "S" days as (section, day) pairs.
    void calendrier(const std::vector<std::pair<int, int>>& z, const std::vector<std::pair<int, int>>& cc,
                    const std::vector<std::pair<int, int>>& s)
    {
        Grille g(2 + ctx.nbSections, 32, 2, 0);
        g.setTexte(0, 0, "Section(s)");
        for (int d = 1; d <= 31; ++d) g.setTexte(0, d, std::to_string(d));
        for (int k = 1; k <= ctx.nbSections; ++k) g.setTexte(k + 1, 0, std::to_string(k));
        for (auto [k, d] : z) g.setTexte(k + 1, d, "Z");
        for (auto [k, d] : cc) g.setTexte(k + 1, d, "C");
        for (auto [k, d] : s) g.setTexte(k + 1, d, "S");
        g.sauverFichier(ctx.fs(), "D:\\VBKRX\\travail\\fe032024.001");
    }

    std::string mois() { return lireMois("AD202403.001"); }
};

} // namespace essai
