#pragma once
// The printer as the edition-parameter dialog sets it up: the choice among the installed
// printers, ReglageImpression (orientation, Courier font and size), the font test page,
// and the convention for printer failures.
#include <string>
#include <vector>

class Contexte;
class ErreurSysteme;

namespace impression {

// Device names of the installed printers, in the system's order.
std::vector<std::string> imprimantes(Contexte& ctx);
std::string imprimanteCourante(Contexte& ctx);
// Makes the printer with exactly that device name current; false when none bears it.
bool selectionner(Contexte& ctx, const std::string& nom);

// ReglageImpression: ends a document in progress, bold off, orientation from item 3
// ("H" landscape, anything else portrait), then a plain Courier at the size of item 4,
// else a Courier New, within the size limits; shows " Aucune police courier adaptée !!!!!!!"
// when neither fits, and returns normally. Printer failures are thrown (ErreurSysteme).
void reglageImpression(Contexte& ctx, const std::string& orientation, const std::string& taille);

// Option2_Click: the Courier fonts at every size from 6 to 10.5, once in portrait, once
// in landscape. Printer failures follow the convention below.
void pageEssaiPolices(Contexte& ctx);

// Device time-out, out of paper, device input/output error, printer error.
bool estErreurImprimante(int numero);
// "Imprimante !!!! <n> <description>", then "Pour ABANDONNER appuyer sur * ": "*" ends the
// program (FinProgramme); any other answer asks to try again (returns).
void signalerErreurImprimante(Contexte& ctx, const ErreurSysteme& e);

// A size as the messages write it: a blank, then the decimal number with a point (" 6.5").
std::string texteTaille(double t);

} // namespace impression
