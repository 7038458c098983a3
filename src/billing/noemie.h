#pragma once
// NOEMIE return files (.DP3): 128-character blocks that make up the funds' logical records,
// separated by "@", and their print in full or as a synthesis with lot and caisse totals.
// Nothing read from a return file ever names a file.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace noemie {

constexpr size_t LongBloc = 128;

// The blocks of a file. A length that is not a multiple of 128 is completed in memory: the
// partial last block gets "0" then "9"s up to 128 characters, and one block of 127 "9" and
// "@" follows, so that the records read so far are printed.
struct Blocs {
    std::vector<std::string> blocs;
    bool complete = false; // the length was not a multiple of 128
};
Blocs decouper(std::string_view octets);

// The critical message of a file cut short (title "Retour NOEMIE").
std::string messageAnomalie();

// Row 5 of "znoe-1", upper-cased: "T" the full edition, "S" the synthesis; anything else
// prints nothing but the list lines of the blocks.
enum class Mode { Totale, Synthese, Aucune };
Mode mode(std::string_view reponse);

struct Sortie {
    std::function<void(const std::string&)> imprimer; // one printed line ("" for an empty one)
    std::function<void(const std::string&)> liste;    // one line of the trace List1
};

// Walks the blocks in file order; each file's records are handled at its end block. An end
// block without "@" keeps its characters as a whole record and is reported in the trace.
// Running values start afresh with each call; the caisse totals run over all the files.
void editer(const std::vector<std::string>& blocs, Mode m, const std::string& nomRetour, const Sortie& s);

// The printed line of one invoice entry and of an invoice's difference (110 characters).
std::string ligneDetail(const std::string& lot, const std::string& facture, const std::string& identite,
                        const std::string& nom, const std::string& beneficiaire, char signe, int64_t centimes);
std::string ligneDifference(int64_t centimes);

} // namespace noemie
