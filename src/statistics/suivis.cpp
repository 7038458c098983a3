/*
 * Gives the follow-ups their common steps: counting the cases, reading one, reporting what was
 * left aside and printing a grid. Counting and reading both go through the same wait for locked
 * files and leave their results in the context. A failed read comes back as a sentence that the
 * caller adds to its report, to be shown once at the end.
 */
#include "statistics/suivis.h"

#include "attendance/fichiermois.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

namespace suivis {

int recompterDossiers(Contexte& ctx)
{
    const std::string chemin = dossiers::cheminAuxil(ctx);
    // Stays -1 when the wait is given up, and the old count is then kept.
    int64_t longueur = -1;
    avecAttenteVerrou(ctx, [&] {
        try {
            // Opened, not merely measured: a case being created holds auxil until its
            // files are all written, and the count waits for them.
            auto f = ctx.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
            longueur = f->longueur();
        } catch (const ErreurSysteme& e) {
            // Only a missing file or folder means no case yet; other errors are thrown again.
            if (e.numero() != err::FichierIntrouvable && e.numero() != err::CheminIntrouvable) throw;
            longueur = 0;
        }
    });
    // The division drops an incomplete last record, and the cap applies before the narrowing to
    // int.
    if (longueur >= 0)
        ctx.nbDossiers = int(std::min<int64_t>(longueur / dossiers::tailleAuxil, dossiers::maxDossiers));
    return ctx.nbDossiers;
}

bool lireDossierSuivi(Contexte& ctx, int64_t n, int typeArret, std::string& probleme)
{
    ctx.numDossier = dossiers::numero(n);
    ctx.dossiers.typeArret = typeArret;
    try {
        if (avecAttenteVerrou(ctx, [&] { lireDossier(ctx); })) return true;
        probleme = "Dossier " + ctx.numDossier + " : réservé par un autre poste, non lu"_w;
    } catch (const ErreurSysteme& e) {
        probleme = "Dossier " + ctx.numDossier + " : illisible (erreur " + std::to_string(e.numero()) + " " +
                   e.description() + ")";
    }
    return false;
}

std::string Rapport::texte(size_t maxLignes) const
{
    std::string t = titre;
    size_t n = 0;
    for (const auto& l : lignes) {
        if (n == maxLignes) break;
        if (!t.empty()) t += "\r\n";
        t += l;
        ++n;
    }
    // With 30 lines and a limit of 25, the text ends with "... et 5 autres".
    if (lignes.size() > n) t += "\r\n... et " + std::to_string(lignes.size() - n) + " autres";
    return t;
}

void montrerRapport(Contexte& ctx, const Rapport& r)
{
    if (!r.vide()) ctx.dlg().message(r.texte(), vb::Exclamation);
}

void imprimerGrille(Contexte& ctx, const Grille& g, const std::string& titre, OrientationGrille orientation)
{
    echec::avecImprimante(ctx.dlg(), [&] {
        // Thrown inside the callback, so that a missing printer is handled like a printer failure.
        if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante);
        g.imprimer(*ctx.imprimante, titre, orientation, 0, 0, true);
    });
}

std::string maintenant(const Contexte& ctx)
{
    DateHeure m = ctx.horloge->maintenant();
    return zeros(m.jour, 2) + "/" + zeros(m.mois, 2) + "/" + zeros(m.annee, 4) + " " + zeros(m.heure, 2) + ":" +
           zeros(m.minute, 2) + ":" + zeros(m.seconde, 2);
}

} // namespace suivis
