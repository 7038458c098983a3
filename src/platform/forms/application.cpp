/*
 * Routes event delivery through `notify`, so that an exception leaving a handler ends in the
 * treatment or in the innermost modal window. Modal runs form a stack: `executerModal` pushes an
 * entry, `notify` stores the failure in the last one and closes its dialog, and `executerModal`
 * pops it and rethrows. That rethrow may reach an outer `notify`, which repeats this one level up.
 */
#include "platform/forms/application.h"

#include <QDialog>
#include <QWidget>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}
Application::~Application() = default;

Application* Application::courante() { return dynamic_cast<Application*>(QCoreApplication::instance()); }

void Application::setTraitement(Traitement t) { traitement_ = std::move(t); }

bool Application::notify(QObject* destinataire, QEvent* e)
{
    if (!traitement_ && modales_.empty()) return QApplication::notify(destinataire, e);
    try {
        return QApplication::notify(destinataire, e);
    } catch (...) {
        std::exception_ptr x = std::current_exception();
        // A failure rethrown by `executerModal` is the same exception object, so the first
        // recorded origin is kept; `destinataire` is by now only the outer receiver.
        std::string origine = x == transmise_ ? origineTransmise_ : qt::origine(destinataire);
        if (!modales_.empty()) {
            // The first failure wins; the window closes and its exec passes it on.
            Modale& m = modales_.back();
            if (!m.erreur) {
                m.erreur = x;
                transmise_ = x;
                origineTransmise_ = origine;
            }
            m.dialogue->done(QDialog::Rejected);
            return true;
        }
        transmise_ = nullptr;
        origineTransmise_.clear();
        if (traitement_) traitement_(x, origine);
        else std::rethrow_exception(x);
        return true;
    }
}

int Application::executerModal(QDialog& d)
{
    modales_.push_back({&d, nullptr});
    int r;
    try {
        r = d.exec();
    } catch (...) {
        modales_.pop_back();
        throw;
    }
    // Copied before the pop, which destroys the entry.
    std::exception_ptr x = modales_.back().erreur;
    modales_.pop_back();
    if (x) {
        d.hide();
        std::rethrow_exception(x);
    }
    return r;
}

namespace qt {

// A window itself gives just its name, "F"; a control "b" inside it gives "F.b".
std::string origine(const QObject* o)
{
    if (!o) return {};
    std::string nom = o->objectName().toStdString();
    if (nom.empty()) nom = o->metaObject()->className();
    const QObject* haut = o;
    while (haut->parent()) {
        haut = haut->parent();
        if (haut->isWidgetType() && static_cast<const QWidget*>(haut)->isWindow()) break;
    }
    const std::string fenetre = haut != o ? haut->objectName().toStdString() : std::string();
    return fenetre.empty() ? nom : fenetre + "." + nom;
}

int executerModal(QDialog& d)
{
    if (Application* a = Application::courante()) return a->executerModal(d);
    return d.exec();
}

} // namespace qt
