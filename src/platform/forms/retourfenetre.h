#pragma once
// The window that had the keyboard before a modal window (a box, a form shown with exec())
// gets it back when that window closes, as the system's modal forms give it back to the
// form below. Without it, a workstation without a window manager leaves the keyboard
// nowhere: the form below neither takes keys nor shows its focused box.
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace qt {

struct RetourFenetre {
    QPointer<QWidget> avant = QApplication::activeWindow();
    ~RetourFenetre()
    {
        if (avant && avant->isVisible()) avant->activateWindow();
    }
};

} // namespace qt
