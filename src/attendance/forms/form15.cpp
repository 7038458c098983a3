/*
 * Runs one modal dialog for two separate jobs, marking closing days and choosing the sections of a
 * month transfer. Each job has its own frame, grid and view; both frames start hidden, and
 * calendrier() or transfert() prepares its grid, lays out its frame, shows it and blocks until the
 * dialog ends. Key and mouse callbacks of the views pass input to the calendar or transfer object,
 * which holds the grid. The buttons then save or transfer, and the result decides whether the
 * dialog closes. During a transfer, progress goes both to the local bar and to the progress object
 * that was in place before.
 */
#include "attendance/forms/form15.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "attendance/ecranmois.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"
#include "platform/forms/application.h"
#include "platform/forms/retourfenetre.h"

namespace {

// The transfer's progress in Form15's own bar (the month screen covers the main
// window's), passed on to the program's as well.
class AvancementForm15 : public Avancement {
public:
    // Members are initialised in the order of their declaration: precedent_ is bound to the
    // current progress object before pret_ receives the service and this object. With the two
    // swapped, precedent_ could end up naming this object, and each forwarded call would call
    // itself.
    AvancementForm15(Contexte& ctx, QProgressBar* barre)
        : barre_(barre), precedent_(*ctx.avancement), pret_(ctx.avancement, *this)
    {
    }
    void montrerBarre(int maximum) override
    {
        // Qt draws a bar whose range is 0 to 0 as a busy indicator, so the maximum is raised to at
        // least 1: a maximum of 0 gives the range 0 to 1. The earlier progress object still gets
        // the maximum unchanged.
        barre_->setRange(0, std::max(maximum, 1));
        barre_->setValue(0);
        barre_->show();
        precedent_.montrerBarre(maximum);
    }
    void valeurBarre(int v) override
    {
        barre_->setValue(v);
        precedent_.valeurBarre(v);
    }
    void cacherBarre() override
    {
        barre_->hide();
        precedent_.cacherBarre();
    }
    void sablier() override { precedent_.sablier(); }
    void pointeurNormal() override { precedent_.pointeurNormal(); }
    void rafraichir() override { precedent_.rafraichir(); }

private:
    QProgressBar* barre_;
    Avancement& precedent_;
    ServiceAvancement::Pret pret_;
};

} // namespace

// calendrier_ and transfert_ are built before the body runs, so their grids exist when the views
// are attached to them. The buttons refuse the focus, which leaves the keyboard with the grid.
Form15::Form15(Contexte& ctx, EcranMois& ecran, QWidget* parent)
    : QDialog(parent), ctx_(ctx), ecran_(ecran), calendrier_(ctx), transfert_(ctx, ecran)
{
    setObjectName("Form15");
    setWindowTitle("Form15");
    setModal(true);
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());

    frame1_ = new QGroupBox(QString::fromUtf8("Jours de fermeture"), this);
    frame1_->setObjectName("Frame1");
    vue2_ = new GrilleVue(calendrier_.grille2, frame1_);
    vue2_->setObjectName("grille2");
    command1_ = new QPushButton("Quitter", frame1_);
    command1_->setObjectName("Command1");
    command1_->setFocusPolicy(Qt::NoFocus);

    frame2_ = new QGroupBox(QString::fromUtf8("Sélection section "), this);
    frame2_->setObjectName("Frame2");
    vue3_ = new GrilleVue(transfert_.grille3, frame2_);
    vue3_->setObjectName("grille3");
    command2_ = new QPushButton("OK", frame2_);
    command2_->setObjectName("Command2");
    command2_->setFocusPolicy(Qt::NoFocus);

    barre_ = new QProgressBar(this);
    barre_->setObjectName("Bar1");
    barre_->hide();

    frame1_->hide();
    frame2_->hide();

    // Codes from 1 to 255 go to the calendar as a character for the current cell. The code is then
    // set to 0 in either case, so the caller gets no key back.
    vue2_->surTouche = [this](int& c) {
        const Grille& g = calendrier_.grille2;
        if (c > 0 && c <= 255) calendrier_.touche(g.ligne, g.colonne, char(c));
        c = 0;
    };
    vue2_->surToucheBas = [this](int& code, int) {
        // Other codes return untouched; code 46 is set to 0 once the current cell has been
        // handled.
        if (code != 46) return;
        const Grille& g = calendrier_.grille2;
        calendrier_.supprimer(g.ligne, g.colonne);
        code = 0;
    };
    vue3_->surTouche = [this](int& c) {
        Grille& g = transfert_.grille3;
        // Escape is tested before the column, so it closes the dialog from any cell. The code is
        // cleared before reject(), and the return keeps the key from also toggling a section.
        if (c == 27) {
            c = 0;
            reject();
            return;
        }
        // A key toggles the current row only from column 1; the mouse callback below applies the
        // same limit to the cell pressed.
        if (g.colonne == 1) transfert_.basculer(g.ligne);
        c = 0;
    };
    vue3_->surSourisBas = [this](int bouton, int, int r, int c) {
        if (bouton == 1 && c == 1) transfert_.basculer(r);
    };
    connect(command1_, &QPushButton::pressed, this, &Form15::Command1_MouseDown);
    connect(command2_, &QPushButton::pressed, this, &Form15::Command2_MouseDown);
}

Form15::~Form15()
{
    // The views go before the grids they show.
    delete vue2_;
    delete vue3_;
}

// Sizes follow the number of sections. With 3 sections, before scaling, the grid is (2 + 3) * 300
// = 1500 high and the frame (2 + 3) * 310 + 1500 = 3050; the button starts at 200 + 1500 + 400 =
// 2100. The grid must already have its rows and columns, since the loops size those that exist,
// and the view is synchronised last to take up the new sizes.
void Form15::disposerCalendrier()
{
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    const int n = ctx_.nbSections;
    int wf = disposition::pixelsX(9200, cl), hf = disposition::pixelsY((2 + n) * 310 + 1500, ch);
    frame1_->setGeometry((width() - wf) / 2, (height() - hf) / 2, wf, hf);
    int wg = disposition::pixelsX(8900, cl), hg = disposition::pixelsY((2 + n) * 300, ch);
    int yg = disposition::pixelsY(200, ch);
    vue2_->setGeometry((wf - wg) / 2, yg, wg, hg);
    Grille& g = calendrier_.grille2;
    for (int r = 0; r < g.lignes(); ++r) g.setHauteurLigne(r, int(std::lround(200 * ch)));
    for (int c = 0; c < g.colonnes(); ++c) {
        g.setLargeurColonne(c, int(std::lround((c == 0 ? 800 : 250) * cl)));
        g.setAlignementColonne(c, aligne::GaucheCentre);
    }
    int wb = disposition::pixelsX(1000, cl), hb = disposition::pixelsY(275, ch);
    command1_->setGeometry((wf - wb) / 2, yg + hg + disposition::pixelsY(400, ch), wb, hb);
    vue2_->synchroniser();
}

// Same scheme as the calendar, with one extra row instead of two: 3 sections give a grid of 1200
// and a frame of 2400 before scaling.
void Form15::disposerChoix()
{
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    const int n = ctx_.nbSections;
    int wf = disposition::pixelsX(3500, cl), hf = disposition::pixelsY((1 + n) * 300 + 1200, ch);
    frame2_->setGeometry((width() - wf) / 2, (height() - hf) / 2, wf, hf);
    int wg = disposition::pixelsX(2500, cl), hg = disposition::pixelsY((1 + n) * 300, ch);
    int yg = disposition::pixelsY(200, ch);
    vue3_->setGeometry((wf - wg) / 2, yg, wg, hg);
    Grille& g = transfert_.grille3;
    for (int r = 0; r < g.lignes(); ++r) g.setHauteurLigne(r, int(std::lround(250 * ch)));
    for (int c = 0; c < g.colonnes(); ++c) {
        g.setLargeurColonne(c, int(std::lround(1200 * cl)));
        g.setAlignementColonne(c, aligne::GaucheCentre);
    }
    int wb = disposition::pixelsX(1000, cl), hb = disposition::pixelsY(250, ch);
    command2_->setGeometry((wf - wb) / 2, yg + hg + disposition::pixelsY(250, ch), wb, hb);
    // The bar is a child of the dialog, not of the frame, so it is placed from the frame's own
    // position, just below it. It stays visible if the frame is hidden.
    barre_->setGeometry(frame2_->x(), frame2_->y() + hf + disposition::pixelsY(200, ch), wf,
                        disposition::pixelsY(250, ch));
    vue3_->synchroniser();
}

void Form15::calendrier()
{
    // When the calendar cannot be opened, no dialog appears and the caller simply goes on.
    if (!calendrier_.ouvrir()) return;
    disposerCalendrier();
    frame1_->show();
    vue2_->setFocus();
    qt::RetourFenetre retour(parentWidget());
    qt::executerModal(*this);
}

void Form15::transfert()
{
    // The layout goes over the grid's rows and columns, so the grid has to be prepared first.
    transfert_.preparer();
    disposerChoix();
    frame2_->show();
    vue3_->setFocus();
    qt::RetourFenetre retour(parentWidget());
    qt::executerModal(*this);
}

void Form15::Command1_MouseDown()
{
    // A calendar that could not be written stays on screen with its marks.
    if (calendrier_.sauver()) accept();
}

void Form15::Command2_MouseDown()
{
    // Declared outside the block so that the result outlives the progress object, which is gone
    // before the dialog reacts to the result.
    TransfertMois::Issue issue;
    {
        // A fatal stop goes on from the dialog's exec to the month screen, then to the loop.
        AvancementForm15 avancement(ctx_, barre_);
        issue = transfert_.OK();
    }
    switch (issue) {
    // Nothing was chosen: the dialog stays open with its grid for another try.
    case TransfertMois::Issue::RienChoisi:
        return;
    case TransfertMois::Issue::CalendrierVide:
        // The dialog stays, empty, until the user closes it.
        frame2_->hide();
        return;
    // Any other result ends the modal run; transfert() then returns to Form14, which synchronises
    // its own grid view.
    default:
        accept();
    }
}
