#pragma once
// The makings of a site in use, for the demonstration site of a new installation and for
// the large sites of the benchmarks: reference tables, case files and day codes, written
// through the program's own writers (the editors' saves, the case creation and save, the
// month files' appends) so that they are the system's files byte for byte.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "casefiles/enregistrement.h"
#include "common/dates.h"

class Contexte;

namespace demonstration {

struct Ville {
    std::string codePostal, nom;
    std::string commune; // the three digits of the commune in a NIR
};
// A fund of the site: its regime and caisse numbers, its name and address; `part` is the
// share of the children it insures (the parts of a site's caisses add up to 1).
struct Caisse {
    std::string regime, caisse, nom, adresse, ville;
    double part = 0;
};
struct Section {
    std::string libelle;   // "CMPP", "CMP", ...
    std::string finess;    // 9 digits
    std::string mt, dmt;   // the B2 act codes
    std::string forfait;   // the forfait journalier ("0": none)
    double prix = 100;     // the daily price of the first year
    double part = 1;       // the share of the cases
    std::string type = "1"; // the destinations' type: 1 a CMPP, 2 the other services
};
struct Etablissement {
    std::string nom, rue, ville, telephone, rib;
    std::string departement; // two digits, for the NIRs
    std::vector<Section> sections;
    std::vector<Caisse> caisses;
    std::vector<Ville> villes;
    std::vector<std::string> therapeutes;
};

// A FINESS number: the eight digits given and their Luhn key.
std::string finess(const std::string& huitChiffres);

// The site's reference tables, each as its editor saves it: the code table (the defaults,
// the sections, the therapists, referents, assistants and codes, sorted as the code editor
// sorts), the establishment sheet (one column per section), the daily prices of every
// section for each year from anneeDebut to anneeFin (2.5 % more each year), the caisses,
// and one teletransmission destination per regime and section type, carrying the regime's
// caisses and the sections of that type.
void ecrireTables(Contexte& ctx, const Etablissement& e, int anneeDebut, int anneeFin);

// One child of the site.
struct Cas {
    int numero = 0;
    int section = 1;
    Date admission;
    std::optional<Date> sortie;
    std::string nom, prenom; // filled by contenu
};

// The case file of a child admitted on cas.admission: identity, address, one parent as the
// insured person with a NIR and its key, one care authorisation per year of stay up to the
// exit or `aujourdhui` (the caisse and regime of one of the site's caisses, a rate of 100
// or 80), codes, rhythm, a memo and events now and then. `section` is set by the caller.
ContenuDossier contenu(Contexte& ctx, std::mt19937_64& g, Cas& cas, const Date& aujourdhui, const Etablissement& e);

// The day codes of a case in a month as the transfer pre-fills them in mode "A" (weekends
// ".", summer and Christmas closures "C", "<" before admission, ">" from the exit), with
// about 7 % absences and a few "X" typed; "F" for the present days of a billed month.
std::string codesMois(std::mt19937_64& g, const Cas& c, int annee, int mois, bool facture);

// The installation's files of the folder `source` in the program folder (cheminAppli),
// created if missing; a file already there is left as it is.
void installerProgramme(Contexte& ctx, const std::filesystem::path& source);

} // namespace demonstration
