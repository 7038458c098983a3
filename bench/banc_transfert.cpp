// The month transfer on a large site: every case file read, the open ones of the three
// sections appended to a new month.
#include "outils.h"

#include "attendance/calendrier.h"
#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "attendance/transfert.h"
#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "contexte/contexte.h"

namespace {

// The new month's file exists only between avant and the end of a run, so no run appends to what
// an earlier one left.
void BM_TransfertMois(benchmark::State& st)
{
    auto ctxp = banc::demarre();
    Contexte& c = *ctxp;
    // The month after the last one generated: empty, with its calendar saved.
    const banc::Resume& r = banc::resume();
    // A site ending in month 12 gives 13 here, which the next line turns into month 1 of the
    // following year.
    int annee = r.anneeFin, mois = r.moisFin + 1;
    if (mois > 12) mois = 1, ++annee;
    c.anneeCourante = std::to_string(annee);
    c.moisCourant = zeros(mois, 2);
    const std::string chemin = cheminMoisCourant(c);
    {
        // The calendar is written before the list of inputs is built, because its file is one of
        // them.
        CalendrierFermeture cal(c);
        if (!cal.ouvrir() || !cal.sauver()) throw std::runtime_error("calendrier non écrit");
    }
    std::vector<banc::Morceau> entrees{banc::entier(c, dossiers::cheminAuxil(c)),
                                       banc::entier(c, cheminCalendrierCourant(c))};
    for (int n = 1; n <= c.nbDossiers; ++n) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));

    // Held outside both lambdas: avant builds the screen and op works on it, so it must outlive
    // each call.
    std::unique_ptr<EcranMois> ecran;
    int transferes = 0;
    banc::mesurer(
        st, entrees,
        [&] {
            TransfertMois t(c, *ecran);
            t.preparer();
            for (int s = 1; s <= c.nbSections; ++s) t.basculer(s);
            // Any other outcome stops the benchmark, so a refused transfer is not timed as a very
            // fast one.
            if (t.OK() != TransfertMois::Issue::Fait) throw std::runtime_error("transfert non fait");
            transferes = t.nbTransferes();
        },
        [&] {
            // The old screen goes before its month file is deleted, and the new one opens on a
            // month without a file.
            ecran.reset();
            if (c.fs().existe(chemin)) c.fs().supprimer(chemin);
            ecran = std::make_unique<EcranMois>(c);
            if (!ecran->AFFICHE()) throw std::runtime_error("mois non ouvert");
        },
        banc::tempsEcriture({500 * int64_t(TAILLE_AD)}), banc::filsLectureAnticipee());
    st.counters["transferes"] = transferes;
    // The last run leaves its month file behind; deleting it keeps the site ending at the month
    // the summary gives.
    ecran.reset();
    c.fs().supprimer(chemin);
}
BENCHMARK(BM_TransfertMois)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
