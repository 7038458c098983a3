/*
 * Lays out on the test disk the files that the main window's start-up reads, and points the
 * context at them. The two free functions produce the count and field formats of the table files.
 * A test builds the site, spoils or replaces single files through ecrire, then runs the start-up.
 */
#pragma once
// A complete site for the main window's start-up: data root D:\VBKRXSSS, extension KRX,
// settings folder D:\VBkodlaf with the shipped dictionary and index definitions.
#include <string>
#include <vector>

#include "support/support.h"

namespace essai {

// Left-aligns the number in five characters: 14 gives "14" and three blanks. The number must fit
// in five characters, otherwise the unsigned subtraction wraps round.
inline std::string compte(int n)
{
    std::string s = std::to_string(n);
    return s + std::string(5 - s.size(), ' ');
}
// Writes each string after its length in bytes on three digits, so "CMPP DU PORT" becomes "012CMPP
// DU PORT". A string may not exceed 999 bytes.
inline std::string champs(const std::vector<std::string>& v)
{
    std::string r;
    for (const auto& s : v) {
        std::string l = std::to_string(s.size());
        r += std::string(3 - l.size(), '0') + l + s;
    }
    return r;
}

struct SitePrincipal : Site {
    SitePrincipal()
    {
        ctx.cheminDonnees = "D:\\VBKRXSSS";
        ctx.extCible = "KRX";
        ctx.cheminReglages = "D:\\VBkodlaf";
        auto& d = *ctx.disque;
        for (const char* f : {"D:\\VBKRXSSS\\tables", "D:\\VBKRXSSS\\dossier0", "D:\\VBKRXSSS\\base202",
                              "D:\\VBkodlaf", "C:\\QON"})
            d.creerDossiers(f);
        d.ecrireTout("D:\\VBKRXSSS\\methode.KRX", "");
        d.ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(std::string(QON_SOURCE_DIR) + "/installation/masque.SSS"));
        d.ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(std::string(QON_SOURCE_DIR) + "/installation/inverse.SSS"));
        std::string s = compte(14) + compte(1);
        const char* valeurs[14] = {"CMPP DU PORT", "290000001", "2 rue de Brest", "", "29000 QUIMPER",
                                   "", "", "MT", "DMT", "SNS", "0", "3", "", "CMP"};
        for (int i = 0; i < 14; ++i) s += champs({"L" + std::to_string(i + 1), valeurs[i]});
        d.ecrireTout("D:\\VBKRXSSS\\tables\\signal1.sss", s);
        d.ecrireTout("D:\\VBKRXSSS\\tables\\nsignal2.SSS", "1\t2024\t0101\t3112\t100.50\r\n\r\n\r\n");
        // Five fields here, then 23 tabs from the loop (5 to 27), make a line of 28 fields.
        std::string dest = "290000001\tKRX\t1\t1\t1";
        for (int i = 5; i < 28; ++i) dest += "\t";
        d.ecrireTout("D:\\VBKRXSSS\\tables\\oxutrans.SSS", dest + "\r\n");
        // The start-up test expects 100 case files from these 1100 bytes.
        d.ecrireTout("D:\\VBKRXSSS\\dossier0\\auxil.KRX", std::string(1100, 'X'));
    }
    std::string lire(const std::string& sous) { return ctx.disque->lireTout("D:\\VBKRXSSS\\" + sous); }
    void ecrire(const std::string& sous, const std::string& o) { ctx.disque->ecrireTout("D:\\VBKRXSSS\\" + sous, o); }
};

} // namespace essai
