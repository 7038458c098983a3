// A workstation killed in the middle of its writes, for the test that cuts an action at each
// of its steps. The process ends itself (SIGKILL) just before its n-th change to the disk;
// it prints "fini" when the action ended first.
//   casefiles_coupure <workstation root> enregistrer|creer|fin <n>
//     enregistrer: case 2 renamed DURAND, its section, insured name and NIR changed, saved
//     creer: a new case
//     fin: "FIN" of March 2024
#include <string>

#include "attendance/ecranmois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "poste_site.h"

int main(int argc, char** argv)
{
    if (argc != 4) return 2;
    Contexte ctx;
    poste::surSite(ctx, argv[1], 2);
    ctx.nbSections = 2;
    ctx.modeSaisie = "A";
    ctx.presences.attenteVerrouMs = 0;
    chargerMasque(ctx);
    chargerInverse(ctx);
    const std::string operation = argv[2];
    const int64_t pas = std::stoll(argv[3]);
    bool fait = false;
    if (operation == "enregistrer") {
        ctx.numDossier = "00002";
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        ContenuDossier c = contenuLu(ctx);
        c.fiche[0] = "DURAND";
        c.fiche[15] = "<2> Section B";
        c.pc.back()[0] = "BERNARD";
        c.pc.back()[6] = "2850775123999";
        ctx.fs().couperAuPas(pas);
        fait = enregistrerDossier(ctx, c);
    } else if (operation == "creer") {
        ctx.fs().couperAuPas(pas);
        fait = creerDossier(ctx);
    } else if (operation == "fin") {
        ctx.anneeCourante = "2024";
        ctx.moisCourant = "03";
        EcranMois e(ctx);
        if (!e.AFFICHE()) return 4;
        ctx.fs().couperAuPas(pas);
        fait = e.FIN();
    } else {
        return 2;
    }
    ctx.fs().couperAuPas(0);
    if (!fait) return 5;
    poste::dire("fini");
    return 0;
}
