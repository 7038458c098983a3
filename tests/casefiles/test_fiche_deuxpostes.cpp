/*
 * Plays two workstations on one site folder: the test process holds a card open while a child
 * process, built from a neighbouring program, works on the same files. The fixture saves the
 * sample case and reads it onto the card before the child starts, so what the card knows is older
 * than what the child writes. One test lets the child save and end before the card is left; the
 * other keeps it running until the card meets a busy file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <thread>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/fiche.h"
#include "casefiles/lecture.h"
#include "exemple.h"
#include "outils.h"

extern char** environ;

namespace {

// Resolved from the running test binary through /proc, so the helper is found beside it whatever
// the current directory.
std::filesystem::path programme(const char* nom)
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / nom;
}

// argv only borrows the strings of args, which outlive the spawn call. A failed spawn gives -1,
// which callers must reject before waiting, because waitpid takes -1 as "any child".
pid_t lancer(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int e = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    return e == 0 ? pid : -1;
}

// Gives the exit code, or -1 when a signal ended the child. It also reaps the child, so call it
// once per pid.
int attendre(pid_t p)
{
    int s = 0;
    waitpid(p, &s, 0);
    return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// The card of this workstation on case 1, read before the other workstation acts.
struct DeuxPostesFiche : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    Fiche f{ctx};
    std::string prog = programme("card_poste").string();

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(prog));
        ASSERT_TRUE(creerDossier(ctx));
        ContenuDossier c = essai::exempleDossier();
        enregistrerDossier(ctx, c);
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        // Drops the changed mark, so that only the test's own edit makes quitter ask about saving.
        ctx.dossiers.majFiche.clear();
        f.construire(4000);
        f.remplir();
    }
    std::string bloc() { return site.lire("dossier0\\R01\\ZDO00001.ABC"); }
};

// Answers the busy box by letting the other workstation go, then waits for it to end.
struct LibereAuPremierOccupe : Dialogues {
    std::filesystem::path liberation;
    pid_t autre = -1;
    int occupes = 0, questions = 0, statutAutre = -1;
    int message(const std::string& t, int, const std::string&) override
    {
        if (t == "Fichier occup\xE9 ") {
            if (++occupes == 1) {
                // The temporary stream closes at the end of the statement, so the file is complete
                // on disk before the wait below blocks.
                std::ofstream(liberation).put('1');
                statutAutre = attendre(autre);
            }
            return vb::OK;
        }
        if (t == "Souhaitez-vous enregistrer les changements ?") {
            ++questions;
            return vb::Yes;
        }
        ADD_FAILURE() << t;
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

} // namespace

TEST_F(DeuxPostesFiche, EnregistrementDeLAutrePosteNonEcraseEnSilence)
{
    // The other workstation renames the child and saves while this card is open.
    pid_t p = lancer({prog, site.racine.chemin().string(), "renommer", "1", "Kervella"});
    ASSERT_GT(p, 0);
    ASSERT_EQ(attendre(p), 0);
    std::string leur = bloc();
    // Field name padded to 6, then a 4-digit length: Kervella has 8 letters, hence 0008.
    EXPECT_NE(leur.find("NOM1  0008Kervella"), std::string::npos);
    EXPECT_EQ(site.lire("dossier0\\invnomen\\K.ABC"), "00001KERVE");

    ctx.dossiers.pageFiche = fiche::PageFiche;
    f.sourisBas(1, 1);
    f.validerEditeur("Anne");
    const std::string question = "Le dossier 1 a \xE9t\xE9 enregistr\xE9 sur un autre poste depuis son ouverture.\r\n"
                                 "Remplacer ses changements par les v\xF4tres ?";
    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    site.dialogues->attendMessage(question, vb::No);
    EXPECT_EQ(f.quitter({}), Fiche::Issue::Reste);
    EXPECT_EQ(bloc(), leur);

    site.dialogues->attendMessage("Souhaitez-vous enregistrer les changements ?", vb::Yes);
    site.dialogues->attendMessage(question, vb::Yes);
    EXPECT_EQ(f.quitter({}), Fiche::Issue::Ferme);
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");
    EXPECT_EQ(ctx.dossiers.tabFiche[2], "Anne");
    // An index entry is 10 characters, 5 for the number and 5 for the name. Kervella's is zeroed
    // in place; in L, Le Gall's old entry stays zeroed and a new 00001LEGAL follows it.
    EXPECT_EQ(site.lire("dossier0\\invnomen\\K.ABC"), "0000000000");
    EXPECT_EQ(site.lire("dossier0\\invnomen\\L.ABC"), "000000000000001LEGAL");
}

TEST_F(DeuxPostesFiche, FixeTenuAilleursAttenduPuisEnregistre)
{
    auto pret = site.racine.chemin() / "pret", libre = site.racine.chemin() / "libre";
    pid_t p = lancer({prog, site.racine.chemin().string(), "tenir", pret.string(), libre.string()});
    ASSERT_GT(p, 0);
    while (!std::filesystem::exists(pret)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    auto d = std::make_unique<LibereAuPremierOccupe>();
    // The context takes ownership, so this pointer is good only until the scripted dialogues are
    // put back; the counters are checked before that.
    LibereAuPremierOccupe* dl = d.get();
    dl->liberation = libre;
    dl->autre = p;
    auto scripte = std::move(ctx.dialogues);
    ctx.dialogues = std::move(d);

    f.sourisBas(1, 1);
    f.validerEditeur("Anne");
    EXPECT_EQ(f.quitter({}), Fiche::Issue::Ferme);
    EXPECT_EQ(dl->occupes, 1);
    EXPECT_EQ(dl->questions, 1);
    EXPECT_EQ(dl->statutAutre, 0);
    ctx.dialogues = std::move(scripte);
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.tabFiche[2], "Anne");
    EXPECT_EQ(site.lire("dossier0\\auxil.ABC"), "1 15032026X");
}
