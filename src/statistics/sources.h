#pragma once
// What every statistic reads, and how: the month files read-only and shared, never created;
// the case files through the reader; the report that collects a run's warnings.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "attendance/fichiermois.h"

#if defined(__SSE2__) || defined(_M_X64)
#define QON_STATS_SSE2 1
#include <emmintrin.h>
#endif

class Contexte;

namespace stats {

// Progress text for the status label.
using Statut = std::function<void(const std::string&)>;

// The warnings of a run, in the order met; a warning given a key is said once.
class Rapport {
public:
    void ajouter(std::string ligne) { lignes_.push_back(std::move(ligne)); }
    void uneFois(const std::string& cle, std::string ligne)
    {
        if (dits_.insert(cle).second) ajouter(std::move(ligne));
    }
    const std::vector<std::string>& lignes() const { return lignes_; }
    bool vide() const { return lignes_.empty(); }

private:
    std::vector<std::string> lignes_;
    std::set<std::string> dits_;
};

// The warnings of a run, in one box at its end: the first twenty lines, then how many more;
// no box when there are none.
void montrerAvertissements(Contexte& ctx, const Rapport& r);

// The user gave up on a file that another workstation held: the run stops, unshown.
class Abandon : public std::runtime_error {
public:
    Abandon() : std::runtime_error("abandon") {}
};

// The number of case files: the length of auxil / 11, 0 when there is no auxil. Nothing
// is opened, so nothing is created or held.
int compterDossiers(Contexte& ctx);

// The records of a month. A missing decade folder or month file is an empty month; a file
// that a workstation is writing is tried again, silently for a while and then asking
// "Patientez Fichier ou Dossier réservé !!! " (Annuler throws Abandon); a length that is
// not a multiple of 38 loses only its partial last record, with a warning.
std::vector<EnregAD> lireMois(Contexte& ctx, int annee, int mois, Rapport& r);
// The same, as the bytes of its whole records (the counting loops read them in place).
std::string lireOctetsMois(Contexte& ctx, int annee, int mois, Rapport& r);
// The numeric value of a short field, as valeur() reads it (blanks, a sign, digits).
inline int64_t valeurCourte(const char* p, size_t n)
{
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    bool neg = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) neg = p[i++] == '-';
    int64_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + (p[i] - '0');
    return neg ? -v : v;
}
// The same when the field starts with a digit, as the writers leave it: without a branch
// on where the digits end, which varies from one record to the next, nor a chain of
// multiplications (this runs for every record of every month a statistic reads).
template <size_t N> inline int64_t valeurChiffres(const char* p)
{
    static_assert(N >= 1 && N <= 8);
    if (unsigned(uint8_t(p[0])) - '0' >= 10) return valeurCourte(p, N);
    static constexpr auto poids = [] {
        // poids[n][i]: the weight of digit i in a number of n digits, 0 past them.
        std::array<std::array<int64_t, N>, N + 1> t{};
        for (size_t k = 1; k <= N; ++k) {
            int64_t w = 1;
            for (size_t i = k; i-- > 0;) {
                t[k][i] = w;
                w *= 10;
            }
        }
        return t;
    }();
    return [&]<size_t... I>(std::index_sequence<I...>) {
        const unsigned d[N] = {(unsigned(uint8_t(p[I])) - '0')...};
        const unsigned chiffres = ((unsigned(d[I] < 10) << I) | ...);
        const auto& w = poids[size_t(std::countr_one(chiffres))];
        return ((int64_t(d[I]) * w[I]) + ...);
    }(std::make_index_sequence<N>{});
}
// A record's case number (bytes 1-5) and section (6-7), read in place. The number's
// digits are found and weighed eight bytes at once.
inline int64_t numeroEnreg(std::string_view e)
{
    const char* p = e.data();
    if (std::endian::native != std::endian::little || unsigned(uint8_t(p[0])) - '0' >= 10) return valeurCourte(p, 5);
    uint64_t w;
    std::memcpy(&w, p, 8); // bytes 1 to 8, the first at the bottom
    constexpr uint64_t H = 0x8080808080808080u;
    const uint64_t x = w ^ 0x3030303030303030u;              // a digit is now 0 to 9
    const uint64_t chiffres = ~((x | H) - 0x0A0A0A0A0A0A0A0Au) & ~x & H;
    int n = std::countr_zero(~chiffres & H) / 8;             // the digits before the first other byte
    if (n > 5) n = 5;
    // The n digits at the top, zeros below them: then three multiplications weigh them.
    uint64_t v = (x & 0x0F0F0F0F0F0F0F0Fu) << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
    v = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFu;
    return int64_t(v);
}
inline int64_t sectionEnreg(std::string_view e) { return valeurChiffres<2>(e.data() + 5); }
// The days of a bit mask.
inline int compterJours(uint32_t m)
{
    m = m - ((m >> 1) & 0x55555555u);
    m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
    return int((((m + (m >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

// True when n names a case file (1..nbDossiers); otherwise the record is to be skipped,
// with one warning per number.
bool horsFichier(int64_t n, int annee, int mois, Rapport& r);
inline bool dansFichier(int64_t n, int nbDossiers, int annee, int mois, Rapport& r)
{
    return (n >= 1 && n <= nbDossiers) || horsFichier(n, annee, mois, r);
}

// Reads case n up to its care authorisations (numDossier is set first). A case held by a
// workstation is tried again as a month is; a missing or damaged case file gives a warning
// and false.
bool lireCas(Contexte& ctx, int64_t n, Rapport& r);

// Rubric k of the current care authorisation of the case last read; "" without one.
const std::string& rubriquePC(const Contexte& ctx, int k);

// The day entry of the attestation and activity lists: "(DD/MM/YYYY)".
std::string entreeJour(int jour, int mois, int annee);

// "DD/MM/YYYY" of the workstation's date, as the prints' titles write it.
std::string aujourdhuiTexte(const Contexte& ctx);

// The year a parameter gives: its numeric value, the workstation's year when it is 0.
int anneeParametre(const Contexte& ctx, const std::string& valeur);

// A day of a month record that is a presence for the activity, the indicators and the
// yearly statistics: not blank, ".", "A", "C" (either case), "<" or ">", and a day the
// month has.
// The same for the first n days of a 38-byte record at once: bit d - 1 for day d, the
// days of presence and the billed days ("F", "f") among them.
struct JoursEnreg {
    uint32_t presents = 0, factures = 0;
};
JoursEnreg joursEnreg(const char* enreg, int n);

#ifdef QON_STATS_SSE2
// Sixteen days from p: the bytes that are no presence, and the billed ones, as 0xFF.
inline void masquesJours(const char* p, __m128i& absents, __m128i& factures)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    auto eq = [](__m128i x, char c) { return _mm_cmpeq_epi8(x, _mm_set1_epi8(c)); };
    // One bit set folds the pairs: "A" or "a", "C" or "c", "F" or "f" with 0x20, "<" or ">"
    // with 0x02; no other byte folds onto them.
    const __m128i casse = _mm_or_si128(v, _mm_set1_epi8(0x20));
    absents = _mm_or_si128(_mm_or_si128(eq(v, ' '), eq(v, '.')),
                           _mm_or_si128(_mm_or_si128(eq(casse, 'a'), eq(casse, 'c')),
                                        eq(_mm_or_si128(v, _mm_set1_epi8(0x02)), '>')));
    factures = eq(casse, 'f');
}
#endif

// The same summed over many records of one month, sixteen days at a time: for the months
// whose price is the same every day, where only the counts matter.
class CompteurJours {
public:
    explicit CompteurJours(int joursDuMois);
    void ajouter(const char* enreg)
    {
#ifdef QON_STATS_SSE2
        __m128i a1, f1, a2, f2;
        masquesJours(enreg + 7, a1, f1);
        masquesJours(enreg + 22, a2, f2);
        // A byte of 0xFF is -1: subtracting it counts the day.
        p1_ = _mm_sub_epi8(p1_, _mm_andnot_si128(a1, m1_));
        p2_ = _mm_sub_epi8(p2_, _mm_andnot_si128(a2, m2_));
        f1_ = _mm_sub_epi8(f1_, _mm_and_si128(f1, m1_));
        f2_ = _mm_sub_epi8(f2_, _mm_and_si128(f2, m2_));
        if (++enAttente_ == 255) vider();
#else
        const JoursEnreg j = joursEnreg(enreg, n_);
        presents_ += compterJours(j.presents);
        factures_ += compterJours(j.factures);
#endif
    }
    int64_t presents();
    int64_t factures();

private:
    void vider();
#ifdef QON_STATS_SSE2
    __m128i p1_, p2_, f1_, f2_, m1_, m2_;
    int enAttente_ = 0;
#else
    int n_;
#endif
    int64_t presents_ = 0, factures_ = 0;
};

inline bool jourPresent(char code, int jour, int joursDuMois)
{
    if (jour > joursDuMois) return false;
    switch (code) {
    case ' ': case '.': case 'A': case 'a': case 'C': case 'c': case '<': case '>': return false;
    default: return true;
    }
}

} // namespace stats
