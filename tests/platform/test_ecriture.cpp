// A whole-file rewrite that stops midway leaves the old content: never half a file.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <thread>

#include "platform/disque.h"
#include "platform/erreurs.h"
#include "processus.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

// Breaks off rewrites, batches and copies at many points and checks that a target then holds its
// old content or the whole new one. The new content goes into a temporary beside the target,
// marked by Disque::marqueTemporaire, and takes the target's place once complete. Some failures
// are simulated inside the process and must leave no temporary. Others kill a helper or a forked
// child, which may leave one behind for a later write to clear. After either kind the tests read
// the target again and, where it matters, count the temporaries.
const char* CHEMIN = "D:\\VBKRX\\dossier0\\fixe.SSS";
// The same file as CHEMIN, seen from the host and relative to the root; the two must change
// together.
const char* HOTE = "d/VBKRX/dossier0/fixe.SSS";

// Reads the host folder directly, because Disque::lister leaves temporaries out and could not show
// a left-over. The order of the names is whatever the directory gives.
std::vector<std::string> temporaires(const fs::path& dossier)
{
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.path().filename().string().find(Disque::marqueTemporaire) != std::string::npos)
            r.push_back(e.path().filename().string());
    return r;
}

// The file holds only `octet` bytes, and as many as one of the two versions has.
void entierAncienOuNouveau(const std::string& contenu, size_t tailleAncien, char ancien,
                           size_t tailleNouveau, char nouveau)
{
    // An empty file gives 0, which is neither version's letter, so it fails below instead of
    // passing for a short content.
    char o = contenu.empty() ? 0 : contenu[0];
    if (o == ancien) {
        ASSERT_EQ(contenu.size(), tailleAncien);
    } else {
        ASSERT_EQ(o, nouveau) << "neither the old nor the new content";
        ASSERT_EQ(contenu.size(), tailleNouveau);
    }
    // The first byte chose the version; here the rest must all equal it. Length alone would miss a
    // file of the right size with a stretch of the other version in it.
    ASSERT_EQ(contenu.find_first_not_of(o), std::string::npos) << "a mix of old and new";
}

TEST(EcritureInterrompue, PanneSimuleeLaisseLAncienContenu)
{
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "ancien contenu du fichier");
    Disque d(r.chemin());
    // All these limits are below the 5000 bytes to write, so the failure is certain, from before
    // the first byte to well inside the content.
    for (int64_t apres : {0, 1, 10, 1000}) {
        SCOPED_TRACE(apres);
        d.simulerPanneEcriture(apres);
        try {
            d.ecrireTout(CHEMIN, std::string(5000, 'n'));
            FAIL() << "the write should have failed";
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), 61);
            // The error names the file the caller asked for, not the temporary where the write
            // stopped.
            EXPECT_EQ(e.chemin(), CHEMIN);
        }
        EXPECT_EQ(d.lireTout(CHEMIN), "ancien contenu du fichier");
        EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
    }
    // A new file that could not be written is not left behind either.
    d.simulerPanneEcriture(3);
    EXPECT_THROW(d.ecrireTout("D:\\VBKRX\\dossier0\\auxil.SSS", "abcdef"), ErreurSysteme);
    EXPECT_FALSE(d.existe("D:\\VBKRX\\dossier0\\auxil.SSS"));
    // -1 switches the simulated failure off, and the same Disque then writes normally.
    d.simulerPanneEcriture(-1);
    d.ecrireTout(CHEMIN, "nouveau");
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau");
}

TEST(EcritureInterrompue, PlusieursFichiersRemplacesEnsembleOuAucun)
{
    // Preparing writes the new contents aside; finishing puts them in place. If preparing throws,
    // there is no batch to finish and no target has changed.
    auto ecrireTous = [](Disque& d, const std::vector<std::pair<std::string_view, std::string_view>>& f) {
        Disque::Lot lot = d.preparerTous(f);
        d.acheverTous(lot);
    };
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "ancien B");
    r.ecrire("d/VBKRX/dossier0/auxil.SSS", "ancien H");
    Disque d(r.chemin());
    ecrireTous(d, {{CHEMIN, "nouveau B"}, {"D:\\VBKRX\\dossier0\\auxil.SSS", "nouveau H"}});
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
    EXPECT_EQ(d.lireTout("D:\\VBKRX\\dossier0\\auxil.SSS"), "nouveau H");
    // The second cannot be replaced (read-only): the first keeps its content too.
    fs::permissions(r.chemin() / "d/VBKRX/dossier0/auxil.SSS", fs::perms(0444));
    // The read-only file comes second on purpose: replacing the files one after the other would
    // already have changed the first when the refusal came.
    EXPECT_THROW(ecrireTous(d, {{CHEMIN, "B perdu"}, {"D:\\VBKRX\\dossier0\\auxil.SSS", "H perdu"}}), ErreurSysteme);
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
    EXPECT_EQ(d.lireTout("D:\\VBKRX\\dossier0\\auxil.SSS"), "nouveau H");
    EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
    // In two steps: nothing is seen before the second, nothing is left of a batch dropped.
    {
        // This batch is never finished: at the end of the block it is destroyed, and its temporary
        // must go with it.
        Disque::Lot lot = d.preparerTous({{CHEMIN, "B en attente"}});
        EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
        // Flushed ahead, still unseen.
        for (size_t i = 0; i < lot.taille(); ++i) d.assurer(lot, i);
        EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
    }
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
    EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
    Disque::Lot lot = d.preparerTous({{CHEMIN, "B achevé"}});
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau B");
    d.acheverTous(lot);
    EXPECT_EQ(d.lireTout(CHEMIN), "B achevé");
    EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
}

TEST(EcritureInterrompue, LaReecritureGardeLesDroitsDuFichier)
{
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "x");
    // A mode unlike the usual default for new files. The rewrite puts a new file in the old one's
    // place, so the permissions stay only if they are carried over.
    fs::permissions(r.chemin() / HOTE, fs::perms(0640));
    Disque d(r.chemin());
    d.ecrireTout(CHEMIN, "y");
    EXPECT_EQ(fs::status(r.chemin() / HOTE).permissions() & fs::perms::all, fs::perms(0640));
}

// The helper dies when its temporary reaches the size limit: deterministically midway.
TEST(EcritureInterrompue, ProcessusMortAuMilieu)
{
    essai::RacineTemporaire r;
    // The old size is under the limit of 4,000,000 set below and the new one over it, so the write
    // stops about halfway, and the length tells which version is there.
    const size_t ancien = 3'000'000, nouveau = 8'000'000;
    r.ecrire(HOTE, std::string(ancien, 'A'));
    essai::Processus p({essai::aide("plateforme_fichier").string(), r.chemin().string()});
    ASSERT_EQ(p.commande("limite 4000000"), "OK");
    // DEBUT comes back as the rewrite begins, not when it is done, so the death is awaited
    // separately.
    ASSERT_EQ(p.commande(std::string("ecriretout ") + CHEMIN + " " + std::to_string(nouveau) + " B"), "DEBUT");
    // SIGXFSZ is what the kernel sends to a process that writes beyond its file size limit.
    EXPECT_EQ(p.attendre(), SIGXFSZ);

    Disque d(r.chemin());
    entierAncienOuNouveau(d.lireTout(CHEMIN), ancien, 'A', nouveau, 'B');
    // Stricter than the line above: the temporary never became complete, so the new version is not
    // an acceptable outcome here.
    EXPECT_EQ(d.lireTout(CHEMIN).size(), ancien);
    // Its half-written temporary is on the disk, but nobody lists it.
    EXPECT_EQ(temporaires(r.chemin() / "d/VBKRX/dossier0").size(), 1u);
    EXPECT_EQ(d.lister("D:\\VBKRX\\dossier0"), std::vector<std::string>{"fixe.SSS"});
    // The next rewrite of the file clears the dead writer's temporary away.
    d.ecrireTout(CHEMIN, "C");
    EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
    EXPECT_EQ(d.lireTout(CHEMIN), "C");
}

TEST(EcritureInterrompue, ProcessusTueParSigkill)
{
    essai::RacineTemporaire r;
    // Large enough for the write to last while the kill arrives, and of two lengths so that size
    // as well as letter tells the versions apart.
    const size_t tailles[2] = {24'000'000, 32'000'000};
    const char octets[2] = {'A', 'B'};
    r.ecrire(HOTE, std::string(tailles[0], 'A'));
    fs::path dossier = r.chemin() / "d/VBKRX/dossier0";
    Disque d(r.chemin());
    int present = 0; // the version on disk
    for (int tour = 0; tour < 4; ++tour) {
        SCOPED_TRACE(tour);
        // Write the version that is not on the disk, otherwise a finished rewrite could not be
        // told from one that never took place.
        int autre = 1 - present;
        essai::Processus p({essai::aide("plateforme_fichier").string(), r.chemin().string()});
        ASSERT_EQ(p.commande(std::string("ecriretout ") + CHEMIN + " " + std::to_string(tailles[autre]) +
                             " " + octets[autre]), "DEBUT");
        // Kill it as soon as its temporary has data, or at once on the odd rounds.
        if (tour % 2 == 0) {
            // The number of looks is bounded because the temporary may already have been renamed
            // before it was seen; the round then goes on, and both outcomes are accepted.
            for (int k = 0; k < 200000; ++k) {
                bool vu = false;
                // A temporary can vanish between the listing and the question about its size; with
                // an error code that is one more look, not an exception.
                std::error_code ec;
                for (const auto& t : temporaires(dossier))
                    if (fs::file_size(dossier / t, ec) > 0 && !ec) vu = true;
                if (vu) break;
            }
        }
        EXPECT_EQ(p.tuer(), SIGKILL);
        std::string c = d.lireTout(CHEMIN);
        entierAncienOuNouveau(c, tailles[present], octets[present], tailles[autre], octets[autre]);
        // If the rename was done before the kill, the new version is now the old one for the next
        // round.
        if (c[0] == octets[autre]) present = autre;
        EXPECT_EQ(d.lister("D:\\VBKRX\\dossier0"), std::vector<std::string>{"fixe.SSS"});
    }
    d.ecrireTout(CHEMIN, "fin");
    // One finished rewrite clears whatever the killed rounds left behind.
    EXPECT_TRUE(temporaires(dossier).empty());
}

TEST(EcritureInterrompue, UnEcrivainVivantGardeSonTemporaire)
{
    // A temporary whose writer is alive (it holds its lock) is not taken for a left-over.
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "a");
    // Built by hand as the target's name, the mark and a suffix, so that a rewrite of the target
    // takes it for one of its own temporaries.
    fs::path t = r.chemin() / (std::string(HOTE) + std::string(Disque::marqueTemporaire) + "999.0");
    r.ecrire(std::string(HOTE) + std::string(Disque::marqueTemporaire) + "999.0", "en cours");
    auto vivant = std::make_unique<Disque>(r.chemin());
    auto f = vivant->ouvrir("D:\\VBKRX\\dossier0\\fixe.SSS" + std::string(Disque::marqueTemporaire) + "999.0",
                            Acces::LectureEcriture);
    // Locks one byte from position 1. This lock is what tells a writer at work from a dead one, so
    // it must be held while the other Disque rewrites the file.
    f->verrouiller(1, 1);
    Disque d(r.chemin());
    d.ecrireTout(CHEMIN, "b");
    EXPECT_TRUE(fs::exists(t));
    // Closing the file gives up the lock, and the next rewrite may then remove the temporary.
    f.reset();
    d.ecrireTout(CHEMIN, "c");
    EXPECT_FALSE(fs::exists(t));
}

} // namespace

namespace {

// Month files of a few sizes (one empty) under D:\VBKRX\base, to be copied into D:\VBKRX\sauve.
struct CopiesParLot {
    essai::RacineTemporaire r;
    std::vector<std::pair<std::string, std::string>> copies;
    std::vector<std::string> contenus;
    explicit CopiesParLot(int n)
    {
        // Makes the target folder exist before any copy; the file itself is one more name in later
        // listings.
        r.ecrire("d/VBKRX/sauve/.garde", "");
        for (int i = 0; i < n; ++i) {
            const std::string nom = "AD" + std::to_string(200001 + i) + ".SSS";
            // Indexes divisible by 5 give an empty file, the others 38 * (i * 37 % 400) bytes:
            // 1406 for i = 1, 266 for i = 11.
            std::string o(size_t(i % 5 == 0 ? 0 : 38 * (i * 37 % 400)), char('a' + i % 26));
            // A capital in first place makes a copy that lost or repeated its beginning differ
            // from its source.
            if (!o.empty()) o[0] = char('A' + i % 26);
            r.ecrire("d/VBKRX/base/" + nom, o);
            copies.emplace_back("D:\\VBKRX\\base\\" + nom, "D:\\VBKRX\\sauve\\" + nom);
            contenus.push_back(o);
        }
    }
    // 15 is the length of D:\VBKRX\sauve\, so what remains is the bare file name; another target
    // folder would need another number.
    std::string cible(size_t i) const { return "d/VBKRX/sauve/" + copies[i].second.substr(15); }
};

} // namespace

TEST(CopiesParLot, ChaqueCopieEstLeFichierOctetPourOctet)
{
    // More copies than one batch holds; one target already there, longer than its copy.
    CopiesParLot c(150);
    // Copy 7 has 9842 bytes: writing over this target without replacing it would leave a tail of
    // v.
    c.r.ecrire(c.cible(7), std::string(100000, 'v'));
    Disque d(c.r.chemin());
    d.copierTous(c.copies);
    for (size_t i = 0; i < c.copies.size(); ++i) ASSERT_EQ(c.r.lire(c.cible(i)), c.contenus[i]) << i;
    EXPECT_TRUE(temporaires(c.r.chemin() / "d/VBKRX/sauve").empty());
    EXPECT_EQ(d.lister("D:\\VBKRX\\sauve").size(), c.copies.size() + 1); // and .garde
}

TEST(CopiesParLot, UneCopieEnEchecLaisseSonLotCommeIlEtait)
{
    struct Cas {
        const char* quoi;
        std::function<void(CopiesParLot&, Disque&)> preparer;
        int numero;
        size_t rang; // the copy that fails
    };
    // Files are numbered from 200001, so the removed AD200003 is the copy of index 2.
    for (const Cas& k : std::vector<Cas>{
             {"cible qui est un dossier", [](CopiesParLot& c, Disque&) { std::filesystem::create_directories(c.r.chemin() / c.cible(3)); },
              err::AccesChemin, 3},
             {"source absente", [](CopiesParLot& c, Disque&) { std::filesystem::remove(c.r.chemin() / "d/VBKRX/base/AD200003.SSS"); },
              err::FichierIntrouvable, 2},
             {"disque plein", [](CopiesParLot&, Disque& d) { d.simulerPanneEcriture(10); }, err::DisquePlein, 0},
         }) {
        SCOPED_TRACE(k.quoi);
        // Built anew for each case, since preparing a case spoils a source, a target or the
        // Disque.
        CopiesParLot c(6);
        c.r.ecrire(c.cible(0), "ancienne copie");
        Disque d(c.r.chemin());
        k.preparer(c, d);
        try {
            d.copierTous(c.copies);
            FAIL() << "the copies should have failed";
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), k.numero);
            // A missing source is reported under the source's path, the other failures under the
            // target's.
            EXPECT_EQ(e.chemin(), k.numero == err::FichierIntrouvable ? c.copies[k.rang].first : c.copies[k.rang].second);
        }
        EXPECT_EQ(c.r.lire(c.cible(0)), "ancienne copie");
        // Target 0 had an old copy and is checked above; the others did not exist and must still
        // not, except target 3 where the case itself put a folder.
        for (size_t i = 1; i < c.copies.size(); ++i)
            if (i != 3 || k.numero != err::AccesChemin) EXPECT_FALSE(std::filesystem::exists(c.r.chemin() / c.cible(i))) << i;
        EXPECT_TRUE(temporaires(c.r.chemin() / "d/VBKRX/sauve").empty());
    }
}

TEST(CopiesParLot, UnArretATouteEtapeLaisseChaqueCopieAbsenteAncienneOuEntiere)
{
    // Killed before each change to the disk in turn (a write, a rename): every target is
    // either as it was or its whole copy, never part of one.
    CopiesParLot c(4);
    const std::string ancienne(5000, 'v');
    c.r.ecrire(c.cible(1), ancienne);
    // The constructor leaves file 0 empty. With some content in it, the four copies make four
    // writes and four renames, the eight steps of the loop.
    c.contenus[0] = std::string(3000, 'x');
    c.r.ecrire("d/VBKRX/base/AD200001.SSS", c.contenus[0]);
    for (int pas = 1; pas <= 8; ++pas) {
        SCOPED_TRACE(pas);
        // Each round starts from the same state: three targets absent and target 1 with its old
        // copy.
        for (size_t i = 0; i < c.copies.size(); ++i)
            if (i != 1) std::filesystem::remove(c.r.chemin() / c.cible(i));
        c.r.ecrire(c.cible(1), ancienne);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child dies in place of the test process. Should the cut not come, it ends with
        // _exit, without running the rest of the tests, and the parent sees a normal exit and
        // fails.
        if (pid == 0) {
            Disque d(c.r.chemin());
            d.couperAuPas(pas);
            try {
                d.copierTous(c.copies);
            } catch (...) {
            }
            ::_exit(0);
        }
        int statut = 0;
        ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(statut));
        EXPECT_EQ(WTERMSIG(statut), SIGKILL);
        int entieres = 0;
        for (size_t i = 0; i < c.copies.size(); ++i) {
            const auto h = c.r.chemin() / c.cible(i);
            if (!std::filesystem::exists(h)) continue;
            const std::string o = c.r.lire(c.cible(i));
            // Target 1 may still hold its old copy; any other content it has must be the complete
            // new one, as for the rest.
            if (i == 1 && o == ancienne) continue;
            EXPECT_EQ(o, c.contenus[i]) << i;
            ++entieres;
        }
        // The four contents are written before the first rename.
        EXPECT_EQ(entieres, std::max(0, pas - 5)) << "copies renamed";
    }
    Disque d(c.r.chemin());
    // A run left to finish must succeed in spite of the killed ones and clear away their
    // temporaries.
    d.copierTous(c.copies);
    for (size_t i = 0; i < c.copies.size(); ++i) EXPECT_EQ(c.r.lire(c.cible(i)), c.contenus[i]);
    EXPECT_TRUE(temporaires(c.r.chemin() / "d/VBKRX/sauve").empty());
}
