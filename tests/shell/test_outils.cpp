// The account command and the workstation preparation, run as the user runs them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "common/echec.h"
#include "shell/comptes.h"
#include "shell/connexion.h"
#include "shell/demarrage.h"
#include "shell/principal.h"
#include "shell/essai_sites.h"
#include "shell/sites.h"

namespace fs = std::filesystem;
using namespace essai;

namespace {

// The tools are sought one folder above the test's own: a test in /b/tests finds /b/qon-compte.
// This relies on Linux's /proc and on the build layout.
fs::path programme(const char* nom)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / nom;
}

// The code is -1 when the command did not exit normally.
struct Resultat { int code; std::string sortie, erreurs; };

// Runs a tool with the given standard input (a pipe, not a terminal).
Resultat lancer(const RacineTemporaire& r, const std::string& outil, const std::string& arguments,
                const std::string& entree = {})
{
    // Input and both outputs are plain files in the root, overwritten at each run, so a Resultat
    // keeps its own copy of the texts.
    fs::path in = r.chemin() / "entree.txt", out = r.chemin() / "sortie.txt", err = r.chemin() / "erreurs.txt";
    r.ecrire("entree.txt", entree);
    // Paths are put between single quotes, so they may not contain one. The arguments go to the
    // shell as they are, and the caller must quote any that contain blanks.
    std::string cmd = "'" + programme(outil.c_str()).string() + "' " + arguments + " <'" + in.string() + "' >'" +
                      out.string() + "' 2>'" + err.string() + "'";
    int s = std::system(cmd.c_str());
    return {WIFEXITED(s) ? WEXITSTATUS(s) : -1, lireFichier(out), lireFichier(err)};
}

} // namespace

TEST(QonCompte, AjouteChangeSupprime)
{
    Site s;
    // The tool keeps accounts in c/QON/installation.ini, so its folder is made beforehand.
    fs::create_directories(s.racine.chemin() / "c/QON");
    const std::string racine = "--racine '" + s.racine.chemin().string() + "'";
    auto r = lancer(s.racine, "qon-compte", racine + " ajouter Bob", "un-mot-de-passe\n");
    ASSERT_EQ(r.code, 0) << r.erreurs;
    // This object stays in use over the later runs, so the checks depend on it seeing what another
    // process wrote to the same file.
    ReglagesInstallation reglages(s.racine.chemin() / "c/QON/installation.ini");
    EXPECT_EQ(comptes::verifier(reglages, "bob", "un-mot-de-passe"), comptes::Verdict::Accepte);
    EXPECT_EQ(lireFichier(reglages.fichier()).find("un-mot-de-passe"), std::string::npos);

    // Names ignore case: bob is the Bob added above. Adding must not act as a password change.
    r = lancer(s.racine, "qon-compte", racine + " ajouter bob", "autre-mot-de-passe\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.erreurs.find("existe déjà"), std::string::npos);

    // A refused change leaves the old password valid, which the last check of this step confirms.
    r = lancer(s.racine, "qon-compte", racine + " changer bob", "court\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.erreurs.find("au moins 8"), std::string::npos);
    EXPECT_EQ(comptes::verifier(reglages, "bob", "un-mot-de-passe"), comptes::Verdict::Accepte);

    // The accents arrive in UTF-8 and the line ends with CR LF. The stored password must match the
    // Windows code page form without the line ending, which is the form the login compares.
    r = lancer(s.racine, "qon-compte", racine + " changer bob", "mot-de-passe-\xC3\xA9t\xC3\xA9\r\n");
    ASSERT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(comptes::verifier(reglages, "bob", "mot-de-passe-été"_w), comptes::Verdict::Accepte);

    r = lancer(s.racine, "qon-compte", racine + " liste");
    EXPECT_EQ(r.sortie, "bob\n");
    r = lancer(s.racine, "qon-compte", racine + " ajouter 'a b'", "un-mot-de-passe\n");
    EXPECT_EQ(r.code, 1);
    r = lancer(s.racine, "qon-compte", racine + " supprimer bob");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(comptes::liste(reglages).empty());
    // Deleting an absent account is an error for the command, as it returns false in the function.
    r = lancer(s.racine, "qon-compte", racine + " supprimer bob");
    EXPECT_EQ(r.code, 1);
}

TEST(QonPreparer, RacineDeDemonstration)
{
    RacineTemporaire r;
    // A folder that does not exist yet, below the root where lancer puts its own files, so that
    // these do not mix with the prepared tree.
    fs::path racine = r.chemin() / "poste";
    auto res = lancer(r, "qon-preparer",
                      "--racine '" + racine.string() + "' --source '" + QON_SOURCE_DIR + "/installation'");
    ASSERT_EQ(res.code, 0) << res.erreurs;
    // The generated password appears in the output alone, so it is cut out there: from after the
    // opening quotation mark to the next blank.
    size_t p = res.sortie.find("mot de passe « ");
    ASSERT_NE(p, std::string::npos) << res.sortie;
    std::string mdp = res.sortie.substr(p + std::string("mot de passe « ").size());
    mdp = mdp.substr(0, mdp.find(' '));

    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(racine);
    EXPECT_EQ(demarrage::numeroPoste(ctx.fs().lireTout("C:\\basic\\poste.bat")), 1);
    // The table's file name ends with the workstation number, which must therefore be set before
    // cheminTable.
    ctx.numPoste = 1;
    auto t = sites::lireTable(ctx.fs().lireTout(sites::cheminTable(ctx)));
    ASSERT_EQ(t.lignes.size(), 1u);
    EXPECT_TRUE(ctx.fs().estFichier("C:\\QON\\winlogo.bmp"));
    EXPECT_TRUE(ctx.fs().estFichier("C:\\QON\\winlogo1.bmp"));
    // The main window's banner, logo and the background of every screen width.
    for (const char* n : {"bandeau2.bmp", "misc11.bmp", "fond640.jpg", "fond800.jpg", "fond1024.jpg", "fond1152.jpg",
                          "fond1280.jpg"})
        EXPECT_TRUE(ctx.fs().estFichier(std::string("C:\\QON\\") + n)) << n;
    EXPECT_TRUE(ctx.fs().estFichier("D:\\VBDEMOSSS\\methode.DEM"));
    EXPECT_TRUE(ctx.fs().estDossier("D:\\VBDEMOSSS\\dossier0\\r42"));
    // The installation's field dictionary and index definitions, in the site's settings folder.
    for (const char* n : {"masque.SSS", "inverse.SSS"})
        EXPECT_EQ(ctx.fs().lireTout(std::string("D:\\VBkodlaf\\") + n),
                  lireFichier(fs::path(QON_SOURCE_DIR) / "installation" / n)) << n;
    // The settings class wants a host path, so the drive path is first translated by the disk.
    ReglagesInstallation reglages(ctx.fs().hote(demarrage::cheminInstallation(ctx.cheminAppli)));
    EXPECT_EQ(comptes::verifier(reglages, "demo", mdp), comptes::Verdict::Accepte);
    EXPECT_EQ(lireFichier(reglages.fichier()).find(mdp), std::string::npos);
    // The demonstration site is the built-in billing site of this installation.
    EXPECT_EQ(reglages.lire("facturation/racine"), "D:\\VBDEMOSSS");

    // Run again on the same root: nothing is replaced, no second account.
    std::string avant = lireFichier(reglages.fichier());
    // The empty output also shows that no new password was announced, and the settings file must
    // be identical byte for byte.
    res = lancer(r, "qon-preparer", "--racine '" + racine.string() + "' --source '" + QON_SOURCE_DIR + "/installation'");
    EXPECT_EQ(res.code, 0);
    EXPECT_EQ(res.sortie, "");
    EXPECT_EQ(lireFichier(reglages.fichier()), avant);
}

using EcranMuet = EcranSansFenetre;

// The demonstration site opens without a single box: its establishment sheet, prices,
// caisses, destinations, code table and case files are those of a site in use.
TEST(QonPreparer, SiteDeDemonstrationSansAvertissement)
{
    Site s;
    // The tool prepares the Site's own root, so the context and recorded dialogues of s can be
    // used directly on the result.
    auto res = lancer(s.racine, "qon-preparer",
                      "--racine '" + s.racine.chemin().string() + "' --source '" + QON_SOURCE_DIR + "/installation'");
    ASSERT_EQ(res.code, 0) << res.erreurs;
    Contexte& ctx = s.ctx;
    ctx.numPoste = 1;
    auto t = sites::lireTable(ctx.fs().lireTout(sites::cheminTable(ctx)));
    ASSERT_EQ(t.lignes.size(), 1u);
    // Sets the context from the single row as a login would, without going through the account
    // check.
    connexion::fixer(ctx, connexion::deriver(t.lignes[0]));

    EcranMuet ecran;
    ASSERT_NO_THROW(principal::demarrer(ctx, ecran));
    // Nothing was queued, so a single warning box during start-up would make the test fail.
    s.dialogues->verifierFin();
    EXPECT_TRUE(s.dialogues->vus().empty());
    EXPECT_EQ(ctx.nbSections, 2);
    EXPECT_EQ(ctx.cleSite, "");
    EXPECT_EQ(ctx.tabSignaletique[1][5], "69003 LYON");
    EXPECT_EQ(ctx.nbTeletrans, 2); // one per regime
    EXPECT_EQ(ctx.tabTeletrans[1][1], "DEM");
    EXPECT_EQ(ctx.nbCaisses, 3);
    EXPECT_EQ(ctx.nbDossiers, 12);
    // Prices are filed under the year of preparation, with index 0 for 1990. The year is read
    // after the tool has run, so a run across New Year's midnight could disagree.
    const int annee = Horloge().maintenant().annee; // the preparation's own date
    for (int s2 : {1, 2}) EXPECT_FALSE(ctx.tabPeriodesPrix[size_t(annee - 1990)][size_t(s2)].empty()) << s2;
    EXPECT_EQ(ctx.tabLibSections[1], "CMPP");
    EXPECT_EQ(ctx.tabLibSections[2], "CAMSP");
}
