/*
 * Reads a case's block file and spreads its values over the tables of ctx.dossiers. LitDossierNum
 * checks the number and calls lecture, which repeats lireDossier while access is refused.
 * lireBlocs cuts the bytes into typed blocks, decoder fills the table that suits each type, and
 * finDecodage derives the index keys and the minimum counts. decoderBlocs joins the same path with
 * blocks already in memory. The results live in ctx.dossiers and replace those of the previous
 * case, and ctx.numDossier and typeArret must be set before a file is read.
 */
#include "casefiles/lecture.h"

#include <algorithm>
#include <cstring>

#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "casefiles/prelecture.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

[[noreturn]] void abime(const Contexte& ctx, const char* detail)
{
    // Damage in the structure is raised as an end-of-file error with the path set by lireBlocs.
    // lecture does not retry it: it shows the number and ends the program.
    throw ErreurSysteme(err::FinFichier, ctx.dossiers.cheminDossier, detail);
}

// The saver writes lengths as four digits; anything else is read as the system reads it.
int64_t longueur4(std::string_view t)
{
    if (t.size() == 4) {
        // The subtraction is unsigned, so a character below '0' wraps to a huge number and the
        // single test < 10 rejects both sides. "0042" gives 42.
        const unsigned a = unsigned(t[0] - '0'), b = unsigned(t[1] - '0'), c = unsigned(t[2] - '0'),
                       d = unsigned(t[3] - '0');
        if (a < 10 && b < 10 && c < 10 && d < 10) return a * 1000 + b * 100 + c * 10 + d;
    }
    return valeur(t);
}

// Reads the items of a block of kind 11/13/55/23 from character p (1-based) and calls f.
template <class F>
void items(const Contexte& ctx, const std::string& b, size_t p, int64_t n, F f)
{
    for (int64_t i = 0; i < n; ++i) {
        // An item is a 6-character code, a 4-digit length and the value: a value of 3 characters
        // makes the next item start 13 further on. The bounds are tested first because the view
        // below is built from a bare pointer. A length of 0 or less gives an empty value, still
        // passed to f.
        if (p - 1 + 10 > b.size()) abime(ctx, "article hors du bloc");
        std::string_view code(b.data() + p - 1, 6);
        int64_t l = longueur4(std::string_view(b).substr(p - 1 + 6, 4));
        std::string_view v;
        if (l > 0) {
            if (p - 1 + 10 + size_t(l) > b.size()) abime(ctx, "valeur hors du bloc");
            v = std::string_view(b).substr(p - 1 + 10, size_t(l));
            p += 10 + size_t(l);
        } else {
            p += 10;
        }
        f(code, v);
    }
}

// Blocks 53 and 25: a count C at 72, then per code C values of 4-digit length.
template <class F>
void entrees(const Contexte& ctx, const std::string& b, int64_t n, int64_t c, F f)
{
    // The values start at 76, right after the 4-digit count at 72 to 75. With C = 2, a code
    // followed by "0002", "AB", "0000" calls f with column 1 and "AB", then with column 2 and an
    // empty value.
    size_t p = 76;
    for (int64_t i = 0; i < n; ++i) {
        if (p - 1 + 6 > b.size()) abime(ctx, "article hors du bloc");
        std::string_view code(b.data() + p - 1, 6);
        p += 6;
        for (int64_t j = 1; j <= c; ++j) {
            if (p - 1 + 4 > b.size()) abime(ctx, "valeur hors du bloc");
            int64_t l = longueur4(std::string_view(b).substr(p - 1, 4));
            p += 4;
            std::string_view v;
            if (l > 0) {
                if (p - 1 + size_t(l) > b.size()) abime(ctx, "valeur hors du bloc");
                v = std::string_view(b).substr(p - 1, size_t(l));
                p += size_t(l);
            }
            f(code, int(j), v);
        }
    }
}

bool vide(std::string_view s) { return rogner(s).empty(); }

// Where a rubric code sits in its list: the position after the last one found is tried
// first, and taken when it holds the code's first occurrence (what positionRubrique finds).
class Chercheur {
public:
    Chercheur(EtatDossiers::RepereRubriques& r, const std::string& liste) : r_(r), liste_(liste)
    {
        // The marks are kept between cases and worked out again only when the list changes. The
        // size is tested as well because an empty list equals the initial state, in which the
        // marks do not exist yet.
        if (r_.liste == liste && r_.premiere.size() == liste.size() / 6 + 1) return;
        r_.liste = liste;
        // Codes take 6 characters and positions count from 1, so a list of 18 characters has
        // positions 1 to 3 and a fourth cell, index 0, that stays unused.
        const size_t n = liste.size() / 6;
        r_.premiere.assign(n + 1, 0);
        for (size_t p = 1; p <= n; ++p)
            r_.premiere[p] = positionRubrique(liste, std::string_view(liste).substr((p - 1) * 6, 6)) == int(p);
    }
    int position(std::string_view code)
    {
        // The mark is needed when a code occurs twice in the list: at its second place the text
        // matches, but positionRubrique would give the first, so the shortcut is refused there.
        if (code.size() == 6 && suivant_ < r_.premiere.size() && r_.premiere[suivant_] &&
            std::memcmp(liste_.data() + (suivant_ - 1) * 6, code.data(), 6) == 0)
            return int(suivant_++);
        int k = positionRubrique(liste_, code);
        // After a miss the guess restarts behind the place found; an unknown code leaves it where
        // it was.
        if (k > 0) suivant_ = size_t(k) + 1;
        return k;
    }

private:
    EtatDossiers::RepereRubriques& r_;
    const std::string& liste_;
    size_t suivant_ = 1;
};

void decoder(Contexte& ctx, const std::string& b, int type)
{
    // The number of items sits in characters 18 to 21. A shorter block, or a count of 0 or less,
    // leaves the values empty without an error.
    if (b.size() < 21) return;
    int64_t n = valeur(std::string_view(b).substr(17, 4));
    if (n <= 0) return;
    switch (type) {
    case 11:
    case 13:
    case 55: {
        const std::string& liste = type == 11 ? ctx.dossiers.rubFiche : type == 13 ? ctx.dossiers.rubSuite : ctx.dossiers.rubCodes;
        auto& tab = type == 11 ? ctx.dossiers.tabFiche : type == 13 ? ctx.dossiers.tabFicheSuite : ctx.dossiers.tabFicheCodes;
        Chercheur chercheur(ctx.dossiers.reperesLecture[type == 11 ? 0 : type == 13 ? 1 : 2], liste);
        items(ctx, b, type == 55 ? 76 : 72, n, [&](std::string_view code, std::string_view v) {
            int k = chercheur.position(code);
            // Codes missing from the list and positions outside the table are dropped, so a file
            // may hold rubrics the current list does not know.
            if (k > 0 && k < int(tab.size())) tab[size_t(k)].assign(rogner(v));
        });
        break;
    }
    case 23:
        // The code is ignored and the text kept untrimmed; with several items the last one
        // remains.
        items(ctx, b, 72, n, [&](std::string_view, std::string_view v) { ctx.dossiers.texteMemo = std::string(v); });
        break;
    case 53: {
        if (b.size() < 75) abime(ctx, "bloc trop court");
        int64_t c = valeur(std::string_view(b).substr(71, 4));
        // Tested before any value is stored, so that the column j stays at 50 or less in the calls
        // below.
        if (c > 50) throw ErreurSysteme(err::IndiceHorsLimites, ctx.dossiers.cheminDossier, "plus de 50 prises en charge");
        // The code is looked up once for its C values.
        std::string_view code_;
        int k_ = 0;
        Chercheur chercheur(ctx.dossiers.reperesLecture[3], ctx.dossiers.rubPC);
        entrees(ctx, b, n, c, [&](std::string_view code, int j, std::string_view v) {
            if (ctx.dossiers.nbPC < j) {
                // A column is emptied when first reached, before its values arrive, so rows
                // without a code in this block stay empty.
                for (int k = 1; k <= 50; ++k) ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(j)].clear();
                ctx.dossiers.nbPC = j;
                // Stays at the highest column filled even when nbPC is lowered further down;
                // viderValeurs relies on it to empty the dropped columns at the next read.
                ctx.dossiers.pcRemplies = std::max(ctx.dossiers.pcRemplies, j);
            }
            // The C values of one code come with the same view, so comparing addresses is enough
            // to notice a new code. The first call differs from the null address and does the
            // lookup.
            if (code.data() != code_.data()) code_ = code, k_ = chercheur.position(code);
            if (k_ > 0 && k_ <= 50) ctx.dossiers.tabPriseEnCharge[size_t(k_)][size_t(j)].assign(rogner(v));
        });
        // Trailing empty care authorisations are dropped; one at least remains.
        auto pcVide = [&](int j) {
            for (int k = 1; k <= 24; ++k)
                if (!vide(ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(j)])) return false;
            return true;
        };
        // Keeps the count as the block gave it, before the empty ones at the end are taken off
        // nbPC.
        ctx.dossiers.nbPCBloc = ctx.dossiers.nbPC;
        while (ctx.dossiers.nbPC > 1 && pcVide(ctx.dossiers.nbPC)) --ctx.dossiers.nbPC;
        // Values carried down to later care authorisations.
        for (int j = 2; j <= ctx.dossiers.nbPC; ++j)
            for (int k = 1; k <= 22; ++k) {
                // These rows belong to one authorisation alone and are not carried. For the
                // others, going upwards lets a value cross several gaps: "A" in column 1 with 2
                // and 3 empty ends in all three. This must follow the dropping above, since filled
                // columns would no longer look empty.
                if (k == 15 || k == 16 || k == 19 || k == 20 || k == 22) continue;
                auto& cell = ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(j)];
                if (cell.empty()) cell = ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(j - 1)];
            }
        break;
    }
    case 25: {
        if (b.size() < 75) abime(ctx, "bloc trop court");
        int64_t c = valeur(std::string_view(b).substr(71, 4));
        // Events have their own limit, and unlike the authorisations they are neither shortened at
        // the end nor completed from the previous column.
        if (c > 20) throw ErreurSysteme(err::IndiceHorsLimites, ctx.dossiers.cheminDossier, "plus de 20 événements");
        // The code is looked up once for its C values.
        std::string_view code_;
        int k_ = 0;
        Chercheur chercheur(ctx.dossiers.reperesLecture[4], ctx.dossiers.rubEvenements);
        entrees(ctx, b, n, c, [&](std::string_view code, int j, std::string_view v) {
            if (ctx.dossiers.nbEvenements < j) {
                for (int k = 1; k <= 50; ++k) ctx.dossiers.tabEvenements[size_t(k)][size_t(j)].clear();
                ctx.dossiers.nbEvenements = j;
                ctx.dossiers.evenementsRemplis = std::max(ctx.dossiers.evenementsRemplis, j);
            }
            if (code.data() != code_.data()) code_ = code, k_ = chercheur.position(code);
            if (k_ > 0 && k_ <= 50) ctx.dossiers.tabEvenements[size_t(k_)][size_t(j)].assign(rogner(v));
        });
        break;
    }
    default:
        break;
    }
}


// The decoded values emptied; only the columns an earlier read filled: clearing all 3,700
// cells took a third of the reading of a case.
void viderValeurs(Contexte& ctx)
{
    for (auto* t : {&ctx.dossiers.tabFiche, &ctx.dossiers.tabFicheCodes, &ctx.dossiers.tabFicheSuite})
        for (auto& s : *t) s.clear();
    // Uses the high-water marks, so it must run before they are reset below.
    for (auto& r : ctx.dossiers.tabPriseEnCharge)
        for (int j = 0; j <= ctx.dossiers.pcRemplies && j < int(r.size()); ++j) r[size_t(j)].clear();
    for (auto& r : ctx.dossiers.tabEvenements)
        for (int j = 0; j <= ctx.dossiers.evenementsRemplis && j < int(r.size()); ++j) r[size_t(j)].clear();
    ctx.dossiers.pcRemplies = 0;
    ctx.dossiers.evenementsRemplis = 0;
    ctx.dossiers.nbPC = 0;
    ctx.dossiers.nbPCBloc = 0;
    ctx.dossiers.nbEvenements = 0;
    ctx.dossiers.texteMemo.clear();
}

void finDecodage(Contexte& ctx)
{
    ctx.dossiers.tabClesIndex[1] = ctx.dossiers.tabFiche[1];
    ctx.dossiers.tabClesIndex[2] = ctx.dossiers.tabPriseEnCharge[1][size_t(ctx.dossiers.nbPC)];
    ctx.dossiers.tabClesIndex[3] = ctx.dossiers.tabPriseEnCharge[7][size_t(ctx.dossiers.nbPC)];
    // Without any authorisation the two lines above read column 0, so these keys are emptied. This
    // has to come before nbPC is raised to 1, the minimum left to the code that uses the tables.
    if (ctx.dossiers.nbPC == 0) ctx.dossiers.tabClesIndex[2].clear(), ctx.dossiers.tabClesIndex[3].clear();
    if (ctx.dossiers.nbPC == 0) ctx.dossiers.nbPC = 1;
    if (ctx.dossiers.nbEvenements == 0) ctx.dossiers.nbEvenements = 1;
}

} // namespace

void lireDossier(Contexte& ctx) { lireBlocs(ctx, true); }

void lireBlocs(Contexte& ctx, bool decoder)
{
    ctx.dossiers.cheminDossier = dossiers::cheminBloc(ctx, ctx.numDossier);
    std::string o;
    // Bytes already read ahead are used when prendre yields them; otherwise the file is read here.
    // Nothing has been emptied yet, so a failed read leaves the previous case's values in place.
    if (!ctx.dossiers.prelecture || !ctx.dossiers.prelecture->prendre(ctx.dossiers.cheminDossier, o))
        o = ctx.fs().lireTout(ctx.dossiers.cheminDossier);

    for (auto& b : ctx.dossiers.tabBlocs) b.clear();
    ctx.dossiers.tabTypesBloc.fill(0);
    ctx.dossiers.nbBlocsTmp = 0;
    viderValeurs(ctx);
    // An empty file is not an error: blocks and values stay empty, and the counts stay 0 because
    // finDecodage is not reached.
    if (o.empty()) return;

    const int64_t len = int64_t(o.size());
    ctx.dossiers.tabPosBloc.fill(0);
    ctx.dossiers.tabPosBloc[1] = 101;
    // Blocks start at character 101, counted from 1. A file of 151 characters or fewer is taken to
    // hold none.
    if (len - 50 > 101) {
        for (;;) {
            int64_t pos = ctx.dossiers.tabPosBloc[size_t(ctx.dossiers.nbBlocsTmp + 1)];
            if (pos + 20 > len) abime(ctx, "fin de fichier sans remorque");
            std::string_view tete = std::string_view(o).substr(size_t(pos - 1), 21);
            // In a block's head the type is in characters 6 and 7 and the total length, head
            // included, in 8 to 12.
            int type = int(valeur(tete.substr(5, 2)));
            int64_t l = valeur(tete.substr(7, 5));
            if (l == 0) {
                // Only padding or the trailer reads as a length of zero.
                if (tete.find_first_not_of('0') != std::string_view::npos) abime(ctx, "longueur de bloc illisible");
                break;
            }
            // Also refuses a negative length, which would send the next position backwards.
            if (l < dossiers::tailleTete) abime(ctx, "longueur de bloc trop petite");
            if (ctx.dossiers.nbBlocsTmp >= 7) abime(ctx, "trop de blocs");
            if (pos - 1 + l > len) abime(ctx, "bloc au-delà de la fin du fichier");
            ++ctx.dossiers.nbBlocsTmp;
            // Copied into the block's own string, whose room the last case left.
            ctx.dossiers.tabBlocs[size_t(ctx.dossiers.nbBlocsTmp)].assign(o, size_t(pos - 1), size_t(l));
            ctx.dossiers.tabTypesBloc[size_t(ctx.dossiers.nbBlocsTmp)] = type;
            // The wanted block has been reached: what follows is not read, and the trailer is not
            // checked either.
            if (type == ctx.dossiers.typeArret) break;
            // A complete file keeps its 83-character trailer after the last block.
            if (len - 50 < pos + l) abime(ctx, "remorque absente");
            ctx.dossiers.tabPosBloc[size_t(ctx.dossiers.nbBlocsTmp + 1)] = pos + l;
        }
    }

    // The caller then gets the cut blocks only, with the value tables emptied.
    if (!decoder) return;
    if (ctx.dossiers.typeArret != 0)
        for (int i = 1; i <= ctx.dossiers.nbBlocsTmp; ++i)
            ::decoder(ctx, ctx.dossiers.tabBlocs[size_t(i)], ctx.dossiers.tabTypesBloc[size_t(i)]);
    finDecodage(ctx);
}

void decoderBlocs(Contexte& ctx, const std::vector<std::pair<int, std::string_view>>& blocs)
{
    // Starts from empty tables as a file read does, but leaves tabBlocs and tabTypesBloc as they
    // were.
    viderValeurs(ctx);
    std::string b;
    for (const auto& [type, octets] : blocs) {
        b.assign(octets);
        decoder(ctx, b, type);
    }
    finDecodage(ctx);
}

void lecture(Contexte& ctx)
{
    for (;;) {
        try {
            lireDossier(ctx);
            return;
        } catch (const ErreurSysteme& e) {
            // Only a refused access counts as a case in use elsewhere: the message is shown and
            // the read tried again, without limit. Any other error ends the program.
            if (e.numero() != err::PermissionRefusee) {
                ctx.dlg().message("Erreur dans module lecture " + nombreTexte(int64_t(e.numero())), vb::OKOnly);
                throw FinProgramme("lecture");
            }
        }
        ctx.dlg().message("Dossier " + ctx.numDossier + "  occupé "_w, vb::OKOnly);
    }
}

std::optional<bool> LitDossierNum(Contexte& ctx) { return LitDossierNum(ctx, ctx.dossiers.nbDossiersInitial); }

std::optional<bool> LitDossierNum(Contexte& ctx, int64_t plafond)
{
    int64_t n = valeur(ctx.numDossier);
    // Above the ceiling nothing is read and ctx is unchanged; the empty result tells this apart
    // from false, a case that was read but whose fourth value is not above 0.
    if (n > plafond) return std::nullopt;
    ctx.numDossier = dossiers::numero(n);
    ctx.dossiers.typeArret = arretPriseEnCharge;
    lecture(ctx);
    return valeur(ctx.dossiers.tabFiche[4]) > 0;
}
