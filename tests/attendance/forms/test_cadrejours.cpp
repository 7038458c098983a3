// Scripted sessions on the real day list and section change of the month screen.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "attendance/forms/cadrejours.h"
#include "attendance/forms/cadresection.h"
#include "attendance/forms/form14.h"
#include "attendance/site_mois.h"
#include "support/pilote.h"
#include "platform/cp1252.h"

using namespace essai;
using namespace essai::pilote;

namespace {
constexpr int J1 = EcranMois::ColJour1;
// Day 1 sits at ColJour1 itself, hence the minus one: day 10 is nine columns further.
int col(int jour) { return J1 + jour - 1; }
const std::string pleins = std::string(31, 'P');

// The month fixture with the screen opened on it. The screen is a member of the derived part, so
// it is destroyed before the site whose context it was built on.
struct Ecran : SiteMois {
    std::unique_ptr<Form14> f;
    Form14* ouvrir()
    {
        f = std::make_unique<Form14>(ctx);
        EXPECT_TRUE(f->charger());
        return f.get();
    }
    void option(int position)
    {
        souris(f->option(position), QEvent::MouseButtonPress);
        souris(f->option(position), QEvent::MouseButtonRelease);
    }
    void taper(QLineEdit* t, const char* texte)
    {
        t->setFocus();
        frappe(t, texte);
    }
};
}

// Walks four slots of March 2024, the third of them deleted, so the rows visited must be 1, 2,
// then 4. Each "OK" takes one of three paths: a good list is written and the next row comes up, a
// bad one is refused and the row stays, an empty one only moves on.
TEST(Frame4, DayListWalksTheMonthRowByRow)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "30062024"), fixe("MARTIN", "Paul", "", "", ""),
                  fixe("", "", "", "", ""), fixe("BERNARD", "Léa"_w, "", "", "")});
    s.ecrireMois("AD202403.001", {ad("1", "1", pleins), ad("2", "1", pleins), ad("0", "0", ""),
                                  ad("4", "2", "PPPPPPPPPPPPPPPPPPPPPPPPPPPPPXX")});
    Form14* f = s.ouvrir();
    CadreJours* c = f->Frame4();
    EXPECT_FALSE(c->isVisible());
    // From the header row where the opening leaves the cursor: the first case row.
    s.option(3);
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->title(), "3-Absences de DUPONT Marie (pc:30062024) 1");
    // Also holds when no widget of the application has the focus, as when its window is not the
    // active one.
    EXPECT_TRUE(c->Text1()->hasFocus() || !QApplication::focusWidget());

    s.taper(c->Text1(), "3,10,17");
    // The first Enter only moves to "OK"; nothing is applied until the second.
    touche(c->Text1(), Qt::Key_Return);
    EXPECT_TRUE(c->Command5()->hasFocus() || !QApplication::focusWidget());
    // Enter again presses "OK".
    touche(c->Command5(), Qt::Key_Return);
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "PPAPPPPPPAPPPPPPAPPPPPPPPPPPPPP"));
    Grille& g = f->ecran().grille1;
    EXPECT_EQ(g.texte(1, EcranMois::ColA), "3");
    // The month was full, so three absences leave 31 - 3 = 28 presences.
    EXPECT_EQ(g.texte(1, EcranMois::ColP), "28");
    EXPECT_EQ(g.cellule(1, col(10)).texteCouleur, couleurAD::rouge);
    EXPECT_EQ(g.ligne, 2);
    EXPECT_EQ(c->title(), "3-Absences de MARTIN Paul (pc:) 2");
    EXPECT_EQ(c->Text1()->text(), "");

    // Refused as a whole: the box turns yellow, nothing is written, the row stays.
    for (const char* refus : {"3,,5", "0", "32"}) {
        c->Text1()->clear();
        s.taper(c->Text1(), refus);
        clic(c->Command5());
        EXPECT_TRUE(c->Text1()->styleSheet().contains("255, 255, 0")) << refus;
        EXPECT_EQ(g.ligne, 2) << refus;
    }
    // Checked after all three refusals: "3,,5" holds two valid days, and neither may have been
    // written.
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "1", pleins));

    // An empty list moves on; the deleted slot is passed over.
    c->Text1()->clear();
    clic(c->Command5());
    EXPECT_EQ(g.ligne, 4);
    EXPECT_EQ(c->title(), QString::fromUtf8("3-Absences de BERNARD Léa (pc:) 4"));
    EXPECT_TRUE(c->Text1()->styleSheet().contains("255, 255, 255"));
    // A comma at the end is accepted, unlike the empty item inside "3,,5": day 5 alone becomes an
    // absence, and the two X at the end of the month are kept.
    s.taper(c->Text1(), "5,");
    clic(c->Command5());
    // The last row: the frame closes.
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(s.enreg("AD202403.001", 4), ad("4", "2", "PPPPAPPPPPPPPPPPPPPPPPPPPPPPPXX"));
    // The slot that was passed over must come out of the walk unchanged.
    EXPECT_EQ(s.enreg("AD202403.001", 3), ad("0", "0", ""));
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "1", pleins));

    // Escape and "Quitter" close it.
    s.option(3);
    ASSERT_TRUE(c->isVisible());
    touche(c->Text1(), Qt::Key_Escape);
    EXPECT_FALSE(c->isVisible());
    s.option(3);
    // The press alone closes the frame; no release is sent.
    souris(c->Command7(), QEvent::MouseButtonPress);
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

// In mode "P" the same list enters presences: on an empty month, "1,2" gives "PP", counted as 2
// presences and 0 absences. The month has a single row, so the frame closes after it.
TEST(Frame4, ModePEntersPresences)
{
    Ecran s;
    s.ctx.modeSaisie = "P";
    s.ecrireMois("AD202403.001", {ad("1", "1", "")});
    Form14* f = s.ouvrir();
    s.option(3);
    CadreJours* c = f->Frame4();
    EXPECT_TRUE(c->title().startsWith(QString::fromUtf8("3-Présences de ")));
    s.taper(c->Text1(), "1,2");
    clic(c->Command5());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", "PP"));
    EXPECT_EQ(f->ecran().grille1.texte(1, EcranMois::ColP), "2");
    EXPECT_EQ(f->ecran().grille1.texte(1, EcranMois::ColA), "0");
}

TEST(Frame4, EmptyMonthOpensNothing)
{
    // No month file is written, so the grid has no case row for the list to start on.
    Ecran s;
    Form14* f = s.ouvrir();
    s.option(3);
    EXPECT_FALSE(f->Frame4()->isVisible());
}

TEST(Frame3, SectionChangeOfTheCurrentRow)
{
    Ecran s;
    // Section numbers run from 1 to 12 here, which makes 0 and 13 the nearest refused values on
    // either side.
    s.ctx.nbSections = 12;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", ""), fixe("MARTIN", "Paul", "", "", "")});
    s.ecrireMois("AD202403.001", {ad("1", "1", pleins), ad("2", "12", pleins)});
    Form14* f = s.ouvrir();
    CadreSection* c = f->Frame3();
    // On the header row there is no case to move.
    s.option(5);
    EXPECT_FALSE(c->isVisible());

    cliquer(f->grille1(), 2, EcranMois::ColDossier);
    s.option(5);
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->title(), "MARTIN Paul (pc:) 2");
    EXPECT_EQ(c->Text2()->text(), "12");
    for (const char* refus : {"0", "13"}) {
        c->Text2()->clear();
        s.taper(c->Text2(), refus);
        touche(c->Text2(), Qt::Key_Return);
        clic(c->Command3());
        EXPECT_TRUE(c->isVisible()) << refus;
        // A refusal empties the box and leaves the frame open, so the next value can be typed
        // straight away.
        EXPECT_EQ(c->Text2()->text(), "") << refus;
    }
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "12", pleins));
    s.taper(c->Text2(), "3");
    clic(c->Command3());
    EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "3", pleins));
    // Records are 38 bytes long, so the second starts at offset 38, with its section on two
    // characters at offset 5. Going from "12" to "3" must blank the second character too, or the
    // old "2" would remain and read as 32.
    EXPECT_EQ(s.lireMois("AD202403.001").substr(38 + 5, 2), "3 ");
    EXPECT_EQ(f->ecran().grille1.texte(2, EcranMois::ColS), "3");
    // The neighbouring record shows that only the current row was rewritten.
    EXPECT_EQ(s.enreg("AD202403.001", 1), ad("1", "1", pleins));

    // "Annuler" changes nothing.
    s.option(5);
    c->Text2()->clear();
    s.taper(c->Text2(), "7");
    souris(c->Command4(), QEvent::MouseButtonPress);
    EXPECT_FALSE(c->isVisible());
    // The 7 was typed but never confirmed, so the file still holds section 3.
    EXPECT_EQ(s.enreg("AD202403.001", 2), ad("2", "3", pleins));
}
