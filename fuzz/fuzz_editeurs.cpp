// The table editors' openings, from any bytes of the table they open (or of the older
// table they convert).
#include <cstdint>

#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "reftables/codes.h"
#include "reftables/editeur.h"
#include "reftables/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    Contexte& c = banc::site(false);
    auto o = banc::texte(data + 1, size - 1);
    static const char* const noms[] = {"code", "signal1", "NEWADR", "adresses", "oxutrans", "newtrans",
                                       "nsignal2", "signal2"};
    const int k = data[0] % 8;
    // Files outlive the input that wrote them. Removing all eight names first leaves the table
    // written below as the only one of them present, so an editor cannot pick up one left by an
    // earlier input.
    for (const char* n : noms) {
        std::string p = tables::chemin(c, n);
        if (c.disque->existe(p)) c.disque->supprimer(p);
    }
    const std::string chemin = k == 0 ? codes::cheminCode(c) : tables::chemin(c, noms[k]);
    banc::poser(chemin, o);
    Grille g, liste;
    editeur::Editeurs e(c, g, liste);
    // Neighbouring values share an opening: 2 runs ouvrirCaisses with only NEWADR on disk, 3 runs
    // it with only adresses. A first byte of 11 gives 11 % 8 = 3.
    switch (k) {
    case 0: BANC_ESSAI(e.ouvrirCodes("Sections ANN1  ")); break;
    case 1: BANC_ESSAI(e.ouvrirSignaletique()); break;
    case 2:
    case 3: BANC_ESSAI(e.ouvrirCaisses()); break;
    case 4:
    case 5: BANC_ESSAI(e.ouvrirTeletrans()); break;
    case 6:
    case 7: BANC_ESSAI(e.ouvrirPrix()); break;
    }
    return 0;
}
