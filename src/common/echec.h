#pragma once
// The failure convention: the texts of the boxes, and the end of the program.
//
// Every line end inside a box is CR LF (the system's vbCrLf), whatever a handler calls it
// (line end, line break, carriage return and line feed). Numbers are written as a number in
// a text is: a blank before a non-negative number ("Erreur grave n° :  53").
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/dialogues.h"

// The end of the program after a fatal box; caught at the top, where all files are closed.
class FinProgramme : public std::runtime_error {
public:
    explicit FinProgramme(std::string raison = "fin") : std::runtime_error(std::move(raison)) {}
};

namespace echec {

inline constexpr std::string_view CRLF = "\r\n";
// The executable's name in the "- Programme : " lines.
inline constexpr std::string_view NomProgramme = "qon";

// How the common reactions sort an error number.
enum class Reaction {
    Absent,     // 53, 76: file or path not found
    Ignorer,    // 75: path/file access, such as creating an existing folder
    Occupe,     // 70: locked by another workstation
    Imprimante, // 24, 25, 27, 57, 482: device time-out or fault, out of paper, I/O, printer
    Fatal       // anything else
};
Reaction reaction(int numero);
bool estErreurImprimante(int numero);
// The number of the failure in flight (inside a catch): the ErreurSysteme's number,
// 7 for lack of memory, 5 for anything else.
int numeroCourant();
int numeroDe(std::exception_ptr e);

// "- Programme : <nom>.exe" CR LF "- Procedure : <procedure>"
std::string lignesProgramme(std::string_view procedure, std::string_view nom = NomProgramme);
// "Fichier ou répertoire <chemin> absent." CR LF + the program lines.
std::string absent(std::string_view chemin, std::string_view procedure,
                   std::string_view nom = NomProgramme);
// "Veuillez noter : " CR LF CR LF "Erreur grave n° : " <n> CR LF + the program lines.
std::string grave(int numero, std::string_view procedure, std::string_view nom = NomProgramme);
// The same with the error's description on its own line after the number; a context,
// when given, comes first, followed by "  Veuillez noter : ".
std::string graveDecrit(int numero, std::string_view procedure, std::string_view contexte = {},
                        std::string_view nom = NomProgramme);
// "Erreur bloquante " <n> " " <description>
std::string bloquante(int numero);
// <contexte> "   Erreur bloquante " <n> " " <description> (the context may be empty).
std::string bloquante(std::string_view contexte, int numero);
// "Piège = " <piege> CR LF "LigneErreur$ = " <ligne>
std::string marqueurs(std::string_view piege, std::string_view ligne);
// The start-up sequence's report: <chemin> "  Veuillez notez : " CR LF CR LF + the markers.
std::string etapes(std::string_view chemin, std::string_view piege, std::string_view ligne);
// "Imprimante !!!! " <n> " " <description>
std::string imprimante(int numero);
inline constexpr std::string_view InviteImprimante = "Pour ABANDONNER appuyer sur * ";
inline constexpr std::string_view InviteImprimanteQuitter = "Pour quitter appuyer sur * ";

// Shows the fatal box (error icon) and ends the program.
[[noreturn]] void fatal(Dialogues& d, const std::string& texte, const std::string& titre = {});

// Runs a printing step until it passes. On a printer failure: the box "Imprimante !!!! "
// with the error (or "Imprimante !!!!" alone when avecErreur is false), then the input box
// with the prompt: "*" ends the program (FinProgramme), anything else runs the step again.
// Other failures go to the caller.
void avecImprimante(Dialogues& d, const std::function<void()>& etape,
                    std::string_view invite = InviteImprimante, bool avecErreur = true);

// The busy messages: "Fichier occupé " and "Dossier réservé".
std::string messageOccupe();
std::string messageReserve();
// Runs a step until no other workstation holds its file: on error 70 the busy box, then
// the step again. With attenteMs, the step is first tried again without a word for that
// long before each box (a hold for one operation of another workstation passes unseen).
// Other failures go to the caller.
void avecOccupe(Dialogues& d, const std::function<void()>& etape, const std::string& message,
                int boutons = vb::OKOnly + vb::Critical, int attenteMs = 0);

} // namespace echec
