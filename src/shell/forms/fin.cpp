/*
 * Turns a failure that reached the event loop into the end of the program. installer registers the
 * treatment, which shows the report for anything but a FinProgramme, then ends with code 0 for a
 * FinProgramme and 1 otherwise.
 */
#include "shell/forms/fin.h"

#include <QApplication>
#include <QWidget>

#include <memory>

#include "common/echec.h"
#include "contexte/contexte.h"
#include "platform/erreurs.h"
#include "platform/forms/application.h"

namespace fin {

std::string rapport(std::exception_ptr e, const std::string& origine)
{
    std::string contexte;
    try {
        // A null pointer must not be rethrown: that is undefined behaviour.
        if (e) std::rethrow_exception(e);
    } catch (const ErreurSysteme& x) {
        contexte = x.chemin();
    } catch (...) {
    }
    return echec::graveDecrit(echec::numeroDe(e), origine.empty() ? std::string("qon") : origine, contexte);
}

void terminerProgramme(int code)
{
    for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
    QCoreApplication::exit(code);
}

void installer(Application& app, Contexte& ctx, std::function<void(int)> terminer)
{
    if (!terminer) terminer = terminerProgramme;
    // Shared because std::function copies the lambda, and each copy must see the same flag. ctx is
    // held by reference and must outlive the treatment.
    auto fini = std::make_shared<bool>(false);
    app.setTraitement([&ctx, terminer, fini](std::exception_ptr e, const std::string& origine) {
        // Once the end has begun, what the closing handlers let out changes nothing.
        if (*fini) return;
        *fini = true;
        int code = 0;
        try {
            std::rethrow_exception(e);
        } catch (const FinProgramme&) {
        } catch (...) {
            code = 1;
            try {
                ctx.dlg().message(rapport(e, origine), vb::OKOnly + vb::Critical);
            } catch (...) {
                // The box itself failed: the end comes all the same.
            }
        }
        terminer(code);
    });
}

} // namespace fin
