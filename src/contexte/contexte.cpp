/*
 * Answers small questions from the shared context, giving false or an empty string when the disk
 * or installation settings service is not set.
 */
#include "contexte/contexte.h"

bool ExisteMarqueur(const Contexte& ctx)
{
    return ctx.disque && ctx.disque->estFichier(Disque::joindre(ctx.cheminAppli, "torvaline.txt"));
}

std::string telephoneSupport(const Contexte& ctx)
{
    return ctx.installation ? ctx.installation->lire("support/telephone") : std::string();
}

std::string contactSupport(const Contexte& ctx)
{
    return ctx.installation ? ctx.installation->lire("support/contact") : std::string();
}
