#pragma once
// Form32, the billing follow-up per case and fund: "Quitter", "Imprimer", "Export" along
// the top and the grid Grid66 below, hidden until it is built. Modal, maximized; its load
// asks for the parameters ("oxu-56") and runs Calcul2.
#include <QDialog>

#include <exception>

#include "platform/grille.h"
#include "statistics/suividossiercaisse.h"

class Contexte;
class GrilleVue;
class QPushButton;

class Form32 : public QDialog {
    Q_OBJECT
public:
    // haut, gauche: where the parameter dialog stands (screen twips); largeurCadre: the
    // width of the main window's work frame.
    Form32(Contexte& ctx, int haut, int gauche, int largeurCadre = 0, QWidget* parent = nullptr);
    ~Form32() override;

    // Form_Load: the parameter dialog until its answers are accepted or it is cancelled
    // (the grid then stays hidden and empty), then the run and its grid; the days without
    // a price and what could not be read are shown in one box at the end.
    void charger();
    // Shown modally until "Quitter"; a printing given up ends the program (FinProgramme)
    // once the window is closed.
    void executer();

    Grille& grille() { return grille_; }
    const suividc::Resultat& resultat() const { return resultat_; }
    GrilleVue* Grid66() const { return grid66_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* Command3() const { return command3_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void imprimer();
    void exporter();

    Contexte& ctx_;
    int haut_, gauche_, largeurCadre_;
    Grille grille_;
    suividc::Resultat resultat_;
    GrilleVue* grid66_;
    QPushButton* command1_;
    QPushButton* command2_;
    QPushButton* command3_;
};

// `SuiviDossierCaisse`: Form32 loaded (its parameters asked and its run made), then shown
// modally.
void SuiviDossierCaisse(Contexte& ctx, int haut, int gauche, int largeurCadre = 0, QWidget* parent = nullptr);
