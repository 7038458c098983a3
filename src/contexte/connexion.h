#pragma once
// The shell's part of the program state: the site table and the login list.
#include <string>
#include <vector>

struct EtatConnexion {
    std::vector<std::vector<std::string>> tabCibles; // kept site rows (10 cells), numbered from 1
    int nbCibles = 0;
    std::vector<std::string> listeConnexion;          // the login list's entries
};
