/*
 * Tests the backup, which runs in a fixed order: check the monthly files of each year from 1980,
 * ask for a drive letter, show the command, copy, then record the date and the letter. A fatal
 * error, a refusal or a failed copy keeps the later steps from running, so the tests stop the run
 * at a chosen step and look at the disk, the settings and the recorded launches. One test copies
 * for real and compares the two trees.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/echec.h"
#include "platform/avancement.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "shell/sauvegarde.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

const std::string invite(const std::string& lettre)
{
    return "Quelle est la lettre qui désigne le support"_w + "\r\nA---> Disquette\r\n" + lettre +
           "---> pour ZIP (ou autre lettre)";
}

struct Barre : Avancement {
    int maximum = 0;
    std::vector<int> valeurs;
    bool cachee = false;
    void montrerBarre(int m) override { maximum = m; }
    void valeurBarre(int v) override { valeurs.push_back(v); }
    void cacherBarre() override { cachee = true; }
};

struct SiteSauvegarde : essai::Site {
    SiteSauvegarde()
    {
        ctx.cheminDonnees = "D:\\VBKRXSSS";
        ctx.extCible = "KRX";
        ctx.derniereAnnee = 1981;
        racine.ecrire("d/VBKRXSSS/base198/.garde", "");
    }
    std::string commande(const std::string& cible = "E:\\VBKRXSSS") const
    {
        return "Insérer le support dans le lecteur\r\n\r\nxcopy D:\\VBKRXSSS\\*.* "_w + cible + "\\*.*/s";
    }
};

// Folders get an entry of their own, so an empty one such as r99 is noticed if the copy drops it.
// Relative paths let trees under different roots compare equal.
std::map<std::string, std::string> arbre(const fs::path& racine)
{
    std::map<std::string, std::string> r;
    for (auto& e : fs::recursive_directory_iterator(racine)) {
        std::string rel = fs::relative(e.path(), racine).string();
        r[rel] = e.is_directory() ? "<dossier>" : essai::lireFichier(e.path());
    }
    return r;
}

TEST(Sauvegarde, LaCopieDUnSiteEgaleLOriginal)
{
    SiteSauvegarde s;
    s.ctx.programmes = std::make_unique<ProgrammesSysteme>(*s.ctx.installation);
    s.racine.ecrire("d/VBKRXSSS/methode", "x");
    s.racine.ecrire("d/VBKRXSSS/tables/code.SSS", "2    004ANN1001 1006Section\xe9");
    s.racine.ecrire("d/VBKRXSSS/base198/AD198102.KRX", std::string(76, 'P'));
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once and leave an empty file.
    s.racine.ecrire("d/VBKRXSSS/dossier0/r07/ZDO00007", std::string("\0\x01\xff bloc", 8));
    s.racine.ecrire("d/VBKRXSSS/factures/FAC501-B.KRX", std::string(384, ' '));
    fs::create_directories(s.racine.chemin() / "d/VBKRXSSS/dossier0/r99");
    fs::create_directories(s.racine.chemin() / "e");
    s.dialogues->attendSaisie(invite(""), " e ").attendMessage(s.commande());
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Faite);
    s.dialogues->verifierFin();

    auto original = arbre(s.racine.chemin() / "d/VBKRXSSS");
    EXPECT_EQ(original.at("sauvegarde.txt"), "15032026\r\n");
    original.erase("sauvegarde.txt"); // written once the copy has ended
    EXPECT_EQ(original.at("base198/AD198001.KRX"), ""); // made by the check, copied too
    EXPECT_EQ(arbre(s.racine.chemin() / "e/VBKRXSSS"), original);
    EXPECT_EQ(s.ctx.reglages->lire("qon", "Save", "Lettre"), "E");
}

TEST(Sauvegarde, CommandeEtArgumentsSansInterpreteur)
{
    SiteSauvegarde s;
    s.ctx.cheminDonnees = "D:\\DATA\\VBKRXSSS";
    s.racine.ecrire("d/DATA/VBKRXSSS/base198/.garde", "");
    fs::create_directories(s.racine.chemin() / "e");
    s.ctx.reglages->ecrire("qon", "Save", "Lettre", "z");
    // Only the first letter of the reply counts, so "Zip" means Z. The stored "z" is proposed in
    // upper case.
    s.dialogues->attendSaisie(invite("Z"), "Zip")
        .attendMessage("Insérer le support dans le lecteur\r\n\r\nxcopy D:\\DATA\\VBKRXSSS\\*.* Z:\\DATA\\VBKRXSSS\\*.*/s"_w);
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Faite);
    ASSERT_EQ(s.programmes->appels.size(), 1u);
    const auto& a = s.programmes->appels[0];
    EXPECT_EQ(a.nom, "xcopy");
    EXPECT_TRUE(a.attendu); // waits for the end before recording the date
    // The operator reads an xcopy line, but the launch receives separate arguments in the style of
    // cp, so paths need no quoting. The "/." stands for the content of the folder; without it, a
    // target that already exists would receive a second VBKRXSSS inside it.
    std::vector<std::string> attendus = {"-R", "--preserve=mode,timestamps", s.ctx.fs().hote("D:\\DATA\\VBKRXSSS").string() + "/.",
                                         s.ctx.fs().hote("Z:\\DATA\\VBKRXSSS").string()};
    EXPECT_EQ(a.arguments, attendus);
    EXPECT_EQ(sauvegarde::dossierCible("D:\\DATA\\VBKRXSSS", 'E'), "E:\\DATA\\VBKRXSSS");
    EXPECT_EQ(s.ctx.reglages->lire("qon", "Save", "Lettre"), "Z");
}

// Each refusal asks again and still proposes F, the stored letter. Blanks repeat the question
// without a message, unlike the empty reply, which abandons. "1:" is not a letter and D holds the
// data. The setting becomes G once the copy is done.
TEST(Sauvegarde, LettresRefuseesEtReponsesVides)
{
    SiteSauvegarde s;
    s.ctx.reglages->ecrire("qon", "Save", "Lettre", "F");
    s.dialogues->attendSaisie(invite("F"), "   ")
        .attendSaisie(invite("F"), "1:")
        .attendMessage("La lettre du support doit être une lettre de A à Z"_w)
        .attendSaisie(invite("F"), "d")
        .attendMessage("Le support doit être un autre lecteur que celui des données"_w)
        .attendSaisie(invite("F"), "g")
        .attendMessage(s.commande("G:\\VBKRXSSS"));
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Faite);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.reglages->lire("qon", "Save", "Lettre"), "G");
}

TEST(Sauvegarde, AbandonSansRienCopier)
{
    SiteSauvegarde s;
    s.dialogues->attendSaisie(invite(""), "");
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Abandonnee);
    EXPECT_TRUE(s.programmes->appels.empty());
    EXPECT_FALSE(fs::exists(s.racine.chemin() / "d/VBKRXSSS/sauvegarde.txt"));
}

TEST(Sauvegarde, UneCopieEchoueeLeDitEtNeDatePas)
{
    // 4 is a copy that ran and failed, -1 one that never started. Both must keep the old date, or
    // the site would pass for freshly backed up, and neither stores the letter.
    for (int code : {4, -1}) {
        SiteSauvegarde s;
        s.racine.ecrire("d/VBKRXSSS/sauvegarde.txt", "01012026\r\n");
        s.programmes->codeRetour = code;
        s.programmes->demarre = code >= 0;
        s.dialogues->attendSaisie(invite(""), "E")
            .attendMessage(s.commande())
            .attendMessageDebut("La copie de sauvegarde a échoué\r\n\r\nxcopy D:\\VBKRXSSS\\*.* E:\\VBKRXSSS\\*.*/s"_w);
        EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Echouee);
        s.dialogues->verifierFin();
        EXPECT_EQ(s.racine.lire("d/VBKRXSSS/sauvegarde.txt"), "01012026\r\n");
        EXPECT_EQ(s.ctx.reglages->lire("qon", "Save", "Lettre"), "");
    }
}

TEST(Sauvegarde, MoisAbimeArreteLeProgramme)
{
    SiteSauvegarde s;
    // 76 bytes pass and 77 do not, so the message names month 03 and not 02. The stop comes before
    // the question, and nothing is launched.
    s.racine.ecrire("d/VBKRXSSS/base198/AD198002.KRX", std::string(76, ' '));
    s.racine.ecrire("d/VBKRXSSS/base198/AD198003.KRX", std::string(77, ' '));
    s.dialogues->attendMessage("Erreur très grave fichier D:\\VBKRXSSS\\base198\\AD198003.KRX"_w);
    EXPECT_THROW(sauvegarde::sauvegarde(s.ctx), FinProgramme);
    s.dialogues->verifierFin();
    EXPECT_TRUE(s.programmes->appels.empty());
}

TEST(Sauvegarde, MoisOccupeEstSaute)
{
    SiteSauvegarde s;
    // This size would be fatal in a free file, but the lock takes precedence: the month is
    // reported as busy and the check goes on. verrou has to stay alive until the call returns.
    s.racine.ecrire("d/VBKRXSSS/base198/AD198005.KRX", std::string(77, ' '));
    auto verrou = s.ctx.fs().ouvrir("D:\\VBKRXSSS\\base198\\AD198005.KRX", Acces::LectureEcriture,
                                    Partage::VerrouLectureEcriture);
    s.dialogues->attendMessage("Fichier occupé "_w).attendSaisie(invite(""), "");
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx), sauvegarde::Resultat::Abandonnee);
    s.dialogues->verifierFin();
}

TEST(Sauvegarde, DossierDeDecennieAbsent)
{
    SiteSauvegarde s;
    // 1990 needs base199, which this site lacks. The years up to 1989 go through, then the error
    // names January 1990 and reaches the caller as an ErreurSysteme, not as FinProgramme.
    s.ctx.derniereAnnee = 1990;
    try {
        sauvegarde::sauvegarde(s.ctx);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::CheminIntrouvable);
        EXPECT_EQ(e.chemin(), "D:\\VBKRXSSS\\base199\\AD199001.KRX");
    }
}

// 1980 to 2023 makes 44 years. The bar advances once per year, not per month, while 44 x 12 = 528
// month files are created.
TEST(Sauvegarde, QuaranteQuatreAnsDeMois)
{
    SiteSauvegarde s;
    for (const char* d : {"base199", "base200", "base201", "base202"})
        fs::create_directories(s.racine.chemin() / "d/VBKRXSSS" / d);
    s.ctx.derniereAnnee = 2023;
    auto b = std::make_unique<Barre>();
    // ctx becomes the owner of the bar, so a plain pointer is kept to read it after the move.
    Barre* barre = b.get();
    s.ctx.avancement = std::move(b);
    s.dialogues->attendSaisie(invite(""), "");
    sauvegarde::sauvegarde(s.ctx);
    EXPECT_EQ(barre->maximum, 44);
    ASSERT_EQ(barre->valeurs.size(), 44u);
    EXPECT_EQ(barre->valeurs.front(), 1);
    EXPECT_EQ(barre->valeurs.back(), 44);
    EXPECT_TRUE(barre->cachee);
    size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(s.racine.chemin() / "d/VBKRXSSS"))
        if (e.path().filename().string().rfind("AD", 0) == 0) ++n;
    EXPECT_EQ(n, 44u * 12);
    EXPECT_TRUE(fs::exists(s.racine.chemin() / "d/VBKRXSSS/base202/AD202312.KRX"));
}

TEST(Sauvegarde, DateDeLaSauvegarde)
{
    EXPECT_EQ(sauvegarde::texteDate({2024, 3, 5, 9, 0, 0}), "05032024\r\n");
    EXPECT_EQ(sauvegarde::texteDate({2009, 12, 31, 0, 0, 0}), "31122009\r\n");
}

} // namespace

namespace {
// A caller can follow the check through its own callbacks: 1980 to 1989 gives the bounds 1 and 10
// and one step for each year.
TEST(Sauvegarde, BarreDeLAppelant)
{
    SiteSauvegarde s;
    s.ctx.derniereAnnee = 1989;
    sauvegarde::Progression p;
    int mini = 0, maxi = 0;
    std::vector<int> v;
    p.debut = [&](int a, int b) { mini = a; maxi = b; };
    p.avance = [&](int x) { v.push_back(x); };
    s.dialogues->attendSaisie(invite(""), "");
    EXPECT_EQ(sauvegarde::sauvegarde(s.ctx, p), sauvegarde::Resultat::Abandonnee);
    EXPECT_EQ(mini, 1);
    EXPECT_EQ(maxi, 10);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}
TEST(Sauvegarde, PlaceDeLaBarreDansLeCadre)
{
    struct Cas { double l, h, cl, ch; sauvegarde::PlaceBarre p; };
    // Top is h - 300 ch, left 100 cl, width l - 200 cl and height 250 ch. In the second row 7950 -
    // 450 = 7500 and 10875 - 300 = 10575, which leaves the same scaled margin of 150 on both
    // sides.
    const Cas cas[] = {
        {7250, 5300, 1, 1, {5000, 100, 7050, 250}},
        {10875, 7950, 1.5, 1.5, {7500, 150, 10575, 375}},
        // 300 x 0.8 = 240, 250 x 0.8 = 200; 100 x 1.25 = 125; 9062.5 - 250 = 8812.5, a half to even
        {9062.5, 4240, 1.25, 0.8, {4000, 125, 8812, 200}},
    };
    for (const auto& c : cas) {
        auto p = sauvegarde::placeBarre(c.l, c.h, c.cl, c.ch);
        EXPECT_EQ(p.haut, c.p.haut);
        EXPECT_EQ(p.gauche, c.p.gauche);
        EXPECT_EQ(p.largeur, c.p.largeur);
        EXPECT_EQ(p.hauteur, c.p.hauteur);
    }
}
} // namespace
