// The rebuild on a large site: every month file since 1980, every case file, the summary
// file and the three indexes rewritten.
#include "outils.h"

#include "attendance/fichiermois.h"
#include "casefiles/magasin.h"
#include "casefiles/refection.h"
#include "contexte/contexte.h"

namespace {

void BM_Refection(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    std::vector<banc::Morceau> entrees{banc::entier(c, dossiers::cheminAuxil(c))};
    for (int a = 1980; a <= c.derniereAnnee; ++a)
        for (int m = 1; m <= 12; ++m)
            if (c.fs().existe(cheminMois(c, a, m))) entrees.push_back(banc::entier(c, cheminMois(c, a, m)));
    for (int n = 1; n <= c.nbDossiers; ++n) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));
    // Its writes: fixe whole, the buckets of the three indexes, moulin.
    std::vector<int64_t> ecrites{int64_t(c.nbDossiers) * dossiers::tailleFixe, 8};
    for (const char* d : {"invnomen", "invnomas", "invnumss"})
        for (const std::string& f : c.fs().lister(c.cheminDonnees + "\\dossier0\\" + d, "*.*", Disque::Genre::Fichiers))
            ecrites.push_back(c.fs().longueur(c.cheminDonnees + "\\dossier0\\" + d + "\\" + f));
    size_t erreurs = 0;
    // It reads the case files ahead: its baseline reads with as many threads.
    banc::mesurer(
        st, entrees, [&] { erreurs = refection::cal22(c).size(); }, {}, banc::tempsEcriture(ecrites),
        banc::filsLectureAnticipee());
    st.counters["erreurs"] = double(erreurs);
}
BENCHMARK(BM_Refection)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
