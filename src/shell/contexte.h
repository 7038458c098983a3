#pragma once
// The state of one running program, passed by reference to every procedure that needs it.
#include <memory>
#include <string>
#include <vector>

#include "platform/avancement.h"
#include "platform/dialogues.h"
#include "platform/disque.h"
#include "platform/horloge.h"
#include "platform/programmes.h"
#include "platform/reglages.h"

class Imprimante;

class Contexte {
public:
    // ---- platform services (tests put their own in)
    std::unique_ptr<Disque> disque;
    std::unique_ptr<Dialogues> dialogues;
    std::unique_ptr<Horloge> horloge;
    std::unique_ptr<Reglages> reglages;               // per-user settings
    std::unique_ptr<ReglagesInstallation> installation; // installation settings
    std::unique_ptr<Programmes> programmes;
    Imprimante* imprimante = nullptr;                  // owned by the shell
    std::unique_ptr<Avancement> avancement = std::make_unique<Avancement>(); // bar, hourglass

    // ---- fixed at start-up and login
    std::string cheminAppli = "C:\\QON";
    std::string cheminDonnees;
    std::string extCible;
    std::string extTables = "SSS";
    std::string cheminReglages;
    std::string cleSite;
    std::string modeSaisie;
    std::string modeDonnees;
    double coefHauteur = 1.0;
    double coefLargeur = 1.0;
    int numPoste = 0;
    std::vector<std::string> tabMois;

    // ---- current period and current case
    std::string anneeCourante;
    std::string moisCourant;
    std::string jourCourant;
    std::string numDossier;

    // ---- counts derived from the data
    int nbSections = 1;
    int nbDossiers = 0;
    int derniereAnnee = 0;

    // ---- main form state
    std::string cycleCourant;
    int etatEcran = 0;
    std::string menuCourant;

    // ---- shell: sites and login
    std::vector<std::vector<std::string>> tabCibles; // kept site rows (10 cells), numbered from 1
    int nbCibles = 0;
    std::vector<std::string> listeConnexion;          // the login list's entries

    // ---- reference tables

    // ---- case files

    // ---- attendance

    // ---- billing

    // ---- statistics

    Dialogues& dlg() { return *dialogues; }
    Disque& fs() { return *disque; }
};
