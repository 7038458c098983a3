// The teletransmission screen's readers: the list FAC-F of a cycle (its rows and the check of
// their paths), and a B2 file through the dump, the lot renumbering and the bordereau.
#include <cstdint>
#include <string>

#include "banc.h"
#include "billing/b2.h"
#include "billing/destinations.h"
#include "billing/teletrans.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"

// An even first byte sends the rest of the input to the list reader, an odd one to the B2
// functions. Both ways use the same site and its single destination, row 1 of tabTeletrans, which
// is set up on the first call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    Contexte& c = banc::site(true);
    static bool pret = false;
    if (!pret) {
        b2::preparerDispositions(c);
        // Row 0 stays empty: destinations count from 1, as nbTeletrans and the rank given to
        // placeB2 do.
        c.tabTeletrans.assign(2, std::vector<std::string>(31));
        c.tabTeletrans[1][0] = "290000001";
        c.tabTeletrans[1][1] = "ABC";
        c.tabTeletrans[1][2] = "1";
        c.tabTeletrans[1][16] = "TELECNAM";
        c.nbTeletrans = 1;
        pret = true;
    }
    c.cycleCourant = "501";
    const std::string o(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        banc::poser("D:\\SITE\\factures\\FAC501-F.ABC", o);
        teletrans::Liste l;
        BANC_ESSAI(l = teletrans::lireListe(c, "501"));
        const auto place = destinations::placeB2(c, 1, "501");
        for (const auto& x : l.lignes) {
            // Only the builder's own path is acted on.
            auto f = teletrans::fichierDeLigne(c, x);
            // An accepted row must belong to destination 1, and its path must be the first three
            // characters of the built path followed by the row's own file text, with a relative
            // part as long as the builder's.
            if (f && (f->rang != 1 || f->chemin != place->chemin.substr(0, 3) + x.fichier ||
                      f->relatif.size() != place->relatif.size()))
                __builtin_trap();
        }
        return 0;
    }
    std::string r = o;
    const teletrans::Renumerotation n = teletrans::renumeroter(r);
    // The renumbering works in place, so the length must not move, and the next lot cannot come
    // before the first.
    if (r.size() != o.size() || n.prochain < n.premier) __builtin_trap();
    // Counting from 0, only bytes 19 to 21 and 51 to 53 of each 128-byte record may differ. Offset
    // 147 is byte 19 of the second record and may change; offset 150 is byte 22 and may not.
    for (size_t p = 0; p < o.size(); ++p)
        if (r[p] != o[p] && !(p % 128 >= 19 && p % 128 <= 21) && !(p % 128 >= 51 && p % 128 <= 53)) __builtin_trap();
    (void)teletrans::lignesVidage(c, o);
    auto place = destinations::placeB2(c, 1, "501");
    banc::poser(place->chemin, o);
    ImprimanteEnregistree imp;
    // The context keeps a bare pointer to this local printer, hence the reset to null before the
    // function returns.
    c.imprimante = &imp;
    c.facturation.fichierB2Courant = place->relatif;
    c.facturation.destinataireFichierB2 = "01291";
    Grille g;
    // The callback stands in for the user's answer: it stores 1 in retourParam and returns it.
    BANC_ESSAI(bordrecap::BordRecap(c, g, {}, [&] { return c.retourParam = 1; }));
    c.imprimante = nullptr;
    return 0;
}
