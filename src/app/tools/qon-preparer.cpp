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

#include "billing/prepa.h"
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

// The reference tables of the demonstration site, so that it opens as a site in use: one
// section, its establishment sheet, daily prices, two caisses, one teletransmission
// destination and a code table with a few labels.
void garnirDemonstration(Contexte& ctx, const sites::Cible& site)
{
    const connexion::Derives v = connexion::deriver(site);
    ctx.cheminDonnees = v.cheminDonnees;
    ctx.extCible = v.extCible;
    ctx.extTables = v.extTables;
    ctx.cheminReglages = v.cheminReglages;
    ctx.nbSections = 1;
    Disque& d = ctx.fs();

    std::vector<EnregCode> code = codes::tableDefaut();
    auto libelle = [&](const char* motCle, const char* c, const char* texte) {
        for (auto& e : code)
            if (e.motCle == motCle && e.code == c) {
                e.libelle = cp1252::depuisUtf8(texte);
                return;
            }
        auto apres = std::find_if(code.rbegin(), code.rend(), [&](const EnregCode& e) { return e.motCle == motCle; });
        code.insert(apres.base(), {motCle, c, cp1252::depuisUtf8(texte)});
    };
    libelle("ANN1", "1", "CMPP");
    libelle("SER1", "1", "CONSULTATIONS");
    libelle("GRP1", "1", "GROUPE DU MERCREDI");
    libelle("THE1", "1", "DR MARTIN");
    libelle("THE1", "2", "MME DURAND ORTHOPHONISTE");
    libelle("THE1", "3", "M. LEROY PSYCHOMOTRICIEN");
    libelle("TYP1", "1", "SEANCE INDIVIDUELLE");
    libelle("TYP1", "2", "SEANCE DE GROUPE");
    d.ecrireTout(codes::cheminCode(ctx), codes::composerTable(code));

    const char* fiche[tables::nbLignesSignaletique] = {
        "CMPP DE DEMONSTRATION", "690000017", "12 rue des Acacias", "", "69003 LYON", "",
        "30002 00550 0000157841Z 25", "41", "320", "SNS", "0", "3", "0", "CMP",
    };
    std::vector<std::vector<std::string>> valeurs;
    for (const char* f : fiche) valeurs.push_back({f});
    tables::ecrireSignaletique(ctx, valeurs, 1);

    // Daily prices: sorted by section, year and start, ended by two empty lines.
    Grille prix(0, 5);
    prix.ajouterLigne({"1", "2025", "0101", "3112", "176.40"});
    prix.ajouterLigne({"1", "2026", "0101", "3112", "181.25"});
    prix.ajouterLigne({"1", "2027", "0101", "3112", "185.60"});
    prix.ajouterLigne({});
    prix.ajouterLigne({});
    tg::sauver(d, tables::chemin(ctx, "nsignal2"), prix, false);

    // Caisses, by regime then caisse.
    Grille caisses(0, 10);
    caisses.ajouterLigne({"CPAM", "1", "691", "CPAM DU RHONE", "276 COURS EMILE ZOLA", "", "69100 VILLEURBANNE",
                          "", "", ""});
    caisses.ajouterLigne({"MSA", "2", "691", "MSA AIN RHONE", "35 RUE DU PLAT", "", "69002 LYON", "", "", ""});
    tg::sauver(d, facturation::cheminNewadr(ctx), caisses, false);

    // One destination, rank A, for this site's files.
    std::vector<std::string> dest(tables::nbParametresTeletrans);
    dest[0] = "690000017";
    dest[1] = ctx.extCible;
    dest[2] = "1";
    dest[3] = "1,2";
    dest[4] = "1";
    dest[5] = "691";
    dest[6] = "B2";
    dest[7] = "00";
    dest[8] = "1";
    dest[9] = "691";
    dest[10] = "1";
    dest[11] = "189";
    dest[12] = "60";
    dest[13] = "05";
    dest[14] = "CMPP DE DEMONSTRATION";
    dest[15] = "69100000";
    dest[16] = "TELECNAM";
    dest[17] = "C:\\TELECNAM";
    dest[18] = "FICHIERS.1";
    dest[19] = "CP0116";
    dest[20] = "01";
    dest[21] = "1";
    Grille teletrans(0, tables::nbParametresTeletrans);
    teletrans.ajouterLigne(dest);
    tg::sauver(d, tables::chemin(ctx, "oxutrans"), teletrans, false);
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
    Disque& d = ctx.fs();
    try {
        d.creerDossiers("C:\\basic");
        if (!d.existe(sites::cheminPoste(ctx))) d.ecrireTout(sites::cheminPoste(ctx), "SET POSTE=1\r\n");
        ctx.numPoste = demarrage::numeroPoste(d.lireTout(sites::cheminPoste(ctx)));
        if (ctx.numPoste == 0) {
            std::fprintf(stderr, "qon-preparer : poste.bat sans numéro de poste\n");
            return 1;
        }

        d.creerDossiers(ctx.cheminAppli);
        for (const auto& e : fs::directory_iterator(source)) {
            if (!e.is_regular_file()) continue;
            std::string nom = cp1252::depuisUtf8(e.path().filename().string());
            std::string cible = Disque::joindre(ctx.cheminAppli, nom);
            if (!d.existe(cible)) d.copier(e.path().string(), cible);
        }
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
    }
    return 0;
}
