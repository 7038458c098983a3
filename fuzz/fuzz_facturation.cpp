// What pre-billing reads from files prepared outside or typed by users: the appliance list,
// the month records its history phase cuts into day items, and a case's raw blocks.
#include <cstdint>

#include "banc.h"
#include "billing/appareils.h"
#include "billing/facturecas.h"
#include "billing/historique.h"
#include "billing/regles.h"
#include "casefiles/lecture.h"
#include "common/echec.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    auto o = banc::texte(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        auto l = appareils::lire(o, 500);
        // The upper bound is the 500 given to lire: a line naming a case beyond it must not come
        // through.
        for (const auto& a : l.lignes)
            if (a.dossier < 1 || a.dossier > 500 || a.code.empty() || a.code.size() > 5 || a.taux > 999)
                __builtin_trap();
        break;
    }
    case 1: {
        historique::Fenetre f;
        f.anneeDebut = f.anneeFin = 2024;
        f.nbDossiers = 999;
        f.dernier = 999;
        // A first byte of 67 lands here since 67 % 3 = 1. It gives 1 + 22 % 4 = 3 sections, and
        // its 0x40 bit is set, so the retained sections are " 1 2".
        f.nbSections = 1 + data[0] / 3 % 4;
        f.sectionsRetenues = data[0] & 0x40 ? " 1 2" : "";
        historique::Historique h;
        try {
            historique::examinerMois(f, h, 2024, 2, "M", o);
            historique::phase2(f, h);
        } catch (const facturation::ArretRun&) {
            // A stopped run leaves the history half built, so its items are not checked.
            break;
        }
        for (const auto& j : h.jours) {
            // Items are packed end to end with no separator, so a length that is not a multiple of
            // LongJour means a cut item.
            if (j.size() % regles::LongJour) __builtin_trap();
            for (size_t p = 0; p < j.size(); p += regles::LongJour) {
                auto a = regles::lireActe(regles::elementActe(std::string_view(j).substr(p, regles::LongJour)));
                // The month examined is February 2024, a leap year, hence a last day of 29.
                if (a.date.mois != 2 || a.date.jour < 1 || a.date.jour > 29 || a.enreg < 1 || a.enreg > 9999)
                    __builtin_trap();
            }
        }
        break;
    }
    default: {
        Contexte& c = banc::site(true);
        // One input feeds both blocks: 101 bytes give 50 to block 11 and 51 to block 53.
        size_t m = o.size() / 2;
        try {
            decoderBlocs(c, {{11, o.substr(0, m)}, {53, o.substr(m)}});
        } catch (const ErreurSysteme&) {
            break; // a damaged block: its values are not used
        }
        // nbPC is at least 1 even when the blocks are empty, while nbPCBloc may be 0.
        if (c.dossiers.nbPC < 1 || c.dossiers.nbPC > 50 || c.dossiers.nbPCBloc < 0 || c.dossiers.nbPCBloc > 50)
            __builtin_trap();
        break;
    }
    }
    return 0;
}
