#pragma once
// A throw-away site for targets whose reader goes through the file API: data root D:\SITE,
// extension "ABC", settings folder D:\VBkodlaf with the shipped dictionary and index
// definitions, every folder of a new site's tree.
#include <cstdint>
#include <string>
#include <string_view>

#include "contexte/contexte.h"

namespace banc {

// A fresh Contexte on the site, its files as the last input left them.
Contexte& site(bool avecMasque = true);
// Writes bytes at a Windows path of the site, creating its folders.
void poser(const std::string& chemin, std::string_view octets);
inline std::string_view texte(const uint8_t* d, size_t n) { return {reinterpret_cast<const char*>(d), n}; }
// The cycle guide with the cycles from 501 marked and `cycle` open after them.
void guideOuvert(Contexte& c, int cycle);

} // namespace banc

// The failures a reader may end on: the system's errors and the end of the program.
#define BANC_ESSAI(...)                                                                            \
    try {                                                                                          \
        __VA_ARGS__;                                                                               \
    } catch (const ErreurSysteme&) {                                                               \
    } catch (const FinProgramme&) {                                                                \
    }
