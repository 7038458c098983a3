#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/echec.h"
#include "exemple.h"
#include "outils.h"
#include "platform/erreurs.h"

using namespace dossiers;

namespace {

struct Prelire : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    static constexpr int n = 40;

    void SetUp() override
    {
        for (int k = 1; k <= n; ++k) {
            ASSERT_TRUE(creerDossier(ctx));
            ContenuDossier c = essai::exempleDossier();
            c.fiche[0] = "Nom" + std::to_string(k);
            enregistrerDossier(ctx, c);
        }
    }
    std::string nomDe(int k)
    {
        ctx.numDossier = numero(k);
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        return ctx.dossiers.tabFiche[1];
    }
};

} // namespace

TEST_F(Prelire, LeBalayageLitCeQueLaLectureSeuleLirait)
{
    std::vector<std::string> seuls;
    for (int k = 1; k <= n; ++k) seuls.push_back(nomDe(k));
    std::vector<std::string> blocs;
    {
        Prelecture p(ctx, 1, n);
        EXPECT_EQ(ctx.dossiers.prelecture, &p);
        for (int k = 1; k <= n; ++k) {
            EXPECT_EQ(nomDe(k), seuls[size_t(k - 1)]);
            blocs.push_back(ctx.dossiers.tabBlocs[1]);
        }
    }
    EXPECT_EQ(ctx.dossiers.prelecture, nullptr);
    EXPECT_EQ(seuls[0], "Nom1");
    EXPECT_EQ(seuls[n - 1], "Nom" + std::to_string(n));
}

TEST_F(Prelire, SautsRetoursEtDossierHorsListe)
{
    Prelecture p(ctx, 1, 20);
    EXPECT_EQ(nomDe(10), "Nom10"); // the ones before are let go
    EXPECT_EQ(nomDe(3), "Nom3");   // behind the scan: read as usual
    EXPECT_EQ(nomDe(11), "Nom11");
    EXPECT_EQ(nomDe(30), "Nom30"); // not in the list
    std::string o;
    EXPECT_FALSE(p.prendre(cheminBloc(ctx, numero(10)), o)); // taken once only
    EXPECT_EQ(nomDe(20), "Nom20");
}

TEST_F(Prelire, UnFichierIllisibleEstLuParLeBalayageQuiEnDitLErreur)
{
    // Case 5 is missing and case 6 held by another open that denies readers: the scan
    // meets both as it would without reading ahead.
    ctx.disque->supprimer(cheminBloc(ctx, numero(5)));
    auto tenu = ctx.disque->ouvrir(cheminBloc(ctx, numero(6)), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    Prelecture p(ctx, 1, n);
    EXPECT_EQ(nomDe(4), "Nom4");
    ctx.numDossier = numero(5);
    try {
        lireDossier(ctx);
        FAIL() << "case 5 was read";
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::FichierIntrouvable);
    }
    ctx.numDossier = numero(6);
    try {
        lireDossier(ctx);
        FAIL() << "case 6 was read";
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::PermissionRefusee);
    }
    tenu.reset();
    EXPECT_EQ(nomDe(6), "Nom6"); // once let go, the scan's retry reads it
    EXPECT_EQ(nomDe(7), "Nom7");
}

TEST_F(Prelire, UnDossierChangeApresSaLectureAnticipeeEstRelu)
{
    // Bytes read ahead more than a second before the scan comes to them are read again:
    // another workstation may have saved the case meanwhile.
    Prelecture p(ctx, 1, n);
    EXPECT_EQ(nomDe(1), "Nom1");
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    const std::string chemin = cheminBloc(ctx, numero(3));
    std::string octets = ctx.disque->lireTout(chemin);
    size_t k = octets.find("Nom3");
    ASSERT_NE(k, std::string::npos);
    octets.replace(k, 4, "Xyz3");
    ctx.disque->ecrireTout(chemin, octets);
    EXPECT_EQ(nomDe(2), "Nom2");
    EXPECT_EQ(nomDe(3), "Xyz3");
}
