// NOEMIE return files (.DP3): the blocks, the records between "@", both prints.
#include <cstdint>
#include <string>

#include "billing/noemie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const std::string o(reinterpret_cast<const char*>(data + 1), size - 1);
    const noemie::Blocs b = noemie::decouper(o);
    for (const auto& x : b.blocs)
        if (x.size() != noemie::LongBloc) __builtin_trap();
    if (b.complete != (o.size() % noemie::LongBloc != 0)) __builtin_trap();
    size_t lignes = 0, longueur = 0;
    noemie::Sortie s{[&](const std::string& l) { ++lignes; longueur += l.size(); }, [&](const std::string&) { ++lignes; }};
    const noemie::Mode m = data[0] % 3 == 0 ? noemie::Mode::Totale : data[0] % 3 == 1 ? noemie::Mode::Synthese : noemie::Mode::Aucune;
    noemie::editer(b.blocs, m, "XRK501-A", s);
    // Nothing printed holds more than the file gave, plus the fixed texts of each record.
    if (longueur > 2 * o.size() + 4096 * (lignes + 1)) __builtin_trap();
    return 0;
}
