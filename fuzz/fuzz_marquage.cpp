// The marking over invoice files and a month file made from any bytes: whatever they hold,
// it writes nothing but "F" into the month, and a log that reads back.
#include <cstdint>
#include <string>

#include "attendance/fichiermois.h"
#include "banc.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/journalmarquage.h"
#include "billing/marquage.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    Contexte& c = banc::site(false);
    ImprimanteEnregistree imprimante;
    c.imprimante = &imprimante;
    // No waiting on a lock, which would stall the run.
    c.presences.attenteVerrouMs = 0;
    c.derniereAnnee = 2026;
    c.tabParamEdition[5].valeur = "512";
    banc::guideOuvert(c, 512);

    const size_t nbB = data[0] % 4, nbC = data[1] % 8;
    std::string_view reste = banc::texte(data + 2, size - 2);
    std::string b, cc;
    for (size_t i = 0; i < nbB; ++i) {
        std::string f(fac::LongFacture, ' ');
        // Only 128 bytes of each invoice come from the input and the rest is blank, which leaves
        // bytes for the act lines and the month files.
        for (size_t k = 0; k < 128 && k < reste.size(); ++k) f[k] = reste[k];
        reste.remove_prefix(std::min<size_t>(reste.size(), 128));
        const unsigned char x = static_cast<unsigned char>(f[0]);
        fac::poser(f, fac::entete::CodePeriodePrix, "20261");
        fac::poser(f, fac::entete::PremiereLigne, std::to_string(x % 4));
        fac::poser(f, fac::entete::DerniereLigne, std::to_string(x % 7));
        fac::poser(f, fac::entete::Passe, x & 8 ? "1" : "2");
        // Nine digits in all: a first byte of 65 gives 000000005.
        fac::poser(f, {168, 9}, "00000000" + std::to_string(x % 10));
        b += f;
    }
    for (size_t i = 0; i < nbC && reste.size() >= 4; ++i) {
        std::string l(128, '0');
        const unsigned char r = static_cast<unsigned char>(reste[0]), d1 = static_cast<unsigned char>(reste[1]),
                            d2 = static_cast<unsigned char>(reste[2]), m = static_cast<unsigned char>(reste[3]);
        reste.remove_prefix(4);
        l.replace(1, 9, "00000" + std::to_string(r % 12));
        auto jour = [](int d) { return std::string(d < 10 ? "0" : "") + std::to_string(d); };
        std::string mois = m & 1 ? "03" : "02";
        // Days run from 00 to 32, so dates that do not exist are tried too. With m odd and d1 =
        // 40, 40 % 33 = 7 gives 260307.
        l.replace(43, 6, "26" + mois + jour(d1 % 33));
        l.replace(49, 6, "26" + mois + jour(d2 % 33));
        cc += l;
    }
    banc::poser(guidefac::cheminFacture(c, "512", 'B'), b);
    banc::poser(guidefac::cheminFacture(c, "512", 'C'), cc);
    const std::string mars = cheminMois(c, 2026, 3), fevrier = cheminMois(c, 2026, 2);
    banc::poser(mars, reste);
    // February is cut to whole 38-byte records, 100 bytes becoming 76, while March keeps any
    // broken tail.
    banc::poser(fevrier, std::string(reste.substr(0, reste.size() / 38 * 38)));
    const std::string avant = std::string(reste);
    const std::string journal = marquage::cheminJournal(c, "512");
    // Emptied first, since the log of the previous input is still on disk.
    banc::poser(journal, "");
    BANC_ESSAI(marquage::marquer(c));
    // The printer dies with this call, so the Contexte must let go of it.
    c.imprimante = nullptr;
    const std::string apres = c.disque->lireTout(mars);
    if (apres.size() != avant.size()) __builtin_trap();
    // Compares byte by byte with the copy taken before the marking: a position may keep its value
    // or become 'F', and the length may not change.
    for (size_t k = 0; k < apres.size(); ++k)
        if (apres[k] != avant[k] && apres[k] != 'F') __builtin_trap();
    // This holds even when the marking stopped on an exception, so a log left empty must also read
    // back.
    if (!marquage::lireJournal(c.disque->lireTout(journal))) __builtin_trap();
    return 0;
}
