#pragma once
// What the follow-up windows share: a button's work, whose file failures are told (the
// window stays), and the modal showing. An end of the program goes on from the window's
// exec to its caller (the event loop's catch, platform/forms/application).
#include <QDialog>

#include <string>

#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/forms/application.h"
#include "platform/forms/retourfenetre.h"
#include "contexte/contexte.h"

template <class F> void gardeSuivi(Contexte& ctx, F&& f)
{
    try {
        f();
    } catch (const ErreurSysteme& e) {
        ctx.dlg().message(std::to_string(e.numero()) + " " + e.description(), vb::Critical);
    }
}

inline void executerSuivi(QDialog& fenetre)
{
    qt::RetourFenetre retour(fenetre.parentWidget());
    qt::executerModal(fenetre);
}
