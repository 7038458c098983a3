/*
 * Decides what a sub-menu click does and holds the checks and the error handling around it. route
 * turns the menu and button index into an Action; recompte and facturation tell whether that
 * action calls for recomptageSections or destinationsDefinies first. sousGarde runs the work
 * itself and, by error number, drops it, repeats it or ends the program.
 */
#include "shell/dispatcher.h"

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace dispatcher {

Action route(const std::string& m, int i)
{
    if (m == "4") {
        switch (i) {
        case 1: return Action::Etablissement;
        case 2: return Action::Caisses;
        case 3: return Action::Transmissions;
        case 6: return Action::PrixJournee;
        case 7: return Action::Quitter;
        default: return Action::Aucune;
        }
    }
    if (m == "6") {
        // Table order is button order: index 0 is Prefacturation and 5 is Quitter. The range test
        // keeps other indexes out of the array.
        static const Action a[] = {Action::Prefacturation, Action::LotsB2, Action::Edition,
                                   Action::Teletransmission, Action::Marquage, Action::Quitter};
        return i >= 0 && i < 6 ? a[i] : Action::Aucune;
    }
    if (m == "7") {
        static const Action a[] = {Action::AttestTrimestriel, Action::ActiviteDossier, Action::SuiviPC,
                                   Action::StatsAnnee, Action::SuiviDossierCaisse, Action::Indicateurs};
        return i >= 0 && i < 6 ? a[i] : Action::Aucune;
    }
    if (m == "8" && i == 0) return Action::Refection;
    return Action::Aucune;
}

bool recompte(Action a)
{
    return a == Action::Etablissement || a == Action::Transmissions || a == Action::PrixJournee;
}

bool facturation(Action a)
{
    return a == Action::Prefacturation || a == Action::LotsB2 || a == Action::Edition ||
           a == Action::Teletransmission || a == Action::Marquage;
}

void recomptageSections(Contexte& ctx)
{
    // Set to zero first, so that a count which throws does not leave the former number in place.
    ctx.nbSections = 0;
    ctx.nbSections = codes::compterSections(ctx.fs(), codes::cheminCode(ctx));
    if (ctx.nbSections < 1) {
        ctx.dlg().message("Voir tables des sections (mot-clé ANN1 ....)"_w);
        throw FinProgramme("sections");
    }
}

bool questionCycle(Contexte& ctx, bool edition)
{
    // The screen state changes before the question and stays at 34 even when the answer is
    // refused.
    if (edition) ctx.etatEcran = 34;
    std::string r = ctx.dlg().saisie("Quel cycle ", {}, ctx.cycleCourant);
    // 499 is refused and 500 accepted; a refusal leaves the former cycle as it was.
    if (valeur(r) < 500) return false;
    ctx.cycleCourant = r;
    return true;
}

bool destinationsDefinies(Contexte& ctx)
{
    if (ctx.nbTeletrans > 0) return true;
    ctx.dlg().message(tables::messageSansTeletrans(), vb::Exclamation);
    return false;
}

std::string rapport(int numero, const std::string& description, const std::string& trace)
{
    return "FORM1-COMMAND1-CLICK " + nombreTexte(numero) + "  " + description + "\r\nPiege$ = " + trace;
}

void sousGarde(Contexte& ctx, const std::function<void()>& action, const std::string* trace)
{
    // Each pass runs the action from its start, so an action must bear being repeated after a
    // partial run. A locked file is retried after its box; a printer error asks each time, and "*"
    // ends the program.
    for (;;) {
        try {
            action();
            return;
        } catch (const FinProgramme&) {
            throw;
        } catch (const ErreurSysteme& e) {
            const int n = e.numero();
            if (n == err::AccesChemin) return;
            if (n == err::PermissionRefusee) {
                ctx.dlg().message("Dossier réservé"_w, vb::Critical);
                continue;
            }
            if (n == 24 || n == 27 || n == err::ErreurES || n == err::Imprimante) {
                ctx.dlg().message("Imprimante !!!! " + nombreTexte(n) + " " + e.description(), vb::Critical);
                if (ctx.dlg().saisie("Pour ABANDONNER appuyer sur * ") == "*") throw FinProgramme("imprimante");
                continue;
            }
            ctx.dlg().message(rapport(n, e.description(), trace ? *trace : std::string()), vb::Critical);
            throw FinProgramme("dispatcher");
        } catch (const std::exception&) {
            // An exception that is not an ErreurSysteme is reported under number 5.
            ctx.dlg().message(rapport(5, descriptionErreur(5), trace ? *trace : std::string()), vb::Critical);
            throw FinProgramme("dispatcher");
        }
    }
}

} // namespace dispatcher
