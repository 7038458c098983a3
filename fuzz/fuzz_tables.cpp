// The reference tables as the start-up and the editors read them, from any bytes.
#include <cstdint>

#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "reftables/codes.h"
#include "reftables/tables.h"

// Writes the input as one of eight table files, chosen by the first byte, and runs the loader that
// goes with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    Contexte& c = banc::site(false);
    auto o = banc::texte(data + 1, size - 1);
    // The position in this list is the case number in the switch below, so the two must change
    // together.
    static const char* const noms[] = {"code", "signal1", "nsignal2", "oxutrans", "NEWTRANS",
                                       "adresses", "signal2", "newtrans"};
    int k = data[0] % 8;
    // Clearing all eight names first keeps a table placed by an earlier input from influencing
    // this one.
    for (const char* n : noms) {
        std::string p = tables::chemin(c, n);
        if (c.disque->existe(p)) c.disque->supprimer(p);
    }
    banc::poser(tables::chemin(c, noms[k]), o);
    switch (k) {
    case 0: BANC_ESSAI(codes::lectcode(c)); break;
    case 1: BANC_ESSAI(tables::chargerSignaletique(c)); break;
    case 2: BANC_ESSAI(tables::chargerPrixJournee(c)); break;
    case 3:
    // Both file names go through the same loader, each tried with the other absent.
    case 4: BANC_ESSAI(tables::chargerTeletrans(c)); break;
    case 5: BANC_ESSAI(tables::lireAdresses(c)); break;
    case 6: BANC_ESSAI(tables::lireSignal2(c)); break;
    case 7: BANC_ESSAI(tables::lireNewtrans(c)); break;
    }
    return 0;
}
