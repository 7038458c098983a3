#pragma once
// cal6bis and cal6ter: the invoices of the range box printed on the official form, one
// landscape page per invoice (set "file95-U"): over the form's drawing (standard or light)
// or onto pre-printed forms, whose text can be shifted to fit them.
#include <string>
#include <vector>

#include "billing/dessin.h"
#include "billing/edition.h"

class Contexte;

namespace formulaire {

// The drawings, in the program folder.
inline constexpr const char* DessinStandard = "11495.wmf";
inline constexpr const char* DessinAllege = "11495a.wmf";

enum class Modele { Aucun, Standard, Allege, Externe };
// Items 7, 8 and 9 of the set, trimmed and upper-cased: the first reading "OUI" decides.
Modele modele(const Contexte& ctx);

// Act lines per column, and per form page (the rest goes on to a further page).
constexpr int LignesParColonne = 10;
constexpr int LignesParPage = 2 * LignesParColonne;

struct Resultat {
    bool imprime = false;   // the run got past its checks and ended its document
    int factures = 0;       // invoices printed
    std::vector<std::string> avertissements; // the run's report (also shown once at its end)
};

// cal6bis: the checks (form, drawing, fonts, rates), then every invoice of the list whose
// number lies in the range box, then PreFac. A missing drawing or Courier font ends the
// program after its message (FinProgramme); the other checks stop the run.
Resultat cal6bis(Contexte& ctx, const edition::Selection& selection);

// cal6ter: the invoice of the hand-over (factureCourante, destinataireCourant, lotCourant,
// numeroFactureCourant, numDossier) on the current page, and on further pages when it has
// more act lines than a form holds. fond: the drawing painted under each page, if any.
void cal6ter(Contexte& ctx, const std::vector<std::string>& facC, const dessin::Dessin* fond,
             const std::string& police, std::vector<std::string>& avertissements);

} // namespace formulaire
