#pragma once
// A B2 teletransmission file (FichierB2): 128-character records side by side, no separator,
// a file header "000", lots ("1", invoices "2" with their act lines "3" and totals "5",
// "6"), a file trailer "999". What a reader of a written file needs: its records, the
// numbers of its fields, and the control pass that compares the lot trailers with the
// invoice totals.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fichierb2 {

inline constexpr size_t LongEnreg = 128;

// The records of a file; a trailing piece shorter than 128 is not a record.
std::vector<std::string_view> enregistrements(std::string_view octets);
bool longueurConforme(std::string_view octets); // a multiple of 128

// The control pass over a written file, record by record: a lot header clears the three
// sums, an invoice totals record adds its positions 115-122, 50-57 and 82-89, a lot
// trailer is compared with them (positions 25-33, 34-42, 43-51). Amounts are read as
// fac::montantB2 reads them (a negative invoice's "000-4550" is -4550).
struct LotControle {
    int64_t lot = 0;           // positions 52-54 of the trailer
    int64_t facture = 0;       // S1: sum of the MTFPH
    int64_t remboursable = 0;  // S2: sum of the TOT REMB/sej PH
    int64_t mutuelle = 0;      // S3: sum of the TROC-1
    bool ecartFacture = false, ecartRemboursable = false, ecartMutuelle = false;
    bool ecart() const { return ecartFacture || ecartRemboursable || ecartMutuelle; }
};
struct Controle {
    std::vector<LotControle> lots;
    // "Lot numéro ...", the three amounts, an empty line, then the "Ecart grave" lines of
    // the lot, each line ended by CR LF.
    std::string texte;
    bool ecartGrave() const;
};
Controle controler(std::string_view octets);

} // namespace fichierb2
