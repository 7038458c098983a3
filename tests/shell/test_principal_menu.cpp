/*
 * Checks the main menu and the dispatcher behind its buttons, using a test site wherever
 * dialogues, files or program launches are involved. The menu side covers captions and placement
 * of buttons, the sorted list of codes, the billing portal and error handling. The dispatcher side
 * turns a menu and a button index into an action and covers the questions, recounts and error
 * guard around it. Expected dialogues are queued before the call that consumes them, and
 * FinProgramme is the exception that ends the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/tables.h"
#include "shell/dispatcher.h"
#include "shell/principal.h"
#include "site_principal.h"

using essai::champs;
using essai::compte;

// A button is known by its position, so hidden entries keep their slot. sousMenu(3) shows 1, 2, 3,
// 6 and 7 out of eight, the same indices that route() maps for menu "4"; dropping a hidden entry
// would shift later buttons onto other actions.
TEST(MenuPrincipal, SousMenus)
{
    auto a = principal::sousMenu(3);
    ASSERT_EQ(a.legendes.size(), 8u);
    std::vector<std::string> visibles;
    for (size_t i = 0; i < a.legendes.size(); ++i)
        if (a.visibles[i]) visibles.push_back(std::to_string(i) + " " + a.legendes[i]);
    EXPECT_EQ(visibles, (std::vector<std::string>{"1 Etablissement", "2 Caisses", "3 Transmissions",
                                                  "6 Prix de journée"_w, "7 Quitter"}));
    auto st = principal::sousMenu(6);
    EXPECT_EQ(st.legendes.size(), 6u);
    EXPECT_EQ(st.pas, 400);
    EXPECT_EQ(st.hauteur, 250);
    EXPECT_EQ(st.legendes.back(), "Indicateurs");
    auto u = principal::sousMenu(7);
    EXPECT_EQ(u.legendes, (std::vector<std::string>{"Réfection technique"_w, "", "export", "", ""}));
    EXPECT_EQ(u.hauteur, 400);
    EXPECT_EQ(principal::sousMenu(5).legendes.size(), 6u);
    EXPECT_TRUE(principal::sousMenu(4).legendes.empty());
}

// Tops start at the margin plus one gap, then advance by a button height and a gap. In the first
// case 500 / 7 is used as a whole 71: 100 + 71 = 171, then steps of 321. Keeping the fraction
// would put the third button at 814, not 813. In the second, the step is 500 + 175 = 675.
TEST(MenuPrincipal, HautsDesBoutonsDeSousMenu)
{
    // Frame of 2100 twips, 6 buttons 250 apart, coefficient 1: gap (2100 - 1500 - 100) / 7.
    EXPECT_EQ(principal::hautsSousMenu(2100, 6, 250, 1.0),
              (std::vector<long long>{171, 492, 813, 1134, 1455, 1776}));
    // Coefficient 1.25: gap (3000 - 2000 - 125) / 5 = 175, first top 300.
    EXPECT_EQ(principal::hautsSousMenu(3000, 4, 400, 1.25), (std::vector<long long>{300, 975, 1650, 2325}));
}

// Codes sit in six-character slots, and slot n takes entry n of the matching label table, counting
// from 1: SEX1 is second in rubFiche, hence "Sexe". Codes absent from these strings, such as MED2,
// are still listed with a label.
TEST(MenuPrincipal, ListeDesCodesTrieeParLibelle)
{
    essai::Site s;
    s.ctx.dossiers.rubFiche = "NOM1  SEX1  DAT3  ";
    s.ctx.dossiers.tabLibFiche[2] = "Sexe";
    s.ctx.dossiers.tabLibFiche[3] = "Date de naissance";
    s.ctx.dossiers.rubCodes = "ANN1  C011  ";
    s.ctx.dossiers.tabLibCodes[1] = "Section";
    s.ctx.dossiers.tabLibCodes[2] = "Code un";
    s.ctx.dossiers.rubPC = "XTHE1 SER1  ";  // a code across two slots does not count
    s.ctx.dossiers.tabLibPC[2] = "Service du PC";
    auto l = principal::listeCodes(s.ctx);
    ASSERT_EQ(l.size(), 36u);
    auto entree = [](const std::string& lib, const char* code) { return lib + std::string(60, ' ') + code; };
    EXPECT_NE(std::find(l.begin(), l.end(), entree("Sexe", "SEX1  ")), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), entree("Service du PC", "SER1  ")), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), entree("Thérapeutes"_w, "THE1  ")), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), entree("Objet-2", "MED2  ")), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), entree("NEW1", "NEW1  ")), l.end());
    // An absent code ranks at l.size(), behind the real entries, so it fails the comparison with
    // the code that follows it.
    auto rang = [&](const std::string& code) {
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].substr(l[i].size() - 6) == code) return i;
        return l.size();
    };
    // Case and accents aside: alphabetical as read.
    const char* ordre[] = {"C011  ", "DAT3  ", "NEW1  ", "MED2  ", "ANN1  ", "SER1  ", "SEX1  ", "THE1  "};
    for (size_t i = 1; i < std::size(ordre); ++i) EXPECT_LT(rang(ordre[i - 1]), rang(ordre[i])) << ordre[i];

    // Raw cp1252 bytes would sort as Rythme, Régime, récupération, since é comes after y and lower
    // case after upper case. The expected order is the exact reverse, so both accents and case
    // have to be folded.
    essai::Site a;
    a.ctx.dossiers.rubCodes = "TPA1  RYT1  SPE1  ";
    a.ctx.dossiers.tabLibCodes[1] = "Régime tiers payant"_w;
    a.ctx.dossiers.tabLibCodes[2] = "Rythme";
    a.ctx.dossiers.tabLibCodes[3] = "récupération"_w;
    auto m = principal::listeCodes(a.ctx);
    auto position = [&](const char* code) {
        return std::find_if(m.begin(), m.end(), [&](const std::string& e) { return e.substr(e.size() - 6) == code; }) -
               m.begin();
    };
    EXPECT_LT(position("SPE1  "), position("TPA1  "));  // RECUPERATION before REGIME
    EXPECT_LT(position("TPA1  "), position("RYT1  "));  // REGIME before RYTHME
}

TEST(MenuPrincipal, PortailDeFacturation)
{
    // A null reponse means that no question is expected; an empty one is a question answered with
    // nothing, which has the same effect as New.
    struct Cas { const char* racine; const char* reponse; bool sousMenu; };
    const Cas cas[] = {
        {"d:\\dorurivu", "", true}, {"D:\\DORURIVU", "new", true}, {"D:\\DoruRivu", "old", false},
        {"D:\\VBKRXSSS", nullptr, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.racine);
        essai::SitePrincipal s;
        s.ctx.cheminDonnees = c.racine;
        if (c.reponse) s.dialogues->attendSaisie("New   Old", c.reponse);
        if (c.sousMenu) {
            EXPECT_TRUE(principal::portailFacturation(s.ctx));
            EXPECT_TRUE(s.programmes->appels.empty());
        } else {
            EXPECT_THROW(principal::portailFacturation(s.ctx), FinProgramme);
            ASSERT_EQ(s.programmes->appels.size(), 1u);
            EXPECT_EQ(s.programmes->appels[0].nom, "QDX");
            EXPECT_TRUE(s.programmes->appels[0].arguments.empty());
            EXPECT_FALSE(s.programmes->appels[0].attendu);
        }
        s.dialogues->verifierFin();
        // Checked after both outcomes: the file holds the same text whether the submenu opens or
        // the program ends.
        EXPECT_EQ(s.ctx.disque->lireTout("C:\\QON\\local"), "fromoxu");
    }
    // The built-in root is an installation setting.
    essai::SitePrincipal s;
    // With the setting changed, the root that went straight to QDX in the table above now brings
    // up the question.
    s.ctx.installation->ecrire("facturation/racine", "D:\\VBKRXSSS");
    s.dialogues->attendSaisie("New   Old", "NEW");
    EXPECT_TRUE(principal::portailFacturation(s.ctx));
}

// A true result means the menu may carry on, as after errors 70 and 75, with one message queued
// for the two calls. Error 53 is fatal: the message joins path, number and system text, then
// FinProgramme is thrown.
TEST(MenuPrincipal, ErreursDuMenu)
{
    essai::Site s;
    s.dialogues->attendMessage("Fichier occupé "_w);
    EXPECT_TRUE(principal::erreurMenu(s.ctx, ErreurSysteme(70), "x"));
    EXPECT_TRUE(principal::erreurMenu(s.ctx, ErreurSysteme(75), "x"));
    s.dialogues->attendMessage("D:\\A\\b.txt   Erreur bloquante  53 Fichier introuvable");
    EXPECT_THROW(principal::erreurMenu(s.ctx, ErreurSysteme(53), "D:\\A\\b.txt"), FinProgramme);
    s.dialogues->verifierFin();
}

// ---------------------------------------------------------------- dispatcher

TEST(Dispatcher, Routes)
{
    using dispatcher::Action;
    struct Cas { const char* menu; int i; Action a; };
    // Indices start at 0 and count hidden buttons. Aucune covers a hidden entry ("4"/0) as well as
    // a captioned one with no action behind it ("8"/2, "export").
    const Cas cas[] = {
        {"4", 1, Action::Etablissement}, {"4", 2, Action::Caisses}, {"4", 3, Action::Transmissions},
        {"4", 6, Action::PrixJournee}, {"4", 7, Action::Quitter}, {"4", 0, Action::Aucune},
        {"6", 0, Action::Prefacturation}, {"6", 1, Action::LotsB2}, {"6", 2, Action::Edition},
        {"6", 3, Action::Teletransmission}, {"6", 4, Action::Marquage}, {"6", 5, Action::Quitter},
        {"7", 0, Action::AttestTrimestriel}, {"7", 5, Action::Indicateurs}, {"8", 0, Action::Refection},
        {"8", 2, Action::Aucune}, {"2", 0, Action::Aucune},
    };
    for (const auto& c : cas) EXPECT_EQ(dispatcher::route(c.menu, c.i), c.a) << c.menu << "/" << c.i;
    EXPECT_TRUE(dispatcher::recompte(Action::PrixJournee));
    EXPECT_FALSE(dispatcher::recompte(Action::Caisses));
}

// A refused reply leaves cycleCourant alone; an accepted one is stored as typed, trailing space or
// leading zero included. With edition set, etatEcran becomes 34 even when the reply is refused.
TEST(Dispatcher, QuestionDuCycle)
{
    struct Cas { bool edition; const char* reponse; bool accepte; const char* cycle; int etat; };
    const Cas cas[] = {
        {true, "499", false, "501", 34}, {true, "501 ", true, "501 ", 34}, {false, "0502", true, "0502", 0},
        {false, "", false, "501", 0},
    };
    for (const auto& c : cas) {
        essai::Site s;
        s.ctx.cycleCourant = "501";
        s.dialogues->attendSaisie("Quel cycle ", c.reponse);
        EXPECT_EQ(dispatcher::questionCycle(s.ctx, c.edition), c.accepte) << c.reponse;
        EXPECT_EQ(s.ctx.cycleCourant, c.cycle);
        EXPECT_EQ(s.ctx.etatEcran, c.etat);
        s.dialogues->verifierFin();
    }
}

TEST(Dispatcher, RecomptageDesSections)
{
    essai::SitePrincipal s;
    // Records are triples of key, number and label. Both ANN1 records count, whether the key is
    // padded to six characters or not, and SEX1 does not, hence 2.
    s.ecrire("tables\\code.SSS", compte(3) + champs({"ANN1  ", "1", "A", "ANN1", "2", "B", "SEX1", "1", "G"}));
    dispatcher::recomptageSections(s.ctx);
    EXPECT_EQ(s.ctx.nbSections, 2);

    s.ecrire("tables\\code.SSS", compte(1) + champs({"SEX1", "1", "G"}));
    s.dialogues->attendMessage("Voir tables des sections (mot-clé ANN1 ....)"_w);
    EXPECT_THROW(dispatcher::recomptageSections(s.ctx), FinProgramme);
    s.dialogues->verifierFin();
}

// The error number decides what follows. 70 shows a message and runs the action again, so essais
// reaches 2; 75 gives up after one run; 482 retries until the operator answers "*"; 53 reports and
// ends the program. A retry starts the whole action over, so an action passed here must bear being
// repeated.
TEST(Dispatcher, GestionnaireDErreurs)
{
    essai::Site s;
    int essais = 0;
    s.dialogues->attendMessage("Dossier réservé"_w);
    dispatcher::sousGarde(s.ctx, [&] { if (++essais == 1) throw ErreurSysteme(70); });
    EXPECT_EQ(essais, 2);

    essais = 0;
    dispatcher::sousGarde(s.ctx, [&] { ++essais; throw ErreurSysteme(75); });
    EXPECT_EQ(essais, 1);

    s.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "")
        .attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    EXPECT_THROW(dispatcher::sousGarde(s.ctx, [] { throw ErreurSysteme(482); }), FinProgramme);

    std::string trace = "Avant Call AttestTrimestriel";
    s.dialogues->attendMessage("FORM1-COMMAND1-CLICK  53  Fichier introuvable\r\nPiege$ = Avant Call AttestTrimestriel");
    EXPECT_THROW(dispatcher::sousGarde(s.ctx, [] { throw ErreurSysteme(53); }, &trace), FinProgramme);
    s.dialogues->verifierFin();
}

TEST(Dispatcher, FacturationRefuseeSansDestination)
{
    essai::Site s;
    s.dialogues->attendMessage(tables::messageSansTeletrans());
    EXPECT_FALSE(dispatcher::destinationsDefinies(s.ctx));
    s.ctx.nbTeletrans = 1;
    EXPECT_TRUE(dispatcher::destinationsDefinies(s.ctx));
    s.dialogues->verifierFin();
}
