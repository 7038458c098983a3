#pragma once
// The field dictionary "masque" and the index definitions "inverse" of the settings folder,
// and the case count taken at start-up.
#include <string>
#include <string_view>

class Contexte;

// "<cheminReglages>\masque.<extTables>" and "<cheminReglages>\inverse.<extTables>".
std::string cheminMasque(const Contexte& ctx);
std::string cheminInverse(const Contexte& ctx);

// Fills the rubric lists, kind lists and labels. A missing file or folder fails with
// ErreurSysteme 53 or 76 for the caller's fatal report; a file shorter than its count
// fails with 62; more than 50 rubrics in one block fails with 9.
void chargerMasque(Contexte& ctx);

// Fills tabInverses and nbInverses. Missing file or folder: ErreurSysteme 53 or 76.
// Returns true when exactly three indexes are defined (inverseValide).
bool chargerInverse(Contexte& ctx);
bool inverseValide(const Contexte& ctx);
// "Voir définition des 3 fichiers inverse", the start-up's stop when the check fails.
std::string messageInverse();

// Start-up count: auxil opened read-write denying writers (created empty when missing);
// sets nbDossiers and nbDossiersInitial. A busy file fails with 70 for the caller.
void compterDossiersDemarrage(Contexte& ctx);

// The position (1..) of a 6-character rubric code in a code list, 0 when absent. The code is
// padded or cut to 6 characters; only slots that start on a multiple of 6 count.
int positionRubrique(std::string_view liste, std::string_view code);
// The 6-character rubric code of slot k (1..) of a code list, "" past the end.
std::string codeRubrique(std::string_view liste, int k);
// The kind character of rubric k of a kind list, ' ' past the end.
char natureRubrique(std::string_view nat, int k);
// Number of slots of a code list.
inline int nbRubriques(std::string_view liste) { return int(liste.size() / 6); }
