#include "statistics/sources.h"

#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace stats {

namespace {

bool absent(const ErreurSysteme& e)
{
    return e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable;
}

std::string moisTexte(int mois, int annee) { return zeros(mois, 2) + "/" + zeros(annee, 4); }

} // namespace

int compterDossiers(Contexte& ctx)
{
    const std::string p = dossiers::cheminAuxil(ctx);
    if (!ctx.fs().estFichier(p)) return 0;
    try {
        return int(ctx.fs().longueur(p) / dossiers::tailleAuxil);
    } catch (const ErreurSysteme& e) {
        if (absent(e)) return 0;
        throw;
    }
}

std::vector<EnregAD> lireMois(Contexte& ctx, int annee, int mois, Rapport& r)
{
    const std::string chemin = cheminMois(ctx, annee, mois);
    std::string octets;
    bool lu = avecAttenteVerrou(ctx, [&] {
        octets.clear();
        if (!ctx.fs().estFichier(chemin)) return;
        try {
            FichierMois f(ctx.fs(), chemin, Acces::Lecture, Partage::Partage);
            octets = f.fichier().lire(1, size_t(f.longueur()));
        } catch (const ErreurSysteme& e) {
            // Removed between the look and the open ("Supprimer TOUT" elsewhere).
            if (!absent(e)) throw;
            octets.clear();
        }
    });
    if (!lu) throw Abandon();
    if (!longueurMoisSaine(int64_t(octets.size())))
        r.uneFois("longueur " + chemin, "Fichier "_w + chemin + " : longueur " + std::to_string(octets.size()) +
                                            " (pas un multiple de 38), le dernier enregistrement incomplet est ignoré"_w);
    return decouperMois(octets);
}

bool dansFichier(int64_t n, int nbDossiers, int annee, int mois, Rapport& r)
{
    if (n >= 1 && n <= nbDossiers) return true;
    r.uneFois("numero " + std::to_string(n),
              "Dossier n° "_w + std::to_string(n) + " (mois " + moisTexte(mois, annee) +
                  ") : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés"_w);
    return false;
}

bool lireCas(Contexte& ctx, int64_t n, Rapport& r)
{
    ctx.numDossier = dossiers::numero(n);
    ctx.dossiers.typeArret = arretPriseEnCharge;
    try {
        if (!avecAttenteVerrou(ctx, [&] { lireDossier(ctx); })) throw Abandon();
        return true;
    } catch (const ErreurSysteme& e) {
        r.ajouter("Dossier n° "_w + std::to_string(n) + " illisible (erreur" + nombreTexte(int64_t(e.numero())) + " " +
                  e.description() + ") : ignoré"_w);
        return false;
    }
}

const std::string& rubriquePC(const Contexte& ctx, int k)
{
    static const std::string vide;
    const int pc = ctx.dossiers.nbPC;
    if (pc < 1 || k < 1 || size_t(k) >= ctx.dossiers.tabPriseEnCharge.size()) return vide;
    const auto& r = ctx.dossiers.tabPriseEnCharge[size_t(k)];
    return size_t(pc) < r.size() ? r[size_t(pc)] : vide;
}

std::string entreeJour(int jour, int mois, int annee)
{
    std::string e = "(00/00/0000)";
    e[1] = char('0' + jour / 10);
    e[2] = char('0' + jour % 10);
    e[4] = char('0' + mois / 10);
    e[5] = char('0' + mois % 10);
    std::string a = zeros(annee, 4);
    e.replace(7, 4, a.substr(a.size() - 4));
    return e;
}

std::string aujourdhuiTexte(const Contexte& ctx) { return dates::ecran(dates::aujourdhui(*ctx.horloge)); }

int anneeParametre(const Contexte& ctx, const std::string& v)
{
    int64_t a = valeur(v);
    if (a <= 0 || a > 9999) return dates::aujourdhui(*ctx.horloge).annee;
    return int(a);
}

bool jourPresent(char code, int jour, int joursDuMois)
{
    if (jour > joursDuMois) return false;
    switch (code) {
    case ' ': case '.': case 'A': case 'a': case 'C': case 'c': case '<': case '>': return false;
    default: return true;
    }
}

} // namespace stats
