/*
 * Asks for the parameters, calculates the billing follow-up and shows it in a maximized modal
 * window that can print or export it. The constructor prepares an empty grid, charger runs the
 * dialog and the calculation, and executer shows the window. Printing and export work from the
 * filled grid, not from a new calculation.
 */
#include "statistics/forms/form32.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <variant>

#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "statistics/forms/modalesuivi.h"
#include "platform/forms/qtexte.h"
#include "reftables/forms/form95.h"
#include "contexte/contexte.h"

namespace {

int px(double twips) { return disposition::pixels(twips); }

constexpr int64_t VertClair = couleur::rgb(192, 255, 192);

} // namespace

Form32::Form32(Contexte& ctx, int haut, int gauche, int largeurCadre, QWidget* parent)
    : QDialog(parent), ctx_(ctx), haut_(haut), gauche_(gauche), largeurCadre_(largeurCadre)
{
    setObjectName("Form32");
    setWindowTitle("Form32");
    setModal(true);
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    suividc::preparerGrille(grille_);
    command1_ = new QPushButton("Quitter", this);
    command1_->setObjectName("Command1");
    QPalette p = command1_->palette();
    p.setColor(QPalette::Button, qt::couleur(VertClair));
    command1_->setPalette(p);
    command1_->setAutoFillBackground(true);
    command2_ = new QPushButton("Imprimer", this);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("Export", this);
    command3_->setObjectName("Command3");
    const int l = px(1200), h = px(400);
    // The buttons follow one another with a gap of 200 twips: they start at 500, 1900 and 3300.
    int x = px(500);
    for (QPushButton* b : {command1_, command2_, command3_}) {
        b->setAutoDefault(false);
        b->setGeometry(x, px(150), l, h);
        x += l + px(200);
    }
    grid66_ = new GrilleVue(grille_, this);
    grid66_->setObjectName("Grid66");
    grid66_->move(px(500), px(750));
    connect(command1_, &QPushButton::clicked, this, [this] { accept(); });
    connect(command2_, &QPushButton::clicked, this, [this] { imprimer(); });
    connect(command3_, &QPushButton::clicked, this, [this] { exporter(); });
}

// The explicit delete is needed because grille_, a member, is destroyed before Qt deletes the
// child widgets.
Form32::~Form32()
{
    // The view goes before the grid it shows.
    delete grid66_;
}

void Form32::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // The width leaves 500 twips on each side; the height leaves 750 above for the buttons and
    // 1250 below. The lower bound of 0 keeps a very small window from giving a negative size.
    grid66_->resize(std::max(0, width() - px(1000)), std::max(0, height() - px(2000)));
}

void Form32::charger()
{
    for (;;) {
        // A cancel leaves before anything is calculated, with the grid as the constructor prepared
        // it; the window is still shown afterwards by executer.
        if (afficherForm95(ctx_, "oxu-56", haut_, gauche_, largeurCadre_, parentWidget()) == 0) return;
        auto p = suividc::lireParametres(ctx_);
        // lireParametres gives either the parameters or a text saying why they are refused. A
        // refusal is shown and the dialog opens again.
        if (const auto* refus = std::get_if<std::string>(&p)) {
            ctx_.dlg().message(*refus, vb::Exclamation);
            continue;
        }
        resultat_ = suividc::Calcul2(ctx_, std::get<suividc::Parametres>(p));
        suividc::remplirGrille(resultat_, grille_);
        grid66_->synchroniser();
        // What the amounts lack, in one box once the grid is built.
        std::string t;
        // The non-empty reports are joined with a blank line between them; if both are empty, no
        // box appears.
        for (const suivis::Rapport* r : {&resultat_.prixManquants, &resultat_.nonLus})
            if (!r->vide()) t += (t.empty() ? "" : "\r\n\r\n") + r->texte();
        if (!t.empty()) ctx_.dlg().message(t, vb::Exclamation);
        return;
    }
}

void Form32::imprimer()
{
    // A system error while printing becomes a message and the window stays open; other exceptions
    // go on to the caller.
    gardeSuivi(ctx_, [&] { suividc::imprimer(ctx_, grille_); });
}

void Form32::exporter()
{
    gardeSuivi(ctx_, [&] { suividc::exporter(ctx_, grille_); });
}

void Form32::executer() { executerSuivi(*this); }

void SuiviDossierCaisse(Contexte& ctx, int haut, int gauche, int largeurCadre, QWidget* parent)
{
    Form32 f(ctx, haut, gauche, largeurCadre, parent);
    f.charger();
    f.executer();
}
