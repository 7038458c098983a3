#pragma once
// Writing a case file back to the store from the card's values: the six blocks, the summary
// record, the index entries and the counter record, in the order and with the sharing
// of the card save.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

// The values of one case, page by page, in rubric order (entry k-1 is position k). Coded
// values may be in their displayed form ("<code> label"): the save keeps the code alone.
struct ContenuDossier {
    std::vector<std::string> fiche;                      // block 11, one per rubFiche slot
    std::vector<std::string> codes;                      // block 55
    std::vector<std::string> suite;                      // block 13
    std::vector<std::vector<std::string>> pc;            // block 53: [care authorisation][rubric], oldest first
    std::string memo;                                    // block 23, as typed
    std::vector<std::vector<std::string>> evenements;    // block 25: [line][column]
};

// The values of the case the reader last read (tabFiche, tabFicheCodes, tabFicheSuite,
// tabPriseEnCharge up to nbPC, texteMemo, tabEvenements), as the card would hand them over.
ContenuDossier contenuLu(const Contexte& ctx);

// The code of a displayed value: the characters between a leading "<" and the first ">".
std::string codeSeul(const std::string& v);

// The record of fixe from the values, keeping bytes 82-97 of the old record.
std::string enregFixe(const Contexte& ctx, const ContenuDossier& c, const std::string& ancien);

// The block file's text without its trailer: the header and the six blocks (heads carried
// over from tabBlocs). Trailing empty care authorisations (beyond the first) are dropped
// from c.pc. A value, a block or a count that the format cannot hold fails with error 6
// (more than 50 care authorisations or 20 event lines: what the reader can read back).
std::string texteDossier(const Contexte& ctx, ContenuDossier& c);

// The raw blocks of a block file's text, as the reader walks them.
std::vector<std::string> blocsDe(std::string_view fichier);

// Saves case numDossier, under the site lock shared (while a rebuild runs elsewhere:
// "Réfection technique en cours sur un autre poste", Retry or Cancel; Cancel writes nothing
// and returns false), through the journal: a save of this case cut short earlier is
// finished first, and this one is recorded before its first write. Uses tabBlocs (heads carried over; they are also what this card
// read) and tabClesIndex (the keys as read, to move the index entries). Trailing empty
// care authorisations (beyond the first) are dropped from c.pc. A file held elsewhere:
// "Fichier occupé " and the same open again. The block file is replaced whole, never left
// half-written. When another workstation saved the case since it was read, remplacer is
// asked (by default the box messageModifieAilleurs, Yes or No); false leaves every file as
// it is and returns false. After a save, tabBlocs and tabClesIndex hold what was written.
bool enregistrerDossier(Contexte& ctx, ContenuDossier& c, const std::function<bool()>& remplacer = {});
// "Le dossier <n> a été enregistré sur un autre poste depuis son ouverture." CR LF
// "Remplacer ses changements par les vôtres ?"
std::string messageModifieAilleurs(const std::string& numDossier);
