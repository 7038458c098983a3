// Both readings of the length-prefixed convention, in every shape the tables use.
#include <cstdint>
#include <string_view>

#include "common/fichierlongueurs.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    // The first byte picks the shape; the rest is the file.
    static const fl::Forme formes[] = {
        {false, 1, 0}, {false, 3, 0}, {false, 8, 0}, {false, 11, 0}, {false, 16, 0},
        {true, 0, 0},  {true, 0, 1},
    };
    const fl::Forme& f = formes[data[0] % (sizeof formes / sizeof formes[0])];
    std::string_view o(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        auto a = fl::lireFlux(o, f);
        auto b = fl::lireEntier(o, f);
        // On a file the streamed reader accepts, both readings agree.
        if (a.valeurs != b.valeurs || a.compte1 != b.compte1) __builtin_trap();
    } catch (const ErreurSysteme&) {
        (void)fl::lireEntier(o, f);
    }
    return 0;
}
