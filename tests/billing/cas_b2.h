#pragma once
// A billing site for the "Lots B2" cases of tests/billing/cas/b2-*: the destinations, the
// cycle guide and the invoice files of cycle 512 laid from the case's text files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "billing/b2.h"
#include "billing/controleb2.h"
#include "billing/lotsb2.h"
#include "support/support.h"

namespace essai {

// The records of a case file: one per line, each ended by "|" (so that no trailing blank
// is lost), joined without separator.
inline std::string enregistrementsCas(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::string ligne, r;
    while (std::getline(f, ligne)) {
        if (ligne.empty() || ligne[0] == '#') continue;
        if (ligne.back() == '|') ligne.pop_back();
        r += ligne;
    }
    return r;
}

inline std::filesystem::path dossierCas(const std::string& nom)
{
    return std::filesystem::path(QON_TEST_DATA) / "billing" / "cas" / nom;
}

struct SiteFacturation : Site {
    SiteFacturation()
    {
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        racine.ecrire("d/DORURIVU/factures/.garde", "");
        b2::preparerDispositions(ctx);
        ctx.installation->ecrire("facturation/messageEmetteurB2", "CMPP DORURIVU");
        ctx.installation->ecrire("support/telephone", "01 23 45 67 89");
        ctx.tabTeletrans.assign(1, {});
        ctx.nbTeletrans = 0;
        // Cycles 501 to 511 marked, 512 open.
        std::string g;
        for (int c = 501; c < 512; ++c) g += "M" + std::string(255, ' ');
        g += std::string(256, ' ');
        guide(g);
    }
    void guide(const std::string& o) const { racine.ecrire("d/DORURIVU/guidefac.DRV", o); }
    std::string guide() const { return racine.lire("d/DORURIVU/guidefac.DRV"); }
    void destination(std::vector<std::string> p)
    {
        p.resize(31);
        ctx.tabTeletrans.push_back(std::move(p));
        ctx.nbTeletrans = int(ctx.tabTeletrans.size()) - 1;
    }
    void poserFacture(char lettre, const std::string& o, const std::string& cycle = "512") const
    {
        racine.ecrire("d/DORURIVU/factures/FAC" + cycle + "-" + std::string(1, lettre) + ".DRV", o);
    }
    std::string facture(char lettre, const std::string& cycle = "512") const
    {
        return racine.lire("d/DORURIVU/factures/FAC" + cycle + "-" + std::string(1, lettre) + ".DRV");
    }
    // Lays a case of tests/billing/cas: destinations.txt (one rank a line, parameters
    // separated by tabs), FAC-B.txt, FAC-C.txt, FAC-S.txt.
    void cas(const std::string& nom)
    {
        auto d = dossierCas(nom);
        std::ifstream f(d / "destinations.txt", std::ios::binary);
        std::string ligne;
        while (std::getline(f, ligne)) {
            std::vector<std::string> p;
            std::stringstream s(ligne);
            std::string x;
            while (std::getline(s, x, '\t')) p.push_back(x);
            destination(p);
        }
        poserFacture('B', enregistrementsCas(d / "FAC-B.txt"));
        poserFacture('C', enregistrementsCas(d / "FAC-C.txt"));
        poserFacture('S', enregistrementsCas(d / "FAC-S.txt"));
    }
    void parametresB2(const std::string& cycle = "512", const std::string& date = "15032026",
                      const std::string& exo = "NON")
    {
        ctx.tabParamEdition[5].valeur = cycle;
        ctx.tabParamEdition[6].valeur = date;
        ctx.tabParamEdition[7].valeur = exo;
    }
    std::filesystem::path hote(const std::string& windows) const { return ctx.disque->hote(windows); }
    // Every B2 file of the run and its copies: `nombre` files that are not empty, each sound.
    ::testing::AssertionResult fichiersB2Conformes(size_t nombre) const
    {
        return controleb2::fichiersConformes({hote("D:\\TELECNAM"), hote("D:\\WINTRANS")}, nombre);
    }
    bool existe(const std::string& windows) const { return std::filesystem::exists(hote(windows)); }
    std::string lire(const std::string& windows) const { return lireFichier(hote(windows)); }
};

} // namespace essai
