// Every path opened stays inside the workstation root; names the system cannot have made are
// not listed; records held whole; the temporaries of dead writers swept away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "echec_essai.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

using essai::echec;

class Confinement : public ::testing::Test {
protected:
    essai::RacineTemporaire r;
    essai::RacineTemporaire dehors; // another folder of the host, outside the root
    Disque d{r.chemin()};
    void SetUp() override
    {
        fs::create_directories(r.chemin() / "d/SITE/dossier0/invnomen");
        dehors.ecrire("cible.txt", "secret");
        fs::create_directories(dehors.chemin() / "dossier");
        dehors.ecrire("dossier/M.ABC", "00001MARTI");
    }
};

TEST_F(Confinement, UnLienQuiSortDeLaRacineEstRefuse)
{
    // A bucket that links to a file outside, a folder that links outside, a link to a file
    // not made yet outside.
    fs::create_symlink(dehors.chemin() / "cible.txt", r.chemin() / "d/SITE/dossier0/invnomen/D.ABC");
    fs::create_symlink(dehors.chemin() / "dossier", r.chemin() / "d/SITE/dossier0/invnomas");
    fs::create_symlink(dehors.chemin() / "nouveau.txt", r.chemin() / "d/SITE/dossier0/invnomen/N.ABC");
    const std::string b = "D:\\SITE\\dossier0\\invnomen\\D.ABC";
    const std::string m = "D:\\SITE\\dossier0\\invnomas\\M.ABC";
    const std::string n = "D:\\SITE\\dossier0\\invnomen\\N.ABC";
    const std::pair<int, std::string> refus75b{err::AccesChemin, b}, refus75m{err::AccesChemin, m},
        refus75n{err::AccesChemin, n};
    const std::vector<std::pair<const char*, std::function<void()>>> cas = {
        {"lireTout", [&] { d.lireTout(b); }},
        {"ouvrir en lecture", [&] { d.ouvrir(b, Acces::Lecture, Partage::Partage); }},
        {"ouvrir en ajout", [&] { d.ouvrir(b, Acces::LectureEcriture, Partage::VerrouLectureEcriture)->ajouter("x"); }},
        {"ecrireTout", [&] { d.ecrireTout(b, "x"); }},
        {"longueur", [&] { d.longueur(b); }},
        {"supprimer", [&] { d.supprimer(b); }},
    };
    for (const auto& [quoi, f] : cas) EXPECT_EQ(echec(f), refus75b) << quoi;
    for (int essai = 0; essai < 2; ++essai) // the second time from the folders already walked
        EXPECT_EQ(echec([&] { d.lireTout(b); }), refus75b);
    EXPECT_EQ(echec([&] { d.lireTout(m); }), refus75m);
    EXPECT_EQ(echec([&] { d.ecrireTout(m, "y"); }), refus75m);
    EXPECT_EQ(echec([&] { d.creerDossier("D:\\SITE\\dossier0\\invnomas\\sous"); }).first, err::AccesChemin);
    EXPECT_EQ(echec([&] { d.lister("D:\\SITE\\dossier0\\invnomas"); }).first, err::AccesChemin);
    EXPECT_EQ(echec([&] { d.ouvrir(n, Acces::LectureEcriture); }), refus75n);
    EXPECT_EQ(echec([&] { d.ecrireTout(n, "z"); }), refus75n);
    // Nothing outside was read, changed or made.
    EXPECT_EQ(dehors.lire("cible.txt"), "secret");
    EXPECT_EQ(dehors.lire("dossier/M.ABC"), "00001MARTI");
    EXPECT_FALSE(fs::exists(dehors.chemin() / "nouveau.txt"));
    EXPECT_FALSE(fs::exists(dehors.chemin() / "dossier/sous"));
}

TEST_F(Confinement, UnLienQuiResteDansLaRacineEstSuivi)
{
    r.ecrire("c/partage/code.SSS", "codes");
    fs::create_symlink(r.chemin() / "c/partage", r.chemin() / "d/SITE/tables");
    fs::create_symlink("../../c/partage/code.SSS", r.chemin() / "d/SITE/code.SSS");
    EXPECT_EQ(d.lireTout("D:\\SITE\\TABLES\\CODE.SSS"), "codes");
    EXPECT_EQ(d.lireTout("D:\\SITE\\code.SSS"), "codes");
    d.ecrireTout("D:\\SITE\\tables\\autre.SSS", "a");
    EXPECT_EQ(r.lire("c/partage/autre.SSS"), "a");
}

TEST_F(Confinement, LeDossierDUnLecteurPeutEtreAilleurs)
{
    // The workstation keeps drive E in a folder of its own, or as a link to one.
    d.associerLecteur('E', dehors.chemin());
    EXPECT_EQ(d.lireTout("E:\\cible.txt"), "secret");
    fs::create_symlink(dehors.chemin(), r.chemin() / "f");
    EXPECT_EQ(d.lireTout("F:\\dossier\\M.ABC"), "00001MARTI");
    // What lies there is for that drive alone.
    fs::create_symlink(dehors.chemin() / "cible.txt", r.chemin() / "d/SITE/lien.txt");
    EXPECT_EQ(echec([&] { d.lireTout("D:\\SITE\\lien.txt"); }).first, err::AccesChemin);
}

TEST_F(Confinement, LesNomsQueLeSystemeNaPasPuFaireNeSontPasListes)
{
    const fs::path dossier = r.chemin() / "d/SITE/dossier0/invnumss";
    fs::create_directories(dossier);
    for (const std::string& n : {std::string("F1.ABC"), std::string("F2\n.ABC"), std::string("F3\xff.ABC"),
                                 std::string("F4.ABC "), std::string("F5?.ABC"), std::string("F6\\x.ABC"),
                                 cp1252::versUtf8("F7é.ABC"_w), std::string("F8\xc2\x81.ABC"),
                                 std::string(240, 'F')})
        std::ofstream(dossier / n).put('0');
    const std::string w = "D:\\SITE\\dossier0\\invnumss";
    EXPECT_EQ(d.lister(w, "F*", Disque::Genre::Fichiers), (std::vector<std::string>{"F1.ABC", "F7é.ABC"_w}));
    EXPECT_EQ(d.nomsEcartes(w),
              (std::vector<std::string>{"F2?.ABC", "F3?.ABC", "F4.ABC ", "F5?.ABC", "F6\\x.ABC", "F8?.ABC",
                                        std::string(240, 'F')}));
}

TEST_F(Confinement, UnEnregistrementTenuNApparaitQuEntier)
{
    const std::string j = "D:\\SITE\\dossier0\\P1.ABC";
    auto f = d.creerTenu(j, "enregistrement");
    EXPECT_EQ(r.lire("d/SITE/dossier0/P1.ABC"), "enregistrement");
    // Held: another open cannot take it, nor can a second record of that name be made.
    EXPECT_EQ(echec([&] { d.ouvrir(j, Acces::LectureEcriture, Partage::VerrouLectureEcriture); }).first,
              err::PermissionRefusee);
    EXPECT_EQ(echec([&] { d.creerTenu(j, "autre"); }).first, err::FichierExistant);
    EXPECT_EQ(echec([&] { d.creerTenu("D:\\SITE\\absent\\P1.ABC", "x"); }).first, err::CheminIntrouvable);
    EXPECT_EQ(f->lire(1, 100), "enregistrement");
    d.supprimerTenu(std::move(f));
    EXPECT_FALSE(fs::exists(r.chemin() / "d/SITE/dossier0/P1.ABC"));
    // Once its holder has closed it, anyone may take it.
    { auto g = d.creerTenu(j, "x"); }
    EXPECT_NO_THROW(d.ouvrir(j, Acces::LectureEcriture, Partage::VerrouLectureEcriture));
}

TEST_F(Confinement, LesTemporairesDesEcrivainsMortsSontEnleves)
{
    const fs::path dossier0 = r.chemin() / "d/SITE/dossier0";
    r.ecrire("d/SITE/dossier0/fixe.ABC.~qon999999.0", "mort");
    r.ecrire("d/SITE/dossier0/invnomen/L.ABC.~qon999999.1", "mort");
    r.ecrire("d/SITE/dossier0/auxil.ABC.~qon1.2", "vivant");
    // A live writer holds the first byte of its temporary.
    int fd = ::open((dossier0 / "auxil.ABC.~qon1.2").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_len = 1;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_EQ(d.nettoyerTemporairesDans("D:\\SITE\\dossier0"), 1);
    EXPECT_TRUE(fs::exists(dossier0 / "invnomen/L.ABC.~qon999999.1"));
    EXPECT_EQ(d.nettoyerTemporairesDans("D:\\SITE", true), 1);
    EXPECT_FALSE(fs::exists(dossier0 / "invnomen/L.ABC.~qon999999.1"));
    EXPECT_TRUE(fs::exists(dossier0 / "auxil.ABC.~qon1.2"));
    ::close(fd);
    EXPECT_EQ(d.nettoyerTemporairesDans("D:\\SITE", true), 1);
    EXPECT_FALSE(fs::exists(dossier0 / "auxil.ABC.~qon1.2"));
}

} // namespace
