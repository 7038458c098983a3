#include <optional>
// Case files on a large site: reading every case, the three index searches, the card's
// reading of one case and its save.
#include "outils.h"

#include <algorithm>

#include "casefiles/enregistrement.h"
#include "casefiles/fiche.h"
#include "casefiles/lecture.h"
#include "casefiles/prelecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "casefiles/recherche.h"
#include "common/nombres.h"
#include "contexte/contexte.h"

namespace {

Contexte& site()
{
    static std::unique_ptr<Contexte> c = banc::demarre();
    return *c;
}

void BM_LireTousLesDossiers(benchmark::State& st)
{
    Contexte& c = site();
    std::vector<banc::Morceau> entrees;
    for (int n = 1; n <= c.nbDossiers; ++n) entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n))));
    const bool avance = st.range(0) == 1;
    st.SetLabel(avance ? "avec lecture anticipée" : "un dossier après l'autre");
    banc::mesurer(
        st, entrees,
        [&] {
            std::optional<dossiers::Prelecture> p;
            if (avance) p.emplace(c, 1, c.nbDossiers); // as the scans of every case do
            for (int n = 1; n <= c.nbDossiers; ++n) {
                c.numDossier = dossiers::numero(n);
                c.dossiers.typeArret = arretTout;
                lecture(c);
            }
        },
        {}, -1, avance ? banc::filsLectureAnticipee() : 1);
}
BENCHMARK(BM_LireTousLesDossiers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The index search reads the bucket and every candidate's case file.
struct Recherche {
    const char* mode;
    const char* dossier;
    char genre;
};
const Recherche recherches[] = {{"NOM1", "invnomen", 'A'}, {"NOM2", "invnomas", 'A'}, {"NSS1", "invnumss", 'N'}};

// A text that finds the most common name, or the NIR of a case in the middle.
std::string texteRecherche(Contexte& c, const Recherche& r)
{
    c.numDossier = dossiers::numero(c.nbDossiers / 2);
    c.dossiers.typeArret = arretTout;
    lecture(c);
    if (r.genre == 'N') return c.dossiers.tabPriseEnCharge[7][size_t(c.dossiers.nbPC)];
    return "MARTIN";
}

void BM_Recherche(benchmark::State& st)
{
    Contexte& c = site();
    const Recherche& r = recherches[st.range(0)];
    std::string texte = texteRecherche(c, r);
    std::string cle = dossiers::normaliser(texte);
    size_t b = std::min<size_t>(cle.size(), 5);
    std::string bucket = dossiers::cheminCompartiment(c, r.dossier, dossiers::compartiment(cle, r.genre, 1));
    std::vector<banc::Morceau> entrees{banc::entier(c, bucket)};
    std::string o = c.fs().lireTout(bucket);
    for (size_t e = 0; e + 10 <= o.size(); e += 10) {
        std::string k = o.substr(e + 5, 5);
        bool candidat = r.genre == 'A' ? cle.substr(0, b) == k.substr(0, b)
                                       : cle.substr(cle.size() - b) == k.substr(5 - b);
        if (candidat && valeur(o.substr(e, 5)) > 0)
            entrees.push_back(banc::entier(c, dossiers::cheminBloc(c, o.substr(e, 5))));
    }
    size_t trouves = 0;
    // A search of 16 candidates or more reads them ahead (casefiles/recherche).
    const unsigned fils = entrees.size() - 1 >= 16 ? banc::filsLectureAnticipee() : 1;
    banc::mesurer(
        st, entrees,
        [&] {
            c.dossiers.modeRecherche = r.mode;
            auto l = ChercheIndex(c, texte);
            trouves = l ? l->size() : 0;
        },
        {}, -1, fils);
    st.counters["trouves"] = double(trouves);
    st.SetLabel(std::string(r.mode) + " " + texte);
}
BENCHMARK(BM_Recherche)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The case with the most care authorisations among a few in the middle of the store.
int dossierRiche(Contexte& c)
{
    int meilleur = 1, max = -1;
    for (int n = c.nbDossiers / 2; n < c.nbDossiers / 2 + 200 && n <= c.nbDossiers; ++n) {
        c.numDossier = dossiers::numero(n);
        c.dossiers.typeArret = arretTout;
        lecture(c);
        if (c.dossiers.nbPC > max) max = c.dossiers.nbPC, meilleur = n;
    }
    return meilleur;
}

// "Opening a case": the whole case read, then the card filled from the reader's tables.
void BM_OuvrirFiche(benchmark::State& st)
{
    Contexte& c = site();
    int n = dossierRiche(c);
    Fiche fiche(c);
    fiche.construire(4000);
    std::vector<banc::Morceau> entrees{banc::entier(c, dossiers::cheminBloc(c, dossiers::numero(n)))};
    banc::mesurer(st, entrees, [&] { ouvrirDossier(c, n, [&] { fiche.remplir(); }); });
}
BENCHMARK(BM_OuvrirFiche)->Unit(benchmark::kMicrosecond);

// The save of a card whose child and insured names alternate between two values, so that
// every save moves two index entries (the costly case); the case is put back at the end.
void BM_EnregistrerFiche(benchmark::State& st)
{
    Contexte& c = site();
    int n = dossierRiche(c);
    const std::string num = dossiers::numero(n);
    Fiche fiche(c);
    fiche.construire(4000);
    // The card as its save finds it: the case read whole, the pages filled.
    auto ouvrir = [&] {
        ouvrirDossier(c, n, [&] { fiche.remplir(); });
        return fiche.contenu();
    };
    ContenuDossier origine = ouvrir();
    const std::string nom = origine.fiche[0];
    const std::string assure = origine.pc.back()[0];
    const std::string autre = nom == "LAMBERT" ? "LEMOINE" : "LAMBERT";
    auto seau = [&](const char* dossier, const std::string& v) {
        return dossiers::cheminCompartiment(c, dossier, dossiers::compartiment(dossiers::normaliser(v), 'A', 1));
    };
    std::vector<banc::Morceau> entrees{
        banc::entier(c, dossiers::cheminBloc(c, num)),
        banc::partie(c, dossiers::cheminFixe(c), int64_t(n - 1) * dossiers::tailleFixe + 1, dossiers::tailleFixe),
        banc::entier(c, seau("invnomen", nom)), banc::entier(c, seau("invnomen", autre)),
        banc::entier(c, seau("invnomas", assure)), banc::entier(c, seau("invnomas", autre)),
        banc::partie(c, dossiers::cheminAuxil(c), int64_t(n - 1) * dossiers::tailleAuxil + 1, dossiers::tailleAuxil)};
    // Its writes: the block file, two entries zeroed, two appended, fixe, auxil.
    const double ecriture = banc::tempsEcriture({int64_t(c.fs().longueur(dossiers::cheminBloc(c, num))), 10, 10, 10, 10, 260, 11});
    bool bascule = false;
    ContenuDossier v;
    banc::mesurer(
        st, entrees,
        [&] {
            if (!enregistrerDossier(c, v)) throw std::runtime_error("enregistrement refusé");
        },
        [&] {
            v = ouvrir();
            bascule = !bascule;
            v.fiche[0] = bascule ? autre : nom;
            v.pc.back()[0] = bascule ? autre : assure;
        },
        ecriture);
    v = ouvrir();
    v.fiche[0] = nom;
    v.pc.back()[0] = assure;
    enregistrerDossier(c, v);
}
BENCHMARK(BM_EnregistrerFiche)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
