/*
 * Offers the control functions of the month screen through a popup menu hosted by a hidden child
 * window. menuSur() reuses the live form of that screen or builds one, then pops up its menu; the
 * entries work on the month grid of the screen. A form marked by decharge_ is waiting for deletion
 * and is not reused.
 */
#include "attendance/forms/form44.h"

#include <QMenu>

#include "attendance/ecranmois.h"
#include "attendance/forms/form14.h"
#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "contexte/contexte.h"

namespace {


} // namespace

Form44* Form44::charger(Contexte& ctx, Form14& ecran)
{
    // deleteLater() leaves the form among the screen's children until the event loop runs, so a
    // marked one can still be found here and has to be passed over.
    for (Form44* f : ecran.findChildren<Form44*>(QString(), Qt::FindDirectChildrenOnly))
        if (!f->decharge_) return f;
    return new Form44(ctx, ecran);
}

void Form44::menuSur(Contexte& ctx, Form14& ecran)
{
    Form44* f = charger(ctx, ecran);
    QPoint p(disposition::pixelsX(5000, ctx.coefLargeur), disposition::pixelsY(4000, ctx.coefHauteur));
    // popup() returns at once, so the menu needs an owner that outlives this call: the form,
    // itself a child of the screen.
    f->menu_->popup(ecran.mapToGlobal(p));
}

Form44::Form44(Contexte& ctx, Form14& ecran)
    : QWidget(&ecran, Qt::Window), ctx_(ctx), ecran_(ecran), valo_(std::make_unique<ValorisationAbsences>(ctx))
{
    setObjectName("form44");
    menu_ = new QMenu("options", this);
    menu_->setObjectName("options");
    const char* noms[4] = {"decompte", "impression", "absence", "quitter"};
    const char* legendes[4] = {"Décompte", "Impression", "Absence", "Quitter"};
    for (int i = 0; i < 4; ++i) menu_->addAction(QString::fromUtf8(legendes[i]))->setObjectName(noms[i]);
    connect(entree("decompte"), &QAction::triggered, this, [this] { decompte_Click(); });
    connect(entree("impression"), &QAction::triggered, this, [this] { impression_Click(); });
    connect(entree("absence"), &QAction::triggered, this, [this] { absence_Click(); });
    connect(entree("quitter"), &QAction::triggered, this, [this] { decharger(); });
    hide();
}

QAction* Form44::entree(const char* nom) const { return menu_->findChild<QAction*>(nom); }

void Form44::decharger()
{
    decharge_ = true;
    deleteLater();
}

void Form44::decompte_Click()
{
    // The text is built before unloading. ctx_ can still be read after decharger(), because the
    // deletion is only queued.
    std::string texte = decompteMois(ecran_.ecran().grille1);
    decharger();
    ctx_.dlg().message(texte);
}

void Form44::impression_Click()
{
    GrilleVue* v = ecran_.grille1();
    imprimerMois(ctx_, ecran_.ecran().grille1);
    v->synchroniser();
}

void Form44::absence_Click()
{
    // The form stays loaded here, so the same valo_ object serves the next use.
    valo_->absence(ecran_.ecran().grille1);
}
