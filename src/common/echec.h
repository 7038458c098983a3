#pragma once
// The failure convention: the texts of the boxes, and the end of the program.
#include <stdexcept>
#include <string>

class Contexte;
class ErreurSysteme;

// The end of the program after a fatal box; caught at the top, where all files are closed.
class FinProgramme : public std::runtime_error {
public:
    explicit FinProgramme(std::string raison = "fin") : std::runtime_error(std::move(raison)) {}
};

namespace echec {
// "Fichier ou répertoire <path> absent." + CR LF + "- Programme : <prog>.exe" + CR LF
// + "- Procedure : <proc>"
std::string absent(const std::string& chemin, const std::string& programme,
                   const std::string& procedure);
// "Veuillez noter : " CR LF "Erreur grave n° : " + " <n>" + the program and procedure lines.
std::string grave(int numero, const std::string& programme, const std::string& procedure);
// "Erreur bloquante" with the number and its description.
std::string bloquante(int numero, const std::string& description);
// "Imprimante !!!! " + the error.
std::string imprimante(const std::string& erreur);
extern const char* const invitePrinter; // "Pour ABANDONNER appuyer sur * "
}
