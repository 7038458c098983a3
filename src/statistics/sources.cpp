/*
 * Reads the month and case files for the statistics, counts the days in attendance records and
 * words the warnings. Month bytes come from lireOctetsMois, already cut to whole records, and are
 * then split by lireMois or counted in place through joursEnreg or CompteurJours. Reads of months
 * and cases go through avecAttenteVerrou, and giving up there throws Abandon. Other troubles with
 * a record or a case go into the caller's Rapport, so the run can continue.
 */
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

// A missing folder counts like a missing file; callers take both as empty data and rethrow other
// errors.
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
    // With 23 warnings the box shows 20 lines, then "... et 3 autres".
    for (size_t i = 0; i < l.size() && i < 20; ++i) t += "\r\n" + l[i];
    if (l.size() > 20) t += "\r\n... et " + std::to_string(l.size() - 20) + " autres";
    ctx.dlg().message(t, vb::OKOnly + vb::Exclamation, "Avertissements");
}

int compterDossiers(Contexte& ctx)
{
    const std::string p = dossiers::cheminAuxil(ctx);
    try {
        // Integer division, so a partial entry at the end is not counted.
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
        // The lambda may run again after a held file, so each attempt starts from an empty buffer.
        octets.clear();
        try {
            // Opened to read only: a missing month stays missing.
            FichierMois f(ctx.fs(), chemin, Acces::Lecture, Partage::Partage);
            octets = f.fichier().lire(1, size_t(f.longueur()));
        } catch (const ErreurSysteme& e) {
            // Absence is settled here and ends the wait as a success; other errors leave the
            // lambda for avecAttenteVerrou to handle.
            if (!absent(e)) throw;
            octets.clear();
        }
    });
    if (!lu) throw Abandon();
    if (!longueurMoisSaine(int64_t(octets.size())))
        r.uneFois("longueur " + chemin, "Fichier "_w + chemin + " : longueur " + std::to_string(octets.size()) +
                                            " (pas un multiple de 38), le dernier enregistrement incomplet est ignoré"_w);
    // 100 bytes become 76, two whole records, so loops stepping by 38 never meet a partial one.
    octets.resize(octets.size() - octets.size() % TAILLE_AD);
    return octets;
}

// The false returned is the answer dansFichier passes on. The key holds the number alone, so the
// month quoted is the first one where it was met.
bool horsFichier(int64_t n, int annee, int mois, Rapport& r)
{
    r.uneFois("numero " + std::to_string(n),
              "Dossier n° "_w + std::to_string(n) + " (mois " + moisTexte(mois, annee) +
                  ") : ce numéro n'est pas dans le fichier des dossiers, ses jours sont ignorés"_w);
    return false;
}

bool lireCas(Contexte& ctx, int64_t n, Rapport& r)
{
    // lireDossier receives only ctx, so the case number and the stopping point must be set before
    // the call; the case previously held there is replaced.
    ctx.numDossier = dossiers::numero(n);
    ctx.dossiers.typeArret = arretPriseEnCharge;
    try {
        // Abandon is not an ErreurSysteme, so it passes the catch below and stops the run instead
        // of skipping one case.
        if (!avecAttenteVerrou(ctx, [&] { lireDossier(ctx); })) throw Abandon();
        return true;
    } catch (const ErreurSysteme& e) {
        r.ajouter("Dossier n° "_w + std::to_string(n) + " illisible (erreur" + nombreTexte(int64_t(e.numero())) + " " +
                  e.description() + ") : ignoré"_w);
        return false;
    }
}

// Returns a reference: the static empty string keeps it valid when there is no such entry, and
// otherwise it points into ctx.dossiers, so copy it before reading another case. Index 0 is
// refused for both k and nbPC.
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
    // The array has no terminating zero, hence the explicit length of 12; 5, 3, 2024 gives
    // "(05/03/2024)".
    char e[12] = {'(', char('0' + jour / 10 % 10), char('0' + jour % 10), '/', char('0' + mois / 10 % 10),
                  char('0' + mois % 10), '/', char('0' + annee / 1000 % 10), char('0' + annee / 100 % 10),
                  char('0' + annee / 10 % 10), char('0' + annee % 10), ')'};
    return std::string(e, 12);
}

#ifdef QON_STATS_SSE2
namespace {

// The bytes of days 1-16 (from byte 8) and of days 17-31 (from byte 23, its first byte
// being day 16 again) that the month has.
inline void masquesMois(int n, __m128i& m1, __m128i& m2)
{
    alignas(16) uint8_t a[16], b[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = i + 1 <= n ? 0xFF : 0;
        // Byte 0 stays 0 because day 16 is already counted in the first block; for a month of 30
        // days bytes 1 to 14 are set.
        b[i] = i >= 1 && 16 + i <= n ? 0xFF : 0;
    }
    m1 = _mm_load_si128(reinterpret_cast<const __m128i*>(a));
    m2 = _mm_load_si128(reinterpret_cast<const __m128i*>(b));
}

} // namespace
#endif

JoursEnreg joursEnreg(const char* e, int n)
{
    JoursEnreg j;
#ifdef QON_STATS_SSE2
    // Shifting by 32 is undefined, so n of 32 or more is handled apart; 30 days give 0x3FFFFFFF.
    const uint32_t dans = n >= 32 ? ~0u : n <= 0 ? 0u : (1u << n) - 1;
    __m128i a1, f1, a2, f2;
    masquesJours(e + 7, a1, f1);
    // Starts at day 16 so that the 16 bytes end exactly on the record's last byte, index 37;
    // starting at day 17 would read one byte past it.
    masquesJours(e + 22, a2, f2);
    // The shift by 15 lays the second block's day 16 over bit 15 of the first, where both agree.
    // The inversion also sets bits beyond the month, which dans clears.
    j.presents = ~(uint32_t(_mm_movemask_epi8(a1)) | uint32_t(_mm_movemask_epi8(a2)) << 15) & dans;
    j.factures = (uint32_t(_mm_movemask_epi8(f1)) | uint32_t(_mm_movemask_epi8(f2)) << 15) & dans;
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

#ifdef QON_STATS_SSE2
CompteurJours::CompteurJours(int n)
    : p1_(_mm_setzero_si128()), p2_(_mm_setzero_si128()), f1_(_mm_setzero_si128()), f2_(_mm_setzero_si128())
{
    masquesMois(n, m1_, m2_);
}

// Adds the sixteen byte counters into the totals, one sum per half of the register, and resets
// them so nothing is counted twice. A byte holds at most 255, which is why ajouter calls this
// after 255 records.
void CompteurJours::vider()
{
    auto somme = [](__m128i& x) {
        const __m128i s = _mm_sad_epu8(x, _mm_setzero_si128());
        x = _mm_setzero_si128();
        return int64_t(_mm_cvtsi128_si32(s)) + int64_t(_mm_cvtsi128_si32(_mm_srli_si128(s, 8)));
    };
    presents_ += somme(p1_) + somme(p2_);
    factures_ += somme(f1_) + somme(f2_);
    enAttente_ = 0;
}
#else
CompteurJours::CompteurJours(int n) : n_(n) {}

// Without SSE2 ajouter adds straight to the totals, so nothing is pending.
void CompteurJours::vider() {}
#endif

int64_t CompteurJours::presents()
{
    // Brings in the pending records first; more records may still be added afterwards.
    vider();
    return presents_;
}

int64_t CompteurJours::factures()
{
    vider();
    return factures_;
}

std::string aujourdhuiTexte(const Contexte& ctx) { return dates::ecran(dates::aujourdhui(*ctx.horloge)); }

int anneeParametre(const Contexte& ctx, const std::string& v)
{
    int64_t a = valeur(v);
    // Negative values and those above 9999 also fall back to the current year, while 23 stays the
    // year 23.
    if (a <= 0 || a > 9999) return dates::aujourdhui(*ctx.horloge).annee;
    return int(a);
}

} // namespace stats
