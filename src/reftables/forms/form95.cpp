/*
 * Runs the modal dialog in which a set of edition parameters is filled in, and leaves the answer
 * in the context's retourParam. The constructor loads the set and, if that worked, places and
 * connects the controls; executer then shows the dialog, or answers 0 at once if the set was not
 * built. Events go to logique_, in most cases through garde, which turns a system failure into a
 * message. rafraichir then copies the edit line, the indication and the grid from the logic to the
 * widgets, and placer works out the geometry in twips for each size.
 */
#include "reftables/forms/form95.h"

#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>

#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "reftables/impression.h"
#include "contexte/contexte.h"
#include "platform/forms/application.h"
#include "platform/forms/retourfenetre.h"

namespace {

constexpr int64_t FondDialogue = couleur::rgb(255, 224, 192);
constexpr int64_t VertOK = couleur::rgb(0, 255, 0);
constexpr int64_t VertClair = couleur::rgb(192, 255, 192);

void colorer(QWidget* w, int64_t bgr, QPalette::ColorRole role = QPalette::Window)
{
    QPalette p = w->palette();
    p.setColor(role, qt::couleur(bgr));
    // Push buttons paint with the Button role rather than Window, so one call serves both kinds of
    // widget.
    if (role == QPalette::Window) p.setColor(QPalette::Button, qt::couleur(bgr));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

int px(double twips) { return disposition::pixels(twips); }

} // namespace

Form95::Form95(Contexte& ctx, const std::string& jeu, int haut, int gauche, int largeurCadre, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), ctx_(ctx), logique_(ctx), haut_(haut),
      gauche_(gauche), largeurCadre_(largeurCadre)
{
    setObjectName("Form95");
    setModal(true);
    colorer(this, FondDialogue);
    // charger takes no argument: the set's name has to be in the context before it is called.
    ctx_.jeuParam = jeu;
    ctx_.hautParam = haut;
    ctx_.gaucheParam = gauche;

    grille4_ = new GrilleVue(logique_.grille(), this);
    grille4_->setObjectName("grille4");
    colorer(grille4_->viewport(), FondDialogue);
    grille4_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // both columns always fit
    command1_ = new QPushButton("OK", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("Annuler", this);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("Agrandir", this);
    command3_->setObjectName("Command3");
    colorer(command3_, VertClair);
    // Enter belongs to the grid and the edit line, never to a default button.
    for (QPushButton* b : {command1_, command2_, command3_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    liste1_ = new QListWidget(this);
    liste1_->setObjectName("Liste1");
    // Mouse presses on a list arrive at its viewport, not at the list itself, so the filter has to
    // sit there.
    liste1_->viewport()->installEventFilter(this);
    option2_ = new QRadioButton(this);
    option2_->setObjectName("Option2");
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text2_ = new QPlainTextEdit(this);
    text2_->setObjectName("Text2");
    text2_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text2_->setReadOnly(true);

    // If charger throws a system error, garde reports it and the assignment never happens, so
    // construit_ keeps its initial false.
    garde([&] { construit_ = logique_.charger(); });
    // From here on the set exists. A dialog that stops here has no layout and no connected events,
    // and executer refuses to show it.
    if (!construit_) return;

    colorer(command1_, VertOK);
    for (const auto& n : impression::imprimantes(ctx_)) liste1_->addItem(qt::texte(n));
    // The current printer is the list's selection (the PDF file on a machine without a
    // printer), so that a click beside the entries keeps it rather than naming none.
    const QString courante = qt::texte(impression::imprimanteCourante(ctx_));
    for (int i = 0; i < liste1_->count(); ++i)
        if (liste1_->item(i)->text() == courante) liste1_->setCurrentRow(i);
    auto& g = logique_.grille();
    g.setLargeurColonne(0, disposition::largeur(3200, ctx_.coefLargeur));
    g.setLargeurColonne(1, disposition::largeur(3500, ctx_.coefLargeur));
    g.setAlignementColonne(0, aligne::GaucheCentre);
    g.setAlignementColonne(1, aligne::GaucheCentre);
    placer(false);
    g.ligneHaut = 0; // the cursor was placed before the grid had its size: show from the top
    grille4_->montrerCellule(g.ligne, g.colonne);

    grille4_->surToucheBas = [this](int& code, int) {
        garde([&] {
            // 113 is F2 and 46 is Delete. A handled key is set to 0 so that the grid does not act
            // on it as well; other codes are left unchanged.
            if (code == 113) {
                logique_.f2();
                code = 0;
            } else if (code == 46) {
                logique_.supprimer();
                code = 0;
            }
        });
        rafraichir();
    };
    grille4_->surTouche = [this](int& c) {
        if (c == 9 || c == 27) return; // Tab moves the focus; Escape does nothing
        garde([&] {
            // 13 is Enter and 8 is Backspace. For other characters the cast keeps a code from 0 to
            // 255, so an accented letter such as 233 does not turn negative.
            if (c == 13) logique_.entreeGrille();
            else if (c == 8) logique_.retourArriere();
            else logique_.caractere((unsigned char)c);
        });
        // The logic has already used the character; left in place, it would go on to the grid too.
        c = 0;
        rafraichir();
    };
    // Typing in the edit line makes it an edit, as F2 does (the instructions it shows are not one).
    connect(text1_, &QLineEdit::textEdited, this, [this] { logique_.focusLigneEdition = true; });
    connect(text1_, &QLineEdit::returnPressed, this, [this] {
        // The logic works on its own copy of the line, so the typed text must be handed over
        // before the call.
        logique_.ligneEdition = qt::octets(text1_->text());
        // Read before the call, which may end the edit. Focus returns to the grid only when an
        // edit was under way and is now over; while the logic keeps it open, the cursor stays in
        // the line.
        bool edition = logique_.focusLigneEdition;
        logique_.entreeLigneEdition();
        if (edition && !logique_.focusLigneEdition) grille4_->setFocus();
        rafraichir();
    });
    connect(command1_, &QPushButton::clicked, this, [this] { ok(); });
    connect(command2_, &QPushButton::clicked, this, [this] { annuler(); });
    connect(command3_, &QPushButton::pressed, this, [this] { basculerTaille(); });
    connect(option2_, &QRadioButton::clicked, this, [this] {
        // An auto-exclusive radio button cannot be unchecked while it is the only one of its
        // group. Lifting the exclusivity for a moment lets this one work like a push button that
        // can be clicked again.
        option2_->setAutoExclusive(false);
        option2_->setChecked(false);
        option2_->setAutoExclusive(true);
        grille4_->setFocus();
        garde([&] { logique_.testPolices(); });
    });
    rafraichir();
    grille4_->setFocus();
}

Form95::~Form95() = default;

// A file or printer failure is told and the dialog stays; an end of the program goes on
// from the dialog's exec to its caller.
template <class F> void Form95::garde(F f)
{
    try {
        f();
    } catch (const ErreurSysteme& e) {
        // Printer failures have their own dialogue, which may end the program; other system errors
        // just show their text.
        if (impression::estErreurImprimante(e.numero())) impression::signalerErreurImprimante(ctx_, e);
        else ctx_.dlg().message(e.what(), vb::Critical, "Form95");
    }
    // The logic asks for a beep through this flag. It is cleared at once, so that one request
    // sounds once and not after each later event.
    if (logique_.bip) {
        QApplication::beep();
        logique_.bip = false;
    }
}

void Form95::rafraichir()
{
    // Setting the text moves the cursor, so it is done only when the text differs. The cursor then
    // goes to the end during an edit, and to the start otherwise so that a long instruction shows
    // from its beginning.
    if (text1_->text() != qt::texte(logique_.ligneEdition)) {
        text1_->setText(qt::texte(logique_.ligneEdition));
        text1_->setCursorPosition(logique_.focusLigneEdition ? text1_->text().size() : 0);
    }
    text2_->setPlainText(qt::texteAffiche(logique_.indication));
    if (logique_.focusLigneEdition && !text1_->hasFocus()) text1_->setFocus();
    grille4_->synchroniser();
}

void Form95::placer(bool agrandi)
{
    const double ch = ctx_.coefHauteur, cl = ctx_.coefLargeur;
    auto& g = logique_.grille();
    const int n = g.lignes();
    // Normal at the build; enlarged to the screen; shrunk back with a narrower value column.
    const bool retreci = !agrandi && agrandi_;
    const int c0 = agrandi ? 4000 : 3200, c1 = agrandi || retreci ? 3100 : 3500;
    g.setLargeurColonne(0, disposition::largeur(c0, cl));
    g.setLargeurColonne(1, disposition::largeur(c1, cl));
    const int largeurColonnes = disposition::largeur(c0, cl) + disposition::largeur(c1, cl);
    // Rows count 270 twips each up to a ceiling: 10 rows give 2700, while 20 rows would need 5400
    // and are held to 3600, or to 5200 when enlarged.
    const int hauteurGrille = disposition::hauteur(std::min(n * 270, agrandi ? 5200 : 3600), ch);
    for (int r = 0; r < n; ++r) g.setHauteurLigne(r, disposition::hauteur(270, ch));
    // Rows beyond the height scroll: room for the scroll bar, so that both columns show.
    const int barre = n * 270 > (agrandi ? 5200 : 3600)
                          ? int(disposition::twips(grille4_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                                                   2 * grille4_->frameWidth() + 2))
                          : int(disposition::twips(2 * grille4_->frameWidth() + 2));
    // Only the first layout uses the measured scroll bar; the other two add a fixed allowance of
    // 350 scaled twips.
    const int largeurGrille = largeurColonnes + (agrandi || retreci ? disposition::largeur(350, cl) : barre);

    int largeurDialogue, hauteurDialogue, x, y;
    QRect ecran = screen() ? screen()->geometry() : QRect(0, 0, 1280, 1024);
    if (agrandi) {
        x = 0;
        y = 0;
        largeurDialogue = int(disposition::twips(ecran.width()));
        hauteurDialogue = int(disposition::twips(ecran.height()));
    } else if (retreci) {
        x = gauche_;
        y = haut_ - disposition::hauteur(100, ch);
        largeurDialogue = largeurGrille + disposition::largeur(300, cl);
        // With a coefficient of 1 and a grid of height h placed at 200, the 2000 twips put the
        // buttons at h + 300, the edit line at h + 1000 and the end of the indication at h + 1900,
        // which leaves 100 below it.
        hauteurDialogue = hauteurGrille + disposition::hauteur(2000, ch);
    } else {
        x = gauche_;
        y = haut_;
        // A given frame width wins over the grid's need: 7200 makes a dialog of 7000 twips. With
        // 0, it is the grid's width plus 600 scaled twips.
        largeurDialogue = largeurCadre_ > 0 ? largeurCadre_ - 200 : largeurGrille + disposition::largeur(600, cl);
        hauteurDialogue = hauteurGrille + disposition::hauteur(2000, ch);
    }
    setGeometry(px(x), px(y), px(largeurDialogue), px(hauteurDialogue));

    const int gx = (largeurDialogue - largeurGrille) / 2;
    grille4_->setGeometry(px(gx), px(disposition::hauteur(200, ch)), px(largeurGrille), px(hauteurGrille));

    const int hBouton = disposition::hauteur(400, ch), lBouton = disposition::largeur(1200, cl);
    // The controls under the grid are placed from the dialog's bottom edge, so in the enlarged
    // size they stay at the foot of the screen, away from the grid.
    const int yBoutons = hauteurDialogue - disposition::hauteur(1700, ch);
    command1_->setGeometry(px(gx), px(yBoutons), px(lBouton), px(hBouton));
    command2_->setGeometry(px(gx + largeurGrille - lBouton), px(yBoutons), px(lBouton), px(hBouton));
    const int lListe = disposition::largeur(2000, cl);
    // The list is centred under the grid, between OK at its left edge and Annuler at its right
    // edge.
    const int xListe = gx + (largeurGrille - lListe) / 2;
    liste1_->setGeometry(px(xListe), px(yBoutons), px(lListe), px(hBouton));
    command3_->setGeometry(px(xListe), px(yBoutons + hBouton + disposition::hauteur(50, ch)), px(lListe),
                           px(disposition::hauteur(200, ch)));
    option2_->setGeometry(px(xListe - disposition::largeur(550, cl)), px(yBoutons + disposition::hauteur(150, ch)),
                          px(disposition::largeur(250, cl)), px(disposition::hauteur(250, ch)));
    const int yText1 = hauteurDialogue - disposition::hauteur(1000, ch);
    const int hText1 = disposition::hauteur(300, ch);
    text1_->setGeometry(px(gx), px(yText1), px(largeurGrille), px(hText1));
    text2_->setGeometry(px(gx), px(yText1 + hText1 + disposition::hauteur(100, ch)), px(largeurGrille),
                        px(disposition::hauteur(500, ch)));
    command3_->setText(agrandi ? QString::fromUtf8("Rétrécir") : QStringLiteral("Agrandir"));
}

void Form95::basculerTaille()
{
    bool agrandir = !agrandi_;
    placer(agrandir);
    // Must follow placer, which compares the old value with the size asked for.
    agrandi_ = agrandir;
    logique_.allerA(1, 1);
    grille4_->setFocus();
    rafraichir();
}

void Form95::ok()
{
    // Events already waiting are handled first, so that validation sees their effect.
    QCoreApplication::processEvents();
    bool ferme = false;
    // ferme stays false when valider fails with a system error, and the dialog remains open for
    // another try.
    garde([&] { ferme = logique_.valider(); });
    if (ferme) {
        accept();
        return;
    }
    grille4_->setFocus();
    rafraichir();
}

void Form95::annuler()
{
    // The logic is told before the dialog closes: executer answers with retourParam, not with the
    // dialog's own accepted or rejected code.
    logique_.annuler();
    reject();
}

// QDialog itself would reject on Escape, which would close the dialog without passing through
// annuler.
void Form95::keyPressEvent(QKeyEvent* e)
{
    // Only "Annuler" cancels and only "OK" validates.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

bool Form95::eventFilter(QObject* o, QEvent* e)
{
    if (o == liste1_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        QListWidgetItem* it = liste1_->itemAt(m->position().toPoint());
        if (it) liste1_->setCurrentItem(it);
        // The list's selected text, as a click beside the entries leaves it.
        QListWidgetItem* choisi = liste1_->currentItem();
        // The name is empty when no entry is selected, and the logic is called with it all the
        // same.
        std::string nom = choisi && choisi->isSelected() ? qt::octets(choisi->text()) : std::string();
        garde([&] { logique_.choisirImprimante(nom); });
        rafraichir();
        // A press beside the entries is swallowed, or the list would go on to clear its selection.
        // A press on an entry continues to the list as usual.
        return it == nullptr;
    }
    return QDialog::eventFilter(o, e);
}

int Form95::executer()
{
    if (!construit_) return ctx_.retourParam = 0;
    try {
        qt::RetourFenetre retour(parentWidget());
        qt::executerModal(*this);
    } catch (...) {
        // Callers may read the answer from the context, so it must not keep an old value when the
        // dialog ends by an exception.
        ctx_.retourParam = 0;
        throw;
    }
    return ctx_.retourParam;
}

int afficherForm95(Contexte& ctx, const std::string& jeu, int haut, int gauche, int largeurCadre, QWidget* parent)
{
    // The dialog is gone when this returns; what the caller can still read is in the context.
    Form95 f(ctx, jeu, haut, gauche, largeurCadre, parent);
    return f.executer();
}
