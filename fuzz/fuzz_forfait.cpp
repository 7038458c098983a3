// The dated table of the forfait journalier, and the FAC-F entries of a cycle.
#include <cstdint>
#include <string>

#include "billing/fichiersfac.h"
#include "billing/forfait.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string o(reinterpret_cast<const char*>(data), size);
    auto l = forfait::lire(o);
    // An error excludes any period, but a result with neither is accepted.
    if (!l.erreur.empty() && !l.periodes.empty()) __builtin_trap();
    // Starts must rise strictly, so two periods beginning on the same date trap.
    for (size_t i = 1; i < l.periodes.size(); ++i)
        if (!(l.periodes[i - 1].debut < l.periodes[i].debut)) __builtin_trap();
    // A tail shorter than one entry is left unread.
    for (size_t p = 0; p + fac::LongEntreeF <= o.size(); p += fac::LongEntreeF) {
        auto e = fac::lireEntree(std::string_view(o).substr(p, fac::LongEntreeF));
        if (e && (e->rang < 1 || e->rang > 99 || e->chemin.size() > 30)) __builtin_trap();
    }
    return 0;
}
