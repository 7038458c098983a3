// The records of the journal, from any bytes: read, written back, and finished on a site.
#include <cstdint>

#include "banc.h"
#include "casefiles/journal.h"
#include "common/echec.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    auto o = banc::texte(data + 1, size - 1);
    if (auto e = journal::lire(o)) {
        // What is read is what is written back.
        if (journal::lire(journal::composer(*e)) != e) __builtin_trap();
    }
    if (data[0] & 1) {
        Contexte& c = banc::site();
        banc::poser(journal::dossier(c) + "\\P9_1_0.ABC", o);
        BANC_ESSAI(journal::reprendre(c));
    }
    return 0;
}
