#pragma once
// form10, the case card: a modal window without border laid over the main screen's work
// frame. It lays out the six page grids, the tab strip, the slider, the code popup, the
// in-place editor, the note frame and the buttons, and routes their events to Fiche.
#include <QDialog>

#include <exception>
#include <functional>
#include <string>

#include "casefiles/fiche.h"

class Contexte;
class GrilleVue;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTextEdit;

class Form10 : public QDialog {
    Q_OBJECT
public:
    // frame3: the main screen's work frame the card lies over (nullptr: the card keeps the
    // size it is given). Built once (Form_Load); hidden, never destroyed, by "Quitter".
    Form10(Contexte& ctx, QWidget* frame3, QWidget* parent = nullptr);
    ~Form10() override;

    Fiche& logique() { return fiche_; }

    // What the main window does around the card: its status label (text, red for a closed
    // case), and what follows "Quitter" once the card is hidden (the search panel again).
    std::function<void(const std::string& texte, bool rouge)> statut;
    std::function<void()> apresFermeture;

    // subload10: fills the card from what the reader left, then shows it modally until
    // "Quitter" hides it. nouveau: the same for a case just created.
    void subload10();
    void nouveau();
    // The filling alone (the window tests show the card themselves).
    void remplir();
    void preparerNouveau();
    // Shows the card modally; rethrows an end of the program decided inside it.
    void afficherModal();

    // Handlers, public so that the tests can press them as the mouse would.
    void grille9_MouseDown(int cellule);
    void Command9_MouseDown();  // "Quitter"
    void Command4_MouseDown();  // "Colonne plus"
    void Command5_MouseDown();  // "Colonne moins"
    void Command10_MouseDown(); // the note frame's "OK"
    void Command1_MouseDown();  // "Imprimer": the card as it shows
    void Command3_Click();      // "Imprimer && valoriser" of page "7-Actes"
    void curHorizontal_Scroll(int valeur);

    // ---- the controls
    std::array<GrilleVue*, 6> grille1{};
    GrilleVue* grille9 = nullptr;
    GrilleVue* grid1 = nullptr;
    QScrollBar* curHorizontal = nullptr;
    QPushButton* Command1 = nullptr; // "Imprimer"
    QPushButton* Command3 = nullptr; // "Imprimer && valoriser"
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command9 = nullptr;
    QPushButton* Command10 = nullptr;
    QListWidget* List1 = nullptr;
    QListWidget* List2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QTextEdit* Text1 = nullptr;
    QTextEdit* Text2 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override; // only "Quitter" leaves the card

private:
    void placer();
    void afficherPage();
    void action(Fiche::Action a);
    void montrerPopup();
    void choisirPopup();
    void fermerPopup();
    void montrerEditeur();
    void fermerEditeur();
    void ouvrirNote();
    void fermerCadreNote();
    void fermerAides();
    void rafraichir();
    void majLabelPC();
    void apresRemplissage(bool avecStatut);
    void afficherActes();

    Contexte& ctx_;
    QWidget* frame3_;
    Fiche fiche_;
    Grille grid1Modele_;
    int hauteurGrille_ = 0;
};
