#pragma once
// The case files' part of the program state: field dictionary, index definitions, reader.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dossiers { class Prelecture; }

struct EtatDossiers {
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
    ::dossiers::Prelecture* prelecture = nullptr; // the read-ahead of a scan under way, if any
    int typeArret = 0;
    std::string cheminDossier;
    std::array<std::string, 100> tabFiche, tabFicheCodes, tabFicheSuite;  // positions 1..99
    std::array<std::array<std::string, 51>, 51> tabPriseEnCharge;          // [rubric][PC], 1..50
    int nbPC = 0;
    int nbPCBloc = 0; // care authorisations the block held, trailing empty ones included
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
};
