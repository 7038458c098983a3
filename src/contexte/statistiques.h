#pragma once
// The statistics part of the program state.
#include <string>
#include <vector>

struct EtatStatistiques {
    // ---- result screen, shared by the statistics runs
    std::string vueResultat;       // "LISTE", "TABLEAU"; "" before the first attestation
    std::string orientationAttest; // the attestation list's orientation answer, trimmed, upper case
    std::string optionCouleur;     // "NON": the attestation prints on white

    // ---- quarterly attestation
    // List9: the error lines of the last attestation run.
    std::vector<std::string> erreursAttest;
};
