#pragma once
// The main window's start-up sequence and its main menu, without the window itself.
#include <functional>
#include <string>
#include <vector>

class Contexte;
class ErreurSysteme;

// What the start-up sequence asks of the main window, in the order it asks it.
class EcranPrincipal {
public:
    virtual ~EcranPrincipal() = default;
    virtual void masquerAuxiliaires() = 0;     // L1, first half
    virtual void creerOptions() = 0;           // L1, Option1(1..10)
    virtual void placerFenetre() = 0;          // L2 (window, support line)
    virtual std::string fond() = 0;            // L3: the background picture's path, "" for none
    virtual std::string bandeau() = 0;         // L4: the banner's path
    virtual void zoneTravail() = 0;            // L5
    virtual void creerOutilsStatistiques() = 0;// L6
    virtual void sousMenus() = 0;              // L7
    virtual void menuPrincipal(const std::string& legendeSauvegarde, bool rouge) = 0; // L8
    virtual void finDisposition() = 0;         // L9
    virtual void afficherNombreDossiers(int n) = 0;
    virtual void montrer() = 0;
    virtual void focusMenu() = 0;              // focus on Command6(1)
    virtual void ouvrirRecherche() = 0;        // the search panel `direct`
};

// The start-up sequence without a screen (tools, benchmarks, tests).
class EcranSansFenetre : public EcranPrincipal {
public:
    void masquerAuxiliaires() override {}
    void creerOptions() override {}
    void placerFenetre() override {}
    std::string fond() override { return {}; }
    std::string bandeau() override { return {}; }
    void zoneTravail() override {}
    void creerOutilsStatistiques() override {}
    void sousMenus() override {}
    void menuPrincipal(const std::string&, bool) override {}
    void finDisposition() override {}
    void afficherNombreDossiers(int) override {}
    void montrer() override {}
    void focusMenu() override {}
    void ouvrirRecherche() override {}
};

namespace principal {

// The backup button: "&SAUVEGARDE", a second line with the days when more than 7.
struct LegendeSauvegarde {
    std::string texte;
    bool rouge = false; // light red &H8080FF
};
// Reads <data root>\sauvegarde.txt (created empty when absent). A text that is no valid
// date fails with error 13.
LegendeSauvegarde legendeSauvegarde(Contexte& ctx);

// The latest year of the monthly attendance files of every decade folder base<YYY>;
// 2023 when none.
int derniereAnnee(Contexte& ctx);

// The working date of <data root>\moulin.<ext>: "01011980" written into an empty file.
void dateTravail(Contexte& ctx);

// The step being run and its markers, printed by the fatal report.
struct Etat {
    int etape = 0;
    std::string piege;
    std::string ligne;
    std::string chemin;
};
// "<path>  Veuillez notez : " CR LF CR LF "Piège = <letter>" CR LF "LigneErreur$ = <n>"
std::string rapportFatal(const Etat& e);

// The steps that other subsystems provide; each is called at its place in the sequence.
struct Appels {
    std::function<void(Contexte&)> masque;     // field dictionary
    std::function<void(Contexte&)> inverse;    // index definitions
    std::function<void(Contexte&)> reprise;    // actions cut short on some workstation finished
    std::function<void(Contexte&)> comptage;   // case count into nbDossiers
    std::function<void(Contexte&)> prepa;      // billing set-up
};
Appels appelsParDefaut();

// The whole sequence, once, as the main window's load step. A fatal failure shows its
// report and throws FinProgramme; `suivi` sees each step with its markers.
void demarrer(Contexte& ctx, EcranPrincipal& ecran, const Appels& appels = appelsParDefaut(),
              const std::function<void(const Etat&)>& suivi = {});

// ---------------------------------------------------------------- main menu

extern const char* const legendesMenu[10]; // button 8 has its own caption

struct SousMenu {
    std::vector<std::string> legendes; // one per slot
    std::vector<bool> visibles;
    int pas = 0;      // spacing step S, design twips
    int hauteur = 0;  // button height h, design twips
};
// The sub-menu of main buttons 3, 5, 6 and 7; empty for the others.
SousMenu sousMenu(int bouton);
// The tops of the n buttons in a frame of the given height (twips).
std::vector<long long> hautsSousMenu(double hauteurFrame, int n, int pas, double coefHauteur);

// The code list of "TABLES-&CODES": the 36 codes in their order, each in 6 characters.
extern const char* const codesListe[36];
// The entries label + 60 blanks + slot, sorted; labels from the field dictionary's lists.
std::vector<std::string> listeCodes(const Contexte& ctx);

// "&FACTURATION": writes `local`; true when the built-in billing sub-menu is to be shown,
// false after the sibling billing program has been started (the program then ends).
bool portailFacturation(Contexte& ctx);
// The data root of the built-in billing (installation setting, "D:\DORURIVU" by default).
std::string racineFacturation(const Contexte& ctx);

// Errors of a main-menu click: true when the click goes on (locked file shown, access
// error ignored); otherwise the report is shown and FinProgramme thrown.
bool erreurMenu(Contexte& ctx, const ErreurSysteme& e, const std::string& chemin);

// The month box "Mois Année": the current month and year from the system date.
std::string moisSysteme(const Contexte& ctx);
std::string anneeSysteme(const Contexte& ctx);

} // namespace principal
