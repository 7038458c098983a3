#pragma once
// A throw-away workstation root for targets whose reader goes through the file API.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "shell/contexte.h"

namespace banc {

// One root per process, emptied between inputs by the targets that need it.
const std::filesystem::path& racine();
// Writes bytes at a host path under the root ("d/VBX/tables/code.SSS").
void poser(const std::string& relatif, std::string_view octets);
// A Contexte on that root whose dialogs answer every box with OK / "".
Contexte& contexte();

} // namespace banc
