// Attendance on a large site: opening the current month.
#include "outils.h"

#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "attendance/resumes.h"
#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "contexte/contexte.h"

namespace {

Contexte& site()
{
    static std::unique_ptr<Contexte> c = banc::demarre();
    return *c;
}

void BM_OuvrirMois(benchmark::State& st)
{
    Contexte& c = site();
    const banc::Resume& r = banc::resume();
    c.anneeCourante = std::to_string(r.anneeFin);
    c.moisCourant = zeros(r.moisFin, 2);
    const std::string mois = cheminMoisCourant(c);
    // The month file whole, and the spans of fixe that hold its cases' records, read as
    // the screen reads them.
    std::vector<banc::Morceau> entrees{banc::entier(c, mois)};
    std::vector<int64_t> numeros;
    for (const EnregAD& e : lireMois(c.fs(), mois))
        if (e.numero() > 0) numeros.push_back(e.numero());
    for (const PlageResumes& p : plagesResumes(numeros))
        entrees.push_back(banc::partie(c, dossiers::cheminFixe(c), (p.premier - 1) * dossiers::tailleFixe + 1,
                                       p.nombre * dossiers::tailleFixe));
    int lignes = 0;
    banc::mesurer(st, entrees, [&] {
        EcranMois ecran(c);
        if (!ecran.AFFICHE()) throw std::runtime_error("mois non ouvert");
        lignes = ecran.grille1.lignes();
    });
    st.counters["lignes"] = lignes;
}
BENCHMARK(BM_OuvrirMois)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
