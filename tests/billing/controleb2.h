#pragma once
// An independent checker of B2 teletransmission files, for the tests.
//
// It knows the seven record layouts and their value tables by itself (its own positions,
// never the program's layout tables nor its writer), and checks a whole file:
// - a length that is a multiple of 128 and no control character in any record;
// - the record order: "000", then lots ("1", invoices, "6"), then "999"; an invoice is a
//   "2", its act lines "3" (each followed by its complement, a "3" with "S" at 39, either
//   for every act line of the file or for none), then its "5";
// - every numeric field all digits; the amounts of a negative invoice (nature of operation
//   "5") may also read as zeros, "-" and digits ("000-4550"), and so may the sums of a lot
//   holding one;
// - the emitter's FINESS (9 digits with its key) at positions 2-10 of every record of the
//   lots, the header's NO EMETTEUR ending with it; fixed values and code tables;
// - valid dates (YYMMDD, 20YY below 30), an act line's end not before its start, the lot
//   date equal to the file's creation date;
// - the NIR and its key (97 - NIR mod 97, Corsica's 2A and 2B read as 19 and 18) in every
//   invoice, act line and totals record, and the act lines repeating their invoice's;
// - act-line arithmetic: qte the days from DEBUT to FIN, DEPENSE = MONTANT + MONTANT
//   MUTUELLE, REMBOUR from MONTANT and TAUX (truncated), TAUX 000 on a zero amount;
// - each invoice's totals against its act lines (NBRE LIGN counts the act lines, or reads
//   "000" on an invoice of the family part of the forfait journalier, known by its caisse
//   ORG GEST, the last three digits of its case number); each
//   lot trailer against its lot (counts, the three sums in full: a sum past nine digits is
//   a fault, lot number); the file trailer against the header (positions 4-55), the record
//   count and the lot count;
// - invoice numbers unique in the file and increasing lot numbers; no day of one case
//   billed twice by the act lines of positive invoices (the family part apart: it bills
//   again the days that the funds are billed for).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace controleb2 {

struct Ecart {
    size_t enreg = 0;   // record number from 1; 0 for the file as a whole
    int position = 0;   // first position of the field at fault, from 1; 0 for the record
    std::string message;
};

struct Bilan {
    std::vector<Ecart> ecarts;
    int enregistrements = 0, lots = 0, factures = 0, lignes = 0, complements = 0;
    bool conforme() const { return ecarts.empty(); }
    // One line per fault: "enreg 12 pos 83 : <message>".
    std::string texte() const;
    // Where the faults lie, (record, position) in the order found: what a test of a file
    // damaged on purpose compares with the damage it made.
    std::vector<std::pair<size_t, int>> places() const;
};

Bilan controler(std::string_view octets);
Bilan controlerFichier(const std::filesystem::path& hote);

// For EXPECT_TRUE: passes when the file has no fault, else lists them.
::testing::AssertionResult conforme(std::string_view octets);
::testing::AssertionResult fichierConforme(const std::filesystem::path& hote);
// Every file that is not empty under these host folders and their sub-folders (the B2
// folders of a run and WINTRANS): passes when there are exactly `nombre` of them and each
// has no fault. (An empty file is a destination without invoice.)
::testing::AssertionResult fichiersConformes(const std::vector<std::filesystem::path>& dossiers, size_t nombre);

} // namespace controleb2
