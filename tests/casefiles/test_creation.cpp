/*
 * Runs case creation against a temporary site and compares the resulting files byte for byte.
 * auxil.ABC holds one 11-byte record per case and fixe.ABC one 260-byte record, and the next case
 * number follows from the length of auxil.ABC, so a test simulates a store of any size by writing
 * filler of the right length. Replies and messages are queued on site.dialogues before the call
 * that will need them. The last test puts its own Dialogues in the context instead, because it has
 * to act while a message is on screen.
 */
#include <gtest/gtest.h>

#include "casefiles/creation.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {
const std::string question = "Confirmez la création (OUI/NON) "_w;
}

TEST(Creation, Confirmation)
{
    // Each row lists the replies queued, in order, for one confirmation. Case does not matter, and
    // an empty reply counts as a refusal.
    struct Cas { std::vector<std::string> reponses; bool oui; };
    const Cas cas[] = {
        {{"oui"}, true},
        {{"OUI"}, true},
        {{"O", "yes", " OUI", "Oui"}, true},
        {{"non"}, false},
        {{""}, false},
        {{"peut-être", ""}, false},
    };
    for (const Cas& c : cas) {
        // A new site for each row keeps replies left over from one row from reaching the next.
        essai::SiteDossiers site(false);
        for (auto& r : c.reponses) site.dialogues->attendSaisie(question, r);
        EXPECT_EQ(confirmerCreation(site.ctx), c.oui);
        site.dialogues->verifierFin();
    }
}

TEST(Creation, PremierDossierDuSite)
{
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    ASSERT_TRUE(creerDossier(ctx));
    EXPECT_EQ(ctx.nbDossiers, 1);
    EXPECT_EQ(ctx.numDossier, "00001");
    // Case 1 goes to R01 and case 100, in the next test, to R00: the directory follows the last
    // two digits of the number.
    EXPECT_EQ(ctx.dossiers.cheminDossier, "D:\\SITE\\dossier0\\R01\\ZDO00001.ABC");
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), std::string(11, ' '));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), std::string(260, ' '));
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), essai::dore("casefiles/data/dossier_vide.ABC"));
    EXPECT_EQ(ctx.dossiers.majFiche, "maj");
    EXPECT_EQ(ctx.dossiers.pageFiche, 0);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(ctx.dossiers.tabClesIndex[size_t(i)], "");
    EXPECT_EQ(ctx.dossiers.tabBlocs[2].substr(0, 7), "0000255");
    EXPECT_EQ(ctx.dossiers.tabBlocs[6].size(), 171u);

    // It reads back with no values.
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 6);
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
    EXPECT_EQ(ctx.dossiers.nbEvenements, 1);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[1], "");
}

TEST(Creation, CentiemeDossierDansR00EtEnregistrementsEnBout)
{
    essai::SiteDossiers site;
    // 99 records of 11 bytes make 1089 bytes, so the next number is 100 and its blank record is
    // appended at offset 1089.
    site.ecrire("dossier0\\auxil.ABC", std::string(99 * 11, 'a'));
    site.ecrire("dossier0\\fixe.ABC", std::string(99 * 260, 'f'));
    ASSERT_TRUE(creerDossier(site.ctx));
    EXPECT_EQ(site.ctx.numDossier, "00100");
    EXPECT_TRUE(site.existe("dossier0\\R00\\ZDO00100.ABC"));
    std::string aux = site.lire("dossier0\\auxil.ABC");
    EXPECT_EQ(aux, std::string(99 * 11, 'a') + std::string(11, ' '));
    std::string fixe = site.lire("dossier0\\fixe.ABC");
    EXPECT_EQ(fixe, std::string(99 * 260, 'f') + std::string(260, ' '));
}

TEST(Creation, SommaireCourtCompleteParDesBlancs)
{
    essai::SiteDossiers site;
    // Two counter records give number 3, but the summary holds one record. Record 3 starts at 2 *
    // 260 = 520, so the gap of record 2 and the new record are both blank: 520 blanks after the
    // first 260 bytes.
    site.ecrire("dossier0\\auxil.ABC", std::string(2 * 11, 'a'));
    site.ecrire("dossier0\\fixe.ABC", std::string(260, 'f'));
    ASSERT_TRUE(creerDossier(site.ctx));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), std::string(260, 'f') + std::string(520, ' '));
}

TEST(Creation, MagasinPleinRefuse)
{
    essai::SiteDossiers site;
    site.ecrire("dossier0\\auxil.ABC", std::string(size_t(dossiers::maxDossiers) * 11, ' '));
    site.dialogues->attendMessage("Nombre maximum de dossiers atteint (99999) : création impossible"_w);
    EXPECT_FALSE(creerDossier(site.ctx));
    // The refusal comes before any write: the counter keeps its length and no summary file
    // appears.
    EXPECT_EQ(site.ctx.fs().longueur("D:\\SITE\\dossier0\\auxil.ABC"), int64_t(dossiers::maxDossiers) * 11);
    EXPECT_FALSE(site.existe("dossier0\\fixe.ABC"));
}

TEST(Creation, FichierDeBlocsExistantGarde)
{
    essai::SiteDossiers site;
    site.ctx.fs().creerDossiers("D:\\SITE\\dossier0\\R01");
    // The counter is empty, so number 1 looks free although its block file is there. The file must
    // survive, and auxil must gain no record.
    site.ecrire("dossier0\\R01\\ZDO00001.ABC", "ancien contenu");
    site.dialogues->attendMessage(
        "Le fichier D:\\SITE\\dossier0\\R01\\ZDO00001.ABC existe déjà : création impossible"_w);
    EXPECT_FALSE(creerDossier(site.ctx));
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), "ancien contenu");
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), "");
}

TEST(Creation, CompteurOccupeReessaye)
{
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    // Another workstation holds auxil; it lets go when the user closes the busy box.
    struct Liberant : Dialogues {
        std::unique_ptr<Fichier> tenu;
        std::vector<std::string> vus;
        int message(const std::string& t, int, const std::string&) override
        {
            vus.push_back(t);
            tenu.reset();
            return vb::OK;
        }
        std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
        std::string motDePasse(const std::string&, const std::string&) override { return {}; }
    };
    auto d = std::make_unique<Liberant>();
    Liberant* l = d.get();
    // The dialogue owns the locked handle, so resetting tenu inside message() closes the file and
    // lets the retry succeed.
    l->tenu = ctx.fs().ouvrir(dossiers::cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
    ctx.dialogues = std::move(d);
    ASSERT_TRUE(creerDossier(ctx));
    // Exactly one box: the attempt after it went through.
    ASSERT_EQ(l->vus.size(), 1u);
    EXPECT_EQ(l->vus[0], "Fichier occupé "_w);
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), std::string(11, ' '));
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), std::string(260, ' '));
}
