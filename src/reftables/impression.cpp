#include "reftables/impression.h"

#include <cstdio>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "shell/contexte.h"

namespace impression {

std::vector<std::string> imprimantes(Contexte& ctx) { return {}; }
std::string imprimanteCourante(Contexte& ctx) { return {}; }
bool selectionner(Contexte& ctx, const std::string& nom) { return false; }
void reglageImpression(Contexte& ctx, const std::string& orientation, const std::string& taille) {}
void pageEssaiPolices(Contexte& ctx) {}

bool estErreurImprimante(int n)
{
    return n == 25 || n == 27 || n == err::ErreurES || n == err::Imprimante;
}

void signalerErreurImprimante(Contexte& ctx, const ErreurSysteme& e)
{
    ctx.dlg().message("Imprimante !!!! " + nombreTexte(e.numero()) + " " + e.description(), vb::Critical);
    std::string r = ctx.dlg().saisie("Pour ABANDONNER appuyer sur * ");
    if (r == "*") throw FinProgramme("imprimante");
}

std::string texteTaille(double t)
{
    char b[32];
    std::snprintf(b, sizeof b, "%g", t);
    return t >= 0 ? std::string(" ") + b : std::string(b);
}

} // namespace impression
