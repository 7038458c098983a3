/*
 * Exercises the guide file that tracks billing cycles: fixed slots of 256 bytes, where slot 1 is
 * cycle 501, slot 2 is 502 and so on up to 999. The first byte of a slot is M once the cycle is
 * marked, and the bytes after it hold the first lot number of each teletransmission rank. The
 * tests write a guide as raw bytes, call the guidefac functions on it, then read the bytes back to
 * check both the answer and what was stored. A first setup goes through scripted input boxes, so
 * their answers are queued before the call. The last test covers the separate PreFac marker file.
 */
#include <gtest/gtest.h>

#include "billing/guidefac.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "support/support.h"

namespace {

struct SiteGuide : essai::Site {
    SiteGuide()
    {
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "DRV";
        // Writing an empty file here makes the factures folder exist before a test runs.
        racine.ecrire("d/DORURIVU/factures/.garde", "");
    }
    void guide(const std::string& o) const { racine.ecrire("d/DORURIVU/guidefac.DRV", o); }
    std::string guide() const { return racine.lire("d/DORURIVU/guidefac.DRV"); }
};

std::string slots(const std::string& marques) // "MM " : one slot per character
{
    // Only the first byte of each slot is set; the other 255 are blank, so no rank has a lot
    // number yet.
    std::string r;
    for (char c : marques) r += std::string(1, c) + std::string(255, ' ');
    return r;
}

std::string inviteRang(int t, const std::string& sections, const std::string& regimes, const std::string& caisse)
{
    // The literal ends with a space and another is added, so the text reads "rang", two spaces,
    // then the number.
    return "Télétransmission rang "_w + " " + std::to_string(t) + "\r\nSection" + sections + "\r\nRégime "_w +
           regimes + "\r\nCaisse " + caisse + "\r\n\r\nPremier numéro de lot"_w;
}

TEST(GuideFac, Proposition)
{
    // longueurApres is the guide size after the call: a blank last slot leaves it unchanged, while
    // a marked one makes it grow by 256 bytes.
    struct Cas { std::string guide; std::string cycle; size_t longueurApres; };
    for (const Cas& c : std::vector<Cas>{{slots("M  "), "502", 768},
                                         {slots(" "), "501", 256},
                                         {slots("MMMMMMMMMMMM "), "513", 13 * 256},
                                         {slots("MM"), "503", 768},              // a blank slot is added
                                         {slots("M") + "  12", "502", 512}}) {   // a cut tail is replaced
        SiteGuide s;
        s.guide(c.guide);
        auto p = guidefac::proposerCycle(s.ctx);
        EXPECT_EQ(p.etat, guidefac::Proposition::Propose);
        EXPECT_EQ(p.cycle, c.cycle);
        std::string g = s.guide();
        EXPECT_EQ(g.size(), c.longueurApres);
        // When the guide grew, its last slot must be entirely blank. For the cut tail, 256 + 4
        // bytes become 512 and the stray "12" must be gone.
        if (g.size() > c.guide.size()) {
            EXPECT_EQ(g.substr(g.size() - 256), std::string(256, ' '));
        }
    }
}

TEST(GuideFac, GuideAbsentOuVide)
{
    SiteGuide s;
    EXPECT_EQ(guidefac::proposerCycle(s.ctx).etat, guidefac::Proposition::GuideVide);
    EXPECT_EQ(s.guide(), ""); // created empty
    // The second call meets the file the first one created, and an empty guide still gets no slot:
    // a first setup has to choose the starting cycle.
    EXPECT_EQ(guidefac::proposerCycle(s.ctx).etat, guidefac::Proposition::GuideVide);
}

TEST(GuideFac, PasDeCycleAuDelaDe999)
{
    SiteGuide s;
    // 499 marked slots cover 501 to 999. The next cycle would be 1000, which no longer fits in
    // three digits, so nothing is proposed and no slot is appended.
    s.guide(slots(std::string(499, 'M')));
    auto p = guidefac::proposerCycle(s.ctx);
    EXPECT_EQ(p.etat, guidefac::Proposition::Epuise);
    EXPECT_EQ(s.guide().size(), 499u * 256);
}

TEST(GuideFac, PremiereMiseEnPlaceEcritLeGuide)
{
    SiteGuide s;
    std::vector<guidefac::RangLot> rangs = {{"1,2", "01", "381"}, {"3", "02", "911"}, {"", "", ""}};
    // For rank 1 the answers 0, 801 and empty are refused and the same question comes back until 7
    // is given. Rank 3 shows that 800 is still accepted, and " 12" that a leading space does no
    // harm.
    s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "505")
        .attendSaisie(inviteRang(1, "1,2", "01", "381"), "0")
        .attendSaisie(inviteRang(1, "1,2", "01", "381"), "801")
        .attendSaisie(inviteRang(1, "1,2", "01", "381"), "")
        .attendSaisie(inviteRang(1, "1,2", "01", "381"), "7")
        .attendSaisie(inviteRang(2, "3", "02", "911"), " 12")
        .attendSaisie(inviteRang(3, "", "", ""), "800");
    auto c = guidefac::premiereMiseEnPlace(s.ctx, rangs);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, "505");
    s.dialogues->verifierFin();
    EXPECT_EQ(s.guide(), essai::dore("billing/data/guidefac_505.bin"));
    // The setup leaves slot 5 unmarked, so the normal proposal carries on with the cycle just
    // chosen.
    EXPECT_EQ(guidefac::proposerCycle(s.ctx).cycle, "505");
}

TEST(GuideFac, PremierCycleHorsBornesLaisseLeGuideVide)
{
    // Both sides of the range 501 to 999, then an empty and a non-numeric answer. The refusal
    // comes before any lot question and before anything is written.
    for (std::string r : {"500", "1000", "", "abc"}) {
        SiteGuide s;
        s.guide("");
        s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", r);
        EXPECT_FALSE(guidefac::premiereMiseEnPlace(s.ctx, {{"1", "01", "381"}})) << r;
        EXPECT_EQ(s.guide(), "");
    }
}

TEST(GuideFac, PremierCycle501Et512)
{
    {
        SiteGuide s;
        s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "501")
            .attendSaisie(inviteRang(1, "1", "01", "381"), "3");
        EXPECT_EQ(*guidefac::premiereMiseEnPlace(s.ctx, {{"1", "01", "381"}}), "501");
        std::string attendu(256, ' ');
        // Rank 1 starts right after the mark byte, and its number is right-aligned on three
        // characters.
        attendu.replace(1, 3, "  3");
        EXPECT_EQ(s.guide(), attendu);
    }
    {
        SiteGuide s;
        s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "512");
        EXPECT_EQ(*guidefac::premiereMiseEnPlace(s.ctx, {}), "512");
        // Starting at 512 marks the 11 slots of cycles 501 to 511, so the first open slot is the
        // twelfth.
        EXPECT_EQ(s.guide(), slots("MMMMMMMMMMM "));
    }
}

TEST(GuideFac, NumerosDeLotDansLeSlot)
{
    std::string slot = guidefac::slotVide();
    guidefac::ecrirePremierLot(slot, 10, 42);
    // Ranks are 6 bytes apart: rank 10 starts at offset 1 + 9 * 6 = 55.
    EXPECT_EQ(slot.substr(55, 3), " 42"); // bytes 56-58
    guidefac::ecrirePremierLot(slot, 1, 7);
    EXPECT_EQ(slot.substr(1, 3), "  7");
    EXPECT_EQ(guidefac::premierLot(slot, 10), 42);
    EXPECT_EQ(guidefac::premierLot(slot, 1), 7);
    // A blank lot number reads as 0.
    EXPECT_EQ(guidefac::premierLot(slot, 2), 0);
    guidefac::ecrirePremierLot(slot, 43, 998);
    // Rank 43 starts at 1 + 42 * 6 = 253 and fills the last three bytes of the slot. Rank 44 would
    // start at 259, so it must throw rather than lengthen the slot.
    EXPECT_EQ(slot.substr(253, 3), "998");
    EXPECT_EQ(slot.size(), 256u);
    EXPECT_THROW(guidefac::ecrirePremierLot(slot, 44, 1), ErreurSysteme);
}

TEST(GuideFac, EtatDesCyclesEtNomsDeFichiers)
{
    SiteGuide s;
    EXPECT_EQ(guidefac::etatCycle(s.ctx, 501), guidefac::EtatCycle::Absent);
    s.guide(slots("M "));
    // Cycle 500 lies before the first slot, so it has a state of its own, distinct from a cycle
    // past the end of the guide.
    EXPECT_EQ(guidefac::etatCycle(s.ctx, 500), guidefac::EtatCycle::SansSlot);
    EXPECT_EQ(guidefac::etatCycle(s.ctx, 501), guidefac::EtatCycle::Marque);
    EXPECT_EQ(guidefac::etatCycle(s.ctx, 502), guidefac::EtatCycle::Ouvert);
    EXPECT_EQ(guidefac::etatCycle(s.ctx, 503), guidefac::EtatCycle::Absent);
    EXPECT_EQ(guidefac::messageNonAutorise("503"), "Cycle-repère 503 non autorisé"_w);
    EXPECT_EQ(guidefac::messageDejaMarque("501"), "Cycle-repère 501 déjà marqué"_w);
    EXPECT_EQ(guidefac::cheminFacture(s.ctx, "512", 'B'), "D:\\DORURIVU\\factures\\FAC512-B.DRV");
    EXPECT_EQ(guidefac::cheminPreFac(s.ctx), "D:\\DORURIVU\\PreFac.DRV");

    std::string slot = guidefac::lireSlot(s.ctx, 502);
    guidefac::ecrirePremierLot(slot, 2, 15);
    guidefac::ecrireSlot(s.ctx, 502, slot);
    EXPECT_EQ(guidefac::premierLot(guidefac::lireSlot(s.ctx, 502), 2), 15);
    guidefac::ecrireSlot(s.ctx, 503, guidefac::slotVide()); // the next slot at the end
    EXPECT_EQ(s.guide().size(), 768u);
    // With three slots in the guide only 504 could be appended; writing 505 would leave a gap.
    EXPECT_THROW(guidefac::ecrireSlot(s.ctx, 505, guidefac::slotVide()), ErreurSysteme); // no hole
    EXPECT_THROW(guidefac::lireSlot(s.ctx, 504), ErreurSysteme);
}

TEST(GuideFac, MarqueurPreFac)
{
    SiteGuide s;
    EXPECT_FALSE(guidefac::preFacEnAttente(s.ctx));
    // The marker counts as pending through its content: once emptied it no longer does.
    s.racine.ecrire("d/DORURIVU/PreFac.DRV", "15/03/2026 10:00:00");
    EXPECT_TRUE(guidefac::preFacEnAttente(s.ctx));
    guidefac::viderPreFac(s.ctx);
    EXPECT_FALSE(guidefac::preFacEnAttente(s.ctx));
    EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "");
}

} // namespace
