// The follow-ups on a large site: the billing follow-up of every case for a whole year
// (twelve month files, each case file met once) and the care-authorisation list of every
// case, against the reading of the same input files with the same number of threads.
#include "outils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "attendance/fichiermois.h"
#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "platform/grille.h"
#include "reftables/tables.h"
#include "statistics/suividossiercaisse.h"
#include "statistics/suivipc.h"
#include "contexte/contexte.h"

namespace {

using horloge = std::chrono::steady_clock;

// The threads of the case files' read-ahead.
unsigned filsLectureAnticipee() { return std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency())); }

// One pass over whole files on n threads, each taking the next file as `cat` would.
double unePasse(const std::vector<std::filesystem::path>& fichiers, unsigned n)
{
    std::atomic<size_t> suivant{0};
    auto lire = [&] {
        std::vector<char> tampon(1 << 16);
        for (size_t i; (i = suivant++) < fichiers.size();) {
            int fd = ::open(fichiers[i].c_str(), O_RDONLY);
            if (fd < 0) continue;
            off_t pos = 0;
            for (ssize_t k; (k = ::pread(fd, tampon.data(), tampon.size(), pos)) > 0;) {
                benchmark::DoNotOptimize(tampon[0]);
                pos += k;
            }
            ::close(fd);
        }
    };
    auto t0 = horloge::now();
    std::vector<std::thread> fils;
    for (unsigned k = 1; k < n; ++k) fils.emplace_back(lire);
    lire();
    for (auto& f : fils) f.join();
    return std::chrono::duration<double>(horloge::now() - t0).count();
}

double tempsLecture(const std::vector<std::filesystem::path>& fichiers, unsigned n)
{
    double meilleur = unePasse(fichiers, n); // also brings the files into the cache
    double total = 0;
    for (int i = 0; i < 20 && total < 0.5; ++i) {
        double t = unePasse(fichiers, n);
        total += t;
        meilleur = std::min(meilleur, t);
    }
    return meilleur;
}

// The operation's best run against the best pass of the reading, on as many threads.
void mesurer(benchmark::State& st, const std::vector<std::filesystem::path>& fichiers, unsigned fils,
             const std::function<void()>& op)
{
    double opS = 1e9;
    for (auto _ : st) {
        auto t0 = horloge::now();
        op();
        opS = std::min(opS, std::chrono::duration<double>(horloge::now() - t0).count());
    }
    const double lectureS = tempsLecture(fichiers, fils);
    int64_t octets = 0;
    for (const auto& f : fichiers) {
        std::error_code ec;
        auto t = std::filesystem::file_size(f, ec);
        if (!ec) octets += int64_t(t);
    }
    st.counters["op_ms"] = opS * 1e3;
    st.counters["lecture_ms"] = lectureS * 1e3;
    st.counters["rapport"] = opS / lectureS;
    st.counters["fichiers"] = double(fichiers.size());
    st.counters["octets"] = double(octets);
    st.counters["fils"] = fils;
}

// The last whole year of the site.
int anneeEntiere()
{
    const banc::Resume& r = banc::resume();
    return r.moisFin == 12 ? r.anneeFin : r.anneeFin - 1;
}

void BM_SuiviDossierCaisse(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    const bool anticipee = st.range(0) != 0;
    const int annee = anneeEntiere();
    // The inputs: the counter, the daily prices, the twelve months, each case file met.
    std::vector<std::filesystem::path> fichiers{banc::hote(c, dossiers::cheminAuxil(c)),
                                                banc::hote(c, tables::chemin(c, "nsignal2"))};
    std::set<int64_t> cas;
    for (int m = 1; m <= 12; ++m) {
        const std::string chemin = cheminMois(c, annee, m);
        fichiers.push_back(banc::hote(c, chemin));
        for (const EnregAD& e : lireMois(c.fs(), chemin, false))
            if (e.numero() > 0 && e.numero() <= c.nbDossiers) cas.insert(e.numero());
    }
    for (int64_t n : cas) fichiers.push_back(banc::hote(c, dossiers::cheminBloc(c, dossiers::numero(n))));

    suividc::Resultat r;
    mesurer(st, fichiers, anticipee ? filsLectureAnticipee() : 1, [&] {
        r = suividc::Calcul2(c, {annee, 1, 12, 0}, suividc::Options{anticipee});
        Grille g;
        suividc::remplirGrille(r, g);
        benchmark::DoNotOptimize(g.lignes());
    });
    if (!r.nonLus.vide()) throw std::runtime_error("dossiers non lus");
    st.counters["dossiers"] = double(cas.size());
    st.counters["lignes"] = double(r.lignes.size());
    st.counters["jours"] = double(r.presences);
}
BENCHMARK(BM_SuiviDossierCaisse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SuiviPC(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    std::vector<std::filesystem::path> fichiers{banc::hote(c, dossiers::cheminAuxil(c))};
    for (int n = 1; n <= c.nbDossiers; ++n) fichiers.push_back(banc::hote(c, dossiers::cheminBloc(c, dossiers::numero(n))));
    int lignes = 0;
    mesurer(st, fichiers, filsLectureAnticipee(), [&] {
        Grille g;
        suivis::Rapport r = suivipc::charger(c, g);
        if (!r.vide()) throw std::runtime_error("dossiers non lus");
        lignes = g.lignes() - 1;
    });
    st.counters["ouverts"] = lignes;
}
BENCHMARK(BM_SuiviPC)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
