#pragma once
// What the follow-up windows share: a button's work that may end the program (kept until
// the window is closed, nothing may be thrown through Qt), and the modal showing that
// gives it to the caller afterwards.
#include <QDialog>

#include <exception>
#include <string>

#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/forms/retourfenetre.h"
#include "contexte/contexte.h"

template <class F> void gardeSuivi(QDialog& fenetre, Contexte& ctx, std::exception_ptr& fin, F&& f)
{
    try {
        f();
    } catch (const FinProgramme&) {
        // Out of the event loop first; the caller gets it when exec returns.
        fin = std::current_exception();
        fenetre.reject();
    } catch (const ErreurSysteme& e) {
        ctx.dlg().message(std::to_string(e.numero()) + " " + e.description(), vb::Critical);
    }
}

inline void executerSuivi(QDialog& fenetre, const std::exception_ptr& fin)
{
    {
        qt::RetourFenetre retour(fenetre.parentWidget());
        fenetre.exec();
    }
    if (fin) std::rethrow_exception(fin);
}
