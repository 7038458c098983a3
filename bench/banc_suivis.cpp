// The follow-ups on a large site: the billing follow-up of every case for a whole year
// (twelve month files, each case file met once) and the care-authorisation list of every
// case, against the reading of the same input files on as many threads (the case files
// are read ahead on four).
#include "outils.h"

#include <algorithm>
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

using banc::anneeEntiere;
using banc::filsLectureAnticipee;

void BM_SuiviDossierCaisse(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    const bool anticipee = st.range(0) != 0;
    const int annee = anneeEntiere();
    // The inputs: the counter, the daily prices, the twelve months, each case file met.
    std::vector<banc::Morceau> entrees{banc::entier(c, dossiers::cheminAuxil(c)),
                                       banc::entier(c, tables::chemin(c, "nsignal2"))};
    std::set<int64_t> cas;
    for (int m = 1; m <= 12; ++m) {
        const std::string chemin = cheminMois(c, annee, m);
        entrees.push_back(banc::entier(c, chemin));
        for (const EnregAD& e : lireMois(c.fs(), chemin, false))
            if (e.numero() > 0 && e.numero() <= c.nbDossiers) cas.insert(e.numero());
    }
    for (int64_t n : cas) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));

    suividc::Resultat r;
    banc::mesurer(
        st, entrees,
        [&] {
            r = suividc::Calcul2(c, {annee, 1, 12, 0}, suividc::Options{anticipee});
            Grille g;
            suividc::remplirGrille(r, g);
            benchmark::DoNotOptimize(g.lignes());
        },
        {}, -1, anticipee ? filsLectureAnticipee() : 1);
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
    std::vector<banc::Morceau> entrees{banc::entier(c, dossiers::cheminAuxil(c))};
    for (int n = 1; n <= c.nbDossiers; ++n) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));
    int lignes = 0;
    banc::mesurer(
        st, entrees,
        [&] {
            Grille g;
            suivis::Rapport r = suivipc::charger(c, g);
            if (!r.vide()) throw std::runtime_error("dossiers non lus");
            lignes = g.lignes() - 1;
        },
        {}, -1, filsLectureAnticipee());
    st.counters["ouverts"] = lignes;
}
BENCHMARK(BM_SuiviPC)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
