#pragma once
// The month transfer: the open case files of the chosen sections, sorted by name, appended
// to the month file with their days pre-filled from the closing-days calendar and from
// their admission and exit dates. The window (forms/form15) lays out the section choice
// and routes its events here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grille.h"

class Contexte;
class EcranMois;

// One day of a new record: its code ("" for an empty cell) and whether it shows pink (a
// calendar closing or closure-absence day).
struct JourTransfere {
    std::string code;
    bool rose = false;
    bool operator==(const JourTransfere&) const = default;
};

// What a case needs for its pre-fill: its section's calendar row, whether that section has
// a forfait journalier, the entry mode, the month and the two DDMMYYYY dates.
struct CasPreRemplissage {
    const Grille* calendrier = nullptr;
    int section = 1;
    bool forfait = false;
    bool modeA = true;
    int annee = 2024, mois = 1;
    std::string admission, sortie;
};
std::array<JourTransfere, 31> preRemplir(const CasPreRemplissage& c);

// A case is taken when it has not left, or left after the first of the month.
bool presentDansMois(std::string_view sortie, int annee, int mois);
// The first five characters of the trimmed name, blank-padded, and the five-digit number.
std::string cleTri(std::string_view nom, int64_t numero);

// "Dossier No  <n>  Code Section-Annexe non renseigné" (the number with its leading blank):
// the fatal stop of a case without a section when sections are chosen.
std::string messageSansSection(int64_t numero);

class TransfertMois {
public:
    TransfertMois(Contexte& ctx, EcranMois& ecran);

    // The section choice: "Sections" / "Click(X)", one row per section, row 1 marked when
    // the site has one section.
    Grille grille3;
    void preparer();
    // A key or a press in column 1: the mark comes and goes.
    void basculer(int ligne);

    enum class Issue {
        RienChoisi,       // no section marked: the choice stays open
        CalendrierVide,   // "Activer Fermeture"
        Abandon,          // No to the confirmation, or a busy month file given up
        Fait,
        Erreur            // its message has been shown
    };
    // "OK": the transfer. Throws FinProgramme after the fatal stop of a case without section.
    Issue OK();

    // After OK: the cases appended, and the case files that could not be read (each
    // "<number> : Erreur n° <n> <description>"), skipped.
    int nbTransferes() const { return nbTransferes_; }
    const std::vector<std::string>& illisibles() const { return illisibles_; }
    // The stage reached, for the failure message.
    const std::string& piege() const { return piege_; }

private:
    Issue transferer();
    bool lireCas(int64_t n);
    Contexte& ctx_;
    EcranMois& ecran_;
    std::string piege_;
    int nbTransferes_ = 0;
    std::vector<std::string> illisibles_;
};
