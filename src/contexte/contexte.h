#pragma once
// The state of one running program, passed by reference to every procedure that needs it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/avancement.h"
#include "platform/dialogues.h"
#include "platform/disque.h"
#include "platform/fils.h"
#include "platform/horloge.h"
#include "platform/programmes.h"
#include "platform/reglages.h"
#include "reftables/codes.h"
#include "contexte/connexion.h"
#include "contexte/dossiers.h"
#include "contexte/facturation.h"
#include "contexte/presences.h"
#include "contexte/statistiques.h"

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
    ServiceAvancement avancement; // bar, hourglass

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
    int nbBoutonsSousMenu = 10;
    std::array<int, 13> tabJoursMois{};       // month 1..12
    std::vector<std::string> tabJoursSemaine; // weekday 1..8 ("Dimanche" at 1 and 8)

    // ---- reference tables
    std::vector<EnregCode> tabCodes;          // table order, from 0
    int nbCodes = 0;
    std::vector<std::string> tabLibSections;  // section n at n (0 unused)
    std::vector<std::string> tabRegimes = std::vector<std::string>(101); // by regime number
    // Establishment sheet: [section 0..20][row 0..20]; section 0 holds the labels.
    std::vector<std::vector<std::string>> tabSignaletique =
        std::vector<std::vector<std::string>>(21, std::vector<std::string>(21));
    std::vector<std::vector<std::string>> tabEtablissement; // [section][row 1..6]
    // Per section, at the section's number (0 unused).
    std::vector<std::string> tabMT, tabDMT, tabTypeActeSection, tabForfaitFamille;
    std::vector<float> tabForfaitJournalier;
    std::vector<int16_t> tabMaxDiagnostics;
    // Daily prices: price row n at n - 1; columns section, year, start, end, price.
    std::vector<std::array<std::string, 5>> tabPrixJournee;
    // [year - 1990, 0..50][section 0..30]: 17-character groups start, end, price.
    std::vector<std::vector<std::string>> tabPeriodesPrix =
        std::vector<std::vector<std::string>>(51, std::vector<std::string>(31));
    // edition-parameter dialog Form95: the caller sets jeuParam, hautParam, gaucheParam;
    // the dialog gives retourParam (1 validated, 0 cancelled) and the answers of items 1..99
    struct ItemParam { std::string libelle, valeur; };
    std::string jeuParam;
    int hautParam = 0;
    int gaucheParam = 0;
    int retourParam = 0;
    std::array<ItemParam, 100> tabParamEdition; // item k at index k (0 unused)

    // section letters, caisse table (set-up prepa) and teletransmission destinations
    std::array<std::string, 27> tabLettres;          // 1..26 = "A".."Z"
    std::vector<std::array<std::string, 11>> tabCaisses; // row r (1..nbCaisses), column c (1..10); row 0 unused
    int nbCaisses = 0;
    // teletransmission destinations of the start-up: parameter p (0..30) of rank r at
    // tabTeletrans[r][p] (rank 0 unused); the password (27) readable
    std::vector<std::vector<std::string>> tabTeletrans;
    int nbTeletrans = 0;

    // ---- each subsystem's own part
    EtatConnexion connexion;
    EtatDossiers dossiers;
    EtatPresences presences;
    EtatFacturation facturation;
    EtatStatistiques statistiques;

    // Last: its threads end, their work done, while everything they work on still stands.
    Fils fils;

    Dialogues& dlg() { return *dialogues; }
    Disque& fs() { return *disque; }
};

// The shell's services that every subsystem may use.
// true when the program folder holds torvaline.txt.
bool ExisteMarqueur(const Contexte& ctx);
// The installation settings of the support: "support/telephone", "support/contact".
std::string telephoneSupport(const Contexte& ctx);
std::string contactSupport(const Contexte& ctx);
