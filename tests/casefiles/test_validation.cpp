/*
 * Checks the rules a card must pass before it is saved. Carte builds a card that passes, a test
 * spoils or changes cells through fixer, and valider returns the first fault with its message,
 * page and cell, or nothing. valider also rewrites cells in their trimmed form, so the grids it
 * receives are changed by the call. Most rules are rows of one table, and the tests after it cover
 * trimming, page order, the blank identity, length limits and dates.
 */
#include <gtest/gtest.h>

#include "casefiles/fiche.h"
#include "casefiles/masque.h"
#include "casefiles/validation.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {

using validation::valider;

// A card of the shipped dictionary with a valid identity, two care authorisations and one
// event line.
struct Carte {
    essai::SiteDossiers site;
    // ctx refers into site and f is built from ctx; members are initialised in order of
    // declaration, so these three must keep their order.
    Contexte& ctx = site.ctx;
    Fiche f{ctx};
    Carte()
    {
        f.construire(4000);
        f.preparerNouveau();
        fixer(0, "NOM1", "Martin");
        fixer(0, "DAT1", "01092025");
        fixer(0, "ANN1", "<1> Section A");
        // The page is selected before colonnePlus so that the added column is the second care
        // authorisation, which cases with pc = 2 write to.
        ctx.dossiers.pageFiche = fiche::PagePC;
        f.colonnePlus();
        // A heading row and one event line, the line being row 1 as cellule expects.
        f.grille1[4].setLignes(2);
    }
    static const std::string& liste(const Contexte& c, int p)
    {
        return p == 0 ? c.dossiers.rubFiche : p == 1 ? c.dossiers.rubCodes : p == 2 ? c.dossiers.rubSuite : c.dossiers.rubPC;
    }
    // The cell of a rubric on a page; on the PC page, of care authorisation e.
    std::pair<int, int> cellule(int p, const std::string& code, int e = 1)
    {
        // The events page lies the other way round: its rubrics run across the columns and each
        // event is a row.
        if (p == 4) return {1, positionRubrique(ctx.dossiers.rubEvenements, code) - 1};
        // positionRubrique counts from 1 and grid rows from 0, hence the subtraction.
        int r = positionRubrique(liste(ctx, p), code) - 1;
        // Authorisations take every second column: the first is in column 2, the second in column
        // 4.
        return {r, p == 3 ? 2 * e : 2};
    }
    void fixer(int p, const std::string& code, const std::string& v, int e = 1)
    {
        auto [r, c] = cellule(p, code, e);
        // A negative row means the code is not in the page's list. The assertion leaves fixer
        // before the grid is touched, but does not stop the calling test.
        ASSERT_GE(r, 0) << code;
        f.grille1[size_t(p)].setTexte(r, c, v);
    }
    std::string texte(int p, const std::string& code, int e = 1)
    {
        auto [r, c] = cellule(p, code, e);
        return f.grille1[size_t(p)].texte(r, c);
    }
};

// One cell changed on an otherwise valid card, with the label expected in the message; pc picks
// the care authorisation and counts on page 3 alone.
struct Cas {
    int page;
    const char* code;
    const char* valeur;
    const char* libelle; // nullptr: the card passes
    int pc = 1;
};

const Cas cas[] = {
    {0, "NOM1", "", "Nom de l'enfant"},
    {0, "NOM1", "1Martin", "Nom de l'enfant"},
    {0, "NOM1", "\xC9lise", "Nom de l'enfant"},
    {0, "NOM1", "martin", nullptr},
    {0, "ANN1", "", "Section"},
    {0, "DAT1", "", "Date d'admission"},
    {0, "SEX1", "2", "Sexe"},
    {0, "SEX1", "<2> Masculin", nullptr},
    {0, "THE2", "<9> ???", nullptr},
    {0, "DAT1", "29021900", nullptr},
    {0, "DAT1", "29022024", nullptr},
    {0, "DAT1", "31042020", "Date d'admission"},
    {0, "DAT1", "00012020", "Date d'admission"},
    {0, "DAT1", "01132020", "Date d'admission"},
    {0, "DAT1", "01001999", "Date d'admission"},
    {0, "DAT1", "01011899", "Date d'admission"},
    {0, "DAT1", "01012041", "Date d'admission"},
    {0, "DAT1", "0101202", "Date d'admission"},
    {0, "DAT1", "010120201", "Date d'admission"},
    {0, "DAT2", "29022021", "Date de sortie"},
    {0, "DAT2", "", nullptr},
    {0, "DAT3", "31122040", nullptr},
    {0, "DAT3", "3112204O", "Date de naissance"},
    {0, "ADR3", "2920", "Code postal et ville"},
    {0, "ADR3", "2A004 Ajaccio", "Code postal et ville"},
    {0, "ADR3", "29200 Brest", nullptr},
    {0, "ADR3", "", nullptr},
    {1, "C011", "12", "Code 1"},
    {1, "C201", "<7> Sept", nullptr},
    {2, "RYT1", "3", "Rythme"},
    {3, "NOM2", "2Martin", "Nom de l'assur\xE9"},
    {3, "NOM2", "", nullptr},
    {3, "ADR6", "75", "Code postal et ville"},
    {3, "ADR6", "75001 Paris", nullptr},
    {3, "NSS1", "28507751234567", "Num\xE9ro de s\xE9" "curit\xE9 sociale"},
    {3, "NSS1", "2 85 07 75 123 45X6", "Num\xE9ro de s\xE9" "curit\xE9 sociale"},
    {3, "CLE1", "123", "Cl\xE9"},
    {3, "CLE1", "12", nullptr},
    {3, "CEN1", "12345", "Centre de paiement"},
    {3, "CAI1", "1234", "Caisse"},
    {3, "CAI1", "123", nullptr},
    {3, "OVD1", "x", "Ouverture des droits (O/N)"},
    {3, "OVD1", "OUI", "Ouverture des droits (O/N)"},
    {3, "OVD1", "y", nullptr},
    {3, "TAU1", "19", "Taux"},
    {3, "TAU1", "101", "Taux"},
    {3, "TAU1", "abc", "Taux"},
    {3, "TAU1", "20", nullptr},
    {3, "TAU1", "100 %", nullptr},
    {3, "TAU1", "", nullptr},
    {3, "TPA1", "1", "R\xE9gime tiers payant"},
    {3, "DAT4", "32012020", "D\xE9" "but de prise en charge"},
    {3, "DAT5", "3101202", "Fin de prise en charge"},
    {3, "DAT6", "31022020", "Fin des droits"},
    {3, "DAT7", "01012041", "Date d'accord"},
    {3, "DAT22", "00002020", "Date demande"},
    {3, "DAT22", "15082026", nullptr},
    {3, "CAI1", "1234", "Caisse", 2},
    {3, "DAT4", "1", "D\xE9" "but de prise en charge", 2},
    {4, "MED1", "32012020", "Date"},
    {4, "MED1", "15032026", nullptr},
    {4, "MED2", "3", "Objet-1"},
    {4, "MED2", "<3> Bilan", nullptr},
};

} // namespace

TEST(Validation, TableDesRegles)
{
    for (const Cas& k : cas) {
        // A new card for each row, so neither the former value nor the trimming done by valider
        // carries over.
        Carte c;
        c.fixer(k.page, k.code, k.valeur, k.pc);
        auto f = valider(c.ctx, c.f.grille1, c.f.notes);
        SCOPED_TRACE(std::string(k.code) + " = " + k.valeur);
        if (!k.libelle) {
            EXPECT_FALSE(f) << (f ? f->message : "");
            continue;
        }
        ASSERT_TRUE(f);
        // Pages are numbered from 0 in the code and from 1 in the message, which has two blanks
        // before the number.
        EXPECT_EQ(f->message, "Erreur Page  " + std::to_string(k.page + 1) + " " + k.libelle);
        EXPECT_EQ(f->page, k.page);
        auto [r, col] = c.cellule(k.page, k.code, k.pc);
        // The fault must point at the very cell that was changed: the row follows the rubric on
        // pages 0 to 3, the column on page 4.
        EXPECT_EQ(f->ligne, r);
        EXPECT_EQ(f->colonne, col);
        EXPECT_EQ(f->examinerPC, k.page == 3);
    }
}

TEST(Validation, CellulesRognees)
{
    Carte c;
    c.fixer(0, "NOM1", "  Martin ");
    c.fixer(3, "NSS1", " 2 85 07.75 123-456 ", 2);
    c.fixer(3, "OVD1", " o ");
    EXPECT_FALSE(valider(c.ctx, c.f.grille1, c.f.notes));
    EXPECT_EQ(c.texte(0, "NOM1"), "Martin");
    // The number also loses its inner blanks, dots and dashes, leaving 13 digits. The table shows
    // 14 digits being refused.
    EXPECT_EQ(c.texte(3, "NSS1", 2), "2850775123456");
    EXPECT_EQ(c.texte(3, "OVD1"), "o");
}

TEST(Validation, PremiereFauteDansLOrdreDesPages)
{
    Carte c;
    // The faults are entered from the last page to the first, so the result can come only from the
    // order in which valider looks. Page index 1 wins and is shown as 2.
    c.fixer(4, "MED1", "1");
    c.fixer(3, "TAU1", "5");
    c.fixer(1, "C011", "4");
    auto f = valider(c.ctx, c.f.grille1, c.f.notes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Erreur Page  2 Code 1");
    EXPECT_FALSE(f->examinerPC);
}

TEST(Validation, IdentiteVideSaufSectionPasse)
{
    Carte c;
    c.fixer(0, "NOM1", "");
    c.fixer(0, "DAT1", "");
    c.fixer(0, "ANN1", "");
    EXPECT_FALSE(valider(c.ctx, c.f.grille1, c.f.notes));
    c.fixer(0, "ANN1", "1"); // the section alone is not looked at
    EXPECT_FALSE(valider(c.ctx, c.f.grille1, c.f.notes));
    // A first name means the identity has been started, so the name becomes compulsory again.
    c.fixer(0, "PRE1", "Paul");
    auto f = valider(c.ctx, c.f.grille1, c.f.notes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Erreur Page  1 Nom de l'enfant");
}

TEST(Validation, ValeurPlusLongueQueSaLongueurRefusee)
{
    Carte c;
    c.fixer(0, "PRE1", std::string(10000, 'e'));
    auto f = valider(c.ctx, c.f.grille1, c.f.notes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Erreur Page  1 Pr\xE9nom\r\nTexte trop long : 9999 caract\xE8res au plus");
    // One character fewer is exactly the limit and passes.
    c.fixer(0, "PRE1", std::string(9999, 'e'));
    EXPECT_FALSE(valider(c.ctx, c.f.grille1, c.f.notes));
    // A coded value is stored as its code: its label does not count.
    c.fixer(0, "SEX1", "<2> " + std::string(10000, 'l'));
    EXPECT_FALSE(valider(c.ctx, c.f.grille1, c.f.notes));
    // A note is measured in its stored form.
    c.f.notes[1] = "X" + std::string(99, ' ') + std::string(9900, 'n');
    // The note is 1 + 99 + 9900 = 10000 characters, one too many. It is the second entry of notes,
    // so the fault points at column 4, that of the second authorisation.
    f = valider(c.ctx, c.f.grille1, c.f.notes);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->message, "Erreur Page  4 Texte\r\nTexte trop long : 9999 caract\xE8res au plus");
    EXPECT_EQ(f->colonne, 4);
}

TEST(Validation, RegleDesDates)
{
    // 1900 counts as a leap year here, unlike in the Gregorian calendar, so a general date library
    // would not give the same answers. 2100 lies beyond the last accepted year, 2040.
    EXPECT_TRUE(validation::dateValide("29021900"));
    EXPECT_FALSE(validation::dateValide("29022100"));
    EXPECT_FALSE(validation::dateValide("29022023"));
    EXPECT_TRUE(validation::dateValide("31122040"));
    EXPECT_TRUE(validation::dateValide("30112020"));
    EXPECT_FALSE(validation::dateValide("31112020"));
    // Empty text is not a date at this level, yet valider lets a blank DAT2 pass: whether a date
    // may be left out is decided outside dateValide.
    EXPECT_FALSE(validation::dateValide(""));
}
