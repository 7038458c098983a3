// "Lots B2" and the marking of a large cycle: the last month of the generated site billed,
// one invoice per case row of the month with its attended days merged into act lines, laid
// out as pre-billing and the numbering leave FAC-B and FAC-C (written here from the record
// layouts, as the site has no pre-billed cycle).
#include "outils.h"

#include <map>

#include "attendance/fichiermois.h"
#include "billing/b2.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/journalmarquage.h"
#include "billing/lotsb2.h"
#include "billing/marquage.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/imprimante.h"

namespace {

// Invoice numbers are built as Cycle * 10000 plus a counter, so the first one is 5120001. The
// guide is filled from slot 501 up to this cycle, which must therefore be at least 501.
constexpr int Cycle = 512;

// Stands in for the user: each message is recorded and answered OK, so nothing blocks a run. The
// benchmarks look at the list after their trial run, to report its first message when that run
// fails.
struct Reponses : Dialogues {
    std::vector<std::string> messages;
    int message(const std::string& t, int, const std::string&) override
    {
        messages.push_back(t);
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return "NON"; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

// Overwrites r from pos, counted from 1 as in the record layouts. A value that runs past the end
// lengthens the string instead of being cut, which the length check on the finished invoice relies
// on.
std::string place(std::string r, size_t pos, const std::string& v)
{
    r.replace(pos - 1, v.size(), v);
    return r;
}

// The year keeps its last two digits: 2026, 3, 5 gives 260305.
std::string aammjj(int a, int m, int j) { return zeros(a % 100, 2) + zeros(m, 2) + zeros(j, 2); }

// A NIR and its key.
std::string nir(int dossier) { return "1" + zeros(80 + dossier % 20, 2) + "0229" + zeros(dossier % 1000, 3) + "123"; }
// Takes the remainder by 97 digit by digit, so the number never has to fit an integer whole. For
// "100" r goes 1, 10, 3 and the key is 94; a remainder of 0 gives 97. The input must hold digits
// only.
std::string cle(const std::string& n)
{
    int64_t r = 0;
    for (char c : n) r = (r * 10 + (c - '0')) % 97;
    return zeros(97 - r, 2);
}

// The constructor does all the set-up, so an instance is a cycle ready to bill and mark. The
// context keeps a pointer to the imprimante member, so an instance must stay where it was built.
struct Cycle512 {
    std::unique_ptr<Contexte> ctx;
    // Not owned: it points into the dialogues handed to the context, and is valid while the
    // context keeps them.
    Reponses* reponses = nullptr;
    ImprimanteEnregistree imprimante;
    int annee = 0, mois = 0;
    int factures = 0, lignes = 0;
    // The contents of the month file and of the guide before any marking, written back before each
    // marking run.
    std::string moisAvant, guideAvant;

    Cycle512()
    {
        ctx = banc::demarre();
        Contexte& c = *ctx;
        auto d = std::make_unique<Reponses>();
        reponses = d.get();
        c.dialogues = std::move(d);
        c.imprimante = &imprimante;
        b2::preparerDispositions(c);
        // What the generator's destinations lack for the B2 files.
        for (int r = 1; r <= c.nbTeletrans; ++r) {
            auto& p = c.tabTeletrans[size_t(r)];
            // Makes indexes 0 to 30 exist before the fields below are assigned.
            p.resize(31);
            p[10] = "CMPP";
            p[11] = "190";
            p[12] = "01";
            p[13] = "03";
            p[14] = "CMPP DU PORT";
            p[15] = "29111111";
            p[16] = "TELECNAM";
            p[20] = "1";
        }
        annee = banc::resume().anneeFin;
        mois = banc::resume().moisFin;
        const std::string chemin = cheminMois(c, annee, mois);
        const std::vector<EnregAD> enregs = lireMois(c.fs(), chemin, false);

        std::string b, lc;
        std::map<int, int> lotParRang, dansLot;
        for (size_t k = 0; k < enregs.size(); ++k) {
            const EnregAD& e = enregs[k];
            // Skipped slots still advance k, so k + 1, written in the act lines, remains the
            // record's place in the month file.
            if (e.estEmplacementVide()) continue;
            std::vector<int> jours;
            for (int j = 1; j <= 31; ++j)
                if (std::string_view("PXERGNWS").find(e.code(j)) != std::string_view::npos) jours.push_back(j);
            if (jours.empty()) continue;
            const int dossier = int(e.numero());
            // Brings the section into 1 to nbTeletrans: section 0 goes to destination 1, one too
            // high to the last.
            const int rang = std::max(1, std::min(c.nbTeletrans, int(e.section())));
            // A lot holds 200 invoices for each destination: the 201st opens the next lot and
            // counts as its first. The increment stands on the left of the || so that it happens
            // for each invoice.
            if (++dansLot[rang] > 200 || !lotParRang.count(rang)) {
                // The right side is evaluated before the left one inserts the key (guaranteed
                // since C++17), so count still tells a destination's first invoice, which gets lot
                // 1.
                lotParRang[rang] = lotParRang.count(rang) ? lotParRang[rang] + 1 : 1;
                dansLot[rang] = 1;
            }
            const std::string n = nir(dossier), k2 = cle(n);
            const std::string numero = "00" + std::to_string(Cycle * 10000 + ++factures);
            // Act lines are numbered from 1 across the whole FAC-C, not per invoice. After the
            // loop below, premiere to lignes is this invoice's range, which its header records.
            const int premiere = lignes + 1;
            int64_t montant = 0, rembour = 0;
            const std::string enreg = aGauche(std::to_string(k + 1), 4);
            // Each pass consumes one run of consecutive days and moves i past it. Days 1, 2, 3 and
            // 6 give two lines: 1 to 3 with quantity 3 and amount 25650, then 6 with quantity 1
            // and amount 8550.
            for (size_t i = 0; i < jours.size();) {
                size_t f = i;
                while (f + 1 < jours.size() && jours[f + 1] == jours[f] + 1) ++f;
                const int64_t qte = int64_t(f - i + 1), prix = 8550;
                std::string l(128, ' ');
                l = place(l, 1, "3" + ("00000" + enreg) + " " + n + k2 + "000000000000" + "03" + "450" +
                                    aammjj(annee, mois, jours[i]) + aammjj(annee, mois, jours[f]) + "SNS  " +
                                    zeros(qte, 3) + " 00100 00000" + zeros(prix, 7) + zeros(prix * qte, 8) + "100" +
                                    zeros(prix * qte, 8) + zeros(prix * qte, 8) + "0000000");
                // These seven characters end exactly at column 128. Lines are joined without a
                // separator, so each must keep that length or all later ones shift.
                l = place(l, 122, "0000000");
                lc += l;
                ++lignes;
                montant += prix * qte;
                // Grows exactly as montant does, so the difference written in the closing record
                // is zero.
                rembour += prix * qte;
                i = f + 1;
            }
            std::string h(128, ' ');
            h = place(h, 1, "01291");
            h = place(h, 9, "002" + zeros(annee, 4) + "1100291O");
            h = place(h, 29, n.substr(1, 12) + zeros(dossier, 5) + "01" + zeros(mois, 2));
            // These fields fill columns 50 to 74 and the next call starts at 75, so the widths
            // must keep adding up to 25.
            h = place(h, 50, aGauche(std::to_string(rang), 3) + aGauche(std::to_string(lotParRang[rang]), 3) + numero +
                                 aGauche(std::to_string(premiere), 5) + aGauche(std::to_string(lignes), 5));
            h = place(h, 75, aGauche("DOSSIER" + std::to_string(dossier), 12) + aGauche("PRENOM", 12) + "1");
            h = place(h, 116, aGauche(std::to_string(rembour), 8) + "1" + aDroite("1", 3) + "A");
            const std::string date = aammjj(annee, mois, jours.front()), fin = aammjj(annee, mois, jours.back());
            std::string b2f = "2290000017 " + n + k2 + "000000000000" + "1" + zeros(dossier, 9) + "00" + "291" + "1200" +
                              "3" + date + "000000" + "291" + "000" + "10" + "2" + "240115" + "000000000" + " " +
                              "150312" + "1" + "240115" + fin + "01" + "00" + std::string(10, ' ');
            std::string b3 = "5" + ("00000" + enreg) + " " + n + k2 + "000000000000" +
                             zeros(int64_t(lignes - premiere + 1), 3) + zeros(montant, 8) + zeros(rembour, 8) +
                             std::string(16, '0') + zeros(montant - rembour, 8) + std::string(16, '0') +
                             std::string(17, ' ') + zeros(montant, 8) + std::string(6, ' ');
            // An invoice is three records of 128 characters: header, b2f and b3. A field wider
            // than planned shows up here, before it can shift the invoices that follow.
            if (h.size() + b2f.size() + b3.size() != 384) throw std::logic_error("facture de longueur fausse");
            b += h + b2f + b3;
        }
        auto& fs = c.fs();
        fs.ecrireTout(guidefac::cheminFacture(c, std::to_string(Cycle), 'B'), b);
        fs.ecrireTout(guidefac::cheminFacture(c, std::to_string(Cycle), 'C'), lc);
        fs.ecrireTout(guidefac::cheminFacture(c, std::to_string(Cycle), 'S'), "");
        std::string g;
        // Slots 501 to 511 are written as already marked, which leaves the cycle's own slot,
        // appended after them, as the first open one, with lot 1 for each destination.
        for (int k = 501; k < Cycle; ++k) g += guidefac::slotMarque();
        std::string s = guidefac::slotVide();
        for (int r = 1; r <= c.nbTeletrans; ++r) guidefac::ecrirePremierLot(s, r, 1);
        guideAvant = g + s;
        fs.ecrireTout(guidefac::chemin(c), guideAvant);
        moisAvant = fs.lireTout(chemin);
        // The billing calls receive only the context, so the cycle number reaches them through
        // this table.
        c.tabParamEdition[5].valeur = std::to_string(Cycle);
        c.tabParamEdition[6].valeur = "15032026";
        c.tabParamEdition[7].valeur = "NON";
    }
    std::string cheminMoisCycle() const { return cheminMois(*ctx, annee, mois); }
};

void BM_LotsB2(benchmark::State& st)
{
    Cycle512 cy;
    Contexte& c = *cy.ctx;
    const std::string cyc = std::to_string(Cycle);
    std::vector<banc::Morceau> entrees{banc::partie(c, guidefac::chemin(c), guidefac::positionSlot(Cycle), 1),
                                       banc::entier(c, guidefac::cheminFacture(c, cyc, 'B')),
                                       banc::entier(c, guidefac::cheminFacture(c, cyc, 'C')),
                                       banc::entier(c, guidefac::cheminFacture(c, cyc, 'S'))};
    // An untimed run first: it shows that the cycle can be billed, and it produces FAC-F and the
    // B2 files whose lengths are needed for the write estimate.
    lotsb2::Resultat r = lotsb2::cal2(c);
    if (!r.termine || !r.echecs.empty() || !cy.reponses->messages.empty()) {
        std::string m = "Lots B2 : " + (r.echecs.empty() ? std::string() : r.echecs[0].raison) +
                        (cy.reponses->messages.empty() ? std::string() : cy.reponses->messages[0]);
        st.SkipWithError(m.c_str());
        return;
    }
    // Its writes, each a whole file replaced: FAC-F emptied, then written; each B2 file and
    // its copy.
    std::vector<int64_t> ecrites{0, c.fs().longueur(guidefac::cheminFacture(c, cyc, 'F'))};
    // Each length goes in twice: files of 500 and 700 bytes add 500, 500, 700, 700.
    for (const auto& f : r.fichiers) ecrites.insert(ecrites.end(), 2, c.fs().longueur(f));
    banc::mesurer(st, entrees, [&] { r = lotsb2::cal2(c); }, {}, banc::tempsRemplacement(ecrites));
    st.counters["factures"] = cy.factures;
    st.counters["lignes"] = cy.lignes;
    st.counters["fichiers_b2"] = double(r.fichiers.size());
}
BENCHMARK(BM_LotsB2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Marquage(benchmark::State& st)
{
    Cycle512 cy;
    Contexte& c = *cy.ctx;
    const std::string cyc = std::to_string(Cycle);
    std::vector<banc::Morceau> entrees{banc::entier(c, guidefac::chemin(c)),
                                       banc::entier(c, guidefac::cheminFacture(c, cyc, 'B')),
                                       banc::entier(c, guidefac::cheminFacture(c, cyc, 'C')),
                                       banc::entier(c, cy.cheminMoisCycle())};
    // The backup copy reads every month file and writes it again, the copies flushed as a
    // batch (copierTous).
    std::vector<int64_t> copies;
    for (int a = 1998; a <= c.derniereAnnee; ++a)
        for (int m = 1; m <= 12; ++m)
            if (c.fs().estFichier(cheminMois(c, a, m))) {
                // The cycle's own month, already listed above, is added again here: the marking
                // reads it and so does the backup.
                entrees.push_back(banc::entier(c, cheminMois(c, a, m)));
                copies.push_back(c.fs().longueur(cheminMois(c, a, m)));
            }
    // Marking changes the month and the guide in place, so both must be put back before another
    // run, or it would start from days and a slot already marked.
    auto remettre = [&] {
        c.fs().ecrireTout(cy.cheminMoisCycle(), cy.moisAvant);
        c.fs().ecrireTout(guidefac::chemin(c), cy.guideAvant);
        cy.imprimante.annulerDocument();
    };
    marquage::Resultat r;
    remettre();
    // This trial run also writes the log, whose length is taken below; measuring it earlier would
    // not give the size a run writes.
    r = marquage::marquer(c);
    if (!r.termine || !r.sautees.empty()) {
        std::string m = "Marquage : " + (r.sautees.empty() ? std::string() : r.sautees[0].raison) +
                        (cy.reponses->messages.empty() ? std::string() : cy.reponses->messages[0]);
        st.SkipWithError(m.c_str());
        return;
    }
    // Its own whole files, each replaced on its own: the log, filemarq, PreFac (the month and
    // the guide are patched in place, without a flush).
    const std::vector<int64_t> ecrites = {c.fs().longueur(marquage::cheminJournal(c, cyc)), 10, 0};
    banc::mesurer(st, entrees, [&] { r = marquage::marquer(c); }, remettre,
                  banc::tempsRemplacement(ecrites) + banc::tempsRemplacementParLot(copies));
    // The next repetition builds its cycle from this month: it must find it unmarked.
    remettre();
    st.counters["factures"] = cy.factures;
    st.counters["jours"] = r.joursMarques;
}
BENCHMARK(BM_Marquage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
