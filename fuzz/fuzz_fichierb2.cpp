// A B2 file read back and checked lot by lot, and the marking log, from any bytes.
#include <cstdint>
#include <string>

#include "billing/fichierb2.h"
#include "billing/journalmarquage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view o(reinterpret_cast<const char*>(data), size);
    auto e = fichierb2::enregistrements(o);
    if (e.size() != size / fichierb2::LongEnreg) __builtin_trap();
    fichierb2::Controle c = fichierb2::controler(o);
    size_t fins = 0;
    for (auto r : e) fins += r[0] == '6';
    if (c.lots.size() != fins) __builtin_trap();
    if (c.ecartGrave() != (c.texte.find("Ecart grave") != std::string::npos)) __builtin_trap();

    auto j = marquage::lireJournal(o);
    if (j && j->size() * marquage::LongLigne != size) __builtin_trap();
    if (j)
        for (const auto& l : *j)
            if (l.avant.size() != 38 || l.mois < 1 || l.mois > 12) __builtin_trap();
    return 0;
}
