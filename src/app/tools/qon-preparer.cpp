// Lays out a new workstation root: C:\basic\poste.bat (workstation 1), the program folder
// with the installation's files, one demonstration site in the site table, installed and
// given its reference tables, and one account whose password is printed once. What already
// exists is left alone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sodium.h>
#include <string>

#include "app/demonstration/demonstration.h"
#include "app/demonstration/site.h"
#include "common/echec.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/reglages.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "shell/comptes.h"
#include "shell/connexion.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"
#include "shell/sites.h"

namespace fs = std::filesystem;

namespace {

// The boxes of the procedures used here, written to the terminal.
class DialoguesConsole : public Dialogues {
public:
    int message(const std::string& t, int, const std::string&) override
    {
        std::fprintf(stderr, "%s\n", cp1252::versUtf8(t).c_str());
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

int usage()
{
    std::fprintf(stderr, "usage: qon-preparer --racine DOSSIER --source DOSSIER_INSTALLATION\n");
    return 2;
}

std::string motDePasseAuHasard()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string m;
    for (int i = 0; i < 14; ++i) m.push_back(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return m;
}

// The demonstration site in use: its tables, case files and last two months, made by
// the program's own procedures on the site as its login leaves it.
void garnirDemonstration(Contexte& ctx, const sites::Cible& site)
{
    connexion::fixer(ctx, connexion::deriver(site));
    const demonstration::Bilan b = demonstration::garnir(ctx);
    std::printf("Démonstration : %d dossiers, %d mois de présences, %d absences saisies\n", b.dossiers, b.mois,
                b.absences);
}

} // namespace

int main(int argc, char** argv)
{
    fs::path racine, source;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--racine") == 0 && i + 1 < argc) racine = argv[++i];
        else if (std::strcmp(argv[i], "--source") == 0 && i + 1 < argc) source = argv[++i];
        else return usage();
    }
    if (racine.empty() || source.empty()) return usage();
    racine = fs::absolute(racine);
    source = fs::absolute(source);
    if (sodium_init() < 0) return 1;
    std::error_code ec;
    fs::create_directories(racine / "c", ec);
    fs::create_directories(racine / "d", ec);
    if (!fs::is_directory(racine / "c") || !fs::is_directory(racine / "d")) {
        std::fprintf(stderr, "qon-preparer : impossible de créer %s\n", racine.c_str());
        return 1;
    }

    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(racine);
    ctx.dialogues = std::make_unique<DialoguesConsole>();
    ctx.horloge = std::make_unique<Horloge>();
    Disque& d = ctx.fs();
    try {
        d.creerDossiers("C:\\basic");
        if (!d.existe(sites::cheminPoste(ctx))) d.ecrireTout(sites::cheminPoste(ctx), "SET POSTE=1\r\n");
        ctx.numPoste = demarrage::numeroPoste(d.lireTout(sites::cheminPoste(ctx)));
        if (ctx.numPoste == 0) {
            std::fprintf(stderr, "qon-preparer : poste.bat sans numéro de poste\n");
            return 1;
        }

        demonstration::installerProgramme(ctx, source);
        ctx.installation = std::make_unique<ReglagesInstallation>(
            d.hote(demarrage::cheminInstallation(ctx.cheminAppli)));

        std::string table = sites::cheminTable(ctx);
        if (!d.existe(table) || d.longueur(table) == 0) {
            sites::Cible demo{"D", "DEMO", "DEM", "Site de démonstration"_w, "N", "N", "N", "H", "", "A"};
            sites::TableCibles t;
            t.lignes.push_back(demo);
            sites::ecrireTable(ctx, t);
            sites::installer(ctx, demo);
            garnirDemonstration(ctx, demo);
            // The demonstration site is the installation's built-in billing site, so that
            // its billing menu can be seen.
            if (ctx.installation->lire("facturation/racine").empty())
                ctx.installation->ecrire("facturation/racine", connexion::deriver(demo).cheminDonnees);
            std::printf("Site de démonstration installé : D:\\vbDEMOSSS\n");
        }

        if (comptes::liste(*ctx.installation).empty()) {
            std::string mdp = motDePasseAuHasard();
            comptes::definir(*ctx.installation, "demo", mdp);
            std::printf("Compte créé : utilisateur « demo », mot de passe « %s »\n"
                        "(affiché cette seule fois ; qon-compte changer demo pour le changer)\n",
                        mdp.c_str());
        }
    } catch (const FinProgramme&) {
        return 1;
    } catch (const ErreurSysteme& e) {
        std::fprintf(stderr, "qon-preparer : %s\n", cp1252::versUtf8(e.what()).c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qon-preparer : %s\n", e.what());
        return 1;
    }
    return 0;
}
