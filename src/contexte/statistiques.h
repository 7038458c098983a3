#pragma once
// The statistics part of the program state.

struct EtatStatistiques {
};
