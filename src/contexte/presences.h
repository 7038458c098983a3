#pragma once
// The attendance part of the program state.
#include <string>

struct EtatPresences {
    std::string dateTmp;        // "01" + month + year while a month screen is built
    int attenteVerrouMs = 2000; // silent retries on a month or summary file held elsewhere
};
