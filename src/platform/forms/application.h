#pragma once
// The one catch of the program. Nothing that an event handler lets out may go on through
// Qt's own frames (it would end in std::terminate): `notify` stops it and hands it to the
// treatment the program sets (the failure box, the end of the program). Inside a modal
// window shown with `executerModal`, the failure first closes that window, and goes on
// from the exec to the code that showed it, so that this code stops too; it reaches the
// treatment from the loop below, once.
#include <QApplication>

#include <exception>
#include <functional>
#include <string>
#include <vector>

class QDialog;

class Application : public QApplication {
public:
    // `origine`: where the handler failed, "<window>.<control>" (the object names), as
    // the system names a procedure after its form and control.
    using Traitement = std::function<void(std::exception_ptr, const std::string& origine)>;

    Application(int& argc, char** argv);
    ~Application() override;

    // The running application, or nullptr (a plain QApplication, a tool).
    static Application* courante();

    // Without a treatment a failure goes on as without this class (the tests that call
    // handlers directly see it).
    void setTraitement(Traitement t);
    const Traitement& traitement() const { return traitement_; }

    bool notify(QObject* destinataire, QEvent* e) override;

    // Shows the dialog modally; a failure caught inside its loop is thrown from here.
    int executerModal(QDialog& d);

private:
    struct Modale {
        QDialog* dialogue;
        std::exception_ptr erreur;
    };
    Traitement traitement_;
    std::vector<Modale> modales_;
    // The failure passed on from a modal window, and where it arose.
    std::exception_ptr transmise_;
    std::string origineTransmise_;
};

namespace qt {
// "<window>.<control>" for an object: the names of its window and its own (its class
// when it has none).
std::string origine(const QObject* o);
// `Application::executerModal` when the running application is one, `exec` otherwise.
int executerModal(QDialog& d);
} // namespace qt
