#pragma once
// A site with a month file and a summary file laid out byte by byte.
#include <string>
#include <vector>

#include "support/support.h"

namespace essai {

// 38-byte record: number and section as typed in the file, then 31 day codes.
inline std::string ad(const std::string& numero, const std::string& section, const std::string& jours)
{
    std::string n = numero, s = section, j = jours;
    n.resize(5, ' ');
    s.resize(2, ' ');
    j.resize(31, ' ');
    return n + s + j;
}

// 260-byte summary record with the fields the month screens use, the rest recognisable.
inline std::string fixe(const std::string& nom, const std::string& prenom, const std::string& premier,
                        const std::string& dernier, const std::string& finPC)
{
    std::string r(260, '#');
    auto put = [&](size_t pos, size_t n, std::string v) { v.resize(n, ' '); r.replace(pos - 1, n, v); };
    put(1, 20, nom);
    put(21, 16, prenom);
    put(82, 8, premier);
    put(90, 8, dernier);
    put(106, 8, finPC);
    return r;
}

struct SiteMois : Site {
    // Data root D:\VBKRX, extension 001, the decade folders of the 2020s.
    SiteMois()
    {
        ctx.cheminDonnees = "D:\\VBKRX";
        ctx.extCible = "001";
        ctx.modeSaisie = "A";
        ctx.nbSections = 2;
        ctx.presences.attenteVerrouMs = 0;
        ctx.anneeCourante = "2024";
        ctx.moisCourant = "03";
        racine.ecrire("d/VBKRX/base202/.garde", "");
        racine.ecrire("d/VBKRX/dossier0/.garde", "");
    }
    void ecrireMois(const std::string& nom, const std::vector<std::string>& enregs)
    {
        std::string s;
        for (auto& e : enregs) s += e;
        racine.ecrire("d/VBKRX/base202/" + nom, s);
    }
    std::string lireMois(const std::string& nom) { return racine.lire("d/VBKRX/base202/" + nom); }
    void ecrireFixe(const std::vector<std::string>& enregs)
    {
        std::string s;
        for (auto& e : enregs) s += e;
        racine.ecrire("d/VBKRX/dossier0/fixe.001", s);
    }
    std::string lireFixe() { return racine.lire("d/VBKRX/dossier0/fixe.001"); }
    // Record k of a month file.
    std::string enreg(const std::string& nom, int k) { return lireMois(nom).substr(size_t(k - 1) * 38, 38); }
};

} // namespace essai
