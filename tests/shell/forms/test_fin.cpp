// The one catch at the event loop: what an event handler lets out gets the failure report
// and ends the program cleanly (the loop returns, the windows are gone); a FinProgramme
// ends it without a box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <stdexcept>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/forms/application.h"
#include "shell/forms/fin.h"
#include "support/pilote.h"
#include "support/support.h"

using essai::pilote::clic;

namespace {

// A window "form1" with a button "Command6" whose click runs `action`.
struct Fenetre {
    QWidget fenetre;
    QPushButton* bouton;
    explicit Fenetre(std::function<void()> action)
    {
        fenetre.setObjectName("form1");
        bouton = new QPushButton("&QUITTER", &fenetre);
        bouton->setObjectName("Command6");
        bouton->setGeometry(10, 10, 120, 30);
        QObject::connect(bouton, &QPushButton::clicked, [action] { action(); });
        fenetre.resize(300, 100);
        fenetre.show();
    }
};

// The program's own loop, with its treatment, until it ends; the button is pressed once
// the loop runs. Returns the loop's exit code.
int executer(essai::Site& site, QPushButton* bouton)
{
    Application* app = Application::courante();
    fin::installer(*app, site.ctx);
    QTimer::singleShot(0, bouton, [bouton] { clic(bouton); });
    // A loop that never ends fails the test rather than hanging it.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    app->setTraitement({});
    return code;
}

TEST(FinProgramme, UneErreurQueNulNaPriseDonneLeRapportPuisLaFin)
{
    struct Cas {
        const char* quoi;
        std::function<void()> action;
        std::string rapport;
    };
    const Cas cas[] = {
        {"a system error with its path", [] { throw ErreurSysteme(err::DisquePlein, "D:\\VBKRXSSS\\base202\\AD202603"); },
         "D:\\VBKRXSSS\\base202\\AD202603  Veuillez noter : \r\n\r\nErreur grave n° :  61\r\n"_w + descriptionErreur(61) +
             "\r\n- Programme : qon.exe\r\n- Procedure : form1.Command6"},
        {"any other failure", [] { throw std::runtime_error("bug"); },
         "Veuillez noter : \r\n\r\nErreur grave n° :  5\r\n"_w + descriptionErreur(5) +
             "\r\n- Programme : qon.exe\r\n- Procedure : form1.Command6"},
    };
    for (const Cas& c : cas) {
        essai::Site site;
        Fenetre f(c.action);
        site.dialogues->attendMessage(c.rapport);
        EXPECT_EQ(executer(site, f.bouton), 1) << c.quoi;
        site.dialogues->verifierFin();
        EXPECT_FALSE(f.fenetre.isVisible()) << c.quoi;
    }
}

TEST(FinProgramme, FinProgrammeTermineSansBoite)
{
    essai::Site site;
    Fenetre f([] { throw FinProgramme("quitter"); });
    EXPECT_EQ(executer(site, f.bouton), 0);
    EXPECT_TRUE(site.dialogues->vus().empty());
    EXPECT_FALSE(f.fenetre.isVisible());
}

TEST(FinProgramme, DansUnDialogueModalLaFermeEtArreteSonAppelant)
{
    // The button opens a modal dialog whose own button fails: the dialog closes, the code
    // after its exec never runs, and the report comes once, naming the dialog's button.
    essai::Site site;
    bool suite = false;
    QDialog* ouvert = nullptr;
    Fenetre f([&] {
        QDialog d(&f.fenetre);
        d.setObjectName("Form95");
        auto* b = new QPushButton("OK", &d);
        b->setObjectName("Command1");
        b->setGeometry(10, 10, 80, 30);
        QObject::connect(b, &QPushButton::clicked, [] { throw ErreurSysteme(err::ErreurES); });
        ouvert = &d;
        QTimer::singleShot(0, b, [b] { clic(b); });
        qt::executerModal(d);
        suite = true;
    });
    site.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  57\r\n"_w + descriptionErreur(57) +
                                  "\r\n- Programme : qon.exe\r\n- Procedure : Form95.Command1");
    EXPECT_EQ(executer(site, f.bouton), 1);
    site.dialogues->verifierFin();
    EXPECT_NE(ouvert, nullptr);
    EXPECT_FALSE(suite);
}

TEST(FinProgramme, SansTraitementLEchecPasseAuTest)
{
    // The window tests that press a handler directly see its failure as before.
    Fenetre f([] { throw ErreurSysteme(err::DisquePlein); });
    EXPECT_THROW(clic(f.bouton), ErreurSysteme);
}

} // namespace
