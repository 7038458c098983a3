// Settings, the clock and outside programs.
#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "platform/horloge.h"
#include "platform/programmes.h"
#include "platform/reglages.h"
#include "processus.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

TEST(Reglages, ParUtilisateurDansLeMagasinDuSysteme)
{
    essai::RacineTemporaire r;
    // QSettings::setPath sends the user-scope INI files into the temporary folder. It must run
    // before the first Reglages is built, since Qt applies a new path only to QSettings objects
    // created afterwards.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(r.chemin().string()));
    {
        // The inner block ends this object's life before `autre` is built, so what `autre` reads
        // has to come from the store and not from memory held here.
        Reglages reg;
        // Nothing is stored yet, so the fourth argument comes back as the default.
        EXPECT_EQ(reg.lire("KRX", "fiche", "curseur", "1"), "1");
        reg.ecrire("KRX", "fiche", "curseur", "3");
        reg.ecrire("qon", "sauvegarde", "lecteur", "E");
        reg.ecrire("qon", "sauvegarde", "libellé"_w, "clé USB n°2"_w);
    }
    Reglages autre; // another run of the program
    EXPECT_EQ(autre.lire("KRX", "fiche", "curseur"), "3");
    EXPECT_EQ(autre.lire("qon", "sauvegarde", "lecteur"), "E");
    EXPECT_EQ(autre.lire("qon", "sauvegarde", "libellé"_w), "clé USB n°2"_w);
    EXPECT_EQ(autre.lire("KRX", "sauvegarde", "lecteur", "?"), "?"); // applications are apart
    // Qt's INI form, one file per application.
    EXPECT_TRUE(fs::exists(r.chemin() / "qon/KRX.ini"));
    // The raw text is checked too: the section name becomes the INI group and the key a line under
    // it, so a change of layout shows up even if reading and writing still agree with each other.
    std::string ini = essai::lireFichier(r.chemin() / "qon/KRX.ini");
    EXPECT_NE(ini.find("[fiche]"), std::string::npos);
    EXPECT_NE(ini.find("curseur=3"), std::string::npos);
}

// With a path given, both applications share one file, yet the same section and key must keep two
// values, 7 and 8. The second Reglages reads while `reg` is still alive, so a write has to be
// visible to others without waiting for the writer's destruction.
TEST(Reglages, DansUnFichierDonne)
{
    essai::RacineTemporaire r;
    Reglages reg(r.chemin() / "utilisateur.ini");
    reg.ecrire("KRX", "fiche", "curseur", "7");
    reg.ecrire("oxu", "fiche", "curseur", "8");
    EXPECT_EQ(Reglages(r.chemin() / "utilisateur.ini").lire("KRX", "fiche", "curseur"), "7");
    EXPECT_EQ(reg.lire("oxu", "fiche", "curseur"), "8");
    // Without a default argument, an absent key reads as an empty string.
    EXPECT_EQ(reg.lire("oxu", "fiche", "absent"), "");
}

TEST(ReglagesInstallation, LireEcrireSupprimerGroupe)
{
    essai::RacineTemporaire r;
    // `inst` and `relu` stay open on the same file until the end, so each must see what the other
    // changed.
    ReglagesInstallation inst(r.chemin() / "c/qon/installation.ini");
    EXPECT_EQ(inst.lire("support/telephone", "inconnu"), "inconnu");
    inst.ecrire("support/telephone", "01 23 45 67 89");
    inst.ecrire("support/adresse", "12, rue de l'Hôpital"_w);
    inst.ecrire("programmes/xcopy", "/usr/bin/cp");
    ReglagesInstallation relu(r.chemin() / "c/qon/installation.ini");
    EXPECT_EQ(relu.lire("support/telephone"), "01 23 45 67 89");
    EXPECT_EQ(relu.lire("support/adresse"), "12, rue de l'Hôpital"_w);
    // The map holds the group's keys without their "support/" prefix, and programmes/xcopy stays
    // out of it.
    EXPECT_EQ(relu.groupe("support"),
              (std::map<std::string, std::string>{{"adresse", "12, rue de l'Hôpital"_w}, {"telephone", "01 23 45 67 89"}}));
    relu.supprimer("support/telephone");
    // The key was removed through `relu`; getting the default here shows that `inst` does not
    // answer from a stale copy.
    EXPECT_EQ(inst.lire("support/telephone", "-"), "-");
    EXPECT_EQ(inst.fichier(), r.chemin() / "c/qon/installation.ini");
}

TEST(ReglagesInstallation, FichierEcritALaMain)
{
    // The installer's own file, in UTF-8, with commas and blanks that Qt would read as a list.
    essai::RacineTemporaire r;
    // The two escapes are the UTF-8 bytes of one accented letter, and the second escape stops at
    // the "p" because that is no hexadecimal digit. The lines end in CR LF, and neither character
    // may end up in the value read.
    r.ecrire("c/qon/installation.ini",
             "[support]\r\ntelephone=01 23 45 67 89\r\nadresse=12, rue de l'H\xC3\xB4pital, 75000 Paris\r\n"
             "[programmes]\r\nvolen_excel=/usr/bin/libreoffice\r\n");
    ReglagesInstallation inst(r.chemin() / "c/qon/installation.ini");
    EXPECT_EQ(inst.lire("support/adresse"), "12, rue de l'Hôpital, 75000 Paris"_w);
    EXPECT_EQ(inst.lire("programmes/volen_excel"), "/usr/bin/libreoffice");
    // The whole-group reading must keep the commas as well, not just the reading of a single key.
    EXPECT_EQ(inst.groupe("support").at("adresse"), "12, rue de l'Hôpital, 75000 Paris"_w);
}

TEST(ReglagesInstallation, EcritureImpossibleSignalee)
{
    essai::RacineTemporaire r;
    // A plain file stands where the settings' folder should be, so the INI file cannot be created
    // under it, whatever rights the user running the tests has.
    r.ecrire("pas-un-dossier", "x");
    ReglagesInstallation inst(r.chemin() / "pas-un-dossier/installation.ini");
    // A try block rather than EXPECT_THROW, because the number carried by the exception is checked
    // as well. FAIL is reached only if the write returns normally.
    try {
        inst.ecrire("support/telephone", "1");
        FAIL() << "a setting that was not stored reported as stored";
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), 75);
    }
    Reglages reg(r.chemin() / "pas-un-dossier/utilisateur.ini");
    EXPECT_THROW(reg.ecrire("KRX", "fiche", "curseur", "3"), ErreurSysteme);
}

TEST(Horloge, FixeeOuReelle)
{
    // A fixed clock gives back the exact fields it was set to, and `liberer` hands it back to the
    // system time. The second half can only check ranges, since its result depends on the day the
    // test runs.
    Horloge h;
    h.fixer({2026, 2, 28, 23, 59, 30});
    DateHeure d = h.maintenant();
    EXPECT_EQ(std::tie(d.annee, d.mois, d.jour, d.heure, d.minute, d.seconde),
              std::make_tuple(2026, 2, 28, 23, 59, 30));
    h.liberer();
    d = h.maintenant();
    EXPECT_GE(d.annee, 2024);
    EXPECT_TRUE(d.mois >= 1 && d.mois <= 12 && d.jour >= 1 && d.jour <= 31);
}

class ProgrammesEssai : public ::testing::Test {
protected:
    // Members are built in this order, and each one needs those before it: the folder, then the
    // settings file inside it, then the launcher reading those settings. Destruction runs the
    // other way, so the folder goes last.
    essai::RacineTemporaire r;
    ReglagesInstallation inst{r.chemin() / "installation.ini"};
    ProgrammesSysteme progs{inst};
    // The tests pass this path as the helper's first argument; the helper writes there the
    // arguments that follow it.
    fs::path sortie = r.chemin() / "arguments.bin";
    // The name is registered after `progs` was built, so the launcher must look programs up at the
    // time of the call.
    void SetUp() override { inst.ecrire("programmes/QDX", essai::aide("plateforme_arguments").string()); }

    // Splits a text in which each argument is closed by a NUL, a byte that no program argument can
    // contain, so blanks and empty arguments survive. "a\0\0b\0" gives "a", "" and "b"; anything
    // after the last NUL is dropped.
    static std::vector<std::string> decouper(const std::string& s)
    {
        std::vector<std::string> v;
        size_t i = 0;
        for (size_t j; (j = s.find('\0', i)) != std::string::npos; i = j + 1) v.push_back(s.substr(i, j - i));
        return v;
    }
};

TEST_F(ProgrammesEssai, ArgumentsSansInterpreteur)
{
    // Each argument reaches the program whole, never read by a shell.
    r.ecrire("temoin/garde", "x");
    const std::string temoin = (r.chemin() / "temoin").string();
    // A shell would change nearly all of these: it would run the substitutions, expand the star,
    // squeeze the double blank and lose the empty argument. The last one asks the helper to end
    // with code 7.
    const std::vector<std::string> args = {
        sortie.string(), "a; rm -rf " + temoin, "$(rm -rf " + temoin + ")", "`id`", "deux  mots",
        "'guillemets\"", "*", "", "Fichier occupé"_w, "code=7"};
    EXPECT_EQ(progs.executer("QDX", args), 7);
    auto recu = decouper(essai::lireFichier(sortie));
    // The output path, first in `args`, is not among the arguments the helper records.
    std::vector<std::string> attendu(args.begin() + 1, args.end());
    attendu[7] = "Fichier occupé"; // handed over in the host's own text form
    EXPECT_EQ(recu, attendu);
    // This file would be gone if either of the rm texts had been run as a command.
    EXPECT_TRUE(fs::exists(r.chemin() / "temoin/garde"));
}

TEST_F(ProgrammesEssai, FichierDuSystemeDonneAuProgramme)
{
    // The spreadsheet launcher gets the host path of the file the system wrote.
    Disque d(r.chemin());
    d.creerDossier("C:\\QON");
    d.ecrireTout("C:\\QON\\Général.txt"_w, "g");
    // The path is asked for in another case than the one it was created with; `argumentHote` must
    // return the name as it really stands on the host disk, under the folder "c" for the drive.
    EXPECT_EQ(progs.executer("QDX", {sortie.string(), d.argumentHote("c:\\qon\\GÉNÉRAL.TXT"_w)}), 0);
    auto recu = decouper(essai::lireFichier(sortie));
    // ASSERT stops the test here if the count is wrong, so that recu[0] below is never read out of
    // range.
    ASSERT_EQ(recu.size(), 1u);
    EXPECT_EQ(recu[0], (r.chemin() / "c/QON/Général.txt").string());
    EXPECT_EQ(essai::lireFichier(recu[0]), "g");
}

TEST_F(ProgrammesEssai, LancerSansAttendre)
{
    EXPECT_TRUE(progs.lancer("QDX", {sortie.string(), "fromoxu"}));
    // It runs on its own; wait for what it leaves.
    for (int k = 0; k < 1000 && !fs::exists(sortie); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(sortie));
    EXPECT_EQ(decouper(essai::lireFichier(sortie)), std::vector<std::string>{"fromoxu"});
}

TEST_F(ProgrammesEssai, CodesDeFinEtEchecs)
{
    EXPECT_EQ(progs.executer("QDX", {sortie.string()}), 0);
    EXPECT_EQ(progs.executer("QDX", {sortie.string(), "code=3"}), 3);
    // A crash gives -1, the same value as a program that could not be started, as with "absent"
    // below; a normal end gives the program's own code.
    EXPECT_EQ(progs.executer("QDX", {sortie.string(), "plantage"}), -1);
    inst.ecrire("programmes/absent", (r.chemin() / "nulle-part").string());
    EXPECT_EQ(progs.executer("absent", {}), -1);
    EXPECT_FALSE(progs.lancer("absent", {}));
}

TEST_F(ProgrammesEssai, ProgrammeDerriereChaqueNom)
{
    EXPECT_EQ(progs.programme("QDX"), essai::aide("plateforme_arguments").string());
    // The ".exe" ending is ignored when the name is looked up.
    EXPECT_EQ(progs.programme("QDX.exe"), essai::aide("plateforme_arguments").string());
    inst.ecrire("programmes/volen_excel", "/usr/bin/libreoffice");
    EXPECT_EQ(progs.programme("volen_excel"), "/usr/bin/libreoffice");
}

// The spreadsheet launcher's default: Calc that can show a window, else the desktop's
// opener, else nothing (the caller says so).
class Tableur : public ::testing::Test {
protected:
    essai::RacineTemporaire r;
    ReglagesInstallation inst{r.chemin() / "installation.ini"};
    fs::path bin = r.chemin() / "bin";
    // The folder list holds only `bin`, so what is found depends on what a test puts there and not
    // on the programs installed on the machine.
    ProgrammesSysteme progs{inst, {bin.string()}};
    fs::path sortie = r.chemin() / "vu.txt";
    void SetUp() override { fs::create_directories(bin); }
    // A program that writes its arguments, one a line, to `sortie`.
    void programme(const fs::path& p) const
    {
        fs::create_directories(p.parent_path());
        // The quoted "$@" keeps each argument whole on its own line. The stream is a temporary,
        // closed at the end of this statement, so the script is complete before it can be run.
        std::ofstream(p) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << sortie.string() << "'\n";
        fs::permissions(p, fs::perms::owner_all);
    }
    // LibreOffice's program folder, linked from the PATH; `affichage`: with a display plug-in.
    void libreoffice(bool affichage) const
    {
        const fs::path dossier = r.chemin() / "lo/program";
        programme(dossier / "soffice");
        if (affichage) std::ofstream(dossier / "libvclplug_genlo.so") << "";
        // Only the link is in `bin`; the plug-in lies beside the real program, so the launcher has
        // to follow the link to find it.
        fs::create_symlink(dossier / "soffice", bin / "soffice");
    }
    std::vector<std::string> lancerEtLire(const std::string& fichier)
    {
        EXPECT_TRUE(progs.lancer("volen_excel", {fichier}));
        for (int k = 0; k < 1000 && !fs::exists(sortie); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The shell creates the file before printf fills it, so its existence alone does not mean
        // the text is there; this pause leaves time for the writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::vector<std::string> v;
        std::istringstream l(essai::lireFichier(sortie));
        for (std::string x; std::getline(l, x);) v.push_back(x);
        return v;
    }
};

TEST_F(Tableur, CalcOuvreLExportDirectement)
{
    libreoffice(true);
    // The desktop's opener is there too, which shows that Calc is preferred when both are found.
    programme(bin / "xdg-open");
    EXPECT_EQ(progs.programme("volen_excel"), (bin / "soffice").string());
    const fs::path tab = r.chemin() / "EX202603.KRX", virgules = r.chemin() / "general.txt";
    std::ofstream(tab) << "Dossier\tNom\r\n1\tDUPONT\r\n";
    std::ofstream(virgules) << "Section,Jours\r\n1,12\r\n";
    // The number after the colon is the character code of the separator found in the file: 9 for
    // the tab here, 44 for the comma in the next check. 34 is the double quote.
    EXPECT_EQ(lancerEtLire(tab.string()),
              (std::vector<std::string>{"--calc", "--infilter=Text - txt - csv (StarCalc):9,34,1,1,,1036", tab.string()}));
    EXPECT_EQ(progs.arguments("volen_excel", {virgules.string()})[1],
              "--infilter=Text - txt - csv (StarCalc):44,34,1,1,,1036");
    // A program set for the name gets the path alone.
    inst.ecrire("programmes/volen_excel", (bin / "xdg-open").string());
    EXPECT_EQ(progs.arguments("volen_excel", {tab.string()}), std::vector<std::string>{tab.string()});
}

TEST_F(Tableur, SansCalcAffichableLOuvreurDuBureau)
{
    libreoffice(false); // the build without a display, as on a server
    programme(bin / "xdg-open");
    EXPECT_EQ(progs.programme("volen_excel"), (bin / "xdg-open").string());
    // The file need not exist, since the script only prints its arguments. The opener gets the
    // path alone, without Calc's options.
    EXPECT_EQ(lancerEtLire("/tmp/abs_03_2026.txt"), std::vector<std::string>{"/tmp/abs_03_2026.txt"});
}

TEST_F(Tableur, RienPourOuvrirLeDitAuLanceur)
{
    EXPECT_EQ(progs.programme("volen_excel"), "");
    EXPECT_FALSE(progs.lancer("volen_excel", {"/tmp/abs_03_2026.txt"}));
}

TEST(ProgrammesEnregistres, NoteLesAppels)
{
    ProgrammesEnregistres p;
    // The recorder starts nothing: `executer` returns this code, and `action` runs on each
    // successful call.
    p.codeRetour = 4;
    std::string vu;
    p.action = [&](const ProgrammesEnregistres::Appel& a) { vu = a.nom; };
    EXPECT_TRUE(p.lancer("volen_excel", {"C:\\QON\\ex_stats.xls"}));
    EXPECT_EQ(p.executer("xcopy", {"a", "b"}), 4);
    ASSERT_EQ(p.appels.size(), 2u);
    EXPECT_FALSE(p.appels[0].attendu);
    EXPECT_EQ(p.appels[1].arguments, (std::vector<std::string>{"a", "b"}));
    // `action` overwrites `vu` each time, so the name left is that of the second call.
    EXPECT_EQ(vu, "xcopy");
    p.demarre = false;
    // With `demarre` false the result is -1 and not the 4 set above, as with the real launcher
    // when a program cannot start.
    EXPECT_EQ(p.executer("xcopy", {}), -1);
}

} // namespace
