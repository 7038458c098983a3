#pragma once
// "Edition" on the main window's work frame: the invoice list grille5, the edition options
// Option1(0..10) acting on the mouse press, and the range box Frame8 whose OK shows the
// parameter dialog and runs the traditional bordereaux or the invoices on the official form.
// The main window gives its controls; this lays them out and routes their events.
#include <QObject>

#include <array>
#include <functional>

#include "billing/edition.h"

class Contexte;
class GrilleVue;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QWidget;

struct ControlesEdition {
    QWidget* fenetre = nullptr;  // parent of the parameter dialog
    QGroupBox* Frame3 = nullptr; // work frame
    GrilleVue* grille5 = nullptr;
    std::array<QRadioButton*, 11> Option1{};
    QGroupBox* Frame8 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command16 = nullptr;
    QPushButton* Command4 = nullptr; // back button
    QLabel* Label1 = nullptr;        // status label
    QLabel* Label2 = nullptr;
    QProgressBar* Bar1 = nullptr;
    QTextEdit* Text1 = nullptr;
    QListWidget* List1 = nullptr;
    QWidget* grille4 = nullptr;
    QWidget* Picture4 = nullptr;     // logo panel
};

class EcranEdition : public QObject {
    Q_OBJECT
public:
    EcranEdition(Contexte& ctx, ControlesEdition c, QObject* parent = nullptr);

    // cal3 for cycleCourant, inside the dispatcher's click.
    void cal3();

    // Event handlers, public so that the tests can press them.
    void Option1_MouseDown(int index);
    void Command15_MouseDown();

    // The last edition run from the range box (for the tests).
    edition::Chargement chargement() const { return chargement_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void disposerOptions();
    void disposerPlage();
    void liste(bool visible);
    int tw(double design) const;
    int th(double design) const;

    Contexte& ctx_;
    ControlesEdition c_;
    edition::Chargement chargement_ = edition::Chargement::AucuneFacture;
    int tag_ = -1; // Frame8's tag: the option that laid the box out last
};
