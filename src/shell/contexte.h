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
#include "platform/horloge.h"
#include "platform/programmes.h"
#include "platform/reglages.h"
#include "reftables/codes.h"

class Imprimante;
namespace dossiers { class Prelecture; }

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
    int nbBoutonsSousMenu = 10;
    std::array<int, 13> tabJoursMois{};       // month 1..12
    std::vector<std::string> tabJoursSemaine; // weekday 1..8 ("Dimanche" at 1 and 8)

    // ---- shell: sites and login
    std::vector<std::vector<std::string>> tabCibles; // kept site rows (10 cells), numbered from 1
    int nbCibles = 0;
    std::vector<std::string> listeConnexion;          // the login list's entries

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

    // ---- case files
    // Field dictionary: a code list is 6-character rubric codes back to back, a kind list one
    // character per rubric, a label table indexed by position 1..50 (entry 0 unused).
    std::string rubFiche, rubCodes, rubSuite, rubPC, rubMemo, rubEvenements, rubActes;
    std::string natFiche, natCodes, natSuite, natPC, natEvenements, natActes;
    std::array<std::string, 51> tabLibFiche, tabLibCodes, tabLibSuite, tabLibPC, tabLibMemo,
        tabLibEvenements, tabLibActes;
    // Index definitions: tabInverses[field 1..11][definition 1..10].
    std::array<std::array<std::string, 11>, 12> tabInverses;
    int nbInverses = 0;
    int nbDossiersInitial = 0;        // the case count taken at start-up
    // Reader inputs and outputs (lecture).
    dossiers::Prelecture* prelecture = nullptr; // the read-ahead of a scan under way, if any
    int typeArret = 0;
    std::string cheminDossier;
    std::array<std::string, 100> tabFiche, tabFicheCodes, tabFicheSuite;  // positions 1..99
    std::array<std::array<std::string, 51>, 51> tabPriseEnCharge;          // [rubric][PC], 1..50
    int nbPC = 0;
    std::array<std::array<std::string, 21>, 51> tabEvenements;             // [column 1..50][line 1..20]
    int nbEvenements = 0;
    // How far the last read may have filled the two tables: the next read clears that much.
    int pcRemplies = 50, evenementsRemplis = 20;
    // The rubric lists as the reader last saw them, with which positions hold the first
    // occurrence of their code: items come in list order, so the next position is tried first.
    struct RepereRubriques {
        std::string liste;
        std::vector<char> premiere;
    };
    std::array<RepereRubriques, 5> reperesLecture;
    std::string texteMemo;
    std::array<std::string, 4> tabClesIndex;                               // 1 name, 2 insured, 3 NIR
    std::array<std::string, 8> tabBlocs;                                   // raw blocks 1..7
    std::array<int, 8> tabTypesBloc{};
    std::array<int64_t, 21> tabPosBloc{};
    int nbBlocsTmp = 0;
    // Search and card state.
    std::string modeRecherche;        // "NOM1", "NOM2" or "NSS1"
    int pageFiche = 0;
    std::string majFiche;

    // ---- attendance
    std::string dateTmp;        // "01" + month + year while a month screen is built
    int attenteVerrouMs = 2000; // silent retries on a month or summary file held elsewhere

    // ---- billing
    // set-up prepa: section letters, caisse table, B2 layouts
    std::array<std::string, 27> tabLettres;          // 1..26 = "A".."Z"
    std::vector<std::array<std::string, 11>> tabCaisses; // row r (1..nbCaisses), column c (1..10); row 0 unused
    int nbCaisses = 0;
    std::array<int, 7> nbChampsB2{};
    std::array<std::array<int, 29>, 7> tabJustifB2{};    // [layout][field 1..28]
    std::array<std::array<int, 29>, 7> tabLongueursB2{};
    std::array<std::string, 29> tabValeursB2;         // field values of the record being composed
    // teletransmission destinations of the start-up: parameter p (0..30) of rank r at
    // tabTeletrans[r][p] (rank 0 unused); the password (27) readable
    std::vector<std::vector<std::string>> tabTeletrans;
    int nbTeletrans = 0;

    // ---- statistics

    Dialogues& dlg() { return *dialogues; }
    Disque& fs() { return *disque; }
};
