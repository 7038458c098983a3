#pragma once
// The numbering of a pre-billing run (`suitecal1`): the invoices of FAC-A sorted, each given
// its destination rank, lot, invoice number and bordereau rank, written as FAC-B with its
// short copy FAC-H; and the statistic of the unbilled sessions (`extra`).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "billing/facturecas.h"

class Contexte;

namespace numerotation {

constexpr int MaxFacturesLot = 200;
constexpr int MaxLot = 998;
constexpr int64_t MaxFacturesCycle = 9999;  // what "00" + cycle x 10000 + n holds
constexpr int MaxBordereaux = 999;          // the 3 characters of the rank

// Invoices per bordereau of parameter 19: "V" 20, "H" 9, anything else one.
int facturesParBordereau(const std::string& orientation);

enum class Fin { Numerotee, TropDeFactures, TropDeBordereaux, TropDeLots, LotInferieurA1 };

struct Resultat {
    Fin fin = Fin::Numerotee;
    std::vector<std::string> factures; // FAC-B, in sorted order, numbered
    std::vector<std::pair<int, int>> premiersLots; // (rank, first lot) as used, rank by rank
    std::string message;               // the box of a numbering that stopped
};

// The first lot number of destination rank t: the proposal in, the value to use out.
using DemandePremierLot = std::function<int(int rang, int propose)>;

// Sorts and numbers the invoices (384 characters each; positions 50-52 hold the rank the
// composition chose). premierLot(t) is the guide's proposal for rank t; demander is asked
// once per rank, at its first lot. Lots of a rank are numbered from its first lot on,
// consecutively across the whole cycle, even when the sorted order brings the rank back
// after another one. Nothing is numbered when the cycle cannot hold the invoices or the
// bordereaux.
Resultat numeroter(const std::vector<std::string>& facturesA, int64_t cycle, const std::string& orientation,
                   const std::function<int(int rang)>& premierLot, const DemandePremierLot& demander,
                   const std::function<void(int k, int n)>& avance = {});

// `suitecal1` on a run's invoices: the guide's proposals (none for cycle 500), the
// question "Possibilité de remplacer la valeur proposée" (asked again until it is a number
// from 1 to 998, Cancel keeping the proposal), then, only once everything is numbered, the
// new first lots into the guide and FAC-B and FAC-H written whole. A numbering that stops
// shows its box and writes nothing. avantEcriture: called once everything is numbered,
// before anything takes the place of a file (what must reach the disk first is waited for
// there).
Resultat suitecal1(Contexte& ctx, const std::vector<std::string>& facturesA, const std::string& cycle,
                   const std::string& orientation, const std::function<void(const std::string&)>& statut = {},
                   const std::function<void()>& avantEcriture = {});

// The question of a rank.
std::string questionPremierLot(const Contexte& ctx, int rang, int propose);

// `extra`: the rows of the statistic of unbilled sessions by month and tiers payant.
std::vector<facturation::LigneRapport> extra(std::vector<std::pair<std::string, int64_t>> cles);

} // namespace numerotation
