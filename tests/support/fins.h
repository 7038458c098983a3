#pragma once
// For window tests: the program's treatment at the event loop (the failure report, the
// end), with the end counted instead of leaving the loop. Events must come through the
// loop (sent, not slots called) for it to see them.
#include <vector>

#include "platform/forms/application.h"
#include "shell/forms/fin.h"

namespace essai {

struct FinsComptees {
    std::vector<int> codes; // the exit code of each end
    explicit FinsComptees(Contexte& ctx)
    {
        fin::installer(*Application::courante(), ctx, [this](int code) { codes.push_back(code); });
    }
    ~FinsComptees() { Application::courante()->setTraitement({}); }
    FinsComptees(const FinsComptees&) = delete;
    FinsComptees& operator=(const FinsComptees&) = delete;
    int fins() const { return int(codes.size()); }
};

} // namespace essai
