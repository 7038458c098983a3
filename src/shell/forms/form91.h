#pragma once
// The login form "Connexion": user, password, site; OK opens the site.
#include <QWidget>
#include <functional>
#include <vector>

#include "shell/connexion.h"
#include "shell/sites.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class Contexte;

class Form91 : public QWidget {
    Q_OBJECT
public:
    // debut: the start form's size in pixels, from which this form takes its own.
    Form91(Contexte& ctx, QSize debut, QWidget* parent = nullptr);

    void Form_Load();
    void remplir(const std::vector<std::string>& liste, int selection);
    void setCibles(std::vector<sites::Cible> cibles) { cibles_ = std::move(cibles); }

    // OK: true when the site is open.
    bool Command1_Click();

    // Hooks set by the start form.
    std::function<void(Contexte&)> ouvrirPrincipale; // loads the main form
    std::function<void()> annuler;                   // "Annuler": ends the program
    std::function<void()> cibles;                    // "Cibles": the site-table editor
    std::function<void()> fin;                       // a fatal end during OK

    QLineEdit* utilisateur() const { return utilisateur_; }
    QLineEdit* motDePasse() const { return motDePasse_; }
    QComboBox* liste() const { return combo_; }
    QPushButton* ok() const { return ok_; }
    QPushButton* boutonAnnuler() const { return annuler_; }
    QPushButton* boutonCibles() const { return cibles_b_; }
    QProgressBar* barre() const { return barre_; }
    const connexion::Marqueurs& marqueurs() const { return marqueurs_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Contexte& ctx_;
    QSize debut_;
    QPixmap fond_;
    std::vector<sites::Cible> cibles_;
    connexion::Marqueurs marqueurs_;
    QLabel* lUtilisateur_ = nullptr;
    QLabel* lMotDePasse_ = nullptr;
    QLabel* lCible_ = nullptr;
    QLineEdit* utilisateur_ = nullptr;
    QLineEdit* motDePasse_ = nullptr;
    QComboBox* combo_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* annuler_ = nullptr;
    QPushButton* cibles_b_ = nullptr;
    QProgressBar* barre_ = nullptr;
};
