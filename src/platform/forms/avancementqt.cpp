#include "platform/forms/avancementqt.h"

#include <QApplication>
#include <QProgressBar>

#include <algorithm>

void AvancementQt::setBarre(QProgressBar* b) { barre_ = b; }

void AvancementQt::montrerBarre(int maximum)
{
    if (!barre_) return;
    barre_->setRange(0, std::max(0, maximum));
    barre_->setValue(0);
    barre_->show();
    rafraichir();
}

void AvancementQt::valeurBarre(int v)
{
    if (!barre_) return;
    barre_->setValue(std::clamp(v, barre_->minimum(), barre_->maximum()));
    rafraichir();
}

void AvancementQt::cacherBarre()
{
    if (barre_) barre_->hide();
}

// The pointer is set or restored as the system's MousePointer is: not counted.
void AvancementQt::sablier()
{
    if (sablier_) return;
    sablier_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void AvancementQt::pointeurNormal()
{
    if (!sablier_) return;
    sablier_ = false;
    QApplication::restoreOverrideCursor();
}

// Repaints only: the user's clicks and keys wait for the end of the loop, so that no
// other command starts in the middle of this one.
void AvancementQt::rafraichir()
{
    if (depuis_.isValid() && depuis_.elapsed() < 40) return;
    depuis_.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
