// The field dictionary and the index definitions, from any bytes.
#include <cstdint>

#include "banc.h"
#include "casefiles/masque.h"
#include "common/echec.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // Asking for the site without its dictionary gives a new Contexte, so nothing loaded for an
    // earlier input remains in it.
    Contexte& c = banc::site(false);
    auto o = banc::texte(data + 1, size - 1);
    // An odd first byte tries the dictionary, an even one the index definitions.
    if (data[0] & 1) {
        banc::poser(cheminMasque(c), o);
        BANC_ESSAI(chargerMasque(c));
    } else {
        banc::poser(cheminInverse(c), o);
        BANC_ESSAI(chargerInverse(c));
    }
    return 0;
}
