// One workstation on a shared month, for the two-process test of the month screen.
// attendance_poste <workstation root> a|b
//   a: types "X" on days 1-15 of every case row, closing day 31 between passes, and once
//      more after b has finished;
//   b: types "A" on days 16-30 of every case row, then marks the last row absent for the
//      whole month.
// Both load the month before either writes, so each screen is stale for the other's days.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "attendance/ecranmois.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace fs = std::filesystem;

namespace {

struct Automatique : Dialogues {
    int occupe = 0;
    int message(const std::string& t, int, const std::string&) override
    {
        if (t == "Patientez Fichier ou Dossier réservé !!! "_w) ++occupe;
        else std::fprintf(stderr, "message: %s\n", cp1252::versUtf8(t).c_str());
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return "OUI"; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

void marquer(const fs::path& p) { std::ofstream(p) << "x"; }

bool attendre(const fs::path& p)
{
    for (int i = 0; i < 6000; ++i) {
        if (fs::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    fs::path racine = argv[1];
    std::string role = argv[2];
    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(racine);
    auto d = std::make_unique<Automatique>();
    Automatique* dialogues = d.get();
    ctx.dialogues = std::move(d);
    ctx.cheminDonnees = "D:\\VBKRX";
    ctx.extCible = "001";
    ctx.modeSaisie = "A";
    ctx.nbSections = 1;
    ctx.anneeCourante = "2024";
    ctx.moisCourant = "03";
    // No silent wait: every conflict goes through the busy box, answered OK.
    ctx.presences.attenteVerrouMs = 0;

    EcranMois e(ctx);
    if (!e.AFFICHE()) return 3;
    marquer(racine / ("pret_" + role));
    if (!attendre(racine / (role == "a" ? "pret_b" : "pret_a"))) return 4;

    const int J1 = EcranMois::ColJour1;
    const int passes = 8;
    for (int p = 1; p <= passes; ++p) {
        for (int r = 1; r < e.grille1.lignes(); ++r) {
            if (e.cle(r) < 1 || e.enregLigne(r).estEmplacementVide()) continue;
            int de = role == "a" ? 1 : 16, a = role == "a" ? 15 : 30;
            for (int jour = de; jour <= a; ++jour) {
                e.allerA(r, J1 + jour - 1);
                char c = role == "a" ? (p == passes ? 'X' : "XEG"[p % 3]) : (p == passes ? 'A' : "AGN"[p % 3]);
                if (!e.touche(c)) return 5;
            }
        }
        if (role == "a") {
            e.allerA(1, J1 + 30);
            e.doubleClic();
        }
    }
    if (role == "b") {
        e.allerA(e.grille1.lignes() - 1, EcranMois::ColDossier);
        e.doubleClic();
        marquer(racine / "fini_b");
    } else {
        if (!attendre(racine / "fini_b")) return 4;
        e.allerA(1, J1 + 30);
        e.doubleClic();
    }
    std::fprintf(stderr, "%s: %d busy boxes\n", role.c_str(), dialogues->occupe);
    return 0;
}
