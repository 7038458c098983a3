// The attestation code list codAtest.txt.
#include <cstdint>
#include <string>

#include "statistics/attestation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string o(reinterpret_cast<const char*>(data), size);
    try {
        auto codes = stats::decoderCodesAttest(o, "C:\\QON\\codAtest.txt");
        // Text that holds no code has to end in CodesAttestIncorrects, not in an empty list.
        if (codes.empty()) __builtin_trap();
        // The 2 counts two separators: fields of 3, 10 and 4 bytes need a text of at least 19.
        for (const auto& c : codes)
            if (c.code.find(';') != std::string::npos || c.libelle.find(';') != std::string::npos ||
                c.code.size() + c.libelle.size() + c.officiel.size() + 2 > o.size())
                __builtin_trap();
    } catch (const stats::CodesAttestIncorrects&) {
    }
    return 0;
}
