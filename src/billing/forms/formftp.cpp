/*
 * Dialog that shows the settings of an FTP sending and runs it through the function it was given.
 * Envoyer_Click copies editable fields back into e_, tries to save them, then calls envoyer_ and
 * waits for its result. Meanwhile the progress callback keeps events flowing, so that Annuler can
 * set abandon_. enCours_ tells Annuler whether to close at once or leave the closing to
 * Envoyer_Click.
 */
#include "billing/forms/formftp.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }
}

FormFtp::FormFtp(Contexte& ctx, ftp::Envoi& envoi, Envoyeur envoyer, QWidget* parent)
    : QDialog(parent), ctx_(ctx), e_(envoi), envoyer_(std::move(envoyer))
{
    setObjectName("FormFtp");
    setWindowTitle("ENVOI SERVEUR-FTP");
    setModal(true);
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto champ = [&](const char* nom, const char* libelle, const std::string& valeur) {
        auto* t = new QLineEdit(q(valeur), this);
        t->setObjectName(nom);
        t->setReadOnly(!e_.modification);
        t->setMinimumWidth(360);
        f->addRow(QString::fromUtf8(libelle), t);
        return t;
    };
    Serveur = champ("Serveur", "Serveur FTP", e_.serveur);
    Utilisateur = champ("Utilisateur", "Utilisateur", e_.utilisateur);
    // The stored password is not put in the field; the placeholder only tells whether there is
    // one.
    MotDePasse = champ("MotDePasse", "Mot de passe", "");
    MotDePasse->setEchoMode(QLineEdit::Password);
    MotDePasse->setPlaceholderText(QString::fromUtf8(e_.motDePasse.empty() ? "(aucun)" : "(enregistré)"));
    Local = champ("Local", "Fichier envoyé", e_.local);
    Distant = champ("Distant", "Dossier du serveur", e_.distant);
    l->addLayout(f);
    Bar1 = new QProgressBar(this);
    Bar1->setObjectName("Bar1");
    Bar1->setRange(0, 100);
    Bar1->setValue(0);
    l->addWidget(Bar1);
    auto* b = new QHBoxLayout;
    Envoyer = new QPushButton("Envoyer", this);
    Envoyer->setObjectName("Envoyer");
    Annuler = new QPushButton("Annuler", this);
    Annuler->setObjectName("Annuler");
    b->addStretch();
    b->addWidget(Envoyer);
    b->addWidget(Annuler);
    l->addLayout(b);
    connect(Envoyer, &QPushButton::clicked, this, [this] { Envoyer_Click(); });
    connect(Annuler, &QPushButton::clicked, this, [this] {
        abandon_ = true;
        if (!enCours_) reject();
    });
}

void FormFtp::Envoyer_Click()
{
    if (e_.modification) {
        // e_ refers to the caller's object, so the values typed stay there even if the sending
        // fails.
        e_.serveur = w(Serveur->text().trimmed());
        e_.utilisateur = w(Utilisateur->text().trimmed());
        // An empty field means no change: the password already held is kept.
        if (!MotDePasse->text().isEmpty()) e_.motDePasse = w(MotDePasse->text());
        e_.local = w(Local->text().trimmed());
        e_.distant = w(Distant->text().trimmed());
        try {
            ftp::ecrireReglages(ctx_, e_);
        } catch (const ErreurSysteme&) {
            // The settings could not be kept: this sending still uses the values typed.
        }
    }
    MotDePasse->clear();
    MotDePasse->setPlaceholderText(QString::fromUtf8(e_.motDePasse.empty() ? "(aucun)" : "(enregistré)"));
    // The progress callback processes events, so a second click could otherwise start another
    // sending inside the first.
    Envoyer->setEnabled(false);
    abandon_ = false;
    Bar1->setValue(0);
    auto progres = [this](int64_t fait, int64_t total) {
        // Multiplies before dividing to keep the fraction: 300 of 1200 gives 25. A total of 0
        // leaves the bar where it is.
        if (total > 0) Bar1->setValue(int(fait * 100 / total));
        QApplication::processEvents();
        return !abandon_;
    };
    enCours_ = true;
    const ftp::Resultat r = envoyer_(e_, progres);
    enCours_ = false;
    Envoyer->setEnabled(true);
    // Success wins over a late press on Annuler. A failure without cancellation leaves the dialog
    // open, with Envoyer enabled for another try.
    if (r.reussi) {
        Bar1->setValue(100);
        envoye_ = true;
        accept();
    } else if (abandon_) {
        reject();
    }
}
