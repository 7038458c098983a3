// Another workstation on a shared data root, for the tests of the case card between
// workstations.
//   card_poste <workstation root> renommer <case number> <name>
//       reads the case onto a card, types the new child name in the in-place editor and
//       leaves the card with a save
//   card_poste <workstation root> tenir <ready-flag file> <release-flag file>
//       holds fixe locked against everyone until the release flag appears
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "casefiles/fiche.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "poste_site.h"

namespace {

struct Automatique : Dialogues {
    int message(const std::string& t, int, const std::string&) override
    {
        if (t == "Souhaitez-vous enregistrer les changements ?") return vb::Yes;
        if (t == "Fichier occup\xE9 ") {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return vb::OK;
        }
        std::fprintf(stderr, "message inattendu : %s\n", t.c_str());
        std::exit(3);
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    Contexte ctx;
    poste::surSite(ctx, argv[1], 0);
    ctx.dialogues = std::make_unique<Automatique>();
    const std::string mode = argv[2];
    if (mode == "tenir") {
        auto f = ctx.fs().ouvrir(dossiers::cheminFixe(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        std::ofstream(argv[3]).put('1');
        while (!std::filesystem::exists(argv[4])) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    if (mode != "renommer") return 2;
    chargerMasque(ctx);
    chargerInverse(ctx);
    ctx.numDossier = dossiers::numero(std::stoi(argv[3]));
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    Fiche f(ctx);
    f.construire(4000);
    f.remplir();
    if (f.sourisBas(0, 1) != Fiche::Action::Editeur) return 4;
    f.validerEditeur(argv[4]);
    if (f.quitter({}) != Fiche::Issue::Ferme) return 5;
    std::printf("ok\n");
    return 0;
}
