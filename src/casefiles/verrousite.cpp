#include "casefiles/verrousite.h"

#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace verrousite {

std::string chemin(const Contexte& ctx)
{
    return Disque::joindre(ctx.cheminDonnees, "refection." + ctx.extCible);
}

std::string messageRefection() { return "Réfection technique en cours sur un autre poste"_w; }

std::string messageEnregistrement()
{
    return "Enregistrement en cours sur un autre poste : la réfection technique ne peut pas commencer"_w;
}

namespace {

// Every shared holder reads and writes and denies nothing, so that they never stand in
// each other's way; the rebuild denies everyone.
Verrou ouvrirPartage(Contexte& ctx)
{
    return ctx.fs().ouvrir(chemin(ctx), Acces::LectureEcriture, Partage::Partage);
}

bool occupe(const ErreurSysteme& e) { return e.numero() == err::PermissionRefusee; }

} // namespace

Verrou partageSiLibre(Contexte& ctx)
{
    try {
        return ouvrirPartage(ctx);
    } catch (const ErreurSysteme& e) {
        if (!occupe(e)) throw;
    }
    return nullptr;
}

Verrou partage(Contexte& ctx)
{
    for (;;) {
        if (Verrou v = partageSiLibre(ctx)) return v;
        if (ctx.dlg().message(messageRefection(), vb::RetryCancel + vb::Exclamation) != vb::Retry) return nullptr;
    }
}

Verrou exclusif(Contexte& ctx)
{
    for (;;) {
        try {
            return ctx.fs().ouvrir(chemin(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        } catch (const ErreurSysteme& e) {
            if (!occupe(e)) throw;
        }
        // A shared hold is refused only by a rebuild; granted, it tells that others write.
        const bool refection = !partageSiLibre(ctx);
        if (ctx.dlg().message(refection ? messageRefection() : messageEnregistrement(),
                              vb::RetryCancel + vb::Exclamation) != vb::Retry)
            return nullptr;
    }
}

} // namespace verrousite
