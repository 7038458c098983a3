/*
 * Shows a small box over the month screen in which the section of one case row is changed.
 * ouvrir() checks the current grid row, remembers it in ligne_, fills the text box and shows the
 * frame. Enter in the box moves to OK, whose handler passes the typed text to changerSection() and
 * lets the result decide whether the box closes. Grid and screen belong to the caller, and the
 * frame keeps references to them.
 */
#include "attendance/forms/cadresection.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "attendance/ecranmois.h"
#include "attendance/listejours.h"
#include "common/nombres.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"

CadreSection::CadreSection(Contexte& ctx, EcranMois& ecran, GrilleVue* grille1, QWidget* parent)
    : QGroupBox(parent), ctx_(ctx), ecran_(ecran), grille1_(grille1)
{
    setObjectName("Frame3");
    setStyleSheet("QGroupBox#Frame3 { background-color: rgb(255, 255, 192); }");
    setAutoFillBackground(true);
    text2_ = new QLineEdit(this);
    text2_->setObjectName("Text2");
    command3_ = new QPushButton("OK", this);
    command3_->setObjectName("Command3");
    command4_ = new QPushButton("Annuler", this);
    command4_->setObjectName("Command4");
    // Enter on a button that has the focus presses it.
    command3_->setAutoDefault(true);
    command4_->setAutoDefault(true);
    text2_->installEventFilter(this);
    connect(command3_, &QPushButton::clicked, this, &CadreSection::Command3_Click);
    connect(command4_, &QPushButton::pressed, this, [this] {
        hide();
        grille1_->setFocus();
    });
    hide();
}

// Measures are given in unscaled units and converted with the two screen coefficients. Across,
// before scaling, the frame is 2500 wide and the text box 1500, so the box runs from 500 to 2000;
// OK takes 500 to 1150 and Annuler 1350 to 2000, flush with its edges. Down, the buttons start at
// 400 + 300 + 200 = 900.
void CadreSection::disposer()
{
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    QWidget* p = parentWidget();
    int wf = disposition::pixelsX(2500, cl), hf = disposition::pixelsY(1500, ch);
    setGeometry((p->width() - wf) / 2, (p->height() - hf) / 2, wf, hf);
    int wt = disposition::pixelsX(1500, cl), ht = disposition::pixelsY(300, ch);
    int yt = disposition::pixelsY(400, ch);
    text2_->setGeometry((wf - wt) / 2, yt, wt, ht);
    int wb = disposition::pixelsX(650, cl), hb = disposition::pixelsY(250, ch);
    int yb = yt + ht + disposition::pixelsY(200, ch);
    command3_->setGeometry(text2_->x(), yb, wb, hb);
    command4_->setGeometry(text2_->x() + wt - wb, yb, wb, hb);
}

void CadreSection::ouvrir()
{
    const Grille& g = ecran_.grille1;
    int r = g.ligne;
    // The header row has no record, a deleted slot no case.
    if (r < 1 || r >= g.lignes() || ecran_.cle(r) < 1 || valeur(g.texte(r, EcranMois::ColNumero)) < 1) return;
    // Command3_Click() writes to this remembered row, not to whichever row is current when OK is
    // pressed.
    ligne_ = r;
    disposer();
    setTitle(qt::texte(legendeSection(ecran_, r)));
    text2_->setText(qt::texte(g.texte(r, EcranMois::ColS)));
    show();
    raise();
    text2_->setFocus();
}

void CadreSection::Command3_Click()
{
    switch (changerSection(ctx_, ecran_, ligne_, qt::octets(text2_->text()))) {
    // A refused section empties the box and keeps the frame open, with ligne_ unchanged, so the
    // next entry goes to the same row.
    case IssueSection::Refusee:
        text2_->clear();
        text2_->setFocus();
        return;
    case IssueSection::Ecrite:
        grille1_->synchroniser();
        hide();
        grille1_->setFocus();
        return;
    case IssueSection::NonEcrite:
        // Not written (its message has been shown): the box stays for another try.
        return;
    }
}

// Enter in the text box writes nothing yet: it moves the focus to OK, and a second Enter presses
// that button. Returning true keeps the key from the line edit.
bool CadreSection::eventFilter(QObject* objet, QEvent* e)
{
    if (objet == text2_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            command3_->setFocus();
            return true;
        }
    }
    return QGroupBox::eventFilter(objet, e);
}
