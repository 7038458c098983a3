#pragma once
// The main window `form1`: main menu, work frame shared by every subsystem, bottom banner.
// Other windows place and show its shared controls; names are the system's.
#include <QWidget>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "platform/grille.h"

#include "shell/dispatcher.h"
#include "shell/principal.h"

class CadreMois;
class EcranEdition;
class Form10;
class Contexte;
class EcranPrefacturation;
class EcranTeletrans;
class EditeursTables;
class EcranStatistiques;
class GrilleVue;
class PanneauRecherche;
class QGroupBox;
class QLabel;
class QListWidget;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;

class Form1 : public QWidget, public EcranPrincipal {
    Q_OBJECT
public:
    explicit Form1(Contexte& ctx, QWidget* parent = nullptr);
    ~Form1() override;

    // The load step: layout, site tables, search panel. Throws FinProgramme when the
    // start-up ends the program (after its report).
    void charger();
    // Empties the work area.
    void zero();

    // The back colour of a control, &HBBGGRR (system button face by default).
    static void setCouleur(QWidget* w, int64_t couleur);
    static int64_t couleur(const QWidget* w);
    static constexpr int64_t CouleurOccupe = 0x8080FF;

    // Event handlers, public so that the other windows and the tests can press them.
    void Command6_Click(int index);
    void Command1_Click(int index);
    void Command4_Click();
    void List1_Click();

    // Services of later subsystems, registered by whoever provides them: the dispatcher
    // calls the one of its action after its own steps; an action without one only empties
    // the work area. Also the new case file (Command6(0)), the search panel `direct`, the
    // code-table editor opened from the code list (the keyword slot).
    std::map<dispatcher::Action, std::function<void()>> services;
    std::function<void()> nouveauDossier; // by default the case creation
    std::function<void()> direct;         // by default the search panel Frame7
    std::function<void(const std::string& code)> editeurCodes;
    // Shows the edition-parameter dialog modally for ctx.jeuParam (sets ctx.retourParam);
    // by default Form95 at hautParam, gaucheParam.
    std::function<void()> form95;
    // Run on the dialog's grid before it is shown (the cells a caller colours), once.
    std::function<void(Grille&)> preparerParam;
    // Loads and shows the case card of the case just read or created (the card's window).
    std::function<void()> ouvrirFiche;
    // The case card, built at its first use and kept for the run.
    Form10* carte();
    // The statistics result screen, built at its first use (the toolbar exists once the
    // load step has run).
    EcranStatistiques* statistiques();
    // The invoice edition screen, built at its first use (the options exist by then).
    EcranEdition* ecranEdition();
    // The reference-table editors on the work frame.
    EditeursTables* editeurs = nullptr;
    // The teletransmission screen on the work frame.
    EcranTeletrans* teletrans = nullptr;
    // Work controls that the subsystems add to the work frame: zero hides them too.
    std::vector<QWidget*> controlesTravail;
    // Trace of the failure report of a sub-menu click.
    std::string tracePiege;

    Contexte& ctx;

    // ---- the controls
    QGroupBox* Frame2 = nullptr; // main menu
    QGroupBox* Frame3 = nullptr; // work frame
    QGroupBox* Frame5 = nullptr; // sub-menu
    QGroupBox* Frame6 = nullptr; // bottom banner
    CadreMois* Frame1 = nullptr; // attendance month box
    PanneauRecherche* Frame7 = nullptr; // search panel
    QGroupBox* Frame8 = nullptr; // invoice-edition range box
    QLabel* Image3 = nullptr;    // banner
    QLabel* Image4 = nullptr;    // logo picture
    QLabel* Picture4 = nullptr;  // logo panel
    QLabel* Picture1 = nullptr;
    QLabel* Picture2 = nullptr;
    QLabel* Label1 = nullptr;    // status label
    QLabel* Label2 = nullptr;    // title label
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    std::array<QPushButton*, 10> Command6{};
    std::array<QPushButton*, 10> Command1{};
    std::array<QPushButton*, 5> Command9{};
    std::array<QPushButton*, 3> Command12{};
    std::array<QRadioButton*, 11> Option1{};
    std::array<QPushButton*, 3> Option12{};
    std::array<QPushButton*, 2> Option22{};
    std::array<QPushButton*, 2> Option23{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr; // back button
    QPushButton* Command5 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Command10 = nullptr;
    QPushButton* Command15 = nullptr;
    QPushButton* Command16 = nullptr;
    QPushButton* Command19 = nullptr;
    QListWidget* List1 = nullptr; // code list
    QListWidget* List2 = nullptr;
    QListWidget* List3 = nullptr; // search hits
    QListWidget* List4 = nullptr;
    QListWidget* List9 = nullptr;
    QListWidget* List19 = nullptr;
    QListWidget* File1 = nullptr;
    QTextEdit* Text1 = nullptr;
    QTextEdit* rtb1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text4 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text8 = nullptr;
    QLineEdit* Text9 = nullptr;
    QLineEdit* Text12 = nullptr;
    QLineEdit* Text88 = nullptr;
    QProgressBar* Bar1 = nullptr;
    // Grids of the work area; each view's model is view->grille(), owned by the window.
    GrilleVue* Grid1 = nullptr;
    GrilleVue* Grid2 = nullptr;
    GrilleVue* Grid91 = nullptr;
    GrilleVue* Grid92 = nullptr;
    GrilleVue* grille1 = nullptr;
    GrilleVue* grille4 = nullptr;
    GrilleVue* grille5 = nullptr;
    GrilleVue* grille6 = nullptr;
    GrilleVue* grid9 = nullptr;
    GrilleVue* grid99 = nullptr;
    GrilleVue* grid11 = nullptr;
    GrilleVue* grid21 = nullptr;

    // ---- EcranPrincipal: the layout operations of the load step
    void masquerAuxiliaires() override;
    void creerOptions() override;
    void placerFenetre() override;
    std::string fond() override;
    std::string bandeau() override;
    void zoneTravail() override;
    void creerOutilsStatistiques() override;
    void sousMenus() override;
    void menuPrincipal(const std::string& legendeSauvegarde, bool rouge) override;
    void finDisposition() override;
    void afficherNombreDossiers(int n) override;
    void montrer() override;
    void focusMenu() override;
    void ouvrirRecherche() override;

    // The backup button's caption again (after a backup).
    void majLegendeSauvegarde();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void remplirSousMenu(int bouton);
    void ajusterPoliceMenu();
    void listeDesCodes();
    void boiteMois();
    void executer(dispatcher::Action a, int index);
    int tw(double design) const;  // design twips, horizontal, to pixels
    int th(double design) const;  // vertical
    QString chemin(const std::string& fichier) const; // host path of a program-folder file
    GrilleVue* grille(QWidget* parent, const char* nom);
    std::deque<Grille> modeles_; // stable addresses for the views
    Form10* form10_ = nullptr;
    EcranPrefacturation* prefacturation_ = nullptr;
    EcranStatistiques* statistiques_ = nullptr;
    EcranEdition* edition_ = nullptr;
};

// Builds, loads and shows the main window once the login has succeeded. When the start-up
// ends the program, the window is closed and FinProgramme goes on to the caller.
Form1* ouvrirFenetrePrincipale(Contexte& ctx);
