// A whole-file rewrite that stops midway leaves the old content: never half a file.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "platform/disque.h"
#include "platform/erreurs.h"
#include "processus.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

const char* CHEMIN = "D:\\VBKRX\\dossier0\\fixe.SSS";
const char* HOTE = "d/VBKRX/dossier0/fixe.SSS";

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
    char o = contenu.empty() ? 0 : contenu[0];
    if (o == ancien) {
        ASSERT_EQ(contenu.size(), tailleAncien);
    } else {
        ASSERT_EQ(o, nouveau) << "neither the old nor the new content";
        ASSERT_EQ(contenu.size(), tailleNouveau);
    }
    ASSERT_EQ(contenu.find_first_not_of(o), std::string::npos) << "a mix of old and new";
}

TEST(EcritureInterrompue, PanneSimuleeLaisseLAncienContenu)
{
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "ancien contenu du fichier");
    Disque d(r.chemin());
    for (int64_t apres : {0, 1, 10, 1000}) {
        SCOPED_TRACE(apres);
        d.simulerPanneEcriture(apres);
        try {
            d.ecrireTout(CHEMIN, std::string(5000, 'n'));
            FAIL() << "the write should have failed";
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), 61);
            EXPECT_EQ(e.chemin(), CHEMIN);
        }
        EXPECT_EQ(d.lireTout(CHEMIN), "ancien contenu du fichier");
        EXPECT_TRUE(temporaires(r.chemin() / "d/VBKRX/dossier0").empty());
    }
    // A new file that could not be written is not left behind either.
    d.simulerPanneEcriture(3);
    EXPECT_THROW(d.ecrireTout("D:\\VBKRX\\dossier0\\auxil.SSS", "abcdef"), ErreurSysteme);
    EXPECT_FALSE(d.existe("D:\\VBKRX\\dossier0\\auxil.SSS"));
    d.simulerPanneEcriture(-1);
    d.ecrireTout(CHEMIN, "nouveau");
    EXPECT_EQ(d.lireTout(CHEMIN), "nouveau");
}

TEST(EcritureInterrompue, LaReecritureGardeLesDroitsDuFichier)
{
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "x");
    fs::permissions(r.chemin() / HOTE, fs::perms(0640));
    Disque d(r.chemin());
    d.ecrireTout(CHEMIN, "y");
    EXPECT_EQ(fs::status(r.chemin() / HOTE).permissions() & fs::perms::all, fs::perms(0640));
}

// The helper dies when its temporary reaches the size limit: deterministically midway.
TEST(EcritureInterrompue, ProcessusMortAuMilieu)
{
    essai::RacineTemporaire r;
    const size_t ancien = 3'000'000, nouveau = 8'000'000;
    r.ecrire(HOTE, std::string(ancien, 'A'));
    essai::Processus p({essai::aide("plateforme_fichier").string(), r.chemin().string()});
    ASSERT_EQ(p.commande("limite 4000000"), "OK");
    ASSERT_EQ(p.commande(std::string("ecriretout ") + CHEMIN + " " + std::to_string(nouveau) + " B"), "DEBUT");
    EXPECT_EQ(p.attendre(), SIGXFSZ);

    Disque d(r.chemin());
    entierAncienOuNouveau(d.lireTout(CHEMIN), ancien, 'A', nouveau, 'B');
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
    const size_t tailles[2] = {24'000'000, 32'000'000};
    const char octets[2] = {'A', 'B'};
    r.ecrire(HOTE, std::string(tailles[0], 'A'));
    fs::path dossier = r.chemin() / "d/VBKRX/dossier0";
    Disque d(r.chemin());
    int present = 0; // the version on disk
    for (int tour = 0; tour < 4; ++tour) {
        SCOPED_TRACE(tour);
        int autre = 1 - present;
        essai::Processus p({essai::aide("plateforme_fichier").string(), r.chemin().string()});
        ASSERT_EQ(p.commande(std::string("ecriretout ") + CHEMIN + " " + std::to_string(tailles[autre]) +
                             " " + octets[autre]), "DEBUT");
        // Kill it as soon as its temporary has data, or at once on the odd rounds.
        if (tour % 2 == 0) {
            for (int k = 0; k < 200000; ++k) {
                bool vu = false;
                std::error_code ec;
                for (const auto& t : temporaires(dossier))
                    if (fs::file_size(dossier / t, ec) > 0 && !ec) vu = true;
                if (vu) break;
            }
        }
        EXPECT_EQ(p.tuer(), SIGKILL);
        std::string c = d.lireTout(CHEMIN);
        entierAncienOuNouveau(c, tailles[present], octets[present], tailles[autre], octets[autre]);
        if (c[0] == octets[autre]) present = autre;
        EXPECT_EQ(d.lister("D:\\VBKRX\\dossier0"), std::vector<std::string>{"fixe.SSS"});
    }
    d.ecrireTout(CHEMIN, "fin");
    EXPECT_TRUE(temporaires(dossier).empty());
}

TEST(EcritureInterrompue, UnEcrivainVivantGardeSonTemporaire)
{
    // A temporary whose writer is alive (it holds its lock) is not taken for a left-over.
    essai::RacineTemporaire r;
    r.ecrire(HOTE, "a");
    fs::path t = r.chemin() / (std::string(HOTE) + std::string(Disque::marqueTemporaire) + "999.0");
    r.ecrire(std::string(HOTE) + std::string(Disque::marqueTemporaire) + "999.0", "en cours");
    auto vivant = std::make_unique<Disque>(r.chemin());
    auto f = vivant->ouvrir("D:\\VBKRX\\dossier0\\fixe.SSS" + std::string(Disque::marqueTemporaire) + "999.0",
                            Acces::LectureEcriture);
    f->verrouiller(1, 1);
    Disque d(r.chemin());
    d.ecrireTout(CHEMIN, "b");
    EXPECT_TRUE(fs::exists(t));
    f.reset();
    d.ecrireTout(CHEMIN, "c");
    EXPECT_FALSE(fs::exists(t));
}

} // namespace
