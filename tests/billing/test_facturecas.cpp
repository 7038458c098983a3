// The billing of one case without a site: tables in a Contexte, the case in memory.
#include <gtest/gtest.h>

#include "billing/b2.h"
#include "billing/facturecas.h"
#include "billing/fichiersfac.h"
#include "billing/forfait.h"
#include "billing/regles.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace {

using facturation::ArretRun;
using facturation::DonneesCas;
using facturation::EtatRun;
using facturation::ParametresCas;

// Act line k of an invoice.
std::string_view ligneC(const facturation::Facture& f, size_t k) { return std::string_view(f.lignesC).substr(k * 128, 128); }

// The smallest context in which a case can be billed: one section, one establishment, one caisse
// and one regime. Entry 0 of these tables is a blank placeholder because they are indexed from 1.
// Tests change single entries after construction, so each builds its own.
struct Tables {
    Contexte ctx;
    Tables()
    {
        ctx.nbSections = 1;
        b2::preparerDispositions(ctx);
        ctx.tabEtablissement = {{}, {"", "CMP", "750000001", "", "", "", ""}};
        ctx.tabMT = {"", "07"};
        ctx.tabDMT = {"", "123"};
        ctx.tabTypeActeSection = {"", "SNS"};
        ctx.tabForfaitJournalier = {0, 0};
        ctx.tabForfaitFamille = {"", ""};
        // Each of the 50 slots holds one period, 1 January to 31 December, at 45.50, so the price
        // stays the same whatever year a test picks.
        for (int y = 1; y <= 50; ++y) ctx.tabPeriodesPrix[size_t(y)][1] = std::string("0101") + "1231" + "    45.50";
        ctx.tabCaisses = {{}, {"", "", "1", "751", "CPAM", "", "", "", "", "", ""}};
        ctx.nbCaisses = 1;
        ctx.tabRegimes[1] = "Régime général";
        for (int i = 1; i <= 26; ++i) ctx.tabLettres[size_t(i)] = std::string(1, char('A' + i - 1));
        // The daily charge is 13.00 from 2000 and 20.00 from 2018, and nothing is defined before
        // 2000. A day in 2026 therefore costs 45.50 + 20.00 = 65.50.
        ctx.facturation.tabForfaits = forfait::lire("01012000 1300\n01012018 2000\n").periodes;
        ctx.extCible = "DRV";
    }
};

// Builds case 1, which bills without trouble: one coverage at 100 percent for caisse 751, valid
// from 1991 to 2039, and one act per given day. Tests then spoil or complete single fields.
DonneesCas cas(const std::vector<Date>& jours, char code = 'P')
{
    DonneesCas c;
    c.numero = 1;
    c.fiche[1] = "MARTIN";
    c.fiche[2] = "Lucas";
    c.fiche[3] = "01092025";
    c.fiche[5] = "15032016";
    c.fiche[16] = "1";
    facturation::PriseEnCharge p;
    p.r[7] = "1800375123456";
    p.r[8] = "92";
    p.r[9] = "O";
    p.r[11] = "12";
    p.r[13] = "751";
    p.r[15] = "01011991";
    p.r[16] = "31122039";
    p.r[17] = "1";
    p.r[18] = "100";
    c.pcs = {p};
    c.nbPCBloc = 1;
    // Any value that can't be the eve of the first day will do, so the first act isn't marked as
    // following another.
    int precedent = -10;
    for (const Date& d : jours) {
        int n = int(dates::numeroJour(d));
        // The fifth argument is true only when this day comes right after the previous one. A
        // repeated day has the same number and gives false.
        regles::ajouterJourHistorique(c.historique, "01", d, code, n == precedent + 1, 1);
        precedent = n;
    }
    return c;
}

// Takes the case by value so that a test can pass a temporary, and facturerCas works on this copy.
void facturer(const Contexte& ctx, const ParametresCas& p, DonneesCas d, EtatRun& r)
{
    facturation::facturerCas(ctx, p, d, r);
}

// Gives n consecutive days starting with d itself.
std::vector<Date> suite(Date d, int n)
{
    std::vector<Date> r;
    for (int i = 0; i < n; ++i) r.push_back(dates::ajouterJours(d, i));
    return r;
}

// Keeps just the texts of the report, in order, so that a test can search them or index them.
std::vector<std::string> textes(const EtatRun& r)
{
    std::vector<std::string> t;
    for (const auto& l : r.rapport) t.push_back(l.texte);
    return t;
}

// Pins the limit of 600 acts in a case on both sides. At 600 everything is billed. At 601 the case
// is refused whole, with no exception: no invoice, no facM data, a count back at 0, and the reason
// as the last line of the report.
TEST(FactureCas, SixCentsActesFacturesSixCentUnRefuses)
{
    Tables t;
    {
        EtatRun r;
        facturer(t.ctx, {}, cas(suite({2024, 1, 1}, 600)), r);
        EXPECT_EQ(r.nbJoursFacturables, 600);
        EXPECT_EQ(r.nbJoursFactures, 600);
        // One invoice a month, a new one after 31 acts: January 2024 to August 2025.
        EXPECT_EQ(r.nbFacturesRun, int64_t(r.factures.size()));
        int64_t lignes = 0;
        // Act lines are 128 bytes each and stored end to end, so the length gives their number.
        for (const auto& f : r.factures) lignes += int64_t(f.lignesC.size() / 128);
        EXPECT_EQ(lignes, r.nbLignesActes);
        // facM grows by 34 bytes for each act billed.
        EXPECT_EQ(r.facM.size(), 600u * 34);
    }
    {
        EtatRun r;
        facturer(t.ctx, {}, cas(suite({2024, 1, 1}, 601)), r);
        EXPECT_EQ(r.nbJoursFacturables, 0);
        EXPECT_TRUE(r.factures.empty());
        EXPECT_TRUE(r.facM.empty());
        ASSERT_FALSE(r.rapport.empty());
        EXPECT_EQ(r.rapport.back().texte, "Trop d'actes à facturer maxi= 600 dossier  1"_w);
    }
}

TEST(FactureCas, TrenteEtUnActesParFactureAuPlus)
{
    Tables t;
    EtatRun r;
    // 31 days of March, and the 1st of April: two invoices (a month each).
    facturer(t.ctx, {}, cas(suite({2026, 3, 1}, 32)), r);
    ASSERT_EQ(r.factures.size(), 2u);
    // The 31 days of March share one act line, with quantity 031 at position 61, counted from 1.
    EXPECT_EQ(fac::zone(ligneC(r.factures[0], 0), {61, 3}), "031");

    // 32 acts in one month (the 2nd given twice, which phase 2 never hands on): the 32nd
    // opens a second invoice of March.
    EtatRun r2;
    std::vector<Date> jours = suite({2026, 3, 1}, 31);
    // Index 2 is just after the 2nd of March, so the days stay in order. The extra act makes 32
    // without leaving the month, which separates the limit of 31 acts from the change of month.
    jours.insert(jours.begin() + 2, Date{2026, 3, 2});
    facturer(t.ctx, {}, cas(jours), r2);
    ASSERT_EQ(r2.factures.size(), 2u);
    EXPECT_EQ(fac::zone(r2.factures[1].enreg, fac::entete::MoisPremierActe), "03");
    // The repeated day counts as an act billed, like the others.
    EXPECT_EQ(r2.nbJoursFactures, 32);
}

TEST(FactureCas, FacturesNegativesForceesEtActesAvant1991)
{
    Tables t;
    ParametresCas p;
    p.forcageNegatif = true;
    EtatRun r;
    DonneesCas d = cas({{1989, 12, 1}, {1990, 6, 1}, {2026, 3, 2}});
    // Moves the start of the coverage back from 1991 to 1980, so the two old acts are within it
    // and are left out because of their dates, not for want of coverage.
    d.pcs[0].r[15] = "01011980";
    facturation::facturerCas(t.ctx, p, d, r);
    ASSERT_EQ(r.factures.size(), 1u);
    // Offset 128 + 38 is position 39 of the second 128-byte block. The value 5 marks the forced
    // negative invoice.
    EXPECT_EQ(r.factures[0].enreg[128 + 38], '5'); // NAT OPER
    auto t2 = textes(r);
    EXPECT_NE(std::find(t2.begin(), t2.end(), "Dossier 00001  Anomalie acte non facturé antérieur à 1990  19891201"_w),
              t2.end());
    EXPECT_NE(std::find(t2.begin(), t2.end(), "Acte non marqué antérieur à 1991 !!! date 19900601"_w), t2.end());
    // The acts of 1989 and 1990 each get their own message but both count as not billed, which
    // leaves the 2026 act alone on the single invoice.
    EXPECT_EQ(r.nbJoursNonFactures, 2);
}

TEST(FactureCas, ForfaitJournalierHorsTableEtEnFrancs)
{
    Tables t;
    // The amount on the establishment sheet, used when the dated table has none for the day.
    t.ctx.tabForfaitJournalier[1] = 18;
    {
        EtatRun r;
        // 1999: before the dated table: the establishment sheet's amount, said once.
        facturer(t.ctx, {}, cas({{1999, 3, 1}, {1999, 3, 2}}), r);
        ASSERT_EQ(r.factures.size(), 1u);
        EXPECT_EQ(fac::zone(ligneC(r.factures[0], 0), {83, 8}), "00012700"); // 2 x (45.50 + 18)
        int n = 0;
        for (const auto& l : r.rapport)
            if (l.texte.find("Forfait journalier inconnu"_w) != std::string::npos) ++n;
        // Two days lack a table amount, but the warning appears once.
        EXPECT_EQ(n, 1);
    }
    {
        // With 70 on the sheet, a day before the table stops the run with a request for an amount
        // in euros. The 2026 act below is billed with the same sheet, since its amount comes from
        // the table.
        t.ctx.tabForfaitJournalier[1] = 70;
        EtatRun r;
        try {
            facturer(t.ctx, {}, cas({{1999, 3, 1}}), r);
            FAIL();
        } catch (const ArretRun& a) {
            EXPECT_EQ(a.message(), "Indiquer le forfait journalier en euros 16  ");
        }
        // Within the table the amount of the day applies, whatever the sheet says.
        EtatRun r2;
        // 45.50 + 20.00 gives 00006550, with no trace of the 70.
        facturer(t.ctx, {}, cas({{2026, 3, 2}}), r2);
        EXPECT_EQ(fac::zone(ligneC(r2.factures[0], 0), {83, 8}), "00006550");
    }
}

TEST(FactureCas, PartFamilleDeDixSoixanteSeptAQuatreVingtDixNeuf)
{
    // Both bounds are included: 10.67 and 99 produce a second invoice, for the family, while
    // 10.66, 99.01 and an empty amount leave one.
    for (const auto& [famille, nb] : std::vector<std::pair<std::string, size_t>>{
             {"10.66", 1}, {"10.67", 2}, {"99", 2}, {"99.01", 1}, {"", 1}}) {
        Tables t;
        t.ctx.tabForfaitFamille[1] = famille;
        ParametresCas p;
        // Names the regime that receives the family part, found again as 08 on the second invoice.
        // Without it, a family amount in the range stops the run, as the "famille" case of
        // ArretsDuRun shows.
        p.regimeFamille = 8;
        EtatRun r;
        facturer(t.ctx, p, cas({{2026, 3, 2}}), r);
        ASSERT_EQ(r.factures.size(), nb) << famille;
        if (nb == 2) {
            const std::string& f = r.factures[1].enreg;
            EXPECT_EQ(fac::zone(f, fac::entete::Passe), "2");
            EXPECT_EQ(fac::zone(f, fac::entete::Regime), "08");
            EXPECT_EQ(fac::zone(f, fac::entete::Caisse), "001");
            // The family is billed the table's 20.00 for the day, not the 10.67 or 99 entered for
            // the section, which only decides whether the part exists.
            EXPECT_EQ(fac::zone(ligneC(r.factures[1], 0), {83, 8}), "00002000"); // the 2026 amount
        }
        // The day counts once even when two invoices carry it.
        EXPECT_EQ(r.nbJoursFactures, 1);
    }
}

// The one destination of the site, for regime 01 and caisse 751: its type and receiving caisse.
void seuleDestination(Tables& t, const std::string& type, const std::string& caisse)
{
    std::vector<std::string> d(31);
    d[1] = "DRV";
    d[3] = "01";
    d[4] = type;
    d[5] = "751";
    d[9] = caisse;
    // The blank first entry puts the destination at index 1, in line with nbTeletrans = 1.
    t.ctx.tabTeletrans = {{}, d};
    t.ctx.nbTeletrans = 1;
}

TEST(FactureCas, ArretsDuRun)
{
    // Each row spoils one thing in tables and a case that are otherwise billable, and both are
    // rebuilt for each row, so the stop can come only from that change.
    struct Cas {
        const char* quoi;
        std::function<void(Tables&, DonneesCas&, ParametresCas&)> preparer;
        std::string message;
    };
    for (const Cas& c : std::vector<Cas>{
             {"FINESS", [](Tables& t, DonneesCas&, ParametresCas&) { t.ctx.tabEtablissement[1][2] = "75000001"; },
              "Erreur N° finess dans fiche signalétique\r\nCliquez sur OK pour quitter la pré-facturation.\r\n"
              "Allez dans la Fiche Signalétique et corrigez le N° finess."},
             {"famille", [](Tables& t, DonneesCas&, ParametresCas&) { t.ctx.tabForfaitFamille[1] = "18"; },
              "INDIQUER LE TIERS-PAYANT QUI CORRESPOND A LA FAMILLE"},
             {"centre trop long", [](Tables&, DonneesCas& d, ParametresCas&) { d.pcs[0].r[11] = "12345"; },
              "Erreur de longueur type 2 zone CENT GEST dossier 00001"},
             {"type de destination", [](Tables& t, DonneesCas&, ParametresCas&) { seuleDestination(t, "3", "751"); },
              "Fichier définition télétransmission non correct zone type CMPP ou HJ indiquer 1 ou 2"},
             {"caisse destinataire", [](Tables& t, DonneesCas&, ParametresCas&) { seuleDestination(t, "1", "   "); },
              "Caisse destinataire non renseignée"},
         }) {
        SCOPED_TRACE(c.quoi);
        Tables t;
        DonneesCas d = cas({{2026, 3, 2}});
        ParametresCas p;
        c.preparer(t, d, p);
        EtatRun r;
        try {
            facturation::facturerCas(t.ctx, p, d, r);
            // Records the failure without leaving the test, so the checks after the try and the
            // remaining rows still run.
            ADD_FAILURE() << "no stop";
        } catch (const ArretRun& a) {
            // The expected texts are written in UTF-8 here, while the program's messages are in
            // Windows-1252, hence the conversion before comparing.
            EXPECT_EQ(a.message(), cp1252::depuisUtf8(c.message));
        }
        EXPECT_TRUE(r.factures.empty()); // nothing of the case is kept
        EXPECT_EQ(r.nbFacturesRun, 0);
    }
}

TEST(FactureCas, RappelDeDemandeNomAbsentEtColonnesInutiles)
{
    Tables t;
    DonneesCas d = cas({{2026, 3, 2}});
    d.fiche[1].clear();
    d.fiche[15] = "12";
    d.pcs[0].r[22] = "01022026";
    // Announces three coverage columns while the case holds one, which gives the "3   1" of the
    // report line.
    d.nbPCBloc = 3;
    EtatRun r;
    facturation::facturerCas(t.ctx, {}, d, r);
    auto x = textes(r);
    ASSERT_GE(x.size(), 6u);
    // The lines are checked by index, so their order matters too: heading, unused columns, request
    // reminder, then missing name. The heading leaves the name's place empty, and the referent 12
    // comes from fiche[15].
    EXPECT_EQ(x[2], "Dossier  1  Lucas  -  Date de naissance : 15032016  ---  ");
    EXPECT_EQ(x[3], "Dossier   1 \tPrise en charge colonnes inutiles    3   1");
    EXPECT_EQ(x[4], "Prise en charge demandée le 01022026 Référent : 12 Dernier thérapeute : 1  "_w);
    EXPECT_EQ(x[5], "Dossier   1\t\tNom absent ");
    EXPECT_EQ(r.factures.size(), 1u); // billed all the same
}

TEST(FactureCas, VerificationDesPrisesEnCharge)
{
    struct Cas {
        std::string regime, caisse, taux, exo;
        bool alerte;
    };
    // The first three rows are accepted, at rates 100, 80 and 20. Each later row has one wrong
    // value: regime, caisse of four digits, rate 90, or exemption code of four digits. It must add
    // exactly one entry to liste1.
    for (const Cas& c : std::vector<Cas>{{"1", "751", "100", "", false},
                                         {"1", "751", "80", "3", false},
                                         {"1", "751", "20", "", false},
                                         {"3", "751", "100", "", true},  // no such regime in the code table
                                         {"1", "1000", "100", "", true},
                                         {"1", "751", "90", "", true},
                                         {"1", "751", "100", "1000", true}}) {
        Tables t;
        DonneesCas d = cas({{2026, 3, 2}});
        d.pcs[0].r[17] = c.regime;
        d.pcs[0].r[13] = c.caisse;
        d.pcs[0].r[18] = c.taux;
        d.pcs[0].r[19] = c.exo;
        EtatRun r;
        // A callback that does nothing, because some rows use a caisse absent from the table, such
        // as 1000. The check on liste1 needs no row added.
        r.ajouterCaisse = [](int64_t, int64_t) {};
        facturation::facturerCas(t.ctx, {}, d, r);
        EXPECT_EQ(r.liste1.size(), c.alerte ? 1u : 0u) << c.regime << "/" << c.caisse << "/" << c.taux << "/" << c.exo;
    }
}

TEST(FactureCas, CodeExoEtCaisseAjoutee)
{
    Tables t;
    // Two different months give two invoices, so the run looks for caisse 752 twice.
    DonneesCas d = cas({{2026, 3, 2}, {2026, 4, 2}});
    d.pcs[0].r[19] = "4";
    d.pcs[0].r[13] = "752";
    std::vector<std::pair<int64_t, int64_t>> ajouts;
    EtatRun r;
    r.ajouterCaisse = [&](int64_t reg, int64_t c) {
        ajouts.emplace_back(reg, c);
        // Adds the row in the layout of Tables, regime at index 2 and caisse at index 3, then
        // raises the count. This changes the context in the middle of the run, and the second
        // invoice depends on seeing it. Without the new row, 752 would still be unknown at that
        // point.
        t.ctx.tabCaisses.push_back({"", "", std::to_string(reg), std::to_string(c)});
        ++t.ctx.nbCaisses;
    };
    facturation::facturerCas(t.ctx, {}, d, r);
    ASSERT_EQ(r.factures.size(), 2u);
    EXPECT_EQ(r.factures[0].enreg[128 + 78], '4');  // JUSTIF: the exemption code
    ASSERT_EQ(ajouts.size(), 1u);                  // the second invoice finds it in the table
    EXPECT_EQ(ajouts[0], (std::pair<int64_t, int64_t>{1, 752}));
    int exo = 0;
    for (const auto& l : r.rapport)
        if (l.texte == "Pour information dossier  1 code exo forcé à  4"_w) ++exo;
    // The forced exemption code is reported once for the case, not once per invoice.
    EXPECT_EQ(exo, 1);
}

} // namespace
