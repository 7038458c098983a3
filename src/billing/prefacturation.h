#pragma once
// The pre-billing run `cal1`: the answers of the parameter set "file95-3", the checks of the
// parameters and the cycle, the invoice files of the cycle, the attendance phases, the
// billing of every retained case, and the report. One entry point for the screen, the tests
// and the benchmark; the boxes of the run go through the Dialogues of the Contexte, the
// per-case warnings into the report.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "billing/facturecas.h"
#include "contexte/contexte.h"

namespace prefacturation {

// Items 5..22 of the set as typed (k[5] the cycle, k[6] the date, ...).
struct Parametres {
    std::array<std::string, 23> k;
    static Parametres depuis(const std::array<Contexte::ItemParam, 100>& tab);
};

// What the screen does for the run while it goes.
struct Suivi {
    std::function<void(const std::string&)> label1, label2;
    // Shows the rubric-renaming dialog modally (appliance runs); may end the program.
    std::function<void()> form4;
};

enum class Fin {
    Terminee,        // the invoices are numbered, the report complete
    Refusee,         // the confirmation was not given: nothing was touched
    ParametreRefuse, // a parameter is wrong: its message is texte2, nothing was touched
    CycleRefuse,     // the cycle has no slot or is marked: nothing was touched
    RienAFacturer,   // no case retained ("Rien à facturer  !!!!"); the files are empty
    AucunAppareil,   // no appliance row ("Aucun appareil à facturer"); the files are empty
    Interrompue,     // stopped on an error after the files were emptied: nothing is numbered
};

struct Resultat {
    Fin fin = Fin::Terminee;
    std::string texte2;                        // message of a refused parameter
    std::string cycle;
    std::vector<facturation::LigneRapport> rapport; // Grid2, row 0 the head, row 1 the summary
    std::vector<std::string> liste1;           // List1 (shown sorted)
    int64_t nbJoursFacturables = 0, nbJoursFactures = 0, nbJoursNonFactures = 0, nbFactures = 0;
    std::vector<std::pair<std::string, int64_t>> clesNonFacturees;
};

// The run. Sets cycleCourant to the cycle once the confirmation is given.
Resultat cal1(Contexte& ctx, const Parametres& p, const Suivi& suivi = {});

// ---- parts of the run, for the screen and the tests
// k9: anything but "NON" (trimmed, any case) is "OUI".
bool ruptureSection(const std::string& k9);
// k11: empty is 99999999, a DDMMYYYY date its YYYYMMDD; nothing when it is neither.
std::optional<int64_t> dateLimite(const std::string& k11);
// k15: the last two characters after zeros on the left ("3" gives "03"); empty stays empty.
std::string sectionSansForfait(const std::string& k15);

// The question of a run while official-form invoices wait for the marking or the cycle's
// B2 files are built.
std::string questionPrefacturation(const std::string& cycle);

// The report's texts.
std::string enteteRapport(const std::string& cycle, const std::string& date, const DateHeure& h);
std::string resume(int64_t facturables, int64_t factures, int64_t nonFactures, int64_t nbFactures);
std::string synthese(int64_t factures, int64_t nbFactures, int64_t nonFactures);

} // namespace prefacturation
