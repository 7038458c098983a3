/*
 * Checks how failures become message boxes and what happens after the box. The texts are compared
 * byte for byte, then error numbers are mapped to a reaction, and finally the retry loops run
 * against scripted dialogues. Each script lists the expected boxes and replies in order before the
 * step runs, so the order of the calls matters. A fatal error or a "*" reply ends in FinProgramme,
 * while errors a loop does not handle go back to its caller.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"

using namespace echec;

TEST(Echec, TextesDesBoites)
{
    // Expected texts are Windows-1252 bytes, so \xE9 is one é. The literal holding "entr\xE9" "e"
    // is split because a hex escape swallows every hex digit after it, and the next letter e is
    // one. Numbers carry a leading blank in the sign place, hence the two spaces before 53.
    struct { std::string obtenu, attendu; } cas[] = {
        {lignesProgramme("Form0_Load"), "- Programme : qon.exe\r\n- Procedure : Form0_Load"},
        {absent("C:\\QON\\winlogo.bmp", "Form0_Load"),
         "Fichier ou r\xE9pertoire C:\\QON\\winlogo.bmp absent.\r\n- Programme : qon.exe\r\n"
         "- Procedure : Form0_Load"},
        {absent("D:\\x", "Form1.Grille6_MouseDown", "oxu"),
         "Fichier ou r\xE9pertoire D:\\x absent.\r\n- Programme : oxu.exe\r\n"
         "- Procedure : Form1.Grille6_MouseDown"},
        {grave(53, "Form0.Timer1_Timer"),
         "Veuillez noter : \r\n\r\nErreur grave n\xB0 :  53\r\n- Programme : qon.exe\r\n"
         "- Procedure : Form0.Timer1_Timer"},
        {graveDecrit(61, "form91_load"),
         "Veuillez noter : \r\n\r\nErreur grave n\xB0 :  61\r\nDisque plein\r\n"
         "- Programme : qon.exe\r\n- Procedure : form91_load"},
        {graveDecrit(76, "Form1.Grille6_MouseDown", "D:\\VBKRX\\tables\\signal1.SSS", "oxu"),
         "D:\\VBKRX\\tables\\signal1.SSS  Veuillez noter : \r\n\r\nErreur grave n\xB0 :  76\r\n"
         "Chemin d'acc\xE8s introuvable\r\n- Programme : oxu.exe\r\n"
         "- Procedure : Form1.Grille6_MouseDown"},
        {bloquante(62), "Erreur bloquante  62 L'entr\xE9" "e d\xE9passe la fin de fichier"},
        {bloquante("D:\\VBKRX\\base202\\AD202603.KRX", 53),
         "D:\\VBKRX\\base202\\AD202603.KRX   Erreur bloquante  53 Fichier introuvable"},
        {bloquante("", 53), "   Erreur bloquante  53 Fichier introuvable"},
        {marqueurs("prix", "10"), "Pi\xE8ge = prix\r\nLigneErreur$ = 10"},
        {etapes("C:\\VBkodlaf\\masque.SSS", "f", "12"),
         "C:\\VBkodlaf\\masque.SSS  Veuillez notez : \r\n\r\nPi\xE8ge = f\r\nLigneErreur$ = 12"},
        {imprimante(482), "Imprimante !!!!  482 Erreur d'imprimante"},
        {std::string(InviteImprimante), "Pour ABANDONNER appuyer sur * "},
        {std::string(InviteImprimanteQuitter), "Pour quitter appuyer sur * "},
    };
    // The comparison is on raw bytes; the UTF-8 conversion only makes a failure readable in the
    // test output.
    for (auto& c : cas) EXPECT_EQ(c.obtenu, c.attendu) << cp1252::versUtf8(c.attendu);
}

TEST(Echec, ReactionsCommunes)
{
    // Missing file and missing path share one reaction, and five different numbers lead to the
    // printer one. The last four rows are numbers with no gentler reaction and come out as Fatal.
    struct { int n; Reaction r; } cas[] = {
        {53, Reaction::Absent}, {76, Reaction::Absent}, {75, Reaction::Ignorer},
        {70, Reaction::Occupe}, {482, Reaction::Imprimante}, {24, Reaction::Imprimante},
        {25, Reaction::Imprimante}, {27, Reaction::Imprimante}, {57, Reaction::Imprimante},
        {62, Reaction::Fatal}, {61, Reaction::Fatal}, {6, Reaction::Fatal}, {9, Reaction::Fatal}};
    for (auto& c : cas) EXPECT_EQ(reaction(c.n), c.r) << c.n;

    // numeroCourant takes no argument and works on the exception being handled, so it has to be
    // called inside a catch block. Standard exceptions get numbers too: 7 for bad_alloc, 5 for
    // logic_error.
    try { throw ErreurSysteme(62); } catch (...) { EXPECT_EQ(numeroCourant(), 62); }
    try { throw std::bad_alloc(); } catch (...) { EXPECT_EQ(numeroCourant(), 7); }
    try { throw std::logic_error("x"); } catch (...) { EXPECT_EQ(numeroCourant(), 5); }
}

TEST(Echec, BoiteFataleTerminePuisFinProgramme)
{
    DialoguesScriptes d;
    const std::string texte = grave(62, "Form1.Form_Load");
    // The expected box is queued first, since fatal shows it before throwing.
    d.attendMessage(texte);
    EXPECT_THROW(fatal(d, texte), FinProgramme);
    d.verifierFin();
    // Exactly one box: the text must not be shown again on the way out.
    EXPECT_EQ(d.vus().size(), 1u);
}

TEST(Echec, ImprimanteReessaieJusquAEtoile)
{
    // Two failures, a retry between them, then the step passes.
    DialoguesScriptes d;
    // Each failure takes one box and one prompt, in that order. An empty reply and "r" both mean
    // another try.
    d.attendMessage(imprimante(482)).attendSaisie("Pour ABANDONNER appuyer sur * ", "")
        .attendMessage(imprimante(27)).attendSaisie("Pour ABANDONNER appuyer sur * ", "r");
    int essais = 0;
    avecImprimante(d, [&] {
        // The counter picks the outcome: 482 on the first try, 27 on the second, a normal return
        // on the third, which gives the 3 checked below.
        ++essais;
        if (essais == 1) throw ErreurSysteme(482);
        if (essais == 2) throw ErreurSysteme(27);
    });
    EXPECT_EQ(essais, 3);
    d.verifierFin();

    // "*" ends the program; the short wording of some handlers.
    DialoguesScriptes e;
    // The last argument, false, drops the error number and its description from the box.
    e.attendMessage("Imprimante !!!!").attendSaisie("Pour quitter appuyer sur * ", "*");
    int n = 0;
    EXPECT_THROW(avecImprimante(e, [&] { ++n; throw ErreurSysteme(57); }, InviteImprimanteQuitter, false),
                 FinProgramme);
    // "*" stops at once: the step ran once and is not tried again.
    EXPECT_EQ(n, 1);
    e.verifierFin();

    // Anything else goes to the caller's handler, without a box.
    DialoguesScriptes f;
    try {
        avecImprimante(f, [] { throw ErreurSysteme(53, "C:\\QON\\11495.wmf"); });
        // Reaching this line would mean the error was swallowed, so a normal return has to fail
        // the test.
        FAIL();
    } catch (const ErreurSysteme& x) {
        EXPECT_EQ(x.numero(), 53);
    }
    EXPECT_TRUE(f.vus().empty());
}

TEST(Echec, OccupeReessaieLaMemeEtape)
{
    EXPECT_EQ(messageOccupe(), "Fichier occup\xE9 ");
    EXPECT_EQ(messageReserve(), "Dossier r\xE9serv\xE9");
    DialoguesScriptes d;
    d.attendMessage(messageReserve()).attendMessage(messageReserve());
    int essais = 0;
    // Tries 1 and 2 throw and try 3 passes, so two boxes are expected for three tries.
    avecOccupe(d, [&] { if (++essais < 3) throw ErreurSysteme(70, "D:\\VBKRX\\dossier0\\fixe.KRX"); },
               messageReserve());
    EXPECT_EQ(essais, 3);
    d.verifierFin();
    // Any other failure is the caller's.
    DialoguesScriptes e;
    // Error 62 leaves on the first throw, with no box and no retry.
    EXPECT_THROW(avecOccupe(e, [] { throw ErreurSysteme(62); }, messageOccupe()), ErreurSysteme);
    EXPECT_TRUE(e.vus().empty());
    // With a wait, a hold shorter than it passes without a box; a longer one gets its box
    // once the wait is over, and a new wait after it.
    DialoguesScriptes w;
    essais = 0;
    // The wait is in milliseconds. Two quick failures fit well inside 5000, so the step passes on
    // its third try and the script, still empty, must see nothing.
    avecOccupe(w, [&] { if (++essais < 3) throw ErreurSysteme(70); }, messageReserve(), vb::OKOnly, 5000);
    EXPECT_EQ(essais, 3);
    EXPECT_TRUE(w.vus().empty());
    w.attendMessage(messageReserve());
    // The steady clock is immune to changes of the system time, which could falsify the measured
    // wait.
    const auto debut = std::chrono::steady_clock::now();
    bool boite = false;
    // Forwards to the script and also records that a box appeared, so the step below can stay busy
    // until then. It holds references, so w and boite must outlive it.
    struct Boite : Dialogues {
        DialoguesScriptes& s;
        bool& vue;
        Boite(DialoguesScriptes& s_, bool& v) : s(s_), vue(v) {}
        int message(const std::string& t, int b, const std::string& ti) override
        {
            vue = true;
            return s.message(t, b, ti);
        }
        std::string saisie(const std::string& i, const std::string& t, const std::string& d) override { return s.saisie(i, t, d); }
        std::string motDePasse(const std::string& i, const std::string& t) override { return s.motDePasse(i, t); }
    } b(w, boite);
    // The step fails until the first box has been shown and then passes, so one box is expected,
    // and not before the 50 ms have run out.
    avecOccupe(b, [&] { if (!boite) throw ErreurSysteme(70); }, messageReserve(), vb::OKOnly, 50);
    EXPECT_GE(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(50));
    w.verifierFin();
}
