#pragma once
// What every statistic reads, and how: the month files read-only and shared, never created;
// the case files through the reader; the report that collects a run's warnings.
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "attendance/fichiermois.h"

class Contexte;

namespace stats {

// Progress text for the status label.
using Statut = std::function<void(const std::string&)>;

// The warnings of a run, in the order met; a warning given a key is said once.
class Rapport {
public:
    void ajouter(std::string ligne) { lignes_.push_back(std::move(ligne)); }
    void uneFois(const std::string& cle, std::string ligne)
    {
        if (dits_.insert(cle).second) ajouter(std::move(ligne));
    }
    const std::vector<std::string>& lignes() const { return lignes_; }
    bool vide() const { return lignes_.empty(); }

private:
    std::vector<std::string> lignes_;
    std::set<std::string> dits_;
};

// The user gave up on a file that another workstation held: the run stops, unshown.
class Abandon : public std::runtime_error {
public:
    Abandon() : std::runtime_error("abandon") {}
};

// The number of case files: the length of auxil / 11, 0 when there is no auxil. Nothing
// is opened, so nothing is created or held.
int compterDossiers(Contexte& ctx);

// The records of a month. A missing decade folder or month file is an empty month; a file
// that a workstation is writing is tried again, silently for a while and then asking
// "Patientez Fichier ou Dossier réservé !!! " (Annuler throws Abandon); a length that is
// not a multiple of 38 loses only its partial last record, with a warning.
std::vector<EnregAD> lireMois(Contexte& ctx, int annee, int mois, Rapport& r);

// True when n names a case file (1..nbDossiers); otherwise the record is to be skipped,
// with one warning per number.
bool dansFichier(int64_t n, int nbDossiers, int annee, int mois, Rapport& r);

// Reads case n up to its care authorisations (numDossier is set first). A case held by a
// workstation is tried again as a month is; a missing or damaged case file gives a warning
// and false.
bool lireCas(Contexte& ctx, int64_t n, Rapport& r);

// Rubric k of the current care authorisation of the case last read; "" without one.
const std::string& rubriquePC(const Contexte& ctx, int k);

// The day entry of the attestation and activity lists: "(DD/MM/YYYY)".
std::string entreeJour(int jour, int mois, int annee);

// "DD/MM/YYYY" of the workstation's date, as the prints' titles write it.
std::string aujourdhuiTexte(const Contexte& ctx);

// The year a parameter gives: its numeric value, the workstation's year when it is 0.
int anneeParametre(const Contexte& ctx, const std::string& valeur);

// A day of a month record that is a presence for the activity, the indicators and the
// yearly statistics: not blank, ".", "A", "C" (either case), "<" or ">", and a day the
// month has.
bool jourPresent(char code, int jour, int joursDuMois);

} // namespace stats
