// The billing follow-up's reading of the daily prices (nsignal2) and of a month file,
// from any bytes: the first byte splits the input between the two files.
#include <cstdint>
#include <string>

#include "attendance/fichiermois.h"
#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "statistics/suividossiercaisse.h"

// Places the two parts of the input as the price file and the March 2024 month file, queries the
// prices directly, then runs the follow-up calculation and checks its totals and its grid.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    Contexte& c = banc::site(true);
    auto o = banc::texte(data + 1, size - 1);
    // The first byte is a fraction of 256: 128 on 1000 characters cuts at 500. With 255 at most, a
    // non-empty input leaves at least one character for the month file.
    const size_t coupe = o.size() * data[0] / 256;
    banc::poser("D:\\SITE\\tables\\nsignal2.SSS", o.substr(0, coupe));
    banc::poser(cheminMois(c, 2024, 3), o.substr(coupe));
    banc::poser("D:\\SITE\\dossier0\\auxil.ABC", std::string(12 * 11, 'X'));
    c.nbSections = 2;

    suividc::TablePJ t;
    BANC_ESSAI(t.lire(c));
    // With two sections set, 0 and 3 fall just outside the range on either side.
    for (int s = 0; s <= 3; ++s)
        for (Date d : {Date{2024, 3, 1}, Date{2024, 12, 31}, Date{2000, 2, 29}, Date{1995, 6, 15}}) {
            // Having no price is a valid answer; a price of zero or less is not.
            auto p = t.GetPJ(s, d);
            if (p && *p <= 0) __builtin_trap();
        }

    BANC_ESSAI({
        suividc::Resultat r = suividc::Calcul2(c, {2024, 3, 3, 0});
        int64_t n = 0, f = 0, mp = 0;
        for (const auto& l : r.lignes) {
            // A line exists only for something attended, and its billed part cannot exceed its
            // attended part, in days or in amount.
            if (l.factures > l.presences || l.presences < 1 || l.montantPresences < l.montantFactures) __builtin_trap();
            n += l.presences;
            f += l.factures;
            mp += l.montantPresences;
        }
        if (n != r.presences || f != r.factures || mp != r.montantPresences) __builtin_trap();
        Grille g;
        suividc::remplirGrille(r, g);
        if (g.lignes() != int(r.lignes.size()) + 2) __builtin_trap();
    });
    return 0;
}
