#pragma once
// The code table `code`: codes and labels of the coded rubrics, loaded into the Contexte.
#include <string>
#include <string_view>
#include <vector>

class Contexte;
class Disque;

// One record of the code table, each text trimmed.
struct EnregCode {
    std::string motCle;   // the rubric code, such as "SEX1"
    std::string code;     // compared by numeric value
    std::string libelle;
};

namespace codes {

constexpr int capacite = 1000;  // records held in memory
constexpr int maxRegime = 100;  // "TPA1" codes 0..100

// The 92 records written when the file is empty, in their order.
std::vector<EnregCode> tableDefaut();
// Their stored form: a length-prefixed stream, keyword 6 wide, code 3 wide.
std::string fichierDefaut();
// The stored form of any table, records in the order given.
std::string composerTable(const std::vector<EnregCode>& table);

// <data root>\tables\code.<extTables>
std::string cheminCode(const Contexte& ctx);

// `lectcode`: writes the default table into an empty file, loads tabCodes, nbCodes,
// nbSections, tabLibSections and tabRegimes. Its failures end the program (FinProgramme)
// after their message.
void lectcode(Contexte& ctx);

// Numeric value of a code: leading blanks skipped, leading digits, 0 without digits.
long long valeurCode(std::string_view code);

// First record of the keyword whose code has the numeric value of v (v in the shown form
// "<code> label" is looked up by its code); nullptr when none.
const EnregCode* chercher(const Contexte& ctx, std::string_view motCle, std::string_view v);
// The coded display: "<" code "> " label, or "<" v "> ???".
std::string affichage(const Contexte& ctx, std::string_view motCle, std::string_view v);
// Every record of the keyword, in table order.
std::vector<const EnregCode*> choix(const Contexte& ctx, std::string_view motCle);

// Number of "ANN1" records (keyword trimmed) of a stored code table; the file is created
// empty when absent. Errors of the file system go to the caller.
int compterSections(Disque& d, std::string_view chemin);

} // namespace codes
