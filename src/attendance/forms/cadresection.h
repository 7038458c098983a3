#pragma once
// The section change of the month screen (Frame3 of form14): the new section of the
// current row typed in Text2, written by "OK" (Command3); "Annuler" (Command4) closes it.
#include <QGroupBox>

class Contexte;
class EcranMois;
class GrilleVue;
class QLineEdit;
class QPushButton;

class CadreSection : public QGroupBox {
    Q_OBJECT
public:
    CadreSection(Contexte& ctx, EcranMois& ecran, GrilleVue* grille1, QWidget* parent);

    // Option2: laid out, captioned and filled for the current case row, then shown;
    // nothing on the header row or a deleted slot.
    void ouvrir();

    QLineEdit* Text2() const { return text2_; }
    QPushButton* Command3() const { return command3_; }
    QPushButton* Command4() const { return command4_; }

    void Command3_Click();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void disposer();

    Contexte& ctx_;
    EcranMois& ecran_;
    GrilleVue* grille1_;
    QLineEdit* text2_;
    QPushButton* command3_;
    QPushButton* command4_;
    int ligne_ = 0;
};
