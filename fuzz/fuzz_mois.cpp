// A month's attendance file and a saved parameter set, from any bytes.
#include <cstdint>

#include "attendance/fichiermois.h"
#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "reftables/parametres.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    Contexte& c = banc::site(false);
    auto o = banc::texte(data + 1, size - 1);
    if (data[0] & 1) {
        std::string p = cheminMois(c, 2024, 3);
        banc::poser(p, o);
        try {
            auto v = lireMois(*c.disque, p);
            // What reads whole writes back the same bytes.
            if (assemblerMois(v) != std::string(o)) __builtin_trap();
        } catch (const MoisEndommage&) {
        }
        try { decouperMois(o); } catch (const MoisEndommage&) {}
    } else {
        std::string p = "C:\\QON\\file95-3.ABC";
        banc::poser(p, o);
        BANC_ESSAI(param::lireJeu(*c.disque, p));
    }
    return 0;
}
