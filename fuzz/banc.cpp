/*
 * Keeps one site on disk per process and hands the fuzz targets a Contexte over it. site and poser
 * both work through a Disque on racine(), so bytes written by poser are what the readers given
 * that Contexte find. Files stay from one input to the next, so a target has to overwrite or
 * delete whatever its result depends on.
 */
#include "banc.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "billing/guidefac.h"
#include "casefiles/masque.h"
#include "common/echec.h"
#include "platform/erreurs.h"

namespace fs = std::filesystem;

namespace {
class DialoguesMuets : public Dialogues {
public:
    // Every box is answered at once, OK for a message and an empty string for a question, so that
    // no input waits for a user.
    int message(const std::string&, int, const std::string&) override { return vb::OK; }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

const fs::path& racine()
{
    static fs::path r = [] {
        // Memory-backed when possible: every input is written to disk.
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        // The process number keeps targets running side by side out of each other's files: process
        // 4242 works in qon-fuzz-4242.
        fs::path p = base / ("qon-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(p / "c");
        fs::create_directories(p / "d");
        return p;
    }();
    return r;
}

std::string installe(const char* nom)
{
    fs::path p = fs::path(QON_SOURCE_DIR) / "installation" / nom;
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::unique_ptr<Contexte> courant;
}

namespace banc {

void poser(const std::string& chemin, std::string_view octets)
{
    Disque d(racine());
    // Cuts at the last backslash: D:\SITE\factures\FAC505-B.ABC gives the folder D:\SITE\factures.
    std::string dossier = chemin.substr(0, chemin.rfind('\\'));
    d.creerDossiers(dossier);
    d.ecrireTout(chemin, octets);
}

void guideOuvert(Contexte& c, int cycle)
{
    std::string g;
    // With cycles starting at 501, cycle 512 gets eleven marked slots, 501 to 511, and then the
    // open one. The first cycle itself gets the open slot alone.
    for (int k = guidefac::PremierCycle; k < cycle; ++k) g += guidefac::slotMarque();
    poser(guidefac::chemin(c), g + guidefac::slotVide());
}

Contexte& site(bool avecMasque)
{
    static bool pret = false;
    // The dictionary is the same for every input: a site that has it keeps its Contexte,
    // whose reader outputs every read sets anew.
    static bool avecMasquePret = false;
    if (avecMasque && avecMasquePret) return *courant;
    // This destroys the previous Contexte: a reference kept from an earlier call must not be used
    // past this point.
    courant = std::make_unique<Contexte>();
    Contexte& c = *courant;
    c.disque = std::make_unique<Disque>(racine());
    c.dialogues = std::make_unique<DialoguesMuets>();
    c.horloge = std::make_unique<Horloge>();
    // A fixed date and time lets an input that failed once fail again on another day.
    c.horloge->fixer({2026, 3, 15, 10, 0, 0});
    c.reglages = std::make_unique<Reglages>(racine() / "utilisateur.ini");
    c.installation = std::make_unique<ReglagesInstallation>(racine() / "c/qon/installation.ini");
    c.programmes = std::make_unique<ProgrammesEnregistres>();
    c.cheminDonnees = "D:\\SITE";
    c.extCible = "ABC";
    c.extTables = "SSS";
    c.cheminReglages = "D:\\VBkodlaf";
    if (!pret) {
        for (const char* d : {"dossier0\\invnomen", "dossier0\\invnomas", "dossier0\\invnumss",
                              "dossier0\\invthera", "tables", "travail", "factures", "base202"})
            c.disque->creerDossiers(std::string("D:\\SITE\\") + d);
        for (int i = 0; i < 100; ++i)
            c.disque->creerDossiers("D:\\SITE\\dossier0\\r" + std::string(i < 10 ? "0" : "") + std::to_string(i));
        c.disque->creerDossiers("D:\\VBkodlaf");
        pret = true;
    }
    if (avecMasque) {
        static const std::string masque = installe("masque.SSS"), inverse = installe("inverse.SSS");
        c.disque->ecrireTout("D:\\VBkodlaf\\masque.SSS", masque);
        c.disque->ecrireTout("D:\\VBkodlaf\\inverse.SSS", inverse);
        chargerMasque(c);
        chargerInverse(c);
        avecMasquePret = true;
    }
    return c;
}

} // namespace banc
