/*
 * Checks the start-up form: loading its image, then the timer tick that reads the workstation
 * number, finds the table of targets and decides between initialisation and login. The number
 * comes from poste.bat and is the suffix of the table and last-choice files, so a test writes
 * poste.bat first through poste. Fatal paths show their boxes and then throw FinProgramme; the
 * others return the kind of screen, its list and the preselected line.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/echec.h"
#include "shell/demarrage.h"
#include "shell/essai_sites.h"

namespace fs = std::filesystem;
using namespace essai;

namespace {
// Tail shared by the boxes raised from the timer; the load procedure signs its boxes with another
// name.
const std::string FinTimer = "\r\n- Programme : qon.exe\r\n- Procedure : Form0.Timer1_Timer";
// Two blanks precede the number, as in "n° :  53".
std::string graveTimer(int n)
{
    return "Veuillez noter : \r\n\r\nErreur grave n° : "_w + " " + std::to_string(n) + FinTimer +
           "\r\n\r\nDetruire zzpil*.*";
}
} // namespace

TEST(Poste, PremierChiffreDeUnANeuf)
{
    struct Cas { const char* texte; int poste; };
    // The lowest digit from 1 to 9 present anywhere wins, not the leftmost: "31" gives 1. A zero
    // does not count, so "poste 0 et 5" gives 5, and 0 means that no digit was found.
    const Cas cas[] = {{"POSTE 7", 7}, {"31", 1}, {"12", 1}, {"SET POSTE=9\r\n", 9},
                       {"0", 0}, {"", 0}, {"aucun chiffre", 0}, {"poste 0 et 5", 5}};
    for (const auto& c : cas) EXPECT_EQ(demarrage::numeroPoste(c.texte), c.poste) << c.texte;
}

TEST(Poste, SansChiffreTermineAvecLeTelephone)
{
    for (const char* texte : {"0", "SET POSTE=\r\n"}) {
        Site s;
        // The telephone number in the box comes from the installation settings.
        s.ctx.installation->ecrire("support/telephone", "01 23 45 67 89");
        poste(s, texte);
        s.dialogues->attendMessage("Insérer le fichier poste.bat dans c:\\basic : tél : 01 23 45 67 89"_w);
        EXPECT_THROW(demarrage::tick(s.ctx), FinProgramme);
        EXPECT_TRUE(s.dialogues->tousRepondus());
        // The stop must come before the table is created, or a file with suffix 0 would be left
        // behind.
        EXPECT_FALSE(existe(s, "c/basic/ZZACCSSS.0"));
        EXPECT_EQ(fs::directory_iterator(s.racine.chemin() / "c/basic")->path().filename(), "poste.bat");
    }
}

TEST(Poste, FichiersManquants)
{
    {
        // A missing folder and a missing file give different second boxes: the mirror disk for the
        // folder, error 53 for the file.
        Site s; // no c:\basic
        s.dialogues->attendMessage("Fichier ou répertoire C:\\basic\\poste.bat absent."_w + FinTimer)
            .attendMessage("Installer le disque miroir" + FinTimer);
        EXPECT_THROW(demarrage::tick(s.ctx), FinProgramme);
        EXPECT_TRUE(s.dialogues->tousRepondus());
    }
    {
        Site s;
        fs::create_directories(s.racine.chemin() / "c/basic");
        s.dialogues->attendMessage("Fichier ou répertoire C:\\basic\\poste.bat absent."_w + FinTimer)
            .attendMessage(graveTimer(53));
        EXPECT_THROW(demarrage::tick(s.ctx), FinProgramme);
        EXPECT_TRUE(s.dialogues->tousRepondus());
    }
    {
        Site s; // a path or access error: the mirror-disk box alone
        // A folder in place of poste.bat makes the file impossible to open although the name
        // exists.
        fs::create_directories(s.racine.chemin() / "c/basic/poste.bat");
        s.dialogues->attendMessage("Installer le disque miroir" + FinTimer);
        EXPECT_THROW(demarrage::tick(s.ctx), FinProgramme);
        EXPECT_TRUE(s.dialogues->tousRepondus());
    }
}

TEST(TableAuDemarrage, VideDonneInitialisationAvecLeChemin)
{
    // An empty backup at the root of C counts as no backup: both rounds end in initialisation and
    // leave a table file for workstation 7.
    for (bool secoursVide : {false, true}) {
        Site s;
        poste(s, "POSTE 7");
        if (secoursVide) s.racine.ecrire("c/ZZaccSSS.7", "");
        auto r = demarrage::tick(s.ctx);
        EXPECT_EQ(s.ctx.numPoste, 7);
        EXPECT_EQ(r.genre, demarrage::Issue::Initialisation);
        EXPECT_EQ(r.legende, "C:\\basic\\ZZACCSSS.7  Initialisation");
        EXPECT_TRUE(existe(s, "c/basic/ZZACCSSS.7"));
    }
}

TEST(TableAuDemarrage, CopieDeSecoursPrise)
{
    Site s;
    poste(s);
    std::string t = tableCibles({ligne("c", "krx", "cds", "Centre")});
    // The table in c:\basic exists but is empty, which is what makes the start-up take the copy
    // from the root of C. The copy must be byte for byte.
    s.racine.ecrire("c/basic/zzaccsss.1", "");
    s.racine.ecrire("c/ZZaccSSS.1", t);
    auto r = demarrage::tick(s.ctx);
    EXPECT_EQ(r.genre, demarrage::Issue::Connexion);
    EXPECT_EQ(s.racine.lire("c/basic/zzaccsss.1"), t);
    ASSERT_EQ(r.liste.size(), 1u);
    EXPECT_EQ(r.liste[0], "1- CENTRE-CDS-KRX-C");
}

TEST(TableAuDemarrage, LieuxVidesDonnentInitialisationSeule)
{
    Site s;
    poste(s);
    // The table has rows but none with a place, so no target counts. The caption then lacks the
    // path shown for an empty table.
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("", "A", "A", "a"), ligne("", "B", "B", "b")}));
    auto r = demarrage::tick(s.ctx);
    EXPECT_EQ(r.genre, demarrage::Issue::Initialisation);
    EXPECT_EQ(r.legende, "Initialisation");
    EXPECT_EQ(s.ctx.connexion.nbCibles, 0);
}

TEST(TableAuDemarrage, SeulesLesLignesHSontOffertes)
{
    Site s;
    poste(s);
    // Rows without a place are dropped before numbering, and rows in another mode keep their
    // number without being offered. Trois is the fourth row, becomes target 3 and is second in the
    // list. Its mode " h " counts as H.
    s.racine.ecrire("c/basic/ZZACCSSS.1",
                    tableCibles({ligne("c", "a", "x", "Un"), ligne("", "z", "z", "ignorée"),
                                 ligne("c", "b", "y", "Deux", "C"), ligne("d", "c", "z", "Trois", " h ")}));
    auto r = demarrage::tick(s.ctx);
    ASSERT_EQ(r.genre, demarrage::Issue::Connexion);
    EXPECT_EQ(s.ctx.connexion.nbCibles, 3);
    ASSERT_EQ(r.liste.size(), 2u);
    EXPECT_EQ(r.liste[0], "1- UN-X-A-C");
    EXPECT_EQ(r.liste[1], "3- TROIS-Z-C-D");
    EXPECT_EQ(s.ctx.connexion.listeConnexion, r.liste);
    EXPECT_EQ(r.selection, 0);
    // The last-choice file is created even though nothing has been chosen yet.
    EXPECT_TRUE(existe(s, "c/basic/ZZpilSSS.1"));
}

TEST(TableAuDemarrage, DernierChoix)
{
    struct Cas { const char* fichier; int selection; };
    // The result is a position in the offered list, not a target number: 3 gives position 1
    // because target 2 is hidden. A hidden target, a text without a dash or an empty file falls
    // back to 0. The digits before the dash are enough, even after a blank.
    const Cas cas[] = {{"3- TROIS-Z-C-D\r\n", 1}, {"2- DEUX\r\n", 0}, {"sans tiret\r\n", 0}, {"", 0},
                       {" 3-", 1}};
    for (const auto& c : cas) {
        Site s;
        poste(s);
        s.racine.ecrire("c/basic/ZZACCSSS.1",
                        tableCibles({ligne("c", "a", "x", "Un"), ligne("c", "b", "y", "Deux", "C"),
                                     ligne("d", "c", "z", "Trois")}));
        s.racine.ecrire("c/basic/ZZpilSSS.1", c.fichier);
        EXPECT_EQ(demarrage::tick(s.ctx).selection, c.selection) << c.fichier;
    }
}

TEST(TableAuDemarrage, DernierChoixSeulementDansC)
{
    Site s;
    poste(s);
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "a", "x", "Un"), ligne("d", "c", "z", "Trois")}));
    // A last choice found at the root of C is moved to c:\basic and used from there.
    s.racine.ecrire("c/ZZpilSSS.1", "2- TROIS-Z-C-D\r\n");
    EXPECT_EQ(demarrage::tick(s.ctx).selection, 1);
    EXPECT_EQ(s.racine.lire("c/basic/ZZpilSSS.1"), "2- TROIS-Z-C-D\r\n");
    EXPECT_FALSE(existe(s, "c/ZZpilSSS.1"));
}

TEST(TableAuDemarrage, AucuneLigneHLaisseLaConnexionOuverteSansChoix)
{
    Site s;
    poste(s);
    s.racine.ecrire("c/basic/ZZACCSSS.1", tableCibles({ligne("c", "a", "x", "Un", "C")}));
    auto r = demarrage::tick(s.ctx);
    EXPECT_EQ(r.genre, demarrage::Issue::Connexion);
    EXPECT_TRUE(r.liste.empty());
    // The table is valid, so the login still opens; -1 stands for an empty list.
    EXPECT_EQ(r.selection, -1);
}

TEST(TableAuDemarrage, EndommageeTermineSansRienChanger)
{
    Site s;
    poste(s);
    // The header holds 2 and 10 but only two fields follow, C and KRX, so reading runs past the
    // end and gives error 62. The damaged bytes must survive the stop.
    const std::string abimee = "2    10   001C003KRX";
    s.racine.ecrire("c/basic/ZZACCSSS.1", abimee);
    s.dialogues->attendMessage(graveTimer(62));
    EXPECT_THROW(demarrage::tick(s.ctx), FinProgramme);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(s.racine.lire("c/basic/ZZACCSSS.1"), abimee);
    EXPECT_FALSE(existe(s, "c/basic/ZZpilSSS.1"));
}

TEST(Chargement, ImageAbsenteTermine)
{
    Site s;
    // Neither the folder nor the image exists, so the missing-file box is followed by the fatal
    // one, and the program ends.
    s.dialogues->attendMessage("Fichier ou répertoire C:\\QON\\winlogo.bmp absent.\r\n- Programme : qon.exe\r\n"
                               "- Procedure : Form0_Load"_w)
        .attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  53\r\n- Programme : qon.exe\r\n"
                       "- Procedure : Form0_Load"_w);
    EXPECT_THROW(demarrage::chargement(s.ctx), FinProgramme);
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST(Chargement, CmdExeSupprime)
{
    Site s;
    appli(s);
    // Loading deletes a CMD.EXE found in the application folder and shows no box about it.
    s.racine.ecrire("c/qon/CMD.EXE", "x");
    EXPECT_EQ(demarrage::chargement(s.ctx), "C:\\QON\\winlogo.bmp");
    EXPECT_FALSE(existe(s, "c/qon/CMD.EXE"));
    EXPECT_TRUE(s.dialogues->vus().empty());
}

TEST(Marqueur, Torvaline)
{
    Site s;
    EXPECT_FALSE(ExisteMarqueur(s.ctx));
    s.racine.ecrire("c/QON/Torvaline.TXT", "");
    EXPECT_TRUE(ExisteMarqueur(s.ctx));
}
