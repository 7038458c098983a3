/*
 * Runs the main window's start-up on a complete site and compares its order, its markers and its
 * fatal reports with fixed lists. A recording screen notes each drawing call, while wrapped
 * loading functions and a step observer note the rest. The failure tests each damage one thing,
 * then check the box shown and the last screen call reached. The final tests take the last data
 * year and the backup reminder separately, as the start-up uses both.
 */
#include <gtest/gtest.h>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/tables.h"
#include "shell/principal.h"
#include "site_principal.h"

using essai::champs;
using essai::compte;

namespace {

// Records the screen operations in the order the sequence asks for them.
struct EcranTrace : EcranPrincipal {
    std::vector<std::string> appels;
    std::string legende;
    bool rouge = false;
    int nbDossiers = -1;
    void masquerAuxiliaires() override { appels.push_back("L1"); }
    void creerOptions() override { appels.push_back("L1b"); }
    void placerFenetre() override { appels.push_back("L2"); }
    // An empty string stands for no background image.
    std::string fond() override { appels.push_back("L3"); return ""; }
    std::string bandeau() override { appels.push_back("L4"); return "C:\\QON\\bandeau2.bmp"; }
    void zoneTravail() override { appels.push_back("L5"); }
    void creerOutilsStatistiques() override { appels.push_back("L6"); }
    void sousMenus() override { appels.push_back("L7"); }
    void menuPrincipal(const std::string& l, bool r) override { appels.push_back("L8"); legende = l; rouge = r; }
    void finDisposition() override { appels.push_back("L9"); }
    void afficherNombreDossiers(int n) override { appels.push_back("dossiers"); nbDossiers = n; }
    void montrer() override { appels.push_back("montrer"); }
    void focusMenu() override { appels.push_back("focus"); }
    // When set, the call is recorded first and then fails with a path in the error, so that a test
    // can see whether the report repeats it.
    bool rechercheEchoue = false;
    void ouvrirRecherche() override
    {
        appels.push_back("recherche");
        if (rechercheEchoue) throw ErreurSysteme(70, "D:\\VBKRXSSS\\dossier0\\invnomen\\A.KRX");
    }
};

// Bundles one start-up run with everything it records. The wrappers keep a pointer to this object,
// so it must stay where it was built.
struct Demarrage {
    EcranTrace ecran;
    std::vector<principal::Etat> etapes;
    std::vector<std::string> ordre; // screen calls and loading calls together
    principal::Appels appels;

    explicit Demarrage(bool traceAppels = true)
    {
        appels = principal::appelsParDefaut();
        if (!traceAppels) return;
        // Replaces a loading function with one that notes its name and then calls the former one.
        // The copy g is needed: calling f from inside its own replacement would recurse without
        // end. An empty function is noted and skipped.
        auto entourer = [this](std::function<void(Contexte&)>& f, const char* nom) {
            auto g = f;
            f = [this, g, nom](Contexte& c) { ordre.push_back(nom); if (g) g(c); };
        };
        entourer(appels.masque, "masque");
        entourer(appels.inverse, "inverse");
        entourer(appels.comptage, "comptage");
        entourer(appels.prepa, "prepa");
    }
    void lancer(Contexte& ctx)
    {
        principal::demarrer(ctx, ecran, appels, [this](const principal::Etat& e) { etapes.push_back(e); });
    }
};

} // namespace

TEST(Demarrage, EtapesDansLOrdreAvecLeursMarqueurs)
{
    essai::SitePrincipal s;
    Demarrage d;
    d.lancer(s.ctx);
    EXPECT_TRUE(s.dialogues->vus().empty());

    // The markers in force at the start of each step, and at each change inside one.
    std::vector<std::string> vus;
    // Each entry reads step:trap:line. A step number that repeats means a marker changed within
    // the step, as in "5:c:2" then "5:c:4". These two markers are what the fatal reports print, so
    // moving one in the sequence alters the messages expected further down.
    for (const auto& e : d.etapes) vus.push_back(std::to_string(e.etape) + ":" + e.piege + ":" + e.ligne);
    const std::vector<std::string> attendus = {
        "1:a:2", "2:a:2", "2:b:2", "3:b:2", "4:c:2", "5:c:2", "5:c:4", "6:c:5", "7:c:5", "8:d:5",
        "9:e:5", "10:e:6", "11:e:7", "12:e:7", "13:e:7", "13:e:8", "14:e:8", "15:e:8", "16:e:9",
        "17:e:9", "17:e:10", "17:prix:10", "18:prix:11", "19:prix:12", "20:prix:13", "21:prix:14",
        "22:prix:15", "23:prix:15", "24:prix:15", "25:prix:18", "26:prix:18", "26:prix:19",
    };
    EXPECT_EQ(vus, attendus);
    EXPECT_EQ(d.ecran.appels, (std::vector<std::string>{"L1", "L1b", "L2", "L3", "L4", "L5", "L6", "L7", "L8",
                                                         "L9", "dossiers", "montrer", "focus", "recherche"}));
    EXPECT_EQ(d.ordre, (std::vector<std::string>{"masque", "inverse", "comptage", "prepa"}));

    Contexte& c = s.ctx;
    // The fixture does not write this table: the start-up creates it, with one section.
    EXPECT_TRUE(c.disque->estFichier("D:\\VBKRXSSS\\tables\\code.SSS"));
    EXPECT_EQ(c.nbSections, 1);
    EXPECT_EQ(c.nbDossiers, 100);
    EXPECT_EQ(d.ecran.nbDossiers, 100);
    EXPECT_EQ(c.dossiers.nbDossiersInitial, 100);
    EXPECT_EQ(c.dossiers.nbInverses, 3);
    EXPECT_EQ(c.nbTeletrans, 1);
    // The base202 folder is empty, which gives the fallback year.
    EXPECT_EQ(c.derniereAnnee, 2023);
    EXPECT_EQ(c.tabLettres[1], "A");
    EXPECT_EQ(c.tabLettres[26], "Z");
    EXPECT_EQ(c.tabJoursMois[2], 28);
    // The week runs from 2 for Monday to 8 for Sunday.
    EXPECT_EQ(c.tabJoursSemaine[8], "Dimanche");
    EXPECT_EQ(c.tabJoursSemaine[2], "Lundi");
    EXPECT_EQ(c.menuCourant, "2");
    EXPECT_EQ(c.etatEcran, 11);
    EXPECT_EQ(d.ecran.legende, "&SAUVEGARDE");
    EXPECT_FALSE(d.ecran.rouge);
    // Neither date file existed. The start-up creates the backup one empty, giving a plain
    // caption, and the working date as 01011980, day first, from which the three fields below are
    // cut.
    EXPECT_EQ(s.lire("sauvegarde.txt"), "");
    EXPECT_EQ(s.lire("moulin.KRX"), "01011980");
    EXPECT_EQ(c.jourCourant, "01");
    EXPECT_EQ(c.moisCourant, "01");
    EXPECT_EQ(c.anneeCourante, "1980");
}

TEST(Demarrage, SectionsZeroDevientUneEtDateDeTravailLue)
{
    essai::SitePrincipal s;
    // The file says zero sections, padded to five characters, and the context must still end up
    // with one. The existing working date is read and left as it was.
    s.ecrire("tables\\code.SSS", "0    ");
    s.ecrire("moulin.KRX", "15032026");
    Demarrage d;
    d.lancer(s.ctx);
    EXPECT_EQ(s.ctx.nbSections, 1);
    EXPECT_EQ(s.ctx.jourCourant, "15");
    EXPECT_EQ(s.ctx.moisCourant, "03");
    EXPECT_EQ(s.ctx.anneeCourante, "2026");
    EXPECT_EQ(s.lire("moulin.KRX"), "15032026");
}

TEST(Demarrage, RapportsFatalsUnParPanne)
{
    // Each case spoils one thing in a fresh site. The last screen call tells how far the sequence
    // got: a bad backup date stops after L7, before the menu that would show the reminder is
    // drawn.
    struct Cas {
        const char* nom;
        std::function<void(essai::SitePrincipal&)> preparer;
        std::string message;
        const char* dernierAppel; // the last screen call before the stop
    };
    const std::string veuillez = "  Veuillez notez : \r\n\r\nPiège = "_w;
    // Path in hand, then trap marker, then line marker. The last three cases have messages of
    // their own without markers.
    auto rapport = [&](const std::string& chemin, const char* p, const char* l) {
        return chemin + veuillez + p + "\r\nLigneErreur$ = " + l;
    };
    // Declared outside the cases because the lock must outlive the function that takes it and last
    // through the start-up.
    std::unique_ptr<Fichier> verrou;
    const std::vector<Cas> cas = {
        {"date de sauvegarde invalide", [](auto& s) { s.ecrire("sauvegarde.txt", "31022024\r\n"); },
         rapport("D:\\VBKRXSSS\\sauvegarde.txt", "e", "8"), "L7"},
        {"fiche signalétique abîmée", [](auto& s) { s.ecrire("tables\\signal1.sss", compte(14) + compte(1) + champs({"Nom"})); },
         rapport("D:\\VBKRXSSS\\tables\\signal1.sss", "e", "9"), "L9"},
        {"prix au-delà de 2040", [](auto& s) { s.ecrire("tables\\nsignal2.SSS", "1\t2041\t0101\t3112\t9\r\n"); },
         rapport("D:\\VBKRXSSS\\tables\\nsignal2.sss", "e", "10"), "L9"},
        {"dossier des réglages absent", [](auto& s) { s.ctx.cheminReglages = "D:\\VBabsent"; },
         rapport("D:\\VBabsent\\masque.SSS", "prix", "11"), "L9"},
        {"masque absent", [](auto& s) { s.ctx.disque->supprimer("D:\\VBkodlaf\\masque.SSS"); },
         rapport("D:\\VBkodlaf\\masque.SSS", "prix", "11"), "L9"},
        {"inverse absent", [](auto& s) { s.ctx.disque->supprimer("D:\\VBkodlaf\\inverse.SSS"); },
         rapport("D:\\VBkodlaf\\inverse.SSS", "prix", "12"), "L9"},
        {"auxil verrouillé", [&](auto& s) {
             verrou = s.ctx.disque->ouvrir("D:\\VBKRXSSS\\dossier0\\auxil.KRX", Acces::LectureEcriture,
                                           Partage::VerrouLectureEcriture);
         }, rapport("D:\\VBKRXSSS\\dossier0\\auxil.KRX", "prix", "13"), "L9"},
        {"dossier0 absent", [](auto& s) {
             // The folder is emptied before it is removed. The report names the file sought, not
             // the missing folder, so it is the same as for the locked file.
             s.ctx.disque->supprimer("D:\\VBKRXSSS\\dossier0\\auxil.KRX");
             s.ctx.disque->supprimerDossier("D:\\VBKRXSSS\\dossier0");
         }, rapport("D:\\VBKRXSSS\\dossier0\\auxil.KRX", "prix", "13"), "L9"},
        {"ancienne table de télétransmission abîmée", [](auto& s) {
             // With the current table gone, the start-up turns to the old one, whose header holds
             // 2 and 28 but is followed by a single field. The report still names auxil.KRX, and
             // line marker 17 does not occur in a normal run, where 15 is followed by 18.
             s.ctx.disque->supprimer("D:\\VBKRXSSS\\tables\\oxutrans.SSS");
             s.ecrire("tables\\newtrans.SSS", compte(2) + compte(28) + champs({"1"}));
         }, rapport("D:\\VBKRXSSS\\dossier0\\auxil.KRX", "prix", "17"), "dossiers"},
        {"date de travail tronquée", [](auto& s) { s.ecrire("moulin.KRX", "0101"); },
         rapport("D:\\VBKRXSSS\\moulin.KRX", "prix", "18"), "montrer"},
        {"date de prix de trois caractères", [](auto& s) { s.ecrire("tables\\nsignal2.SSS", "1\t2024\t101\t3112\t9\r\n"); },
         "Voir date repère prix !!!"_w, "L9"},
        {"deux index seulement", [](auto& s) {
             // Changes just the leading digit of the count, so the definitions themselves stay
             // intact while three are no longer announced.
             std::string t = s.ctx.disque->lireTout("D:\\VBkodlaf\\inverse.SSS");
             s.ctx.disque->ecrireTout("D:\\VBkodlaf\\inverse.SSS", "2" + t.substr(1));
         }, "Voir définition des 3 fichiers inverse"_w, "L9"},
        {"dossier tables absent", [](auto& s) {
             for (const auto& n : s.ctx.disque->lister("D:\\VBKRXSSS\\tables"))
                 s.ctx.disque->supprimer("D:\\VBKRXSSS\\tables\\" + n);
             s.ctx.disque->supprimerDossier("D:\\VBKRXSSS\\tables");
         }, "D:\\VBKRXSSS\\tables\\code.SSS  absent", "L6"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        essai::SitePrincipal s;
        c.preparer(s);
        s.dialogues->attendMessage(c.message);
        Demarrage d;
        EXPECT_THROW(d.lancer(s.ctx), FinProgramme);
        s.dialogues->verifierFin();
        ASSERT_FALSE(d.ecran.appels.empty());
        EXPECT_EQ(d.ecran.appels.back(), c.dernierAppel);
        // Releases the file before the site it belongs to is destroyed and the next case starts.
        verrou.reset();
    }
}

TEST(Demarrage, SiteNeufSansTeletransmissionContinue)
{
    essai::SitePrincipal s;
    // Neither the current nor the old table exists, which is a warning and not a failure: the run
    // goes on to the search panel with no destination.
    s.ctx.disque->supprimer("D:\\VBKRXSSS\\tables\\oxutrans.SSS");
    s.dialogues->attendMessage(tables::messageSansTeletrans());
    Demarrage d;
    d.lancer(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.nbTeletrans, 0);
    EXPECT_EQ(d.ecran.appels.back(), "recherche");
}

TEST(Demarrage, AvertissementsDeLaFicheNArretentPas)
{
    essai::SitePrincipal s;
    std::string f = compte(14) + compte(1);
    // Fourteen pairs with empty values: the structure is sound, so the sheet loads, and the blanks
    // cause two warnings. These are matched by their first word.
    for (int i = 0; i < 14; ++i) f += champs({"L", ""});
    s.ecrire("tables\\signal1.sss", f);
    s.dialogues->attendMessageDebut("Rectifier").attendMessageDebut("Indiquer");
    Demarrage d;
    d.lancer(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_EQ(s.ctx.cleSite, "");
}

TEST(DerniereAnnee, ToutesLesDecennies)
{
    struct Cas { std::vector<std::string> fichiers; int annee; };
    // The year comes from names such as AD202612, in either case and with any extension of the
    // examples, not just the site's. The highest year wins across decade folders: 202912 and
    // 203001 give 2030. A folder like base20X and a file that merely starts with "ad" are passed
    // over, leaving 2023.
    const std::vector<Cas> cas = {
        {{"base202\\AD202401.ABC", "base202\\ad202612.abc"}, 2026},
        {{}, 2023},
        {{"base201\\AD201905.KRX"}, 2019},
        {{"base202\\AD202912.KRX", "base203\\AD203001.KRX"}, 2030},
        {{"base202\\adresse.txt", "base20X\\AD209901.KRX"}, 2023},
    };
    for (const auto& c : cas) {
        essai::SitePrincipal s;
        for (const auto& f : c.fichiers) {
            s.ctx.disque->creerDossiers("D:\\VBKRXSSS\\" + f.substr(0, f.find('\\')));
            s.ecrire(f, "");
        }
        EXPECT_EQ(principal::derniereAnnee(s.ctx), c.annee) << (c.fichiers.empty() ? "" : c.fichiers.back());
    }
}

TEST(RappelSauvegarde, JoursDepuisLaDerniereSauvegarde)
{
    struct Cas { int jour; const char* legende; bool rouge; };
    // The reminder starts at eight days: from 1 March, the 9th gives 8 days in red, while the 8th
    // gives 7 and the plain caption.
    const Cas cas[] = {{9, "&SAUVEGARDE\r\n 8 jours", true}, {8, "&SAUVEGARDE", false}, {1, "&SAUVEGARDE", false}};
    for (const auto& c : cas) {
        essai::SitePrincipal s;
        s.ctx.horloge->fixer({2024, 3, c.jour, 9, 0, 0});
        s.ecrire("sauvegarde.txt", "01032024\r\n");
        auto l = principal::legendeSauvegarde(s.ctx);
        EXPECT_EQ(l.texte, c.legende);
        EXPECT_EQ(l.rouge, c.rouge);
    }
    essai::SitePrincipal s;
    // From 28 February 2024 to 1 March 2025 is 367 days, because 29 February 2024 lies between
    // them.
    s.ctx.horloge->fixer({2025, 3, 1, 9, 0, 0});
    s.ecrire("sauvegarde.txt", "28022024\r\n");
    EXPECT_EQ(principal::legendeSauvegarde(s.ctx).texte, "&SAUVEGARDE\r\n 367 jours");
    // Seven characters, letters for the day, day zero, and 29 February in a common year: each must
    // raise a type mismatch rather than give a day count.
    for (const char* mauvais : {"3102202", "AB032024", "00032024", "29022023"}) {
        s.ecrire("sauvegarde.txt", mauvais);
        // Caught by hand so that the error number can be checked as well as the type.
        try {
            principal::legendeSauvegarde(s.ctx);
            ADD_FAILURE() << mauvais;
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), err::TypeIncompatible);
        }
    }
}

TEST(Demarrage, PanneDuPanneauDeRechercheRapporteeSansChemin)
{
    essai::SitePrincipal s;
    Demarrage d;
    d.ecran.rechercheEchoue = true;
    // The error carries the path of an index file, yet the box starts directly with the fixed
    // text. The markers are those of the last step, prix and 19.
    s.dialogues->attendMessage("  Veuillez notez : \r\n\r\nPiège = prix\r\nLigneErreur$ = 19"_w);
    EXPECT_THROW(d.lancer(s.ctx), FinProgramme);
    s.dialogues->verifierFin();
}
