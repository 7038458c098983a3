#pragma once
// The fixture of the follow-ups: January and February 2024 at D:\VBKRX (extension 001,
// two sections), six case files saved through the store, month files laid out byte by
// byte and daily prices of each section. The rows and totals they give are worked out by
// hand in test_suividossiercaisse.cpp and in data/faire_suivi.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attendance/site_utilitaires.h"
#include "platform/cp1252.h"

namespace essai {

struct SiteSuivis : SiteDossiersMois {
    SiteSuivis()
    {
        ctx.fs().creerDossiers("C:\\QON");
        // 1: two authorisations one after the other.
        // Authorisations: start, regime, caisse, NIR, end.
        dossier("DUPONT", "Jean", "", "1",
                {{"01012024", "1", "751", "", "31012024"}, {"01022024", "2", "123", "", "31122024"}});
        // 2: the first starts on the 15th; the two funds read 1175 once run together.
        dossier("MARTIN", "Paul", "", "1",
                {{"15012024", "11", "75", "", "31012024"}, {"01022024", "1", "175", "", "31122024"}});
        // 3: section 2, an authorisation without end date.
        dossier("BERNARD", "Léa"_w, "", "2", {{"01012024", "1", "751", "", ""}});
        // 4: closed.
        dossier("ARNAUD", "Zoé"_w, "31012024", "1", {{"01012024", "3", "321", "", "31122024"}});
        // 5: the second authorisation lies inside the first and ends earlier.
        dossier("martin", "Alice", "", "1",
                {{"01012024", "1", "751", "", "31122024"}, {"01022024", "2", "999", "", "29022024"}});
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
};

} // namespace essai
