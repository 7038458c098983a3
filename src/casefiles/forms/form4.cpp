#include "casefiles/forms/form4.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "contexte/contexte.h"
#include "platform/forms/application.h"
#include "platform/forms/retourfenetre.h"

namespace {
int px(double twips) { return disposition::pixels(twips); }
}

Form4::Form4(Contexte& ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog), ctx_(ctx), logique_(ctx)
{
    setObjectName("Form4");
    setModal(true);
    setWindowTitle("Renommer les rubriques");

    grille1_ = new GrilleVue(logique_.grille(), this);
    grille1_->setObjectName("grille1");
    command1_ = new QPushButton("Enregistrer", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("Annuler", this);
    command2_->setObjectName("Command2");
    // Enter belongs to the grid, never to a default button.
    command1_->setAutoDefault(false);
    command2_->setAutoDefault(false);

    // The window covers the screen.
    QRect ecran(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) ecran = s->geometry();
    setGeometry(ecran);
    auto p = renommage::placement(disposition::twips(ecran.width()), disposition::twips(ecran.height()),
                                  ctx_.coefLargeur, ctx_.coefHauteur);
    grille1_->setGeometry(px(p.grilleGauche), px(p.grilleHaut), px(p.grilleLargeur), px(p.grilleHauteur));
    command1_->setGeometry(px(p.enregistrerGauche), px(p.boutonsHaut), px(p.boutonLargeur), px(p.boutonHauteur));
    command2_->setGeometry(px(p.annulerGauche), px(p.boutonsHaut), px(p.boutonLargeur), px(p.boutonHauteur));

    // A dictionary that cannot be read ends the program once the caller shows the dialog.
    try {
        renommage::sousGarde(ctx_, "Form4 Form_Load", [&] { logique_.charger(); });
    } catch (const FinProgramme&) {
        fin_ = std::current_exception();
    }

    grille1_->surToucheBas = [this](int& code, int) {
        if (code != 46) return;
        logique_.toucheBas(code);
        code = 0;
    };
    grille1_->surTouche = [this](int& c) {
        logique_.caractere(c);
        c = 0;
    };
    // Saved on a press of any mouse button, or from the keyboard once the button has the focus.
    command1_->installEventFilter(this);
    connect(command2_, &QPushButton::clicked, this, [this] { reject(); });
    grille1_->setFocus();
}

Form4::~Form4() = default;


bool Form4::eventFilter(QObject* o, QEvent* e)
{
    if (o == command1_) {
        bool clavier = false;
        if (e->type() == QEvent::KeyPress) {
            int k = static_cast<QKeyEvent*>(e)->key();
            clavier = k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter;
        }
        if (e->type() == QEvent::MouseButtonPress || clavier) {
            enregistrer();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void Form4::keyPressEvent(QKeyEvent* e)
{
    // No closing behind the buttons' back.
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

void Form4::enregistrer()
{
    renommage::sousGarde(ctx_, "Form4 Command1_MouseDown", [&] { logique_.enregistrer(); });
    // The program ends without a message: the next start reads the new labels.
    throw FinProgramme("renommage");
}

void Form4::executer()
{
    if (fin_) std::rethrow_exception(fin_);
    qt::RetourFenetre retour(parentWidget());
    qt::executerModal(*this);
}

void afficherForm4(Contexte& ctx, QWidget* parent)
{
    Form4 f(ctx, parent);
    f.executer();
}
