/*
 * Ties the controls lent by the main window to the table-editing logic. An opening goes through
 * ouvrir, which has the logic load a table, then places the controls (disposer) and shows the
 * logic's state (appliquer). Later events from the buttons, the grid hooks and Text12 call the
 * logic, and the state is shown again from logique_.etat. A table() of 0 means that no editor is
 * open: the handlers then do nothing or hand the event to whoever had the grid before.
 */
#include "reftables/forms/editeurtables.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "common/echec.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace {

int px(double twips) { return disposition::pixels(twips); }

} // namespace

// logique_ is built from grids reached through c_, not c, which has been moved from by then. This
// relies on c_ being declared before logique_ in the class, and on Grid1 and grille1 being
// non-null.
EditeursTables::EditeursTables(Contexte& ctx, ControlesEditeurs c, QObject* parent)
    : QObject(parent), ctx_(ctx), c_(std::move(c)), logique_(ctx, c_.Grid1->grille(), c_.grille1->grille())
{
    for (int i = 0; i < 3; ++i) {
        // These two groups act as soon as the mouse button goes down; Option22 and Option23 below
        // wait for a full click.
        connect(c_.Command12[size_t(i)], &QPushButton::pressed, this, [this, i] { Command12_MouseDown(i); });
        connect(c_.Option12[size_t(i)], &QPushButton::pressed, this, [this, i] { Option12_MouseDown(i); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(c_.Option22[size_t(i)], &QPushButton::clicked, this, [this, i] { Option22_Click(i); });
        connect(c_.Option23[size_t(i)], &QPushButton::clicked, this, [this, i] { Option23_Click(i); });
    }
    c_.Text12->installEventFilter(this);
    c_.Option12[0]->setText("Insertion avant");
    c_.Option12[1]->setText("Insertion après");
    c_.Option12[2]->setText("Suppression");
    c_.Option22[0]->setText("Colonne plus");
    c_.Option22[1]->setText("Colonne moins");
    c_.Option23[0]->setText("Ligne plus");
    c_.Option23[1]->setText("Ligne moins");
    c_.Command12[1]->setText("Agrandir");

    // The grid's events go to the editor only while one is open: other screens use Grid1 too.
    GrilleVue* v = c_.Grid1;
    // The hook already in place is copied before being replaced, so that the screen which set it
    // still gets its keys while no editor is open.
    auto ancienBas = v->surToucheBas;
    v->surToucheBas = [this, ancienBas](int& code, int maj) {
        if (logique_.table() == 0) {
            if (ancienBas) ancienBas(code, maj);
            return;
        }
        logique_.toucheBas(code, maj);
        appliquer();
    };
    auto ancienne = v->surTouche;
    v->surTouche = [this, ancienne](int& car) {
        if (logique_.table() == 0) {
            if (ancienne) ancienne(car);
            return;
        }
        logique_.touche(car);
        appliquer();
    };
    auto ancienneSortie = v->surSortieCellule;
    v->surSortieCellule = [this, ancienneSortie] {
        if (logique_.table() == 0) {
            if (ancienneSortie) ancienneSortie();
            return;
        }
        // Unlike the two key hooks, this one does not call appliquer: a state changed here shows
        // at the next event that does.
        logique_.sortieCellule();
    };
}

// Design widths are scaled by the screen's coefficient before the conversion to pixels: with
// coefLargeur at 1.2, tw(1500) converts 1800 twips. th does the same for heights.
int EditeursTables::tw(double d) const { return px(d * ctx_.coefLargeur); }
int EditeursTables::th(double d) const { return px(d * ctx_.coefHauteur); }

// f is the logic's opening call. If it throws, nothing after it runs and Grid1 stays hidden, which
// Codes relies on when a table cannot be read.
void EditeursTables::ouvrir(const std::function<void()>& f)
{
    c_.Grid1->hide();
    f();
    if (logique_.etat.titreChange) c_.Frame3->setTitle(qt::texte(logique_.etat.titreCadre));
    qt::colorer(c_.Command12[0], editeur::Vert);
    // An opening takes the frame as not enlarged, so disposer moves it only if the new state asks
    // for the enlarged size.
    agrandiConnu_ = false;
    disposer();
    appliquer();
    // Above whatever another screen left in the work frame.
    c_.Grid1->raise();
    c_.Text12->raise();
    for (auto* b : c_.Command12) b->raise();
    // Only these two tables get columns fitted to their text; for Caisses, column 0 is left out
    // and keeps its width.
    switch (logique_.table()) {
    case editeur::EtatSignaletique: ajusterColonnes(0, c_.Grid1->grille().colonnes() - 1); break;
    case editeur::EtatCaisses: ajusterColonnes(1, 9); break;
    default: break;
    }
    // Done after the fitting, since the column widths decide what has to scroll for the current
    // cell to show.
    c_.Grid1->montrerCellule(c_.Grid1->grille().ligne, c_.Grid1->grille().colonne);
    c_.Grid1->setFocus();
}

void EditeursTables::Etablissement() { ouvrir([this] { logique_.ouvrirSignaletique(); }); }
void EditeursTables::Caisses() { ouvrir([this] { logique_.ouvrirCaisses(); }); }
void EditeursTables::Transmissions() { ouvrir([this] { logique_.ouvrirTeletrans(); }); }
void EditeursTables::PrixJournee() { ouvrir([this] { logique_.ouvrirPrix(); }); }

void EditeursTables::Codes(const std::string& entree)
{
    c_.Frame5->hide();
    try {
        ouvrir([this, &entree] { logique_.ouvrirCodes(entree); });
    } catch (const FinProgramme&) {
        // Caught ahead of the system errors and passed on untouched, so that an end of the program
        // is never turned into a message.
        throw;
    } catch (const ErreurSysteme& e) {
        // Nothing is open: the list's click has no handler of its own.
        logique_.oublier();
        ctx_.dlg().message(editeur::messageLecture(e.numero(), e.chemin()), vb::Critical);
        // zero may have been left unset, and calling an empty std::function throws.
        if (c_.zero) c_.zero();
        c_.Picture4->show();
    }
}

// Each column as wide as its widest text (AutoSize), in screen twips.
void EditeursTables::ajusterColonnes(int c1, int c2)
{
    Grille& g = c_.Grid1->grille();
    QFontMetrics fm(qt::police(g.police, g.taillePolice, g.policeGrasse));
    // The bounds are clamped to the grid: asked for columns 1 to 9 of a grid with 6, the loop fits
    // 1 to 5.
    for (int c = std::max(0, c1); c <= c2 && c < g.colonnes(); ++c) {
        // A column of width 0 is hidden, and fitting it would bring it back.
        if (g.largeurColonne(c) == 0) continue;
        int p = 0;
        for (int r = 0; r < g.lignes(); ++r)
            if (!g.texte(r, c).empty()) p = std::max(p, fm.horizontalAdvance(qt::texte(g.texte(r, c))));
        if (p == 0) continue;
        // p is in pixels with 12 more as margin, while the grid keeps its widths in twips. A
        // column with no text never gets here and keeps its width.
        g.setLargeurColonne(c, int(disposition::twips(p + 12)));
    }
}

// The shared layout: the grid centred near the top of the work frame, the buttons below.
void EditeursTables::disposer()
{
    QGroupBox* f = c_.Frame3;
    const editeur::Etat& e = logique_.etat;
    // The frame is touched only when the size changes. Without this test, a second call while
    // enlarged would save the full-window rectangle in avantAgrandi_ and the way back would be
    // lost.
    if (e.agrandi != agrandiConnu_) {
        if (e.agrandi) {
            c_.Frame2->hide();
            avantAgrandi_ = f->geometry();
            f->setGeometry(0, 0, c_.fenetre->width(), c_.fenetre->height());
            // Over the whole window, the editor covers the banner and the status line
            // instead of showing them through; shrunk, it goes back to its place.
            auDessus_ = nullptr;
            if (QObject* parent = f->parent()) {
                const QObjectList& freres = parent->children();
                // Qt keeps sibling widgets in stacking order, lowest first, so the first plain
                // widget after the frame is the one just above it. Children that are not widgets,
                // and separate windows, are skipped.
                for (qsizetype i = freres.indexOf(f) + 1; i < freres.size() && !auDessus_; ++i)
                    if (auto* w = qobject_cast<QWidget*>(freres[i]); w && !w->isWindow()) auDessus_ = w;
            }
            // Must come after the search: raise() moves the frame to the end of the siblings,
            // where nothing would be found above it.
            f->raise();
            fondPlein_ = f->autoFillBackground();
            f->setAutoFillBackground(true);
        } else {
            c_.Frame2->show();
            // Back where the main screen's layout had it, which may differ from the
            // nominal size on a screen whose layout adjusts the work frame.
            if (avantAgrandi_.isValid()) f->setGeometry(avantAgrandi_);
            else f->setGeometry(c_.Frame2->x() + c_.Frame2->width() + tw(100), c_.Frame2->y(), tw(7200), th(5100));
            // auDessus_ is null if the frame was already on top or if that widget has since been
            // destroyed; the frame then stays on top.
            if (auDessus_) f->stackUnder(auDessus_);
            f->setAutoFillBackground(fondPlein_);
        }
        agrandiConnu_ = e.agrandi;
    }
    int largeur, hauteur;
    if (e.agrandi) {
        // The 800 twips are shared by both sides, as the grid is centred just below: a margin of
        // 400 each.
        largeur = f->width() - tw(800);
        hauteur = th(5600);
    } else {
        largeur = tw(e.largeurGrille);
        hauteur = th(3600);
    }
    const int gauche = (f->width() - largeur) / 2;
    const int haut = th(250);
    c_.Grid1->setGeometry(gauche, haut, largeur, hauteur);

    const int lb = tw(1500), hb = th(300);
    // The first button lines up with the grid's left edge and the last with its right edge. For a
    // grid of 600 pixels and buttons of 100, the gap is 150 and they start at 0, 250 and 500.
    const int ecart = (largeur - 3 * lb) / 2;
    const int hautBoutons = f->height() - th(800);
    for (int i = 0; i < 3; ++i) {
        c_.Command12[size_t(i)]->setGeometry(gauche + i * (lb + ecart), hautBoutons, lb, hb);
        c_.Option12[size_t(i)]->setGeometry(gauche + i * (lb + ecart), haut + hauteur + th(100), lb, hb);
    }
    // Both pairs take the same two places, on the row of Option12; the flags read by appliquer
    // settle which buttons show.
    for (auto* o : {&c_.Option22, &c_.Option23}) {
        (*o)[0]->setGeometry(gauche, haut + hauteur + th(100), lb, hb);
        (*o)[1]->setGeometry(gauche + largeur - lb, haut + hauteur + th(100), lb, hb);
    }
    c_.Text12->setGeometry(gauche, hautBoutons + th(400), largeur, th(275));
}

void EditeursTables::appliquer()
{
    const editeur::Etat& e = logique_.etat;
    // These controls also serve other screens, so without an open table they are left as they are.
    if (logique_.table() == 0) return;
    // The same button saves or quits: its caption and colour follow the logic's marque flag.
    c_.Command12[0]->setText(e.marque ? "ENREGISTRER" : "QUITTER");
    qt::colorer(c_.Command12[0], e.marque ? editeur::RougeClair : editeur::Vert);
    c_.Command12[0]->setVisible(e.quitter);
    c_.Command12[1]->setText(e.agrandi ? "Rétrécir" : "Agrandir");
    c_.Command12[1]->setVisible(e.agrandir);
    c_.Command12[2]->setText(qt::texte(e.legendeImprimer));
    c_.Command12[2]->setVisible(e.imprimer);
    for (auto* b : c_.Option12) b->setVisible(e.option12);
    for (auto* b : c_.Option22) b->setVisible(e.option22);
    for (auto* b : c_.Option23) b->setVisible(e.option23);
    c_.Text12->setVisible(e.texte12Visible);
    c_.Text12->setEchoMode(e.texte12Masque ? QLineEdit::Password : QLineEdit::Normal);
    // The text is written only when the logic gives it a new version number. Otherwise each
    // refresh would overwrite what the user is typing and select it again.
    if (e.version12 != version12_) {
        c_.Text12->setText(qt::texte(e.texte12));
        version12_ = e.version12;
        if (e.focusTexte12) {
            c_.Text12->setFocus();
            c_.Text12->selectAll();
        }
    }
    c_.Grid1->setVisible(e.grilleVisible);
    // The view and its model are set together, because the view's next synchronisation takes the
    // visibility from the model.
    c_.Grid1->grille().setVisible(e.grilleVisible);
}

bool EditeursTables::eventFilter(QObject* o, QEvent* e)
{
    if (o == c_.Text12 && e->type() == QEvent::KeyPress && logique_.table() != 0) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            logique_.entreeTexte12(qt::octets(c_.Text12->text()));
            appliquer();
            c_.Grid1->setFocus();
            // The key stops here: neither the edit box nor its parents see this Enter.
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

void EditeursTables::Option12_MouseDown(int index)
{
    if (!c_.Grid1->isVisible() || logique_.table() == 0) return;
    switch (index) {
    case 0: logique_.insertionAvant(); break;
    case 1: logique_.insertionApres(); break;
    case 2: logique_.suppression(); break;
    default: return;
    }
    appliquer();
    // The logic has changed the rows in the model; the view has to take them over before it can
    // scroll to the current cell.
    c_.Grid1->synchroniser();
    c_.Grid1->montrerCellule(c_.Grid1->grille().ligne, c_.Grid1->grille().colonne);
    c_.Grid1->setFocus();
}

void EditeursTables::Option22_Click(int index)
{
    if (!c_.Grid1->isVisible() || logique_.table() == 0) return;
    if (index == 0) logique_.colonnePlus();
    else logique_.colonneMoins();
    appliquer();
    c_.Grid1->synchroniser();
    c_.Grid1->setFocus();
}

void EditeursTables::Option23_Click(int index)
{
    if (!c_.Grid1->isVisible() || logique_.table() == 0) return;
    if (index == 0) logique_.lignePlus();
    else logique_.ligneMoins();
    appliquer();
    c_.Grid1->synchroniser();
    c_.Grid1->montrerCellule(c_.Grid1->grille().ligne, c_.Grid1->grille().colonne);
    c_.Grid1->setFocus();
}

// An end of the program raised inside (the code table reloaded after a save) goes on to
// the event loop.
void EditeursTables::Command12_MouseDown(int index) { Command12(index); }

void EditeursTables::Command12(int index)
{
    if (logique_.table() == 0) return;
    switch (index) {
    case 0: {
        // The model too, or the view's next synchronisation would show the grid again.
        c_.Grid1->hide();
        c_.Grid1->grille().setVisible(false);
        const editeur::Fin fin = logique_.quitter();
        // Runs whatever the answer, so that the frame follows the state quitter leaves, enlarged
        // or not.
        disposer();
        // On a refusal the editor stays open, and appliquer brings back the grid hidden above if
        // the state still has it visible.
        if (fin == editeur::Fin::Refuse) {
            appliquer();
            c_.Grid1->setFocus();
            return;
        }
        if (c_.zero) c_.zero();
        c_.Picture4->show();
        c_.Frame6->show();
        // Reset by hand for the next opening, since appliquer does nothing once no table is open.
        c_.Command12[0]->setText("QUITTER");
        qt::colorer(c_.Command12[0], editeur::Vert);
        return;
    }
    case 1:
        // Hidden while the frame and the grid change size; appliquer shows it again according to
        // the state.
        c_.Grid1->hide();
        logique_.agrandir();
        disposer();
        appliquer();
        c_.Grid1->synchroniser();
        c_.Grid1->montrerCellule(c_.Grid1->grille().ligne, c_.Grid1->grille().colonne);
        c_.Grid1->setFocus();
        return;
    case 2:
        logique_.imprimer();
        appliquer();
        return;
    default: return;
    }
}
