#include "statistics/sources.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

void montrerAvertissements(Contexte& ctx, const Rapport& r)
{
    const auto& l = r.lignes();
    if (l.empty()) return;
    std::string t = "Le calcul a relevé :"_w;
    for (size_t i = 0; i < l.size() && i < 20; ++i) t += "\r\n" + l[i];
    if (l.size() > 20) t += "\r\n... et " + std::to_string(l.size() - 20) + " autres";
    ctx.dlg().message(t, vb::OKOnly + vb::Exclamation, "Avertissements");
}

int compterDossiers(Contexte& ctx)
{
    const std::string p = dossiers::cheminAuxil(ctx);
    try {
        return int(ctx.fs().longueur(p) / dossiers::tailleAuxil);
    } catch (const ErreurSysteme& e) {
        if (absent(e)) return 0;
        throw;
    }
}

std::vector<EnregAD> lireMois(Contexte& ctx, int annee, int mois, Rapport& r)
{
    return decouperMois(lireOctetsMois(ctx, annee, mois, r));
}

std::string lireOctetsMois(Contexte& ctx, int annee, int mois, Rapport& r)
{
    const std::string chemin = cheminMois(ctx, annee, mois);
    std::string octets;
    bool lu = avecAttenteVerrou(ctx, [&] {
        octets.clear();
        try {
            // Opened to read only: a missing month stays missing.
            FichierMois f(ctx.fs(), chemin, Acces::Lecture, Partage::Partage);
            octets = f.fichier().lire(1, size_t(f.longueur()));
        } catch (const ErreurSysteme& e) {
            if (!absent(e)) throw;
            octets.clear();
        }
    });
    if (!lu) throw Abandon();
    if (!longueurMoisSaine(int64_t(octets.size())))
        r.uneFois("longueur " + chemin, "Fichier "_w + chemin + " : longueur " + std::to_string(octets.size()) +
                                            " (pas un multiple de 38), le dernier enregistrement incomplet est ignoré"_w);
    octets.resize(octets.size() - octets.size() % TAILLE_AD);
    return octets;
}

bool horsFichier(int64_t n, int annee, int mois, Rapport& r)
{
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

JoursEnreg joursEnreg(const char* e, int n)
{
    const uint32_t dans = n >= 32 ? ~0u : n <= 0 ? 0u : (1u << n) - 1;
    JoursEnreg j;
#if defined(__SSE2__) || defined(_M_X64)
    // Days 1-16 and 16-31, both loads inside the record; sixteen comparisons each.
    auto masques = [](const char* p, uint32_t& absents, uint32_t& factures) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
        const __m128i a = _mm_or_si128(_mm_or_si128(_mm_or_si128(eq(' '), eq('.')), _mm_or_si128(eq('A'), eq('a'))),
                                       _mm_or_si128(_mm_or_si128(eq('C'), eq('c')), _mm_or_si128(eq('<'), eq('>'))));
        absents = uint32_t(_mm_movemask_epi8(a));
        factures = uint32_t(_mm_movemask_epi8(_mm_or_si128(eq('F'), eq('f'))));
    };
    uint32_t a1, f1, a2, f2;
    masques(e + 7, a1, f1);
    masques(e + 22, a2, f2);
    j.presents = ~(a1 | (a2 << 15)) & dans;
    j.factures = (f1 | (f2 << 15)) & dans;
#else
    for (int d = 1; d <= n && d <= NB_JOURS_AD; ++d) {
        const char c = e[6 + d];
        if (!jourPresent(c, d, n)) continue;
        j.presents |= 1u << (d - 1);
        if (c == 'F' || c == 'f') j.factures |= 1u << (d - 1);
    }
#endif
    return j;
}

std::string aujourdhuiTexte(const Contexte& ctx) { return dates::ecran(dates::aujourdhui(*ctx.horloge)); }

int anneeParametre(const Contexte& ctx, const std::string& v)
{
    int64_t a = valeur(v);
    if (a <= 0 || a > 9999) return dates::aujourdhui(*ctx.horloge).annee;
    return int(a);
}

} // namespace stats
