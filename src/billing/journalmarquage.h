#pragma once
// What the cycle marking keys its work on and what it leaves behind: the act key of one
// act line of a marked invoice, and the log inout<cycle> of the attendance records it
// touched (LigneMarquage entries side by side, no separator).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;

namespace marquage {

// The act key, 51 characters: first day YYYYMMDD, "-", last day YYYYMMDD, "-", act-line
// positions 2-10 (the record number in the month file), "-", case number in 5 digits, "-",
// invoice positions 1-5, "-", invoice number (56-64), "-", invoice type (11). Keys sort as
// text in the order of first day, last day and record number.
inline constexpr size_t LongCle = 51;
// The century of an act is that of its invoice's price period (head positions 12-15, a
// four-digit year); an invoice without one (appliance runs write "00000") reads YY below
// 30 as 20YY, as the other invoice readers do.
std::string cleActe(std::string_view facture, std::string_view ligne);
int anneeCle(std::string_view cle);
int moisCle(std::string_view cle);
int jourDebutCle(std::string_view cle);
int jourFinCle(std::string_view cle);
int64_t enregCle(std::string_view cle);
int64_t dossierCle(std::string_view cle);

// One entry of the log, 66 characters: 1-6 YYYYMM of the month file, 7-10 the record number
// right-aligned, 11-48 the attendance record as it was before this act was marked, 49-66
// the key's first 18 characters. Position 66, the last "-" of the key, tells a key that was
// skipped: "V" its record was blank or past the end of the month (11-48 blank), "A" its
// record belonged to another case (11-48 that record, unchanged).
inline constexpr size_t LongLigne = 66;
enum class Etat : char { Marque = '-', Vide = 'V', AutreDossier = 'A' };
std::string ligneMarquage(std::string_view cle, std::string_view avant, Etat etat);

struct LigneMarquage {
    int annee = 0, mois = 0;
    int64_t enreg = 0;
    std::string avant;     // 38 characters
    std::string debut, fin; // YYYYMMDD
    Etat etat = Etat::Marque;
};
// An entry, or nothing when it does not have the layout (a wrong length, a month, record
// number or day that is not a number).
std::optional<LigneMarquage> lireLigne(std::string_view entree);
// The whole log; nothing when its length is not a multiple of 66 or an entry is damaged.
std::optional<std::vector<LigneMarquage>> lireJournal(std::string_view octets);

// <data>\inout<cycle>.<extCible>, <data>\filemarq.<extCible>
std::string cheminJournal(const Contexte& ctx, const std::string& cycle);
std::string cheminFilemarq(const Contexte& ctx);

} // namespace marquage
