#pragma once
// The reference-table editors on the main window's work frame: the shared grid Grid1, the
// buttons Command12(0..2), Option12(0..2), Option22(0..1), Option23(0..1) and the edit box
// Text12. The main window gives its controls; this routes their events to the logic
// (reftables/editeur.h) and shows its state.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "reftables/editeur.h"

class Contexte;
class GrilleVue;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

struct ControlesEditeurs {
    QWidget* fenetre = nullptr;   // form1: its size is the enlarged work frame's
    QGroupBox* Frame2 = nullptr;  // main menu
    QGroupBox* Frame3 = nullptr;  // work frame
    QWidget* Frame5 = nullptr;    // sub-menu panel (holds the code list)
    QWidget* Frame6 = nullptr;    // status frame
    QWidget* Picture4 = nullptr;  // logo panel
    GrilleVue* Grid1 = nullptr;
    GrilleVue* grille1 = nullptr; // the caisse address list is printed from it
    std::array<QPushButton*, 3> Command12{};
    std::array<QPushButton*, 3> Option12{};
    std::array<QPushButton*, 2> Option22{};
    std::array<QPushButton*, 2> Option23{};
    QLineEdit* Text12 = nullptr;
    std::function<void()> zero;   // clears the work area
};

class EditeursTables : public QObject {
    Q_OBJECT
public:
    EditeursTables(Contexte& ctx, ControlesEditeurs c, QObject* parent = nullptr);

    // The "&AUTRES FICHIERS" editors, run inside the dispatcher's click.
    void Etablissement();
    void Caisses();
    void Transmissions();
    void PrixJournee();
    // List1_MouseDown: an entry of the code-table list.
    void Codes(const std::string& entree);

    // Event handlers, public so that the tests can press them.
    void Command12_MouseDown(int index);
    void Option12_MouseDown(int index);
    void Option22_Click(int index);
    void Option23_Click(int index);

    editeur::Editeurs& logique() { return logique_; }
    const ControlesEditeurs& controles() const { return c_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void ouvrir(const std::function<void()>& f);
    void Command12(int index);
    void appliquer();
    void disposer();
    void ajusterColonnes(int c1, int c2);
    int tw(double design) const;
    int th(double design) const;

    Contexte& ctx_;
    ControlesEditeurs c_;
    editeur::Editeurs logique_;
    int version12_ = -1;
    bool agrandiConnu_ = false;
    // The window's element that lay just above the work frame before it was enlarged.
    QPointer<QWidget> auDessus_;
    // Where the main screen's layout had put the work frame.
    QRect avantAgrandi_;
    bool fondPlein_ = false; // an enlarged frame paints its background: nothing shows through
};
