#pragma once
// The statistics result screen on the main window's work frame, without its window: where
// its controls stand, the two views of the attestation and their sorts, the prints and the
// two exports (general.txt, ex_stats.xls with the spreadsheet launcher).
//
// The views show and hide the grids through their models (Grille::setVisible), so that what
// the toolbar does depends only on the grids and the state in ctx.statistiques.
#include <array>
#include <string>
#include <vector>

#include "platform/grille.h"

class Contexte;

namespace stats {

// ---- layout, in twips inside Frame3
struct Place {
    int gauche = 0, haut = 0, largeur = 0, hauteur = 0;
    bool operator==(const Place&) const = default;
};
struct DispositionResultats {
    Place grid91;                 // and Grid92
    std::array<Place, 5> command9; // the attestation's five buttons
    Place command9Stats4;         // the yearly statistics' "Imprimer", just after "Quitter"
    Place list19;                 // where the attestation puts the sort list, hidden
    Place bar1;
    Place grid2;
    Place command3, command2;     // "Imprimer" and "Export" of the activity list
};
// largeur, hauteur: Frame3's size; hauteurBouton: the toolbar buttons' height;
// command3, command2: the two buttons' own width and height.
DispositionResultats disposition(double largeur, double hauteur, double coefLargeur, double coefHauteur,
                                 int hauteurBouton, Place command3, Place command2);
// The sort list once "Tri" opens it: 2000 wide, 300 high per key (scaled).
Place placeTri(const Place& list19, int nbCles, double coefLargeur, double coefHauteur);

// ---- the attestation's two views
// Command9(1): from the list to the synthesis or back. Returns the button's new caption;
// cles receives the sort keys of the view now shown.
std::string basculerVue(Contexte& ctx, Grille& grid91, Grille& grid92, std::vector<std::string>& cles);
// List19_Click: sorts the grid of the current view by the key at position k; false when
// the view has no such key (nothing sorted).
bool trierVue(Contexte& ctx, Grille& grid91, Grille& grid92, int k);

// ---- prints; a printer failure gives "Imprimante !!!! <n> <description>" and false, and
// the program goes on
bool imprimerGrille(Contexte& ctx, const Grille& g, const std::string& titre, OrientationGrille o,
                    int margeGaucheDroite, int margeHautBas);
std::string titreListe(const Contexte& ctx);
std::string titreSynthese(const Contexte& ctx);
std::string titreStats(const Contexte& ctx);
std::string titreActivite(const Contexte& ctx);
// "V" portrait, "H" landscape, anything else the printer's orientation.
OrientationGrille orientationListe(const std::string& orientationAttest);
// Command9(3): "LISTE DES ERREURS -----------   " and today's date, two empty lines, then
// every error line.
bool imprimerErreurs(Contexte& ctx, const std::vector<std::string>& lignes);
// Command9(4): prints the grid in view as the statistic on screen wants it; for the yearly
// statistics first asks between the printer and the spreadsheet (Annuler or an empty answer:
// nothing).
void imprimerResultat(Contexte& ctx, Grille& grid91, Grille& grid92);
// Command3: the activity list, landscape.
bool imprimerActivite(Contexte& ctx, const Grille& grid2);

// ---- exports; a file that cannot be written gives a message and leaves the old one
// <cheminDonnees>\travail\general.txt
std::string cheminGeneral(const Contexte& ctx);
// Command2: the data rows of Grid2 as comma-separated text, then the box that says where.
bool exporterGeneral(Contexte& ctx, const Grille& grid2);
// <cheminAppli>\ex_stats.xls
std::string cheminExStats(const Contexte& ctx);
// The yearly statistics with their fixed rows as tab text, then the spreadsheet launcher;
// a launcher that cannot start gives a message, the file stays.
bool exporterStats(Contexte& ctx, const Grille& grid91);

} // namespace stats
