#pragma once
// The workstation's site table ZZACC, its editor on the start form, and the folder tree of
// a new site.
#include <string>
#include <string_view>
#include <vector>

#include "platform/grille.h"

class Contexte;
class Disque;

namespace sites {

// Creates a folder; an existing folder is no error, anything else goes to the caller.
void creerSiManque(Disque& d, const std::string& chemin);

// Columns of a site row (0-based here; the system counts them from 1).
enum Colonne {
    Lieu = 0, Site = 1, Extension = 2, Intitule = 3, N1 = 4, N2 = 5, N3 = 6, Mode = 7,
    Install = 8, PA = 9
};
constexpr int NbColonnes = 10;

// One row of the table, its cells in column order; a row read from a file with fewer
// columns has the missing cells empty.
using Cible = std::vector<std::string>;

// The table as stored: every row, even those with an empty Lieu.
struct TableCibles {
    int colonnes = NbColonnes;
    std::vector<Cible> lignes;
};

// "<drive>:\basic", the drive being the first character of cheminAppli.
std::string dossierBasic(const Contexte& ctx);
std::string cheminPoste(const Contexte& ctx);            // <drive>:\basic\poste.bat
std::string cheminTable(const Contexte& ctx);            // <drive>:\basic\ZZACCSSS.<n>
std::string cheminTableSecours(const Contexte& ctx);     // c:\ZZaccSSS.<n>
std::string cheminDernierChoix(const Contexte& ctx);     // <drive>:\basic\ZZpilSSS.<n>
std::string cheminDernierChoixSecours(const Contexte& ctx); // c:\ZZpilSSS.<n>

// The file's bytes. A table whose counts do not match its bytes (cut short, a header that
// is not a number, bytes left over) is damaged: error 62 with the path, so that nothing is
// derived from it and no editor rewrites it from what could be read.
TableCibles lireTable(std::string_view octets, const std::string& chemin = {});
std::string composerTable(const TableCibles& t);
void ecrireTable(Contexte& ctx, const TableCibles& t);

// A Lieu (trimmed) that names a place on a drive of the workstation: one drive letter, or a
// letter, ":" and a folder path ("D:\DONNEES"). A host path such as /tmp/x, or a folder
// without a drive, is not one.
bool lieuValide(std::string_view lieu);
// "Lieu incorrect : <lieu>" CR LF "Indiquer une lettre de lecteur (D) ou un dossier sur un
// lecteur (D:\DONNEES)"
std::string messageLieu(std::string_view lieu);

// The kept rows of the start-up: those whose Lieu is not empty, in file order.
std::vector<Cible> ciblesRetenues(const TableCibles& t);
// "<n>- <Intitulé>-<Extension>-<Site>-<Lieu>", upper-cased.
std::string entreeConnexion(int n, const Cible& c);

// The folder tree of a site row ("INSTALL"), its settings folder with the installation's
// default field dictionary and index definitions, and its presence marker. Each folder is
// created only when missing. An empty Lieu ends the program with its message; a Lieu that
// is not on a drive is refused with messageLieu, and nothing is created.
void installer(Contexte& ctx, const Cible& c);
// The folders that installer creates under the data root, in creation order.
const std::vector<std::string>& dossiersSite();

// The site-table editor: the start form's grid and what its keys and options do.
class EditeurCibles {
public:
    Grille grille;

    // Reads the table (after its c:\ copy when only that one exists) into rows 2 and on;
    // errors go to the caller, who stops the opening.
    void ouvrir(Contexte& ctx);
    // Writes rows 2 to the last as the table. A row whose Lieu is filled but not on a drive
    // is refused first ("Ligne <n> : " and messageLieu): false, nothing written.
    bool enregistrer(Contexte& ctx) const;
    TableCibles table() const;

    // Moves the current cell. The current cell's text is red from row 3 on: entering a
    // cell makes it red, leaving it black again (the grid's enter-cell and leave-cell events).
    void allerA(int ligne, int colonne);
    void entrerCellule();
    void quitterCellule();
    int ligne() const { return grille.ligne; }
    int colonne() const { return grille.colonne; }

    void effacer();                  // Delete
    void retourArriere();            // Backspace
    void entree();                   // Enter
    void caractere(unsigned char c); // a printable character
    const std::string& texteCourant() const;
    void remplacer(std::string texte); // Enter in the edit box

    void insererAvant();
    void insererApres();
    void supprimer();

    // A mouse press on (ligne, colonne): true when it asks for the row's folder tree.
    bool demandeInstallation() const;
    Cible ligneCourante() const;

    static constexpr int64_t FondPair = 0xD9F1FF;
    static constexpr int64_t Rouge = 0x0000FF;
    static constexpr int64_t Noir = 0x000000;
    static constexpr int LongueurMax = 999;

private:
    void preparer(double coefLargeur);
};

} // namespace sites
