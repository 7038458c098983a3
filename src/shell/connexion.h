#pragma once
// The login form's OK: the account, the chosen site's paths and modes, its presence marker.
#include <functional>
#include <string>
#include <vector>

#include "shell/sites.h"

class Contexte;

namespace connexion {

// The settings folder of a data root: the root cut just after its first "\VB" (in any case),
// followed by "kodlaf".
std::string reglagesDe(const std::string& cheminDonnees);

// The values the login derives from a site row.
struct Derives {
    std::string cheminDonnees, extCible, modeSaisie, modeDonnees, cheminReglages, extTables;
};
// The data root as built, before it is upper-cased ("D:\DATA\vbKRXSSS").
std::string racineDonnees(const sites::Cible& c);
Derives deriver(const sites::Cible& c);
// The site's values fixed in the program state, as the login fixes them.
void fixer(Contexte& ctx, const Derives& d);

// What the login form gives to its OK.
struct Saisie {
    std::string utilisateur;
    std::string motDePasse;
    int selection = -1;   // index in the list, -1 when none
    std::string entree;   // the selected entry's text
};

enum class Issue {
    Reste,   // refused or failed: the form stays open
    Ouverte  // the site is open: the Contexte holds its values
};

// The three step markers that the OK handler's boxes show.
struct Marqueurs {
    std::string etape;   // first marker
    std::string appel;   // second marker
    std::string ligne;   // third marker
};

// The OK of the login form. fermer hides the login form, ouvrir loads the main form.
// Refusals and failures show their box and return Reste; the ends of the program throw
// FinProgramme.
Issue valider(Contexte& ctx, const std::vector<sites::Cible>& cibles, const Saisie& s,
              const std::function<void()>& fermer,
              const std::function<void(Contexte&)>& ouvrir, Marqueurs* marqueurs = nullptr);

// The refusal of an unknown user or a wrong password, and of an installation without account.
std::string refusCompte();
std::string aucunCompte();

} // namespace connexion
