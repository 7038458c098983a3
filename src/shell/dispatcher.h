#pragma once
// The sub-menu dispatcher `Command1_Click`: its routes, the section recount, the cycle
// question and the one error handler of a click.
#include <functional>
#include <string>

class Contexte;

namespace dispatcher {

enum class Action {
    Aucune,           // nothing beyond the prologue
    Etablissement, Caisses, Transmissions, PrixJournee,
    Quitter,          // back to the logo panel
    Prefacturation, LotsB2, Edition, Teletransmission, Marquage,
    AttestTrimestriel, ActiviteDossier, SuiviPC, StatsAnnee, SuiviDossierCaisse, Indicateurs,
    Refection,
};

// The action of (menuCourant, button index).
Action route(const std::string& menuCourant, int index);
// The editors that recount the sections before they open.
bool recompte(Action a);
// The billing actions, refused while the site has no teletransmission destination.
bool facturation(Action a);

// `recomptageSections`: nbSections from the "ANN1" records of the code file. None:
// "Voir tables des sections (mot-clé ANN1 ....)" and the program ends (FinProgramme).
void recomptageSections(Contexte& ctx);

// The "Quel cycle " question: true with cycleCourant set to the answer as typed when its
// value is 500 or more. For "Edition" etatEcran becomes 34 first.
bool questionCycle(Contexte& ctx, bool edition);

// False, after the message, while no teletransmission destination is defined.
bool destinationsDefinies(Contexte& ctx);

// Runs a click's action under the dispatcher's handler: access errors are passed over,
// a locked file and printer errors (unless abandoned) run the action again, any other
// error shows its report and ends the program (FinProgramme). `trace` is read at the
// moment of the failure.
void sousGarde(Contexte& ctx, const std::function<void()>& action, const std::string* trace = nullptr);

// The report of an error that ends the click.
std::string rapport(int numero, const std::string& description, const std::string& trace);

} // namespace dispatcher
