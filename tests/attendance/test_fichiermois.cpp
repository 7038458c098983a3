/*
 * Checks the fixed 38-byte attendance record and the functions that read, patch, rewrite and
 * extend a month file made of such records. A record is five bytes of case number, two of section
 * and 31 day codes, so a file is sound when its length is a multiple of 38. Most tests write a
 * month through the site fixture, call one function on the current month's path, then compare the
 * raw bytes. The busy-file tests hold a second handle on the month and script the dialog that
 * decides whether the write goes on.
 */
#include <gtest/gtest.h>

#include "attendance/fichiermois.h"
#include "attendance/site_mois.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;

TEST(EnregAD, PlacesNumberSectionAndDays)
{
    // Number and section are left-justified and blank-padded to 5 and 2 bytes. 32767 fills its
    // field, so "327673 " has no gap before the section and can be split by position alone.
    struct Cas { int64_t numero, section; std::string attendu; } cas[] = {
        {5, 1, "5    1 "}, {12, 12, "12   12"}, {32767, 3, "327673 "}, {0, 0, "0    0 "},
    };
    for (auto& c : cas) {
        EnregAD e = EnregAD::nouveau(c.numero, c.section, "P.A");
        EXPECT_EQ(e.octets, c.attendu + "P.A" + std::string(28, ' ')) << c.numero;
        EXPECT_EQ(e.numero(), c.numero);
        EXPECT_EQ(e.section(), c.section);
    }
    // A free slot keeps the full 38 bytes with number 0 and section 0, so the records after it
    // keep their positions.
    EXPECT_EQ(EnregAD::emplacementVide().octets, "0    0 " + std::string(31, ' '));
}

TEST(EnregAD, RebuildFromRowTakesValuesAndFirstCharacters)
{
    // Texts are normalised by value: "007" is stored as "7    " and " 2" as "2 ". Index 0 of the
    // vector is day 1, hence index 30 lands in the last byte of the record.
    std::vector<std::string> jours(31);
    jours[0] = "P";
    jours[2] = "XY"; // only the first character is written
    jours[30] = ".";
    EnregAD e = EnregAD::depuisLigne("007", " 2", jours);
    EXPECT_EQ(e.octets, "7    2 P X" + std::string(27, ' ') + ".");
    // An emptied row is the deleted slot.
    EXPECT_EQ(EnregAD::depuisLigne("", "", std::vector<std::string>(31)).octets,
              EnregAD::emplacementVide().octets);
}

TEST(EnregAD, ReadsNumbersByValue)
{
    EXPECT_EQ(EnregAD(ad("  12", "1", "")).numero(), 12);
    // A blank number reads as zero, which marks the slot as free just as a written "0" does.
    EXPECT_TRUE(EnregAD(ad("", "", "")).estEmplacementVide());
    // Day codes left in the record do not make the slot occupied.
    EXPECT_TRUE(EnregAD(ad("0", "0", "PPP")).estEmplacementVide());
    EXPECT_EQ(EnregAD(ad("5", "12", "")).section(), 12);
    // Days count from 1, so code(3) is the third day byte, at offset 9 of the record.
    EXPECT_EQ(EnregAD(ad("5", "1", "..X")).code(3), 'X');
}

TEST(CheminMois, DecadeFolderAndName)
{
    SiteMois s;
    // The folder takes the first three digits of the year: 2024 goes to base202, 2019 to base201
    // and 2030 to base203.
    EXPECT_EQ(cheminMois(s.ctx, 2024, 3), "D:\\VBKRX\\base202\\AD202403.001");
    EXPECT_EQ(cheminMois(s.ctx, 2019, 12), "D:\\VBKRX\\base201\\AD201912.001");
    EXPECT_EQ(cheminMois(s.ctx, 2030, 1), "D:\\VBKRX\\base203\\AD203001.001");
    EXPECT_EQ(cheminMoisCourant(s.ctx), "D:\\VBKRX\\base202\\AD202403.001");
}

TEST(LireMois, LengthDecidesTheRecords)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "P"), ad("2", "1", "A")});
    auto v = lireMois(s.ctx.fs(), cheminMoisCourant(s.ctx));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[1].code(1), 'A');

    // Two records and one stray byte make 2 * 38 + 1 = 77, which no whole number of records can
    // give, so the read is refused instead of dropping the tail.
    s.racine.ecrire("d/VBKRX/base202/AD202403.001", ad("1", "1", "P") + ad("2", "1", "A") + "Z");
    try {
        lireMois(s.ctx.fs(), cheminMoisCourant(s.ctx));
        FAIL() << "a 77-byte file was read";
    } catch (const MoisEndommage& e) {
        EXPECT_EQ(e.message(), "Erreur très grave fichier D:\\VBKRX\\base202\\AD202403.001  77"_w);
        EXPECT_EQ(e.message(false), "Erreur très grave fichier D:\\VBKRX\\base202\\AD202403.001"_w);
    }
}

TEST(LireMois, MissingMonthIsCreatedEmpty)
{
    SiteMois s;
    EXPECT_TRUE(lireMois(s.ctx.fs(), cheminMois(s.ctx, 2024, 5)).empty());
    EXPECT_EQ(s.lireMois("AD202405.001"), "");
    // With false as the last argument a missing month is an error instead of being created.
    EXPECT_THROW(lireMois(s.ctx.fs(), cheminMois(s.ctx, 2024, 6), false), ErreurSysteme);
}

TEST(ModifierEnreg, PatchesOnlyItsRecord)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP"), ad("2", "1", "PPP")});
    // Record numbers start at 1, so record 2 covers bytes 38 to 75. Changing its day 2 turns PPP
    // into PAP and must leave the first 38 bytes as they were.
    auto e = modifierEnreg(s.ctx, cheminMoisCourant(s.ctx), 2, [](EnregAD& x) { x.setCode(2, 'A'); });
    ASSERT_TRUE(e);
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", "PPP") + ad("2", "1", "PAP"));
}

TEST(ModifierEnreg, NeverCreatesARecordBeyondTheEnd)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP")});
    // The callback changes nothing, yet the call must throw: writing record 3 after a single
    // record would stretch the file and leave a hole at record 2.
    EXPECT_THROW(modifierEnreg(s.ctx, cheminMoisCourant(s.ctx), 3, [](EnregAD&) {}), ErreurSysteme);
    EXPECT_EQ(s.lireMois("AD202403.001").size(), 38u);
}

namespace {
// Answers the busy box by letting go of the other workstation's open.
struct DialoguesLiberant : DialoguesScriptes {
    // Points at the test's own handle and does not own it. It must be set before a busy message is
    // answered with OK, since that answer resets it.
    std::unique_ptr<Fichier>* tenu = nullptr;
    int reponse = vb::OK;
    int vusOccupe = 0;
    int message(const std::string& t, int b, const std::string& titre) override
    {
        if (t == "Patientez Fichier ou Dossier réservé !!! "_w) {
            ++vusOccupe;
            // The handle is closed before OK is returned, so the file is already free when the
            // caller tries again.
            if (reponse == vb::OK) tenu->reset();
            return reponse;
        }
        return DialoguesScriptes::message(t, b, titre);
    }
};
}

TEST(ModifierEnreg, BusyFileIsAskedAboutThenWritten)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP")});
    auto d = std::make_unique<DialoguesLiberant>();
    // The context takes ownership of the dialogs, so a plain pointer is kept to set them up and to
    // read the count afterwards.
    auto* dl = d.get();
    s.ctx.dialogues = std::move(d);
    // Another workstation writing the month.
    std::unique_ptr<Fichier> autre = s.ctx.fs().ouvrir(cheminMoisCourant(s.ctx), Acces::LectureEcriture,
                                                       Partage::VerrouEcriture);
    dl->tenu = &autre;
    auto e = modifierEnreg(s.ctx, cheminMoisCourant(s.ctx), 1, [](EnregAD& x) { x.setCode(1, 'A'); });
    EXPECT_TRUE(e);
    // One question is enough, because the retry after OK finds the file released.
    EXPECT_EQ(dl->vusOccupe, 1);
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "APP"));
}

TEST(ModifierEnreg, GivingUpOnABusyFileWritesNothing)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP")});
    auto d = std::make_unique<DialoguesLiberant>();
    auto* dl = d.get();
    // Cancel leaves the other handle open, so the call has to give up and return an empty result.
    dl->reponse = vb::Cancel;
    s.ctx.dialogues = std::move(d);
    std::unique_ptr<Fichier> autre = s.ctx.fs().ouvrir(cheminMoisCourant(s.ctx), Acces::LectureEcriture,
                                                       Partage::VerrouEcriture);
    dl->tenu = &autre;
    auto e = modifierEnreg(s.ctx, cheminMoisCourant(s.ctx), 1, [](EnregAD& x) { x.setCode(1, 'A'); });
    EXPECT_FALSE(e);
    autre.reset();
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "PPP"));
}

TEST(ModifierMois, WritesBackWhatItReadUnderTheLock)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPP"), ad("0", "0", ""), ad("2", "2", "PAPP")});
    // The callback receives the free slot too. Blanking its day 2 changes nothing, and the slot
    // must stay between the two cases so that record 2 keeps its place.
    auto v = modifierMois(s.ctx, cheminMoisCourant(s.ctx), [](std::vector<EnregAD>& e) {
        for (auto& x : e) x.setCode(2, ' ');
    });
    ASSERT_TRUE(v);
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", "P PP") + ad("0", "0", "") + ad("2", "2", "P PP"));
}

TEST(AjouterEnregs, AppendsAfterTheLastRecordFound)
{
    SiteMois s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "P")});
    auto k = ajouterEnregs(s.ctx, cheminMoisCourant(s.ctx),
                           {EnregAD::nouveau(7, 1, "PP"), EnregAD::nouveau(8, 2, "AA")});
    ASSERT_TRUE(k);
    EXPECT_EQ(*k, 2);
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", "P") + ad("7", "1", "PP") + ad("8", "2", "AA"));
    // A damaged tail is never overwritten.
    s.racine.ecrire("d/VBKRX/base202/AD202403.001", ad("1", "1", "P") + "12");
    // 38 + 2 = 40 bytes is not a whole number of records, and appending there would shift the new
    // record off its 38-byte boundary.
    EXPECT_THROW(ajouterEnregs(s.ctx, cheminMoisCourant(s.ctx), {EnregAD::nouveau(9, 1, "")}), MoisEndommage);
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", "P") + "12");
}
