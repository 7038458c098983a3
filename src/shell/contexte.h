#pragma once
// The state of one running program, passed by reference to every procedure that needs it.
#include <array>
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

    // ---- reference tables
    // edition-parameter dialog Form95: the caller sets jeuParam, hautParam, gaucheParam;
    // the dialog gives retourParam (1 validated, 0 cancelled) and the answers of items 1..99
    struct ItemParam { std::string libelle, valeur; };
    std::string jeuParam;
    int hautParam = 0;
    int gaucheParam = 0;
    int retourParam = 0;
    std::array<ItemParam, 100> tabParamEdition; // item k at index k (0 unused)

    // ---- case files

    // ---- attendance

    // ---- billing
    // set-up prepa: section letters, caisse table, B2 layouts
    std::array<std::string, 27> tabLettres;          // 1..26 = "A".."Z"
    std::vector<std::array<std::string, 11>> tabCaisses; // row r (1..nbCaisses), column c (1..10); row 0 unused
    int nbCaisses = 0;
    std::array<int, 7> nbChampsB2{};
    std::array<std::array<int, 29>, 7> tabJustifB2{};    // [layout][field 1..28]
    std::array<std::array<int, 29>, 7> tabLongueursB2{};
    std::array<std::string, 29> tabValeursB2;         // field values of the record being composed
    // teletransmission destinations of the start-up: parameter p of rank r at
    // tabTeletrans[r][p] (rank 0 unused)
    std::vector<std::vector<std::string>> tabTeletrans;
    int nbTeletrans = 0;

    // ---- statistics

    Dialogues& dlg() { return *dialogues; }
    Disque& fs() { return *disque; }
};
