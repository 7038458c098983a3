#pragma once
// A site for the reference-table tests: data root D:\VBKRXSSS with its tables folder.
#include <string>
#include <vector>

#include "support/support.h"

namespace essai {

struct SiteTables : Site {
    SiteTables()
    {
        ctx.cheminDonnees = "D:\\VBKRXSSS";
        ctx.extCible = "KRX";
        ctx.cheminReglages = "D:\\VBkodlaf";
        ctx.disque->creerDossiers("D:\\VBKRXSSS\\tables");
    }
    std::string table(const std::string& nom) { return ctx.disque->lireTout("D:\\VBKRXSSS\\tables\\" + nom); }
    void ecrireTable(const std::string& nom, const std::string& o)
    {
        ctx.disque->ecrireTout("D:\\VBKRXSSS\\tables\\" + nom, o);
    }
};

// Length-prefixed text written by hand: a count field, then 3-digit lengths and texts.
inline std::string compte(int n)
{
    std::string s = std::to_string(n);
    return s + std::string(5 - s.size(), ' ');
}
inline std::string champs(const std::vector<std::string>& v)
{
    std::string r;
    for (const auto& s : v) {
        std::string l = std::to_string(s.size());
        r += std::string(3 - l.size(), '0') + l + s;
    }
    return r;
}

} // namespace essai
