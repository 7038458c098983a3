#pragma once
// "Marquage": closes a billing cycle. Every day that the cycle's invoices bill (FAC-B and
// their act lines in FAC-C) is written "F" in the month files, so that no later pre-billing
// bills it again; the cycle is marked "M" in the guide and the next cycle's slot gets each
// rank's next first lot number; the log inout<cycle>, filemarq, the printed report, the
// backup copy of the month files and the emptied PreFac follow. Called after Form95 was
// validated with the set "file95-8" (the cycle is item 5); the program ends after it.
#include <functional>
#include <string>
#include <vector>

#include "platform/grille.h"

class Contexte;

namespace marquage {

struct Ecran {
    std::function<void(const std::string&)> statut;  // Label2
    // The report for Text1, once the guide is written (before the print and the last boxes).
    std::function<void(const std::string&)> rapport;
};

// An act key whose days were not marked, and why.
struct CleSautee {
    std::string cle;
    std::string raison;
};

struct Resultat {
    bool termine = false;         // went to its end: the program is to end now
    bool rappel = false;          // a reminder run: no day marked
    int joursMarques = 0;
    std::vector<CleSautee> sautees;
    std::vector<int> prochainsLots; // rank t at t - 1, as written into the next slot
    std::string texte;            // the report for Text1, lines ended by CR LF
    Grille detail;                // grid11: one row per act key
};

// The whole marking, up to its last message ("Maquage terminé"). A refused cycle gives
// etatEcran 11 and termine false; the fatal cases end the program (FinProgramme).
Resultat marquer(Contexte& ctx, const Ecran& ecran = {});

// The folder of the per-cycle copy of the month files: the data root's drive root (what
// lies before its "VB"), then "vb", extCible and the cycle (C:\VBXYZSSS: C:\vbXYZ512).
std::string dossierSauvegarde(const Contexte& ctx, const std::string& cycle);

} // namespace marquage
