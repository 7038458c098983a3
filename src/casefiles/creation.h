#pragma once
// Case creation: the confirmation, then the counter record, the summary record and the
// block file of a new, empty case.
#include <functional>
#include <string>

class Contexte;

// "Confirmez la création (OUI/NON) ", asked again until the answer is OUI, NON or empty
// (letter case ignored). True for OUI.
bool confirmerCreation(Contexte& ctx);

// Appends the case to auxil, writes its blank fixe record and its empty block file, each
// file locked against all others for its one write ("Fichier occupé " and the same open
// again while another workstation holds it). Leaves nbDossiers, numDossier, cheminDossier,
// tabBlocs (the six empty blocks), tabClesIndex (empty), majFiche "maj" and pageFiche 0 for
// the card. Returns false, after its message and with nothing written, when the store is
// full (99999 cases) or when a block file already stands at the new number.
bool creerDossier(Contexte& ctx);

// The refusal texts.
std::string messageStorePlein();
std::string messageBlocExistant(const std::string& chemin);

// What "&NOUVEAU DOSSIER" asks of the main window and of the card.
struct ActionsCreation {
    std::function<void()> dossierExistant;   // presses "DOSSIER &EXISTANT" (search panel)
    std::function<void()> retirerImage;      // removes the picture of "&NOUVEAU DOSSIER"
    std::function<void(const std::string&)> statut; // Label1 in black, shown
    std::function<void()> ouvrirFiche;       // loads the card, prepares its pages, shows it modally
};

// The click of "&NOUVEAU DOSSIER" after the main menu's common steps: the confirmation, the
// new case, the status label "Dossier numéro <n>", then the card. A refusal or a cancelled
// confirmation removes the button's picture and opens the search panel instead, as does a
// creation refused for a full store. Other failures go to the main menu's handler.
void nouveauDossier(Contexte& ctx, const ActionsCreation& a);
// "Dossier numéro " + the number without leading zeros.
std::string statutDossier(const Contexte& ctx);
