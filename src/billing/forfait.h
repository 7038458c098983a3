#pragma once
// The forfait journalier (the daily charge of a day-care stay): one dated table of amounts
// in cents, shipped with the program (forfait.txt in the program folder) so that the
// installation can bring it up to date when the amount changes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/dates.h"
#include "contexte/facturation.h"

class Contexte;

namespace forfait {

using Periode = PeriodeForfait;

// <cheminAppli>\forfait.txt
std::string chemin(const Contexte& ctx);

// The text of the table: one line per amount, "DDMMYYYY cents" (blanks or a tab between),
// first days in increasing order; empty lines and lines beginning with ";" are ignored.
// A line of another form makes the whole table unusable: the message names its line.
struct Lecture {
    std::vector<Periode> periodes;
    std::string erreur; // empty when the table was read whole
};
Lecture lire(const std::string& texte);

// Loads the table of the program folder into ctx.facturation.tabForfaits; a missing table
// is empty, a damaged one is reported by a message and left empty.
void charger(Contexte& ctx);

// The amount that applies on a day: that of the last period begun by then. Nothing before
// the first period.
std::optional<int64_t> montant(const std::vector<Periode>& table, const Date& jour);

} // namespace forfait
