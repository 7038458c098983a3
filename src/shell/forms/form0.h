#pragma once
// The start form: start picture, start timer, "Initialisation" button and the site-table
// editor. It stays loaded for the whole run.
#include <QWidget>
#include <functional>
#include <memory>

#include "shell/demarrage.h"
#include "shell/sites.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class GrilleVue;
class QTimer;
class Contexte;
class Form91;

class Form0 : public QWidget {
    Q_OBJECT
public:
    // ouvrirPrincipale loads the main form once the login succeeds; fin ends the program
    // (all windows are closed before it is called).
    Form0(Contexte& ctx, std::function<void(Contexte&)> ouvrirPrincipale,
          std::function<void()> fin, QWidget* parent = nullptr);
    ~Form0() override;

    // Form_Load: scale factors from the screen, start picture, start timer on.
    void Form_Load();
    // One tick of the start timer (also what the timer runs).
    void Timer1_Timer();
    // "Initialisation": opens the site-table editor.
    void Command1_Click();

    QTimer* timer1() const { return timer1_; }
    QPushButton* command1() const { return command1_; }
    GrilleVue* grid1() const { return grid1_; }
    QLineEdit* text1() const { return text1_; }
    QRadioButton* option1(int i) const { return option1_[i]; }
    QRadioButton* quitter() const { return quitter_; }
    Form91* form91() const { return form91_; }
    const sites::EditeurCibles& editeur() const { return editeur_; }
    bool termine() const { return termine_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void terminer();
    template <class F> void proteger(F&& f);
    void afficherEditeur(bool visible);
    void disposerEditeur();
    void optionLigne(int i);
    void quitterEditeur();
    void grid1_MouseDown();
    void grid1_KeyDown(int& code);
    void grid1_KeyPress(int& car);
    void montrerConnexion(const demarrage::Issue& issue);

    Contexte& ctx_;
    std::function<void(Contexte&)> ouvrirPrincipale_;
    std::function<void()> fin_;
    bool termine_ = false;
    // The edit box holds a text for the cell (F2, or typed), not its hint.
    bool saisie1_ = false;

    sites::EditeurCibles editeur_; // before the view, which observes its grid
    QLabel* picture1_ = nullptr;
    QPushButton* command1_ = nullptr;
    GrilleVue* grid1_ = nullptr;
    QRadioButton* option1_[3] = {};
    QLineEdit* text1_ = nullptr;
    QRadioButton* quitter_ = nullptr;
    QTimer* timer1_ = nullptr;
    Form91* form91_ = nullptr;
};
