#pragma once
// Form31, the follow-up of care authorisations: the list of the open cases with the fund
// and end of their last care authorisation (Grid1), "Quitter" and "Imprimer". Modal,
// centred on the screen.
#include <QDialog>

#include <exception>

#include "platform/grille.h"

class Contexte;
class GrilleVue;
class QPushButton;

class Form31 : public QDialog {
    Q_OBJECT
public:
    explicit Form31(Contexte& ctx, QWidget* parent = nullptr);
    ~Form31() override;

    // Form_Load: the list of the open cases; the cases that could not be read are shown
    // in one box afterwards.
    void charger();
    // Shown modally until "Quitter"; a printing given up ends the program (FinProgramme)
    // once the window is closed.
    void executer();

    Grille& grille() { return grille_; }
    GrilleVue* Grid1() const { return grid1_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }

private:
    void imprimer();

    Contexte& ctx_;
    Grille grille_;
    GrilleVue* grid1_;
    QPushButton* command1_;
    QPushButton* command2_;
};

// `SuiviPC`: loads Form31, then shows it modally.
void SuiviPC(Contexte& ctx, QWidget* parent = nullptr);
