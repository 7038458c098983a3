/*
 * Tests the parameter dialog Form95 with real Qt events on its grid, input line, printer list and
 * buttons. Building the form loads a named set of parameters and may already ask questions, so
 * files and expected dialogs come first and construit is checked afterwards. Command1 validates,
 * saves the set and puts the values in the context; Command2 cancels, leaving retourParam at 0 and
 * no saved set. The last tests cover enlarging, a real PDF print and the first set-up of the
 * invoicing files.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/imprimante.h"
#include "reftables/forms/form95.h"
#include "support/support.h"

namespace {

// Site with the paths the form needs and a printer that only records. The context points to the
// member imp, so a form must not outlive its SiteForm; declaring the form after it ensures that.
struct SiteForm : essai::Site {
    ImprimanteEnregistree imp{{"Imprimante de test", "Autre imprimante"}};
    SiteForm()
    {
        ctx.cheminAppli = "C:\\QON";
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "KRX";
        ctx.imprimante = &imp;
        // Writing one file in each folder makes both exist before the form saves anything.
        racine.ecrire("c/QON/.garde", "");
        racine.ecrire("d/DORURIVU/.garde", "");
    }
    // Reads a saved set by name; the suffix is the extCible given above. It gives an empty string
    // when the set was not saved.
    std::string jeu(const std::string& nom) const { return racine.lire("c/QON/" + nom + ".KRX"); }
};

// Sends one key press per character, with its text but no key code. sendEvent delivers at once, so
// the effect is there on return and the event can live on the stack.
void taper(QWidget* w, const std::string& texte)
{
    for (char c : texte) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(w, &e);
    }
}

// Return and Backspace carry the control character a real keyboard gives; other keys have no text
// and are known by their code alone.
void touche(QWidget* w, int cle)
{
    QKeyEvent e(QEvent::KeyPress, cle, Qt::NoModifier,
                cle == Qt::Key_Return ? QStringLiteral("\r") : cle == Qt::Key_Backspace ? QStringLiteral("\b") : QString());
    QApplication::sendEvent(w, &e);
}

template <class T> T* enfant(QWidget* f, const char* nom)
{
    // EXPECT is used because ASSERT only compiles in functions that return void.
    T* w = f->findChild<T*>(nom);
    EXPECT_NE(w, nullptr) << nom;
    return w;
}

TEST(Form95, SaisieEtValidation)
{
    SiteForm s;
    Form95 f(s.ctx, "oxu-56", 1500, 300);
    ASSERT_TRUE(f.construit());
    f.show();
    auto* g = enfant<GrilleVue>(&f, "grille4");
    EXPECT_EQ(g->grille().ligne, 4);
    taper(g, "2025");
    // Enter goes down to the next row, so the three entries land in rows 4, 5 and 6. Backspace
    // turns 13 into 1, and Delete empties the cell before 6 is typed.
    touche(g, Qt::Key_Return);
    taper(g, "13");
    touche(g, Qt::Key_Backspace);
    touche(g, Qt::Key_Return);
    taper(g, "x");
    touche(g, Qt::Key_Delete);
    taper(g, "6");
    enfant<QPushButton>(&f, "Command1")->click();
    EXPECT_EQ(s.ctx.retourParam, 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // In this set, grid row 4 is parameter 5: the table counts from 1 and the grid from 0.
    EXPECT_EQ(s.ctx.tabParamEdition[5].valeur, "2025");
    EXPECT_EQ(s.ctx.tabParamEdition[6].valeur, "1");
    EXPECT_EQ(s.ctx.tabParamEdition[7].valeur, "6");
    // The set starts with the number of values, 8, on five characters. Each value follows its
    // length on three: 18 before the printer name, 4 before 2025, and 0 for the last, empty one.
    EXPECT_EQ(s.jeu("oxu-56"), "    8  11 18IMPRIMANTE DE TEST  1V  19  42025  11  16  0");
    EXPECT_EQ(s.ctx.hautParam, 1500);
    EXPECT_EQ(s.ctx.jeuParam, "oxu-56");
}

TEST(Form95, EditionParLaLigneDeSaisie)
{
    SiteForm s;
    Form95 f(s.ctx, "qdx-75", 1500, 300);
    ASSERT_TRUE(f.construit());
    f.show();
    auto* g = enfant<GrilleVue>(&f, "grille4");
    auto* t1 = enfant<QLineEdit>(&f, "Text1");
    EXPECT_EQ(t1->text(), QString::fromUtf8("Pour modifier : Sélectionner, Appuyer sur F2, Valider avec enter"));
    taper(g, "01");
    touche(g, Qt::Key_F2);
    // F2 copies the cell to the input line, and Enter there writes the line back to the same cell.
    EXPECT_EQ(t1->text(), "01");
    t1->setText(QString::fromUtf8("05/03/2026 é"));
    touche(t1, Qt::Key_Return);
    EXPECT_EQ(g->grille().texte(4, 1), "05/03/2026 \xe9");
    EXPECT_TRUE(f.isVisible()); // Enter is no default button
    enfant<QPushButton>(&f, "Command1")->click();
    EXPECT_EQ(s.ctx.tabParamEdition[5].valeur, "05/03/2026 \xe9");
}

TEST(Form95, EntreeDansLaLigneDeSaisieSansEdition)
{
    SiteForm s;
    Form95 f(s.ctx, "qdx-75", 1500, 300);
    f.show();
    auto* g = enfant<GrilleVue>(&f, "grille4");
    auto* t1 = enfant<QLineEdit>(&f, "Text1");
    QMetaObject::invokeMethod(t1, "returnPressed"); // the instructions are not written anywhere
    EXPECT_EQ(g->grille().texte(4, 1), "");
    t1->setText("2");
    // setText does not emit textEdited, which Qt reserves for typing by the user, so the signal is
    // sent by hand. Only after it does Enter write the line to the grid.
    QMetaObject::invokeMethod(t1, "textEdited", Q_ARG(QString, "2"));
    QMetaObject::invokeMethod(t1, "returnPressed");
    EXPECT_EQ(g->grille().texte(4, 1), "2");
}

TEST(Form95, RefusPuisAnnulation)
{
    SiteForm s;
    // The invoicing guide is present, though blank, so building the form asks no first set-up
    // questions.
    s.racine.ecrire("d/DORURIVU/guidefac.KRX", std::string(256, ' '));
    // A leftover 1 from an earlier validation must be cleared by building the form, or a cancel
    // would look like a validation.
    s.ctx.retourParam = 1;
    Form95 f(s.ctx, "file95-8", 1500, 300);
    ASSERT_TRUE(f.construit());
    EXPECT_EQ(s.ctx.retourParam, 0);
    f.show();
    auto* g = enfant<GrilleVue>(&f, "grille4");
    EXPECT_EQ(g->grille().texte(4, 1), "501");
    g->grille().allerA(0, 1);
    touche(g, Qt::Key_Delete);
    taper(g, "4");
    s.dialogues->attendMessage("Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 \r\n\r\nVeuillez corrigez."_w);
    enfant<QPushButton>(&f, "Command1")->click();
    s.dialogues->verifierFin();
    EXPECT_TRUE(f.isVisible());
    // The cursor is put back on the rejected row.
    EXPECT_EQ(g->grille().ligne, 0);
    enfant<QPushButton>(&f, "Command2")->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(s.ctx.retourParam, 0);
    EXPECT_EQ(s.jeu("file95-8"), "");
}

TEST(Form95, AffichageModalEtAnnulation)
{
    SiteForm s;
    // The call below blocks until the dialog closes, so the click is queued first and runs inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        m->findChild<QPushButton*>("Command2")->click();
    });
    EXPECT_EQ(afficherForm95(s.ctx, "oxu-57", 1500, 300), 0);
    QTimer::singleShot(0, [] {
        QWidget* m = QApplication::activeModalWidget();
        ASSERT_NE(m, nullptr);
        m->findChild<QPushButton*>("Command1")->click();
    });
    EXPECT_EQ(afficherForm95(s.ctx, "oxu-57", 1500, 300), 1);
    EXPECT_EQ(s.ctx.retourParam, 1);
}

// The set cannot be opened, so a message replaces the dialog and the result is the same 0 as for a
// cancel. No click is queued, since no dialog should wait for one.
TEST(Form95, JeuQuiNePeutSOuvrir)
{
    SiteForm s;
    s.dialogues->attendMessage("Refaire Lots et fichiers omur-b2");
    EXPECT_EQ(afficherForm95(s.ctx, "file95-1", 1500, 300), 0);
    s.dialogues->verifierFin();
}

TEST(Form95, ListeDesImprimantes)
{
    SiteForm s;
    Form95 f(s.ctx, "oxu-57", 1500, 300);
    f.show();
    auto* l = enfant<QListWidget>(&f, "Liste1");
    ASSERT_EQ(l->count(), 2);
    EXPECT_EQ(l->item(1)->text(), "Autre imprimante");
    // The current printer is selected when the dialog opens.
    ASSERT_NE(l->currentItem(), nullptr);
    EXPECT_EQ(l->currentItem()->text(), "Imprimante de test");
    // The rectangle is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself.
    QRect r = l->visualItemRect(l->item(1));
    QMouseEvent clic(QEvent::MouseButtonPress, QPointF(r.center()), QPointF(l->viewport()->mapToGlobal(r.center())),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &clic);
    EXPECT_EQ(s.imp.nomImprimante(), "Autre imprimante");
    EXPECT_EQ(f.grille().texte(1, 1), "Autre imprimante");
    EXPECT_EQ(f.grille().ligne, 1);
    // Beside the entries: the selection stays, and so does the printer.
    l->setFixedHeight(200);
    const QPointF vide(2, 190);
    auto dehors = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, vide, QPointF(l->viewport()->mapToGlobal(vide.toPoint())),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l->viewport(), &e);
    };
    dehors();
    s.dialogues->verifierFin();
    EXPECT_EQ(s.imp.nomImprimante(), "Autre imprimante");
    // Nothing selected: no printer has an empty name.
    l->clearSelection();
    s.dialogues->attendMessage("L'imprimante  n'existe pas ");
    dehors();
    s.dialogues->verifierFin();
    EXPECT_EQ(s.imp.nomImprimante(), "Autre imprimante");
}

TEST(Form95, SansImprimanteDuSystemeLeFichierPdfEstPropose)
{
    // The PDF printer alone, as on a machine without a system printer.
    SiteForm s;
    // Declared before the form, because the context keeps a pointer to it for as long as the form
    // uses it.
    ImprimanteEnregistree pdf{{"PDF"}};
    s.ctx.imprimante = &pdf;
    Form95 f(s.ctx, "oxu-57", 1500, 300);
    f.show();
    EXPECT_EQ(f.grille().texte(1, 1), "PDF");
    auto* l = enfant<QListWidget>(&f, "Liste1");
    ASSERT_NE(l->currentItem(), nullptr);
    EXPECT_EQ(l->currentItem()->text(), "PDF");
    l->setFixedHeight(200);
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 190), QPointF(l->viewport()->mapToGlobal(QPoint(2, 190))),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &e);
    s.dialogues->verifierFin();
    EXPECT_EQ(pdf.nomImprimante(), "PDF");
}

TEST(Form95, AgrandirEtRetrecir)
{
    SiteForm s;
    Form95 f(s.ctx, "cmd-TRIM", 1500, 300);
    f.show();
    auto* b = enfant<QPushButton>(&f, "Command3");
    QRect normal = f.geometry();
    // The arguments are in twips, 15 to the pixel: 300 gives 20 from the left and 1500 gives 100
    // from the top.
    EXPECT_EQ(normal.topLeft(), QPoint(20, 100));
    EXPECT_EQ(b->text(), "Agrandir");
    f.grille().allerA(7, 1);
    // Emits the signal directly; the form reacts to the press and not to a complete click.
    b->pressed();
    EXPECT_TRUE(f.agrandi());
    EXPECT_EQ(f.geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(f.geometry().size(), f.screen()->geometry().size());
    EXPECT_EQ(b->text(), QString::fromUtf8("Rétrécir"));
    // Enlarging moves the cursor from row 7 to row 1.
    EXPECT_EQ(f.grille().ligne, 1);
    b->pressed();
    EXPECT_FALSE(f.agrandi());
    // 1500 less 100 twips is 1400, and 1400 / 15 gives 93 whole pixels.
    EXPECT_EQ(f.geometry().topLeft(), QPoint(20, 93)); // 100 twips higher than at the build
    EXPECT_EQ(b->text(), "Agrandir");
}

TEST(Form95, PageDEssaiDesPolicesEnPdf)
{
    SiteForm s;
    ImprimanteQt qt;
    std::filesystem::path pdf = s.racine.chemin() / "essai.pdf";
    qt.setSortiePdf(pdf);
    s.ctx.imprimante = &qt;
    Form95 f(s.ctx, "oxu-57", 1500, 300);
    ASSERT_TRUE(f.construit());
    f.show();
    enfant<QRadioButton>(&f, "Option2")->click();
    // The option acts as a button: it prints, then unchecks itself so that it can be chosen again.
    EXPECT_FALSE(enfant<QRadioButton>(&f, "Option2")->isChecked());
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The text check needs an external tool; without it the test has already shown that the PDF
    // was created.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext absent";
    QProcess p;
    p.start("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // simplified reduces runs of blanks and line ends to one space, so the page layout does not
    // affect the searches.
    QString texte = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(texte.contains("Police Courier New")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("Police Courier")) << texte.toStdString();
    EXPECT_TRUE(texte.contains("Taille 10.5" + QString(70, '+'))) << texte.toStdString();
    EXPECT_TRUE(texte.contains("Taille 6" + QString(70, '+'))) << texte.toStdString();
}

} // namespace

namespace {
TEST(Form95, PremiereMiseEnPlaceDeLaFacturation)
{
    SiteForm s;
    // Row 0 is a placeholder: teletransmissions count from 1, so one entry needs two rows.
    s.ctx.tabTeletrans.assign(2, std::vector<std::string>(31));
    s.ctx.nbTeletrans = 1;
    s.ctx.tabTeletrans[1][2] = "1";
    s.ctx.tabTeletrans[1][3] = "01";
    s.ctx.tabTeletrans[1][9] = "381";
    // Without an invoicing guide the constructor itself asks for the first cycle and then for one
    // lot number per teletransmission, so the answers must be ready before the form is built.
    s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "501")
        .attendSaisie("Télétransmission rang  1\r\nSection1\r\nRégime 01\r\nCaisse 381\r\n\r\nPremier numéro de lot"_w, "12");
    Form95 f(s.ctx, "file95-3", 1500, 300);
    ASSERT_TRUE(f.construit());
    s.dialogues->verifierFin();
    f.show();
    std::string attendu(256, ' ');
    // The new guide is 256 blanks, with the lot number right-aligned on three characters from
    // offset 1: 12 is stored as a blank and 12.
    attendu.replace(1, 3, " 12");
    EXPECT_EQ(s.racine.lire("d/DORURIVU/guidefac.KRX"), attendu);
    auto* g = enfant<GrilleVue>(&f, "grille4");
    EXPECT_EQ(g->grille().texte(4, 1), "501");
    EXPECT_EQ(enfant<QPlainTextEdit>(&f, "Text2")->toPlainText(), "Cycle 501");
    g->grille().allerA(9, 1);
    taper(g, "1");
    enfant<QPushButton>(&f, "Command1")->click();
    EXPECT_EQ(s.ctx.retourParam, 1);
    EXPECT_EQ(s.ctx.tabParamEdition[5].valeur, "501");
    // The 1 typed in grid row 9 is looked for at index 22 as OUI, so the row-plus-one rule of the
    // first test does not hold for this set.
    EXPECT_EQ(s.ctx.tabParamEdition[22].valeur, "OUI");
}
} // namespace
