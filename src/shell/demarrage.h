#pragma once
// The start form's load step and start timer: workstation number, site table, login list.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/sites.h"

class Contexte;
class ErreurSysteme;

namespace demarrage {

// The installation settings file, in the program folder.
std::string cheminInstallation(const std::string& cheminAppli);
// The workstation root when none is given: $XDG_DATA_HOME/qon, else ~/.local/share/qon.
std::filesystem::path racineParDefaut();

// Load step of the start form, once the scale factors and cheminAppli are set: deletes a
// cmd.exe left in the program folder and returns the path of the start picture, which must
// exist; its absence ends the program after the missing-path and fatal boxes.
std::string chargement(Contexte& ctx);

// What the start timer found.
struct Issue {
    enum Genre { Initialisation, Connexion } genre = Initialisation;
    std::string legende;               // the caption of the "Initialisation" button
    std::vector<sites::Cible> cibles;  // tabCibles: the kept rows, numbered from 1
    std::vector<std::string> liste;    // listeConnexion: the entries of the rows in mode H
    int selection = -1;                // the preselected entry, -1 when the list is empty
};

// The workstation number from poste.bat (first of the digits 1..9 in it), or 0 when none.
int numeroPoste(const std::string& texte);

// One run of the start timer. Any failure shows the timer's boxes and ends the program
// (FinProgramme).
Issue tick(Contexte& ctx);

} // namespace demarrage
