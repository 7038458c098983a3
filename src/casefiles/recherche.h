#pragma once
// The index search and the logic of the search panel.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Contexte;

// Searches the index named by modeRecherche ("NOM1" child name, "NOM2" insured name,
// "NSS1" NIR) for the text. Nothing (no list change at all) for an empty text; otherwise the
// 43-character hit lines in alphabetical order, letter case ignored. Candidates are read
// with lecture, so numDossier, cheminDossier and the case tables hold the last one.
std::optional<std::vector<std::string>> ChercheIndex(Contexte& ctx, const std::string& texte);

// One hit line: name + " " + first name (cut at 28), the number at 30-34, the section at
// 40-42; lower case for a closed case, upper case otherwise.
std::string ligneResultat(const std::string& nomNormalise, const std::string& prenom,
                          const std::string& numDossier, int64_t section, bool clos);

// The case number of a hit line (characters 30-34).
int numeroLigne(const std::string& ligne);

// Opens case n: numDossier, the whole case read (typeArret 35), nbPC at least 1, then the
// card's filling and showing step.
void ouvrirDossier(Contexte& ctx, int n, const std::function<void()>& subload10);

// What Enter in the number-or-name box asks for.
struct ActionNumeroNom {
    enum Genre { Rien, Ouvrir, Chercher } genre = Rien;
    int numero = 0;          // Ouvrir
    std::string texte;       // Chercher: the normalised text (may be empty)
};
// t is the box's text; a number above nbDossiers does nothing.
ActionNumeroNom actionNumeroNom(const Contexte& ctx, const std::string& t);

// The search panel's count: the number with its leading blank and " Dossiers" (" 12 Dossiers").
std::string legendePanneau(int nbDossiers);
// Label6: "Version : " + the program file's date and time + " - " + its size with the
// pattern "### ### Ko" (123456 bytes: "123 456 Ko").
std::string legendeVersion(const std::string& dateHeure, int64_t octets);
