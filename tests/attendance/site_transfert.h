#pragma once
// A month site with case files in its store, made through the case creation and the card
// save, and the closing calendars of its months.
#include <filesystem>
#include <string>

#include "attendance/calendrier.h"
#include "attendance/site_mois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"

namespace essai {

struct SiteTransfert : SiteMois {
    SiteTransfert()
    {
        ctx.extTables = "SSS";
        ctx.cheminReglages = "D:\\VBkodlaf";
        for (const char* d : {"invnomen", "invnomas", "invnumss", "invthera"})
            ctx.fs().creerDossiers(std::string("D:\\VBKRX\\dossier0\\") + d);
        ctx.fs().creerDossiers("D:\\VBKRX\\travail");
        ctx.fs().creerDossiers("D:\\VBkodlaf");
        std::filesystem::path inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
        ctx.fs().ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(inst / "masque.SSS"));
        ctx.fs().ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(inst / "inverse.SSS"));
        chargerMasque(ctx);
        chargerInverse(ctx);
        ctx.tabForfaitJournalier.assign(size_t(ctx.nbSections + 1), 0.0f);
    }
    // A new case with its page-1 values; returns its number.
    int ajouterCas(const std::string& nom, const std::string& prenom, const std::string& admission,
                   const std::string& sortie, const std::string& section)
    {
        EXPECT_TRUE(creerDossier(ctx));
        ContenuDossier c;
        c.fiche.assign(22, "");
        c.fiche[0] = nom;
        c.fiche[1] = prenom;
        c.fiche[2] = admission;
        c.fiche[3] = sortie;
        c.fiche[15] = section;
        c.codes.assign(20, "");
        c.suite.assign(5, "");
        c.pc = {std::vector<std::string>(24)};
        enregistrerDossier(ctx, c);
        return ctx.nbDossiers;
    }
    // A case whose block file is unreadable (a block running past the end of the file).
    int ajouterCasAbime()
    {
        int n = ajouterCas("ABIME", "Cas", "01012020", "", "1");
        ctx.fs().ecrireTout(dossiers::cheminBloc(ctx, dossiers::numero(n)), std::string(300, '9'));
        return n;
    }
    // The calendar of the current month: the fresh one with the marks given as
    // {section, day, code}, saved as "Quitter" saves it.
    void ecrireCalendrier(std::initializer_list<std::tuple<int, int, const char*>> marques)
    {
        Grille g = calendrierVierge(int(std::stoi(ctx.anneeCourante)), std::stoi(ctx.moisCourant), ctx.nbSections);
        for (auto& [s, d, code] : marques) g.setTexte(s + 1, d, code);
        g.sauverFichier(ctx.fs(), cheminCalendrierCourant(ctx));
    }
};

} // namespace essai
