#pragma once
// The teletransmission screen on the main window's work frame: grille6 and its clicks, the
// trace list List1, the dump's progress, the work window Form5 and the FTP dialog. The main
// window gives its controls; the logic is billing/teletrans.h.
#include <QObject>

#include <functional>
#include <memory>

#include "billing/teletrans.h"

class Contexte;
class Form5;
class GrilleVue;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;

struct ControlesTeletrans {
    QWidget* fenetre = nullptr;  // form1
    QGroupBox* Frame3 = nullptr; // work frame
    QWidget* Picture4 = nullptr; // logo panel
    GrilleVue* grille6 = nullptr;
    GrilleVue* grille5 = nullptr;
    GrilleVue* Grid1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* Label3 = nullptr;   // of the search panel
    QWidget* Text3 = nullptr;
    QTextEdit* Text1 = nullptr;
    QProgressBar* Bar1 = nullptr;
    QPushButton* Command4 = nullptr;
    std::function<void(QWidget*, int64_t)> couleur; // a control's back colour, &HBBGGRR
};

class EcranTeletrans : public QObject {
    Q_OBJECT
public:
    EcranTeletrans(Contexte& ctx, ControlesTeletrans c, QObject* parent = nullptr);
    ~EcranTeletrans() override;

    // télétrans, from the dispatcher.
    void ouvrir();
    // grille6_MouseDown on the current cell, and on a cell pressed.
    void grille6_MouseDown();
    void clic(int ligne, int colonne);

    // Controls of its own on the work frame (the main window's zero hides them).
    QListWidget* List1 = nullptr; // trace list
    QLabel* Label1 = nullptr;     // the dump's status
    Form5* form5();

    teletrans::Ecran& ecran() { return e_; }

private:
    int tw(double d) const;
    int th(double d) const;
    Contexte& ctx_;
    ControlesTeletrans c_;
    teletrans::Ecran e_;
    std::unique_ptr<Form5> form5_;
};
