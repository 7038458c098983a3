/*
 * Drives DialoguesQt through real Qt boxes, then through scripted answers. The box calls block
 * until the box closes, so each test first hands surProchainModal a callback, which inspects the
 * box and presses a button; only then does it open the box and check what the call returns. With a
 * repondeur set, the same calls take their answers from the script instead. The last test checks
 * that the keyboard focus can return to the calling window.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"
#include "platform/forms/attentemodale.h"
#include "platform/forms/dialoguesqt.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Compares the whole text, mnemonic ampersand included, so "&Non" is found and "Non" is not. The
// result is null when no button matches.
QPushButton* bouton(QWidget* w, const QString& texte)
{
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == texte) return b;
    return nullptr;
}

} // namespace

TEST(DialoguesQt, MessageAvecSesBoutonsEtSonTexte)
{
    DialoguesQt d;
    QString texte, titre;
    QStringList boutons;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    QString parDefaut;
    // The lambda fills the locals by reference while message() is still running below. They can be
    // read after it because the click on "&Non" is what lets message() return.
    surProchainModal([&](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* m = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(m, nullptr);
        texte = m->text();
        titre = m->windowTitle();
        icone = m->icon();
        for (auto* b : m->buttons()) boutons << b->text();
        parDefaut = m->defaultButton() ? m->defaultButton()->text() : QString();
        bouton(w, "&Non")->click();
    });
    int r = d.message("Il y a déjà des dossiers saisis !\r\n<1> ?"_w, vb::YesNo + vb::Exclamation + vb::DefaultButton2,
                      "Attention");
    // The values read back show the conversions: the CR LF pair becomes a single line feed, "<1>"
    // is kept as plain text, and DefaultButton2 selects the second button of YesNo, "&Non".
    EXPECT_EQ(r, vb::No);
    EXPECT_EQ(texte.toStdString(), "Il y a déjà des dossiers saisis !\n<1> ?");
    EXPECT_EQ(titre.toStdString(), "Attention");
    EXPECT_EQ(icone, QMessageBox::Warning);
    EXPECT_EQ(parDefaut.toStdString(), "&Non");
    EXPECT_TRUE(boutons.contains("&Oui"));
    EXPECT_EQ(boutons.size(), 2);
}

TEST(DialoguesQt, SaisieAnnuleeDonneVide)
{
    DialoguesQt d;
    surProchainModal([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* e = w->findChild<QLineEdit*>("saisie");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text().toStdString(), "NON");
        // Replaces the proposed "NON" before cancelling, so the empty result proves that neither
        // the typed text nor the proposal comes back.
        e->setText("OUI");
        bouton(w, "Annuler")->click();
    });
    EXPECT_EQ(d.saisie("Absence tous les jours ?", "Absence", "NON"), "");
    surProchainModal([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        auto* e = w->findChild<QLineEdit*>("saisie");
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        e->setText(QString::fromUtf8("clé"));
        bouton(w, "OK")->click();
    });
    // The field holds Unicode text, but the caller receives Windows-1252 bytes, hence the
    // comparison with a _w literal.
    EXPECT_EQ(d.motDePasse("Mot de passe"), "clé"_w);
}

// The scripted dialogs answer the real boxes: a window test sees the boxes a form shows.
TEST(DialoguesQt, RepondeurScripte)
{
    DialoguesScriptes script;
    script.attendMessage("Fichier occupé "_w, vb::Retry)
        .attendSaisie("Quel cycle ", "512")
        .attendMotDePasse("Note", "secret");
    DialoguesQt d;
    d.setRepondeur(&script);
    EXPECT_EQ(d.message("Fichier occupé "_w, vb::RetryCancel), vb::Retry);
    // The proposed "501" plays no part here: the scripted "512" is returned.
    EXPECT_EQ(d.saisie("Quel cycle ", "", "501"), "512");
    EXPECT_EQ(d.motDePasse("Note"), "secret");
    script.verifierFin();
    // An unexpected box fails the test instead of waiting for a user.
    EXPECT_THROW(d.message("Autre chose"), std::logic_error);
}

// The window the user was typing in has the keyboard again once the box has closed.
TEST(DialoguesQt, LaFenetreActiveLeRedevientApresLaBoite)
{
    QWidget fenetre;
    auto* champ = new QLineEdit(&fenetre);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    QApplication::processEvents();
    if (QApplication::activeWindow() != &fenetre) GTEST_SKIP() << "no window activation on this platform";
    DialoguesQt d;
    surProchainModal([](QWidget* w) {
        ASSERT_NE(w, nullptr);
        w->findChild<QLineEdit*>("saisie")->setText("OUI");
        bouton(w, "OK")->click();
    });
    EXPECT_EQ(d.saisie("Confirmez", "", ""), "OUI");
    champ->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &fenetre);
    // hasFocus needs the field's window to be active, so this fails if the closed box kept the
    // activation.
    EXPECT_TRUE(champ->hasFocus());
}
