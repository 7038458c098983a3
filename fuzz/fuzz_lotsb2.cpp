// "Lots B2" over invoice files made from any bytes: FAC-B records whose destination, lot and
// act-line zones are taken small so that the run goes deep, FAC-C and FAC-S as they come.
#include <cstdint>
#include <string>

#include "banc.h"
#include "billing/b2.h"
#include "billing/fichierb2.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/lotsb2.h"
#include "common/echec.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    Contexte& c = banc::site(false);
    static bool pret = false;
    if (!pret) {
        b2::preparerDispositions(c);
        pret = true;
    }
    // Row 0 is a blank filler so that the destinations sit at 1 and 2; nbTeletrans counts those
    // two, not the three rows.
    c.tabTeletrans.assign(1, {});
    for (const char* caisse : {"751", "381"}) {
        std::vector<std::string> p(31);
        p[0] = "130001233";
        p[1] = "ABC";
        p[3] = "01";
        p[4] = "1";
        p[5] = p[9] = caisse;
        p[15] = "11111111";
        p[16] = "TELECNAM";
        p[20] = "1";
        c.tabTeletrans.push_back(p);
    }
    c.nbTeletrans = 2;
    c.tabParamEdition[5].valeur = "512";
    c.tabParamEdition[6].valeur = "15032026";
    c.tabParamEdition[7].valeur = "NON";
    // The open cycle has to be the one in tabParamEdition[5] and in the file names below, 512.
    banc::guideOuvert(c, 512);

    const size_t nbB = data[0] % 4, nbC = data[1] % 8;
    std::string_view reste = banc::texte(data + 2, size - 2);
    std::string b, cc;
    for (size_t i = 0; i < nbB; ++i) {
        // Spaces fill whatever the input is too short to give, so a record is always full length.
        std::string f(fac::LongFacture, ' ');
        for (size_t k = 0; k < f.size() && k < reste.size(); ++k) f[k] = reste[k];
        reste.remove_prefix(std::min(reste.size(), f.size()));
        const unsigned char x = static_cast<unsigned char>(f[0]);
        fac::poser(f, fac::entete::RangDestination, std::to_string(x % 3));
        fac::poser(f, fac::entete::Lot, std::to_string(1 + x % 5));
        fac::poser(f, fac::entete::PremiereLigne, std::to_string(x % 4));
        fac::poser(f, fac::entete::DerniereLigne, std::to_string(x % 7));
        fac::poser(f, fac::entete::RangBordereau, "  1");
        b += f;
    }
    // Stops when the bytes run out, so there may be fewer act lines than nbC; a last short one is
    // completed with '0'.
    for (size_t i = 0; i < nbC && !reste.empty(); ++i) {
        std::string l(128, '0');
        for (size_t k = 0; k < l.size() && k < reste.size(); ++k) l[k] = reste[k];
        reste.remove_prefix(std::min(reste.size(), l.size()));
        cc += l;
    }
    banc::poser(guidefac::cheminFacture(c, "512", 'B'), b);
    banc::poser(guidefac::cheminFacture(c, "512", 'C'), cc);
    // FAC-S takes what the invoices and act lines left, possibly nothing.
    banc::poser(guidefac::cheminFacture(c, "512", 'S'), reste);
    lotsb2::Resultat r;
    BANC_ESSAI(r = lotsb2::cal2(c));
    // What is listed has passed its checks.
    for (const auto& f : r.fichiers) {
        std::string o = c.disque->lireTout(f);
        if (!fichierb2::longueurConforme(o) || fichierb2::controler(o).ecartGrave()) __builtin_trap();
    }
    // A finished run leaves one FAC-F entry per listed file: three files mean exactly three times
    // LongEntreeF bytes.
    if (r.termine &&
        c.disque->longueur(guidefac::cheminFacture(c, "512", 'F')) != int64_t(r.fichiers.size()) * fac::LongEntreeF)
        __builtin_trap();
    return 0;
}
