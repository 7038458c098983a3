// The workstation's site table and poste.bat, from any bytes.
#include <cstdint>

#include "banc.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "shell/demarrage.h"
#include "shell/sites.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    auto o = banc::texte(data + 1, size - 1);
    if (data[0] & 1) {
        (void)demarrage::numeroPoste(std::string(o));
        return 0;
    }
    try {
        auto t = sites::lireTable(o, "C:\\basic\\ZZACCSSS.1");
        (void)sites::ciblesRetenues(t);
        // What the editor would write back reads back the same.
        std::string s = sites::composerTable(t);
        if (sites::composerTable(sites::lireTable(s)) != s) __builtin_trap();
    } catch (const ErreurSysteme&) {
    }
    return 0;
}
