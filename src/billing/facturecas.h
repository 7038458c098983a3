#pragma once
// The billing of one case: which of its attended days are billed, to which care
// authorisation and at which price, where one invoice ends and the next begins; and the
// composition of each invoice (head, B2 invoice record, act lines, totals). Tables and the
// case in, invoices and report rows out: nothing here opens a file or a box.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "billing/b2.h"
#include "billing/destinations.h"
#include "billing/regles.h"
#include "common/dates.h"
#include "platform/dialogues.h"

class Contexte;

namespace facturation {

// One row of the pre-billing report (one merged cell across the grid).
struct LigneRapport {
    std::string texte;
    bool gras = false;
    bool rouge = false;
    bool gauche = false;  // left-aligned
    int hauteur = -1;     // twips, -1 the grid's
    float taille = 0;     // points, 0 the grid's
};

// The parameters of the run that the billing of a case reads.
struct ParametresCas {
    bool ruptureSection = true;                 // k9: section in head positions 9-10
    std::optional<regles::Paire> paireExclue;   // k13
    std::optional<regles::Paire> paireSelection; // k17
    int64_t regimeFamille = 0;                  // k16
    bool forcageNegatif = false;                // k20 "OUIOUI"
    bool appareils = false;                     // k21
};

// One care authorisation: rubric k (1..24) at r[k].
struct PriseEnCharge {
    std::array<std::string, 25> r;
};

// The one act of an appliance row.
struct ActeAppareil {
    Date date;
    int64_t centimes = 0;  // already in euro cents
    std::string code;      // act code
    int64_t taux = 0;
};

// What is known of a case when it is billed.
struct DonneesCas {
    int64_t numero = 0;
    std::array<std::string, 23> fiche;  // identity positions 1..22 (tabFiche)
    std::vector<PriseEnCharge> pcs;     // care authorisations 1..nbPC at 0..nbPC-1
    int nbPCBloc = 0;                   // before the trailing empty ones were dropped
    std::string historique;             // its JourHistorique items, in scan order
    std::optional<ActeAppareil> appareil;
    std::vector<std::string> anomalies; // report rows of the history phases
};

// An invoice ready to be appended: its record, its act lines and, in appliance runs, the
// complement of each line (128 characters each, end to end).
struct Facture {
    std::string enreg;
    std::string lignesC, lignesS;
};

// What the run carries from case to case; the billing of a case adds to it.
struct EtatRun {
    int64_t nbJoursFacturables = 0, nbJoursFactures = 0, nbJoursNonFactures = 0;
    int64_t nbFacturesRun = 0;
    int64_t nbLignesActes = 0;               // act lines of FAC-C so far
    std::vector<LigneRapport> rapport;       // Grid2
    std::vector<std::string> liste1;         // List1
    std::string facM;                        // FAC-M entries not yet written
    std::vector<std::pair<std::string, int64_t>> clesNonFacturees; // YYYYMM + 5 blanks, count
    std::vector<Facture> factures;           // closed and not yet written
    // Adds a (regime, caisse) pair that the caisse table lacks (plus).
    std::function<void(int64_t regime, int64_t caisse)> ajouterCaisse;
    // What the run already looked up: the destination of a (regime, caisse, section), and
    // the pairs the caisse table holds. The tables do not change during a run but by plus.
    std::map<std::tuple<int64_t, int64_t, int>, destinations::Choix> destinationsVues;
    std::set<std::pair<int64_t, int64_t>> caissesVues;
    std::map<std::pair<int, int>, std::vector<regles::Periode>> periodesVues; // by (year - 1990, section)
    // The invoice, act line and invoice totals records, set up once for the run's layouts.
    std::optional<b2::Enregistrement> ligne2, ligne3, ligne5;
};

// A stop of the run: the box to show; nothing of the case being billed is kept.
class ArretRun : public std::runtime_error {
public:
    explicit ArretRun(std::string message, std::string titre = {}, int icone = vb::Critical)
        : std::runtime_error("arret"), message_(std::move(message)), titre_(std::move(titre)), icone_(icone)
    {
    }
    const std::string& message() const { return message_; }
    const std::string& titre() const { return titre_; }
    int icone() const { return icone_; }

private:
    std::string message_, titre_;
    int icone_;
};

constexpr int MaxActesCas = 600;
constexpr int MaxActesFacture = 31;

// Bills one case into run: report rows, invoices, FAC-M entries, counts. ArretRun on the
// errors that stop the run (FINESS, destination table, family regime, daily charge in
// francs, a value that its field cannot hold). cas is worked on in place (its numbers put
// right): a run keeps one for all its cases, whose strings keep their room.
void facturerCas(const Contexte& ctx, const ParametresCas& p, DonneesCas& cas, EtatRun& run);

// The amounts of one act line in cents.
struct Montants {
    int64_t montant = 0, mutuelle = 0, depense = 0, rembour = 0, taux = 0;
    bool avecMutuelle = false;  // CMU or AME: the field is filled
    char marqueur = ' ';        // position 70: 'R' daily charge, 'A' CMU over 20 years
    bool qualifN = false;       // AME
};
// prix: the act's price; forfait: the daily charge when it applies, else 0; taux the rate
// (0 read as 100 by the caller); attestation "CMU", "AME" or another code.
Montants montants(int64_t prix, int64_t forfait, int64_t taux, const std::string& attestation);

// The centre code of the B2 invoice record.
std::string codeCentre(std::string_view cen1, std::string_view groupeRegime, std::string_view caisseDestination);

// The act lines of an invoice folded at its close: a line joins the one being built when
// it holds the same month-file record and its first day is the day after that line's last.
struct LigneActe {
    int64_t enreg = 0;   // 0 in appliance runs ("000000000")
    Date debut, fin;
    int qte = 1;
    std::string_view codeActe, mt, dmt; // into the tables or the appliance row, which outlive the case
    char marqueur = ' ';
    int64_t prixUni = 0, montant = 0, taux = 0, rembour = 0, depense = 0, mutuelle = 0;
    bool avecMutuelle = false;
    bool qualifN = false;
};
std::vector<LigneActe> fusionner(std::vector<LigneActe> lignes);

} // namespace facturation
