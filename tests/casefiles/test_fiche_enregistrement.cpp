/*
 * Drives the leaving of a card from start to end: check of the values, question about saving,
 * conflict with another save, writing, and what is then on disk. The fixture saves a sample case
 * and reads it back onto the card; tests change grid cells, script the expected boxes in order,
 * call quitter and compare its result with the raw files. The changed mark in majFiche links these
 * steps: it decides whether the question is asked, and it must survive a refusal so that the user
 * can try again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/fiche.h"
#include "casefiles/lecture.h"
#include "common/echec.h"
#include "exemple.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {

// A saved case read back onto a card, as the search panel opens it.
struct Quitter : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    Fiche f{ctx};
    int bips = 0, fautes = 0;
    Fiche::ActionsQuitter actions{[&](int, int, int) { ++fautes; }, [&] { ++bips; }};

    void SetUp() override
    {
        ctx.tabCodes = {{"SEX1", "2", "F\xE9minin"}, {"ANN1", "1", "Section A"}};
        ASSERT_TRUE(creerDossier(ctx));
        ContenuDossier c = essai::exempleDossier();
        enregistrerDossier(ctx, c);
        f.construire(4000);
        ouvrir();
    }
    // Reads the case from disk again and refills the card as unchanged. Tests call it after a save
    // to check what was really written, not what the grids still hold.
    void ouvrir()
    {
        ctx.numDossier = "00001";
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        ctx.dossiers.majFiche.clear();
        f.remplir();
    }
    std::string bloc() { return site.lire("dossier0\\R01\\ZDO00001.ABC"); }
    std::string fixe() { return site.lire("dossier0\\fixe.ABC"); }
};

} // namespace

TEST_F(Quitter, SansChangementNiQuestionNiEcriture)
{
    std::string avant = bloc(), fixeAvant = fixe();
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Ferme);
    EXPECT_EQ(bloc(), avant);
    EXPECT_EQ(fixe(), fixeAvant);
    EXPECT_TRUE(site.dialogues->vus().empty());
}

TEST_F(Quitter, NonNEcritRien)
{
    std::string avant = bloc();
    f.grille1[0].setTexte(1, 2, "Anne");
    // The cell is written directly, not through the editor, so the test marks the card itself;
    // without the mark there would be no question.
    f.marquer();
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::No);
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Ferme);
    EXPECT_EQ(bloc(), avant);
    EXPECT_EQ(ctx.dossiers.majFiche, "");
}

TEST_F(Quitter, FauteMontreeAvecDeuxBipsEtLaSecondeBoite)
{
    ctx.dossiers.pageFiche = fiche::PagePC;
    // The message counts pages from 1, so grille1[3] is reported as page 4. The grid's current
    // cell must end on the faulty one, row 17, column 4.
    f.grille1[3].setTexte(17, 4, "19");
    f.marquer();
    site.dialogues->attendMessage("Erreur Page  4 Taux");
    site.dialogues->attendMessage("Examiner toutes les prises en charge successives !!!!");
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Reste);
    EXPECT_EQ(bips, 2);
    EXPECT_EQ(fautes, 1);
    EXPECT_EQ(ctx.dossiers.pageFiche, fiche::PagePC);
    EXPECT_EQ(f.grille1[3].ligne, 17);
    EXPECT_EQ(f.grille1[3].colonne, 4);
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");
    EXPECT_EQ(site.dialogues->vus()[0], "FICHIER|Erreur Page  4 Taux");
    // Even without changes the card cannot be left with a faulty value.
    ctx.dossiers.majFiche.clear();
    // 31 April does not exist. The card is not marked here, which shows that the values are
    // checked before the changed mark is looked at.
    f.grille1[0].setTexte(2, 2, "31042026");
    site.dialogues->attendMessage("Erreur Page  1 Date d'admission");
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Reste);
    EXPECT_EQ(ctx.dossiers.pageFiche, 0);
}

TEST_F(Quitter, TroisPCDontDeuxVidesEnregistreeAvecUne)
{
    ctx.dossiers.pageFiche = fiche::PagePC;
    f.colonneMoins();
    f.colonnePlus();
    f.colonnePlus();
    auto& pc = f.grille1[3];
    // Columns 4 and 6 hold the second and third authorisations. Once emptied they are dropped on
    // saving, and the first, in column 2, is the one read back.
    for (int c = 4; c <= 6; c += 2)
        for (int r = 0; r < pc.lignes(); ++r) pc.setTexte(r, c, "");
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Ferme);
    ouvrir();
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[7][1], "1850775123456");
}

TEST_F(Quitter, DossierTropLongRefuseAvantLaQuestion)
{
    // Fifty notes of 9000 characters cannot go in one block of 99999.
    ctx.dossiers.pageFiche = fiche::PagePC;
    while (f.nbPC() < 12) f.colonnePlus();
    for (auto& n : f.notes) n = fiche::noteStockee(std::string(9000, 'n'));
    std::string avant = bloc();
    // Only this box is scripted: the length is checked before the user is asked to save, and the
    // mark stays so the texts can be shortened.
    site.dialogues->attendMessage("Dossier trop long pour \xEAtre enregistr\xE9 : raccourcir les textes");
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Reste);
    EXPECT_EQ(bloc(), avant);
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");
}

TEST_F(Quitter, PanneEnEcritureLaisseLeDossierEntier)
{
    std::string avant = bloc(), fixeAvant = fixe();
    std::string index = site.lire("dossier0\\invnomen\\L.ABC");
    f.grille1[0].setTexte(0, 2, "Durand");
    f.marquer();
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    site.dialogues->attendMessageDebut("Erreur bloquante  61 ");
    // The simulated failure strikes during the save. The user sees the blocking error, then
    // quitter throws instead of returning an issue.
    ctx.disque->simulerPanneEcriture(700);
    EXPECT_THROW(f.quitter(actions), FinProgramme);
    // Lifted before the files are compared with their earlier contents.
    ctx.disque->simulerPanneEcriture(-1);
    EXPECT_EQ(bloc(), avant);
    EXPECT_EQ(fixe(), fixeAvant);
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), index);
    EXPECT_FALSE(site.existe("dossier0\\invnomen\\D.ABC"));
    auto r01 = ctx.disque->hote("D:\\SITE\\dossier0\\R01");
    // The case file alone is in the folder: the broken save leaves no partial or temporary file
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r01), std::filesystem::directory_iterator()), 1);
}

TEST_F(Quitter, EnregistreSurUnAutrePosteDepuisLaLecture)
{
    // Another workstation renames the child after this card read the case.
    {
        Contexte& autre = ctx; // the same tables, saved through a second read
        // A save also refreshes these two tables, which hold the state the next save is compared
        // with. Putting the old copies back makes the card look as if it had been read before the
        // other save.
        std::array<std::string, 8> blocs = autre.dossiers.tabBlocs;
        std::array<std::string, 4> cles = autre.dossiers.tabClesIndex;
        ContenuDossier c = essai::exempleDossier();
        c.fiche[0] = "Kervella";
        enregistrerDossier(autre, c);
        autre.dossiers.tabBlocs = blocs; // this card keeps what it read
        autre.dossiers.tabClesIndex = cles;
    }
    std::string leur = bloc();
    f.grille1[0].setTexte(1, 2, "Anne");
    f.marquer();
    const std::string question = "Le dossier 1 a \xE9t\xE9 enregistr\xE9 sur un autre poste depuis son ouverture.\r\n"
                                 "Remplacer ses changements par les v\xF4tres ?";
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    site.dialogues->attendMessage(question, vb::No);
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Reste);
    EXPECT_EQ(bloc(), leur);
    // Refusing to overwrite keeps the mark, so the second quitter below asks both questions again.
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");

    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    site.dialogues->attendMessage(question, vb::Yes);
    EXPECT_EQ(f.quitter(actions), Fiche::Issue::Ferme);
    ouvrir();
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");
    EXPECT_EQ(ctx.dossiers.tabFiche[2], "Anne");
    // The other workstation's index entry went with its name.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\K.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), "000000000000001LEGAL");
}

TEST_F(Quitter, DeuxEnregistrementsSansRelectureNiConflitNiDoublon)
{
    // Saving twice from the same context is no conflict, as the first save updates the remembered
    // blocks and index keys. The second save can therefore find Martin's entry, zero it and write
    // Durand's.
    ContenuDossier c = essai::exempleDossier();
    c.fiche[0] = "Martin";
    EXPECT_TRUE(enregistrerDossier(ctx, c));
    c.fiche[0] = "Durand";
    EXPECT_TRUE(enregistrerDossier(ctx, c));
    EXPECT_TRUE(site.dialogues->vus().empty());
    EXPECT_EQ(site.lire("dossier0\\invnomen\\M.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\invnomen\\D.ABC"), "00001DURAN");
}
