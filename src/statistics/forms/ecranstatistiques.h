#pragma once
// The statistics result screen on the main window's work frame: the grids Grid91, Grid92
// and Grid2, the toolbar Command9(0..4), the sort list List19, the error list List9, the
// buttons Command3 "Imprimer" and Command2 "Export" of the activity list. The main window
// gives its controls; this lays them out, routes their events to the logic
// (statistics/resultats.h) and runs the statistics of the STATISTIQUES sub-menu.
#include <QObject>

#include <array>
#include <functional>
#include <string>

#include "statistics/resultats.h"

class Contexte;
class GrilleVue;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

struct ControlesStatistiques {
    QWidget* Frame3 = nullptr;
    QLabel* Label1 = nullptr;      // status label
    QProgressBar* Bar1 = nullptr;
    GrilleVue* Grid2 = nullptr;
    GrilleVue* Grid91 = nullptr;
    GrilleVue* Grid92 = nullptr;
    QListWidget* List9 = nullptr;  // the attestation's error lines, never shown
    QListWidget* List19 = nullptr; // sort keys
    std::array<QPushButton*, 5> Command9{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    std::function<void()> form95;  // shows Form95 for ctx.jeuParam (sets retourParam)
    std::function<void()> quitter; // zero, then the logo panel
};

class EcranStatistiques : public QObject {
    Q_OBJECT
public:
    EcranStatistiques(Contexte& ctx, ControlesStatistiques c, QObject* parent = nullptr);

    // The sub-menu's items, run inside the dispatcher's click.
    void AttestTrimestriel();
    void ActiviteDossier();
    void StatsAnnee();
    void Indicateurs();

    // Event handlers, public so that the tests can press them.
    void Command9_MouseDown(int index);
    void List19_Click(int ligne);
    void Command3_Click();
    void Command2_Click();

    const ControlesStatistiques& controles() const { return c_; }

private:
    // Shows the set's dialog at the work frame's corner; false when it was cancelled.
    bool parametres(const std::string& jeu);
    void statut(const std::string& texte);
    void disposerAttestation();
    stats::DispositionResultats disposition() const;
    void placerGrid2();
    void placer(QWidget* w, int gauche, int haut, int largeur, int hauteur);
    void remplirTri(const std::vector<std::string>& cles);
    void legendeErreurs();
    template <class F> void garde(F&& f);
    template <class F> void gardeBouton(F&& f);
    int tw(double design) const;
    int th(double design) const;

    Contexte& ctx_;
    ControlesStatistiques c_;
};
