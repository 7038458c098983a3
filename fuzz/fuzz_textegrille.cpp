// Grid text loading, and the save of what was loaded reading back the same.
#include <cstdint>
#include <string_view>

#include "common/textegrille.h"
#include "platform/grille.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    int colonnes = 1 + data[0] % 30;
    std::string_view o(reinterpret_cast<const char*>(data + 1), size - 1);
    Grille g(1, colonnes, 1, 0);
    tg::charger(g, o);
    std::string s = tg::composer(g, false);
    Grille h(1, colonnes, 1, 0);
    tg::charger(h, s);
    if (tg::composer(h, false) != s) __builtin_trap();
    return 0;
}
