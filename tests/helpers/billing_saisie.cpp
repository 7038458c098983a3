// A workstation typing attendance into March 2026 of the billing site while another one
// marks cycles, for the two-process test of the marking.
// billing_saisie <workstation root>
//   loads the month screen, answers "pret"; on each "suite" types "X" on one more of the days
//   16 to 20 of every case row, a little apart, while the other side marks a cycle; answers
//   "fini <cells>" after the last day.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "attendance/ecranmois.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace {

struct Automatique : Dialogues {
    int message(const std::string& t, int, const std::string&) override
    {
        std::fprintf(stderr, "message: %s\n", cp1252::versUtf8(t).c_str());
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(argv[1]);
    ctx.dialogues = std::make_unique<Automatique>();
    ctx.cheminDonnees = "D:\\DORURIVU";
    ctx.extCible = "DRV";
    ctx.modeSaisie = "A";
    ctx.nbSections = 1;
    ctx.anneeCourante = "2026";
    ctx.moisCourant = "03";
    // The marking holds the month for a few milliseconds: wait for it without a box.
    ctx.presences.attenteVerrouMs = 10000;

    EcranMois e(ctx);
    if (!e.AFFICHE()) return 3;
    std::cout << "pret" << std::endl;
    std::string l;
    int cellules = 0;
    for (int jour = 16; jour <= 20; ++jour) {
        if (!std::getline(std::cin, l) || l != "suite") return 4;
        for (int r = 1; r < e.grille1.lignes(); ++r) {
            if (e.cle(r) < 1 || e.enregLigne(r).estEmplacementVide()) continue;
            e.allerA(r, EcranMois::ColJour1 + jour - 1);
            if (!e.touche('X')) return 5;
            ++cellules;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    std::cout << "fini " << cellules << std::endl;
    return 0;
}
