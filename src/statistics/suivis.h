#pragma once
// What the two follow-ups (care authorisations, billing per case and fund) share: the case
// count read again from auxil, a case read without ending the run, the report of the cases
// and days a run had to leave aside, and the date and time of the print titles.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/grille.h"

class Contexte;

namespace suivis {

// nbDossiers from the length of auxil (read-only, shared), so that the cases created on
// another workstation since the start are there; 0 when the site has no auxil yet.
// A file held by another workstation is waited for, then the user is asked; given up,
// the count stays as it was.
int recompterDossiers(Contexte& ctx);

// Reads case n (numDossier, typeArret set) with the reader. A file held elsewhere is waited
// for as the month files are; false with the line for the run's report when the case
// cannot be read (missing or damaged file, or the user gave up waiting).
bool lireDossierSuivi(Contexte& ctx, int64_t n, int typeArret, std::string& probleme);

// The lines a run could not settle, shown in one box at its end (at most `maxLignes`,
// then how many more).
struct Rapport {
    std::string titre;
    std::vector<std::string> lignes;
    bool vide() const { return lignes.empty(); }
    std::string texte(size_t maxLignes = 25) const;
};
// The box of a report, when it has lines.
void montrerRapport(Contexte& ctx, const Rapport& r);

// A follow-up's grid printed with the print dialog under its title; printer failures
// follow the printer convention (FinProgramme when abandoned).
void imprimerGrille(Contexte& ctx, const Grille& g, const std::string& titre, OrientationGrille orientation);

// "DD/MM/YYYY HH:MM:SS", the workstation's date and time as the print titles end.
std::string maintenant(const Contexte& ctx);

} // namespace suivis
