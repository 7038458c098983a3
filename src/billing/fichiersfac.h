#pragma once
// The invoice files of a cycle (FAC<cycle>-<letter>): fixed-length records side by side,
// the zones of the invoice head, and the list of the cycle's B2 files (FAC-F).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace fac {

// Record length of each letter: A, B 384; C, S 128; E 18; R 16; M 34; F 64; H 256; G, L 64.
// 0 for any other letter.
int longueurEnreg(char lettre);

// A zone of a record: first position (from 1) and width.
struct Zone {
    int pos;
    int larg;
};

// The invoice head, positions 1-128 of an EnregFacture.
namespace entete {
inline constexpr Zone Regime{1, 2}, CaisseDestination{3, 3}, SansDestination{6, 3}, Section{9, 2},
    TypeFacture{11, 1}, CodePeriodePrix{12, 5}, Taux{17, 3}, Caisse{20, 3}, Euro{23, 1}, Nir{29, 12},
    Dossier{41, 5}, IndicePC{46, 2}, MoisPremierActe{48, 2}, RangDestination{50, 3}, Lot{53, 3},
    NumeroFacture{56, 9}, PremiereLigne{65, 5}, DerniereLigne{70, 5}, Nom{75, 12}, Prenom{87, 12},
    Un{99, 1}, TotalRembourse{116, 8}, Passe{124, 1}, RangBordereau{125, 3}, LettreSection{128, 1};
}
inline constexpr int LongFacture = 384;
inline constexpr int DebutBloc2 = 129; // the B2 invoice record (layout "2")
inline constexpr int DebutBloc3 = 257; // the B2 invoice-totals record (layout "5")
inline constexpr int LongBloc = 128;

// The text of a zone; the part past the end of a short record reads as blanks.
std::string zone(std::string_view enreg, Zone z);
// Writes a value into a zone, left-aligned, blank-filled, cut to the zone's width; a short
// record is first padded with blanks.
void poser(std::string& enreg, Zone z, std::string_view valeur);
// Block 2 or 3 of an invoice record (128 characters, blanks where the record is short).
std::string bloc2(std::string_view facture);
std::string bloc3(std::string_view facture);

// An amount in cents of a zero-filled B2 field: a credit is written with its "-" after the
// filling zeros ("000-1250") or before them ("-0001250"); blanks around it are ignored.
// Whatever follows the digits is ignored; no digit reads 0.
int64_t montantB2(std::string_view champ);

// A fixed-record file read whole, split into its records; a missing file has none. A
// length that is not a multiple of the record length is a damaged file: ErreurSysteme 59
// with the path, nothing of it used.
std::vector<std::string> lireEnregistrements(Contexte& ctx, const std::string& chemin, int longueur);
constexpr int ErrLongueurEnreg = 59; // bad record length

// One statement of a billing run ("Lots B2", the marking) that meets a file another
// workstation holds: tried again for a moment without a word, then "Dossier réservé" and
// again, as often as it takes. Only that statement runs again, never the run: each one
// given here must be whole on its own (it reads, or writes a whole file or a whole change).
void surReserve(Contexte& ctx, const std::function<void()>& instruction);

// One entry of FAC-F: the regime and destination caisse of the destination's last invoice
// (5), the B2 file's path from the drive root (30 at most) and the destination rank.
struct EntreeFichierB2 {
    std::string regimeCaisse;
    std::string chemin;
    int rang = 0;
};
inline constexpr int LongEntreeF = 64;
// 1-5 regime and caisse, 6-8 blanks, 9-38 path left-aligned and cut to 30, 39-62 blanks,
// 63-64 the rank in decimal, left-aligned.
std::string composer(const EntreeFichierB2& e);
// The entry of a 64-character record; nothing when the record is not 64 characters or its
// rank is not a number from 1 to 99.
std::optional<EntreeFichierB2> lireEntree(std::string_view enreg);

} // namespace fac
