#pragma once
// The controls menu of the month screen ("options"). The form is never shown: it hosts the
// menu, the daily-price table of the valuation and its hidden result grid Grid1.
// "Décompte" and "Quitter" unload it; the next use of the menu loads it again.
#include <QWidget>
#include <memory>

#include "attendance/controles.h"

class Contexte;
class Form14;
class QAction;
class QMenu;

class Form44 : public QWidget {
    Q_OBJECT
public:
    // The form of a month screen, loaded when it is not.
    static Form44* charger(Contexte& ctx, Form14& ecran);
    // "4-Contrôle": pops the menu up over the month screen.
    static void menuSur(Contexte& ctx, Form14& ecran);

    QMenu* menu() const { return menu_; }
    // decompte, impression, absence, quitter.
    QAction* entree(const char* nom) const;
    ValorisationAbsences& valorisation() { return *valo_; }

private:
    Form44(Contexte& ctx, Form14& ecran);
    void decompte_Click();
    void impression_Click();
    void absence_Click();
    void decharger();

    Contexte& ctx_;
    Form14& ecran_;
    std::unique_ptr<ValorisationAbsences> valo_;
    QMenu* menu_ = nullptr;
    bool decharge_ = false;
};
