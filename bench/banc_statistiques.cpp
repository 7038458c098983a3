// The statistics on a large site: the quarterly attestation, the yearly statistics and the
// indicators.
#include "outils.h"

#include "attendance/fichiermois.h"
#include "casefiles/magasin.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "statistics/attestation.h"
#include "statistics/indicateurs.h"
#include "statistics/statsannee.h"
#include "contexte/contexte.h"

namespace {

Contexte& site()
{
    static std::unique_ptr<Contexte> c = banc::demarre();
    return *c;
}

// The last year of the site whose first quarter is complete.
int anneeTrimestre()
{
    const banc::Resume& r = banc::resume();
    return r.moisFin >= 3 ? r.anneeFin : r.anneeFin - 1;
}

void BM_Attestation(benchmark::State& st)
{
    Contexte& c = site();
    const int annee = anneeTrimestre();
    for (auto& i : c.tabParamEdition) i.valeur.clear();
    c.tabParamEdition[5].valeur = std::to_string(annee);
    c.tabParamEdition[6].valeur = "0101";
    c.tabParamEdition[7].valeur = "3103";
    const stats::ParametresAttest p = *stats::parametresAttest(c);
    Grille liste, synthese;
    auto run = [&] {
        const auto codes = stats::lireCodesAttest(c);
        if (!codes) throw std::runtime_error("codAtest.txt absent");
        stats::AttestTrimestriel(c, p, *codes, liste, synthese);
    };
    run();
    // The code list, the quarter's month files, and the case file of each child listed.
    std::vector<banc::Morceau> entrees{banc::entier(c, stats::cheminCodesAttest(c))};
    for (int m = 1; m <= 3; ++m) entrees.push_back(banc::entier(c, cheminMois(c, annee, m)));
    for (int r = stats::fixesListe; r < liste.lignes(); ++r)
        entrees.push_back(banc::entier(
            c, dossiers::cheminBloc(c, dossiers::numero(valeur(liste.texte(r, stats::colAttest::Numero))))));
    // The case files are read ahead on a few threads: the reading compared is on as many.
    banc::mesurer(st, entrees, run, {}, -1, banc::filsLectureAnticipee());
    st.counters["dossiers"] = liste.lignes() - stats::fixesListe;
    st.counters["erreurs"] = double(c.statistiques.erreursAttest.size());
}
BENCHMARK(BM_Attestation)->Unit(benchmark::kMillisecond);

void BM_StatsAnnee(benchmark::State& st)
{
    Contexte& c = site();
    const stats::ParametresStats p{banc::anneeEntiere(), 0};
    std::vector<banc::Morceau> entrees;
    for (int m = 1; m <= 12; ++m) entrees.push_back(banc::entier(c, cheminMois(c, p.annee, m)));
    Grille g;
    size_t avertissements = 0;
    banc::mesurer(st, entrees, [&] { avertissements = stats::StatsAnnee(c, p, g).rapport.lignes().size(); });
    st.counters["avertissements"] = double(avertissements);
}
BENCHMARK(BM_StatsAnnee)->Unit(benchmark::kMillisecond);

void BM_Indicateurs(benchmark::State& st)
{
    Contexte& c = site();
    // The four tables are printed as they are built: on a recording printer here, a fresh
    // one for each run.
    std::unique_ptr<ImprimanteEnregistree> imprimante;
    const int annee = banc::anneeEntiere();
    std::vector<banc::Morceau> entrees;
    for (int a = annee - 1; a <= annee; ++a)
        for (int m = 1; m <= 12; ++m) entrees.push_back(banc::entier(c, cheminMois(c, a, m)));
    // The case file of each child with a day of presence in the year.
    std::vector<bool> actif(size_t(c.nbDossiers) + 1);
    stats::Rapport r;
    for (int m = 1; m <= 12; ++m)
        for (const EnregAD& e : stats::lireMois(c, annee, m, r))
            if (e.numero() > 0 && e.numero() <= c.nbDossiers)
                for (int d = 1; d <= NB_JOURS_AD; ++d)
                    if (stats::jourPresent(e.code(d), d, dates::joursDuMois(m, annee))) actif[size_t(e.numero())] = true;
    for (int n = 1; n <= c.nbDossiers; ++n)
        if (actif[size_t(n)]) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));
    Grille g;
    stats::ResultatIndicateurs res;
    banc::mesurer(
        st, entrees, [&] { res = stats::Indicateurs(c, annee, g); },
        [&] {
            imprimante = std::make_unique<ImprimanteEnregistree>();
            c.imprimante = imprimante.get();
        },
        -1, banc::filsLectureAnticipee());
    st.counters["actifs"] = res.actifs;
    c.imprimante = nullptr;
}
BENCHMARK(BM_Indicateurs)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
