#pragma once
// The billing follow-up per case and fund (Form32's logic): for a year, a range of months
// and every case or one, the days attended, billed and still to bill of each case per fund
// of the care authorisation that covers them, valued at the daily prices of the record's
// section, with a totals row; its grid Grid66, its print and its export.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "common/dates.h"
#include "platform/grille.h"
#include "statistics/suivis.h"

class Contexte;

namespace suividc {

// ---- parameters: the set "oxu-56"
struct Parametres {
    int annee = 0;
    int moisDebut = 1, moisFin = 12;
    int64_t dossier = 0; // 0: every case
};
// The answers of the last validated "oxu-56" (tabParamEdition items 5 year, 6 first month,
// 7 last month, 8 case), once the case count is taken again from auxil. An empty value or
// 0 gives the current year, January, the current month, every case. Otherwise the message
// that refuses them: a year outside 1980..2099, months outside 1..12 or the first after
// the last, a case number that does not exist.
std::variant<Parametres, std::string> lireParametres(Contexte& ctx);

// ---- day codes
// Counted present: the codes that pre-billing bills ("P", "X", "R", "E", "S", "G", "N")
// and "F", a day billed already; any case.
bool presence(char code);
inline bool facture(char code) { return code == 'F' || code == 'f'; }

// ---- daily prices
class TablePJ {
public:
    // nsignal2 read again (edits since the start count): line j into row j of tabPJ,
    // its first five cells (section, year, start DDMM, end DDMM, price), the year cell
    // replaced by its value, 0 becoming 2000 and 90..99 the 1990s. A missing or empty
    // file gives no row.
    void lire(Contexte& ctx);
    void charger(const std::vector<std::array<std::string, 5>>& lignes);
    // The price in cents of the first row of that section whose period holds the day;
    // nothing when none does, or when its price is not above 0. Rows whose dates or
    // section do not read are never taken.
    std::optional<int64_t> GetPJ(int64_t section, const Date& jour) const;

    std::vector<std::array<std::string, 5>> tabPJ; // row j at j, row 0 unused

private:
    struct Periode {
        int debut, fin;                // MMDD
        std::optional<int64_t> prix;   // cents
    };
    std::unordered_map<int64_t, std::vector<Periode>> parAnneeSection_; // year * 1000 + section
};

// ---- funds
// The fund of a care authorisation: the regime on two characters (the last two of "100"
// followed by the first two of the trimmed regime: "1" gives "01", none "00") and the
// trimmed caisse, kept apart as text.
struct Fonds {
    std::string regime, caisse;
    bool operator==(const Fonds&) const = default;
};
Fonds fondsDe(std::string_view regime, std::string_view caisse);
// "01-751", as column "Caisse" shows it: 11/75 and 01/175 read apart on the screen and in
// the spreadsheet alike.
std::string texteFonds(const Fonds& f);

// ---- the run
struct Ligne {
    int64_t dossier = 0;
    std::string nom;                // child's name, a blank, first name
    std::optional<Fonds> fonds;     // none: days that no care authorisation covers
    int64_t presences = 0, factures = 0;
    int64_t montantPresences = 0, montantFactures = 0; // cents, the sums of the daily prices
    int64_t reste() const { return presences - factures; }
    int64_t montantReste() const { return montantPresences - montantFactures; }
};
struct Resultat {
    std::vector<Ligne> lignes;      // by name, then case number, then funds as met
    int64_t presences = 0, factures = 0, montantPresences = 0, montantFactures = 0;
    int64_t reste() const { return presences - factures; }
    int64_t montantReste() const { return montantPresences - montantFactures; }
    // Days counted without a price; months and cases that could not be read.
    suivis::Rapport prixManquants, nonLus;
};
struct Options {
    bool lectureAnticipee = true;   // the case files read ahead on a few threads
};

// `Calcul2` past its dialog: the month files of the range read whole, read-only and shared
// (a missing file or decade folder is an empty month, nothing is created), each case file
// once, the progress bar over the months. anneeCourante and moisCourant are left at the
// last month read. A month file whose length is not a multiple of 38 shows "Erreur très
// grave fichier " with its path and length and ends the program (FinProgramme).
Resultat Calcul2(Contexte& ctx, const Parametres& p, const Options& o = {});

// ---- Grid66
enum Colonne {
    ColNumero = 0, ColNom, ColCaisse, ColPresences, ColMontantPresences, ColFactures,
    ColMontantFactures, ColReste, ColMontantReste, NbColonnes
};
// A row amount: the decimal comma, no grouping, no trailing zeros ("72,5", "1450").
std::string montantLigne(int64_t centimes);
// A total amount: "# ### ###.00" with the decimal comma ("1 234,50").
std::string montantTotal(int64_t centimes);
// The header row alone, hidden: the grid before a run, and after a cancelled dialog.
void preparerGrille(Grille& g);
// The header row, a row per case and fund, the totals row; a count or amount of 0 shows
// empty; equal neighbouring numbers and names merged; columns sized to their contents;
// shown.
void remplirGrille(const Resultat& r, Grille& g);

// ---- print and export
// "suivi dossier/pc" followed by the date and time.
std::string titreImpression(const Contexte& ctx);
// "Imprimer": landscape, with the print dialog; printer failures follow the printer
// convention (FinProgramme when abandoned).
void imprimer(Contexte& ctx, const Grille& g);
// <cheminAppli>\suiviDossierCaisse.txt
std::string cheminExport(const Contexte& ctx);
// "Export": the grid, header row first, TAB between cells and CR LF, replacing the earlier
// file, then the spreadsheet launcher on it without waiting. False, after its message,
// when the file could not be written or the launcher not started.
bool exporter(Contexte& ctx, const Grille& g);

} // namespace suividc
