#pragma once
// A site for the statistics: two sections, case files made through the case creation and
// the card save, month files written byte by byte as the layout gives them, the code list
// codAtest.txt in the program folder. The main window's start-up can run on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "reftables/codes.h"
#include "shell/principal.h"
#include "shell/site_principal.h"

namespace essai {

// One case of the fixture: page-1 values and the values of its current care authorisation.
struct CasStat {
    std::string nom, prenom, admission, sortie, naissance, section;
    std::string nomAssure, prenomAssure, nir, cle, centre, regime, caisse, code;
    std::string codeCMU = {}; // rubric 12, read at the site "OSVAR"
};

// A 38-byte month record: the case number and the section left-aligned, then the 31 days.
inline std::string enregistrement(int numero, int section, const std::string& jours)
{
    std::string n = std::to_string(numero), s = std::to_string(section);
    EXPECT_EQ(jours.size(), 31u) << jours;
    return n + std::string(5 - n.size(), ' ') + s + std::string(2 - s.size(), ' ') + jours;
}
inline std::string repete(char c, size_t n) { return std::string(n, c); }

struct SiteStats : SitePrincipal {
    SiteStats()
    {
        auto& d = *ctx.disque;
        // Two sections: the code table's ANN1 records and two columns of the sheet.
        std::vector<EnregCode> t = codes::tableDefaut();
        t.push_back({"ANN1", "2", "CMP"});
        d.ecrireTout(codes::cheminCode(ctx), codes::composerTable(t));
        std::string s = compte(14) + compte(2);
        const char* s1[14] = {"CMPP DU PORT", "290000001", "2 rue de Brest", "", "29000 QUIMPER",
                              "", "", "Dr Kerouac", "M. Le Bihan", "SNS", "0", "3", "", "CMPP"};
        const char* s2[14] = {"CMP DE LA RADE", "290000019", "5 quai Est", "BP 12", "29200 BREST",
                              "", "", "Dr Morvan", "Mme Tanguy", "SNS", "0", "3", "", "CMP"};
        for (int i = 0; i < 14; ++i) s += champs({"L" + std::to_string(i + 1), s1[i], s2[i]});
        d.ecrireTout("D:\\VBKRXSSS\\tables\\signal1.sss", s);
        for (const char* f : {"invnomen", "invnomas", "invnumss", "invthera"})
            d.creerDossiers(std::string("D:\\VBKRXSSS\\dossier0\\") + f);
        d.creerDossiers("D:\\VBKRXSSS\\travail");
        d.ecrireTout("D:\\VBKRXSSS\\dossier0\\auxil.KRX", "");
        chargerMasque(ctx);
        chargerInverse(ctx);
        ecrireCodes("MAL;Maladie;3\r\nALD;Affection de longue durée;1\r\nCMU;Couverture maladie universelle;2\r\n"
                    "AME;Aide médicale;4\r\n AT ;Accident du travail;5\r\n"_w);
    }

    void ecrireCodes(const std::string& texte) { ctx.disque->ecrireTout("C:\\QON\\codAtest.txt", texte); }

    // The start-up's tables, as the main window loads them.
    void demarrer()
    {
        EcranSansFenetre e;
        principal::demarrer(ctx, e);
    }

    int ajouter(const CasStat& c)
    {
        EXPECT_TRUE(creerDossier(ctx));
        ContenuDossier x;
        x.fiche.assign(22, "");
        x.fiche[0] = c.nom;
        x.fiche[1] = c.prenom;
        x.fiche[2] = c.admission;
        x.fiche[3] = c.sortie;
        x.fiche[4] = c.naissance;
        x.fiche[15] = c.section;
        x.codes.assign(20, "");
        x.suite.assign(5, "");
        std::vector<std::string> p(24);
        p[0] = c.nomAssure;
        p[1] = c.prenomAssure;
        p[6] = c.nir;
        p[7] = c.cle;
        p[10] = c.centre;
        p[11] = c.codeCMU;
        p[12] = c.caisse;
        p[13] = c.code;
        p[14] = "01012023";
        p[15] = "31122025";
        p[16] = c.regime;
        x.pc = {p};
        enregistrerDossier(ctx, x);
        return ctx.nbDossiers;
    }

    void mois(int annee, int m, const std::vector<std::string>& enregs)
    {
        std::string o;
        for (const auto& e : enregs) o += e;
        const std::string a = std::to_string(annee);
        std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
        ctx.disque->creerDossiers("D:\\VBKRXSSS\\base" + a.substr(0, 3));
        ctx.disque->ecrireTout("D:\\VBKRXSSS\\base" + a.substr(0, 3) + "\\AD" + a + mm + ".KRX", o);
    }
};

// The quarter of the attestation's tests, first quarter of 2024 (February has 29 days).
// Codes counted when absences are not: everything but blank, ".", "A", "C" (either case),
// "<" and ">".
struct TrimestreStat : SiteStats {
    TrimestreStat()
    {
        // 1: every day code in January; 30 and 31 February coded "P".
        ajouter({"DUPONT", "Marie", "01092022", "", "15062015", "1", "Dupont", "Jean", "2850375123456", "12", "0123",
                 "1", "751", "MAL"});
        // 2: section 2, absent all January.
        ajouter({"LE GALL", "Yann", "01012023", "", "03032016", "2", "Le Gall", "Anne", "1870229012345", "34", "0291",
                 "2", "291", "ALD"});
        // 3: admitted mid-February, a code missing from the list, a Corsican NIR.
        ajouter({"MARTIN", "Léa"_w, "15022024", "", "07072017", "1", "Martin", "Paul", "289072A123456", "45", "0201",
                 "1", "201", "XYZ"});
        // 4: two January records, leaves on 20 March, its code in lower case.
        ajouter({"BERNARD", "Tom", "01012020", "20032024", "22112014", "1", "bernard", "Luc", "1900599123456", "07", "",
                 "1", "751", "cmu"});
        // 5: only closure days.
        ajouter({"COSTE", "Ines", "01012023", "", "01012018", "2", "Coste", "Eve", "2920144555666", "01", "", "1",
                 "440", "CMU"});
        // 6: section 2 in its case file, section 1 in its month record.
        ajouter({"GUEGUEN", "Anna", "01012023", "", "30112016", "2", "Gueguen", "Rose", "2950135111222", "", "", "",
                 "", "AME"});
        mois(2024, 1,
             {enregistrement(1, 1, "PXERGNWSACFT<>.acf " + repete('P', 12)),  // 10 + 13 = 23 (27 with A, C, a, c)
              enregistrement(2, 2, repete('A', 31)),                         // 0 (31)
              "0    0 " + repete(' ', 31),                                   // a deleted slot
              enregistrement(4, 1, repete('P', 10) + repete(' ', 21)),       // 10
              enregistrement(4, 1, repete('.', 10) + repete('X', 5) + repete(' ', 16))}); // 5
        mois(2024, 2,
             {enregistrement(1, 1, repete('P', 31)),                         // 29, and 30 and 31 are no days
              enregistrement(99, 1, repete('P', 31)),                        // no such case file
              enregistrement(2, 2, "XXXXXAAAAA" + repete('.', 21)),          // 5 (10)
              enregistrement(3, 1, repete('<', 14) + repete('P', 15) + "..")}); // 15
        mois(2024, 3,
             {enregistrement(1, 1, "PPPPP" + repete('.', 26)),               // 5
              enregistrement(3, 1, repete('P', 31)),                         // 31
              enregistrement(4, 1, repete('P', 19) + repete('>', 12)),       // 19
              enregistrement(5, 2, repete('C', 31)),                         // 0 (31)
              enregistrement(6, 1, "PPP" + repete('.', 28))});               // 3
        mois(2024, 4, {enregistrement(1, 1, repete('P', 30) + ".")});      // after the quarter
    }
};

// The year 2024 of the yearly statistics and the indicators: the quarter's months, June,
// July, a price change on 16 September for section 2, a record of an unknown section in
// October, four children seen in November only; December 2023 for the year before.
// Daily prices: section 1 100.50 to 30 June and 110.00 from 1 July; section 2 80.25 to 15
// September and 90.00 from 16 September; in 2023 section 2 alone has a price, 75.00.
struct AnneeStat : TrimestreStat {
    AnneeStat()
    {
        ecrire("tables\\nsignal2.SSS", "1\t2024\t0101\t3006\t100.50\t\r\n1\t2024\t0107\t3112\t110.00\t\r\n"
                                        "2\t2023\t0101\t3112\t75.00\t\r\n2\t2024\t0101\t1509\t80.25\t\r\n"
                                        "2\t2024\t1609\t3112\t90.00\t\r\n\r\n\r\n");
        // 7: left in 2024, seen in 2023 only.
        ajouter({"RIOU", "Jeanne", "01012021", "15062024", "12052015", "1", "Riou", "Marc", "2870156000111", "11", "",
                 "1", "291", "MAL"});
        // 8: three years old on 31 December 2024 exactly; 9: no birth date; 10: too old for
        // any class; 11: four and a half.
        ajouter({"ABGRALL", "Malo", "01092024", "", "31122021", "2", "Abgrall", "Eric", "1800929000222", "22", "", "1",
                 "291", "MAL"});
        ajouter({"CARIOU", "Lou", "01092024", "", "00000000", "2", "Cariou", "Yves", "1800929000333", "33", "", "1", "291",
                 "MAL"});
        ajouter({"DANIEL", "Hervé"_w, "01092024", "", "01011990", "2", "Daniel", "Hervé"_w, "1900129000444", "44", "", "1",
                 "291", "MAL"});
        ajouter({"EVEN", "Nina", "01092024", "", "01072020", "2", "Even", "Tristan", "1820729000555", "55", "", "1", "291",
                 "MAL"});
        mois(2024, 6, {enregistrement(1, 1, repete('F', 10) + repete('P', 5) + repete('.', 16))}); // 15, 10 billed
        mois(2024, 7, {enregistrement(1, 1, repete('F', 5) + repete('P', 5) + repete('.', 21))});  // 10, 5 billed
        mois(2024, 9, {enregistrement(2, 2, repete('P', 31))});                 // 15 at 80.25, 15 at 90.00
        mois(2024, 10, {enregistrement(6, 5, "PP" + repete('.', 29))});         // section 5: counted in section 1
        mois(2024, 11,
             {enregistrement(8, 2, "PP" + repete('.', 29)), enregistrement(9, 2, "PP" + repete('.', 29)),
              enregistrement(10, 2, "PP" + repete('.', 29)), enregistrement(11, 2, "PP" + repete('.', 29))});
        mois(2023, 12,
             {enregistrement(1, 1, repete('P', 31)), enregistrement(2, 2, repete('P', 31)),
              enregistrement(4, 1, repete('A', 31)), enregistrement(7, 1, repete('P', 10) + repete('.', 21))});
    }
};

} // namespace essai
