/*
 * Covers the edits made to one case from the open month screen: typing a list of days and changing
 * the section. A text becomes a list of days, the list is applied to a grid row, and the change
 * reaches both the month file and the grid. The fixture opens the screen after the files are
 * written, and several tests then alter or inspect the file behind it to show which bytes the edit
 * touches. The mode in the context decides whether the listed days become absences or presences.
 */
#include <gtest/gtest.h>

#include "attendance/ecranmois.h"
#include "attendance/listejours.h"
#include "attendance/site_mois.h"
#include "platform/cp1252.h"

using namespace essai;

namespace {
constexpr int J1 = EcranMois::ColJour1;
int col(int jour) { return J1 + jour - 1; }
const std::string pleins = std::string(31, 'P');

// Owns the screen, so the reference given by ouvrir() holds until the next call replaces it. Files
// and context settings that the screen depends on go before that call.
struct Liste : SiteMois {
    std::unique_ptr<EcranMois> e;
    EcranMois& ouvrir()
    {
        e = std::make_unique<EcranMois>(ctx);
        EXPECT_TRUE(e->AFFICHE());
        return *e;
    }
};
}

TEST(ListeJours, ParsesOrRefusesTheWholeList)
{
    using V = std::vector<int>;
    // An empty list is a valid answer and differs from nullopt, which means the text was refused.
    // Decimals are rounded, 2.6 giving 3. One trailing comma is tolerated, but an empty item in
    // the middle or a lone comma refuses everything.
    struct Cas { const char* texte; std::optional<V> attendu; } cas[] = {
        {"3,10,17", V{3, 10, 17}}, {"5,", V{5}}, {" 5 ", V{5}}, {"", V{}}, {"   ", V{}},
        {"2.6,31", V{3, 31}}, {"3,,5", std::nullopt}, {"0", std::nullopt}, {"32", std::nullopt},
        {"4,x", std::nullopt}, {",", std::nullopt},
    };
    for (auto& c : cas) EXPECT_EQ(joursDeListe(c.texte), c.attendu) << c.texte;
}

TEST(ListeJours, ModeASetsRedAbsencesAndWritesOnlyThoseDays)
{
    Liste s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPXX"), ad("2", "1", pleins)});
    EcranMois& e = s.ouvrir();
    // Another workstation types on day 25 meanwhile.
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPPPPPPPPPPPPPPPPPPPXPPPPXX"), ad("2", "1", pleins)});
    // The row is merged with the record as it now stands in the file. The X typed elsewhere on day
    // 25 therefore survives and also shows up in the grid.
    ASSERT_TRUE(appliquerJours(s.ctx, e, 1, *joursDeListe("3,10,17")));
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "PPAPPPPPPAPPPPPPAPPPPPPPXPPPPXX"));
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "1", pleins));
    Grille& g = e.grille1;
    EXPECT_EQ(g.texte(1, col(3)), "A");
    EXPECT_EQ(g.cellule(1, col(3)).texteCouleur, couleurAD::rouge);
    EXPECT_EQ(g.texte(1, col(25)), "X");
    EXPECT_EQ(g.texte(1, EcranMois::ColA), "3");
    // X counts as present: 31 days less the 3 new absences gives 28.
    EXPECT_EQ(g.texte(1, EcranMois::ColP), "28");
}

TEST(ListeJours, ModePSetsPresencesOverAnyCode)
{
    Liste s;
    s.ctx.modeSaisie = "P";
    s.ecrireMois("AD202403.001", {ad("1", "1", "..F<")});
    EcranMois& e = s.ouvrir();
    // Day 2 is not in the list and keeps its ".", so "..F<" becomes "P.PP" with three presences.
    ASSERT_TRUE(appliquerJours(s.ctx, e, 1, {1, 3, 4}));
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "P.PP"));
    EXPECT_EQ(e.grille1.texte(1, EcranMois::ColP), "3");
    EXPECT_EQ(e.grille1.texte(1, EcranMois::ColA), "0");
    EXPECT_EQ(e.grille1.cellule(1, col(1)).texteCouleur, couleurAD::noir);
}

TEST(ListeJours, WalkSkipsDeletedSlotsAndHeader)
{
    Liste s;
    s.ecrireMois("AD202403.001", {ad("1", "1", pleins), ad("0", "0", ""), ad("3", "2", pleins)});
    EcranMois& e = s.ouvrir();
    EXPECT_EQ(ligneCasSuivante(e, 0), 1);
    EXPECT_EQ(ligneCasSuivante(e, 2), 3);
    // Row 0 is the header, so 0 can safely mean that no further case exists.
    EXPECT_EQ(ligneCasSuivante(e, 4), 0);
    // Nothing is written on the header row or a deleted slot.
    EXPECT_FALSE(appliquerJours(s.ctx, e, 0, {2}));
    EXPECT_FALSE(appliquerJours(s.ctx, e, 2, {2}));
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("0", "0", ""));
}

TEST(ListeJours, Captions)
{
    Liste s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "30062024")});
    s.ecrireMois("AD202403.001", {ad("1", "1", pleins)});
    EcranMois& e = s.ouvrir();
    EXPECT_EQ(legendeListe(s.ctx, e, 1), "3-Absences de DUPONT Marie (pc:30062024) 1");
    s.ctx.modeSaisie = "P";
    EXPECT_EQ(legendeListe(s.ctx, e, 1), "3-Présences de DUPONT Marie (pc:30062024) 1"_w);
    EXPECT_EQ(legendeSection(e, 1), "DUPONT Marie (pc:30062024) 1");
}

TEST(ChangementSection, WritesBytes6And7)
{
    Liste s;
    // The upper bound for a section: 12 is valid here while 13 is refused.
    s.ctx.nbSections = 12;
    s.ecrireMois("AD202403.001", {ad("1", "12", pleins), ad("2", "1", pleins)});
    EcranMois& e = s.ouvrir();
    // The rows run in order on the same record. The refused texts must leave the initial "12",
    // then " 3 " is trimmed and stored as "3 ", and "11" replaces it.
    struct Cas { const char* texte; IssueSection issue; const char* octets; } cas[] = {
        {"0", IssueSection::Refusee, "12"}, {"13", IssueSection::Refusee, "12"},
        {"", IssueSection::Refusee, "12"}, {"2a", IssueSection::Refusee, "12"},
        {" 3 ", IssueSection::Ecrite, "3 "}, {"11", IssueSection::Ecrite, "11"},
    };
    for (auto& c : cas) {
        EXPECT_EQ(changerSection(s.ctx, e, 1, c.texte), c.issue) << c.texte;
        EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", c.octets, pleins)) << c.texte;
    }
    EXPECT_EQ(e.grille1.texte(1, EcranMois::ColS), "11");
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "1", pleins));
}
