#pragma once
// The demonstration site of a new installation, made as a user would make it with the
// program: its reference tables (two sections in Lyon, three caisses over two regimes, a
// teletransmission destination per regime), a dozen case files created and saved, and the
// last two months of attendance: the closing days set, the open cases transferred, the
// absences typed and the month finished. A newcomer's first pre-billing, B2 lots and
// statistics have something to work on.
#include <cstdint>

class Contexte;

namespace demonstration {

// What it made, for the tool's message.
struct Bilan {
    int dossiers = 0;
    int mois = 0;       // month files written
    int absences = 0;   // absences typed
};

// On a site already installed and logged in (paths, extensions, mode set; the settings
// folder holds the dictionary and index definitions). The clock gives today; `graine`
// the choices. Writes the installation's support contact when it has none.
Bilan garnir(Contexte& ctx, uint64_t graine = 2026);

} // namespace demonstration
