#pragma once
// The window that had the keyboard before a modal window (a box, a form shown with exec())
// gets it back when that window closes, as the system's modal forms give it back to the
// form below. Without it, a workstation without a window manager leaves the keyboard
// nowhere: the form below neither takes keys nor shows its focused box.
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace qt {

// `dessous`: the form's parent, whose window takes the keyboard when no window had it at
// the opening (a box that has just closed leaves none active for a moment).
struct RetourFenetre {
    explicit RetourFenetre(QWidget* dessous = nullptr)
        : avant(QApplication::activeWindow() ? QApplication::activeWindow() : dessous ? dessous->window() : nullptr)
    {
    }
    QPointer<QWidget> avant;
    ~RetourFenetre()
    {
        if (avant && avant->isVisible()) avant->activateWindow();
    }
};

} // namespace qt
