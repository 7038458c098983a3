/*
 * Keeps the billing cycles in a file of fixed-size slots, where the cycle number alone gives the
 * byte position, so no index is stored. Functions that touch the guide open it themselves, while
 * lot numbers are read and changed in a slot held as a string, which lireSlot fetches and
 * ecrireSlot puts back. proposerCycle looks for the first unmarked slot and reports GuideVide on
 * an empty guide; premiereMiseEnPlace then fills it, taking ranks in the form rangsTeletrans
 * returns.
 */
#include "billing/guidefac.h"

#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace guidefac {

std::string messageHorsBornes() { return "Numéro de cycle entre 501 et 999"_w; }

std::string chemin(const Contexte& ctx) { return ctx.cheminDonnees + "\\guidefac." + ctx.extCible; }
std::string cheminPreFac(const Contexte& ctx) { return ctx.cheminDonnees + "\\PreFac." + ctx.extCible; }

std::string cheminFacture(const Contexte& ctx, const std::string& cycle, char lettre)
{
    return ctx.cheminDonnees + "\\factures\\FAC" + cycle + "-" + std::string(1, lettre) + "." + ctx.extCible;
}

// The length alone decides, so a missing file and one emptied by viderPreFac both mean that
// nothing waits.
bool preFacEnAttente(Contexte& ctx)
{
    const std::string c = cheminPreFac(ctx);
    return ctx.fs().estFichier(c) && ctx.fs().longueur(c) > 0;
}

void viderPreFac(Contexte& ctx) { ctx.fs().ecrireTout(cheminPreFac(ctx), ""); }

// Positions count from 1, as the file calls here expect: 501 gives 1, 502 gives 257. The widening
// to 64 bits comes before the multiplication.
int64_t positionSlot(int cycle) { return int64_t(cycle - PremierCycle) * TailleSlot + 1; }
std::string slotVide() { return std::string(TailleSlot, ' '); }
std::string slotMarque() { return "M" + std::string(TailleSlot - 1, ' '); }
bool estMarque(const std::string& slot) { return !slot.empty() && slot[0] == 'M'; }

int premierLot(const std::string& slot, int rang)
{
    if (rang < 1 || rang > MaxRangs) return 0;
    // Rank 1 starts at offset 1, just after the mark; rank 43 starts at 253 and ends on the slot's
    // last byte.
    size_t p = size_t(rang) * 6 - 5; // byte 6t - 4, from 0
    if (p >= slot.size()) return 0;
    return int(valeur(slot.substr(p, 3)));
}

void ecrirePremierLot(std::string& slot, int rang, int lot)
{
    if (rang < 1 || rang > MaxRangs) throw ErreurSysteme(err::IndiceHorsLimites, {}, "rang de télétransmission"_w);
    if (slot.size() < size_t(TailleSlot)) slot.resize(TailleSlot, ' ');
    std::string t = aDroite(std::to_string(lot), 3);
    // Checked before the replacement: a fourth character would lengthen the slot and shift every
    // later rank.
    if (t.size() > 3) throw ErreurSysteme(err::Debordement, {}, "numéro de lot"_w);
    slot.replace(size_t(rang) * 6 - 5, 3, t);
}

EtatCycle etatCycle(Contexte& ctx, int cycle)
{
    if (cycle < PremierCycle) return EtatCycle::SansSlot;
    auto& d = ctx.fs();
    std::string c = chemin(ctx);
    if (!d.estFichier(c)) return EtatCycle::Absent;
    auto f = d.ouvrir(c, Acces::Lecture);
    int64_t pos = positionSlot(cycle);
    // One byte of the slot is enough for it to count as present: cycle 503 starts at 513, so it is
    // Absent at 512 bytes but not at 513.
    if (pos > f->longueur()) return EtatCycle::Absent;
    return f->lire(pos, 1) == "M" ? EtatCycle::Marque : EtatCycle::Ouvert;
}

std::string messageNonAutorise(const std::string& cycle) { return "Cycle-repère "_w + cycle + " non autorisé"_w; }
std::string messageDejaMarque(const std::string& cycle) { return "Cycle-repère "_w + cycle + " déjà marqué"_w; }

std::string lireSlot(Contexte& ctx, int cycle, Partage partage)
{
    if (cycle < PremierCycle) throw ErreurSysteme(err::IndiceHorsLimites, chemin(ctx));
    auto f = ctx.fs().ouvrir(chemin(ctx), Acces::Lecture, partage);
    return f->lireExact(positionSlot(cycle), TailleSlot);
}

void ecrireSlot(Contexte& ctx, int cycle, const std::string& slot, Partage partage)
{
    if (cycle < PremierCycle || slot.size() != size_t(TailleSlot))
        throw ErreurSysteme(err::IndiceHorsLimites, chemin(ctx));
    auto f = ctx.fs().ouvrir(chemin(ctx), Acces::LectureEcriture, partage);
    // Slots are only added at the end: never leave a hole of unwritten bytes before one.
    int64_t pos = positionSlot(cycle);
    // Only whole slots count. With 600 bytes n is 2, so cycle 503 (position 513) may be written
    // over the partial tail, while 504 (position 769) is refused.
    int64_t n = f->longueur() / TailleSlot;
    if (pos > n * TailleSlot + 1) throw ErreurSysteme(err::FinFichier, chemin(ctx));
    f->ecrire(pos, slot);
}

Proposition proposerCycle(Contexte& ctx)
{
    Proposition p;
    auto f = ctx.fs().ouvrir(chemin(ctx), Acces::LectureEcriture);
    int64_t l = f->longueur();
    if (l == 0) {
        p.etat = Proposition::GuideVide;
        return p;
    }
    std::string tout = f->lireExact(1, size_t(l));
    int64_t n = l / TailleSlot;
    int64_t i = 1;
    while (i <= n && tout[size_t((i - 1) * TailleSlot)] == 'M') ++i;
    // Slot i stands for cycle i + 500, so i = 500 is already too far. Tested before the write
    // below, so an exhausted guide is not extended.
    if (i + 500 > DernierCycle) {
        p.etat = Proposition::Epuise;
        return p;
    }
    // The search ran past the last whole slot, so all n are marked, or there is none when the file
    // is shorter than one slot.
    if (i > n) {
        f->ecrire(n * TailleSlot + 1, slotVide());
        // A damaged tail shorter than a slot would otherwise follow the new slot.
        if (f->longueur() > (n + 1) * TailleSlot) f->tronquer((n + 1) * TailleSlot);
    }
    std::string c = std::to_string(i + 500);
    p.cycle = c.substr(c.size() - 3);
    return p;
}

std::vector<RangLot> rangsTeletrans(const Contexte& ctx)
{
    std::vector<RangLot> r;
    // Row 0 is skipped, so element k of the result is rank k + 1, the numbering
    // premiereMiseEnPlace relies on. A parameter missing from a short row reads as empty text.
    for (int t = 1; t <= ctx.nbTeletrans && t < int(ctx.tabTeletrans.size()); ++t) {
        const auto& p = ctx.tabTeletrans[size_t(t)];
        auto param = [&](size_t k) { return k < p.size() ? p[k] : std::string(); };
        r.push_back({param(2), param(3), param(9)});
    }
    return r;
}

std::optional<std::string> premiereMiseEnPlace(Contexte& ctx, const std::vector<RangLot>& rangs)
{
    std::string reponse = ctx.dlg().saisie("Premier cycle exemple 501, 511,...");
    int64_t premier = valeur(reponse);
    // Leaving here writes nothing, so the guide is as it was.
    if (premier < PremierCycle || premier > DernierCycle) return std::nullopt;

    std::string slot = slotVide();
    for (size_t k = 0; k < rangs.size() && k < size_t(MaxRangs); ++k) {
        int t = int(k) + 1;
        const auto& r = rangs[k];
        std::string invite = "Télétransmission rang "_w + nombreTexte(int64_t(t)) + "\r\n" + "Section" + r.sections +
                             "\r\n" + "Régime "_w + r.regimes + "\r\n" + "Caisse " + r.caisse + "\r\n\r\n" +
                             "Premier numéro de lot"_w;
        int64_t lot;
        // Repeats until the value is from 1 to 800, which also guarantees that the number fits its
        // three characters.
        do {
            lot = valeur(ctx.dlg().saisie(invite, {}, "1"));
        } while (lot < LotMin || lot > LotMax);
        ecrirePremierLot(slot, t, int(lot));
    }

    // The guide is written whole once every answer is known, so that an interrupted
    // set-up leaves it empty rather than half made.
    std::string tout;
    tout.reserve(size_t(premier - PremierCycle + 1) * TailleSlot);
    // Earlier cycles are filled in as marked, so that proposerCycle passes over them. For 511, ten
    // marked slots precede the open one, 2816 bytes in all, and the search stops at i = 11, cycle
    // 511.
    for (int64_t c = PremierCycle; c < premier; ++c) tout += slotMarque();
    tout += slot;
    ctx.fs().ecrireTout(chemin(ctx), tout);
    return std::to_string(premier);
}

} // namespace guidefac
