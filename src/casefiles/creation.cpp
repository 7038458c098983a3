#include "casefiles/creation.h"

#include <optional>

#include "casefiles/journal.h"
#include "casefiles/magasin.h"
#include "casefiles/verrousite.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

bool confirmerCreation(Contexte& ctx)
{
    for (;;) {
        std::string r = ctx.dlg().saisie("Confirmez la création (OUI/NON) "_w, {}, {});
        if (r.empty()) return false;
        std::string m = cp1252::majuscules(r);
        if (m == "OUI") return true;
        if (m == "NON") return false;
    }
}

std::string messageStorePlein()
{
    return "Nombre maximum de dossiers atteint ("_w + std::to_string(dossiers::maxDossiers) +
           ") : création impossible"_w;
}

std::string messageBlocExistant(const std::string& chemin)
{
    return "Le fichier "_w + chemin + " existe déjà : création impossible"_w;
}

bool creerDossier(Contexte& ctx)
{
    using namespace dossiers;
    const std::string occupe = messageFichierOccupe();
    int n = 0;
    std::string refus;
    // No creation while a rebuild runs elsewhere.
    verrousite::Verrou site = verrousite::partage(ctx);
    if (!site) return false;
    std::optional<journal::Operation> operation;

    // The number is decided and its record appended while auxil is locked, so two
    // workstations creating at once get different numbers.
    reessayer(ctx, occupe, [&] {
        auto f = ctx.fs().ouvrir(cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        int64_t l = f->longueur();
        int64_t suivant = l / tailleAuxil + 1;
        if (suivant > maxDossiers) {
            refus = messageStorePlein();
            return;
        }
        // A block file already at that number would be overwritten: keep it.
        std::string num = numero(suivant);
        std::string bloc = cheminBloc(ctx, num);
        if (ctx.fs().estFichier(bloc) && ctx.fs().longueur(bloc) > 0) {
            refus = messageBlocExistant(bloc);
            return;
        }
        // The three files to come, recorded before the first of them is written.
        journal::Enregistrement j;
        j.genre = journal::Enregistrement::Genre::Creation;
        j.dossier = suivant;
        if (!operation) operation.emplace(ctx, j);
        // Written at its record's place: a torn last record does not shift the ones after it.
        f->ecrire((suivant - 1) * tailleAuxil + 1, std::string(tailleAuxil, ' '));
        f->vider();
        n = int(suivant);
    });
    if (!refus.empty()) {
        ctx.dlg().message(refus, vb::OKOnly + vb::Exclamation);
        return false;
    }
    ctx.nbDossiers = n;

    reessayer(ctx, occupe, [&] {
        auto f = ctx.fs().ouvrir(cheminFixe(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        int64_t debut = int64_t(tailleFixe) * (n - 1);
        int64_t l = f->longueur();
        // Records missing before this one are written blank rather than left as a hole.
        std::string o;
        if (l < debut) o.assign(size_t(debut - l), ' ');
        o.append(tailleFixe, ' ');
        f->ecrire(std::min(l, debut) + 1, o);
        f->vider();
    });

    ctx.dossiers.tabClesIndex.fill({});
    ctx.numDossier = numero(n);
    std::string texte(tailleEntete, ' ');
    for (auto& b : ctx.dossiers.tabBlocs) b.clear();
    ctx.dossiers.tabTypesBloc.fill(0);
    ctx.dossiers.tabPosBloc.fill(0);
    int64_t pos = tailleEntete + 1;
    for (int w = 1; w <= 6; ++w) {
        ctx.dossiers.tabBlocs[size_t(w)] = blocVide(w);
        ctx.dossiers.tabTypesBloc[size_t(w)] = typesBlocs[w - 1];
        ctx.dossiers.tabPosBloc[size_t(w)] = pos;
        pos += int64_t(ctx.dossiers.tabBlocs[size_t(w)].size());
        texte += ctx.dossiers.tabBlocs[size_t(w)];
    }
    ctx.dossiers.nbBlocsTmp = 6;

    const std::string dossier = dossierBloc(ctx, ctx.numDossier);
    try {
        ctx.fs().creerDossier(dossier);
    } catch (const ErreurSysteme& e) {
        if (e.numero() != err::AccesChemin) throw;
    }
    ctx.dossiers.cheminDossier = cheminBloc(ctx, ctx.numDossier);
    texte += remorque("OXU", ctx.horloge->maintenant());
    // Whole or absent, whatever happens to this process.
    reessayer(ctx, occupe, [&] { ctx.fs().ecrireTout(ctx.dossiers.cheminDossier, texte); });
    operation->terminer();
    ctx.dossiers.majFiche = "maj";
    ctx.dossiers.pageFiche = 0;
    return true;
}

std::string statutDossier(const Contexte& ctx)
{
    return "Dossier numéro "_w + std::to_string(valeur(ctx.numDossier));
}

void nouveauDossier(Contexte& ctx, const ActionsCreation& a)
{
    if (!confirmerCreation(ctx) || !creerDossier(ctx)) {
        if (a.retirerImage) a.retirerImage();
        if (a.dossierExistant) a.dossierExistant();
        return;
    }
    if (a.statut) a.statut(statutDossier(ctx));
    ctx.dossiers.pageFiche = 0;
    if (a.ouvrirFiche) a.ouvrirFiche();
}
