/*
 * Runs the invoice list of the edition screen, from loading it to launching an edition on a range
 * of invoices. cal3 fills the grid and lays out the options; pressing an option proposes a range
 * in Frame8; its OK button asks for the parameters in Form95, then hands the grid and the two
 * bounds to bordereaux or formulaire. The option pressed is kept in tag_ between these steps. The
 * controls come from the caller, and some of them may be null.
 */
#include "billing/forms/ecranedition.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include "billing/bordereaux.h"
#include "billing/formulaire.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "reftables/forms/form95.h"

namespace {

int px(double twips) { return disposition::pixels(twips); }
double twips(int pixels) { return disposition::twips(pixels); }

// The options are drawn as push buttons.
const char* StyleOption =
    "QRadioButton { border: 1px solid palette(dark); border-radius: 2px; background: palette(button);"
    " padding-left: 6px; }"
    "QRadioButton:disabled { color: palette(mid); }"
    "QRadioButton::indicator { image: none; border: none; width: 0px; height: 0px; margin: 0px; }";

} // namespace

EcranEdition::EcranEdition(Contexte& ctx, ControlesEdition c, QObject* parent)
    : QObject(parent), ctx_(ctx), c_(std::move(c))
{
    for (auto* o : c_.Option1) {
        if (!o) continue;
        // Qt does not let the checked button of an exclusive group be unchecked by code, and
        // setChecked(false) is used on these buttons.
        o->setAutoExclusive(false);
        o->installEventFilter(this);
    }
    connect(c_.Command15, &QPushButton::pressed, this, [this] { Command15_MouseDown(); });
}

// The size in twips is scaled by the context's coefficient before the change to pixels, so
// rounding happens once. Sizes given to px directly do not follow that coefficient.
int EcranEdition::tw(double d) const { return px(d * ctx_.coefLargeur); }
int EcranEdition::th(double d) const { return px(d * ctx_.coefHauteur); }

// The filter sees the mouse before the button does. A left press runs the option and is swallowed,
// so Qt never checks the button; on a disabled option it is swallowed with no effect. Other events
// go on as usual.
bool EcranEdition::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < int(c_.Option1.size()); ++i) {
        if (o != c_.Option1[size_t(i)]) continue;
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            if (c_.Option1[size_t(i)]->isEnabled()) Option1_MouseDown(i);
            return true;
        }
        // The press did everything: the button never stays checked.
        if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick) return true;
    }
    return QObject::eventFilter(o, e);
}

// Loads the grid, then shows one of three screens according to the outcome. Only Pret goes past
// the switch to lay out the list and the options; the other outcomes return with the progress
// controls hidden.
void EcranEdition::cal3()
{
    Grille& g = c_.grille5->grille();
    if (c_.grille4) c_.grille4->hide();
    c_.Command4->hide();

    // The progress under the main text box, which the load hides.
    const QRect t = c_.Text1->geometry();
    c_.Label2->setGeometry(t.x(), t.y() + th(1000), t.width(), th(200));
    c_.Bar1->setGeometry(px(30), t.y() + th(1300), t.width(), th(300));
    c_.Text1->hide();

    edition::Affichage a;
    a.statut = [this](const std::string& s) {
        c_.Label1->setText(qt::texteAffiche(s));
        c_.Label1->show();
        // Paints at once, without waiting for a return to the event loop, which the load holds up.
        c_.Label1->repaint();
    };
    a.detail = [this](const std::string& s) {
        c_.Label2->setText(qt::texte(s));
        c_.Label2->show();
    };
    chargement_ = edition::cal3(ctx_, g, a);
    c_.grille5->synchroniser();

    switch (chargement_) {
    case edition::Chargement::AucuneFacture:
    case edition::Chargement::VersionNouvelle:
        c_.Bar1->hide();
        c_.Label2->hide();
        c_.Command4->setStyleSheet({});
        c_.Command4->setProperty("couleur", qlonglong(couleur::FaceBouton));
        if (c_.Picture4) c_.Picture4->show();
        return;
    // Here Command4 is shown alone, without the list or its options.
    case edition::Chargement::PremierRang:
        c_.Bar1->hide();
        c_.Label2->hide();
        c_.Command4->show();
        return;
    case edition::Chargement::Pret:
        break;
    }

    QWidget* grille = c_.grille5;
    grille->setGeometry(tw(20), th(200), c_.Frame3->width() - tw(30), grille->height());
    {
        // Under the list, raised as far as it must be to keep within the frame.
        const int bas = grille->y() + grille->height();
        // In a frame 400 pixels high with the list ending at 380, at most 18 pixels remain: the
        // button starts at 381 and ends at 399. The outer max keeps a height of at least 1 when no
        // room is left.
        const int hauteur = std::max(1, std::min(th(400), c_.Frame3->height() - bas - 2));
        const int y = std::max(bas + 1, std::min(bas + th(300), c_.Frame3->height() - hauteur - 1));
        c_.Command4->setGeometry(c_.Frame3->width() - tw(700) - tw(800), y, tw(800), hauteur);
    }
    // Must follow the grid's setGeometry, since the options are placed from the grid's position
    // and height.
    disposerOptions();
    c_.Frame3->show();

    for (QWidget* w : std::initializer_list<QWidget*>{c_.Text1, c_.Bar1, c_.Label1, c_.Label2, c_.List1})
        if (w) w->hide();
    grille->show();
    grille->raise();
    c_.Command4->setText("Quitter");
    c_.Command4->show();
    c_.Command4->raise();
    // The list starts at its first row and column, the cursor on the first invoice number.
    g.defilerA(1, 0);
    c_.grille5->synchroniser();
    g.allerA(1, edition::ColNumero);
    c_.grille5->synchroniser();
    c_.grille5->setFocus();
}

// Places the ten options in two columns of five rows under the grid and hides the eleventh button.
void EcranEdition::disposerOptions()
{
    const QWidget* grille = c_.grille5;
    const int x0 = grille->x(), y0 = grille->y() + grille->height() + th(30);
    // 300 twips apart and 250 high, closer where the five rows would not keep within the
    // frame: the 1900 twips left under the list lose the list's drop, which grows with the
    // screen's height. Second column: 8 beside 0, 9 beside 1, 5 beside 2, 7 beside 3, 6
    // beside 4.
    const int pas = std::max(1, std::min(px(300), (c_.Frame3->height() - y0) / 5));
    // One pixel less than the step keeps the rows apart. With 60 pixels left under the list, the
    // step is at most 12 and the height 11, so the fifth row starts at 48 and ends at 59.
    const int hauteur = std::max(1, std::min(px(250), pas - 1));
    // Each pair is column, then row: option 5 at {1, 2} goes to the second column, third row.
    const int place[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 4}, {1, 3}, {1, 0}, {1, 1}};
    const auto& legendes = edition::legendesOptions();
    for (int i = 0; i < 10; ++i) {
        QRadioButton* o = c_.Option1[size_t(i)];
        if (!o) continue;
        o->setStyleSheet(StyleOption);
        o->setGeometry(x0 + place[i][0] * tw(3000), y0 + place[i][1] * pas, tw(2600), hauteur);
        o->setText(qt::texte(legendes[size_t(i)]));
        o->setChecked(false);
        o->setEnabled(i != 3 && i != 6);
        o->show();
        o->raise();
    }
    if (c_.Option1[10]) c_.Option1[10]->hide();
}

// Centres the box on the frame's present size, which is why it is laid out again at each option
// press.
void EcranEdition::disposerPlage()
{
    QGroupBox* f = c_.Frame8;
    const int l = tw(3000), h = th(1600);
    f->setGeometry((c_.Frame3->width() - l) / 2, (c_.Frame3->height() - h) / 2, l, h);
    c_.Label8->setGeometry(tw(200), th(300), tw(1000), th(250));
    c_.Label8->setText(qt::texte("A partir de (ex 1 ) "));
    c_.Text8->setGeometry(tw(1700), th(300), tw(1000), th(250));
    c_.Label9->setGeometry(tw(200), th(600), tw(1000), th(250));
    c_.Label9->setText(qt::texte("Jusqu'à (ex 10)"_w));
    c_.Text9->setGeometry(tw(1700), th(600), tw(1000), th(250));
    c_.Command15->setGeometry(tw(200), th(1000), tw(700), th(250));
    c_.Command15->setText("OK");
    c_.Command16->setGeometry(tw(2100), th(1000), tw(700), th(250));
    c_.Command16->setText("Annuler");
}

// The box is emptied and tag_ set before a range is looked for, so nothing of the previous option
// remains. With a range, the box opens on its first bound; without one it is not opened.
void EcranEdition::Option1_MouseDown(int index)
{
    if (QRadioButton* o = c_.Option1[size_t(index)]) o->setChecked(false);
    c_.grille5->setFocus();
    disposerPlage();
    c_.Frame8->setTitle({});
    c_.Text8->clear();
    c_.Text9->clear();
    tag_ = index;
    Grille& g = c_.grille5->grille();
    if (auto p = edition::plage(g, index)) {
        c_.Frame8->setTitle(qt::texte(p->legende));
        c_.Text8->setText(qt::texte(p->debut));
        c_.Text9->setText(qt::texte(p->fin));
        c_.Frame8->show();
        c_.Frame8->raise();
        c_.Text8->setFocus();
        return;
    }
    // With no range to ask for, the cursor returns to the invoice number of its current row;
    // option 7 leaves it where it is.
    if (index != 7) {
        g.allerA(g.ligne, edition::ColNumero);
        c_.grille5->synchroniser();
        c_.grille5->setFocus();
    }
}

void EcranEdition::liste(bool visible)
{
    c_.grille5->setVisible(visible);
    if (visible) c_.grille5->raise();
    // Lets the change appear on screen while an edition is running, but holds back clicks and
    // keys, which could otherwise start a second one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Runs on the press, so the button is raised by code before its box is hidden. Nothing is edited
// unless the option has a parameter set and Form95 ends with retourParam at 1.
void EcranEdition::Command15_MouseDown()
{
    c_.Command15->setDown(false);
    c_.Frame8->hide();
    const std::string jeu = edition::jeuParametres(tag_);
    // The other options have no edition: the box only closes.
    if (jeu.empty()) return;
    ctx_.jeuParam = jeu;
    ctx_.hautParam = int(arrondi(twips(c_.Frame3->y()) + 300 * ctx_.coefHauteur));
    ctx_.gaucheParam = int(arrondi(twips(c_.Frame3->x()) + 100 * ctx_.coefLargeur));
    // Reset so that a 1 left by an earlier form is not taken for this one's answer.
    ctx_.retourParam = 0;
    // An end of the program (abandoned at the printer) goes on to the event loop.
    {
        // The enclosing block destroys the form before the edition starts. Its position and width
        // go in twips, converted back from the frame's pixels.
        Form95 f(ctx_, jeu, ctx_.hautParam, ctx_.gaucheParam, int(arrondi(twips(c_.Frame3->width()))), c_.fenetre);
        if (!f.construit()) return;
        Grille& p = f.grille();
        // Colours rows 1, 3, 5 and so on in column 1; row 0 keeps its own background.
        for (int r = 1; r < p.lignes(); r += 2) p.cellule(r, 1).fond = edition::CouleurLigneImpaire;
        p.touche();
        f.executer();
    }
    if (ctx_.retourParam != 1) return;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    edition::Selection s;
    s.grille = &c_.grille5->grille();
    // The bounds are read from the boxes, not from the proposed range, so what the user typed over
    // it counts.
    s.de = qt::octets(c_.Text8->text());
    s.a = qt::octets(c_.Text9->text());
    s.liste = [this](bool v) { liste(v); };
    // jeu is not empty at this point, so any set other than "file95-1" goes to formulaire. The
    // selection holds pointers to the live grid and to this object.
    if (jeu == "file95-1") bordereaux::cal5(ctx_, s);
    else formulaire::cal6bis(ctx_, s);
}
