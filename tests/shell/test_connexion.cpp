/*
 * Exercises the login from the account check to the opening of the main window, on a temporary
 * root standing for the drives. The first tests cover path derivation and account storage on their
 * own. The fixture then prepares one account and five targets, and sends each login through
 * connexion::valider with callbacks that record closing and opening. Expected boxes are queued
 * before the call that shows them, and the tests then look at the outcome, the last-choice file,
 * the context and the folders to see how far the login went.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/echec.h"
#include "platform/erreurs.h"
#include "shell/comptes.h"
#include "shell/connexion.h"
#include "shell/essai_sites.h"

namespace fs = std::filesystem;
using namespace essai;

TEST(Derivation, CheminsEtModes)
{
    struct Cas {
        std::vector<std::string> ligne;
        const char *donnees, *reglages, *ext, *saisie, *mode;
    };
    // The second and third columns of a row are upper-cased but not trimmed: " a b " gives the
    // folder "VB A B SSS". The place is trimmed, and a single letter becomes a drive. D:\DATA
    // holds its own VBkodlaf, while D:\VBOLD leaves it at the root of the drive. The data mode
    // keeps its trailing blank ("H " stays "H "), but the entry mode is trimmed and becomes "A"
    // when empty.
    const Cas cas[] = {
        {ligne("c", "krx", "cds", "x"), "C:\\VBKRXSSS", "C:\\VBkodlaf", "CDS", "A", "H"},
        {ligne(" D:\\DATA ", "KRX", "hje", "x", "h", ""), "D:\\DATA\\VBKRXSSS", "D:\\DATA\\VBkodlaf", "HJE", "A", "H"},
        {ligne("D:\\VBOLD", "KRX", " hj ", "x", "H ", " p "), "D:\\VBOLD\\VBKRXSSS", "D:\\VBkodlaf", " HJ ", "P", "H "},
        {ligne("e", " a b ", "x", "x", "H", "X"), "E:\\VB A B SSS", "E:\\VBkodlaf", "X", "X", "H"},
    };
    for (const auto& c : cas) {
        auto d = connexion::deriver(c.ligne);
        EXPECT_EQ(d.cheminDonnees, c.donnees);
        EXPECT_EQ(d.cheminReglages, c.reglages);
        EXPECT_EQ(d.extCible, c.ext);
        EXPECT_EQ(d.modeSaisie, c.saisie);
        EXPECT_EQ(d.modeDonnees, c.mode);
        EXPECT_EQ(d.extTables, "SSS");
    }
}

TEST(Comptes, HacheSaleSansLeMotDePasse)
{
    Site s;
    auto& r = *s.ctx.installation;
    // With no account at all the verdict differs from a refusal, so the login can show another
    // message.
    EXPECT_EQ(comptes::verifier(r, "alice", "motdepasse"), comptes::Verdict::AucunCompte);
    comptes::definir(r, "Alice", "motdepasse", comptes::Cout::Minimal);
    comptes::definir(r, "bob", "motdepasse", comptes::Cout::Minimal);
    // The name is stored in lower case, which is why "Alice" is found under comptes/alice and
    // "ALICE" is accepted below. The password stays case-sensitive.
    std::string h1 = r.lire("comptes/alice"), h2 = r.lire("comptes/bob");
    EXPECT_EQ(h1.rfind("$argon2id$", 0), 0u);
    EXPECT_NE(h1, h2); // salted
    EXPECT_EQ(essai::lireFichier(r.fichier()).find("motdepasse"), std::string::npos);
    EXPECT_EQ(comptes::verifier(r, "ALICE", "motdepasse"), comptes::Verdict::Accepte);
    EXPECT_EQ(comptes::verifier(r, "alice", "Motdepasse"), comptes::Verdict::Refuse);
    EXPECT_EQ(comptes::verifier(r, "carole", "motdepasse"), comptes::Verdict::Refuse);
    // A name that definir would reject with an exception is merely refused here.
    EXPECT_EQ(comptes::verifier(r, "a/b", "motdepasse"), comptes::Verdict::Refuse);
    // Defining an existing name replaces its password; the list below still holds alice once.
    comptes::definir(r, "alice", "nouveau-mdp", comptes::Cout::Minimal);
    EXPECT_EQ(comptes::verifier(r, "alice", "motdepasse"), comptes::Verdict::Refuse);
    EXPECT_EQ(comptes::verifier(r, "alice", "nouveau-mdp"), comptes::Verdict::Accepte);
    EXPECT_EQ(comptes::liste(r), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_TRUE(comptes::supprimer(r, "ALICE"));
    EXPECT_FALSE(comptes::supprimer(r, "alice"));
    // bob still exists, so the deleted alice gets Refuse and not AucunCompte.
    EXPECT_EQ(comptes::verifier(r, "alice", "nouveau-mdp"), comptes::Verdict::Refuse);
}

TEST(Comptes, NomsEtMotsDePasseRefuses)
{
    Site s;
    auto& r = *s.ctx.installation;
    // The last name has 34 characters; the others are empty or hold a blank, a slash, an accent or
    // an equals sign.
    for (const char* n : {"", "a b", "a/b", "é", "x=y", "0123456789012345678901234567890123"})
        EXPECT_THROW(comptes::definir(r, n, "motdepasse", comptes::Cout::Minimal), std::invalid_argument) << n;
    // "sept777" is one character short of the minimum of eight. The last one is long enough but
    // contains a control character.
    for (const char* m : {"", "court", "sept777", "tab\tdedans"})
        EXPECT_THROW(comptes::definir(r, "alice", m, comptes::Cout::Minimal), std::invalid_argument) << m;
    EXPECT_TRUE(comptes::liste(r).empty());
}

// ---------------------------------------------------------------- OK

namespace {
// Target numbers count from 1. Target 1 is on C and 2 in a folder of D; 3 has no place, 4 an
// unknown entry mode, and 5 a data mode with a trailing blank, so that each of these three stops
// the login at a different check.
struct Connexion : ::testing::Test {
    Site s;
    std::vector<sites::Cible> cibles;
    std::vector<std::string> etapes;
    connexion::Marqueurs m;
    void SetUp() override
    {
        s.ctx.numPoste = 1;
        fs::create_directories(s.racine.chemin() / "c/basic");
        compte(s, "alice", "secret-123");
        cibles = {ligne("c", "krx", "cds", "Centre"), ligne("D:\\DATA", "KRX", "hje", "Hôpital"_w),
                  ligne("", "x", "x", "x"), ligne("c", "m", "m", "Mode", "H", "X"),
                  ligne("c", "n", "n", "Stockage", "H ", "")};
    }
    // The selection stays 0 whatever n is: the target is found from the number that starts the
    // entry text, so saisie(2) reaches D:\DATA. Changes to cibles must come before this call,
    // since the text is built from the row.
    connexion::Saisie saisie(int n, std::string mdp = "secret-123", std::string user = "alice")
    {
        return {user, mdp, 0, sites::entreeConnexion(n, cibles[size_t(n - 1)])};
    }
    // The opening callback notes the data path it finds in the context, which shows that the
    // context was already set when the window opens.
    connexion::Issue valider(const connexion::Saisie& x)
    {
        return connexion::valider(
            s.ctx, cibles, x, [&] { etapes.push_back("fermer"); },
            [&](Contexte& c) { etapes.push_back("ouvrir " + c.cheminDonnees); }, &m);
    }
    // The suffix 1 is the workstation number set in SetUp.
    std::string dernier() { return s.racine.lire("c/basic/ZZpilSSS.1"); }
};
} // namespace

TEST_F(Connexion, SiteOuvert)
{
    // The marker file carries the target's extension. Its folder is in lower case on the host
    // while the context says C:\VBKRXSSS, so the lookup must ignore case.
    s.racine.ecrire("c/vbkrxsss/methode.CDS", "");
    auto x = saisie(1);
    EXPECT_EQ(valider(x), connexion::Issue::Ouverte);
    EXPECT_EQ(dernier(), "1- CENTRE-CDS-KRX-C\r\n");
    EXPECT_EQ(etapes, (std::vector<std::string>{"fermer", "ouvrir C:\\VBKRXSSS"}));
    EXPECT_EQ(s.ctx.cheminDonnees, "C:\\VBKRXSSS");
    EXPECT_EQ(s.ctx.cheminReglages, "C:\\VBkodlaf");
    EXPECT_EQ(s.ctx.extCible, "CDS");
    EXPECT_EQ(s.ctx.extTables, "SSS");
    EXPECT_EQ(s.ctx.modeSaisie, "A");
    EXPECT_EQ(s.ctx.modeDonnees, "H");
    EXPECT_EQ(m.etape, "form1 chargée"_w);
    EXPECT_EQ(m.appel, "appel form1 ");
    EXPECT_EQ(m.ligne, "1");
    EXPECT_FALSE(existe(s, "c/vbkodlaf")); // one-letter Lieu: no folder created
}

TEST_F(Connexion, SansSelection)
{
    s.dialogues->attendMessage("Sélectionner une cible"_w);
    auto x = saisie(1);
    x.selection = -1;
    EXPECT_EQ(valider(x), connexion::Issue::Reste);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_FALSE(existe(s, "c/basic/ZZpilSSS.1"));
}

TEST_F(Connexion, MauvaisMotDePasseNeChangeRien)
{
    // An earlier choice is in place to show that a refused login does not overwrite it. A wrong
    // password, an unknown user and empty input all get the same message.
    s.racine.ecrire("c/basic/ZZpilSSS.1", "2- avant\r\n");
    for (auto x : {saisie(2, "faux"), saisie(2, "secret-123", "bob"), saisie(2, "", "")}) {
        s.dialogues->attendMessage(connexion::refusCompte());
        EXPECT_EQ(valider(x), connexion::Issue::Reste);
    }
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_EQ(dernier(), "2- avant\r\n");
    EXPECT_FALSE(existe(s, "d/DATA"));
    EXPECT_TRUE(etapes.empty());
    EXPECT_EQ(s.ctx.cheminDonnees, "");
}

TEST_F(Connexion, AucunCompteDefini)
{
    // alice was the one account, so removing her leads to the message for an installation without
    // accounts.
    comptes::supprimer(*s.ctx.installation, "alice");
    s.dialogues->attendMessage(connexion::aucunCompte());
    EXPECT_EQ(valider(saisie(1)), connexion::Issue::Reste);
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_FALSE(existe(s, "c/basic/ZZpilSSS.1"));
}

TEST_F(Connexion, DossiersDuLieuCrees)
{
    // The drive exists but DATA does not. The login creates both folder levels, records the
    // choice, then finds no methode.HJE and ends the program. The recorded name is upper-cased in
    // the Windows code page, where the capital ô is the byte D4.
    fs::create_directories(s.racine.chemin() / "d");
    s.dialogues->attendMessage("La base de données : D:\\DATA\\VBKRXSSS est inaccessible !!"_w);
    EXPECT_THROW(valider(saisie(2)), FinProgramme);
    EXPECT_TRUE(fs::is_directory(s.racine.chemin() / "d/DATA/vbKRXSSS"));
    // The last choice was written before the marker was looked for.
    EXPECT_EQ(dernier(), "2- H\xD4PITAL-HJE-KRX-D:\\DATA\r\n");
    EXPECT_TRUE(etapes.empty());
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST_F(Connexion, DossiersExistantsSansErreur)
{
    // The folder is spelled here in capitals, unlike the vbKRXSSS created by the login, and must
    // still count as existing.
    fs::create_directories(s.racine.chemin() / "d/DATA/VBKRXSSS");
    s.racine.ecrire("d/DATA/VBKRXSSS/methode.HJE", "");
    EXPECT_EQ(valider(saisie(2)), connexion::Issue::Ouverte);
    EXPECT_EQ(s.ctx.cheminReglages, "D:\\DATA\\VBkodlaf");
    EXPECT_EQ(s.ctx.extCible, "HJE");
}

TEST_F(Connexion, ModesRefusesLaissentLeFormulaire)
{
    // Both refusals come after the choice is recorded but before either callback runs, and they
    // leave the context unset. The second box quotes the mode with its trailing blank.
    s.dialogues->attendMessage("Voir dans cibles dernière colonne option A-P"_w);
    EXPECT_EQ(valider(saisie(4)), connexion::Issue::Reste);
    EXPECT_EQ(dernier(), "4- MODE-M-M-C\r\n");
    s.dialogues->attendMessage("VOIR LETTRE  H ");
    EXPECT_EQ(valider(saisie(5)), connexion::Issue::Reste);
    EXPECT_EQ(dernier(), "5- STOCKAGE-N-N-C\r\n");
    EXPECT_TRUE(s.dialogues->tousRepondus());
    EXPECT_TRUE(etapes.empty());
    EXPECT_EQ(s.ctx.modeSaisie, "");
}

TEST_F(Connexion, FinsDuProgramme)
{
    s.dialogues->attendMessage("Erreur manque -");
    // The entry text is written by hand to reach cases the list would not offer. Without a dash no
    // number can be read; the text is recorded all the same before the program ends.
    EXPECT_THROW(valider({"alice", "secret-123", 0, "sans tiret"}), FinProgramme);
    EXPECT_EQ(dernier(), "sans tiret\r\n");
    s.dialogues->attendMessage("Site absent C E ????");
    // Target 3 exists but its place is empty.
    EXPECT_THROW(valider({"alice", "secret-123", 0, "3- X-X-X-"}), FinProgramme);
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST_F(Connexion, DossierParentAbsent)
{
    // No drive Q exists under the root, so creating the folder fails. The form stays open after
    // this error, whereas a missing marker ends the program.
    cibles[1][sites::Lieu] = "Q:\\DATA";
    // The folder the login tried to make, not the last-choice file.
    s.dialogues->attendMessage("Fichier ou répertoire Q:\\DATA absent.\r\n- Programme : qon.exe\r\n"
                               "- Procedure : form91.Command1_Click"_w);
    EXPECT_EQ(valider(saisie(2)), connexion::Issue::Reste);
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST_F(Connexion, UnLieuHorsDesLecteursEstRefuseSansRienCreer)
{
    // A sibling of the temporary root, named after it so that parallel runs do not collide. As a
    // place it is an absolute host path; the others are a relative name, a network share and a
    // two-letter drive.
    const fs::path dehors = s.racine.chemin().parent_path() / ("qon-dehors-" + s.racine.chemin().filename().string());
    for (std::string lieu : {dehors.string(), std::string("DATA"), std::string("\\\\serveur\\partage"),
                             std::string("DD:\\X")}) {
        cibles[1][sites::Lieu] = lieu;
        s.dialogues->attendMessage(sites::messageLieu(lieu), vb::OK);
        EXPECT_EQ(valider(saisie(2)), connexion::Issue::Reste) << lieu;
        EXPECT_TRUE(s.dialogues->tousRepondus()) << lieu;
    }
    EXPECT_FALSE(fs::exists(dehors));
    EXPECT_FALSE(fs::exists(s.racine.chemin() / "DATA"));
    EXPECT_TRUE(etapes.empty());
}

TEST_F(Connexion, ErreurAuChargementDeLaFenetrePrincipale)
{
    s.racine.ecrire("c/vbkrxsss/methode.CDS", "");
    s.dialogues->attendMessage("form91 déchargée  Veuillez noter : \r\n\r\nErreur grave n° :  13  piege **> appel form1 "
                               "\r\nLigneErreur$ = 1"_w);
    // The opening callback fails with error 13. The box is built from that number and from the
    // markers in m, "appel form1 " and "1", which had been set before the call. The login form
    // remains instead of the program ending.
    auto issue = connexion::valider(
        s.ctx, cibles, saisie(1), [] {}, [](Contexte&) { throw ErreurSysteme(err::TypeIncompatible); }, &m);
    EXPECT_EQ(issue, connexion::Issue::Reste);
    EXPECT_TRUE(s.dialogues->tousRepondus());
}
