#pragma once
// The utilities menu of the month screen and its add-case dialog. The form stays hidden
// while it only hosts the menu; it shows itself as a small window for the add-case dialog.
// OK, "Annuler" and "Quitter" unload it; the next use of the menu loads it again.
#include <QWidget>
#include <memory>

#include "attendance/utilitaires.h"

class Contexte;
class Form14;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

class Form45 : public QWidget {
    Q_OBJECT
public:
    // The form of a month screen, loaded when it is not.
    static Form45* charger(Contexte& ctx, Form14& ecran);
    // "Utilitaires": pops the menu up over the month screen.
    static void menuSur(Contexte& ctx, Form14& ecran);

    QMenu* menu() const { return menu_; }
    // The entry of that name: ajout, copier, supprimer, tout, exp, dem_sel, dem, Expand,
    // marq, quitter.
    QAction* entree(const char* nom) const;
    UtilitairesMois& utilitaires() { return *util_; }

    QLineEdit* Text3() const { return text3_; }
    QLineEdit* Text4() const { return text4_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QListWidget* List1() const { return list1_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Form45(Contexte& ctx, Form14& ecran);
    void ajout_Click();
    void Command1_Click();
    void Command2_Click();
    void rechclient();
    void fondDialogue(bool clos);
    void decharger();
    // After a menu entry: the month screen's grid shown as it now stands, and focused.
    void apresEntree();

    Contexte& ctx_;
    Form14& ecran_;
    std::unique_ptr<UtilitairesMois> util_;
    QMenu* menu_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLineEdit* text3_ = nullptr;
    QLineEdit* text4_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QListWidget* list1_ = nullptr;
    bool decharge_ = false;
};
