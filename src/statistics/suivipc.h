#pragma once
// The follow-up of care authorisations (Form31's logic): every open case with the regime
// and caisse of its last care authorisation and the end date of that one, sorted by name.
#include <string>

#include "platform/grille.h"
#include "statistics/suivis.h"

class Contexte;

namespace suivipc {

enum Colonne { ColNumero = 0, ColNom, ColCaisse, ColFinPC, NbColonnes };

// The form's load: Grid1 reset to its header row, one row per open case of the count
// taken again from auxil, sorted on "Nom" (text order, upper and lower case apart, equal
// names in case order), columns sized to their contents; the progress bar over the cases.
// The cases that could not be read are in the report.
suivis::Rapport charger(Contexte& ctx, Grille& g);

// "suivi pc " followed by the date and time.
std::string titreImpression(const Contexte& ctx);
// "Imprimer": the grid with the print dialog, the printer's orientation and margins.
// Printer failures follow the printer convention (FinProgramme when abandoned).
void imprimer(Contexte& ctx, const Grille& g);

} // namespace suivipc
