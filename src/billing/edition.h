#pragma once
// "Edition": the invoice list of a cycle (grille5) loaded from FAC<cycle>-B, the summary
// files FAC<cycle>-G (per bordereau rank) and FAC<cycle>-L (per lot), the range box of the
// edition options, and what the two editions take from the list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disposition.h"
#include "platform/grille.h"

class Contexte;

namespace edition {

// The columns of grille5.
enum Colonne {
    ColRang = 0, ColDestinataire, ColTeletransmission, ColLot, ColNumero, ColDossier, ColFacture, ColNom,
    ColSection, ColType, ColTaux, ColPrix, ColMois, ColCentre,
    NbColonnes
};
// Header texts and design widths (twips, times coefLargeur).
const std::vector<std::string>& entetes();
const std::vector<int>& largeurs();

// The background of the odd rows of the list (and of the parameter dialog's odd rows).
constexpr int64_t CouleurLigneImpaire = couleur::rgb(255, 241, 217);

// The section of an invoice: positions 9-10 by value; when 0, the position of the letter
// at 128 in tabLettres, 0 when it is not there.
int section(const Contexte& ctx, std::string_view facture);

// The reference data the editions print, empty (0) outside the tables: row i of the
// establishment sheet of a section, the section's bank details (row 7, trimmed), its text of
// a per-section table (tabMT, tabDMT, tabTypeActeSection), its forfait journalier in euros,
// the label of a regime, and rubric r of care authorisation i of the case last read.
std::string etablissement(const Contexte& ctx, int section, int ligne);
std::string rib(const Contexte& ctx, int section);
std::string parSection(const std::vector<std::string>& table, int section);
float forfaitSection(const Contexte& ctx, int section);
std::string libelleRegime(const Contexte& ctx, int regime);
std::string rubriquePC(const Contexte& ctx, int rubrique, int indice);

// The 14 cells of an invoice's row.
std::vector<std::string> cellules(const Contexte& ctx, std::string_view facture);

// LigneRecap, one 64-character summary record of FAC-G or FAC-L.
struct Recap {
    int64_t total = 0;            // cents: sum of TOT REMB/sej PH (record 306-313)
    std::string premier, dernier; // invoice numbers; dernier empty with one invoice
    std::string destinataire;     // of the group's last invoice (column 1)
    std::string lot;              // as in column 3
    std::string annee;            // record 231-232
    std::string prix;             // record 12-16
    // Adds an invoice to the group, as the first and last numbers are kept.
    void ajouter(std::string_view facture, const std::string& numero, const std::string& destinataire,
                 const std::string& lot);
};
std::string composer(const Recap& r);
// The two files' contents from the records of FAC-B in file order: one record per rank
// from 1 to the last record's rank, one per run of equal lot keys.
std::string recapBordereaux(const Contexte& ctx, const std::vector<std::string>& factures);
std::string recapLots(const Contexte& ctx, const std::vector<std::string>& factures);

// What the load shows besides the grid and the progress bar of ctx.avancement.
struct Affichage {
    std::function<void(const std::string&)> statut;  // Label1
    std::function<void(const std::string&)> detail;  // Label2
};

enum class Chargement {
    AucuneFacture,   // "Aucune facture": nothing written
    VersionNouvelle, // a record without a bordereau rank: the summary files left empty
    PremierRang,     // the first rank is not 1: the list and summary files are complete
    Pret,            // the list is shown with its options
};
// cal3: fills grille5 (14 columns, header row, one row per invoice, columns 0-3 merged, odd
// rows coloured), rewrites FAC-G and FAC-L, shows the messages of a failed load, sets
// etatEcran to 13 once the summary files are written; factureCourante ends on the last
// record read.
Chargement cal3(Contexte& ctx, Grille& grille5, const Affichage& affichage = {});

// The range box of options 0 and 8: its caption and the first and last values of the list;
// nothing for the other options.
struct Plage {
    std::string legende, debut, fin;
};
std::optional<Plage> plage(const Grille& grille5, int option);
// The parameter set that the OK of the range box opens for an option; empty for the
// options without an edition.
std::string jeuParametres(int option);

// The captions of the ten shown options (0..9).
const std::vector<std::string>& legendesOptions();

// What an edition takes from the list: the rows and the two boxes of the range box.
struct Selection {
    const Grille* grille = nullptr;
    std::string de, a; // Text8, Text9
    // Hides the list while printing and shows it again.
    std::function<void(bool visible)> liste;
};

// The hand-over of one row to the invoice printers: destinataireCourant, lotCourant,
// numeroFactureCourant, numDossier (5 digits) and factureCourante.
void prendreLigne(Contexte& ctx, const Grille& grille5, int ligne);

// The rate check of both editions: true when a row's "Taux" is below 20.
bool tauxInvalide(const Grille& grille5);

// The act lines of an invoice, records first..last (head 65-69, 70-74) of FAC-C read whole;
// a record outside the file is error 62, none when last is below first.
std::vector<std::string> lignesActes(const std::vector<std::string>& facC, std::string_view facture);
// FAC<cycleCourant>-C read whole (none when missing; error 59 when damaged).
std::vector<std::string> lireFacC(Contexte& ctx);

// Runs a print under the editions' failure handling. A printer failure (the printer's
// errors, or 424) drops the document in progress and shows "Erreur imprimante ! Veuillez
// vérifier vos connexions." with the program lines of the procedure, titled "FACTURATION",
// and returns false; any other failure drops the document, shows "erreur grave " and the
// number, and ends the program (FinProgramme).
bool sousGarde(Contexte& ctx, std::string_view procedure, const std::function<void()>& impression);
std::string messageImprimante(std::string_view procedure);

// The warnings of a run, in one box at its end (nothing when there is none).
void montrerRapport(Contexte& ctx, const std::vector<std::string>& avertissements);
// "Erreur pour le forfait journalier !!!"
std::string messageForfait();

// A date of a B2 record, YYMMDD, as DDMMYYYY (19YY above 29); 8 blanks when its value is 0.
std::string dateB2(std::string_view aammjj);

} // namespace edition
