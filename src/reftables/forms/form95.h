#pragma once
// Form95, the edition-parameter dialog: lays out the set's grid, the printer list, the
// edit line and the buttons, and routes their events to param::DialogueParam.
#include <QDialog>

#include <exception>
#include <memory>
#include <string>

#include "reftables/parametres.h"

class Contexte;
class GrilleVue;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class Form95 : public QDialog {
    Q_OBJECT
public:
    // Builds the set at once (ctx.jeuParam := jeu), so that a caller may colour the grid
    // before showing it. haut, gauche: the dialog's top-left corner in screen twips;
    // largeurCadre: the width of the main screen's work frame (0: as wide as the grid needs).
    Form95(Contexte& ctx, const std::string& jeu, int haut, int gauche, int largeurCadre = 0,
           QWidget* parent = nullptr);
    ~Form95() override;

    // False when the set cannot be shown (its message was given, retourParam is 0).
    bool construit() const { return construit_; }
    param::DialogueParam& logique() { return logique_; }
    Grille& grille() { return logique_.grille(); }

    // Shows the dialog modally; returns retourParam. Ends the program (FinProgramme)
    // when the user abandons after a printer failure.
    int executer();

    // Command3: enlarged (full screen) or normal.
    bool agrandi() const { return agrandi_; }
    void basculerTaille();

protected:
    void keyPressEvent(QKeyEvent* e) override; // no Escape closing behind the logic's back
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placer(bool agrandi);
    void rafraichir();
    template <class F> void garde(F f);
    void ok();
    void annuler();

    Contexte& ctx_;
    param::DialogueParam logique_;
    bool construit_ = false;
    bool agrandi_ = false;
    int haut_, gauche_, largeurCadre_;
    GrilleVue* grille4_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QListWidget* liste1_ = nullptr;
    QRadioButton* option2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
};

// The calling protocol in one call: sets jeuParam, hautParam and gaucheParam, shows the
// dialog modally and returns retourParam (1 validated: the answers are in tabParamEdition
// items 1 to the set's row count; 0 cancelled or not shown).
int afficherForm95(Contexte& ctx, const std::string& jeu, int haut, int gauche, int largeurCadre = 0,
                   QWidget* parent = nullptr);
