// The numbering of FAC-A records of any bytes: every invoice numbered once, lots and
// bordereaux within their fields, or nothing numbered at all.
#include <cstdint>
#include <set>

#include "banc.h"
#include "billing/fichiersfac.h"
#include "billing/numerotation.h"
#include "common/nombres.h"

// Cuts the input into whole records of LongFacture bytes, dropping a partial tail, has numeroter
// number them, and traps when the result breaks a rule. The first byte picks the orientation,
// among them an empty and an unknown one, and the second decides the number that the callback
// returns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const char* orientations[] = {"V", "H", "", "x"};
    const std::string orientation = orientations[data[0] % 4];
    // A second byte divisible by 8 makes the callback return 0; otherwise it returns the byte plus
    // one, so 9 gives 10.
    const int premier = data[1] % 8 == 0 ? 0 : 1 + data[1] % 997;
    auto o = banc::texte(data + 2, size - 2);
    std::vector<std::string> a;
    for (size_t p = 0; p + fac::LongFacture <= o.size(); p += fac::LongFacture) a.emplace_back(o.substr(p, fac::LongFacture));
    auto r = numerotation::numeroter(a, 512, orientation, [&](int) { return premier; }, {});
    if (r.fin != numerotation::Fin::Numerotee) {
        // A refusal must carry a message and no records, so a half-numbered set cannot pass.
        if (!r.factures.empty() || r.message.empty()) __builtin_trap();
        return 0;
    }
    if (r.factures.size() != a.size()) __builtin_trap();
    std::set<std::string> numeros;
    for (const auto& f : r.factures) {
        if (f.size() != size_t(fac::LongFacture)) __builtin_trap();
        int64_t lot = valeur(fac::zone(f, fac::entete::Lot));
        int64_t bordereau = valeur(fac::zone(f, fac::entete::RangBordereau));
        if (lot < 1 || lot > 998 || bordereau < 1 || bordereau > 999) __builtin_trap();
        // insert reports false for a number already in the set, which is how a duplicate shows.
        if (!numeros.insert(fac::zone(f, fac::entete::NumeroFacture)).second) __builtin_trap();
    }
    return 0;
}
