#pragma once
// Keys and mouse as the user gives them, for the window tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>

#include <functional>

#include "platform/forms/attentemodale.h"
#include "platform/forms/grillevue.h"

namespace essai::pilote {

inline void touche(QWidget* w, int cle, const QString& texte = {})
{
    QKeyEvent p(QEvent::KeyPress, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &p);
    QKeyEvent r(QEvent::KeyRelease, cle, Qt::NoModifier, texte);
    QApplication::sendEvent(w, &r);
}
inline void frappe(QWidget* w, const char* texte)
{
    for (const char* t = texte; *t; ++t) {
        char c = *t;
        int cle = c >= 'a' && c <= 'z' ? Qt::Key_A + (c - 'a') : c >= 'A' && c <= 'Z' ? Qt::Key_A + (c - 'A') : c;
        touche(w, cle, QString(QChar(c)));
    }
}
inline void souris(QWidget* w, QEvent::Type type, QPointF p = {-1, -1})
{
    if (p.x() < 0) p = QPointF(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, p, w->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
inline void appui(QWidget* w) { souris(w, QEvent::MouseButtonPress); souris(w, QEvent::MouseButtonRelease); }
inline void clic(QWidget* w) { appui(w); }

// A press on a cell of a grid view, scrolled into view first.
inline void cliquer(GrilleVue* v, int ligne, int colonne)
{
    v->montrerCellule(ligne, colonne);
    v->synchroniser();
    QRect r = v->rectangleCellule(ligne, colonne);
    ASSERT_FALSE(r.isEmpty()) << ligne << " " << colonne;
    souris(v->viewport(), QEvent::MouseButtonPress, QPointF(r.center()));
    souris(v->viewport(), QEvent::MouseButtonRelease, QPointF(r.center()));
}

// Runs the actions on the next modal window; it is closed afterwards if they left it
// open (a failed check), so that a test never hangs on it.
inline void dansModal(std::function<void(QDialog*)> actions, bool* vu = nullptr)
{
    surProchainModal([actions = std::move(actions), vu](QWidget* w) {
        auto* d = qobject_cast<QDialog*>(w);
        if (vu) *vu = d != nullptr;
        if (!d) return;
        actions(d);
        if (d->isVisible()) d->reject();
    });
}

} // namespace essai::pilote
