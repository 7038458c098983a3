#pragma once
// The progress bar, hourglass and screen refresh of the windows.
#include "platform/avancement.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressBar;

class AvancementQt : public Avancement {
public:
    // The bar the main window shows for long runs (none: the bar calls do nothing).
    void setBarre(QProgressBar* barre);

    void montrerBarre(int maximum) override;
    void valeurBarre(int valeur) override;
    void cacherBarre() override;
    void sablier() override;
    void pointeurNormal() override;
    void rafraichir() override;

private:
    QPointer<QProgressBar> barre_;
    bool sablier_ = false;
    QElapsedTimer depuis_;
};
