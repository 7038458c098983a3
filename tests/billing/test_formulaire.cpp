/*
 * Prints invoices on the hospital form through a recording printer and compares each page with
 * texts expected at exact positions. The fixture writes act lines and invoices to files,
 * edition::cal3 loads them into a grid, and formulaire::cal6bis prints from that grid, so data
 * changed in a test must be written by charger() before it reaches a page. Edition parameters, by
 * contrast, can be changed between two printings. Beyond the layout, the tests cover the choice of
 * form, totals, reminders, number ranges and the ways a printing can fail. A failed printing must
 * leave no document and no PreFac.DRV, the file written once an edition has run.
 */
#include <gtest/gtest.h>

#include "billing/dessin.h"
#include "billing/edition.h"
#include "billing/formulaire.h"
#include "billing/site_edition.h"
#include "common/echec.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "platform/cp1252.h"

using essai::Acte;
using essai::FactureB;

namespace {

// Cycle 505 with one invoice of three act lines for case 1; the set "file95-U" validated
// for the standard form.
struct Formulaire : essai::SiteEdition {
    // f and actes are the editable source data; g is what cal3 builds from them. listes records
    // the calls that cal6bis makes to enable or disable the lists.
    std::vector<FactureB> f;
    std::vector<Acte> actes;
    Grille g;
    std::vector<bool> listes;
    Formulaire()
    {
        ajouterCas("MARTIN", "LEA", "MARTIN", "PAUL");
        ctx.installation->ecrire("support/telephone", "04 00 00 00 00");
        actes = essai::troisActes();
        // The third line has nothing in rembour and all of its 181.25 in mutuelle. A printed line
        // adds the two, so it still shows 181.25.
        actes[2].rembour = 0;
        actes[2].mutuelle = 18125;
        f.resize(1);
        // First and last act lines are numbered from 1 and both belong to the invoice.
        f[0].premiere = 1;
        f[0].derniere = 3;
        // The values fill tabParamEdition from index 1: 7 is the standard form, 8 the light one, 9
        // the pre-printed one, 10 and 11 the shifts across and down, 12 the signatory.
        parametres({"1", "Imprimante de test", "V", "9", "", "15032026", "OUI", "", "", "", "", " m. dupont "});
    }
    // Call it again after changing f or actes, otherwise the grid keeps the old invoices. A failed
    // ASSERT here leaves only this helper; the test that called it goes on.
    void charger()
    {
        ecrireActes(actes);
        ecrireFactures(f);
        ASSERT_EQ(edition::cal3(ctx, g), edition::Chargement::Pret);
    }
    // An empty bound leaves that side of the range open. Each call that prints adds a document to
    // the recording, so a second printing is read with page(0, 1).
    formulaire::Resultat imprimer(const std::string& de = "", const std::string& a = "")
    {
        edition::Selection s;
        s.grille = &g;
        s.de = de;
        s.a = a;
        s.liste = [this](bool v) { listes.push_back(v); };
        return formulaire::cal6bis(ctx, s);
    }
    const ImprimanteEnregistree::Page& page(size_t p = 0, size_t d = 0) const { return imp.documents().at(d).pages.at(p); }
};

// The invoice's own texts (Courier) of a page: position -> text, with their sizes.
struct Champ {
    double x, y;
    std::string texte;
    double taille = 10;
};
// Matching on part of the name takes both Courier New and plain Courier. Each text is also checked
// to be bold on the way.
std::vector<Champ> champs(const ImprimanteEnregistree::Page& p)
{
    std::vector<Champ> r;
    for (const auto& t : p.traces)
        if (t.genre == Trace::Texte && t.police.nom.find("Courier") != std::string::npos) {
            EXPECT_TRUE(t.police.gras) << t.texte;
            r.push_back({t.x1, t.y1, t.texte, t.police.taille});
        }
    return r;
}
// Arial texts are the labels of the drawing, so they count as part of it, like lines and
// rectangles.
size_t traitsDuDessin(const ImprimanteEnregistree::Page& p)
{
    size_t n = 0;
    for (const auto& t : p.traces)
        if (t.genre != Trace::Texte || t.police.nom == "Arial") ++n;
    return n;
}

// Each expected text must be found exactly once at its position, which also catches a field
// printed twice. Extra texts elsewhere go unnoticed, so a test that needs a complete page compares
// the counts as well.
void attendre(const std::vector<Champ>& obtenus, const std::vector<Champ>& attendus)
{
    for (const auto& a : attendus) {
        int trouves = 0;
        for (const auto& o : obtenus)
            if (o.x == a.x && o.y == a.y) {
                ++trouves;
                EXPECT_EQ(o.texte, a.texte) << a.x << "," << a.y;
                EXPECT_EQ(o.taille, a.taille) << a.x << "," << a.y << " " << a.texte;
            }
        EXPECT_EQ(trouves, 1) << a.x << "," << a.y << " " << a.texte;
    }
}

// Every field of the standard invoice of the fixture, at its place (no shift).
std::vector<Champ> facture1(double d = 0, double e = 0)
{
    std::vector<Champ> c = {
        {6000, 750, "Destinataire <1-691-Frais de séjour> *** Centre 069"_w},
        {13600, 750, "15032026 "},
        {300, 1200, "CMPP DU PORT"},
        {4500, 1200, "NO FINESS 290000001"},
        {300, 1400, "2 rue de Brest  "},
        {300, 1600, "BP 12  "},
        {300, 1800, "29000 QUIMPER  "},
        {4500, 1800, "RIB : 30002 00550 0000157841Z 25 "},
        {11500, 1200, "7 "},
        {11500, 1430, "5050001"},
        {11500, 1670, "1 "},
        {11500, 1900, "1 "},
        {13000, 1900, "X"},
        {2700, 2500, "MARTIN LEA"},
        {10500, 2500, "MARTIN PAUL"},
        {6800, 2900, "15032012 1"},
        {10500, 2900, "1850775123456 45"},
        {3000, 3150, "691"},
        {8300, 3500, "3 rue des Lilas  29200 Brest"},
        {6900, 4300, "X"},
        {6500, 9000, "  1993.75"},
        {6000, 9500, "  1993.75"},
        {9500, 9500, "X"},
        {12200, 9500, "X"},
        {3400, 10400, "CPAM DU RHONE 276 COURS EMILE ZOLA  69100 VILLEURBANNE  "},
        {12700, 9550, "M. DUPONT", 7},
    };
    // Each row is quantity times unit price: 5 x 181.25 = 906.25. The three rows add up to 906.25
    // + 906.25 + 181.25 = 1993.75, the total expected above.
    const char* lignes[3][8] = {{"41", "320", "SNS", "02032026", "06032026", "181.25", " 5", "   906.25"},
                                {"41", "320", "SNS", "09032026", "13032026", "181.25", " 5", "   906.25"},
                                {"41", "320", "SNS", "16032026", "16032026", "181.25", " 1", "   181.25"}};
    const double xs[8] = {400, 950, 1500, 2000, 3150, 4600, 5700, 6500};
    // Rows are 250 apart, so the third one is at 6500.
    for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 8; ++k) c.push_back({xs[k], 6000.0 + 250 * l, lignes[l][k]});
    // The shift must be applied before the last two texts are added, since those keep their place.
    for (auto& x : c) {
        x.x += d;
        x.y += e;
    }
    // never shifted
    c.push_back({11500, 10625, std::string(27, 'X'), 7});
    c.push_back({11500, 10925, "Imprimé officiel agréé"_w, 7});
    return c;
}

} // namespace

TEST(Formulaire, FormulaireStandardDessineSousLeTexte)
{
    Formulaire s;
    s.charger();
    auto r = s.imprimer();
    // cal6bis reports success apart from the number of invoices, because an empty range also
    // counts as a completed printing.
    ASSERT_TRUE(r.imprime);
    EXPECT_EQ(r.factures, 1);
    ASSERT_EQ(s.imp.documents().size(), 1u);
    ASSERT_EQ(s.imp.documents()[0].pages.size(), 1u);
    const auto& p = s.page();
    EXPECT_EQ(p.orientation, Orientation::Paysage);
    const auto c = champs(p);
    attendre(c, facture1());
    EXPECT_EQ(c.size(), facture1().size()); // nothing else: no reminder, no right column total

    // the drawing first, from its corner at (200, 100), as the shipped file holds it
    auto l = dessin::lire(s.ctx.fs().lireTout("C:\\QON\\11495.wmf"));
    ASSERT_TRUE(l.dessin);
    // One trace per element of the drawing: none is lost and no other shape is added.
    EXPECT_EQ(traitsDuDessin(p), l.dessin->elements.size());
    // The drawing has to come first so that the invoice's texts lie on top of it.
    ASSERT_EQ(p.traces[0].genre, Trace::Rectangle);
    EXPECT_EQ(p.traces[0].x1, 200);
    EXPECT_EQ(p.traces[0].y1, 100);
    EXPECT_EQ(s.ctx.facturation.fondFormulaire, "OUI");

    EXPECT_EQ(s.lire("PreFac.DRV"), "15/03/2026 10:00:00");
    // The lists are switched off for the duration of the printing and on again at the end.
    EXPECT_EQ(s.listes, (std::vector<bool>{false, true}));
    EXPECT_EQ(s.ctx.moisCourant, "3");
    EXPECT_EQ(s.ctx.anneeCourante, "2026");
    EXPECT_EQ(s.ctx.numDossier, "00001");
}

TEST(Formulaire, FormulaireAllegeEtFormulaireExterneDecale)
{
    Formulaire s;
    // The choices are read without regard to case or surrounding blanks: "non" and " oui" work
    // like NON and OUI.
    s.ctx.tabParamEdition[7].valeur = "non";
    s.ctx.tabParamEdition[8].valeur = " oui";
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    auto leger = dessin::lire(s.ctx.fs().lireTout("C:\\QON\\11495a.wmf"));
    auto standard = dessin::lire(s.ctx.fs().lireTout("C:\\QON\\11495.wmf"));
    ASSERT_TRUE(leger.dessin && standard.dessin);
    // Without this the test could not tell the two drawings apart by their number of elements.
    EXPECT_LT(leger.dessin->elements.size(), standard.dessin->elements.size());
    EXPECT_EQ(traitsDuDessin(s.page()), leger.dessin->elements.size());
    attendre(champs(s.page()), facture1());

    // pre-printed forms: nothing drawn, every text but the two last shifted
    s.ctx.tabParamEdition[8].valeur = "";
    s.ctx.tabParamEdition[9].valeur = "OUI";
    s.ctx.tabParamEdition[10].valeur = "-100";
    s.ctx.tabParamEdition[11].valeur = "+200";
    ASSERT_TRUE(s.imprimer().imprime);
    // Same fixture and same grid, so this is the second document.
    const auto& p = s.page(0, 1);
    EXPECT_EQ(traitsDuDessin(p), 0u);
    attendre(champs(p), facture1(-100, 200));
    EXPECT_EQ(s.ctx.facturation.fondFormulaire, "");

    // the standard form comes first when two are chosen
    s.ctx.tabParamEdition[7].valeur = "OUI";
    // Parameter 9 is still OUI here, so both the standard and the pre-printed form are asked for.
    EXPECT_EQ(formulaire::modele(s.ctx), formulaire::Modele::Standard);
}

TEST(Formulaire, FactureDeVingtTroisLignesSurDeuxFeuillets)
{
    Formulaire s;
    // Line i is worth 10.00 plus i cents, so a line in the wrong place or a total over the wrong
    // lines gives a different figure.
    s.actes = essai::actesJournaliers(23, [](int i) { return 1000 + i; });
    s.f[0].derniere = 23;
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    ASSERT_EQ(s.imp.documents()[0].pages.size(), 2u);
    auto montant = [](int i) { return aDroite(montants::texte(1000 + i, '.'), 9); };
    std::vector<Champ> p1, p2;
    for (int i = 0; i < 20; ++i) {
        const double dx = i < 10 ? 0 : 7900;
        const double y = 6000 + 250 * (i % 10);
        std::string j = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
        p1.push_back({dx + 2000, y, j + "032026"});
        p1.push_back({dx + 6500, y, montant(i)});
    }
    // 10 x 10.00 + 0.45, 10 x 10.00 + 1.45
    p1.push_back({6500, 9000, "   100.45"});
    p1.push_back({14400, 9000, "   101.45"});
    for (int i = 20; i < 23; ++i) {
        p2.push_back({2000, 6000.0 + 250 * (i - 20), std::to_string(i + 1) + "032026"});
        p2.push_back({6500, 6000.0 + 250 * (i - 20), montant(i)});
    }
    // 10.20 + 10.21 + 10.22 = 30.63 for the column, and 100.45 + 101.45 + 30.63 = 232.53 for the
    // whole invoice.
    p2.push_back({6500, 9000, "    30.63"});
    p2.push_back({6000, 9500, "   232.53"});
    const auto c1 = champs(s.page(0)), c2 = champs(s.page(1));
    attendre(c1, p1);
    attendre(c2, p2);
    // the invoice total only under the last lines; the head and the form on both sheets
    for (const auto& c : c1) EXPECT_FALSE(c.x == 6000 && c.y == 9500);
    // With three lines on this sheet the right column is empty and gets no total, not even a zero.
    for (const auto& c : c2) EXPECT_FALSE(c.x == 14400 && c.y == 9000);
    EXPECT_GT(traitsDuDessin(s.page(1)), 0u);
    attendre(c2, {{11500, 1430, "5050001"}, {2700, 2500, "MARTIN LEA"}});
}

TEST(Formulaire, RappelNegatif)
{
    Formulaire s;
    s.actes.resize(1);
    s.actes[0].qte = 1;
    s.actes[0].montant = 1250;
    s.f[0].derniere = 1;
    s.f[0].rappel = true;
    // natOper "5" makes the reminder negative; the next test leaves it alone and gets RAPPEL
    // POSITIF.
    s.f[0].natOper = "5";
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    // Only the totals carry the minus sign, placed before the padded amount, while the line and
    // its unit price stay positive.
    attendre(champs(s.page()), {{14100, 450, "RAPPEL NEGATIF"},
                                {6500, 6000, "    12.50"},
                                {4600, 6000, "12.50"},
                                {6500, 9000, "-    12.50"},
                                {6000, 9500, "-    12.50"},
                                {6000, 750, "Destinataire <1-691-Frais de séjour> Centre 069"_w}});
}

TEST(Formulaire, ForfaitJournalierDesActes)
{
    Formulaire s;
    s.f[0].section = "02";
    s.f[0].lettre = "B";
    s.actes[1].code = "PA";
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    const auto c = champs(s.page());
    // "SNS+FJ" is longer than the bare code, so it starts at 1400 in size 8 instead of 1500 in
    // size 10. The PA line gets no suffix.
    attendre(c, {{1400, 6000, "SNS+FJ", 8}, {1500, 6250, "PA"}, {1400, 6500, "SNS+FJ", 8},
                 {300, 1200, "HOPITAL DE JOUR"}});
    // no bank details for section 2
    for (const auto& x : c) EXPECT_FALSE(x.x == 4500 && x.y == 1800);

    // a reminder never gets "+FJ"; a stay ending on a day the table does not cover warns
    s.f[0].rappel = true;
    // Year, month, day in two digits each: 15 March 1999.
    s.f[0].dateSort = "990315";
    s.charger();
    // The expected message must be announced before printing. The warning is both shown and
    // returned, and the invoice is printed all the same.
    s.dialogues->attendMessage(edition::messageForfait() + "  Facture 5050001 dossier 1");
    auto r = s.imprimer();
    ASSERT_TRUE(r.imprime);
    EXPECT_EQ(r.avertissements.size(), 1u);
    attendre(champs(s.page(0, 1)), {{1500, 6000, "SNS"}, {14100, 450, "RAPPEL POSITIF"}});
    s.dialogues->verifierFin();
}

TEST(Formulaire, AdresseDeLaCaisseEtMontantsDUnMillion)
{
    Formulaire s;
    s.f[0].regime = "02";
    // 999999.99 + 99999.99 = 1099999.98 for the line; adding the two other lines of 906.25 gives
    // 1101812.48.
    s.actes[2].rembour = 99999999;
    s.actes[2].mutuelle = 9999999;
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    // the caisse row without a name gives the regime's label first
    attendre(champs(s.page()), {{3400, 10400, "MSA 35 RUE DU PLAT  69002 LYON  "},
                                {6000, 750, "Destinataire <2-691-Frais de séjour> Centre 069"_w},
                                {6500 - 120, 6500, "1099999.98"},
                                {6500 - 120, 9000, "1101812.48"},
                                {6000 - 120, 9500, "1101812.48"}});

    s.f[0].regime = "03";
    s.f[0].caisseDest = "100";
    s.charger();
    ASSERT_TRUE(s.imprimer().imprime);
    // No address is found for this caisse: the blanks that separate its parts are still printed
    // and the invoice goes out.
    attendre(champs(s.page(0, 1)), {{3400, 10400, "     "}});
}

TEST(Formulaire, PlageDesNumeros)
{
    Formulaire s;
    s.f.resize(3, s.f[0]);
    s.f[1].numero = 5050002;
    s.f[2].numero = 5050003;
    s.f[2].rang = 2;
    s.charger();
    EXPECT_EQ(s.imprimer("5050002", "").factures, 2);
    EXPECT_EQ(s.imp.documents().back().pages.size(), 2u);
    // Both bounds are included, so equal bounds select a single invoice.
    EXPECT_EQ(s.imprimer("5050002", "5050002").factures, 1);
    EXPECT_EQ(s.imprimer("", "").factures, 3);
    // no invoice in the range: nothing sent, PreFac written all the same
    s.ctx.fs().ecrireTout("D:\\DORURIVU\\PreFac.DRV", "");
    auto r = s.imprimer("6000000", "");
    EXPECT_TRUE(r.imprime);
    EXPECT_EQ(r.factures, 0);
    // Three editions printed something; the fourth, with an empty range, opened no document.
    EXPECT_EQ(s.imp.documents().size(), 3u);
    EXPECT_EQ(s.lire("PreFac.DRV"), "15/03/2026 10:00:00");
}

TEST(Formulaire, VerificationsAvantImpression)
{
    struct Cas {
        const char* nom;
        std::function<void(Formulaire&)> preparer;
        std::string message;
        // True when the check ends the program through FinProgramme, false when cal6bis merely
        // returns without printing.
        bool fin;
    };
    const std::vector<Cas> cas = {
        {"sans formulaire", [](Formulaire& s) { s.ctx.tabParamEdition[7].valeur = "NON"; }, "Voir choix du formulaire ",
         false},
        {"dessin absent", [](Formulaire& s) { s.ctx.fs().supprimer("C:\\QON\\11495.wmf"); },
         "Fichier C:\\QON\\11495.wmf  absent contacter 04 00 00 00 00", true},
        {"dessin vide", [](Formulaire& s) { s.ctx.fs().ecrireTout("C:\\QON\\11495.wmf", ""); },
         "Fichier C:\\QON\\11495.wmf  absent contacter 04 00 00 00 00", true},
        {"dessin abîmé", [](Formulaire& s) { s.ctx.fs().ecrireTout("C:\\QON\\11495.wmf", "\x01\x00\x09\x00"); },
         "Fichier C:\\QON\\11495.wmf  illisible (ligne 1 : caractère de contrôle) contacter 04 00 00 00 00"_w, true},
        {"sans courier", [](Formulaire& s) { s.imp.setPolices({"Arial", "Times New Roman"}); }, "Police courier absente",
         true},
        {"taux", [](Formulaire& s) { s.f.push_back(s.f[0]); s.f[1].taux = "019"; s.f[1].numero = 6000000; },
         "Impression impossible (taux non valide (colonne taux))", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Formulaire s;
        // Must run before charger(), so that the invoice added by the last case reaches the files.
        c.preparer(s);
        s.charger();
        s.dialogues->attendMessage(c.message);
        if (c.fin) EXPECT_THROW(s.imprimer(), FinProgramme);
        else EXPECT_FALSE(s.imprimer().imprime);
        // Whatever the cause, no document is sent or left open, and PreFac.DRV is not written.
        EXPECT_TRUE(s.imp.documents().empty());
        EXPECT_FALSE(s.imp.documentEnCours());
        EXPECT_FALSE(s.existe("PreFac.DRV"));
        s.dialogues->verifierFin();
    }
}

TEST(Formulaire, SansArialLImpressionContinue)
{
    Formulaire s;
    s.imp.setPolices({"Courier", "Times New Roman"});
    s.charger();
    // A missing Arial only gives a message, unlike a missing Courier, which ends the program in
    // the test above.
    s.dialogues->attendMessage("Arial n'existe pas");
    ASSERT_TRUE(s.imprimer().imprime);
    // the plain Courier stands in for Courier New
    bool courier = false;
    for (const auto& t : s.page().traces)
        if (t.genre == Trace::Texte && t.texte == "5050001") courier = t.police.nom == "Courier";
    EXPECT_TRUE(courier);
}

TEST(Formulaire, PanneDImprimante)
{
    Formulaire s;
    s.charger();
    s.imp.simulerPanne();
    s.dialogues->attendMessage("Erreur imprimante ! Veuillez vérifier vos connexions.\r\n\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form1.cal6bis"_w);
    // The printer error is caught inside cal6bis and turned into a message and a false result; it
    // does not reach the caller.
    EXPECT_FALSE(s.imprimer().imprime);
    // A recorded message starts with its title and a bar, hence the 12 characters compared.
    EXPECT_EQ(s.dialogues->vus().back().substr(0, 12), "FACTURATION|");
    EXPECT_FALSE(s.existe("PreFac.DRV"));
    EXPECT_FALSE(s.imp.documentEnCours());
    // the act-line file is free again: the same edition runs at once
    s.imp.simulerPanne(false);
    ASSERT_TRUE(s.imprimer().imprime);
    EXPECT_TRUE(s.existe("PreFac.DRV"));
}

namespace {

// Whether a segment crosses the inside of a text's box.
bool traverse(const Trace& t, double x1, double y1, double x2, double y2)
{
    const double a = t.x1, b = t.y1, c = t.x2, d = t.y2;
    if (y1 == y2) return y1 > b && y1 < d && std::max(x1, x2) > a && std::min(x1, x2) < c;
    if (x1 == x2) return x1 > a && x1 < c && std::max(y1, y2) > b && std::min(y1, y2) < d;
    return false;
}

} // namespace

TEST(Formulaire, LesTextesTombentDansLesCasesDuDessin)
{
    for (const char* forme : {"standard", "allégé"}) {
        SCOPED_TRACE(forme);
        Formulaire s;
        if (std::string(forme) != "standard") {
            s.ctx.tabParamEdition[7].valeur = "";
            s.ctx.tabParamEdition[8].valeur = "OUI";
        }
        // the longest texts the fields take
        s.f[0].rappel = true;
        s.f[0].natOper = "5";
        // Twenty lines fill both columns of the sheet, which puts a text in every row of the
        // table.
        s.actes.assign(20, s.actes[0]);
        s.f[0].derniere = 20;
        s.charger();
        ASSERT_TRUE(s.imprimer().imprime);
        const auto& p = s.page();
        std::vector<const Trace*> champs, traits, etiquettes;
        for (const auto& t : p.traces) {
            // Filled shapes are left out: a text may lie on a shaded area, but not across a line.
            if (t.genre == Trace::Texte) (t.police.nom == "Arial" ? etiquettes : champs).push_back(&t);
            else if (t.remplissage < 0) traits.push_back(&t);
        }
        // Guards the loops below, which would pass without checking anything if the texts were not
        // recognised.
        ASSERT_GT(champs.size(), 60u);
        for (const Trace* c : champs) {
            SCOPED_TRACE(c->texte);
            EXPECT_GE(c->x1, 200);
            EXPECT_LE(c->x2, 16000);
            EXPECT_LE(c->y2, 11250);
            for (const Trace* l : traits) {
                if (l->genre == Trace::Ligne) {
                    EXPECT_FALSE(traverse(*c, l->x1, l->y1, l->x2, l->y2)) << "ligne " << l->x1 << "," << l->y1;
                } else {
                    // A frame is tested by its four sides, so a text wholly inside it is accepted.
                    EXPECT_FALSE(traverse(*c, l->x1, l->y1, l->x2, l->y1) || traverse(*c, l->x1, l->y2, l->x2, l->y2) ||
                                 traverse(*c, l->x1, l->y1, l->x1, l->y2) || traverse(*c, l->x2, l->y1, l->x2, l->y2))
                        << "cadre " << l->x1 << "," << l->y1 << " " << l->x2 << "," << l->y2;
                }
            }
            // Two boxes overlap only if they do so both across and down; sharing an edge is
            // allowed.
            for (const Trace* e : etiquettes)
                EXPECT_FALSE(c->x1 < e->x2 && e->x1 < c->x2 && c->y1 < e->y2 && e->y1 < c->y2) << e->texte;
        }
    }
}

TEST(Formulaire, FichierDesLignesDActesAbime)
{
    Formulaire s;
    s.charger();
    // The file is replaced after loading, so printing is what meets the damage: 130 bytes are not
    // a whole number of records, and error 59 is the Visual Basic number for a bad record length.
    s.ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-C.DRV", std::string(130, '3'));
    s.dialogues->attendMessage("erreur grave  59");
    EXPECT_THROW(s.imprimer(), FinProgramme);
    EXPECT_TRUE(s.imp.documents().empty());
    EXPECT_FALSE(s.existe("PreFac.DRV"));
    // an invoice naming lines beyond the file: nothing half printed either
    s.ecrireActes({s.actes[0]});
    s.dialogues->attendMessage("erreur grave  62");
    EXPECT_THROW(s.imprimer(), FinProgramme);
    EXPECT_TRUE(s.imp.documents().empty());
    EXPECT_FALSE(s.imp.documentEnCours());
}
