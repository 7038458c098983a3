// "Lots B2" and "Marquage" from the main window: the billing sub-menu, the real parameter
// dialog, the work area.
#include <gtest/gtest.h>

#include "support/fins.h"
#include "support/pilote.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include "billing/autreposte.h"
#include "billing/cas_b2.h"
#include "billing/controleb2.h"
#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "platform/imprimante.h"
#include "shell/forms/form1.h"
#include "shell/site_principal.h"

namespace {

// The text goes through UTF-8 to Windows-1252, so that it can be compared byte for byte with the
// _w literals and each accented letter counts as one byte in substr.
std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// The billing site D:\VBKRXSSS (its "VB" gives the drive root D:\ and the code KRX) with
// the destination of the B2 cases and the invoices of a case for cycle 512.
struct Fenetre {
    // Members are destroyed in reverse order, so the form goes before the printer and the site it
    // was built on. Keep site first and f after imprimante.
    essai::SitePrincipal site;
    ImprimanteEnregistree imprimante;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    Fenetre(const std::string& cas)
    {
        auto& c = site.ctx;
        c.imprimante = &imprimante;
        c.installation->ecrire("facturation/racine", "D:\\VBKRXSSS");
        c.installation->ecrire("facturation/messageEmetteurB2", "CMPP DORURIVU");
        auto d = essai::dossierCas(cas);
        std::ifstream dest(d / "destinations.txt", std::ios::binary);
        std::string ligne, table;
        while (std::getline(dest, ligne)) {
            // The table of the case is written for the code DRV, while this site has the code KRX.
            // Both markers are five characters long, and only the first one found in a line is
            // replaced.
            size_t p = ligne.find("\tDRV\t");
            if (p != std::string::npos) ligne.replace(p, 5, "\tKRX\t");
            table += ligne + "\t\t\t\t\t\t\t\r\n";
        }
        site.ecrire("tables\\oxutrans.SSS", table);
        std::string g;
        // One 256-byte record for each number from 501 to 511, starting with M. The blank record
        // added after them makes the file 12 x 256 = 3072 bytes long.
        for (int k = 501; k < 512; ++k) g += "M" + std::string(255, ' ');
        site.ecrire("guidefac.KRX", g + std::string(256, ' '));
        c.disque->creerDossiers("D:\\VBKRXSSS\\factures");
        for (char l : {'B', 'C'})
            site.ecrire(std::string("factures\\FAC512-") + l + ".KRX",
                        essai::enregistrementsCas(d / (std::string("FAC-") + l + ".txt")));
        // The form is built and loaded last, once the settings and files of the site are in place.
        // An exception from charger is recorded as a failure, but the constructor still completes.
        f = std::make_unique<Form1>(c);
        EXPECT_NO_THROW(f->charger());
    }
    void sousMenu()
    {
        // The answer is queued before the click because the question comes up while Command6_Click
        // runs.
        site.dialogues->attendSaisie("New   Old", "");
        f->Command6_Click(5);
    }
    // Counts the openings of the parameter dialog: the first is validated, any later one
    // (the action run again from its start) cancelled.
    void compterParametres(int& ouvertures)
    {
        // The form owns the timer, so polling stops when the form is destroyed. The counter is
        // captured by reference and must stay alive for as long as the timer can fire.
        auto* t = new QTimer(f.get());
        QObject::connect(t, &QTimer::timeout, [&ouvertures] {
            // Each opening is a dialog of its own: one answer each.
            QWidget* m = QApplication::activeModalWidget();
            // A tick does nothing when there is no modal window, when the modal window has no
            // grille4, or when that dialog has already been counted.
            if (!m || !m->findChild<GrilleVue*>("grille4") || m->property("compte").toBool()) return;
            // The mark is set before the click, so a tick that finds the same dialog still open
            // cannot count or answer it again.
            m->setProperty("compte", true);
            ++ouvertures;
            m->findChild<QPushButton*>(ouvertures == 1 ? "Command1" : "Command2")->click();
        });
        t->start(10);
    }
    // Validates the parameter dialog as it opens, after a look at its grid.
    void validerParametres(const std::function<void(Grille&)>& voir = {})
    {
        // The shot fires at the next turn of an event loop, which is meant to be the dialog's own.
        // Call this right before the click that opens the dialog: if events were processed
        // earlier, there would be no modal window to find.
        QTimer::singleShot(0, [voir] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            if (voir) voir(m->findChild<GrilleVue*>("grille4")->grille());
            m->findChild<QPushButton*>("Command1")->click();
        });
    }
};

TEST(TravauxFacturation, LotsB2DepuisLeSousMenu)
{
    Fenetre w("b2-une-destination");
    w.sousMenu();
    // The check runs inside the open dialog, on the values proposed before Command1 accepts them.
    w.validerParametres([&](Grille& g) {
        EXPECT_EQ(g.texte(4, 1), "512");
        EXPECT_EQ(g.texte(5, 1), "15032026");
    });
    w.f->Command1[1]->click();
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.site.ctx.etatEcran, 12);
    const std::string b2 = w.site.ctx.disque->lireTout("D:\\TELECNAM\\KRX\\KRX512-A");
    // The expected file of the case is named after DRV, but its records must match the KRX output
    // byte for byte.
    EXPECT_EQ(b2, essai::enregistrementsCas(essai::dossierCas("b2-une-destination") / "attendu" / "DRV512-A.txt"));
    EXPECT_EQ(w.site.ctx.disque->lireTout("D:\\WINTRANS\\130001233\\KRX512-A"), b2);
    EXPECT_TRUE(controleb2::fichiersConformes(
        {w.site.ctx.disque->hote("D:\\TELECNAM"), w.site.ctx.disque->hote("D:\\WINTRANS")}, 2));
    // The path is stored after the first 8 bytes, without its drive, in a blank-filled field of
    // 30: 21 characters of path and 9 blanks.
    EXPECT_EQ(w.site.lire("factures\\FAC512-F.KRX").substr(8, 30), "TELECNAM\\KRX\\KRX512-A         ");
    EXPECT_TRUE(w.f->Text1->isVisible());
    const std::string texte = t(w.f->Text1->toPlainText());
    EXPECT_EQ(texte.substr(0, texte.find('\n')), "Contrôle D:\\TELECNAM\\KRX\\KRX512-A"_w);
    EXPECT_NE(texte.find("1  Fichiers de télétransmissions \nD:\\TELECNAM\\KRX\\KRX512-A"_w), std::string::npos);
    EXPECT_FALSE(w.f->Bar1->isVisible());
    // Unlike the marking, this action must leave the program running.
    EXPECT_EQ(w.fins.fins(), 0);
}

// Another workstation holds a file that the run needs: the run waits for it where it is
// ("Dossier réservé"), and its parameters are not asked again.
TEST(TravauxFacturation, UnFichierTenuAilleursNeRelancePasLAction)
{
    // The numbers are the indexes of the Command1 buttons: 1 starts the B2 lots, 4 the marking.
    for (int action : {1, 4}) {
        SCOPED_TRACE(action == 1 ? "Lots B2" : "Marquage");
        Fenetre w(action == 1 ? "b2-une-destination" : "marquage-cycle512");
        // With a lock wait of zero, the test does not spend time retrying before the reserved-file
        // box appears.
        w.site.ctx.presences.attenteVerrouMs = 0;
        auto d = essai::dossierCas("marquage-cycle512");
        if (action == 4) {
            for (const char* m : {"202601", "202602", "202603"})
                w.site.ecrire(std::string("base202\\AD") + m + ".KRX",
                              essai::enregistrementsCas(d / (std::string("AD") + m + ".txt")));
            // This replaces the guidefac.KRX written by the Fenetre constructor with the one of
            // the marking case.
            w.site.ecrire("guidefac.KRX", essai::enregistrementsCas(d / "GUIDEFAC.txt"));
            w.site.ctx.derniereAnnee = 2026;
        }
        essai::AutrePoste autre(w.site.racine);
        // Each action is blocked on one of its own inputs: the act file FAC512-C for the lots, the
        // AD file of 202603 for the marking.
        ASSERT_TRUE(autre.tenir({"", action == 1 ? "D:\\VBKRXSSS\\factures\\FAC512-C.KRX" : "D:\\VBKRXSSS\\base202\\AD202603.KRX",
                                 "LE", "vle"}));
        w.sousMenu();
        essai::AvecReserve r(w.site.ctx, *w.site.dialogues, autre);
        int ouvertures = 0;
        w.compterParametres(ouvertures);
        // Only the marking asks these. They are queued in the order in which they are expected,
        // before the click that starts the run.
        if (action == 4) {
            w.site.dialogues->attendSaisie("Voulez vous imprimer le détail des actes marqués"_w, "NON");
            w.site.dialogues->attendMessage("Sauvegarde dans le répertoire D:\\vbKRX512"_w);
            w.site.dialogues->attendMessage("Maquage terminé"_w);
        }
        essai::pilote::clic(w.f->Command1[size_t(action)]); // the marking ends the program
        w.site.dialogues->verifierFin();
        // A run restarted from its beginning would open the parameter dialog a second time and
        // bring the counter to 2. One opening and one reserved box show that the run resumed where
        // it had stopped.
        EXPECT_EQ(ouvertures, 1);
        EXPECT_EQ(r.reserve->boites, 1);
        // The results must be the same as in a run where no file was held.
        if (action == 1) {
            EXPECT_EQ(w.site.ctx.etatEcran, 12);
            EXPECT_EQ(w.site.ctx.disque->lireTout("D:\\TELECNAM\\KRX\\KRX512-A"),
                      essai::enregistrementsCas(essai::dossierCas("b2-une-destination") / "attendu" / "DRV512-A.txt"));
        } else {
            EXPECT_EQ(w.fins.fins(), 1);
            EXPECT_EQ(w.site.lire("base202\\AD202603.KRX"), essai::enregistrementsCas(d / "attendu" / "AD202603.txt"));
            EXPECT_EQ(w.site.lire("inout512.KRX"), essai::enregistrementsCas(d / "attendu" / "inout512.txt"));
        }
    }
}

TEST(TravauxFacturation, MarquageDepuisLeSousMenuFinitLeProgramme)
{
    Fenetre w("marquage-cycle512");
    auto d = essai::dossierCas("marquage-cycle512");
    for (const char* m : {"202601", "202602", "202603"})
        w.site.ecrire(std::string("base202\\AD") + m + ".KRX", essai::enregistrementsCas(d / (std::string("AD") + m + ".txt")));
    w.site.ecrire("guidefac.KRX", essai::enregistrementsCas(d / "GUIDEFAC.txt"));
    w.site.ctx.derniereAnnee = 2026;
    w.sousMenu();
    w.validerParametres([&](Grille& g) {
        EXPECT_EQ(g.texte(4, 1), "512");
        // Rows 1 and 3 of column 1 carry the same background colour and row 2 must not have it, so
        // the colour tells rows apart within the grid.
        EXPECT_EQ(g.cellule(1, 1).fond, 0xD9F1FF);
        EXPECT_EQ(g.cellule(3, 1).fond, 0xD9F1FF);
        EXPECT_NE(g.cellule(2, 1).fond, 0xD9F1FF);
    });
    std::string rapport;
    w.site.dialogues->attendSaisie("Voulez vous imprimer le détail des actes marqués"_w, "NON");
    w.site.dialogues->attendMessage("Sauvegarde dans le répertoire D:\\vbKRX512"_w);
    w.site.dialogues->attendMessage("Maquage terminé"_w);
    essai::pilote::clic(w.f->Command1[4]); // through the event loop, which ends the program
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.fins.fins(), 1);
    EXPECT_EQ(w.site.lire("base202\\AD202603.KRX"),
              essai::enregistrementsCas(d / "attendu" / "AD202603.txt"));
    EXPECT_EQ(w.site.lire("guidefac.KRX"), essai::enregistrementsCas(d / "attendu" / "GUIDEFAC.txt"));
    EXPECT_TRUE(w.f->Text1->isVisible());
    // The first line is 16 bytes long in Windows-1252, line feed included; in UTF-8 the accented
    // letter would make it 17.
    EXPECT_EQ(t(w.f->Text1->toPlainText()).substr(0, 16), "9 actes marqués\n"_w);
    // The button must still show its busy colour after the program end has been requested.
    EXPECT_EQ(Form1::couleur(w.f->Command4), Form1::CouleurOccupe);
    // The saved copy of 202602 is compared with the working file as it stands after the run.
    EXPECT_EQ(w.site.ctx.disque->lireTout("D:\\vbKRX512\\AD202602.KRX"), w.site.lire("base202\\AD202602.KRX"));
}

// None of the marking's questions or messages is queued here, because cancelling the parameters
// must stop the action before the first of them. The program must not end either.
TEST(TravauxFacturation, MarquageAnnuleDansSesParametres)
{
    Fenetre w("marquage-cycle512");
    w.sousMenu();
    QTimer::singleShot(0, [] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        m->findChild<QPushButton*>("Command2")->click();
    });
    w.f->Command1[4]->click();
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.site.ctx.etatEcran, 61);
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_EQ(w.fins.fins(), 0);
}

} // namespace
