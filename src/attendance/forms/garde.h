#pragma once
// An event handler's work: a fatal box has been shown when FinProgramme arrives, and the
// program ends from the event loop (nothing may be thrown through Qt).
#include <QCoreApplication>

#include "common/echec.h"

template <class F> void garde(F&& f)
{
    try {
        f();
    } catch (const FinProgramme&) {
        QCoreApplication::exit(0);
    }
}
