/*
 * Builds the message and input boxes, runs them modally and turns their outcome into a button code
 * or a string. `message` works from a list of buttons, `saisie` and `motDePasse` share `boite`.
 * When a script is set, a zero-delay timer lets it answer from inside the box's own loop, and its
 * failure is kept until `exec` has returned. Two scope guards around `exec` put back the cursor
 * and the active window.
 */
#include "platform/forms/dialoguesqt.h"
#include "platform/forms/qtexte.h"

#include <QApplication>
#include <QPointer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {

QString titreBoite(const std::string& titre)
{
    if (!titre.empty()) return qt::texte(titre);
    QString n = QApplication::applicationDisplayName();
    return n.isEmpty() ? QStringLiteral("qon") : n;
}

struct Bouton {
    const char* texte;
    int reponse;
    QMessageBox::ButtonRole role;
};

// The order counts: `message` picks the default button by its index in this list. An unlisted type
// gets a lone OK.
std::vector<Bouton> boutons(int type)
{
    switch (type) {
    case vb::OKCancel: return {{"OK", vb::OK, QMessageBox::AcceptRole}, {"Annuler", vb::Cancel, QMessageBox::RejectRole}};
    case vb::AbortRetryIgnore:
        return {{"&Abandonner", vb::Abort, QMessageBox::RejectRole},
                {"&Réessayer", vb::Retry, QMessageBox::AcceptRole},
                {"&Ignorer", vb::Ignore, QMessageBox::AcceptRole}};
    case vb::YesNoCancel:
        return {{"&Oui", vb::Yes, QMessageBox::YesRole}, {"&Non", vb::No, QMessageBox::NoRole},
                {"Annuler", vb::Cancel, QMessageBox::RejectRole}};
    case vb::YesNo: return {{"&Oui", vb::Yes, QMessageBox::YesRole}, {"&Non", vb::No, QMessageBox::NoRole}};
    case vb::RetryCancel:
        return {{"&Réessayer", vb::Retry, QMessageBox::AcceptRole}, {"Annuler", vb::Cancel, QMessageBox::RejectRole}};
    default: return {{"OK", vb::OK, QMessageBox::AcceptRole}};
    }
}

// The arrow over a box, even in the middle of a run that shows the hourglass.
struct Fleche {
    // Initialised before the constructor body, so it records whether an override was there before
    // the arrow. Qt stacks override cursors, and the destructor must pop only what was pushed.
    bool actif = QApplication::overrideCursor() != nullptr;
    Fleche()
    {
        if (actif) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~Fleche()
    {
        if (actif) QApplication::restoreOverrideCursor();
    }
};

// The window that had the keyboard gets it back when the box closes, as the system's
// boxes give it back to their form (the boxes have no parent window here).
struct RetourFenetre {
    // A QPointer, since the window may be destroyed while the box is open.
    QPointer<QWidget> avant = QApplication::activeWindow();
    ~RetourFenetre()
    {
        if (avant && avant->isVisible()) avant->activateWindow();
    }
};

} // namespace

int DialoguesQt::message(const std::string& texte, int b, const std::string& titre)
{
    QMessageBox box(parent_);
    box.setWindowTitle(titreBoite(titre));
    box.setTextFormat(Qt::PlainText);
    box.setText(qt::texteAffiche(texte));
    // `b` packs three choices. With 0x124, `b & 7` gives button type 4, `b & 0x70` gives icon
    // 0x20, and `(b >> 8) & 3` gives 1, the second button as default.
    switch (b & 0x70) {
    case vb::Critical: box.setIcon(QMessageBox::Critical); break;
    case vb::Question: box.setIcon(QMessageBox::Question); break;
    case vb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case vb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    auto liste = boutons(b & 7);
    std::vector<QPushButton*> pb;
    QPushButton* echap = nullptr;
    for (const auto& x : liste) {
        QPushButton* p = box.addButton(QString::fromUtf8(x.texte), x.role);
        pb.push_back(p);
        // A lone button also answers Escape. Where no button is chosen here, QMessageBox applies
        // its own rule.
        if (x.reponse == vb::Cancel || (liste.size() == 1)) echap = p;
    }
    size_t defaut = size_t((b >> 8) & 3);
    // An index past the last button falls back to the first: 2 in a box of two buttons becomes 0.
    if (defaut >= pb.size()) defaut = 0;
    box.setDefaultButton(pb[defaut]);
    if (echap) box.setEscapeButton(echap);

    std::exception_ptr erreur;
    if (repondeur_) {
        // Fires once the loop of `exec` runs. The captured references stay valid because this
        // function does not return before `exec` does.
        QTimer::singleShot(0, &box, [&] {
            try {
                int r = repondeur_->message(texte, b, titre);
                for (size_t i = 0; i < liste.size(); ++i)
                    if (liste[i].reponse == r) {
                        pb[i]->click();
                        return;
                    }
                throw std::logic_error("answer " + std::to_string(r) + " is not a button of this box");
            } catch (...) {
                // Kept rather than thrown through Qt's frames; closing the box ends `exec`, and
                // the failure is rethrown below.
                erreur = std::current_exception();
                box.done(0);
            }
        });
    }
    {
        // Built before the box opens, while the caller's window is still the active one. The block
        // ends both guards before a failure is rethrown.
        RetourFenetre retour;
        Fleche f;
        box.exec();
    }
    if (erreur) std::rethrow_exception(erreur);
    auto* clic = box.clickedButton();
    // `pb` and `liste` were filled in step, so one index serves both.
    for (size_t i = 0; i < pb.size(); ++i)
        if (pb[i] == clic) return liste[i].reponse;
    // Closed without a button (window frame): the escape answer, else the default one.
    for (size_t i = 0; i < pb.size(); ++i)
        if (pb[i] == echap) return liste[i].reponse;
    return liste[defaut].reponse;
}

std::string DialoguesQt::boite(const std::string& invite, const std::string& titre,
                               const std::string& defaut, bool masque)
{
    QDialog d(parent_);
    d.setWindowTitle(titreBoite(titre));
    auto* lay = new QVBoxLayout(&d);
    auto* l = new QLabel(&d);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setText(qt::texteAffiche(invite));
    lay->addWidget(l);
    auto* e = new QLineEdit(&d);
    e->setObjectName(QStringLiteral("saisie"));
    if (masque) e->setEchoMode(QLineEdit::Password);
    e->setText(qt::texte(defaut));
    e->selectAll();
    lay->addWidget(e);
    auto* bb = new QDialogButtonBox(&d);
    auto* ok = bb->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    bb->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(bb);
    e->setFocus();

    std::exception_ptr erreur;
    if (repondeur_) {
        // Same scheme as in `message`: the answer goes through the edit line and the OK button, so
        // that the normal accept path runs.
        QTimer::singleShot(0, &d, [&] {
            try {
                std::string r = masque ? repondeur_->motDePasse(invite, titre) : repondeur_->saisie(invite, titre, defaut);
                e->setText(qt::texte(r));
                ok->click();
            } catch (...) {
                erreur = std::current_exception();
                d.reject();
            }
        });
    }
    int r;
    {
        RetourFenetre retour;
        Fleche f;
        r = d.exec();
    }
    if (erreur) std::rethrow_exception(erreur);
    // Cancelling gives an empty string, which the caller cannot tell from an empty text accepted
    // with OK.
    if (r != QDialog::Accepted) return {};
    return qt::octets(e->text());
}

std::string DialoguesQt::saisie(const std::string& invite, const std::string& titre, const std::string& defaut)
{
    return boite(invite, titre, defaut, false);
}

std::string DialoguesQt::motDePasse(const std::string& invite, const std::string& titre)
{
    return boite(invite, titre, {}, true);
}
