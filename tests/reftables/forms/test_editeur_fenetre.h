/*
 * Builds a bare window with the controls that EditeursTables works on, so the editors can be
 * tested without the main form. The constructor fills the set of controls, puts them in their
 * hidden state, then creates the editor on the site's context. Keys and clicks go through Qt to
 * the widgets, and tests read the outcome from the grid, the captions or the site. Program text is
 * Windows-1252, so it is converted wherever it meets a QString. A QApplication must exist before
 * the window is built.
 */
#pragma once
// The work frame of the main window with the editors' controls, on a reference-table
// site, driven as a user would: keys on the grid, clicks on the buttons.
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "platform/imprimante.h"
#include "reftables/forms/editeurtables.h"
#include "reftables/site_tables.h"

namespace essai {

inline std::string texteQ(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

struct FenetreEditeurs {
    SiteTables site;
    std::unique_ptr<QWidget> fenetre;
    Grille grid1, grille1;
    std::unique_ptr<GrilleVue> vueGrid1, vueGrille1;
    ControlesEditeurs c;
    std::unique_ptr<EditeursTables> ed;
    ImprimanteEnregistree imprimante;
    // Counts the calls to `c.zero` made after construction, so a test can tell whether an editor
    // cleared the frame.
    int zeros = 0;

    FenetreEditeurs()
    {
        fenetre = std::make_unique<QWidget>();
        fenetre->resize(1024, 740);
        c.fenetre = fenetre.get();
        c.Frame2 = new QGroupBox(fenetre.get());
        c.Frame2->setGeometry(13, 40, 117, 400);
        c.Frame3 = new QGroupBox(fenetre.get());
        c.Frame3->setGeometry(137, 40, 483, 353);
        c.Frame5 = new QGroupBox(c.Frame3);
        c.Frame6 = new QGroupBox(fenetre.get());
        c.Picture4 = new QLabel(c.Frame3);
        // These views have both a Qt parent and a unique_ptr; the destructor keeps the two from
        // clashing. The other controls belong to their parents alone.
        vueGrid1 = std::make_unique<GrilleVue>(grid1, c.Frame3);
        vueGrille1 = std::make_unique<GrilleVue>(grille1, c.Frame3);
        c.Grid1 = vueGrid1.get();
        c.grille1 = vueGrille1.get();
        for (int i = 0; i < 3; ++i) {
            c.Command12[size_t(i)] = new QPushButton(c.Frame3);
            c.Option12[size_t(i)] = new QPushButton(c.Frame3);
        }
        for (int i = 0; i < 2; ++i) {
            c.Option22[size_t(i)] = new QPushButton(c.Frame3);
            c.Option23[size_t(i)] = new QPushButton(c.Frame3);
        }
        c.Text12 = new QLineEdit(c.Frame3);
        // The lambda keeps `this`, which stays valid because the struct can be neither copied nor
        // moved: it has unique_ptr members and its own destructor.
        c.zero = [this] {
            ++zeros;
            c.Grid1->hide();
            for (auto* b : c.Command12) b->hide();
            for (auto* b : c.Option12) b->hide();
            for (auto* b : c.Option22) b->hide();
            for (auto* b : c.Option23) b->hide();
            c.Text12->hide();
            c.Picture4->hide();
            c.Frame3->setTitle({});
        };
        c.zero();
        // The call above only sets the starting state, so it is taken out of the count.
        zeros = 0;
        ed = std::make_unique<EditeursTables>(site.ctx, c);
        site.ctx.imprimante = &imprimante;
        fenetre->show();
        QApplication::processEvents();
    }
    ~FenetreEditeurs()
    {
        // The editor goes first, while its controls and the recording printer still exist;
        // `imprimante` is declared after `ed` and would otherwise be destroyed before it. A view
        // deleted before its parent leaves the parent's child list, so the window does not delete
        // it again.
        ed.reset();
        vueGrid1.reset();
        vueGrille1.reset();
    }

    DialoguesScriptes& dlg() { return *site.dialogues; }
    Grille& g() { return grid1; }

    // A key as the window system delivers it to the grid (or to the focused widget).
    void cle(int k, const QString& texte = {}, QWidget* w = nullptr)
    {
        QWidget* cible = w ? w : static_cast<QWidget*>(c.Grid1);
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texte);
        // sendEvent delivers at once, so the effect can be checked as soon as `cle` returns, and
        // it does not take ownership of the local event.
        QApplication::sendEvent(cible, &e);
    }
    // Types a text on the grid, one key per character (Windows-1252).
    void taper(const std::string& t)
    {
        // Unsigned, so bytes above 127 stay positive when compared.
        for (unsigned char ch : t) {
            QString s = QString::fromStdString(cp1252::versUtf8(std::string(1, char(ch))));
            // Both cases share one key code: "b" and "B" give Key_A + 1, and the text tells them
            // apart. An accented letter gets Key_unknown and is carried by its text alone.
            int k = ch >= 'a' && ch <= 'z' ? Qt::Key_A + (ch - 'a') : ch >= 'A' && ch <= 'Z' ? Qt::Key_A + (ch - 'A')
                  : ch >= '0' && ch <= '9' ? Qt::Key_0 + (ch - '0') : ch == ' ' ? Qt::Key_Space : Qt::Key_unknown;
            cle(k, s);
        }
    }
    void entree() { cle(Qt::Key_Return, "\r"); }
    void suppr() { cle(Qt::Key_Delete); }
    void retour() { cle(Qt::Key_Backspace, "\b"); }
    void f2() { cle(Qt::Key_F2); }
    void bas() { cle(Qt::Key_Down); }
    void droite() { cle(Qt::Key_Right); }
    // F2, a new text in the edit box, Enter in the box.
    void modifier(const std::string& t)
    {
        f2();
        c.Text12->setText(QString::fromStdString(cp1252::versUtf8(t)));
        // Enter goes to the edit box, not to the grid, since the box is where the new text stands.
        cle(Qt::Key_Return, "\r", c.Text12);
    }
    void aller(int r, int col) { grid1.allerA(r, col); }
    void cliquer(QPushButton* b) { b->click(); QApplication::processEvents(); }
    void quitter() { cliquer(c.Command12[0]); }

    // The first button's caption doubles as the sign of unsaved changes.
    bool marque() const { return texteQ(c.Command12[0]->text()) == "ENREGISTRER"; }
    int64_t couleur0() const { return c.Command12[0]->property("couleur").toLongLong(); }
};

} // namespace essai
