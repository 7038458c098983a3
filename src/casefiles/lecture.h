#pragma once
// The one reader of case files. The caller sets numDossier and typeArret; the reader fills
// cheminDossier, tabFiche, tabFicheCodes, tabFicheSuite, tabPriseEnCharge with nbPC,
// tabEvenements with nbEvenements, texteMemo, tabClesIndex, tabBlocs, tabTypesBloc,
// tabPosBloc and nbBlocsTmp.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class Contexte;

// typeArret values in use: 11 identity only, 53 up to the care authorisations, 35 all,
// 0 the raw blocks without decoding.
constexpr int arretFiche = 11;
constexpr int arretPriseEnCharge = 53;
constexpr int arretTout = 35;

// The reader with its own failure handling: a file being written elsewhere shows
// "Dossier <n>  occupé " and is tried again; any other failure (missing file, damaged file,
// more care authorisations or event lines than the tables hold) shows
// "Erreur dans module lecture " with the number, and ends the program (FinProgramme).
void lecture(Contexte& ctx);

// The same reading without any box: failures are ErreurSysteme (70 busy, 53/76 missing,
// 62 damaged file, 9 too many care authorisations or event lines). The outputs are
// undefined after a failure.
void lireDossier(Contexte& ctx);

// The walk of lireDossier alone: cheminDossier, tabBlocs, tabTypesBloc, tabPosBloc and
// nbBlocsTmp, up to typeArret; the values are decoded only when `decoder` is set.
void lireBlocs(Contexte& ctx, bool decoder);

// Decodes blocks already read (their type and raw text, as tabBlocs holds them) as the
// reader decodes what its walk found: the same values, with no file. Billing keeps the raw
// identity and care-authorisation blocks of the cases it retains and decodes them in turn.
void decoderBlocs(Contexte& ctx, const std::vector<std::pair<int, std::string_view>>& blocs);

// Background of the attendance utilities window for a closed case (&HC0FFC0).
constexpr int64_t couleurDossierClos = 0xC0FFC0;

// Reads case numDossier (a number n >= 1) up to the care authorisations when n is at most
// nbDossiersInitial; returns whether the case is closed (exit date above 0), or nothing
// when n is above the start-up count (nothing is read, numDossier stays as given).
std::optional<bool> LitDossierNum(Contexte& ctx);
// The same with another highest number: the attendance utilities take the current case
// count, so that a case created during the run can be added to a month at once.
std::optional<bool> LitDossierNum(Contexte& ctx, int64_t plafond);
