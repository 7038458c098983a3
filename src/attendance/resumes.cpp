#include "attendance/resumes.h"

#include "casefiles/magasin.h"
#include "common/nombres.h"
#include "platform/disque.h"
#include "shell/contexte.h"

std::string cheminFixe(const Contexte& ctx) { return dossiers::cheminFixe(ctx); }

static_assert(TAILLE_FIXE == size_t(dossiers::tailleFixe));

ResumeDossier lireResume(Fichier& fixe, int64_t c)
{
    ResumeDossier r;
    if (c < 1) return r;
    std::string e = fixe.lire((c - 1) * int64_t(TAILLE_FIXE) + 1, TAILLE_FIXE);
    e.resize(TAILLE_FIXE, ' ');
    r.nom = rognerChaine(e.substr(0, 20));
    r.prenom = rognerChaine(e.substr(20, 16));
    r.finPC = rognerChaine(e.substr(105, 8));
    return r;
}

int64_t dateAaaammjj(const std::string& d)
{
    std::string s = d;
    s.resize(8, ' ');
    if (valeur(rogner(s)) == 0) return 0;
    return valeur(s.substr(4, 4)) * 10000 + valeur(s.substr(2, 2)) * 100 + valeur(s.substr(0, 2));
}
