#pragma once
// The yearly statistics StatsAnnee without their window: per section and month the days of
// presence, the billed days among them and the rest, each valued with the daily price of
// its section, and the table of Grid91.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "attendance/fichiermois.h"
#include "statistics/sources.h"

class Contexte;
class Grille;

namespace stats {

// The answers of the set "cmd-STATS": item 5 the year (the workstation's when it reads as
// 0), item 6 the last month counted (0, all twelve, when it is not 1 to 12).
struct ParametresStats {
    int annee = 0;
    int limite = 0;
};
ParametresStats parametresStats(const Contexte& ctx);

// Counts and amounts in cents.
struct Mesures {
    int64_t presences = 0, montant = 0, factures = 0, montantFacture = 0;
    int64_t reste() const { return presences - factures; }
    int64_t montantReste() const { return montant - montantFacture; }
    bool operator==(const Mesures&) const = default;
};

// The daily prices of one year: the price in cents of a day of a section, from the last row
// of the price table that holds it; -1 when none does.
class PrixAnnee {
public:
    PrixAnnee(const Contexte& ctx, int annee);
    int64_t prix(int section, int mois, int jour) const;
    // The 32 prices of a month of a section (index 0 unused).
    const int64_t* mois(int section, int mois) const { return &prix_[(size_t(section) * 13 + size_t(mois)) * 32]; }
    // The price of every day of a month of a section when they all have the same; -1 otherwise.
    int64_t unique(int section, int mois) const { return unique_[size_t(section) * 13 + size_t(mois)]; }

private:
    int sections_;
    std::vector<int64_t> prix_; // [section][month * 32 + day]
    std::vector<int64_t> unique_; // [section][month]
};

struct TableStats {
    // [section 1..nbSections][month 1..12, 13 the subtotal]; index 0 unused.
    std::vector<std::array<Mesures, 14>> sections;
    Mesures general;
    explicit TableStats(int nbSections) : sections(size_t(nbSections) + 1) {}
};

// Adds a month's records (the bytes of whole records) to the table. Deleted slots and numbers beyond the case files are
// skipped (the latter with one warning per number); a section of 0 or less counts as 1, one
// above nbSections as 1 too, with one warning per month file; a day without a price counts
// at 0, with one warning per section and month.
void compterMois(std::string_view enregs, const std::string& chemin, int annee, int mois, int nbDossiers,
                 const PrixAnnee& prix, TableStats& t, Rapport& r);

struct ResultatStats {
    Rapport rapport;
};

// The run: reads the months of the year up to the limit and fills Grid91 (replaced whole,
// and shown). Throws Abandon when the user gave up on a held file.
ResultatStats StatsAnnee(Contexte& ctx, const ParametresStats& p, Grille& grid91, const Statut& statut = {});

// The table as Grid91 shows it.
void grilleStats(const TableStats& t, int annee, Grille& g);

} // namespace stats
