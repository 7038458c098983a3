#pragma once
// The error a call of the file API fails with.
#include <functional>
#include <string>
#include <utility>

#include "platform/erreurs.h"

namespace essai {

// The error number a call fails with, -1 when it succeeds; the path it names.
inline std::pair<int, std::string> echec(const std::function<void()>& f)
{
    try {
        f();
        return {-1, {}};
    } catch (const ErreurSysteme& e) {
        return {e.numero(), e.chemin()};
    }
}

} // namespace essai
