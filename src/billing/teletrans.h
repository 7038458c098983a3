#pragma once
// The teletransmission screen télétrans: the B2 files of a cycle (FAC-F) in grille6, one row
// per file, and the action of the clicked column (grille6_MouseDown): the dump, the
// recapitulative bordereau, the sending and the request of the NOEMIE return through the
// outside program's exchange files (or by FTP), the floppy copy, the NOEMIE print and the
// lot renumbering.
//
// A path read from FAC-F is acted on only when it is the one the B2 builder gives for the
// row's rank and the cycle (under that destination's B2 folder, named <ext><cycle>-<letter>);
// otherwise a message and nothing is touched. N is the last component of the path.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "billing/bordrecap.h"
#include "billing/ftp.h"

class Contexte;
class Grille;

namespace teletrans {

enum Colonne {
    ColDestinataire = 0, ColFichier, ColVidage, ColBordereau, ColEnvoi, ColRang, ColDisquette, ColNoemie,
    ColImpression, ColU, NbColonnes
};

// One row of grille6 from one FAC-F entry: columns 0, 1 and 5, trimmed.
struct Ligne {
    std::string destinataire, fichier, rang;
};
struct Liste {
    std::vector<Ligne> lignes;
    int64_t longueur = 0;    // of FAC-F; 0 when missing
    bool endommagee = false; // not a whole number of entries: the whole ones are listed
};
Liste lireListe(Contexte& ctx, const std::string& cycle);

// What the screen shows, as the window provides it; any may be left empty.
struct Ecran {
    Grille* grille6 = nullptr;
    Grille* grid1 = nullptr; // the bordereau's hidden table
    // télétrans: step 1 (search-panel label and box, Command4 hidden, grille5 cut down) and
    // the layout of grille6; then the grid and "Quitter" shown; or, without files, the logo.
    std::function<void()> preparer;
    std::function<void()> montrer;
    std::function<void()> logo;
    // The trace list List1: emptied (white, black text), placed near the top, hidden, a line.
    std::function<void()> viderTrace;
    std::function<void()> placerTrace;
    std::function<void()> cacherTrace;
    std::function<void(const std::string&)> trace;
    // The dump's progress: "Vidage en cours..." with the bar 0..n, each record, the end.
    std::function<void(int n)> debutVidage;
    std::function<void(int k, int n)> vidage;
    std::function<void()> finVidage;
    // The parameter dialog Form95 for a set; `avant` may colour its grid before it shows.
    // Returns retourParam.
    std::function<int(const std::string& jeu, const std::function<void(Grille&)>& avant)> parametres;
    bordrecap::Suivi suivi; // Form5
    // The B2 layout texts read again at each click (the built-in ones when empty).
    const std::array<std::string, 7>* dispositions = nullptr;
    // The FTP sending dialog: shows e, lets the user send (through `envoyer`) or give up.
    // Without one the file is sent at once.
    std::function<void(ftp::Envoi& e, const std::function<ftp::Resultat(const ftp::Envoi&,
                                                                         const std::function<bool(int64_t, int64_t)>&)>& envoyer)>
        envoiFtp;
};

// télétrans for ctx.cycleCourant. False when the list is missing or empty (its messages
// given, the logo shown again).
bool ouvrir(Contexte& ctx, Ecran& e);
// grille6_MouseDown on a cell: the common steps, then the column's action, under the
// screen's one failure handler (a busy file: "Dossier réservé" and the step again; an access
// error: the step skipped; a printer error: "Imprimante !!!!" and "*" to end; anything else:
// the critical box and the end of the program, FinProgramme).
void clic(Contexte& ctx, Ecran& e, int ligne, int colonne);

// ---- the pieces, for the window, the tests and the fuzzing

// The file of a row, once its path is the builder's.
struct FichierB2 {
    int rang = 0;
    std::string relatif;  // as listed
    std::string chemin;   // F: drive root + relatif
    std::string nom;      // N
    std::string dossier;  // the B2 folder, F without "\" N
    std::string copie;    // where the builder copied it under WINTRANS
};
std::optional<FichierB2> fichierDeLigne(const Contexte& ctx, const Ligne& l);
std::string messageCheminRefuse(const std::string& chemin, const std::string& cycle);

// The dump's line of one record, by the layouts of the field tables: the layout of its first
// character (a character that is no digit counts as "0"; "4", "7" and "8" keep the layout
// of the record before), a complement line cut at its own fixed places. videApres: an
// empty line follows (records "000", "1", "5", "6", "999").
std::string ligneVidage(const Contexte& ctx, std::string_view enreg, int& disposition, bool& videApres);
// The printed lines of the dump of a B2 file (the records; the heading is the action's).
std::vector<std::string> lignesVidage(const Contexte& ctx, std::string_view octets);

// The lot renumbering over a whole B2 file, in place: the lot numbers go on after the last
// lot trailer's. Lot numbers keep their last three digits.
struct Renumerotation {
    int64_t premier = 0;   // the first new number
    int64_t prochain = 0;  // the number after the last one written
    std::string etablissement; // positions 11-19 of the file trailer
};
Renumerotation renumeroter(std::string& octets);

// A B2 file whose length is not a whole number of records.
std::string messageLongueur(const std::string& chemin, int64_t longueur);

} // namespace teletrans
