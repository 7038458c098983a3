#pragma once
// The FTP sending dialog "ENVOI SERVEUR-FTP": the server, the user, the password (never
// shown: the field stays empty and masked, an empty field keeps the stored one), the file
// sent and the remote folder, a progress bar. The values can be changed only when the
// setting "MODIFICATION" is 1; the changed server, user and password are kept for the next
// sending.
#include <QDialog>

#include <functional>

#include "billing/ftp.h"

class Contexte;
class QLineEdit;
class QProgressBar;
class QPushButton;

class FormFtp : public QDialog {
    Q_OBJECT
public:
    using Envoyeur = std::function<ftp::Resultat(const ftp::Envoi&, const std::function<bool(int64_t, int64_t)>&)>;
    FormFtp(Contexte& ctx, ftp::Envoi& envoi, Envoyeur envoyer, QWidget* parent = nullptr);

    QLineEdit* Serveur = nullptr;
    QLineEdit* Utilisateur = nullptr;
    QLineEdit* MotDePasse = nullptr;
    QLineEdit* Local = nullptr;
    QLineEdit* Distant = nullptr;
    QProgressBar* Bar1 = nullptr;
    QPushButton* Envoyer = nullptr;
    QPushButton* Annuler = nullptr;

    // "Envoyer": the transfer; the dialog closes once the file is sent.
    void Envoyer_Click();
    bool envoye() const { return envoye_; }

private:
    Contexte& ctx_;
    ftp::Envoi& e_;
    Envoyeur envoyer_;
    bool envoye_ = false;
    bool abandon_ = false;
    bool enCours_ = false;
};
