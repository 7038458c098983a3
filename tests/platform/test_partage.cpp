// Sharing clauses and Lock/Unlock between two real processes: a helper holds the file,
// this process tries its own opens, reads and writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/disque.h"
#include "platform/erreurs.h"
#include "processus.h"
#include "support/support.h"

namespace {

namespace fs = std::filesystem;

const char* CHEMIN = "D:\\VBKRX\\base202\\AD202603.SSS";
const char* HOTE = "d/VBKRX/base202/AD202603.SSS";
const char* HOTE_DOSSIER = "d/VBKRX/base202";

struct Ouverture {
    const char* acces;  // L, E, LE, A
    const char* clause; // aucun, partage, vl, ve, vle
};

Acces acces(const char* a)
{
    std::string s = a;
    return s == "L" ? Acces::Lecture : s == "E" ? Acces::Ecriture : s == "A" ? Acces::Ajout : Acces::LectureEcriture;
}

Partage partage(const char* p)
{
    std::string s = p;
    return s == "partage" ? Partage::Partage : s == "vl" ? Partage::VerrouLecture
         : s == "ve" ? Partage::VerrouEcriture : s == "vle" ? Partage::VerrouLectureEcriture
         : Partage::Aucun;
}

// -1 when the open succeeds, else the error number.
int essaiOuvrir(Disque& d, Ouverture o)
{
    try {
        d.ouvrir(CHEMIN, acces(o.acces), partage(o.clause));
        return -1;
    } catch (const ErreurSysteme& e) {
        return e.numero();
    }
}

class Partages : public ::testing::Test {
protected:
    essai::RacineTemporaire racine;
    Disque disque{racine.chemin()};
    void SetUp() override
    {
        racine.ecrire("d/VBKRX/base202/AD202603.SSS", std::string(40, '.'));
    }
    essai::Processus lancer()
    {
        return essai::Processus({essai::aide("plateforme_fichier").string(), racine.chemin().string()});
    }
};

struct Cas {
    Ouverture tient;
    Ouverture essai;
    int attendu; // -1: the open succeeds
};

// The clauses the system uses, as Windows share modes: what the holder reads or writes
// against what the newcomer denies, and the other way round.
const Cas CAS[] = {
    // readers together
    {{"L", "partage"}, {"L", "partage"}, -1},
    {{"L", "partage"}, {"L", "aucun"}, -1},
    {{"L", "partage"}, {"LE", "partage"}, -1},
    {{"LE", "partage"}, {"LE", "partage"}, -1},
    {{"LE", "aucun"}, {"LE", "aucun"}, -1},
    {{"A", "aucun"}, {"L", "partage"}, -1},
    // "Lock Write" keeps writers out, not readers
    {{"LE", "ve"}, {"L", "partage"}, -1},
    {{"LE", "ve"}, {"L", "aucun"}, -1},
    {{"LE", "ve"}, {"LE", "partage"}, 70},
    {{"LE", "ve"}, {"E", "aucun"}, 70},
    {{"LE", "ve"}, {"A", "aucun"}, 70},
    {{"LE", "ve"}, {"LE", "ve"}, 70},
    {{"L", "partage"}, {"LE", "ve"}, -1},   // nobody writes: denying writers is granted
    {{"LE", "partage"}, {"LE", "ve"}, 70},  // somebody writes: it is not
    {{"E", "aucun"}, {"L", "ve"}, 70},
    // "Lock Read Write" keeps everyone out, and cannot be had while anyone holds it
    {{"LE", "vle"}, {"L", "partage"}, 70},
    {{"LE", "vle"}, {"L", "aucun"}, 70},
    {{"LE", "vle"}, {"LE", "partage"}, 70},
    {{"LE", "vle"}, {"E", "aucun"}, 70},
    {{"LE", "vle"}, {"LE", "vle"}, 70},
    {{"L", "partage"}, {"LE", "vle"}, 70},
    {{"LE", "aucun"}, {"LE", "vle"}, 70},
    // "Lock Read" keeps readers out, not writers
    {{"L", "vl"}, {"L", "partage"}, 70},
    {{"L", "vl"}, {"E", "aucun"}, -1},
    {{"E", "aucun"}, {"LE", "vl"}, -1},
    {{"L", "aucun"}, {"LE", "vl"}, 70},
};

TEST_F(Partages, ClausesEntreDeuxProcessus)
{
    auto p = lancer();
    for (const auto& c : CAS) {
        SCOPED_TRACE(std::string(c.tient.acces) + "/" + c.tient.clause + " tenu, " + c.essai.acces + "/" + c.essai.clause + " essayé");
        ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " " + c.tient.acces + " " + c.tient.clause), "OK");
        EXPECT_EQ(essaiOuvrir(disque, c.essai), c.attendu);
        // A refused open for output has not emptied the file.
        if (c.attendu != -1) {
            EXPECT_EQ(racine.lire("d/VBKRX/base202/AD202603.SSS").size(), c.tient.acces == std::string("E") ? 0u : 40u);
        }
        ASSERT_EQ(p.commande("fermer"), "OK");
        EXPECT_EQ(essaiOuvrir(disque, c.essai), -1) << "the clause goes with the close";
        racine.ecrire("d/VBKRX/base202/AD202603.SSS", std::string(40, '.'));
    }
}

TEST_F(Partages, LaClauseDisparaitAvecLeProcessus)
{
    auto p = lancer();
    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " LE vle"), "OK");
    EXPECT_EQ(essaiOuvrir(disque, {"L", "partage"}), 70);
    p.tuer();
    EXPECT_EQ(essaiOuvrir(disque, {"LE", "vle"}), -1);
}

TEST_F(Partages, LaClauseRefuseeDansCeProcessusAussi)
{
    // A second open of this very program meets the first one's clause, as on Windows.
    auto f = disque.ouvrir(CHEMIN, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    EXPECT_EQ(essaiOuvrir(disque, {"L", "partage"}), 70);
    auto p = lancer();
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L partage"), "ERR 70");
    f.reset();
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L partage"), "OK");
}

TEST_F(Partages, OperationsSurUnFichierTenu)
{
    auto p = lancer();
    struct Ligne { const char* clause; int reecrire, supprimer, renommer; };
    const Ligne lignes[] = {
        // A reader keeps reading the old content while the file is replaced whole.
        {"L partage", -1, 70, 70},
        {"L aucun", -1, 70, 70},
        // Nobody replaces a file that another holder writes into or keeps writers out of.
        {"LE partage", 70, 70, 70},
        {"LE ve", 70, 70, 70},
        {"LE vle", 70, 70, 70},
    };
    auto numero = [](auto&& f) {
        try { f(); return -1; } catch (const ErreurSysteme& e) { return e.numero(); }
    };
    for (const auto& l : lignes) {
        SCOPED_TRACE(l.clause);
        racine.ecrire("d/VBKRX/base202/AD202603.SSS", "ancien contenu");
        ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " " + l.clause), "OK");
        EXPECT_EQ(numero([&] { disque.supprimer(CHEMIN); }), l.supprimer);
        EXPECT_EQ(numero([&] { disque.renommer(CHEMIN, "D:\\VBKRX\\base202\\autre"); }), l.renommer);
        EXPECT_EQ(numero([&] { disque.ecrireTout(CHEMIN, "nouveau"); }), l.reecrire);
        EXPECT_EQ(p.commande("lire 1 14"), "OK ancien contenu");
        EXPECT_EQ(racine.lire("d/VBKRX/base202/AD202603.SSS"), l.reecrire == -1 ? "nouveau" : "ancien contenu");
        ASSERT_EQ(p.commande("fermer"), "OK");
    }
    // Once closed, all of it works.
    disque.ecrireTout(CHEMIN, "nouveau");
    disque.renommer(CHEMIN, "D:\\VBKRX\\base202\\autre");
    disque.supprimer("D:\\VBKRX\\base202\\autre");
    EXPECT_FALSE(disque.existe(CHEMIN));
}

TEST_F(Partages, VerrouillageDePlages)
{
    racine.ecrire("d/VBKRX/base202/AD202603.SSS", "aaaaaaaaaabbbbbbbbbbcccccccccc");
    auto p = lancer();
    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " LE partage"), "OK");
    ASSERT_EQ(p.commande("verrouiller 11 10"), "OK"); // bytes 11 to 20
    // The holder itself goes on reading and writing its range.
    EXPECT_EQ(p.commande("ecrire 11 BBBBBBBBBB"), "OK");
    EXPECT_EQ(p.commande("lire 11 10"), "OK BBBBBBBBBB");

    auto f = disque.ouvrir(CHEMIN, Acces::LectureEcriture, Partage::Partage);
    struct Acte { const char* quoi; int64_t pos; int64_t n; int attendu; };
    const Acte actes[] = {
        {"lire", 11, 10, 70},   {"lire", 20, 1, 70},   {"lire", 5, 10, 70},  {"lire", 1, 30, 70},
        {"lire", 1, 10, 0},     {"lire", 21, 10, 0},   {"ecrire", 15, 1, 70}, {"ecrire", 9, 3, 70},
        {"ecrire", 1, 10, 0},   {"ecrire", 21, 5, 0},  {"verrouiller", 11, 1, 70},
        {"verrouiller", 1, 10, 0}, {"ajouter", 0, 3, 0},
    };
    for (const auto& a : actes) {
        SCOPED_TRACE(std::string(a.quoi) + " " + std::to_string(a.pos) + " " + std::to_string(a.n));
        int n = 0;
        try {
            std::string q = a.quoi;
            if (q == "lire") f->lire(a.pos, size_t(a.n));
            else if (q == "ecrire") f->ecrire(a.pos, std::string(size_t(a.n), 'x'));
            else if (q == "verrouiller") { f->verrouiller(a.pos, a.n); f->deverrouiller(a.pos, a.n); }
            else f->ajouter(std::string(size_t(a.n), 'z'));
        } catch (const ErreurSysteme& e) {
            n = e.numero();
        }
        EXPECT_EQ(n, a.attendu);
    }
    // A reader that opens "shared" meets the range too, and a whole rewrite waits for it.
    EXPECT_THROW({
        try { disque.lireTout(CHEMIN); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 70); throw; }
    }, ErreurSysteme);
    EXPECT_THROW(disque.ecrireTout(CHEMIN, "x"), ErreurSysteme);

    // This process's own lock of bytes 1 to 10 keeps the helper out of them.
    f->verrouiller(1, 10);
    EXPECT_EQ(p.commande("lire 1 10"), "ERR 70");
    EXPECT_EQ(p.commande("ecrire 5 Q"), "ERR 70");
    f->deverrouiller(1, 10);
    EXPECT_EQ(p.commande("lire 1 10"), "OK xxxxxxxxxx");

    ASSERT_EQ(p.commande("deverrouiller 11 10"), "OK");
    EXPECT_EQ(f->lire(11, 10), "BBBBBBBBBB");
    f->ecrire(15, "y");

    // Whole file (n = 0), then the lock goes with the death of the holder.
    ASSERT_EQ(p.commande("verrouiller 1 0"), "OK");
    EXPECT_THROW(f->lire(1, 1), ErreurSysteme);
    EXPECT_THROW(f->lire(29, 1), ErreurSysteme);
    p.tuer();
    EXPECT_EQ(f->lire(1, 40), "xxxxxxxxxxBBBByBBBBBxxxxxccccczzz");
}

TEST_F(Partages, DeuxPostesAjoutentAuMemeJournal)
{
    // Appends from two processes at once: every line whole, none written over.
    disque.ecrireTout(CHEMIN, "");
    auto p = lancer();
    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " A aucun"), "OK");
    auto f = disque.ouvrir(CHEMIN, Acces::Ajout);
    p.envoyer("ajouter 3000 enfant");
    for (int k = 0; k < 3000; ++k) f->ecrireLigne("parent");
    ASSERT_EQ(p.lireLigne(), "OK");
    f.reset();
    auto l = disque.ouvrir(CHEMIN, Acces::Lecture);
    int enfant = 0, parent = 0, autre = 0;
    std::string ligne;
    while (l->lireLigne(ligne)) (ligne == "enfant" ? enfant : ligne == "parent" ? parent : autre)++;
    EXPECT_EQ(enfant, 3000);
    EXPECT_EQ(parent, 3000);
    EXPECT_EQ(autre, 0);
}

TEST_F(Partages, SortieEtTroncatureRespectentLesPlages)
{
    auto p = lancer();
    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " LE partage"), "OK");
    ASSERT_EQ(p.commande("verrouiller 31 10"), "OK");
    EXPECT_EQ(essaiOuvrir(disque, {"E", "aucun"}), 70);
    EXPECT_THROW(disque.ouvrir(CHEMIN, Acces::LectureEcriture)->tronquer(35), ErreurSysteme);
    disque.ouvrir(CHEMIN, Acces::LectureEcriture)->tronquer(40); // below the range: nothing cut
    EXPECT_EQ(racine.lire("d/VBKRX/base202/AD202603.SSS"), std::string(40, '.'));
}

TEST_F(Partages, RemplacerUnFichierTenu)
{
    // A file held under "Lock Read Write" is rewritten through its own open; a whole-file
    // rewrite beside it meets its clause.
    auto f = disque.ouvrir(CHEMIN, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    EXPECT_THROW(disque.ecrireTout(CHEMIN, "x"), ErreurSysteme);
    f->remplacerTout("court");
    auto p = lancer();
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L partage"), "ERR 70");
    f.reset();
    EXPECT_EQ(disque.lireTout(CHEMIN), "court");
}

TEST_F(Partages, VerrouLectureEcritureExclutVraiment)
{
    // Four processes bump one counter under "Lock Read Write", as case creation bumps its
    // counter file: no increment is lost, so no two of them ever held it together.
    disque.ecrireTout(CHEMIN, "0000000000");
    std::vector<std::unique_ptr<essai::Processus>> ps;
    for (int k = 0; k < 4; ++k) {
        ps.push_back(std::make_unique<essai::Processus>(
            std::vector<std::string>{essai::aide("plateforme_fichier").string(), racine.chemin().string()}));
        ps.back()->envoyer(std::string("compter ") + CHEMIN + " 300");
    }
    for (auto& p : ps) EXPECT_EQ(p->lireLigne(), "OK");
    EXPECT_EQ(disque.lireTout(CHEMIN), "0000001200");
}

TEST_F(Partages, PosteQuiNePeutQueLire)
{
    // A workstation whose user may only read the file (another owner on the shared root)
    // holds it through a read-only descriptor: its clauses and locks still count.
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run the helper as another user";
    fs::permissions(racine.chemin(), fs::perms(0755));
    fs::permissions(racine.chemin() / HOTE_DOSSIER, fs::perms(0755));
    fs::permissions(racine.chemin() / HOTE, fs::perms(0644));
    auto p = lancer();
    ASSERT_EQ(p.commande("utilisateur nobody"), "OK");
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " LE partage"), "ERR 75");

    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L vle"), "OK");
    EXPECT_EQ(essaiOuvrir(disque, {"L", "partage"}), 70);
    EXPECT_EQ(essaiOuvrir(disque, {"LE", "aucun"}), 70);
    ASSERT_EQ(p.commande("fermer"), "OK");

    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L ve"), "OK");
    EXPECT_EQ(essaiOuvrir(disque, {"L", "partage"}), -1);
    EXPECT_EQ(essaiOuvrir(disque, {"LE", "partage"}), 70);
    ASSERT_EQ(p.commande("verrouiller 1 5"), "OK");
    auto f = disque.ouvrir(CHEMIN, Acces::Lecture, Partage::Partage);
    EXPECT_EQ(f->lire(1, 5), "....."); // its lock is a shared one: readers pass
    f.reset();
    ASSERT_EQ(p.commande("fermer"), "OK");

    auto g = disque.ouvrir(CHEMIN, Acces::LectureEcriture, Partage::VerrouEcriture);
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L partage"), "OK");
    EXPECT_EQ(p.commande("fermer"), "OK");
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L vle"), "ERR 70");
    g->verrouiller(1, 5);
    EXPECT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " L aucun"), "OK");
    EXPECT_EQ(p.commande("lire 1 5"), "ERR 70");
    EXPECT_EQ(p.commande("lire 6 5"), "OK .....");
    g.reset();
    ASSERT_EQ(p.commande("fermer"), "OK");

    // Its folder is open to all, the file is not its own: it may not replace the file.
    fs::permissions(racine.chemin() / HOTE_DOSSIER, fs::perms(0777));
    EXPECT_EQ(p.commande(std::string("ecriretout ") + CHEMIN + " 3 z"), "DEBUT");
    EXPECT_EQ(p.lireLigne(), "ERR 75");
    EXPECT_EQ(racine.lire(HOTE), std::string(40, '.'));
}

} // namespace
