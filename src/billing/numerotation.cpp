/*
 * Sorts a cycle's invoices, writes a rank, lot, bordereau and invoice number into each fixed-width
 * record, and saves the result as the B file with a shortened H copy. numeroter works in memory
 * only and gets the first lot of each rank through callbacks. suitecal1 supplies those callbacks
 * from the guide slot and the operator's answers, then writes the guide before B and H, so a
 * numbering that stops changes none of them. extra stands apart: it turns keyed counts into report
 * rows with a total per month.
 */
#include "billing/numerotation.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <system_error>

#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "contexte/contexte.h"

namespace numerotation {

// Case is ignored, so "v" gives 20 like "V"; an empty or unknown value gives 1, which puts each
// invoice on a bordereau of its own.
int facturesParBordereau(const std::string& orientation)
{
    const std::string o = cp1252::majuscules(rogner(orientation));
    if (o == "V") return 20;
    if (o == "H") return 9;
    return 1;
}

namespace {

// Positions count from 1: champ(f, 50, 3) reads bytes 49 to 51 and needs at least 52 characters. A
// shorter record gives an empty view, not a partial field. The view points into f and lasts only
// as long as f is unchanged.
std::string_view champ(const std::string& f, int pos, int larg)
{
    if (f.size() < size_t(pos - 1 + larg)) return {};
    return std::string_view(f).substr(size_t(pos - 1), size_t(larg));
}

} // namespace

// Walks the invoices in sorted order and compares each with the one numbered before it to decide
// where a lot or a bordereau ends. A stop partway clears r.factures, so a caller never receives
// half a numbering; premiersLots may still hold the ranks asked so far.
Resultat numeroter(const std::vector<std::string>& facturesA, int64_t cycle, const std::string& orientation,
                   const std::function<int(int)>& premierLot, const DemandePremierLot& demander,
                   const std::function<void(int, int)>& avance)
{
    Resultat r;
    const int64_t n = int64_t(facturesA.size());
    // Tested before any work because the number is cycle x 10000 + n: cycle 12 runs from 120001 to
    // 129999, and a 10000th invoice would get 130000, in the range of cycle 13.
    if (n > MaxFacturesCycle) {
        r.fin = Fin::TropDeFactures;
        r.message = "Attention le nombre de factures dépasse 9999 "_w + "\r\n" + "Le cycle " + std::to_string(cycle) +
                    " ne peut les numéroter : pré-facturer moins de dossiers à la fois"_w;
        return r;
    }
    // The hidden sorted list: ascending, case-insensitive.
    std::vector<size_t> ordre(facturesA.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    // Indices are sorted, not records, and the sort is stable: invoices that compare equal keep
    // the order they were given in.
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](size_t a, size_t b) { return cp1252::comparerMajuscules(facturesA[a], facturesA[b]) < 0; });
    auto debut = [&](size_t i) { return std::string_view(facturesA[ordre[i]]).substr(0, 22); };

    const int parBordereau = facturesParBordereau(orientation);
    int64_t compteur = cycle * 10000;
    int bordereau = 1, dansBordereau = 0, dansLot = 0;
    int lot = 0, lotSans = 0;
    std::map<int, int> dernierLot; // per destination rank: the last lot given
    const std::string* precedente = nullptr; // in r.factures, which is reserved whole
    int rangPrecedent = -1;
    // precedente points at an element of this vector. Without the full reservation a push_back
    // could move the strings and leave it dangling.
    r.factures.reserve(facturesA.size());
    for (int64_t k = 0; k < n; ++k) {
        if (avance) avance(int(k + 1), int(n + 1));
        std::string f = facturesA[ordre[size_t(k)]];
        // Every record gets the same length, so the fields below have their place even when the
        // input record was short; a longer one is cut.
        f.resize(size_t(fac::LongFacture), ' ');
        const int t = int(valeur(champ(f, 50, 3)));
        const bool sansDestination = t == 0;
        // Invoices without a destination count their lots from 1 again whenever the first ten
        // characters change.
        if (sansDestination && precedente && champ(f, 1, 10) != champ(*precedente, 1, 10)) {
            lotSans = 0;
            dansLot = 0;
        }
        // Without a destination the lot follows the longer key of 22 characters; with one, the
        // first ten are enough and several bordereaux can share a lot.
        const int cle = sansDestination ? 22 : 10;
        // A lot holds one destination's invoices: a change of rank starts one too, so that
        // each rank's lot numbers are its own.
        const bool nouveauLot = !precedente || champ(f, 1, cle) != champ(*precedente, 1, cle) ||
                                (sansDestination && dansBordereau == 0) || champ(f, 12, 5) != champ(*precedente, 12, 5) ||
                                dansLot >= MaxFacturesLot || t != rangPrecedent;
        if (nouveauLot) {
            if (sansDestination) {
                lot = ++lotSans;
            } else {
                // A rank's first lot is asked for once, then carried on from the map. With first
                // lot 12 for rank 3, courant is 11 and lot 12; the next lot of rank 3 is 13, even
                // if rank 5 came in between.
                auto it = dernierLot.find(t);
                int courant;
                if (it == dernierLot.end()) {
                    const int propose = premierLot ? premierLot(t) : 0;
                    const int v = demander ? demander(t, propose) : propose;
                    r.premiersLots.emplace_back(t, v);
                    courant = v - 1;
                } else {
                    courant = it->second;
                }
                lot = courant + 1;
                dernierLot[t] = lot;
            }
            // The limit is on the lot number, not on how many were given: starting at 990, a rank
            // has nine lots, 990 to 998.
            if (lot > MaxLot) {
                r.fin = Fin::TropDeLots;
                r.message = "Attention le nombre de lots dépasse 999 "_w + "\r\n" +
                            "Reprendre ce programme (Lots  B2) et repartir à 1 pour le premier numéro de lot de la "
                            "télétransmission en cause"_w;
                r.factures.clear();
                return r;
            }
            dansLot = 0;
            rangPrecedent = t;
        }
        // Reached when the first lot is below 1. A proposal of 0 that is kept gives courant = -1
        // and lot = 0.
        if (lot < 1) {
            r.fin = Fin::LotInferieurA1;
            r.message = "ANOMALIE GRAVE PREMIER NUMERO DE LOT";
            r.factures.clear();
            return r;
        }
        // bordereau already counts the next one to fill, so the test fails only when an invoice
        // really needs number 1000; a run ending exactly on 999 passes.
        if (bordereau > MaxBordereaux) {
            r.fin = Fin::TropDeBordereaux;
            r.message = "Attention le nombre de bordereaux dépasse 999 "_w + "\r\n" +
                        "Choisir l'orientation des bordereaux V ou H pour en regrouper les factures"_w;
            r.factures.clear();
            return r;
        }
        ++compteur;
        // The rank was read from position 50 above, so this clearing must stay after that read.
        fac::poser(f, {50, 15}, "");
        fac::poser(f, fac::entete::RangDestination, std::to_string(t));
        fac::poser(f, fac::entete::Lot, std::to_string(lot));
        fac::poser(f, fac::entete::RangBordereau, aDroite(std::to_string(bordereau), 3));
        // The third invoice of cycle 12 has compteur 120003 and is written as "00120003".
        fac::poser(f, fac::entete::NumeroFacture, "00" + std::to_string(compteur));
        ++dansBordereau;
        const bool derniere = k + 1 == n;
        // derniere is tested first because debut(k + 1) would otherwise index past the end. A
        // bordereau closes when the first 22 characters change or when it is full: with "H", 20
        // invoices sharing that start go out as 9, 9 and 2.
        if (derniere ||
            cp1252::comparerMajuscules(debut(size_t(k + 1)), debut(size_t(k))) != 0 ||
            dansBordereau >= parBordereau) {
            ++bordereau;
            dansBordereau = 0;
        }
        ++dansLot;
        r.factures.push_back(std::move(f));
        precedente = &r.factures.back();
    }
    if (avance) avance(int(n + 1), int(n + 1));
    return r;
}

std::string questionPremierLot(const Contexte& ctx, int rang, int propose)
{
    // A rank or column outside the table gives an empty text, so the question can still be shown.
    auto p = [&](size_t i) -> std::string {
        if (rang < 1 || size_t(rang) >= ctx.tabTeletrans.size() || i >= ctx.tabTeletrans[size_t(rang)].size()) return {};
        return ctx.tabTeletrans[size_t(rang)][i];
    };
    return "Tiers-payant no " + p(3) + "\r\n" + "  section no " + p(2) + "\r\n" + "  caisse " + p(9) + "\r\n\r\n" +
           "Premier numéro de lot = "_w + nombreTexte(int64_t(propose));
}

Resultat suitecal1(Contexte& ctx, const std::vector<std::string>& facturesA, const std::string& cycle,
                   const std::string& orientation, const std::function<void(const std::string&)>& statut,
                   const std::function<void()>& avantEcriture)
{
    const int64_t c = valeur(cycle);
    const bool sansGuide = rognerChaine(cycle) == "500";
    std::string slot;
    if (!sansGuide) slot = guidefac::lireSlot(ctx, int(c));
    // Kept to see at the end whether an answer changed the slot; an unchanged guide is not
    // rewritten.
    const std::string ancien = slot;

    auto demander = [&](int t, int propose) {
        const std::string invite = questionPremierLot(ctx, t, propose);
        ctx.avancement->pointeurNormal();
        int v = propose;
        for (;;) {
            std::string reponse = rognerChaine(ctx.dlg().saisie(invite, "Possibilité de remplacer la valeur proposée"_w,
                                                                std::to_string(propose)));
            if (reponse.empty()) break; // Cancel keeps the proposal
            // The length is limited before valeur is called, so only one to three digits are
            // converted. "998" is accepted; "0", "999" and "12a" bring the question back.
            bool nombre = reponse.size() <= 3 && std::all_of(reponse.begin(), reponse.end(),
                                                             [](char ch) { return ch >= '0' && ch <= '9'; });
            if (nombre && valeur(reponse) >= 1 && valeur(reponse) <= MaxLot) {
                v = int(valeur(reponse));
                break;
            }
        }
        ctx.avancement->sablier();
        // Changes the slot in memory only. It reaches the guide after the whole numbering has
        // succeeded.
        if (!sansGuide && v != propose) guidefac::ecrirePremierLot(slot, t, v);
        return v;
    };
    // Cycle 500 has no slot, so its proposal is 0; keeping it with Cancel makes numeroter stop
    // with LotInferieurA1.
    auto premier = [&](int t) { return sansGuide ? 0 : guidefac::premierLot(slot, t); };
    ctx.avancement->montrerBarre(int(facturesA.size()) + 1);
    const std::string preparation = "Préparation Lots-B2 ( "_w;
    Resultat r = numeroter(facturesA, c, orientation, premier, demander, [&](int k, int n) {
        ctx.avancement->valeurBarre(k);
        if (statut) statut(preparation + std::to_string(k) + " sur " + std::to_string(n) + " )");
        ctx.avancement->rafraichir();
    });
    if (r.fin != Fin::Numerotee) {
        ctx.dlg().message(r.message, vb::Critical);
        return r;
    }

    // Everything is numbered: the guide first, then the numbered files whole. Those are
    // written out into their temporaries meanwhile, seen only once the guide is.
    std::string b, h;
    b.reserve(r.factures.size() * size_t(fac::LongFacture));
    h.reserve(r.factures.size() * 256);
    for (const auto& f : r.factures) {
        b += f;
        // An H record is 256 characters: the first 128 of the invoice, then 128 spaces.
        h.append(f, 0, 128);
        h.append(128, ' ');
    }
    const std::string cheminB = guidefac::cheminFacture(ctx, rognerChaine(cycle), 'B');
    const std::string cheminH = guidefac::cheminFacture(ctx, rognerChaine(cycle), 'H');
    Disque::Lot lot = ctx.fs().preparerTous({{cheminB, b}, {cheminH, h}});
    // Their flushes go side by side (the system then writes its journal once for both), and
    // beside what the caller waits for before anything is written.
    std::vector<Fils::Tache> assure;
    try {
        for (size_t i = 0; i < lot.taille(); ++i)
            assure.push_back(ctx.fils.lancer([&ctx, &lot, i] { ctx.fs().assurer(lot, i); }));
    } catch (const std::system_error&) {
        // No thread to be had: the replacement flushes the others itself.
    }
    if (avantEcriture) avantEcriture();
    // The tasks use lot by reference, so they must have ended before it is completed below.
    for (auto& t : assure) t.attendre();
    if (!sansGuide && slot != ancien) guidefac::ecrireSlot(ctx, int(c), slot);
    try {
        ctx.fs().acheverTous(lot);
    } catch (...) {
        // B and H are complete together or empty together.
        try {
            // A failure of this emptying is swallowed, so that the caller gets the error that
            // stopped the replacement.
            ctx.fs().ecrireTout(cheminB, "");
        } catch (...) {
        }
        throw;
    }
    return r;
}

std::vector<facturation::LigneRapport> extra(std::vector<std::pair<std::string, int64_t>> cles)
{
    // Sorting on the whole key brings the rows of a month together, which the running total below
    // relies on.
    std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<facturation::LigneRapport> r;
    auto ligne = [&](std::string t) {
        facturation::LigneRapport l;
        l.texte = std::move(t);
        r.push_back(std::move(l));
    };
    ligne({});
    ligne("STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)"_w);
    int64_t total = 0;
    std::string mois;
    for (size_t i = 0; i < cles.size(); ++i) {
        std::string m = cles[i].first.substr(0, 6);
        // A month's total is written when the next month appears, so the last one is written after
        // the loop. An empty list therefore still ends with a total of 0.
        if (i > 0 && m != mois) {
            ligne("Total mois   " + aDroite(std::to_string(total), 4));
            total = 0;
        }
        mois = m;
        // The key "20240312" gives month 202403 and tiers payant 12. A key shorter than eight
        // characters, or "00" in that place, shows two spaces.
        std::string tp = cles[i].first.size() >= 8 ? cles[i].first.substr(6, 2) : std::string("  ");
        if (tp == "00") tp = "  ";
        ligne(m + "\t" + tp + "\t" + aDroite(std::to_string(cles[i].second), 4));
        total += cles[i].second;
    }
    ligne("Total mois" + aDroite(std::to_string(total), 4));
    return r;
}

} // namespace numerotation
