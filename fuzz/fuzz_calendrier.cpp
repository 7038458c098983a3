// A closing-days calendar and the grid's own save format, from any bytes.
#include <cstdint>

#include "attendance/calendrier.h"
#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/grille.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    auto o = banc::texte(data + 1, size - 1);
    if (data[0] & 1) {
        Grille g(2, 3, 1, 1);
        try {
            g.lireFormat(o);
            // A grid read whole saves back to what reads the same.
            std::string s = g.composerFormat();
            Grille h;
            h.lireFormat(s);
            if (h.composerFormat() != s) __builtin_trap();
        } catch (const ErreurSysteme&) {
        }
        return 0;
    }
    Contexte& c = banc::site(false);
    std::string p = cheminCalendrier(c, 2024, 2);
    banc::poser(p, o);
    Grille g;
    BANC_ESSAI(lireCalendrier(c, p, g));
    return 0;
}
