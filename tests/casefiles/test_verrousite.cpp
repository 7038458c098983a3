// The rebuild alone on the site: saves and creations wait for it and lose nothing, and it
// does not start while another workstation writes. Two processes where it matters.
#include <gtest/gtest.h>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/refection.h"
#include "casefiles/verrousite.h"
#include "exemple.h"
#include "outils.h"
#include "platform/processus.h"

namespace {

// A site with two saved cases.
struct SiteDeux : essai::SiteDossiers {
    SiteDeux()
    {
        // Set before the first creation, since both creerDossier and enregistrerDossier work from
        // this context.
        ctx.numPoste = 1;
        for (const char* nom : {"MARTIN", "LEGALL"}) {
            EXPECT_TRUE(creerDossier(ctx));
            ContenuDossier c = essai::exempleDossier();
            c.fiche[0] = nom;
            EXPECT_TRUE(enregistrerDossier(ctx, c));
        }
    }
    // Case n read onto a card, renamed.
    ContenuDossier renomme(int n, const char* nom)
    {
        // lecture takes the case number from the context, so it is set first. The new name is put
        // in the returned copy alone; nothing is written until the caller saves it.
        ctx.numDossier = dossiers::numero(n);
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        ContenuDossier c = contenuLu(ctx);
        c.fiche[0] = nom;
        return c;
    }
};

// Answers each box with a step of the test.
class DialoguesPas : public Dialogues {
public:
    // Must be set before the first box can appear, as calling an empty std::function throws. Being
    // run inside the code under test, it can look at the files or release the lock while that code
    // waits for its answer.
    std::function<int(const std::string&)> repondre;
    std::vector<std::string> vus;
    int message(const std::string& t, int, const std::string&) override
    {
        // Noted before the answer is worked out, so the box is recorded whatever repondre does.
        vus.push_back(t);
        return repondre(t);
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

DialoguesPas& pas(Contexte& ctx)
{
    auto d = std::make_unique<DialoguesPas>();
    DialoguesPas& r = *d;
    // ctx owns the object from here on and the reference lives as long as ctx keeps it. The
    // scripted dialogues of the site are replaced, so a test that calls pas sets its answers
    // through repondre.
    ctx.dialogues = std::move(d);
    return r;
}

TEST(VerrouSite, PendantUneRefectionAilleursSauvegardeEtCreationLeDisentEtNEcriventRien)
{
    SiteDeux site;
    Contexte& ctx = site.ctx;
    const std::string bloc = site.lire("dossier0\\R01\\ZDO00001.ABC"), fixe = site.lire("dossier0\\fixe.ABC"),
                      auxil = site.lire("dossier0\\auxil.ABC"), m = site.lire("dossier0\\invnomen\\M.ABC");
    // An exclusive hold on the lock file is what a running rebuild looks like to the other
    // workstations.
    auto refection = ctx.fs().ouvrir(verrousite::chemin(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    // The case is read while the lock is held: reading does not wait for it, unlike saving and
    // creating.
    ContenuDossier c = site.renomme(1, "DURAND");
    // The save uses the first two answers, Retry then Cancel, and the creation the third.
    site.dialogues->attendMessage(verrousite::messageRefection(), vb::Retry)
        .attendMessage(verrousite::messageRefection(), vb::Cancel)
        .attendMessage(verrousite::messageRefection(), vb::Cancel);
    EXPECT_FALSE(enregistrerDossier(ctx, c));
    EXPECT_FALSE(creerDossier(ctx));
    site.dialogues->verifierFin();
    EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), bloc);
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC"), fixe);
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), auxil);
    EXPECT_EQ(site.lire("dossier0\\invnomen\\M.ABC"), m);
    // The index for the new initial must not even have been created.
    EXPECT_FALSE(site.existe("dossier0\\invnomen\\D.ABC"));
    // Once it has ended, the same card is saved.
    refection.reset();
    EXPECT_TRUE(enregistrerDossier(ctx, c));
    // An index entry is the case number on five digits and the first five letters of the name, in
    // the file of its initial.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\D.ABC"), "00001DURAN");
}

TEST(VerrouSite, UneSauvegardePendantLaRefectionDUnAutrePosteAttendEtGardeSaCle)
{
    SiteDeux site;
    Contexte& ctx = site.ctx;
    // The other workstation stops at the start of phase III: it has read the case files.
    essai::Processus autre({essai::aide("casefiles_refection_poste").string(), site.racine.chemin().string(), "refection"});
    // Waiting for this line makes sure that the rebuild has read the old name before the card is
    // changed.
    ASSERT_EQ(autre.lireLigne(), "phase3");
    ContenuDossier c = site.renomme(1, "DURAND");
    DialoguesPas& d = pas(ctx);
    // Runs while the save is waiting: it lets the rebuild finish and answers Retry only after
    // "fini", so the second attempt finds the lock free and one box is enough.
    d.repondre = [&](const std::string& t) {
        EXPECT_EQ(t, verrousite::messageRefection());
        autre.envoyer("suite");
        EXPECT_EQ(autre.lireLigne(), "fini");
        return vb::Retry;
    };
    EXPECT_TRUE(enregistrerDossier(ctx, c));
    EXPECT_EQ(d.vus.size(), 1u);
    EXPECT_EQ(autre.attendre(), -1000);
    // The rebuild wrote the old key; the save, after it, the new one.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\D.ABC"), "00001DURAN");
    // The entry under the old initial is overwritten with ten zeros, not removed, so the file
    // keeps its length.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\M.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\fixe.ABC").substr(0, 20), "DURAND              ");
}

TEST(VerrouSite, LaRefectionNeCommencePasPendantUneSauvegardeDUnAutrePoste)
{
    SiteDeux site;
    Contexte& ctx = site.ctx;
    // The entry is doubled on purpose: a rebuild reduces it to one, so this file shows whether the
    // rebuild has touched anything.
    site.ecrire("dossier0\\invnomen\\M.ABC", "00001MARTI00001MARTI");
    essai::Processus autre({essai::aide("casefiles_refection_poste").string(), site.racine.chemin().string(), "partage"});
    ASSERT_EQ(autre.lireLigne(), "tenu");
    DialoguesPas& d = pas(ctx);
    int fois = 0;
    d.repondre = [&](const std::string& t) {
        EXPECT_EQ(t, verrousite::messageEnregistrement());
        // Nothing of the rebuild has been done yet.
        EXPECT_FALSE(site.existe("moulin.ABC"));
        EXPECT_EQ(site.lire("dossier0\\invnomen\\M.ABC"), "00001MARTI00001MARTI");
        // The first Retry comes while the lock is still held and must bring the box back; the
        // second comes after its release.
        if (++fois == 2) {
            autre.envoyer("fin");
            EXPECT_EQ(autre.lireLigne(), "libre");
        }
        return vb::Retry;
    };
    // cal22 returns an empty result both when it has run and when it is given up, so moulin.ABC,
    // which receives the date of the run, is what tells the two apart.
    EXPECT_TRUE(refection::cal22(ctx).empty());
    EXPECT_EQ(fois, 2);
    EXPECT_EQ(site.lire("dossier0\\invnomen\\M.ABC"), "00001MARTI");
    EXPECT_EQ(site.lire("moulin.ABC"), "15032026");
    // Given up: nothing at all.
    site.ctx.disque->supprimer("D:\\SITE\\moulin.ABC");
    // A shared hold, as a save takes, is enough to keep the rebuild out, because the rebuild needs
    // the lock to itself.
    auto tenu = ctx.fs().ouvrir(verrousite::chemin(ctx), Acces::LectureEcriture, Partage::Partage);
    d.repondre = [&](const std::string&) { return vb::Cancel; };
    // Any value but 0 would do: it shows that giving up resets the screen state.
    ctx.etatEcran = 7;
    EXPECT_TRUE(refection::cal22(ctx).empty());
    EXPECT_EQ(ctx.etatEcran, 0);
    EXPECT_FALSE(site.existe("moulin.ABC"));
}

TEST(VerrouSite, DeuxRefectionsNeSeChevauchentPas)
{
    SiteDeux site;
    Contexte& ctx = site.ctx;
    auto refection = ctx.fs().ouvrir(verrousite::chemin(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    // The box names the kind of holder: an exclusive one is reported as a rebuild, whereas the
    // shared one in the test before it is reported as a save.
    site.dialogues->attendMessage(verrousite::messageRefection(), vb::Cancel);
    EXPECT_TRUE(refection::cal22(ctx).empty());
    EXPECT_FALSE(site.existe("moulin.ABC"));
}

} // namespace
