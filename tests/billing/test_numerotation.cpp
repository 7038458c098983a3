// The numbering of a run's invoices: bordereaux by orientation, lots, invoice numbers, the
// first lot of each destination from the guide, and the statistic of unbilled sessions.
#include <gtest/gtest.h>

#include <map>

#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/numerotation.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "site_prefacturation.h"

namespace fs = std::filesystem;

namespace {

using numerotation::Fin;

// An invoice record as the composition leaves it: its lot key (positions 1-10), price
// period (12-16), case number (41-45, to keep the order) and destination rank (50-52).
std::string facture(const std::string& cle, int dossier, int rang, const std::string& periode = "20261")
{
    // Zones are {position, length} with positions counted from 1, so {12, 5} covers 12 to 16. The
    // 384 blanks are the full record length; the file tests below rely on it when they expect 768
    // bytes for two invoices.
    std::string f(384, ' ');
    fac::poser(f, {1, 10}, cle);
    fac::poser(f, {11, 1}, "2");
    fac::poser(f, {12, 5}, periode);
    fac::poser(f, {41, 5}, zeros(dossier, 5));
    fac::poser(f, {50, 3}, std::to_string(rang));
    return f;
}

// All the records share one key, period and rank and differ just in the case number, so any break
// between bordereaux or lots in the result comes from a count and not from the data.
std::vector<std::string> serie(int n, const std::string& cle = "01751   00", int rang = 1)
{
    std::vector<std::string> r;
    for (int i = 1; i <= n; ++i) r.push_back(facture(cle, i, rang));
    return r;
}

// Zones come back padded with blanks: the bordereau rank reads "  1" raw and "1" through here. Use
// fac::zone directly where the padding itself is under test.
std::string z(const std::string& f, fac::Zone zone) { return rognerChaine(fac::zone(f, zone)); }

// Numbers with the first lots given per rank; records the questions.
struct Numerotation {
    // Destination rank to first lot. A rank that is absent gets 1 from the operator below.
    std::map<int, int> premiers;
    // Ranks in the order the question was put, so a test can see both the order and a repeated
    // question.
    std::vector<int> demandes;
    numerotation::Resultat operator()(const std::vector<std::string>& a, const std::string& orientation = "",
                                      int64_t cycle = 512)
    {
        // The first callback gives the proposal for a rank, the second asks about it and returns
        // the answer, here the proposal itself. The count test matters: premiers[t] alone would
        // insert 0 for an unknown rank, and a first lot of 0 stops the numbering.
        return numerotation::numeroter(
            a, cycle, orientation, [&](int t) { return premiers.count(t) ? premiers[t] : 1; },
            [&](int t, int propose) {
                demandes.push_back(t);
                return propose;
            });
    }
};

// The orientation sets how many invoices a bordereau holds: 20 for V, 9 for H, and one for an
// empty or unknown letter. So 45 invoices in V give 20 + 20 + 5, and 20 in H give 9 + 9 + 2. Case
// does not matter, as "v" shows.
TEST(Numerotation, BordereauxSelonLOrientation)
{
    struct Cas {
        std::string orientation;
        int n;
        std::vector<int> tailles; // invoices per bordereau, bordereau by bordereau
    };
    for (const Cas& c : std::vector<Cas>{{"V", 45, {20, 20, 5}}, {"v", 20, {20}}, {"H", 20, {9, 9, 2}},
                                         {"", 3, {1, 1, 1}}, {"X", 2, {1, 1}}}) {
        Numerotation num;
        auto r = num(serie(c.n), c.orientation);
        ASSERT_EQ(r.fin, Fin::Numerotee);
        std::map<int, int> parRang;
        // Counts invoices by bordereau rank. The loop below then reads ranks 1 to the number of
        // distinct ranks, so a gap in the ranks would show up as a size of 0 and fail the
        // comparison.
        for (const auto& f : r.factures) ++parRang[int(valeur(fac::zone(f, fac::entete::RangBordereau)))];
        std::vector<int> tailles;
        for (int k = 1; k <= int(parRang.size()); ++k) tailles.push_back(parRang[k]);
        EXPECT_EQ(tailles, c.tailles) << c.orientation;
        // Read without trimming, because the rank must sit at the right of its three-character
        // zone.
        EXPECT_EQ(fac::zone(r.factures[0], fac::entete::RangBordereau), "  1");
    }
    // A bordereau never mixes invoices whose positions 1-22 differ.
    Numerotation num;
    // Four invoices would fit in one V bordereau of 20; the fourth has another key, so it must
    // open bordereau 2 by itself.
    auto a = serie(3);
    a.push_back(facture("01752   00", 9, 1));
    auto r = num(a, "V");
    EXPECT_EQ(z(r.factures[2], fac::entete::RangBordereau), "1");
    EXPECT_EQ(z(r.factures[3], fac::entete::RangBordereau), "2");
}

// An invoice number is the cycle on five digits followed by the invoice's rank in the run on four:
// cycle 512 and rank 250 give 00512 0250. A lot takes at most 200 invoices, then the next lot
// number of the destination follows.
TEST(Numerotation, NumerosDeFactureEtLotsDeDeuxCents)
{
    Numerotation num;
    num.premiers[1] = 7;
    auto r = num(serie(250));
    ASSERT_EQ(r.fin, Fin::Numerotee);
    ASSERT_EQ(r.factures.size(), 250u);
    EXPECT_EQ(z(r.factures[0], fac::entete::NumeroFacture), "005120001");
    EXPECT_EQ(z(r.factures[249], fac::entete::NumeroFacture), "005120250");
    // Indexes count from 0, so 199 is the 200th invoice, the last one of lot 7, and 200 opens lot
    // 8.
    EXPECT_EQ(z(r.factures[199], fac::entete::Lot), "7");
    EXPECT_EQ(z(r.factures[200], fac::entete::Lot), "8");
    EXPECT_EQ(z(r.factures[249], fac::entete::Lot), "8");
    EXPECT_EQ(z(r.factures[0], fac::entete::RangDestination), "1");
    EXPECT_EQ(num.demandes, (std::vector<int>{1})); // asked once
}

// Lot numbers run separately for each destination rank, from that rank's own first lot. The three
// blocks cover ranks that follow each other, ranks that alternate and ranks that share a key.
TEST(Numerotation, DeuxDestinationsALaSuiteEtEntrelacees)
{
    {
        Numerotation num;
        num.premiers = {{1, 4}, {2, 10}};
        auto r = num({facture("01751   00", 1, 1), facture("01751   00", 2, 1), facture("02911   00", 3, 2)});
        EXPECT_EQ(num.demandes, (std::vector<int>{1, 2}));
        EXPECT_EQ(z(r.factures[1], fac::entete::Lot), "4");
        EXPECT_EQ(z(r.factures[2], fac::entete::Lot), "10");
    }
    {
        // Rank 2's key sorts between two of rank 1's: rank 1 comes back after rank 2, its
        // lots go on from where they were, and nobody is asked twice.
        Numerotation num;
        num.premiers = {{1, 4}, {2, 10}};
        auto r = num({facture("01751   00", 1, 1), facture("01751   01", 2, 2), facture("01751   02", 3, 1),
                      facture("01751   03", 4, 2)});
        EXPECT_EQ(num.demandes, (std::vector<int>{1, 2}));
        std::vector<std::string> lots;
        for (const auto& f : r.factures) lots.push_back(z(f, fac::entete::RangDestination) + "/" + z(f, fac::entete::Lot));
        // Four different keys make four lots: rank 1 takes 4 and then 5, rank 2 takes 10 and then
        // 11. One counter shared by the ranks, or a restart when a rank comes back, would break
        // this list.
        EXPECT_EQ(lots, (std::vector<std::string>{"1/4", "2/10", "1/5", "2/11"}));
    }
    {
        // Two ranks with the same lot key: each still has lots of its own.
        Numerotation num;
        num.premiers = {{1, 4}, {2, 10}};
        auto r = num({facture("01751   00", 1, 1), facture("01751   00", 2, 2)});
        EXPECT_EQ(z(r.factures[1], fac::entete::Lot), "10");
    }
}

// Rank 0 stands for no destination. Its lots start from 1 without a proposal or a question.
TEST(Numerotation, SansDestinationEtPeriodes)
{
    Numerotation num;
    // The second invoice differs from the first in its period alone and the third in its key; the
    // fourth repeats the third and so stays in the same lot.
    auto r = num({facture("02381000 00", 1, 0), facture("02381000 00", 2, 0, "20262"), facture("02382000 00", 3, 0),
                  facture("02382000 00", 4, 0)},
                 "V");
    ASSERT_EQ(r.fin, Fin::Numerotee);
    std::vector<std::string> lots;
    for (const auto& f : r.factures) lots.push_back(z(f, fac::entete::RangDestination) + "/" + z(f, fac::entete::Lot));
    // A new price period starts a lot; new positions 1-10 start again from 1.
    EXPECT_EQ(lots, (std::vector<std::string>{"0/1", "0/2", "0/1", "0/1"}));
    EXPECT_TRUE(num.demandes.empty());
}

// Each limit must stop the numbering with a reason and a message, and with no invoices in the
// result, so that a caller cannot pick up a half-numbered run.
TEST(Numerotation, ArretsAvantToutNumero)
{
    struct Cas {
        const char* quoi;
        std::vector<std::string> a;
        std::string orientation;
        int premier;
        Fin fin;
        std::string debut;
    };
    std::vector<std::string> lots999;
    // The periods 20260, 20261 and 20262 force three lots. Starting from 997 they would need 997,
    // 998 and 999, and 998 is the highest lot allowed.
    for (int i = 0; i < 3; ++i) lots999.push_back(facture("01751   00", i, 1, "2026" + std::to_string(i)));
    // Each row is built to reach one limit alone. 10000 invoices in V make just 500 bordereaux,
    // while 1000 invoices without an orientation need 1000 bordereaux but stay far below 9999
    // invoices.
    for (const Cas& c : std::vector<Cas>{
             {"10000 factures", serie(10000), "V", 1, Fin::TropDeFactures, "Attention le nombre de factures dépasse 9999"},
             {"plus de 998 lots", lots999, "V", 997, Fin::TropDeLots, "Attention le nombre de lots dépasse 999 \r\n"},
             {"premier lot 0", serie(2), "V", 0, Fin::LotInferieurA1, "ANOMALIE GRAVE PREMIER NUMERO DE LOT"},
             {"1000 bordereaux", serie(1000), "", 1, Fin::TropDeBordereaux, "Attention le nombre de bordereaux"},
         }) {
        Numerotation num;
        num.premiers[1] = c.premier;
        auto r = num(c.a, c.orientation);
        EXPECT_EQ(r.fin, c.fin) << c.quoi;
        EXPECT_TRUE(r.factures.empty()) << c.quoi;
        // rfind with position 0 tests that the message starts with the text. The expected text is
        // UTF-8 in this source and the message is in code page 1252, hence the conversion.
        EXPECT_EQ(r.message.rfind(cp1252::depuisUtf8(c.debut), 0), 0u) << c.quoi << ": " << r.message;
    }
}

// A key holds the month in its first six characters and the tiers-payant in the next two. Lines
// come out in key order whatever the input order, a total closes each month, and an empty input
// still gives the title and a total of 0.
TEST(Numerotation, StatistiqueDesSeancesNonFacturees)
{
    auto textes = [](const std::vector<facturation::LigneRapport>& l) {
        std::vector<std::string> t;
        for (const auto& x : l) t.push_back(x.texte);
        return t;
    };
    const std::string titre = "STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)"_w;
    EXPECT_EQ(textes(numerotation::extra({})), (std::vector<std::string>{"", titre, "Total mois   0"}));
    // January adds up to 2 + 3 = 5 and March to 4 + 1 = 5. Blanks sort before digits, so the line
    // without a tiers-payant comes first in its month. The texts are compared whole, so the width
    // of the gap before each total counts too.
    EXPECT_EQ(textes(numerotation::extra({{"202603     ", 4}, {"202601     ", 2}, {"20260301   ", 1}, {"202601 8   ", 3}})),
              (std::vector<std::string>{"", titre, "202601\t  \t   2", "202601\t 8\t   3", "Total mois      5",
                                        "202603\t  \t   4", "202603\t01\t   1", "Total mois   5"}));
}

// suitecal1 on a site: the guide's proposals, the question, the files.
struct SiteNumerotation : essai::SitePrefacturation {
    // Destinations are numbered from 1, so the table has three rows for two of them and row 0
    // stays empty. The 751 in column 9 is the caisse that the question shows.
    SiteNumerotation()
    {
        ctx.tabTeletrans.assign(3, std::vector<std::string>(31));
        for (int t = 1; t <= 2; ++t) {
            ctx.tabTeletrans[size_t(t)][2] = t == 1 ? "" : " 2";
            ctx.tabTeletrans[size_t(t)][3] = "01";
            ctx.tabTeletrans[size_t(t)][9] = "751";
        }
        ctx.nbTeletrans = 2;
        // The guide gets a marked slot for cycle 501, then an unmarked one for cycle 502 that
        // proposes lot 4 for rank 1 and lot 20 for rank 2.
        std::string slot = guidefac::slotVide();
        guidefac::ecrirePremierLot(slot, 1, 4);
        guidefac::ecrirePremierLot(slot, 2, 20);
        racine.ecrire("d/DORURIVU/GUIDEFAC.DRV", guidefac::slotMarque() + slot);
    }
    // Reads the guide again from disk and skips the first 256-byte slot, which leaves the slot of
    // cycle 502.
    std::string slot() { return ctx.fs().lireTout(guidefac::chemin(ctx)).substr(256); }
};

// The question comes back until the answer is a number from 1 to 998. "abc", "0" and "999" are
// refused, " 12 " is accepted despite its blanks, and the repeated question still shows the
// proposal 4 and not the refused answer.
TEST(Numerotation, PremierLotDemandeJusquAUnNombreDe1A998)
{
    SiteNumerotation s;
    s.dialogues->attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 4), "abc")
        .attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 4), "0")
        .attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 4), "999")
        .attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 4), " 12 ")
        .attendSaisie(numerotation::questionPremierLot(s.ctx, 2, 20), ""); // Cancel: the proposal
    auto r = numerotation::suitecal1(s.ctx, {facture("01751   00", 1, 1), facture("01751   01", 2, 2)}, "502", "V");
    ASSERT_EQ(r.fin, Fin::Numerotee);
    EXPECT_EQ(z(r.factures[0], fac::entete::Lot), "12");
    EXPECT_EQ(z(r.factures[1], fac::entete::Lot), "20");
    EXPECT_EQ(guidefac::premierLot(s.slot(), 1), 12); // the replacement is kept for the cycle
    EXPECT_EQ(guidefac::premierLot(s.slot(), 2), 20);
    EXPECT_EQ(numerotation::questionPremierLot(s.ctx, 1, 4),
              "Tiers-payant no 01\r\n  section no \r\n  caisse 751\r\n\r\nPremier numéro de lot =  4"_w);
    // Two invoices of 384 bytes each, stored exactly as the numbering returned them.
    const std::string b = essai::lireFichier(s.donnees("factures/FAC502-B.DRV"));
    ASSERT_EQ(b.size(), 768u);
    EXPECT_EQ(b.substr(0, 384), r.factures[0]);
    // Each invoice takes 256 bytes here. The second one starts at 256 with the first 128 bytes of
    // its record, and the 128 bytes after them are blank.
    const std::string h = essai::lireFichier(s.donnees("factures/FAC502-H.DRV"));
    ASSERT_EQ(h.size(), 512u);
    EXPECT_EQ(h.substr(256, 128), r.factures[1].substr(0, 128));
    EXPECT_EQ(h.substr(384), std::string(128, ' '));
}

// Typing the proposed number counts as keeping it: the guide must stay the same byte for byte, not
// just hold the same lot.
TEST(Numerotation, GardeLaPropositionSansEcrireLeGuide)
{
    SiteNumerotation s;
    const std::string avant = s.ctx.fs().lireTout(guidefac::chemin(s.ctx));
    s.dialogues->attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 4), "4");
    ASSERT_EQ(numerotation::suitecal1(s.ctx, {facture("01751   00", 1, 1)}, "502", "V").fin, Fin::Numerotee);
    EXPECT_EQ(s.ctx.fs().lireTout(guidefac::chemin(s.ctx)), avant);
}

// Cycle 500 has no slot in the guide, so the proposal is 0 even though this site's guide holds
// first lots. Cancel keeps that 0, which stops the numbering before any file is written; a typed
// number lets it go on.
TEST(Numerotation, Cycle500SansGuideEtAnomalieDuLotZero)
{
    SiteNumerotation s;
    s.dialogues->attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 0), "")
        .attendMessage("ANOMALIE GRAVE PREMIER NUMERO DE LOT");
    auto r = numerotation::suitecal1(s.ctx, {facture("01751   00", 1, 1)}, "500", "V");
    EXPECT_EQ(r.fin, Fin::LotInferieurA1);
    EXPECT_FALSE(fs::exists(s.donnees("factures/FAC500-B.DRV")));

    SiteNumerotation t;
    t.dialogues->attendSaisie(numerotation::questionPremierLot(t.ctx, 1, 0), "3");
    const std::string avant = t.ctx.fs().lireTout(guidefac::chemin(t.ctx));
    r = numerotation::suitecal1(t.ctx, {facture("01751   00", 1, 1)}, "500", "V");
    ASSERT_EQ(r.fin, Fin::Numerotee);
    EXPECT_EQ(z(r.factures[0], fac::entete::Lot), "3");
    EXPECT_EQ(z(r.factures[0], fac::entete::NumeroFacture), "005000001");
    EXPECT_EQ(t.ctx.fs().lireTout(guidefac::chemin(t.ctx)), avant); // cycle 500 never writes the guide
}

// The guide and the files are written after the numbering has succeeded, so a stop leaves both as
// they were.
TEST(Numerotation, UneNumerotationArreteeNEcritRien)
{
    SiteNumerotation s;
    std::string slot = guidefac::slotVide();
    guidefac::ecrirePremierLot(slot, 1, 998);
    s.racine.ecrire("d/DORURIVU/GUIDEFAC.DRV", guidefac::slotMarque() + slot);
    // The answer 997 is valid but differs from the proposed 998, so a guide written too early
    // would show. Three price periods then need lots 997, 998 and 999, one too many.
    s.dialogues->attendSaisie(numerotation::questionPremierLot(s.ctx, 1, 998), "997")
        .attendMessageDebut("Attention le nombre de lots dépasse 999"_w);
    auto r = numerotation::suitecal1(
        s.ctx, {facture("01751   00", 1, 1, "20261"), facture("01751   00", 2, 1, "20262"), facture("01751   00", 3, 1, "20263")},
        "502", "V");
    EXPECT_EQ(r.fin, Fin::TropDeLots);
    EXPECT_FALSE(fs::exists(s.donnees("factures/FAC502-B.DRV")));
    EXPECT_EQ(guidefac::premierLot(s.slot(), 1), 998); // the answer was not kept
}

} // namespace
