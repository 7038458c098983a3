#pragma once
// The billing part of the program state.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dates.h"

// One amount of the forfait journalier and the first day it applies.
struct PeriodeForfait {
    Date debut;
    int64_t centimes;
};

struct EtatFacturation {
    // B2 layouts of the set-up prepa
    std::array<int, 7> nbChampsB2{};
    std::array<std::array<int, 29>, 7> tabJustifB2{};    // [layout][field 1..28]
    std::array<std::array<int, 29>, 7> tabLongueursB2{};
    std::array<std::string, 29> tabValeursB2;         // field values of the record being composed
    // the forfait journalier: dated amounts in cents, first days increasing
    std::vector<PeriodeForfait> tabForfaits;
    // teletransmission screen télétrans: the clicked row's B2 file (its path from the drive
    // root) and destination (regime and caisse), and the colour answer of the bordereau
    std::string fichierB2Courant;
    std::string destinataireFichierB2;
    std::string optionCouleur;

    // ---- Edition (cal3, cal5, cal6bis): the invoice the edition list hands to a print
    std::string factureCourante;      // the 384-character record
    std::string destinataireCourant;  // regime "-" destination caisse
    int lotCourant = 0;
    std::string numeroFactureCourant; // as the list shows it
    std::string fondFormulaire;       // "OUI" while the form's drawing is painted under the text
};
