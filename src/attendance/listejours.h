#pragma once
// The two frames of the month screen that act on its current row: the day list, which
// sets a comma-separated list of days at once and walks on to the next row, and the
// section change. Both write through into the month file, record by record.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;
class EcranMois;

// The days of a typed list ("3,10,17", a trailing comma allowed), each the rounded value
// of its numeric prefix. Nothing when one of them lies outside 1..31 (an empty item
// counts 0); an empty list for an empty text.
std::optional<std::vector<int>> joursDeListe(std::string_view texte);

// The caption of the day list for a row: the button's caption, " de ", the name and the
// number.
std::string legendeListe(const Contexte& ctx, const EcranMois& ecran, int ligne);
// The caption of the section frame: the name and the number.
std::string legendeSection(const EcranMois& ecran, int ligne);

// The first case row at or after a row, skipping the deleted slots (rows of zero height,
// which nobody sees); 0 when there is none.
int ligneCasSuivante(const EcranMois& ecran, int depuis);

// Sets the listed days of a row ("A" in red in mode "A", "P" in black in mode "P"),
// recounts it and writes the days into its record. False when nothing was written (the
// user gave up on a busy file, or the write failed: its message has been shown).
bool appliquerJours(Contexte& ctx, EcranMois& ecran, int ligne, const std::vector<int>& jours);

// The section change of a row. Refuse: the section is not a number within
// 1..nbSections (the box is emptied); Ecrit: the "S" cell and the record hold it.
enum class IssueSection { Refusee, Ecrite, NonEcrite };
IssueSection changerSection(Contexte& ctx, EcranMois& ecran, int ligne, std::string_view texte);
