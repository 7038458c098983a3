#pragma once
// Amounts: whole cents in the invoice and B2 records, euros with two decimals on screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace montants {

// Cents of an amount in euros: the integer part of (euros x 100 + 0.001), so that 0.29
// gives 29 and not 28.
int64_t centimes(double euros);
// Cents rounded to the nearest, a half going to the even neighbour (conversions).
int64_t centimesArrondis(double euros);

// "12,50", "-0,05", "1234,00": the amount with two decimals, no grouping.
std::string texte(int64_t centimes, char separateur = ',');

// A number pattern of the editions and screens applied to an amount in cents:
//   '#' a digit shown only when significant, '0' a digit always shown,
//   a blank between the integer placeholders: the digits grouped by three with a blank,
//   '.' the decimal separator (written as separateur), other characters before the first
//   placeholder written as they are ("-# ### ##0.00").
// Examples with ',': "## ###.00" on 1234550 -> "12 345,50", on 50 -> ",50";
// "# ### ##0.00" on 50 -> "0,50". A negative amount gets "-" in front.
std::string motif(int64_t centimes, std::string_view motif, char separateur = ',');

// A typed amount: optional sign, digits (blanks between groups allowed), then "," or "."
// and decimals; rounded to cents, half to even. Nothing when the text is no amount.
std::optional<int64_t> lire(std::string_view texte);

} // namespace montants
