/*
 * Lays out a known site on the disk of the context, so that a test can go straight to its screen
 * or to the start-up. The constructor sets the paths of the context, writes the tables, the case
 * files and the cycle files in that order, then runs the start-up unless told not to. Everything
 * goes through the shared ctx, so the later steps rely on the earlier ones: passwords and case
 * texts are composed with a context that is already filled. The two free helpers build the fixed
 * layouts as plain text.
 */
#pragma once
// A site for the teletransmission screen: data root D:\VBKRXSSS (drive root D:\, site code
// KRX), extension KRX, two destinations of the site (rank 1 "TELECNAM", rank 2 "WTCNAM" in
// the sending mode "FTP"), a caisse, two case files, the cycle guide, and for cycle 501 the
// list FAC501-F and the B2 files written by data/tele/fabrique.py.
#include <string>
#include <vector>

#include "casefiles/enregistrement.h"
#include "casefiles/masque.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "shell/principal.h"
#include "support/support.h"

namespace essai {

// Writes each text after its length on three digits: "KRX" gives "003KRX", an empty text "000". A
// text must stay under 1000 bytes, since the count of padding zeros is unsigned.
inline std::string longueurs(const std::vector<std::string>& v)
{
    std::string r;
    for (const auto& s : v) {
        std::string l = std::to_string(s.size());
        r += std::string(3 - l.size(), '0') + l + s;
    }
    return r;
}

// One FAC-F entry as the layout gives it, written out by hand.
inline std::string entreeF(const std::string& destinataire, const std::string& chemin, const std::string& rang)
{
    // The path starts at offset 8 after a five-character destination and may take 30 characters
    // before the padding to 38. The rank then falls at offset 62, and the entry is 64 bytes long.
    std::string e = destinataire + "   " + chemin;
    e += std::string(38 - e.size(), ' ') + std::string(24, ' ') + rang;
    return e + std::string(64 - e.size(), ' ');
}

struct SiteTele : Site {
    // The paths written out in the constructor repeat this root, so a change here has to be made
    // there too.
    static constexpr const char* Donnees = "D:\\VBKRXSSS";
    static constexpr const char* MotDePasse1 = "secret12";
    ImprimanteEnregistree imprimante;

    // demarrer: run the start-up without a window (the window tests load the main window).
    explicit SiteTele(bool demarrer = true)
    {
        ctx.cheminDonnees = Donnees;
        ctx.extCible = "KRX";
        ctx.cheminReglages = "D:\\VBkodlaf";
        // The context keeps the address of a member, valid only while this site lives.
        ctx.imprimante = &imprimante;
        auto& d = *ctx.disque;
        for (const char* f : {"D:\\VBKRXSSS\\tables", "D:\\VBKRXSSS\\dossier0\\R01", "D:\\VBKRXSSS\\dossier0\\R02",
                              "D:\\VBKRXSSS\\base202", "D:\\VBKRXSSS\\factures", "D:\\VBkodlaf", "C:\\QON",
                              "D:\\TELECNAM\\KRX", "D:\\WTCNAM\\KRX", "D:\\WINTRANS\\290000009"})
            d.creerDossiers(f);
        d.ecrireTout("D:\\VBKRXSSS\\methode.KRX", "");
        d.ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(std::string(QON_SOURCE_DIR) + "/installation/masque.SSS"));
        d.ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(std::string(QON_SOURCE_DIR) + "/installation/inverse.SSS"));

        std::string s = "14   1    ";
        const char* valeurs[14] = {"CMPP DU PORT", "290000009", "2 rue de Brest", "BP 12", "29000 QUIMPER",
                                   "", "30002 00550 0000157841Z 25", "41", "320", "SNS", "0", "3", "", "CMP"};
        // Each label and its value go in as a pair: the first pair is "002L1012CMPP DU PORT".
        for (int i = 0; i < 14; ++i) s += longueurs({"L" + std::to_string(i + 1), valeurs[i]});
        d.ecrireTout("D:\\VBKRXSSS\\tables\\signal1.sss", s);
        d.ecrireTout("D:\\VBKRXSSS\\tables\\nsignal2.SSS", "1\t2026\t0101\t3112\t181.25\r\n\r\n\r\n");
        d.ecrireTout("D:\\VBKRXSSS\\tables\\NEWADR.SSS",
                     "CPAM\t1\t291\tCPAM DU FINISTERE\t1 BD DU FINISTERE\tCS 30001\t29000 QUIMPER\t\t\t\r\n");

        // The teletransmission table, the password stored as the editor stores it.
        auto destination = [&](std::vector<std::string> p) {
            // p is a copy, so the padding to the full count of fields leaves r1 and r2 as they
            // are.
            p.resize(tables::nbParametresTeletrans);
            std::string l;
            for (size_t i = 0; i < p.size(); ++i) l += (i ? "\t" : "") + p[i];
            return l + "\r\n";
        };
        std::vector<std::string> r1(28), r2(28);
        r1[0] = "290000009"; r1[1] = "KRX"; r1[2] = "1"; r1[3] = "01"; r1[4] = "1"; r1[5] = "291"; r1[9] = "291";
        r1[14] = "CMPP DU PORT"; r1[15] = "29100000"; r1[16] = "TELECNAM"; r1[20] = "01"; r1[21] = "2";
        r1[22] = "0"; r1[23] = "0298765432"; r1[24] = "196.1.2.3"; r1[26] = "IDENT-CMPP";
        r1[27] = tables::protegerMotDePasse(ctx, MotDePasse1);
        // Rank 2 starts as a copy of rank 1, so fields not overwritten below, such as the site
        // code, are the same for both.
        r2 = r1;
        r2[3] = "02"; r2[5] = "292"; r2[9] = "292"; r2[16] = "WTCNAM"; r2[17] = " ftp "; r2[20] = "5";
        r2[21] = "3"; r2[22] = "1"; r2[24] = "RESEAU-TRES-LONGUE-ADRESSE"; r2[25] = "APPEL"; r2[26] = "IDENT-WTC";
        r2[27] = tables::protegerMotDePasse(ctx, "un-mot-de-passe-long-de-plus-de-vingt");
        d.ecrireTout("D:\\VBKRXSSS\\tables\\oxutrans.SSS", destination(r1) + destination(r2));

        // Two case files.
        d.ecrireTout("D:\\VBKRXSSS\\dossier0\\auxil.KRX", std::string(22, 'X'));
        // The mask file has to be on the disk before this call.
        chargerMasque(ctx);
        auto dossier = [&](const std::string& numero, const char* naissance, const char* rang,
                           std::vector<std::vector<std::string>> pcs) {
            ContenuDossier c;
            c.fiche.assign(22, "");
            c.fiche[0] = "ENFANT" + numero;
            c.fiche[4] = naissance;
            c.fiche[12] = rang;
            c.codes.assign(20, "");
            c.suite.assign(5, "");
            for (auto& p : pcs) p.resize(24);
            c.pc = pcs;
            // The number is set in the context before the text is composed. The folder comes from
            // its last two digits: 00001 goes to R01\ZDO00001.KRX.
            ctx.numDossier = numero;
            d.ecrireTout("D:\\VBKRXSSS\\dossier0\\R" + numero.substr(3) + "\\ZDO" + numero + ".KRX", texteDossier(ctx, c));
        };
        dossier("00001", "12032015", "2", {{"LE GALL", "YANN"}});
        dossier("00002", "01022018", "0", {{"MARTIN", "PAUL"}, {"MARTIN-DURAND", "PAULINE"}});
        ctx.numDossier.clear();

        // Cycle 501 open, 502 prepared (rank 2 starts at lot 3).
        std::string slot501(256, ' '), slot502(256, ' ');
        // Three characters replace three, which keeps each slot at 256 bytes and the second one at
        // offset 256.
        slot501.replace(1, 3, "  5");
        slot502.replace(7, 3, "  3");
        d.ecrireTout("D:\\VBKRXSSS\\guidefac.KRX", slot501 + slot502);

        d.ecrireTout("D:\\VBKRXSSS\\factures\\FAC501-F.KRX",
                     entreeF("01291", "TELECNAM\\KRX\\KRX501-A", "1") + entreeF("02292", "WTCNAM\\KRX\\KRX501-B", "2"));
        d.ecrireTout("D:\\TELECNAM\\KRX\\KRX501-A", b2());
        d.ecrireTout("D:\\WTCNAM\\KRX\\KRX501-B", b2());
        ctx.cycleCourant = "501";
        if (demarrer) {
            EcranSansFenetre e;
            principal::demarrer(ctx, e);
            // Set again so that the tests find cycle 501 whatever the start-up leaves there.
            ctx.cycleCourant = "501";
        }
    }
    // Both destinations receive these same bytes, so either file can be compared with this text.
    static std::string b2() { return dore("billing/data/tele/KRX501-A"); }
    std::string lire(const std::string& chemin) { return ctx.disque->lireTout(chemin); }
};

} // namespace essai
