/*
 * Shows the open cases in a modal window and prints them on request. SuiviPC fixes the order: the
 * window is built with its grid hidden, charger fills the grid and refreshes the view, and
 * executer then blocks until the window is closed. The window owns the Grille, and the view only
 * refers to it.
 */
#include "statistics/forms/form31.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "statistics/forms/modalesuivi.h"
#include "statistics/suivipc.h"
#include "contexte/contexte.h"

namespace {
int px(double twips) { return disposition::pixels(twips); }
}

Form31::Form31(Contexte& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), grille_(1, suivipc::NbColonnes, 1, 0)
{
    setObjectName("Form31");
    setWindowTitle("Liste des PC (Dossiers NON CLOS)");
    setModal(true);
    resize(px(9120), px(9465));
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect e = s->availableGeometry();
        // Centred in the area the desktop leaves free, which may not start at 0 on the screen.
        move(e.x() + (e.width() - width()) / 2, e.y() + (e.height() - height()) / 2);
    }
    grille_.setVisible(false);
    grid1_ = new GrilleVue(grille_, this);
    grid1_->setObjectName("Grid1");
    grid1_->setGeometry(0, 0, px(8535), px(8415));
    command1_ = new QPushButton("Quitter", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("Imprimer", this);
    command2_->setObjectName("Command2");
    const int y = px(8415 + 200), l = px(1300), h = px(400);
    command1_->setGeometry(px(300), y, l, h);
    command2_->setGeometry(px(300 + 1300 + 300), y, l, h);
    // Without this, Enter in the dialog could press one of the buttons.
    for (QPushButton* b : {command1_, command2_}) b->setAutoDefault(false);
    connect(command1_, &QPushButton::clicked, this, [this] { accept(); });
    connect(command2_, &QPushButton::clicked, this, [this] { imprimer(); });
}

// Members are destroyed before Qt deletes the child widgets, so a view left to Qt would outlive
// its grid for a moment.
Form31::~Form31()
{
    // The view goes before the grid it shows.
    delete grid1_;
}

void Form31::charger()
{
    suivis::Rapport r = suivipc::charger(ctx_, grille_);
    // The view is refreshed before the report box opens.
    grid1_->synchroniser();
    suivis::montrerRapport(ctx_, r);
}

void Form31::imprimer()
{
    gardeSuivi(ctx_, [&] { suivipc::imprimer(ctx_, grille_); });
}

void Form31::executer() { executerSuivi(*this); }

void SuiviPC(Contexte& ctx, QWidget* parent)
{
    Form31 f(ctx, parent);
    f.charger();
    f.executer();
}
