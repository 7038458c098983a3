#pragma once
// Failures carry the error number that the handlers branch on and show.
#include <stdexcept>
#include <string>

namespace err {
constexpr int Debordement = 6;        // overflow
constexpr int IndiceHorsLimites = 9;
constexpr int TypeIncompatible = 13;
constexpr int NomFichierIncorrect = 52;
constexpr int FichierIntrouvable = 53;
constexpr int ModeFichierIncorrect = 54;
constexpr int FichierDejaOuvert = 55;
constexpr int ErreurES = 57;
constexpr int FichierExistant = 58;
constexpr int DisquePlein = 61;
constexpr int FinFichier = 62;        // input past end of file
constexpr int NumeroEnregIncorrect = 63; // record number or position below 1
constexpr int TropDeFichiers = 67;
constexpr int PermissionRefusee = 70; // locked by another workstation
constexpr int DisqueNonPret = 71;
constexpr int AccesChemin = 75;       // path/file access error
constexpr int CheminIntrouvable = 76;
constexpr int Imprimante = 482;
}

// The French description that the system shows next to a number.
std::string descriptionErreur(int numero);

class ErreurSysteme : public std::runtime_error {
public:
    ErreurSysteme(int numero, std::string chemin = {}, std::string detail = {});
    int numero() const { return numero_; }
    // The Windows path concerned, as the system shows it (Windows-1252).
    const std::string& chemin() const { return chemin_; }
    const std::string& detail() const { return detail_; }
    std::string description() const { return descriptionErreur(numero_); }

private:
    int numero_;
    std::string chemin_;
    std::string detail_;
};
