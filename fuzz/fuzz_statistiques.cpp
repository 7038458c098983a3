// Month files as the statistics count them: the day masks and the yearly statistics.
#include <cstdint>
#include <string>

#include "attendance/fichiermois.h"
#include "common/dates.h"
#include "statistics/sources.h"
#include "statistics/statsannee.h"
#include "contexte/contexte.h"

// Counts the same bytes as a month file for February and June 2024, then checks the totals against
// a recount made from the day masks of each record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Contexte ctx;
    // The initialiser runs on the first call alone and fills ctx before PrixAnnee reads it.
    // Section 1 has a price up to 15 June and section 3 has none, so unpriced days are exercised
    // too.
    static const stats::PrixAnnee prix = [] {
        ctx.nbSections = 3;
        ctx.tabPrixJournee = {{"1", "2024", "0101", "0615", "80.50"}, {"2", "2024", "0101", "1231", "99"}};
        return stats::PrixAnnee(ctx, 2024);
    }();
    std::string o(reinterpret_cast<const char*>(data), size);
    // The recount steps by TAILLE_AD, so a partial last record is cut off first.
    o.resize(o.size() - o.size() % TAILLE_AD);
    for (int mois : {2, 6}) {
        stats::TableStats t(3);
        stats::Rapport r;
        stats::compterMois(o, "AD", 2024, mois, 99999, prix, t, r);
        int64_t jours = 0;
        for (size_t p = 0; p < o.size(); p += TAILLE_AD) {
            const stats::JoursEnreg j = stats::joursEnreg(o.data() + p, dates::joursDuMois(mois, 2024));
            // A billed day must also be a day of presence.
            if ((j.factures & ~j.presents) != 0) __builtin_trap();
            if (stats::numeroEnreg(std::string_view(o).substr(p, TAILLE_AD)) > 0) jours += stats::compterJours(j.presents);
        }
        // The recount takes records with a positive number; the statistics may count fewer
        // presences than that, but not more.
        if (t.general.presences > jours || t.general.factures > t.general.presences) __builtin_trap();
        if (t.general.montantFacture > t.general.montant || t.general.montant < 0) __builtin_trap();
        // Row 0 is left out: the rows from 1 on must add up to the general amount by themselves.
        int64_t s = 0;
        for (size_t k = 1; k < t.sections.size(); ++k) s += t.sections[k][13].montant;
        if (s != t.general.montant) __builtin_trap();
    }
    return 0;
}
