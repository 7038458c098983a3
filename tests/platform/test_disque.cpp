// The file API on Windows paths: folders, copies, deletions, renames, listings, appends,
// lengths, records, lines, and the error numbers the handlers branch on.
#include <gtest/gtest.h>

#include <functional>

#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "echec_essai.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

using essai::echec;

// Drives the file API from two sides at once: files laid down on the host by the temporary root
// are reached through Windows paths, and what the API writes is looked up again on the host. A
// test that used the API for both halves could not see a wrong folder, a wrong spelling or a
// second file differing by case. Each fixture test starts on a new root, where a drive is a folder
// named by its small letter, so D:\x is d/x. Within one test the steps build on one another, so
// their order counts.
class DisqueEssai : public ::testing::Test {
protected:
    // Declared before d because members are built in declaration order and d takes its path from
    // here; in reverse order at the end, d goes before the root does.
    essai::RacineTemporaire r;
    Disque d{r.chemin()};
};

TEST_F(DisqueEssai, CheminsWindows)
{
    r.ecrire("d/VBKRX/Tables/code.SSS", "abc");
    const fs::path attendu = r.chemin() / "d/VBKRX/Tables/code.SSS";
    // Each spelling bends a rule: letter case, slash direction, doubled separators, a "." step, a
    // ".." step, no separator after the drive. dossier0 does not exist, so the ".." after it has
    // to be resolved on the text of the path, without asking the disk.
    for (const char* c : {"D:\\VBKRX\\Tables\\code.SSS", "d:/vbkrx/tables/CODE.sss", "D:\\VBKRX/TABLES\\Code.Sss",
                          "D:\\\\VBKRX\\.\\tables\\\\code.SSS", "D:\\VBKRX\\dossier0\\..\\Tables\\code.SSS",
                          "D:VBKRX\\Tables\\code.SSS"}) {
        SCOPED_TRACE(c);
        // The answer carries the spelling found on the disk, even when the caller wrote it all in
        // small letters.
        EXPECT_EQ(d.hote(c), attendu);
        EXPECT_EQ(d.lireTout(c), "abc");
    }
    // A path without a drive is on C:; ".." never climbs above the drive.
    EXPECT_EQ(d.hote("\\basic\\poste.bat"), r.chemin() / "c/basic/poste.bat");
    EXPECT_EQ(d.hote("C:\\..\\..\\etc\\passwd"), r.chemin() / "c/etc/passwd");
    // VBKRX is taken off by the first ".."; the other two find nothing left to take off, and x
    // lands directly in d.
    EXPECT_EQ(d.hote("D:\\VBKRX\\..\\..\\..\\x"), r.chemin() / "d/x");
    // New names are made as written, under the existing folders' own spelling.
    d.creerDossier("d:\\vbkrx\\TRAVAIL");
    d.ecrireTout("D:\\VBKRX\\travail\\Général.txt"_w, "g");
    // The Windows name holds é as the single byte E9 while the host name holds it in UTF-8 as C3
    // A9, hence the conversion before looking on the host.
    EXPECT_TRUE(fs::exists(r.chemin() / "d/VBKRX/TRAVAIL" / cp1252::versUtf8("Général.txt"_w)));
    // Folding A to Z alone would miss this file: É and é must match too.
    EXPECT_EQ(d.lireTout("D:\\vbkrx\\Travail\\GÉNÉRAL.TXT"_w), "g");
    // Listings come back in code page bytes, ready to be used in another path, not in the host's
    // UTF-8.
    EXPECT_EQ(d.lister("D:\\VBKRX\\TRAVAIL"), std::vector<std::string>{"Général.txt"_w});
    // Blanks and dots ending a name are dropped, as Windows does.
    d.ecrireTout("D:\\VBKRX\\moulin  ", "m");
    EXPECT_TRUE(fs::exists(r.chemin() / "d/VBKRX/moulin"));
    // The trimming holds for folders inside the path as well as for the last name, and when
    // looking up as well as when creating.
    EXPECT_EQ(d.lireTout("D:\\VBKRX \\MOULIN."), "m");
    d.renommer("D:\\VBKRX\\moulin", "D:\\VBKRX\\sauvegarde.txt ");
    EXPECT_TRUE(fs::exists(r.chemin() / "d/VBKRX/sauvegarde.txt"));
}

TEST_F(DisqueEssai, LecteurAilleurs)
{
    r.ecrire("serveur/partage/VBKRX/methode", "m");
    d.associerLecteur('E', r.chemin() / "serveur/partage");
    EXPECT_EQ(d.lireTout("e:\\vbkrx\\METHODE"), "m");
    // The ".." steps stop at the folder the drive is mapped to, serveur/partage, and not at the
    // root above it.
    EXPECT_EQ(d.hote("E:\\..\\..\\x"), r.chemin() / "serveur/partage/x");
    EXPECT_EQ(d.hote("D:\\x"), r.chemin() / "d/x"); // the others stay under the root
}

TEST_F(DisqueEssai, NomFaitParUnAutrePosteALInstant)
{
    // Another workstation makes CODE.SSS right after this one has listed the folder: this
    // one writes into it rather than making a second file that differs by case only.
    d.creerDossiers("D:\\VBKRX\\tables");
    d.ecrireTout("D:\\VBKRX\\tables\\signal1.SSS", "s");
    // The listing matters beyond its count: it lets d see the folder before the other file
    // appears, so anything remembered from it is out of date afterwards.
    EXPECT_EQ(d.lister("D:\\VBKRX\\tables").size(), 1u);
    // Written through r, behind the back of d, which gets no notice of the new name.
    r.ecrire("d/VBKRX/tables/CODE.SSS", "de l'autre poste");
    d.ecrireTout("D:\\VBKRX\\tables\\code.sss", "d'ici");
    EXPECT_EQ(d.lister("D:\\VBKRX\\tables"), (std::vector<std::string>{"CODE.SSS", "signal1.SSS"}));
    // Read by its exact host name, which shows that the text went into the other workstation's
    // file.
    EXPECT_EQ(r.lire("d/VBKRX/tables/CODE.SSS"), "d'ici");
    // And a name it removed is seen as gone.
    fs::remove(r.chemin() / "d/VBKRX/tables/CODE.SSS");
    EXPECT_FALSE(d.existe("D:\\VBKRX\\tables\\code.sss"));
}

TEST_F(DisqueEssai, NumerosDErreur)
{
    r.ecrire("c/basic/ZZACCSSS.1", "00000");
    r.ecrire("c/basic/lecture.seule", "ro");
    // Mode 0444 takes the write permission from the owner too. On Linux, deleting or replacing a
    // file depends on the folder's permissions, so the 75 expected from Kill and from a rewrite
    // has to come from a look at the file's own mode.
    fs::permissions(r.chemin() / "c/basic/lecture.seule", fs::perms(0444));
    r.ecrire("c/plein/un.txt", "1");
    // chemin is the path the error must carry: the caller's own spelling, with slashes turned, so
    // C:/nulle/part.txt comes back as C:\nulle\part.txt.
    struct Cas { const char* quoi; std::function<void()> f; int numero; const char* chemin; };
    // A missing name in an existing folder gives 53, a missing folder 76, and something present
    // that forbids the action 75. Positions and records count from 1: ZZACCSSS.1 has 5 bytes, so 3
    // bytes from position 4 run one past the end and give 62. /dev/full is the Linux device whose
    // writes fail for lack of space; its path keeps its slashes. The cases share one disk, so one
    // that changed a file would disturb those after it.
    const Cas cas[] = {
        {"read an absent file", [&] { d.lireTout("C:\\basic\\absent.SSS"); }, 53, "C:\\basic\\absent.SSS"},
        {"read in an absent folder", [&] { d.lireTout("C:/nulle/part.txt"); }, 76, "C:\\nulle\\part.txt"},
        {"open for input, absent", [&] { d.ouvrir("C:\\basic\\x", Acces::Lecture); }, 53, "C:\\basic\\x"},
        {"open for output, no folder", [&] { d.ouvrir("C:\\nulle\\x", Acces::Ecriture); }, 76, "C:\\nulle\\x"},
        {"rewrite, no folder", [&] { d.ecrireTout("C:\\nulle\\x", "a"); }, 76, "C:\\nulle\\x"},
        {"length of an absent file", [&] { d.longueur("C:\\basic\\x"); }, 53, "C:\\basic\\x"},
        {"length, no folder", [&] { d.longueur("C:\\nulle\\x"); }, 76, "C:\\nulle\\x"},
        {"MkDir of an existing folder", [&] { d.creerDossier("C:\\BASIC"); }, 75, "C:\\BASIC"},
        {"MkDir without its parent", [&] { d.creerDossier("C:\\a\\b"); }, 76, "C:\\a\\b"},
        {"Kill of an absent file", [&] { d.supprimer("C:\\basic\\x"); }, 53, "C:\\basic\\x"},
        {"Kill, no folder", [&] { d.supprimer("C:\\nulle\\x"); }, 76, "C:\\nulle\\x"},
        {"Kill of a pattern matching nothing", [&] { d.supprimer("C:\\basic\\*.tmp"); }, 53, "C:\\basic\\*.tmp"},
        {"Kill of a read-only file", [&] { d.supprimer("C:\\basic\\lecture.seule"); }, 75, "C:\\basic\\lecture.seule"},
        {"RmDir of a folder with files", [&] { d.supprimerDossier("C:\\plein"); }, 75, "C:\\plein"},
        {"RmDir of an absent folder", [&] { d.supprimerDossier("C:\\nulle"); }, 76, "C:\\nulle"},
        {"write to a read-only file", [&] { d.ouvrir("C:\\basic\\lecture.seule", Acces::LectureEcriture); }, 75, "C:\\basic\\lecture.seule"},
        {"rewrite a read-only file", [&] { d.ecrireTout("C:\\basic\\lecture.seule", "x"); }, 75, "C:\\basic\\lecture.seule"},
        {"open a folder", [&] { d.ouvrir("C:\\basic", Acces::Lecture); }, 75, "C:\\basic"},
        {"rewrite over a folder", [&] { d.ecrireTout("C:\\plein", "x"); }, 75, "C:\\plein"},
        {"rename onto an existing name", [&] { d.renommer("C:\\basic\\ZZACCSSS.1", "C:\\basic\\LECTURE.seule"); }, 58, "C:\\basic\\LECTURE.seule"},
        {"rename an absent file", [&] { d.renommer("C:\\basic\\x", "C:\\basic\\y"); }, 53, "C:\\basic\\x"},
        {"rename into an absent folder", [&] { d.renommer("C:\\basic\\ZZACCSSS.1", "C:\\nulle\\y"); }, 76, "C:\\nulle\\y"},
        {"a name with *", [&] { d.lireTout("C:\\basic\\a*b"); }, 52, "C:\\basic\\a*b"},
        {"a name with |", [&] { d.ecrireTout("C:\\basic\\a|b", "x"); }, 52, "C:\\basic\\a|b"},
        {"a name with :", [&] { d.creerDossier("C:\\basic\\a:b"); }, 52, "C:\\basic\\a:b"},
        {"a name of blanks", [&] { d.ecrireTout("C:\\basic\\   ", "x"); }, 52, "C:\\basic\\   "},
        {"a folder with ?", [&] { d.ouvrir("C:\\ba?ic\\ZZACCSSS.1", Acces::Lecture); }, 52, "C:\\ba?ic\\ZZACCSSS.1"},
        {"input past the end", [&] { d.ouvrir("C:\\basic\\ZZACCSSS.1", Acces::Lecture)->lireExact(4, 3); }, 62, "C:\\basic\\ZZACCSSS.1"},
        {"record 0", [&] { d.ouvrir("C:\\basic\\ZZACCSSS.1", Acces::Lecture)->lireEnreg(0, 5); }, 63, "C:\\basic\\ZZACCSSS.1"},
        {"write a file opened for input", [&] { d.ouvrir("C:\\basic\\ZZACCSSS.1", Acces::Lecture)->ecrire(1, "x"); }, 54, "C:\\basic\\ZZACCSSS.1"},
        {"read a file opened for output", [&] { d.ouvrir("C:\\basic\\sortie", Acces::Ecriture)->lire(1, 1); }, 54, "C:\\basic\\sortie"},
        {"write into a file opened for append", [&] { d.ouvrir("C:\\basic\\ZZACCSSS.1", Acces::Ajout)->ecrire(1, "x"); }, 54, "C:\\basic\\ZZACCSSS.1"},
        {"disk full", [&] { d.ouvrir("/dev/full", Acces::Ajout)->ajouter("x"); }, 61, "/dev/full"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        auto [n, chemin] = echec(c.f);
        EXPECT_EQ(n, c.numero);
        EXPECT_EQ(chemin, c.chemin);
    }
    // Nothing of those failures touched the files.
    EXPECT_EQ(r.lire("c/basic/ZZACCSSS.1"), "00000");
    EXPECT_EQ(r.lire("c/basic/lecture.seule"), "ro");
    EXPECT_TRUE(fs::exists(r.chemin() / "c/plein/un.txt"));
    // MkDir of a\b must not make the parent on its way to failing.
    EXPECT_FALSE(fs::exists(r.chemin() / "c/a"));
}

TEST(Erreurs, DescriptionsEnFrancais)
{
    // 1234 has no text of its own and falls back on the general one. The descriptions are code
    // page text, so they are converted before being compared with these UTF-8 literals.
    const std::pair<int, const char*> cas[] = {
        {6, "Dépassement de capacité"},
        {9, "L'indice n'appartient pas à la sélection"},
        {13, "Type incompatible"},
        {52, "Nom ou numéro de fichier incorrect"},
        {53, "Fichier introuvable"},
        {54, "Mode d'accès au fichier incorrect"},
        {57, "Erreur d'entrée/sortie de périphérique"},
        {58, "Fichier déjà existant"},
        {61, "Disque plein"},
        {62, "L'entrée dépasse la fin de fichier"},
        {63, "Numéro d'enregistrement incorrect"},
        {70, "Permission refusée"},
        {75, "Erreur d'accès au chemin/fichier"},
        {76, "Chemin d'accès introuvable"},
        {482, "Erreur d'imprimante"},
        {1234, "Erreur définie par l'application ou par l'objet"},
    };
    for (const auto& [n, texte] : cas) EXPECT_EQ(cp1252::versUtf8(descriptionErreur(n)), texte) << n;
    ErreurSysteme e(53, "C:\\basic\\poste.bat");
    EXPECT_EQ(cp1252::versUtf8(e.what()), "Erreur 53 : Fichier introuvable (C:\\basic\\poste.bat)");
    EXPECT_EQ(e.description(), descriptionErreur(53));
}

TEST_F(DisqueEssai, DossiersCopiesSuppressionsRenommages)
{
    d.creerDossier("D:\\VBKRX");
    // Makes both missing levels at once, where creerDossier raises 76 if the parent is missing and
    // 75 if the folder is already there.
    d.creerDossiers("D:\\VBKRX\\dossier0\\R07");
    d.creerDossiers("D:\\vbkrx\\DOSSIER0\\r07"); // every level already there: no error
    EXPECT_TRUE(d.estDossier("D:\\VBKRX\\dossier0\\R07"));
    // Asked on the host, where a second tree in small letters would be a different folder.
    EXPECT_FALSE(fs::exists(r.chemin() / "d/vbkrx"));

    d.ecrireTout("D:\\VBKRX\\dossier0\\R07\\ZDO00007.SSS", "bloc");
    d.copier("D:\\vbkrx\\dossier0\\r07\\zdo00007.sss", "D:\\VBKRX\\copie.SSS");
    EXPECT_EQ(r.lire("d/VBKRX/copie.SSS"), "bloc");
    // Both names lead to one file, so emptying the target before reading the source would lose the
    // content.
    d.copier("D:\\VBKRX\\copie.SSS", "D:\\VBKRX\\COPIE.sss"); // onto itself
    EXPECT_EQ(d.lireTout("D:\\VBKRX\\copie.SSS"), "bloc");
    EXPECT_EQ(echec([&] { d.copier("D:\\VBKRX\\absent", "D:\\VBKRX\\x"); }).first, 53);
    EXPECT_FALSE(d.existe("D:\\VBKRX\\x"));

    // A change of case only is a rename; the content goes along.
    d.renommer("D:\\VBKRX\\copie.SSS", "D:\\VBKRX\\COPIE.SSS");
    // The listed spelling is the proof: a test of existence ignores case and would pass without
    // any rename.
    EXPECT_EQ(d.lister("D:\\VBKRX", "copie*"), std::vector<std::string>{"COPIE.SSS"});
    d.renommer("D:\\VBKRX\\copie.sss", "D:\\VBKRX\\dossier0\\déplacé.SSS"_w);
    EXPECT_EQ(d.lireTout("D:\\VBKRX\\DOSSIER0\\DÉPLACÉ.sss"_w), "bloc");
    EXPECT_FALSE(d.existe("D:\\VBKRX\\COPIE.SSS"));
    d.renommer("D:\\VBKRX\\dossier0\\R07", "D:\\VBKRX\\dossier0\\R08"); // a folder
    EXPECT_TRUE(d.estFichier("D:\\VBKRX\\dossier0\\R08\\ZDO00007.SSS"));

    // Kill with a pattern takes the matching files only.
    for (const char* n : {"a.tmp", "B.TMP", "c.txt"}) d.ecrireTout(Disque::joindre("D:\\VBKRX\\dossier0\\R08", n), n);
    // A folder whose name fits the pattern, to show that Kill passes over it.
    d.creerDossier("D:\\VBKRX\\dossier0\\R08\\sous.tmp");
    d.supprimer("D:\\VBKRX\\dossier0\\R08\\*.tmp");
    // The order ignores case: by plain bytes ZDO00007.SSS would come first, as Z is before the
    // small letters.
    EXPECT_EQ(d.lister("D:\\VBKRX\\dossier0\\R08"), (std::vector<std::string>{"c.txt", "sous.tmp", "ZDO00007.SSS"}));
    // Named outright, a folder is still no file for Kill, which answers 53 as for an absent one.
    EXPECT_EQ(echec([&] { d.supprimer("D:\\VBKRX\\dossier0\\R08\\sous.tmp"); }).first, 53);
    d.supprimer("D:\\VBKRX\\dossier0\\R08\\C.TXT");
    d.supprimer("D:\\VBKRX\\dossier0\\R08\\zdo00007.sss");
    // The files went first because RmDir refuses a folder that still holds something; for the same
    // reason the inner folder goes before R08.
    d.supprimerDossier("D:\\VBKRX\\dossier0\\R08\\SOUS.TMP");
    d.supprimerDossier("D:\\VBKRX\\dossier0\\r08");
    EXPECT_FALSE(d.existe("D:\\VBKRX\\dossier0\\R08"));
}

TEST_F(DisqueEssai, ListesAvecMotifs)
{
    for (const char* n : {"AD202601.SSS", "ad202602.sss", "AD202603.CIB", "EX202601.SSS", "moulin", "fe012026"})
        r.ecrire(std::string("d/VBKRX/base202/") + n, "x");
    fs::create_directories(r.chemin() / "d/VBKRX/base202/AD2026");
    const std::string dossier = "D:\\VBKRX\\BASE202";
    using V = std::vector<std::string>;
    struct Cas { const char* motif; Disque::Genre genre; V attendu; };
    const Cas cas[] = {
        {"*", Disque::Genre::Tout, {"AD2026", "AD202601.SSS", "ad202602.sss", "AD202603.CIB", "EX202601.SSS", "fe012026", "moulin"}},
        {"*.*", Disque::Genre::Fichiers, {"AD202601.SSS", "ad202602.sss", "AD202603.CIB", "EX202601.SSS", "fe012026", "moulin"}},
        {"*.sss", Disque::Genre::Tout, {"AD202601.SSS", "ad202602.sss", "EX202601.SSS"}},
        {"AD2026??.*", Disque::Genre::Tout, {"AD202601.SSS", "ad202602.sss", "AD202603.CIB"}},
        {"ad*", Disque::Genre::Dossiers, {"AD2026"}},
        {"*.", Disque::Genre::Fichiers, {"fe012026", "moulin"}},
        {"FE??2026", Disque::Genre::Tout, {"fe012026"}},
        {"*.xls", Disque::Genre::Tout, {}},
    };
    for (const auto& c : cas) EXPECT_EQ(d.lister(dossier, c.motif, c.genre), c.attendu) << c.motif;
    // The pattern may end the folder's path, as Dir takes it.
    EXPECT_EQ(d.lister(dossier + "\\EX*"), V{"EX202601.SSS"});
    // An absent folder gives an empty list here, not error 76.
    EXPECT_EQ(d.lister("D:\\VBKRX\\absent"), V{});
    // A name made meanwhile is listed.
    d.ecrireTout(dossier + "\\AD202604.SSS", "y");
    // Three names matched before, AD202601, ad202602 and EX202601; the new one makes four.
    EXPECT_EQ(d.lister(dossier, "*.SSS").size(), 4u);
}

TEST_F(DisqueEssai, AjoutLongueurCreationEnregistrementsLignes)
{
    d.creerDossier("C:\\QON");
    // Opening for read-write creates the file.
    d.creerSiAbsent("C:\\QON\\ZZpilSSS.1");
    EXPECT_TRUE(d.estFichier("C:\\qon\\zzpilsss.1"));
    EXPECT_EQ(d.longueur("C:\\QON\\ZZpilSSS.1"), 0);
    d.ecrireTout("C:\\QON\\ZZpilSSS.1", "12345");
    d.creerSiAbsent("C:\\QON\\zzpilsss.1"); // an existing file keeps its content
    EXPECT_EQ(d.lireTout("C:\\QON\\ZZpilSSS.1"), "12345");

    d.ajouter("C:\\QON\\inout", "ab");
    // The other spelling must reach the same file, or the length below would be 2 and not 4.
    d.ajouter("C:\\qon\\INOUT", "cd");
    EXPECT_EQ(d.lireTout("C:\\QON\\inout"), "abcd");
    EXPECT_EQ(d.longueur("c:/qon/inout"), 4);

    {
        // The block ends f, and the lock it asked for, before the same file is opened again below.
        auto f = d.ouvrir("C:\\QON\\fixe", Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        // The record length is that of the text: record 3 of 4 bytes begins at byte (3 - 1) * 4 +
        // 1 = 9 and ends at 12, which is the length found although record 2 was never written.
        f->ecrireEnreg(3, "CCCC");
        f->ecrireEnreg(1, "AAAA");
        EXPECT_EQ(f->longueur(), 12);
        EXPECT_EQ(f->lireEnreg(3, 4), "CCCC");
        // Bytes 5 to 8 were skipped over and read back as zeros.
        EXPECT_EQ(f->lireEnreg(2, 4), std::string(4, '\0'));
        // Record 4 would begin at byte 13, past the 12 there are.
        EXPECT_EQ(echec([&] { f->lireEnreg(4, 4); }).first, 62);
        // Ten bytes are asked for from position 11 and two remain: lire gives back what there is,
        // where lireExact raises 62.
        EXPECT_EQ(f->lire(11, 10), "CC");
        f->tronquer(4);
        EXPECT_EQ(f->longueur(), 4);
    }
    // Open for output empties the file.
    d.ouvrir("C:\\QON\\fixe", Acces::Ecriture)->ecrire(1, "z");
    EXPECT_EQ(d.lireTout("C:\\QON\\fixe"), "z");

    {
        // The file does not exist yet: opening for append creates it.
        auto f = d.ouvrir("C:\\QON\\general.txt", Acces::Ajout);
        f->ecrireLigne("un\tdeux");
        f->ecrireLigne("");
        f->ecrireLigne("trois");
    }
    // Adds the text with no line ending, so the last line stops at the end of the file and must
    // still be read.
    d.ajouter("C:\\QON\\general.txt", "sans fin");
    auto f = d.ouvrir("C:\\QON\\general.txt", Acces::Lecture, Partage::Partage);
    std::vector<std::string> lignes;
    std::string l;
    while (!f->finFichier() && f->lireLigne(l)) lignes.push_back(l);
    EXPECT_EQ(lignes, (std::vector<std::string>{"un\tdeux", "", "trois", "sans fin"}));
    // At the end lireLigne answers false; it does not raise 62.
    EXPECT_FALSE(f->lireLigne(l));
}

} // namespace
