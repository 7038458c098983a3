#pragma once
// The backup of the main menu: checks that every month file holds whole records, asks the
// drive letter, copies the data root onto that drive with the outside copy program and,
// once the copy has ended well, records the date in sauvegarde.txt.
#include <functional>
#include <string>
#include <vector>

#include "platform/horloge.h"

class Contexte;

namespace sauvegarde {

enum class Resultat { Faite, Abandonnee, Echouee };

// The main-menu entry; the check of the month files moves ctx.avancement's bar from 1 to
// derniereAnnee - 1979. A month file that is not a whole number of 38-byte records shows
// "Erreur très grave fichier <path>" and ends the program (FinProgramme); a month file
// locked elsewhere shows "Fichier occupé " and is skipped; other file errors are thrown
// (ErreurSysteme with the path) to the main-menu handler.
Resultat sauvegarde(Contexte& ctx);

// The same with a bar of the caller's own in place of ctx.avancement's.
struct Progression {
    std::function<void(int minimum, int maximum)> debut;
    std::function<void(int valeur)> avance; // the screen may repaint here
};
Resultat sauvegarde(Contexte& ctx, const Progression& progression);

// The check's bar in the work frame (twips): top = frame height - 300, left 100, width =
// frame width - 200, height 250, each scaled and taken to the nearest twip.
struct PlaceBarre { int haut, gauche, largeur, hauteur; };
PlaceBarre placeBarre(double largeurCadre, double hauteurCadre, double coefLargeur, double coefHauteur);

// Settings of the drive letter: application "qon", section "Save", key "Lettre".
extern const char* const applicationReglages;
std::string cheminDate(const Contexte& ctx);          // <data>\sauvegarde.txt
std::string texteDate(const DateHeure& d);             // DDMM "20" YY, CR LF
std::string dossierCible(const std::string& cheminDonnees, char lettre);
// The command as the user is shown it: xcopy <data>\*.* <target>\*.*/s
std::string commandeAffichee(const std::string& cheminDonnees, const std::string& cible);
// The argument vector given to the "xcopy" program of this host.
std::vector<std::string> argumentsCopie(Contexte& ctx, const std::string& cheminDonnees, const std::string& cible);

} // namespace sauvegarde
