#pragma once
// The day list of the month screen (Frame4 of form14): the days of the current row typed
// as a list in Text1, set at once by "OK" (Command5), which then walks on to the next row;
// "Quitter" (Command7) or Escape closes it. Not modal: the grid stays usable behind it.
#include <QGroupBox>

class Contexte;
class EcranMois;
class GrilleVue;
class QLineEdit;
class QPushButton;

class CadreJours : public QGroupBox {
    Q_OBJECT
public:
    CadreJours(Contexte& ctx, EcranMois& ecran, GrilleVue* grille1, QWidget* parent);

    // Centred in the month screen.
    void disposer();
    // Option1: opens for the current row (the first case row when the cursor is on the
    // header row); nothing when the month has no row.
    void ouvrir();

    QLineEdit* Text1() const { return text1_; }
    QPushButton* Command5() const { return command5_; }
    QPushButton* Command7() const { return command7_; }

    void Command5_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void legender(int ligne);

    Contexte& ctx_;
    EcranMois& ecran_;
    GrilleVue* grille1_;
    QLineEdit* text1_;
    QPushButton* command5_;
    QPushButton* command7_;
    // The row named in the caption: what the user reads is the row written.
    int ligne_ = 0;
};
