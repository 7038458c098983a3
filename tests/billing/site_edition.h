/*
 * Builds the input of the edition tests as fixed-length records, whose fields are placed by column
 * counted from 1, and puts them on the disk of a test site. An invoice gives 384 characters and an
 * act 128; SiteEdition joins them without separators into the two files of cycle 505. Its
 * constructor sets the paths, files and tables first, and the case creation then works on that
 * same context. The default values of the invoices, acts, cases and tables agree with one another,
 * so changing one may require changing the others.
 */
#pragma once
// A billing site for the editions: data root D:\DORURIVU, extension DRV, program folder
// C:\QON with the shipped drawings and forfait table, two sections with their sheet, a
// caisse table, case files made through the case creation and the card save, and the
// invoice files of cycle 505 laid out position by position from the record layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "billing/edition.h"
#include "billing/forfait.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/masque.h"
#include "platform/cp1252.h"
#include "platform/imprimante.h"
#include "support/support.h"

namespace essai {

// Writes v at positions pos .. pos + width - 1 (from 1) of r, left-aligned, blank-filled.
inline void poserZone(std::string& r, int pos, int largeur, const std::string& v)
{
    // A value longer than the field loses its end, and a shorter one is filled with blanks: MARTIN
    // in 12 columns gets 6 blanks. The record keeps its length as long as the field lies wholly
    // inside it.
    std::string t = v;
    t.resize(size_t(largeur), ' ');
    r.replace(size_t(pos - 1), size_t(largeur), t);
}
// A number right-aligned and zero-filled, as the B2 fields hold them.
inline std::string zf(long long n, int largeur)
{
    std::string s = std::to_string(n < 0 ? -n : n);
    if (n < 0) s = "-" + s;
    // For example 5 in 3 columns gives 005. A number with more digits than the width is returned
    // whole, and poserZone would then keep only its leftmost digits.
    if (int(s.size()) < largeur) s.insert(0, size_t(largeur) - s.size(), '0');
    return s;
}

// One invoice of FAC-B: head (1-128), B2 invoice record (129-256), B2 totals (257-384).
struct FactureB {
    // The defaults make a complete invoice, so a test sets only the fields it is about.
    std::string regime = "01", caisseDest = "691", sansDest = "   ", section = "01", type = "2";
    std::string prix = "20261", taux = "100", caisse = "691";
    int dossier = 1, pc = 1;
    std::string mois = "03", rangDest = "1  ", lot = "7  ";
    long long numero = 5050001;
    int premiere = 1, derniere = 1;
    std::string nom = "MARTIN", prenom = "LEA";
    std::string zpc = "        ", zfa = "        ";
    int rang = 1;
    std::string lettre = "A";
    bool rappel = false;
    // block 2
    std::string nir = " 1850775123456", cle = "45", natOper = "1", centre = "0691", oriDroits = "3";
    std::string datePec = "260301", justif = "2", dateNais = "120315", rangNaiss = "1";
    std::string dateEntr = "260302", dateSort = "260327";
    // block 3
    long long totBases = 0, totRemb = 0, troc1 = 0;

    std::string enreg() const
    {
        // Starting from blanks means that columns no call fills, such as 24 to 28, stay blank.
        std::string r(384, ' ');
        poserZone(r, 1, 2, regime);
        poserZone(r, 3, 3, caisseDest);
        poserZone(r, 6, 3, sansDest);
        poserZone(r, 9, 2, section);
        poserZone(r, 11, 1, type);
        poserZone(r, 12, 5, prix);
        poserZone(r, 17, 3, taux);
        poserZone(r, 20, 3, caisse);
        poserZone(r, 23, 1, "O");
        // Drops the leading blank and the first digit, which leaves the 12 digits 850775123456.
        // The string must hold at least 2 characters, or substr throws.
        poserZone(r, 29, 12, nir.substr(2));
        // The case number is written twice: 12 gives 00012 here and 000000012 in block 2.
        poserZone(r, 41, 5, zf(dossier, 5));
        poserZone(r, 46, 2, zf(pc, 2));
        poserZone(r, 48, 2, mois);
        poserZone(r, 50, 3, rangDest);
        poserZone(r, 53, 3, lot);
        // The two zeros bring a seven-digit number to the nine columns of the field: 5050001
        // becomes 005050001.
        poserZone(r, 56, 9, "00" + std::to_string(numero));
        // The head holds these numbers left-aligned and blank-filled, unlike the zero-filled
        // fields of blocks 2 and 3.
        poserZone(r, 65, 5, std::to_string(premiere));
        poserZone(r, 70, 5, std::to_string(derniere));
        poserZone(r, 75, 12, nom);
        poserZone(r, 87, 12, prenom);
        poserZone(r, 99, 1, "1");
        poserZone(r, 100, 8, zpc);
        poserZone(r, 108, 8, zfa);
        // The same amount appears again in block 3, zero-filled: 199375 is followed by two blanks
        // here and becomes 00199375 there.
        poserZone(r, 116, 8, std::to_string(totRemb));
        poserZone(r, 124, 1, "1");
        std::string rg = std::to_string(rang);
        // Right-aligns the rank, so 7 is written after two blanks. The min keeps the unsigned
        // subtraction from wrapping around when the rank has more than three digits.
        poserZone(r, 125, 3, std::string(3 - std::min<size_t>(3, rg.size()), ' ') + rg);
        poserZone(r, 128, 1, lettre);
        // block 2, at 128 + its position
        const int b = 128;
        poserZone(r, b + 1, 1, "2");
        poserZone(r, b + 2, 9, "690000017");
        poserZone(r, b + 11, 14, nir);
        poserZone(r, b + 25, 2, cle);
        poserZone(r, b + 27, 3, "000");
        poserZone(r, b + 30, 9, "000000000");
        poserZone(r, b + 39, 1, natOper);
        poserZone(r, b + 40, 9, zf(dossier, 9));
        poserZone(r, b + 49, 2, "01");
        poserZone(r, b + 51, 3, caisse);
        poserZone(r, b + 54, 4, centre);
        poserZone(r, b + 58, 1, oriDroits);
        poserZone(r, b + 59, 6, datePec);
        poserZone(r, b + 65, 6, "000000");
        poserZone(r, b + 71, 3, caisse);
        poserZone(r, b + 74, 3, "000");
        poserZone(r, b + 77, 2, "10");
        poserZone(r, b + 79, 1, justif);
        poserZone(r, b + 80, 6, dateEntr);
        poserZone(r, b + 86, 9, "000000000");
        poserZone(r, b + 96, 6, dateNais);
        poserZone(r, b + 102, 1, rangNaiss);
        // The entry date is used for two fields of this block, at positions 80 and 103.
        poserZone(r, b + 103, 6, dateEntr);
        poserZone(r, b + 109, 6, dateSort);
        poserZone(r, b + 115, 2, zf(pc, 2));
        // block 3
        const int t = 256;
        poserZone(r, t + 1, 1, "5");
        poserZone(r, t + 2, 9, "000000012");
        poserZone(r, t + 11, 14, nir);
        poserZone(r, t + 25, 2, cle);
        poserZone(r, t + 27, 3, "000");
        poserZone(r, t + 30, 9, "000000000");
        poserZone(r, t + 39, 3, zf(derniere - premiere + 1, 3));
        poserZone(r, t + 42, 8, zf(totBases, 8));
        poserZone(r, t + 50, 8, zf(totRemb, 8));
        poserZone(r, t + 58, 8, "00000000");
        poserZone(r, t + 66, 8, "00000000");
        // The part of the bases that is not reimbursed; it is zero when both totals are equal.
        poserZone(r, t + 74, 8, zf(totBases - totRemb, 8));
        poserZone(r, t + 82, 8, zf(troc1, 8));
        poserZone(r, t + 90, 8, "00000000");
        // The columns between the previous field and this one, 98 to 114 of the block, stay blank.
        poserZone(r, t + 115, 8, zf(totBases + troc1, 8));
        // Index 383 is position 384, the last character of the record.
        if (rappel) r[383] = 'R';
        return r;
    }
};

// One act line of FAC-C (B2 record "3").
struct Acte {
    std::string mt = "41", dmt = "320", debut = "260302", fin = "260306", code = "SNS", marque = " ";
    int qte = 5;
    // Amounts are in cents. A negative rembour means that the whole montant is reimbursed, which
    // leaves 0 free to mean no reimbursement at all.
    long long montant = 0, rembour = -1, mutuelle = 0;
    std::string enreg() const
    {
        std::string r(128, ' ');
        poserZone(r, 1, 1, "3");
        poserZone(r, 2, 9, "00000012 ");
        // The insured number and its key are fixed to the defaults of FactureB; a test that
        // changes them in the invoice does not change them here.
        poserZone(r, 11, 14, " 1850775123456");
        poserZone(r, 25, 2, "45");
        poserZone(r, 27, 3, "000");
        poserZone(r, 30, 9, "000000000");
        poserZone(r, 39, 2, mt);
        poserZone(r, 41, 3, dmt);
        poserZone(r, 44, 6, debut);
        poserZone(r, 50, 6, fin);
        poserZone(r, 56, 5, code);
        poserZone(r, 61, 3, zf(qte, 3));
        poserZone(r, 65, 5, "00100");
        poserZone(r, 70, 1, marque);
        poserZone(r, 71, 5, "00000");
        // The unit price is a whole division in cents: 90625 for 5 days gives 18125. A quantity of
        // 0 takes the amount itself and so avoids dividing by zero.
        poserZone(r, 76, 7, zf(qte ? montant / qte : montant, 7));
        poserZone(r, 83, 8, zf(montant, 8));
        poserZone(r, 91, 3, "100");
        poserZone(r, 94, 8, zf(rembour < 0 ? montant : rembour, 8));
        // The amount and the mutuelle share together: 18125 and 2000 give 00020125.
        poserZone(r, 102, 8, zf(montant + mutuelle, 8));
        poserZone(r, 110, 7, "0000000");
        // This field ends the record at column 128; columns 117 to 121 before it stay blank.
        poserZone(r, 122, 7, zf(mutuelle, 7));
        return r;
    }
};

// Three act lines of March 2026: 5 days from the 2nd and 5 days from the 9th at 181.25 a
// day, then the 16th alone at 181.25.
inline std::vector<Acte> troisActes()
{
    std::vector<Acte> a(3);
    // The first line keeps the dates and the quantity of 5 from the Acte defaults, so changing
    // those changes this set. The three amounts add up to 199375.
    a[0].montant = a[1].montant = 90625;
    a[1].debut = "260309";
    a[1].fin = "260313";
    a[2].debut = a[2].fin = "260316";
    a[2].qte = 1;
    a[2].montant = 18125;
    return a;
}

// n act lines of one day each from 1 March 2026, line i (from 0) of montant(i) cents.
template <class F> std::vector<Acte> actesJournaliers(int n, F montant)
{
    // n must not be negative, and the dates exist only up to n = 31.
    std::vector<Acte> r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Days below 10 get a leading zero: i = 8 gives 09 and i = 9 gives 10.
        const std::string j = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        r[size_t(i)].debut = r[size_t(i)].fin = "2603" + j;
        r[size_t(i)].qte = 1;
        r[size_t(i)].montant = montant(i);
    }
    return r;
}

// A case with its identity and one care authorisation (regime 1, caisse 691, rate 100), made
// through the case creation and the card save; returns its number.
inline int ajouterCasFacture(Contexte& ctx, const std::string& nom, const std::string& prenom,
                             const std::string& assure, const std::string& prenomAssure,
                             const std::string& centre = "691", const std::vector<std::string>& adresse = {})
{
    // A failed creation is recorded but does not stop the function. The case must exist before
    // enregistrerDossier saves its content.
    EXPECT_TRUE(creerDossier(ctx));
    ContenuDossier c;
    // The card is a list of positional fields; those not set below stay empty but must be present.
    c.fiche.assign(22, "");
    c.fiche[0] = nom;
    c.fiche[1] = prenom;
    c.fiche[2] = "01092025";
    c.fiche[4] = "15032012";
    c.fiche[6] = "3 rue des Lilas";
    c.fiche[8] = "29200 Brest";
    c.fiche[15] = "1";
    c.codes.assign(20, "");
    c.suite.assign(5, "");
    std::vector<std::string> pc(24);
    pc[0] = assure;
    pc[1] = prenomAssure;
    // At most three address lines are taken, into items 2 to 4; further ones are ignored.
    for (size_t i = 0; i < adresse.size() && i < 3; ++i) pc[2 + i] = adresse[i];
    // The same 13 digits as the default of FactureB, which adds a leading blank, so the case and
    // its invoices name the same insured person.
    pc[6] = "1850775123456";
    pc[10] = centre;
    pc[12] = "691";
    pc[16] = "1";
    pc[17] = "100";
    c.pc = {pc};
    enregistrerDossier(ctx, c);
    // The new case is the last one, so the count of cases is also its number.
    return ctx.nbDossiers;
}

struct SiteEdition : Site {
    // The context keeps the address of this printer, so the site must not be copied or moved once
    // built.
    ImprimanteEnregistree imp;

    SiteEdition()
    {
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        ctx.extTables = "SSS";
        ctx.cheminReglages = "D:\\VBkodlaf";
        ctx.cheminAppli = "C:\\QON";
        ctx.cycleCourant = "505";
        ctx.imprimante = &imp;
        ctx.nbSections = 2;
        auto& d = ctx.fs();
        // The folders are created before any file is written into them.
        for (const char* f : {"D:\\DORURIVU\\factures", "D:\\DORURIVU\\tables", "D:\\DORURIVU\\travail",
                              "D:\\DORURIVU\\dossier0\\invnomen", "D:\\DORURIVU\\dossier0\\invnomas",
                              "D:\\DORURIVU\\dossier0\\invnumss", "D:\\DORURIVU\\dossier0\\invthera", "D:\\VBkodlaf",
                              "C:\\QON"})
            d.creerDossiers(f);
        // The masks, drawings and forfait table are copied from the source tree, so the editions
        // run on the files that are shipped.
        const std::filesystem::path inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
        d.ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(inst / "masque.SSS"));
        d.ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(inst / "inverse.SSS"));
        for (const char* f : {"11495.wmf", "11495a.wmf", "forfait.txt"})
            d.ecrireTout(std::string("C:\\QON\\") + f, lireFichier(inst / f));
        // These loads come after the paths are set and the files copied, since they take their
        // data through ctx.
        chargerMasque(ctx);
        chargerInverse(ctx);
        forfait::charger(ctx);
        // Letters are numbered from 1: 1 is A and 26 is Z.
        for (int i = 1; i <= 26; ++i) ctx.tabLettres[size_t(i)] = std::string(1, char('A' + i - 1));

        const char* sections[3][6] = {
            {},
            {"CMPP DU PORT", "290000001", "2 rue de Brest", "BP 12", "29000 QUIMPER", ""},
            {"HOPITAL DE JOUR", "290000019", "8 quai Nord", "", "29200 BREST", ""},
        };
        ctx.tabEtablissement.assign(3, std::vector<std::string>(7));
        // Rows and columns of the context table count from 1, while the columns of the local array
        // count from 0: the name at sections[1][0] goes to [1][1].
        for (int s = 1; s <= 2; ++s)
            for (int i = 1; i <= 6; ++i) ctx.tabEtablissement[size_t(s)][size_t(i)] = sections[s][i - 1];
        ctx.tabSignaletique[1][7] = "30002 00550 0000157841Z 25";
        // Entry 0 is a filler in these tables, so a section number serves directly as the index.
        // Section 1 gets 41 and 320, the defaults of an Acte.
        ctx.tabMT = {"", "41", "44"};
        ctx.tabDMT = {"", "320", "321"};
        ctx.tabTypeActeSection = {"", "SNS ", "PJ"};
        ctx.tabForfaitJournalier = {0.f, 0.f, 20.f};
        ctx.tabRegimes[1] = "REGIME GENERAL";
        ctx.tabRegimes[2] = "MSA";
        ctx.tabCaisses.assign(3, {});
        // Both caisses have the code 691 and differ by their regime, 1 or 2, so the code alone
        // does not identify a row. The second has an empty field 4, where the first has its long
        // name.
        ctx.tabCaisses[1] = {"", "CPAM", "1", "691", "CPAM DU RHONE", "276 COURS EMILE ZOLA", "", "69100 VILLEURBANNE", "", "", ""};
        ctx.tabCaisses[2] = {"", "MSA", "2", "691", "", "35 RUE DU PLAT", "", "69002 LYON", "", "", ""};
        // The count leaves out the filler row 0, so it is one less than the size of the table.
        ctx.nbCaisses = 2;
    }

    int ajouterCas(const std::string& nom, const std::string& prenom, const std::string& assure,
                   const std::string& prenomAssure, const std::string& centre = "691",
                   const std::vector<std::string>& adresse = {})
    {
        return ajouterCasFacture(ctx, nom, prenom, assure, prenomAssure, centre, adresse);
    }

    void ecrireFactures(const std::vector<FactureB>& f)
    {
        std::string o;
        // Records follow one another with no line ends, so invoice k, counted from 0, starts at
        // byte k x 384.
        for (const auto& e : f) o += e.enreg();
        ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-B.DRV", o);
    }
    void ecrireActes(const std::vector<Acte>& a)
    {
        std::string o;
        // Same layout with 128 bytes per act: the three lines of troisActes make 384 bytes.
        for (const auto& e : a) o += e.enreg();
        ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-C.DRV", o);
    }
    std::string lire(const std::string& sous) { return ctx.fs().lireTout("D:\\DORURIVU\\" + sous); }
    bool existe(const std::string& sous) { return ctx.fs().existe("D:\\DORURIVU\\" + sous); }

    // The answers of a validated parameter dialog: items 1..n.
    void parametres(const std::vector<std::string>& valeurs)
    {
        // valeurs[0] goes to item 1. Items past the end of the list keep the values they had, so a
        // shorter second list does not clear the first.
        for (size_t k = 0; k < valeurs.size(); ++k) ctx.tabParamEdition[k + 1].valeur = valeurs[k];
        ctx.retourParam = 1;
    }
};

// The texts of a recorded page with their top-left corners, in drawing order.
struct TexteEn {
    double x, y;
    std::string texte;
    double taille;
    bool gras;
};
// Traces of other kinds are skipped, so an index in the result is not an index in p.traces.
inline std::vector<TexteEn> textes(const ImprimanteEnregistree::Page& p)
{
    std::vector<TexteEn> r;
    for (const auto& t : p.traces)
        if (t.genre == Trace::Texte) r.push_back({t.x1, t.y1, t.texte, t.police.taille, t.police.gras});
    return r;
}

} // namespace essai
