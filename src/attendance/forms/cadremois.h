#pragma once
// The month box "Mois Année" (Frame1 of the main window) with the month box Text2, the
// year box Text88 and "OK" (Command10). The main window embeds it; "&SAISIE" calls
// disposer() then montrer(). Its "OK" opens the month screen form14.
#include <QGroupBox>

class Contexte;
class Form14;
class QLineEdit;
class QPushButton;

class CadreMois : public QGroupBox {
    Q_OBJECT
public:
    explicit CadreMois(Contexte& ctx, QWidget* parent = nullptr);

    // Lays the frame over the logo panel's rectangle (same top, left, width, height).
    void disposer(const QRect& panneauLogo);
    // Fills the boxes with moisCourant and anneeCourante, shows the frame, and puts the
    // focus in the month box with its text selected.
    void montrer();

    QLineEdit* Text2() const { return text2_; }
    QLineEdit* Text88() const { return text88_; }
    QPushButton* Command10() const { return command10_; }

    // "OK": checks the month and the year; a valid pair hides the frame and opens form14.
    void Command10_Click();

signals:
    // The month screen is shown.
    void moisOuvert(Form14* ecran);
    // The month screen has gone (after "FIN", or a month that could not be opened): the
    // main window shows its logo panel again.
    void moisFerme();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    Contexte& ctx_;
    QLineEdit* text2_;
    QLineEdit* text88_;
    QPushButton* command10_;
};
