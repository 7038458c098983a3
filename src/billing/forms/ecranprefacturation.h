#pragma once
// The pre-billing screen on the main window's work area (`debutcal1` and the report of
// `cal1`): the parameter message, the progress of the run, the report grid Grid2 with its
// print, the trace list, and the back button that leads back to the billing sub-menu.
#include <QObject>

#include <functional>

#include "billing/prefacturation.h"

class Contexte;
class GrilleVue;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QWidget;

// The controls of the main window that the screen uses.
struct ControlesPrefacturation {
    QWidget* fenetre = nullptr;
    QGroupBox* Frame3 = nullptr;
    QTextEdit* Text1 = nullptr;   // the parameter's message (the system's Text2)
    GrilleVue* Grid2 = nullptr;   // the report
    QLabel* Label1 = nullptr;     // "Pré-facturation en cours de traitement."
    QLabel* Label2 = nullptr;     // the step of the run
    QListWidget* List1 = nullptr; // the trace list, sorted
    QPushButton* Command19 = nullptr; // "Imprimer la pré-facturation"
    QProgressBar* Bar1 = nullptr;
    QPushButton* Command4 = nullptr;  // back button
    QLabel* Picture4 = nullptr;       // logo panel
    std::function<void(QWidget*, int64_t)> setCouleur;
};

class EcranPrefacturation : public QObject {
    Q_OBJECT
public:
    EcranPrefacturation(Contexte& ctx, ControlesPrefacturation c, QObject* parent = nullptr);

    // "Préfacturation" once Form95 was validated: the run on the answers of tabParamEdition,
    // then its report on screen. FinProgramme passes (the program ends).
    void cal1();
    // "Imprimer la pré-facturation": the report through the grid print.
    void imprimer();

    const prefacturation::Resultat& resultat() const { return resultat_; }

private:
    void debutcal1();
    void cacherTravail();
    void montrerRapport();
    int x(double design) const;
    int y(double design) const;

    Contexte& ctx_;
    ControlesPrefacturation c_;
    prefacturation::Resultat resultat_;
};
