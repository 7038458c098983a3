#pragma once
// The reference table files of a site (establishment sheet, caisses, teletransmission
// destinations, daily prices, with their older forms) and their loading at start-up.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace tables {

// <data root>\tables\<nom>.<extTables>
std::string chemin(const Contexte& ctx, std::string_view nom);

// Establishment sheet `signal1`: the label written as the first field of each row.
extern const char* const libellesSignaletique[14]; // Windows-1252
constexpr int nbLignesSignaletique = 14;
constexpr int maxSections = 20;

// Caisse table `NEWADR` columns, older `adresses` (8 values per record).
extern const char* const entetesCaisses[10];
// Teletransmission destinations: 28 parameters per destination (`oxutrans`, `newtrans`).
constexpr int nbParametresTeletrans = 28;
constexpr int maxParametresTeletrans = 31;
constexpr int maxTeletrans = 99;
constexpr int parametreMotDePasse = 27;
extern const char* const entetesTeletrans[28];
// Daily prices `nsignal2`, older `signal2`.
extern const char* const entetesPrix[5];
constexpr int maxPrix = 999;

// The destination password at rest: protected values start with this marker; any other
// value is a readable one from an older file and is taken as it stands.
extern const char* const marqueProtection;
std::string protegerMotDePasse(Contexte& ctx, std::string_view clair);
std::string motDePasseLisible(const Contexte& ctx, std::string_view stocke);

// The site key of the joined, upper-cased address rows; "" when no word is found.
std::string cleSiteDepuis(std::string_view adresse);
// A list such as "1, 2;10" as groups of w characters (" 1 210" for w = 2).
std::string groupes(std::string_view texte, int largeur);
// A text read as a number: blanks skipped, digits with one decimal point, a leading sign.
double nombreTexteLu(std::string_view texte);

// Start-up loads, in their order. Warnings are shown and the load goes on; "Voir date
// repère prix !!!" ends the program (FinProgramme); other failures are ErreurSysteme for
// the start-up's report (9 for a bound of the tables exceeded).
void chargerSignaletique(Contexte& ctx);
void chargerPrixJournee(Contexte& ctx);
// Tells 15, 16, 17 as it looks for the current table, opens and reads the older one
// (the start-up's number marker).
void chargerTeletrans(Contexte& ctx, const std::function<void(int)>& etape = {});

// ---- the stored forms, for the editors and the other readers

// The establishment sheet as stored: 14 rows, each its label then the values of sections
// 1..S (valeurs[r][k - 1], missing values empty). Every value is checked before any byte is
// written (error 6 for a value of more than 999 characters).
std::string composerSignaletique(const std::vector<std::vector<std::string>>& valeurs, int S);
void ecrireSignaletique(Contexte& ctx, const std::vector<std::vector<std::string>>& valeurs, int S);
// The older forms, read as they stand (not trimmed): records of fields. An absent file
// reads as no record; a file shorter than its counts fails with 62.
std::vector<std::vector<std::string>> lireAdresses(Contexte& ctx);   // 8 fields
std::vector<std::vector<std::string>> lireSignal2(Contexte& ctx);    // 5 fields
std::vector<std::vector<std::string>> lireNewtrans(Contexte& ctx);   // P parameters
// The older teletransmission table as its editor saves it: K destinations of P parameters.
std::string composerNewtrans(const std::vector<std::vector<std::string>>& destinations, int P);
// A regime or caisse cell: the number its text starts with, 0 when none ("12AB" is 12).
int64_t nombreCellule(std::string_view cellule);

// The message of a site without teletransmission destinations.
std::string messageSansTeletrans();

} // namespace tables
