// Pre-billing of the large generated site: the whole run of cycle 501 (the history of every
// month file from 1980, the case files of the cases to bill, their invoices, the numbering
// and the files of the cycle), against the reading of the same input files with the same
// threads: the month files one after the other, the case files on the read-ahead's four.
#include "outils.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include "attendance/fichiermois.h"
#include "billing/guidefac.h"
#include "billing/historique.h"
#include "billing/prefacturation.h"
#include "casefiles/magasin.h"
#include "platform/cp1252.h"
#include "reftables/codes.h"
#include "contexte/contexte.h"

namespace {

// The run's only boxes on this site: the first lot of each destination, kept as proposed.
class DialoguesPremierLot : public Dialogues {
public:
    int questions = 0;
    int message(const std::string& texte, int, const std::string& titre) override
    {
        throw std::runtime_error("boîte inattendue : " + titre + " | " + cp1252::versUtf8(texte));
    }
    std::string saisie(const std::string& invite, const std::string& titre, const std::string&) override
    {
        if (titre != "Possibilité de remplacer la valeur proposée"_w)
            throw std::runtime_error("saisie inattendue : " + cp1252::versUtf8(invite));
        ++questions;
        return {};
    }
    std::string motDePasse(const std::string& invite, const std::string&) override
    {
        throw std::runtime_error("mot de passe inattendu : " + cp1252::versUtf8(invite));
    }
};

unsigned filsLectureAnticipee() { return std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency())); }

void BM_Prefacturation(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    banc::preparerFacturation(c);
    auto d = std::make_unique<DialoguesPremierLot>();
    DialoguesPremierLot& dialogues = *d;
    c.dialogues = std::move(d);
    prefacturation::Parametres p;
    p.k[5] = "501";
    p.k[6] = dates::jjmmaaaa(dates::aujourdhui(*c.horloge));
    p.k[19] = "V";

    // A first run brings the files into the cache and creates the empty months from 1980.
    auto r = prefacturation::cal1(c, p);
    if (r.fin != prefacturation::Fin::Terminee) throw std::runtime_error("pré-facturation non terminée");

    // The inputs: the code table, the guide, the counter, every month file of the history,
    // the case files of the cases billed.
    std::vector<banc::Morceau> sequentiel{banc::entier(c, codes::cheminCode(c)), banc::entier(c, guidefac::chemin(c)),
                                          banc::entier(c, dossiers::cheminAuxil(c))};
    std::set<int64_t> cas;
    const int64_t nb = int64_t(c.fs().lireTout(dossiers::cheminAuxil(c)).size()) / dossiers::tailleAuxil;
    for (int a = 1980; a <= c.derniereAnnee; ++a)
        for (int m = 1; m <= 12; ++m) {
            const std::string chemin = cheminMois(c, a, m);
            sequentiel.push_back(banc::entier(c, chemin));
            for (const EnregAD& e : lireMois(c.fs(), chemin, false)) {
                if (e.numero() < 1 || e.numero() > nb) continue;
                for (int j = 1; j <= 31; ++j)
                    if (historique::codeFacturable(e.code(j))) {
                        cas.insert(e.numero());
                        break;
                    }
            }
        }
    std::vector<banc::Morceau> dossiersLus;
    for (int64_t n : cas) dossiersLus.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));

    // What the run writes and flushes: the lines of FAC-A, C, S and M written and flushed in
    // place; FAC-B, FAC-H and the saved work grid written whole (a temporary flushed and
    // renamed). FAC-E, R and F are only emptied.
    std::vector<int64_t> ecrits, remplaces;
    for (char l : std::string("ACSM")) ecrits.push_back(c.fs().longueur(guidefac::cheminFacture(c, "501", l)));
    for (char l : std::string("BH")) remplaces.push_back(c.fs().longueur(guidefac::cheminFacture(c, "501", l)));
    remplaces.push_back(c.fs().longueur(c.cheminDonnees + "\\filemoxa." + c.extCible));

    using horloge = std::chrono::steady_clock;
    auto cpu = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    // The reading through the file API is timed in turn with the runs, one pass after each,
    // so that the run and its reference meet the same moments of a shared machine.
    Disque disque(banc::racine());
    double opS = 1e9, cpuS = 1e9, apiMoisS = 1e9, apiDossiersS = 1e9;
    for (auto _ : st) {
        auto t0 = horloge::now();
        const double c0 = cpu();
        r = prefacturation::cal1(c, p);
        opS = std::min(opS, std::chrono::duration<double>(horloge::now() - t0).count());
        cpuS = std::min(cpuS, cpu() - c0);
        if (r.fin != prefacturation::Fin::Terminee) throw std::runtime_error("pré-facturation non terminée");
        apiMoisS = std::min(apiMoisS, banc::passeLectureApi(disque, sequentiel, 1));
        apiDossiersS = std::min(apiDossiersS, banc::passeLectureApi(disque, dossiersLus, filsLectureAnticipee()));
    }
    const double lectureS = banc::tempsLecture(sequentiel, 1) + banc::tempsLecture(dossiersLus, filsLectureAnticipee());
    const double lecture1S = banc::tempsLecture(sequentiel, 1) + banc::tempsLecture(dossiersLus, 1);
    const double ecritureS = banc::tempsEcriture(ecrits) + banc::tempsRemplacement(remplaces);
    st.counters["op_ms"] = opS * 1e3;
    st.counters["op_cpu_ms"] = cpuS * 1e3;
    st.counters["lecture_ms"] = lectureS * 1e3;
    st.counters["lecture1_ms"] = lecture1S * 1e3;
    st.counters["rapport"] = opS / lectureS;
    const double apiS = apiMoisS + apiDossiersS;
    st.counters["lecture_api_ms"] = apiS * 1e3;
    st.counters["rapport_api"] = opS / apiS;
    st.counters["ecriture_ms"] = ecritureS * 1e3;
    st.counters["rapport_es"] = opS / (lectureS + ecritureS);
    st.counters["rapport_api_es"] = opS / (apiS + ecritureS);
    st.counters["fichiers"] = double(sequentiel.size() + dossiersLus.size());
    st.counters["dossiers"] = double(cas.size());
    st.counters["factures"] = double(r.nbFactures);
    st.counters["jours"] = double(r.nbJoursFactures);
    st.counters["fils"] = filsLectureAnticipee();
    benchmark::DoNotOptimize(dialogues.questions);
}
BENCHMARK(BM_Prefacturation)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

BENCHMARK_MAIN();
