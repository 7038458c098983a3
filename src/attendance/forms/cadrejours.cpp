/*
 * Enters lists of days row by row over the month grid. ouvrir picks a row and legender stores it
 * in ligne_; Command5_Click reads the typed list, applies it to that row, then takes the grid
 * cursor and the caption to the next case row, or hides the frame when there is none. The row
 * written comes from ligne_ and not from the grid cursor, which can move while the frame is open.
 */
#include "attendance/forms/cadrejours.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "attendance/ecranmois.h"
#include "attendance/listejours.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"

namespace {
const char* const styleJaune = "QLineEdit { background-color: rgb(255, 255, 0); }";
const char* const styleBlanc = "QLineEdit { background-color: rgb(255, 255, 255); }";
}

CadreJours::CadreJours(Contexte& ctx, EcranMois& ecran, GrilleVue* grille1, QWidget* parent)
    : QGroupBox(parent), ctx_(ctx), ecran_(ecran), grille1_(grille1)
{
    setObjectName("Frame4");
    setStyleSheet("QGroupBox#Frame4 { background-color: rgb(255, 255, 192); }");
    setAutoFillBackground(true);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    command5_ = new QPushButton("OK", this);
    command5_->setObjectName("Command5");
    command7_ = new QPushButton("Quitter", this);
    command7_->setObjectName("Command7");
    // Enter on a button that has the focus presses it, as on the system's frames: the
    // list, Enter, Enter walks the month.
    command5_->setAutoDefault(true);
    command7_->setAutoDefault(true);
    text1_->installEventFilter(this);
    connect(command5_, &QPushButton::clicked, this, &CadreJours::Command5_Click);
    connect(command7_, &QPushButton::pressed, this, &QWidget::hide);
    hide();
}

void CadreJours::disposer()
{
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    QWidget* p = parentWidget();
    int wf = disposition::pixelsX(6500, cl), hf = disposition::pixelsY(1500, ch);
    // Uses the parent's size at the moment of the call, so the frame is centred for that size
    // only.
    setGeometry((p->width() - wf) / 2, (p->height() - hf) / 2, wf, hf);
    int wt = wf - disposition::pixelsX(200, cl), ht = disposition::pixelsY(300, ch);
    int yt = disposition::pixelsY(300, ch);
    text1_->setGeometry((wf - wt) / 2, yt, wt, ht);
    int wb = disposition::pixelsX(1000, cl), hb = disposition::pixelsY(300, ch);
    int yb = yt + ht + disposition::pixelsY(300, ch);
    command5_->setGeometry(text1_->x(), yb, wb, hb);
    command7_->setGeometry(text1_->x() + wt - wb, yb, wb, hb);
}

void CadreJours::legender(int ligne)
{
    ligne_ = ligne;
    setTitle(qt::texte(legendeListe(ctx_, ecran_, ligne)));
}

void CadreJours::ouvrir()
{
    Grille& g = ecran_.grille1;
    if (g.lignes() <= 1) return;
    // Row 0 is the header. The search starts at row 1 and gives 0 when it finds no case row, and
    // the frame then stays closed.
    if (g.ligne < 1) {
        int r = ligneCasSuivante(ecran_, 1);
        if (!r) return;
        ecran_.allerA(r, g.colonne);
    }
    legender(g.ligne);
    text1_->setStyleSheet(styleBlanc);
    show();
    raise();
    text1_->clear();
    text1_->setFocus();
}

void CadreJours::Command5_Click()
{
    Grille& g = ecran_.grille1;
    const int ligne = ligne_;
    // No value means the text could not be read as a list: the box turns yellow, keeps its text
    // and the focus, and the row is left unchanged.
    std::optional<std::vector<int>> jours = joursDeListe(qt::octets(text1_->text()));
    if (!jours) {
        text1_->setStyleSheet(styleJaune);
        text1_->setFocus();
        return;
    }
    // An empty list is valid: nothing is written and the walk goes on, so OK on an empty box skips
    // the row.
    if (!jours->empty()) appliquerJours(ctx_, ecran_, ligne, *jours);
    grille1_->synchroniser();
    // Searches from the row just handled, wherever the cursor is now: after row 5 it starts at row
    // 6.
    int suivante = ligneCasSuivante(ecran_, ligne + 1);
    if (!suivante) {
        hide();
        return;
    }
    ecran_.allerA(suivante, g.colonne);
    grille1_->montrerCellule(suivante, g.colonne);
    grille1_->synchroniser();
    legender(suivante);
    text1_->setStyleSheet(styleBlanc);
    text1_->clear();
    text1_->setFocus();
}

bool CadreJours::eventFilter(QObject* objet, QEvent* e)
{
    if (objet == text1_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        // Enter only moves the focus to OK, and returning true stops the key here. The list is
        // applied by the next Enter, on the button.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            command5_->setFocus();
            return true;
        }
    }
    return QGroupBox::eventFilter(objet, e);
}
