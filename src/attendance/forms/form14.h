#pragma once
// The month screen: the grid grille1 over EcranMois and the row of seven option buttons.
// Modeless; it goes only through "FIN", after which it deletes itself.
#include <QWidget>
#include <array>
#include <memory>

#include "attendance/ecranmois.h"

class CadreJours;
class CadreSection;
class Contexte;
class GrilleVue;
class QPushButton;

class Form14 : public QWidget {
    Q_OBJECT
public:
    explicit Form14(Contexte& ctx, QWidget* parent = nullptr);
    ~Form14() override;

    // Loads the month of anneeCourante / moisCourant and shows the screen. False when the
    // month could not be opened (the screen is then not shown).
    bool charger();

    EcranMois& ecran() { return *ecran_; }
    GrilleVue* grille1() const { return vue_; }
    // Option7, Option4, Option1, Option3, Option2, Option5, Option6, left to right.
    QPushButton* option(int position) const { return options_.at(size_t(position - 1)); }
    QPushButton* Option6() const { return options_[6]; }
    // The day list and the section change of the current row.
    CadreJours* Frame4() const { return frame4_; }
    CadreSection* Frame3() const { return frame3_; }

signals:
    // "FIN" is done; the main window shows its logo panel again.
    void fini();

protected:
    // The window has no control box: it goes only through "FIN".
    void closeEvent(QCloseEvent* e) override;

private:
    void disposer();
    void optionPressee(int position);
    void Option6_MouseDown();

    Contexte& ctx_;
    std::unique_ptr<EcranMois> ecran_;
    GrilleVue* vue_ = nullptr;
    bool fini_ = false;
    std::array<QPushButton*, 7> options_{};
    CadreJours* frame4_ = nullptr;
    CadreSection* frame3_ = nullptr;
};
