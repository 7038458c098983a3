#pragma once
// Form5, the work window "Traitements en cours ...": the steps of a run, one line each, and
// the record reached. It has no code of its own: the run fills it.
#include <QDialog>

#include "billing/bordrecap.h"

class QListWidget;
class QProgressBar;

class Form5 : public QDialog {
    Q_OBJECT
public:
    explicit Form5(QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    QProgressBar* Bar1 = nullptr;

    // The run's view of it: shown with the bar from 1 to maximum and the list emptied.
    bordrecap::Suivi suivi();
};
