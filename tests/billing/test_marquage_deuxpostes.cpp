// Two workstations, two processes: one marks cycles while the other types attendance into
// the month that the cycles bill.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "billing/cas_b2.h"
#include "billing/marquage.h"
#include "platform/cp1252.h"
#include "platform/imprimante.h"
#include "platform/processus.h"

namespace {

// Answers each box at once instead of checking a queue: the number of markings depends on the
// speed of the other process, and repeated cycles bring extra messages, so no fixed list would
// fit.
struct Automatique : Dialogues {
    int message(const std::string&, int, const std::string&) override { return vb::OK; }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return "NON"; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

// Cycles 512 to 523 bill days 2 to 13, one day each, for all 40 cases.
constexpr int NbDossiers = 40, PremierCycle = 512, NbCycles = 12;
// One code per day, 31 in all. The billed days include the 7th and 8th, which are "." here and are
// marked like the others.
const std::string mars = ".PPPPP..PPPPP..PPPPP..PPPPP..PP";

std::string enregAD(int dossier, const std::string& codes)
{
    std::string n = std::to_string(dossier);
    n.resize(5, ' ');
    return n + "1 " + codes;
}

// Cycle c bills day 2 + (c - 512) of every case: one invoice of one act line per case, the
// act line naming the case's record of the month.
void cycle(essai::SiteFacturation& s, int c)
{
    const int jour = 2 + c - PremierCycle;
    std::string b, lignes;
    for (int k = 1; k <= NbDossiers; ++k) {
        std::string f(384, ' ');
        auto poser = [&](size_t pos, const std::string& v) { f.replace(pos - 1, v.size(), v); };
        poser(1, "01751");
        poser(11, "220261");
        poser(50, "1");
        poser(53, "1");
        // An invoice number of nine digits that differs by cycle and case: cycle 512 and case 3
        // give 005120003.
        poser(56, "00" + std::to_string(c * 10000 + k));
        poser(65, std::to_string(k));
        poser(70, std::to_string(k));
        poser(124, "1  1");
        poser(168, std::string(9 - std::to_string(k).size(), '0') + std::to_string(k));
        b += f;
        std::string l(128, '0');
        std::string enreg = std::to_string(k);
        // Blank-padded on 4 after five zeros, the form the marking reads the record number in.
        // Case k is record k because the month is written in case order.
        enreg.resize(4, ' ');
        l.replace(1, 9, "00000" + enreg);
        std::string d = "2603" + std::string(jour < 10 ? "0" : "") + std::to_string(jour);
        l.replace(43, 12, d + d);
        lignes += l;
    }
    s.poserFacture('B', b, std::to_string(c));
    s.poserFacture('C', lignes, std::to_string(c));
}

TEST(MarquageDeuxPostes, LaSaisieDUnAutrePosteResteApresLeMarquage)
{
    essai::SiteFacturation s;
    ImprimanteEnregistree imprimante;
    s.ctx.imprimante = &imprimante;
    s.ctx.dialogues = std::make_unique<Automatique>();
    s.ctx.derniereAnnee = 2026;
    // Both processes write the same month file, so a lock met here is normally brief and worth
    // waiting for.
    s.ctx.presences.attenteVerrouMs = 10000;
    s.destination({"130001233", "DRV", "", "01", "1", "751", "", "", "", "751"});
    s.racine.ecrire("d/DORURIVU/dossier0/.garde", "");
    std::string m;
    for (int k = 1; k <= NbDossiers; ++k) m += enregAD(k, mars);
    s.racine.ecrire("d/DORURIVU/base202/AD202603.DRV", m);
    for (int c = PremierCycle; c < PremierCycle + NbCycles; ++c) cycle(s, c);

    ASSERT_TRUE(std::filesystem::exists(essai::aide("billing_saisie")));
    essai::Processus saisie({essai::aide("billing_saisie").string(), s.racine.chemin().string()});
    // The marking must not start before the other process is ready to type.
    ASSERT_EQ(saisie.lireLigne(), "pret");
    std::atomic<bool> fini{false};
    std::string reponse;
    // Reading the answer blocks, so it has its own thread while this one marks. The answer is
    // stored before fini is set and is used after the join.
    std::thread attente([&] {
        reponse = saisie.lireLigne();
        fini = true;
    });
    // Each of the first markings starts as the other side starts typing one more day.
    int marquages = 0;
    // Marks the twelve cycles, then goes on with the last one until the other side has finished,
    // so that its typing stays exposed to markings to the end.
    for (int c = PremierCycle; c < PremierCycle + NbCycles || !fini; ++c) {
        if (c - PremierCycle < 5) saisie.envoyer("suite");
        s.ctx.tabParamEdition[5].valeur = std::to_string(std::min(c, PremierCycle + NbCycles - 1));
        marquage::Resultat r = marquage::marquer(s.ctx);
        ASSERT_TRUE(r.termine);
        ++marquages;
    }
    attente.join();
    // Five days typed for 40 cases make 200 entries.
    EXPECT_EQ(reponse, "fini " + std::to_string(5 * NbDossiers));
    EXPECT_EQ(saisie.attendre(), -1000);

    std::string codes = mars;
    // Marked days 2 to 13 and typed days 16 to 20 do not overlap, so the final month is the same
    // whatever the timing. An update lost by either process would show as an old code.
    for (int d = 2; d < 2 + NbCycles; ++d) codes[size_t(d - 1)] = 'F';
    for (int d = 16; d <= 20; ++d) codes[size_t(d - 1)] = 'X';
    std::string attendu;
    for (int k = 1; k <= NbDossiers; ++k) attendu += enregAD(k, codes);
    EXPECT_EQ(s.racine.lire("d/DORURIVU/base202/AD202603.DRV"), attendu) << marquages << " marquages";
}

} // namespace
