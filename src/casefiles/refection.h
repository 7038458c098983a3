#pragma once
// The rebuild "Réfection technique": first and last attendance dates from every month file
// since 1980 (with the repair of section fields), the summary records of fixe rebuilt from
// the case files, the three indexes filled again, the working date stamped into moulin.
//
// It never leaves a site worse than it found it: a case file that is missing or cannot be
// read (a file of some bytes without any block included; only a file of 0 bytes is an
// empty case) is listed and skipped, its summary record and its index entries kept as they
// were; the new index buckets replace the old ones only once they are complete. A write
// that fails is listed too.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "attendance/fichiermois.h"

class Contexte;

namespace refection {

// What the run shows on the main window's work area. Any of them may be left empty.
struct Ecran {
    std::function<void()> disposer;                       // Bar1, List2 emptied, Command4 "Quitter"
    std::function<void(const std::string&)> legende;      // caption of Frame3
    std::function<void(const std::string&)> statut;       // Label1
    std::function<void(const std::string&)> erreur;       // one line added to List2 (kept sorted)
};

// Where the run places its controls, in screen twips, from the work frame's size.
struct Disposition {
    int barreHaut, barreGauche, barreLargeur, barreHauteur;
    int listeHaut, listeGauche, listeLargeur, listeHauteur;
    int quitterHaut, quitterGauche;
};
Disposition disposition(double largeurCadre, double hauteurCadre, double largeurQuitter,
                        double coefLargeur, double coefHauteur);

// `cal22`. The case count is taken from auxil as the run starts (nbDossiers is set to it).
// A month file that is not a whole number of 38-byte records shows "Erreur très grave
// fichier <path>  <length>" and ends the program (FinProgramme) before anything but the
// earlier months' section repairs has been written. A file held by another workstation:
// "Dossier réservé" and the same step again. A printer-class failure: "Imprimante !!!!",
// then "Pour quitter appuyer sur * " ("*" ends the program). A missing file or folder is
// passed over. Returns the lines of the error list in its order; etatEcran is 0 on return.
std::vector<std::string> cal22(Contexte& ctx, const Ecran& ecran = {});

// ---- the pieces of the run, for their callers and tests

// Phase I over one month's records (anneeCourante and moisCourant set): the attendance
// dates of cases 1..nbDossiers (case n at n: 16 characters, the first date DDMMYYYY then
// the last, empty while none was seen), the section repairs (true when a record changed)
// and the error lines, one per non-blank day of a record with a wrong section.
bool parcourirMois(Contexte& ctx, std::vector<EnregAD>& enregs, std::vector<std::string>& dates,
                   std::vector<std::string>& erreurs);

// The 15 key characters of the case just read (reader outputs in ctx).
std::string clesDossier(const Contexte& ctx);
// The summary record of the case just read, with its 16 date characters (may be empty).
std::string enregRefait(const Contexte& ctx, const std::string& dates);

// The texts of the run.
std::string ligneSection(int64_t numero, const std::string& jour, const std::string& mois,
                         const std::string& annee);
std::string ligneDossierAbsent(int64_t numero);
std::string ligneDossierIllisible(int64_t numero, int erreur);
std::string ligneEchecFichier(const std::string& chemin, int erreur);
std::string ligneEchecResume(int64_t numero, int erreur);
std::string statutDossier(int64_t numero);

} // namespace refection
