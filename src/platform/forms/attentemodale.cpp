/*
 * Polls every 5 ms, from the event loop, for an active modal window, and calls `f` once with what
 * it found.
 */
#include "platform/forms/attentemodale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

void surProchainModal(std::function<void(QWidget*)> f, int delaiMs)
{
    auto* t = new QTimer;
    auto depuis = std::make_shared<QElapsedTimer>();
    depuis->start();
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, f = std::move(f), depuis, delaiMs] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w && depuis->elapsed() < delaiMs) return;
        // Stopped first, so that an event loop run by `f` cannot fire it again.
        t->stop();
        t->deleteLater();
        f(w);
    });
    t->start();
}
