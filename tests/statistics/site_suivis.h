#pragma once
// The fixture of the follow-ups: January and February 2024 at D:\VBKRX (extension 001,
// two sections), six case files saved through the store, month files laid out byte by
// byte and daily prices of each section. The rows and totals they give are worked out by
// hand in test_suividossiercaisse.cpp and in data/faire_suivi.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "attendance/site_mois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/masque.h"
#include "platform/cp1252.h"

namespace essai {

struct SiteSuivis : SiteMois {
    // A care authorisation: start and end DDMMYYYY, regime, caisse.
    struct PC { std::string debut, fin, regime, caisse; };

    SiteSuivis()
    {
        ctx.cheminReglages = "D:\\VBkodlaf";
        ctx.extTables = "SSS";
        ctx.cheminAppli = "C:\\QON";
        for (const char* d : {"invnomen", "invnomas", "invnumss", "invthera"})
            ctx.fs().creerDossiers(std::string("D:\\VBKRX\\dossier0\\") + d);
        ctx.fs().creerDossiers("D:\\VBKRX\\tables");
        ctx.fs().creerDossiers("D:\\VBkodlaf");
        ctx.fs().creerDossiers("C:\\QON");
        std::filesystem::path inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
        ctx.fs().ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(inst / "masque.SSS"));
        ctx.fs().ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(inst / "inverse.SSS"));
        chargerMasque(ctx);
        chargerInverse(ctx);

        // 1: two authorisations one after the other.
        dossier("DUPONT", "Jean", "", "1", {{"01012024", "31012024", "1", "751"}, {"01022024", "31122024", "2", "123"}});
        // 2: the first starts on the 15th; the two funds read 1175 once run together.
        dossier("MARTIN", "Paul", "", "1", {{"15012024", "31012024", "11", "75"}, {"01022024", "31122024", "1", "175"}});
        // 3: section 2, an authorisation without end date.
        dossier("BERNARD", "Léa"_w, "", "2", {{"01012024", "", "1", "751"}});
        // 4: closed.
        dossier("ARNAUD", "Zoé"_w, "31012024", "1", {{"01012024", "31122024", "3", "321"}});
        // 5: the second authorisation lies inside the first and ends earlier.
        dossier("martin", "Alice", "", "1", {{"01012024", "31122024", "1", "751"}, {"01022024", "29022024", "2", "999"}});
        // 6: an exit date of zeros, no authorisation.
        dossier("CARON", "Marc", "00000000", "1", {});

        ecrireMois("AD202401.001", {ad("1", "1", "PPFFXA..ERGNSWCTp"), ad("0", "0", "PPPP"),
                                    ad("2", "1", "         PPPPPPPPPPPF"), ad("3", "2", "PPP"), ad("4", "1", "PPPP"),
                                    ad("99", "1", "PPPP"), ad("5", "1", " PF"), ad("1", "1", "                   P")});
        ecrireMois("AD202402.001", {ad("1", "1", "PFP"), ad("2", "1", "FF"), ad("3", "2", "    PP"), ad("5", "1", "P")});
        prix("1\t2024\t0101\t3101\t70.00\t0\r\n"
             "1\t2024\t0102\t3112\t72.5\t0\r\n"
             "2\t2024\t0102\t3112\t100\t0\r\n");
    }

    void prix(const std::string& lignes) { racine.ecrire("d/VBKRX/tables/nsignal2.SSS", lignes); }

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
            v[12] = p.caisse;
            v[14] = p.debut;
            v[15] = p.fin;
            v[16] = p.regime;
            c.pc.push_back(v);
        }
        enregistrerDossier(ctx, c);
    }
};

} // namespace essai
