#pragma once
// Form4 "Renommer les rubriques": the dictionary's rubrics in a grid with a column for their
// new labels. "Enregistrer" rewrites masque and ends the program, so that the next start
// reads the new labels; "Annuler" closes it without change.
#include <QDialog>

#include <exception>

#include "casefiles/renommage.h"

class Contexte;
class GrilleVue;
class QPushButton;

class Form4 : public QDialog {
    Q_OBJECT
public:
    // Loads masque at once. A failure has shown its box; executer then ends the program.
    explicit Form4(Contexte& ctx, QWidget* parent = nullptr);
    ~Form4() override;

    // Shows the dialog modally. Returns after "Annuler"; after "Enregistrer" (or a failure
    // of masque) it ends the program (FinProgramme), as the dialog's caller expects.
    void executer();

    renommage::DialogueRenommage& logique() { return logique_; }
    GrilleVue* grille1() const { return grille1_; }
    QPushButton* Command1() const { return command1_; }
    QPushButton* Command2() const { return command2_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void enregistrer();

    Contexte& ctx_;
    renommage::DialogueRenommage logique_;
    std::exception_ptr fin_;
    GrilleVue* grille1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
};

// Shows Form4 modally (see Form4::executer).
void afficherForm4(Contexte& ctx, QWidget* parent = nullptr);
