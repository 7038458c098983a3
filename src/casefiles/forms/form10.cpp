/*
 * Shows the case card as a modal, frameless window and turns its mouse, key and button events into
 * calls on fiche_, which holds the data and the editing rules. The views are built on the grids
 * inside fiche_, so an action changes the model first and rafraichir or synchroniser then brings
 * the screen in line. The page on show is not kept here but in ctx_.dossiers.pageFiche, which
 * afficherPage reads to decide what is visible. Layout comes before the model's construction,
 * because construire needs the grid height that placer works out. The code popup, the in-place
 * editor and the note frame each have a state in fiche_ and a widget here, and the two are opened
 * and closed together.
 */
#include "casefiles/forms/form10.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>

#include "casefiles/actes.h"
#include "casefiles/impressionfiche.h"
#include "casefiles/valorisation.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"
#include "platform/forms/application.h"
#include "platform/forms/retourfenetre.h"

using namespace fiche;

namespace {

int px(double twips) { return disposition::pixels(twips); }

void colorer(QWidget* w, int64_t bgr, QPalette::ColorRole role = QPalette::Window)
{
    // With the Window role the Button role takes the same colour, so one call suits plain widgets;
    // with Base or Button only that role changes. Child widgets do not paint their own Window
    // background unless autoFillBackground is on.
    QPalette p = w->palette();
    p.setColor(role, qt::couleur(bgr));
    if (role == QPalette::Window) p.setColor(QPalette::Button, qt::couleur(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

// Position and size are computed in twips and converted only here, each of the four numbers on its
// own.
QRect zone(double gauche, double haut, double largeur, double hauteur)
{
    return QRect(px(gauche), px(haut), px(largeur), px(hauteur));
}

} // namespace

Form10::Form10(Contexte& ctx, QWidget* frame3, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx), frame3_(frame3), fiche_(ctx)
{
    setObjectName("form10");
    setModal(true);
    colorer(this, couleur::Blanc);

    for (int p = 0; p < 6; ++p) {
        grille1[size_t(p)] = new GrilleVue(fiche_.grille1[size_t(p)], this);
        grille1[size_t(p)]->setObjectName(QString("grille1_%1").arg(p));
    }
    grille9 = new GrilleVue(fiche_.grille9, this);
    grille9->setObjectName("grille9");
    grille9->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grille9->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid1 = new GrilleVue(grid1Modele_, this);
    grid1->setObjectName("grid1");
    curHorizontal = new QScrollBar(Qt::Horizontal, this);
    curHorizontal->setObjectName("curHorizontal");
    auto bouton = [&](const char* nom, const QString& texte) {
        auto* b = new QPushButton(texte, this);
        b->setObjectName(nom);
        // A press on one of these buttons leaves the keyboard focus where it was, so typing can go
        // on in the grid. Command10 is created without this helper and keeps Qt's default focus
        // policy.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    Command1 = bouton("Command1", "Imprimer");
    Command3 = bouton("Command3", "Imprimer && valoriser");
    Command4 = bouton("Command4", "Colonne plus");
    Command5 = bouton("Command5", "Colonne moins");
    Command9 = bouton("Command9", "Quitter");
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->setSortingEnabled(true);
    List2 = new QListWidget(this);
    List2->setObjectName("List2");
    List2->installEventFilter(this);
    Text3 = new QLineEdit(this);
    Text3->setObjectName("Text3");
    Text3->installEventFilter(this);
    colorer(Text3, JauneEditeur, QPalette::Base);
    Text1 = new QTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setAcceptRichText(false);
    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setFrameShape(QFrame::Box);
    colorer(Frame1, couleur::Blanc);
    Text2 = new QTextEdit(Frame1);
    Text2->setObjectName("Text2");
    Text2->setAcceptRichText(false);
    Text2->setUndoRedoEnabled(false); // nothing of the note stays behind the frame
    colorer(Text2, GrisNote, QPalette::Base);
    Command10 = new QPushButton("OK", Frame1);
    Command10->setObjectName("Command10");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    colorer(Label1, couleur::Rouge);
    {
        QPalette p = Label1->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        Label1->setPalette(p);
        Label1->setFont(qt::police("MS Sans Serif", 9.75, true));
    }

    for (QWidget* w : {static_cast<QWidget*>(Text3), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(grid1), static_cast<QWidget*>(List2), static_cast<QWidget*>(List1)})
        w->hide();

    // A failure while building shows its step; the card is used as far as it was built.
    std::string etape = "A1";
    // The step name is set before the work it covers, so the message names the step that was
    // running: a failure in placer or construire reports "A2". The remaining steps are then
    // skipped, but the event wiring further down still runs. FinProgramme is rethrown so that the
    // end of the program is not shown as a load error.
    try {
        etape = "A2";
        placer();
        fiche_.construire(hauteurGrille_);
        etape = "A3";
        curHorizontal->setRange(0, disposition::largeur(2600, ctx_.coefLargeur));
        curHorizontal->hide();
        Command1->show();
        Command3->hide();
        Command4->hide();
        Command5->hide();
        etape = "A4";
        colorer(Command9, VertQuitter, QPalette::Button);
        // The tab strip is as wide as its cells.
        int somme = 0;
        // placer gives the strip a width of 0, since the column widths are read only after
        // construire. Each cell counts for its width plus 15 twips times coefHauteur: with a
        // coefficient of 1 and eight cells of 900, the sum is 8 x 915 = 7320 twips, to which the
        // view's frame is added on both sides.
        for (int c = 0; c < 8; ++c)
            somme = int(arrondi(somme + fiche_.grille9.largeurColonne(c) + 15 * ctx_.coefHauteur));
        grille9->resize(px(somme) + 2 * grille9->frameWidth(), grille9->height());
        etape = "A54";
        for (int p = 1; p < 6; ++p) grille1[size_t(p)]->hide();
        Text1->hide();
        etape = "A6";
    } catch (const FinProgramme&) {
        throw;
    } catch (const std::exception&) {
        const int n = echec::numeroCourant();
        ctx_.dlg().message("erreur load Form10 " + nombreTexte(n) + std::string(echec::CRLF) + descriptionErreur(n) +
                           std::string(echec::CRLF) + "ligneerreur$ = " + etape);
    }

    // ---- events
    for (int p = 0; p < 6; ++p) {
        GrilleVue* v = grille1[size_t(p)];
        // Each view is bound to its page number p, and an event is dropped when p is not the page
        // on show, because fiche_ edits the current page and is not told which grid the event came
        // from.
        v->surSourisBas = [this, p](int b, int, int r, int c) {
            if (b != 1 || p != ctx_.dossiers.pageFiche) return;
            action(fiche_.sourisBas(r, c));
        };
        // The character comes by reference and is set to 0 once the card has taken it; a character
        // that fiche_ refuses is left as it was. Enter, 13, starts the action of the cell instead
        // of being typed.
        v->surTouche = [this, p](int& car) {
            if (p != ctx_.dossiers.pageFiche) return;
            if (car == 13) {
                action(fiche_.entree());
                car = 0;
            } else if (fiche_.caractere(car)) {
                car = 0;
            }
            rafraichir();
        };
        // These are key codes, not characters: 46 is Delete here, whereas 46 as a typed character
        // is a full stop and goes through surTouche. Both keys are zeroed even when the cell did
        // not change.
        v->surToucheBas = [this, p](int& code, int) {
            if (p != ctx_.dossiers.pageFiche) return;
            if (code == 46) {
                fiche_.supprimer();
                code = 0;
            } else if (code == 8) {
                fiche_.retourArriere();
                code = 0;
            }
            rafraichir();
        };
    }
    grille1[PagePC]->surDefilement = [this] { majLabelPC(); };
    grille9->surSourisBas = [this](int b, int, int, int c) {
        if (b == 1) grille9_MouseDown(c);
    };
    connect(List2, &QListWidget::itemPressed, this, [this] { choisirPopup(); });
    // The connections to pressed act as soon as the mouse button goes down, while Command3 waits
    // for the full click.
    connect(Command9, &QPushButton::pressed, this, [this] { Command9_MouseDown(); });
    connect(Command1, &QPushButton::pressed, this, [this] { Command1_MouseDown(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::pressed, this, [this] { Command4_MouseDown(); });
    connect(Command5, &QPushButton::pressed, this, [this] { Command5_MouseDown(); });
    connect(Command10, &QPushButton::pressed, this, [this] { Command10_MouseDown(); });
    // While the slider is hidden its value may change without being passed on to
    // curHorizontal_Scroll, and so without reaching the user's setting.
    connect(curHorizontal, &QScrollBar::valueChanged, this, [this](int v) {
        if (curHorizontal->isVisible()) curHorizontal_Scroll(v);
    });
}

// Left to Qt, the child views would be deleted by the base class destructor, which runs after the
// members fiche_ and grid1Modele_ are gone. Deleting them here also removes them from the dialog's
// children, so they are not deleted twice.
Form10::~Form10()
{
    // The views go before the models they show.
    for (auto*& v : grille1) delete std::exchange(v, nullptr);
    delete std::exchange(grille9, nullptr);
    delete std::exchange(grid1, nullptr);
}

// With a host frame the dialog covers it, in global coordinates because it is a top-level window,
// and is 300 twips times cH taller. Without one it keeps its own size, or takes 640 by 480 pixels
// where a dimension is 100 or less. W and Ht are in twips in both cases.
void Form10::placer()
{
    const double cL = ctx_.coefLargeur, cH = ctx_.coefHauteur;
    double W, Ht;
    if (frame3_) {
        QPoint o = frame3_->mapToGlobal(QPoint(0, 0));
        W = disposition::twips(frame3_->width());
        Ht = disposition::twips(frame3_->height()) + 300 * cH;
        setGeometry(o.x(), o.y(), frame3_->width(), px(Ht));
    } else {
        W = disposition::twips(width() > 100 ? width() : 640);
        Ht = disposition::twips(height() > 100 ? height() : 480);
        resize(px(W), px(Ht));
    }
    // The margins are chosen so that the grid and two rows of buttons fit. With both coefficients
    // at 1 and Ht at 9300, gh is 8550 and the grid ends at 8600; the first row starts at 8700, the
    // second at 9000, and the latter ends at 9250, 50 above the bottom.
    const double gw = W - 200 * cL, gh = Ht - 750 * cH, gl = 50 * cL, gt = 50 * cH;
    hauteurGrille_ = int(arrondi(gh));
    for (int p : {0, 1, 2, 4}) grille1[size_t(p)]->setGeometry(zone(gl, gt, gw, gh));
    // The PC grid gives up 250 twips at its foot, and the slider starts exactly where this grid
    // ends. These 250 are not scaled, so a change here must be made in the slider's position too.
    grille1[3]->setGeometry(zone(gl, gt, gw, gh - 250));
    grille1[5]->setGeometry(zone(gl, gt, gw, gh - 500 * cH));
    curHorizontal->setGeometry(zone(gl, gt + gh - 250, gw, 500));
    const double it = gt + gh + 100 * cH;
    Command1->setGeometry(zone(gl, it, 1500 * cL, 250 * cH));
    // Command1 and Command3 share the same corner; this works because afficherPage shows each on a
    // different page.
    Command3->setGeometry(zone(gl, it, 2250 * cL, 250 * cH));
    Command4->setGeometry(zone(gl, it + 50 * cH, 1500 * cL, 250 * cH));
    Command5->setGeometry(zone(gl + gw - 1500 * cL, it + 50 * cH, 1500 * cL, 250 * cH));
    const double qt_ = it + 300 * cH;
    Command9->setGeometry(zone(gl, qt_, 1000 * cL, 250 * cH));
    grille9->setGeometry(zone(gl + 1000 * cL + 150 * cL, qt_, 0, 250 * cH));
    const double mw = 5500 * cL, mh = 4400 * cH;
    Text1->setGeometry(zone((W - mw) / 2, 0.2 * (Ht - mh), mw, mh));
    Label1->setGeometry(zone(3000, 2460, 795, 405));
    List2->setGeometry(zone((W - 3000 * cL) / 2, 1000 * cH, 3000 * cL, 2000 * cH));
    const double fw = 7000 * cL, fh = 3500 * cH;
    Frame1->setGeometry(zone((W - fw) / 2, (Ht - fh) / 2, fw, fh));
    const double tw = 6600 * cL, th = 2400 * cH;
    // Text2 and Command10 are children of Frame1, so their positions count from the frame's corner
    // and use fw, not W.
    Text2->setGeometry(zone((fw - tw) / 2, 200 * cH, tw, th));
    Command10->setGeometry(zone((fw - 1500 * cL) / 2, 200 * cH + th + 50, 1500 * cL, 200));
    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command3),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5),
                       static_cast<QWidget*>(Command9), static_cast<QWidget*>(Command10)})
        w->setFont(qt::police("MS Sans Serif", 8.25, true));
}

// ---------------------------------------------------------------- filling and showing

void Form10::apresRemplissage(bool avecStatut)
{
    // Whatever was open on the previous case is closed before the new values are shown, so no
    // editor text, popup or note passes from one case to the next.
    fermerAides();
    List1->clear();
    Text1->setPlainText(qt::texte(fiche_.memo));
    const int mini = fiche_.minCurseur(), maxi = fiche_.maxCurseur();
    {
        // Both setRange and setValue can emit valueChanged, which would run deplacerCurseur as if
        // the user had moved the slider. The blocker lasts only to the end of this block.
        QSignalBlocker b(curHorizontal);
        curHorizontal->setRange(mini, maxi);
        // A stored setting may lie outside the range of the present layout: with a range of 0 to
        // 2600, a setting of 4000 puts the slider at 2600.
        curHorizontal->setValue(std::clamp(fiche_.reglageCurseur(), mini, maxi));
    }
    // The label belongs to the caller through the statut callback, which may be unset.
    if (avecStatut && statut) statut(fiche_.statut(), fiche_.clos());
    afficherPage();
    rafraichir();
}

void Form10::remplir()
{
    fiche_.remplir();
    apresRemplissage(true);
}

void Form10::preparerNouveau()
{
    // The status label is the creation's.
    fiche_.preparerNouveau();
    apresRemplissage(false);
}

// The card is filled before it is shown, and the call returns only once the modal window has
// closed.
void Form10::subload10()
{
    remplir();
    afficherModal();
}

void Form10::nouveau()
{
    preparerNouveau();
    afficherModal();
}

void Form10::afficherModal()
{
    // An end of the program decided on the card goes on from here to the caller.
    qt::RetourFenetre retour(frame3_);
    qt::executerModal(*this);
}

// afficherPage has already asked for the focus while the window was still hidden; it is asked for
// again here for pages 0 and 5.
void Form10::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Form_Activate.
    if (grille1[0]->isVisible()) grille1[0]->setFocus();
    else if (grille1[5]->isVisible()) grille1[5]->setFocus();
}

void Form10::afficherPage()
{
    // Visibility is worked out afresh from the page number each time, so this also restores a card
    // whose widgets were all hidden, as happens when "Quitter" is refused.
    const int p = ctx_.dossiers.pageFiche;
    for (int i = 0; i < 6; ++i) grille1[size_t(i)]->setVisible(i == p);
    Text1->hide();
    const bool pc = p == PagePC;
    Label1->setVisible(pc);
    curHorizontal->setVisible(pc);
    Command4->setVisible(pc);
    Command5->setVisible(pc);
    Command1->setVisible(p == PageFiche);
    Command3->setVisible(p == PageActes);
    if (pc) {
        grille1[PagePC]->synchroniser();
        majLabelPC();
        // The label is a sibling of the grid and lies over it, so it must be raised to stay in
        // sight.
        Label1->raise();
    }
    grille1[size_t(p)]->synchroniser();
    grille1[size_t(p)]->montrerCellule(fiche_.grille1[size_t(p)].ligne, fiche_.grille1[size_t(p)].colonne);
    grille1[size_t(p)]->setFocus();
}

void Form10::majLabelPC()
{
    Label1->setText(QString::number(fiche_.pcEnVue()));
}

void Form10::rafraichir()
{
    // The colour of "Quitter" tells whether the case has unsaved changes, so any handler that may
    // alter a value has to end with this method. Hidden grids are skipped; afficherPage
    // synchronises a grid when its turn comes.
    colorer(Command9, fiche_.modifiee() ? RougeQuitter : VertQuitter, QPalette::Button);
    for (auto* v : grille1)
        if (v->isVisible()) v->synchroniser();
}

// ---------------------------------------------------------------- editing aids

void Form10::action(Fiche::Action a)
{
    // fiche_ has already decided what the cell calls for; only the matching widget is opened here.
    // The refresh follows in all cases, since a plain click may have moved the current cell.
    switch (a) {
    case Fiche::Action::Popup: montrerPopup(); break;
    case Fiche::Action::Editeur: montrerEditeur(); break;
    case Fiche::Action::Note: ouvrirNote(); break;
    case Fiche::Action::Rien: break;
    }
    rafraichir();
}

void Form10::montrerPopup()
{
    List2->clear();
    for (const auto& e : fiche_.entreesPopup) List2->addItem(qt::texte(e));
    // Selecting the first row lets Enter choose at once, without an arrow key.
    List2->setCurrentRow(0);
    List2->show();
    List2->raise();
    List2->setFocus();
}

void Form10::choisirPopup()
{
    // Mouse press and Enter both lead here, and the guard drops a choice that comes once the popup
    // is closed.
    if (!fiche_.popupOuvert) return;
    // List2 is not sorted, unlike List1, so its row number is also the position in entreesPopup.
    // It must be read before the list is cleared, which resets the current row to -1.
    int i = List2->currentRow();
    fiche_.choisirPopup(i);
    List2->clear();
    List2->hide();
    GrilleVue* v = grille1[size_t(ctx_.dossiers.pageFiche)];
    v->setFocus();
    v->montrerCellule(v->grille().ligne, v->grille().colonne);
    rafraichir();
}

void Form10::fermerPopup()
{
    fiche_.fermerPopup();
    List2->clear();
    List2->hide();
}

void Form10::montrerEditeur()
{
    GrilleVue* v = grille1[size_t(ctx_.dossiers.pageFiche)];
    // The editor takes the grid's width and the height and line of Command1, whose geometry stays
    // valid on pages where that button is hidden.
    Text3->setGeometry(v->x(), Command1->y(), v->width(), Command1->height());
    Text3->setText(qt::texte(fiche_.texteEditeur));
    Text3->show();
    Text3->raise();
    Text3->setFocus();
}

void Form10::fermerEditeur()
{
    fiche_.fermerEditeur();
    Text3->clear();
    Text3->hide();
}

void Form10::ouvrirNote()
{
    // A refusal by fiche_ leaves the frame closed and Text2 untouched.
    if (!fiche_.ouvrirNote()) return;
    Text2->setPlainText(qt::texte(fiche_.texteCadre));
    Frame1->show();
    Frame1->raise();
    Text2->setFocus();
}

void Form10::fermerCadreNote()
{
    fiche_.fermerNote();
    // Hiding the frame would leave the note's text in the box, so it is cleared as well.
    Text2->clear();
    Frame1->hide();
}

void Form10::fermerAides()
{
    fermerEditeur();
    fermerPopup();
    fermerCadreNote();
}

void Form10::Command10_MouseDown()
{
    if (!fiche_.noteOuverte) return;
    std::string t = qt::octets(Text2->toPlainText());
    // The box's line ends are the system's CR LF.
    std::string crlf;
    // Qt returns a bare LF for each line break, and a CR is put before it: "a", LF, "b" goes from
    // 3 bytes to 4. The conversion comes before validerNote, so the text checked is the text with
    // its two-byte line ends.
    for (char c : t) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    // On a refusal the frame stays open with the text as typed, so the user can shorten it.
    if (!fiche_.validerNote(crlf)) return;
    Text2->clear();
    Frame1->hide();
    grille1[PagePC]->setFocus();
    rafraichir();
}

bool Form10::eventFilter(QObject* o, QEvent* e)
{
    // Returning true stops the key here: otherwise Enter could go on to the dialog and press one
    // of its buttons. Enter confirms the popup or the editor, while Escape closes either without
    // passing its content to fiche_.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == List2) {
            if (entree) {
                choisirPopup();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                fermerPopup();
                GrilleVue* v = grille1[size_t(ctx_.dossiers.pageFiche)];
                v->show();
                v->setFocus();
                return true;
            }
        } else if (o == Text3) {
            if (entree) {
                fiche_.validerEditeur(qt::octets(Text3->text()));
                Text3->clear();
                Text3->hide();
                grille1[size_t(ctx_.dossiers.pageFiche)]->setFocus();
                rafraichir();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                fermerEditeur();
                grille1[size_t(ctx_.dossiers.pageFiche)]->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// QDialog calls reject for Escape and also for a close request from the window system; with an
// empty body the window stays open in both cases. The way out is done in Command9_MouseDown.
void Form10::reject() {}

void Form10::keyPressEvent(QKeyEvent* e)
{
    // Only "Quitter" leaves the card.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------- pages and buttons

void Form10::grille9_MouseDown(int cellule)
{
    // The aids close before the cell is looked at, so a click on a tab that leads nowhere still
    // drops editor text not confirmed with Enter.
    fermerAides();
    if (cellule == 6) {
        afficherActes();
        return;
    }
    if (!fiche_.changerPage(cellule)) return;
    afficherPage();
    rafraichir();
}

void Form10::Command4_MouseDown()
{
    if (ctx_.dossiers.pageFiche != PagePC) return;
    GrilleVue* v = grille1[PagePC];
    // The view stays hidden while the grid gains its columns, and is shown again whether or not
    // colonnePlus succeeded.
    v->hide();
    const bool fait = fiche_.colonnePlus();
    v->show();
    v->synchroniser();
    if (fait) {
        v->montrerCellule(fiche_.grille1[PagePC].ligne, fiche_.grille1[PagePC].colonne);
        // The grid has one heading column and two per authorisation, so colonnes() - 2 is the
        // first column of the last pair: with 3 authorisations there are 7 columns, 0 to 6, and
        // the view scrolls to column 5. This comes after montrerCellule so that its scroll
        // position is the one that stays, and the model's new position needs a second
        // synchroniser.
        fiche_.grille1[PagePC].defilerA(fiche_.grille1[PagePC].ligneHaut, fiche_.grille1[PagePC].colonnes() - 2);
        v->synchroniser();
    }
    majLabelPC();
    v->setFocus();
    rafraichir();
}

void Form10::Command5_MouseDown()
{
    if (ctx_.dossiers.pageFiche != PagePC) return;
    fiche_.colonneMoins();
    grille1[PagePC]->synchroniser();
    majLabelPC();
    rafraichir();
}

void Form10::curHorizontal_Scroll(int v)
{
    try {
        fiche_.deplacerCurseur(v);
    } catch (const ErreurSysteme&) {
        // A settings file that cannot be written keeps the columns as they are now.
    }
    grille1[PagePC]->synchroniser();
}

void Form10::Command9_MouseDown()
{
    // Text still in the editor or the note frame is not validated on leaving; it is discarded
    // before the card is checked.
    fermerAides();
    curHorizontal->hide();
    Command4->hide();
    Command5->hide();
    for (auto* v : grille1) v->hide();
    Text1->hide();
    // The memo box is never shown: the memo goes back byte for byte as it was read.
    const Fiche::Issue issue = fiche_.quitter({[this](int, int, int) { afficherPage(); },
                                              [] { QApplication::beep(); }});
    // Everything was hidden before the checks, so staying means rebuilding the page. The fault
    // callback does the same and ignores its three arguments, because afficherPage takes the page
    // and the cell from the shared state.
    if (issue == Fiche::Issue::Reste) {
        afficherPage();
        rafraichir();
        return;
    }
    rafraichir();
    Label1->hide();
    // This ends the modal loop with a result of 0. apresFermeture runs last, when the card is
    // already hidden, and may be unset.
    done(0);
    hide();
    if (apresFermeture) apresFermeture();
}

// ---------------------------------------------------------------- page "7-Actes"

void Form10::afficherActes()
{
    // The total stays at 0 if ouvrirPage throws, and the status text is then formed with that 0.
    int64_t total = 0;
    try {
        total = actes::ouvrirPage(fiche_);
    } catch (const ErreurSysteme& e) {
        // A month that cannot be read is told; the card and its changes stay.
        ctx_.dlg().message(echec::bloquante(e.chemin(), e.numero()), vb::Critical);
    }
    if (statut) statut(actes::libelleAvecTotal(fiche_.statut(), total), fiche_.clos());
    afficherPage();
    GrilleVue* v = grille1[PageActes];
    v->montrerCellule(fiche_.grille1[PageActes].ligne, 0);
    v->setFocus();
    rafraichir();
}

// ---------------------------------------------------------------- prints

void Form10::Command1_MouseDown()
{
    try {
        // The pages are taken from fiche_ as it stands, so changes not yet saved are part of what
        // is passed to the print.
        impressionfiche::imprimerFiche(ctx_, impressionfiche::pages(fiche_));
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message(echec::bloquante(e.chemin(), e.numero()), vb::Critical);
    }
    GrilleVue* v = grille1[size_t(ctx_.dossiers.pageFiche)];
    v->setFocus();
    rafraichir();
}

void Form10::Command3_Click()
{
    try {
        valorisation::imprimerEtValoriser(ctx_, fiche_.grille1[PageActes]);
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message(echec::bloquante(e.chemin(), e.numero()), vb::Critical);
    }
    // The valuation receives the grid model itself, so the view is synchronised afterwards, even
    // when an error cut the work short.
    grille1[PageActes]->synchroniser();
    Command9->setFocus();
    rafraichir();
}
