#pragma once
// The billing set-up run once at start-up: section letters, caisse table, B2 layouts.
#include <string>

class Contexte;

namespace facturation {

// prepa: fills tabLettres, tabCaisses/nbCaisses (from NEWADR, else the older adresses)
// and the B2 field tables, and loads the dated table of the forfait journalier. A path or
// access error skips its step; any other failure shows the path, " Module prépa Erreur no "
// and the number, then ends the program (FinProgramme).
void prepa(Contexte& ctx);

std::string cheminNewadr(const Contexte& ctx);   // <data>\tables\NEWADR.<extTables>
std::string cheminAdresses(const Contexte& ctx); // <data>\tables\adresses.sss

// The first row of tabCaisses whose columns 2 and 3 have the values (regime, caisse); 0 when none.
int chercheCaisse(const Contexte& ctx, int regime, int caisse);

// plus: adds the row (empty, regime, caisse, "?", "?", "?", empty x4) to tabCaisses and
// rewrites NEWADR sorted by regime then caisse. The table has no fixed number of rows: what
// billing adds, the next start-up loads back. File errors go to the caller.
void plus(Contexte& ctx, int regime, int caisse);

} // namespace facturation
