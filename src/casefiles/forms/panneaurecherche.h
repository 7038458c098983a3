#pragma once
// The case-file search panel Frame7 of the main window's work area: number or child name
// (Text3), insured name (Text4), NIR (Text5), and the hit list List3.
#include <QGroupBox>
#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class Contexte;

class PanneauRecherche : public QGroupBox {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> zero;      // empties the work area
        std::function<void()> subload10; // fills and shows the card from the case just read
        std::function<void()> echap;     // Esc: logo panel, button pictures, focus on "DOSSIER &EXISTANT"
    };
    // frame3: the work frame, parent of the panel. list3: the main window's hit list (the panel
    // places it); null for a list of its own.
    PanneauRecherche(Contexte& ctx, QWidget* frame3, QListWidget* list3, Actions actions);

    // Lays out and opens the panel, recounts the case files.
    void direct();
    // Opens the hit selected in List3.
    void sublist3();
    // Back from the card: the three boxes emptied, the panel and Text3 shown, focus on Text3.
    void reprendre();

    QLabel *Label3, *Label4, *Label5, *Label6;
    QLineEdit *Text3, *Text4, *Text5;
    QListWidget* List3;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void entreeNumeroNom();
    void entreeAssure(QLineEdit* boite, const char* mode, QLineEdit* suivante);
    void chercher(const std::string& texte);
    void afficherListe();
    void ouvrir(int n);
    int px(double twips, double coef) const;

    Contexte& ctx_;
    Actions actions_;
};
