// The main window's start-up sequence after login, on a large site.
#include "outils.h"

#include "contexte/contexte.h"

namespace {

void BM_Demarrage(benchmark::State& st)
{
    auto ref = banc::contexte(banc::racine());
    Contexte& c = *ref;
    const std::string d = c.cheminDonnees, t = d + "\\tables\\";
    std::vector<banc::Morceau> entrees;
    for (const std::string& f : {t + "code.SSS", d + "\\sauvegarde.txt", t + "signal1.sss", t + "nsignal2.sss",
                                 c.cheminReglages + "\\masque.SSS", c.cheminReglages + "\\inverse.SSS",
                                 d + "\\dossier0\\auxil.KRX", t + "oxutrans.SSS", t + "NEWADR.SSS",
                                 d + "\\moulin.KRX"})
        entrees.push_back(banc::entier(c, f));
    // The folders it lists: the data root (for its decade folders) and each decade folder.
    entrees.push_back(banc::noms(c, d));
    for (const std::string& b : c.fs().lister(d, "base???", Disque::Genre::Dossiers))
        entrees.push_back(banc::noms(c, d + "\\" + b));
    std::unique_ptr<Contexte> ctx;
    banc::mesurer(
        st, entrees,
        [&] {
            banc::EcranNul e;
            principal::demarrer(*ctx, e);
        },
        [&] { ctx = banc::contexte(banc::racine()); });
}
BENCHMARK(BM_Demarrage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
