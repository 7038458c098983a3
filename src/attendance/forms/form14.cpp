#include "attendance/forms/form14.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "attendance/forms/cadrejours.h"
#include "attendance/forms/cadresection.h"
#include "attendance/forms/form15.h"
#include "attendance/forms/form44.h"
#include "attendance/forms/form45.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"

namespace {

struct DefOption {
    const char* legende;
    int r, g, b;
};

} // namespace

Form14::Form14(Contexte& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(ctx)
{
    setObjectName("form14");
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(qt::police("MS Sans Serif", 8.25, true));

    ecran_ = std::make_unique<EcranMois>(ctx_);
    vue_ = new GrilleVue(ecran_->grille1, this);
    vue_->setObjectName("grille1");
    vue_->surEntreeCellule = [this] { ecran_->surDeplacement(); };
    vue_->surTouche = [this](int& c) {
        if (c >= 32 && c <= 255) ecran_->touche(char(c));
        c = 0;
    };
    // The first columns stay in view when the grid scrolls, and their cells are still
    // cells of the row: a press there makes them current, as on the others.
    vue_->surSourisBas = [this](int bouton, int, int r, int c) {
        Grille& g = ecran_->grille1;
        if (bouton == 1 && r >= g.lignesFixes() && r < g.lignes() && c >= 0 && c < g.colonnesFixes())
            ecran_->allerA(r, c);
    };
    vue_->surDoubleClic = [this] { ecran_->doubleClic(); };

    const DefOption defs[7] = {
        {"1-Fermeture ", 179, 240, 217},
        {"2-Transfert des dossiers", 179, 240, 217},
        {ctx_.modeSaisie == "P" ? "3-Présences" : "3-Absences", 192, 255, 192},
        {"4-Contrôle", 179, 240, 217},
        {"Modification section", 179, 240, 217},
        {"Utilitaires", 192, 255, 255},
        {"FIN", 255, 255, 0},
    };
    const char* noms[7] = {"Option7", "Option4", "Option1", "Option3", "Option2", "Option5", "Option6"};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(defs[i].legende), this);
        b->setObjectName(noms[i]);
        b->setCheckable(true);
        // Graphical option buttons act on the mouse press only, never from the keyboard.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); }")
                             .arg(defs[i].r).arg(defs[i].g).arg(defs[i].b));
        connect(b, &QPushButton::pressed, this, [this, i] { optionPressee(i + 1); });
        options_[size_t(i)] = b;
    }
    options_[4]->setEnabled(ctx_.nbSections != 1);
    frame4_ = new CadreJours(ctx_, *ecran_, vue_, this);
    frame3_ = new CadreSection(ctx_, *ecran_, vue_, this);
    disposer();
}

Form14::~Form14()
{
    // The view goes before the grid it shows.
    delete vue_;
}

void Form14::disposer()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) setGeometry(s->geometry());
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    int x = disposition::pixelsX(50, cl), y = disposition::pixelsY(300, ch);
    int w = disposition::pixelsX(9450, cl), h = disposition::pixelsY(5650, ch);
    vue_->setGeometry(x, y, w, h);
    int top = y + h + disposition::pixelsY(100, ch);
    int hb = disposition::pixelsY(350, ch);
    int wb = w / 7;
    for (int i = 0; i < 7; ++i) options_[size_t(i)]->setGeometry(x + i * wb, top, wb, hb);
    frame4_->disposer();
    // Narrow buttons on a small screen: one font that holds the longest caption.
    QStringList legendes;
    for (auto* b : options_) legendes << b->text();
    const QFont f = qt::policeQuiTient(font(), legendes, wb - 8, 6.5);
    for (auto* b : options_) b->setFont(f);
}

bool Form14::charger()
{
    if (!ecran_->AFFICHE()) return false;
    setWindowTitle(qt::texte(ecran_->titre));
    vue_->synchroniser();
    for (auto* b : options_) b->setChecked(false);
    show();
    // Typing goes to the grid at once, not to the main window behind.
    raise();
    activateWindow();
    vue_->setFocus();
    return true;
}

void Form14::optionPressee(int position)
{
    QPointer<QPushButton> b = option(position);
    b->setChecked(false);
    vue_->setFocus();
    // The dialog, menu or frame that the press opens takes the release: the button is let
    // up here, or it would stay drawn pressed (and a late release would check it).
    struct Relache {
        QPointer<QPushButton>& b;
        ~Relache()
        {
            if (b) {
                b->setDown(false);
                b->setChecked(false);
            }
        }
    } relache{b};
    switch (position) {
    case 1:
    case 2: {
        Form15 f(ctx_, *ecran_, this);
        if (position == 1) f.calendrier();
        else f.transfert();
        vue_->synchroniser();
        vue_->setFocus();
        break;
    }
    case 3: frame4_->ouvrir(); break;
    case 4: Form44::menuSur(ctx_, *this); break;
    case 5: frame3_->ouvrir(); break;
    case 6: Form45::menuSur(ctx_, *this); break;
    case 7: Option6_MouseDown(); break;
    default: break;
    }
}

void Form14::Option6_MouseDown()
{
    if (!ecran_->FIN()) return;
    fini_ = true;
    hide();
    emit fini();
    deleteLater();
}

void Form14::closeEvent(QCloseEvent* e)
{
    if (!fini_) e->ignore();
}
