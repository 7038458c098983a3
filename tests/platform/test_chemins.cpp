#include <gtest/gtest.h>
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "support/support.h"

namespace fs = std::filesystem;

TEST(Chemins, LettreDeLecteurEtCasseIndifferente)
{
    essai::RacineTemporaire r;
    r.ecrire("d/VBKRX/Tables/code.SSS", "abc");
    Disque d(r.chemin());
    EXPECT_EQ(d.hote("D:\\vbkrx\\TABLES\\CODE.sss"), r.chemin() / "d/VBKRX/Tables/code.SSS");
    EXPECT_EQ(d.lireTout("d:/VBKRX/tables/Code.SSS"), "abc");
    // A new name is created as written, under the existing folders' own spelling.
    d.ecrireTout("D:\\VBKRX\\TABLES\\Nouveau.SSS", "x");
    EXPECT_TRUE(fs::exists(r.chemin() / "d/VBKRX/Tables/Nouveau.SSS"));
}

TEST(Chemins, ErreursDuSysteme)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    try { d.lireTout("C:\\absent.txt"); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 53); EXPECT_EQ(e.chemin(), "C:\\absent.txt"); }
    try { d.ecrireTout("C:\\nulle\\part.txt", "x"); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 76); }
    d.creerDossier("C:\\basic");
    try { d.creerDossier("C:\\BASIC"); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 75); }
}

// A folder already walked is remembered; what another workstation changes under it since
// is still found: a folder made again under another spelling, a file stored in another case.
TEST(Chemins, DossierDejaParcouruChangeAilleurs)
{
    essai::RacineTemporaire r;
    r.ecrire("d/SITE/dossier0/r05/ZDO00005.KRX", "avant");
    Disque d(r.chemin());
    EXPECT_EQ(d.lireTout("D:\\SITE\\dossier0\\R05\\ZDO00005.KRX"), "avant");

    fs::remove_all(r.chemin() / "d/SITE/dossier0/r05");
    r.ecrire("d/SITE/dossier0/R05/ZDO00005.KRX", "apres");
    r.ecrire("d/SITE/dossier0/R05/zdo00105.krx", "autre");
    EXPECT_EQ(d.lireTout("D:\\SITE\\dossier0\\R05\\ZDO00005.KRX"), "apres");
    EXPECT_EQ(d.hote("D:\\SITE\\dossier0\\r05\\ZDO00105.KRX"), r.chemin() / "d/SITE/dossier0/R05/zdo00105.krx");
    // A name not there yet is made in the folder as it now stands.
    d.ecrireTout("D:\\SITE\\dossier0\\R05\\ZDO00205.KRX", "neuf");
    EXPECT_TRUE(fs::exists(r.chemin() / "d/SITE/dossier0/R05/ZDO00205.KRX"));
    // Dots and parents are never taken from the remembered folders.
    EXPECT_EQ(d.lireTout("D:\\SITE\\dossier0\\R05\\..\\R05\\ZDO00005.KRX"), "apres");
}
