#pragma once
// The dialog of the closing-days calendar (Frame1, grid grille2, "Quitter") and of the
// section choice of the month transfer (Frame2, grid grille3, "OK"). Modal over the month
// screen; it covers the whole screen and keeps its title "Form15".
#include <QDialog>
#include <memory>

#include "attendance/calendrier.h"
#include "attendance/transfert.h"

class Contexte;
class EcranMois;
class GrilleVue;
class QGroupBox;
class QProgressBar;
class QPushButton;

class Form15 : public QDialog {
    Q_OBJECT
public:
    Form15(Contexte& ctx, EcranMois& ecran, QWidget* parent = nullptr);
    ~Form15() override;

    // "1-Fermeture ": the calendar of the month, modal; returns once Form15 is unloaded.
    void calendrier();
    // "2-Transfert des dossiers": the section choice, modal; returns once Form15 is
    // unloaded (after the transfer, Escape, or the window frame).
    void transfert();

    QGroupBox* Frame1() const { return frame1_; }
    QGroupBox* Frame2() const { return frame2_; }
    GrilleVue* grille2() const { return vue2_; }
    GrilleVue* grille3() const { return vue3_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QProgressBar* barre() const { return barre_; }
    CalendrierFermeture& calendrierFermeture() { return calendrier_; }
    TransfertMois& transfertMois() { return transfert_; }

private:
    void Command1_MouseDown();
    void Command2_MouseDown();
    void disposerCalendrier();
    void disposerChoix();

    Contexte& ctx_;
    EcranMois& ecran_;
    CalendrierFermeture calendrier_;
    TransfertMois transfert_;
    QGroupBox* frame1_;
    QGroupBox* frame2_;
    GrilleVue* vue2_;
    GrilleVue* vue3_;
    QPushButton* command1_;
    QPushButton* command2_;
    QProgressBar* barre_;
};
