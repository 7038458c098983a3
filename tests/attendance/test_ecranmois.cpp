/*
 * Drives the month entry screen against real month and summary files and compares the grid with
 * the bytes on disk. A test writes its files, opens the screen with AFFICHE, places the cursor
 * with allerA, then sends keys or double-clicks; codes reach the month file at once, while FIN
 * carries the attendance dates to the summary file. Replies to message and input boxes must be
 * queued before the action that shows them. Screens opened on the same context stand for two
 * workstations, since each has its own grid over the shared file.
 */
#include <gtest/gtest.h>

#include "attendance/ecranmois.h"
#include "attendance/site_mois.h"
#include "casefiles/journal.h"
#include "casefiles/verrousite.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;

namespace {
constexpr int J1 = EcranMois::ColJour1;
// Turns a day of the month into its grid column: day 1 is J1 and day 31 is J1 + 30.
int col(int jour) { return J1 + jour - 1; }

// Owns the screen under test. Files have to be written before ouvrir, because the grid is filled
// at that moment.
struct Ecran : SiteMois {
    std::unique_ptr<EcranMois> e;
    EcranMois& ouvrir()
    {
        // A second call destroys the earlier screen, so references returned before it no longer
        // hold; tests needing two screens build the other one themselves.
        e = std::make_unique<EcranMois>(ctx);
        EXPECT_TRUE(e->AFFICHE());
        return *e;
    }
    // Reads the record from disk, not from the grid; k starts at 1, so record 2 covers bytes 38 to
    // 75.
    std::string enregMars(int k) { return enreg("AD202403.001", k); }
};
}

// ---------------------------------------------------------------- month box

TEST(BoiteMois, ChecksMonthThenYear)
{
    // The month is stored before the year is checked, so a refused year leaves "03" beside the
    // untouched "yyyy", while a refused month leaves both values alone. "2.6" is rounded to month
    // 03. The accepted years run from 2010 to 2030, with 2009 and 2031 just outside.
    struct Cas { const char* mois; const char* annee; BoiteMois attendu; const char* moisCourant; const char* anneeCourante; } cas[] = {
        {"3", "2024", BoiteMois::Valide, "03", "2024"},
        {"12", "2010", BoiteMois::Valide, "12", "2010"},
        {"1", "2030", BoiteMois::Valide, "01", "2030"},
        {"2.6", "2024", BoiteMois::Valide, "03", "2024"},
        {"0", "2024", BoiteMois::MoisRefuse, "xx", "yyyy"},
        {"13", "2024", BoiteMois::MoisRefuse, "xx", "yyyy"},
        {"", "2024", BoiteMois::MoisRefuse, "xx", "yyyy"},
        {"3", "2009", BoiteMois::AnneeRefusee, "03", "yyyy"},
        {"3", "2031", BoiteMois::AnneeRefusee, "03", "yyyy"},
        {"3", "abc", BoiteMois::AnneeRefusee, "03", "yyyy"},
    };
    for (auto& c : cas) {
        SiteMois s;
        // Marker values that cannot come from valid input, so an unwanted write to the context
        // shows up.
        s.ctx.moisCourant = "xx";
        s.ctx.anneeCourante = "yyyy";
        EXPECT_EQ(Command10_Click(s.ctx, c.mois, c.annee), c.attendu) << c.mois << " " << c.annee;
        EXPECT_EQ(s.ctx.moisCourant, c.moisCourant) << c.mois;
        EXPECT_EQ(s.ctx.anneeCourante, c.anneeCourante) << c.annee;
    }
}

// ---------------------------------------------------------------- opening

TEST(AFFICHE, LoadsRowsNamesCountsAndColours)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "30062024"), fixe("MARTIN", "Paul", "", "", "")});
    // Row 1 has 20 "P", 2 "F" and 3 "A", hence 22 present and 3 absent. Row 3 has 28 "X", a closed
    // day 15, then "C" and "A", hence 28 present and 2 absent.
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPPPPPPPPPPPPPPPFFAAA"), ad("0", "0", ""),
                                  ad("2", "2", "XXXXXXXXXXXXXX.XXXXXXXXXXXXXXCA")});
    // Emptied first, so the names found after opening can only come from the screen.
    s.ctx.tabJoursSemaine.clear();
    EcranMois& e = s.ouvrir();
    Grille& g = e.grille1;
    EXPECT_EQ(e.titre, "Saisie 03-2024");
    // The screen fills the shared weekday names again itself.
    ASSERT_EQ(s.ctx.tabJoursSemaine.size(), 9u);
    EXPECT_EQ(s.ctx.tabJoursSemaine[1], "Dimanche");
    EXPECT_EQ(s.ctx.tabJoursSemaine[7], "Samedi");
    ASSERT_EQ(g.lignes(), 4);
    EXPECT_EQ(g.lignesFixes(), 1);
    EXPECT_EQ(g.texte(0, 2), "Dossier");
    EXPECT_EQ(g.texte(0, 3), "Numéro"_w);
    EXPECT_EQ(g.texte(0, col(1)), "V/1"); // 1 March 2024 is a Friday
    EXPECT_EQ(g.texte(0, col(3)), "D/3");
    EXPECT_EQ(g.texte(0, col(31)), "D/31");
    EXPECT_EQ(g.texte(0, EcranMois::ColCle), "Clé"_w);

    EXPECT_EQ(g.texte(1, 2), "DUPONT Marie (pc:30062024)");
    EXPECT_EQ(g.texte(1, 3), "1");
    EXPECT_EQ(g.texte(1, 4), "1");
    EXPECT_EQ(g.texte(1, 0), "22");
    EXPECT_EQ(g.texte(1, 1), "3");
    EXPECT_EQ(g.cellule(1, col(21)).texteCouleur, couleurAD::bleu);
    EXPECT_EQ(g.cellule(1, col(23)).texteCouleur, couleurAD::rouge);
    // A day with no code in the record is shown as a blank, not as an empty text.
    EXPECT_EQ(g.texte(1, col(31)), " ");
    EXPECT_EQ(g.texte(1, EcranMois::ColCle), "1");

    // The deleted slot keeps its record number in a row of zero height.
    EXPECT_EQ(g.hauteurLigne(2), 0);
    EXPECT_EQ(g.texte(2, 2), "");
    EXPECT_EQ(g.texte(2, EcranMois::ColCle), "2");

    EXPECT_EQ(g.texte(3, 2), "MARTIN Paul (pc:)");
    EXPECT_EQ(g.texte(3, 0), "28");
    EXPECT_EQ(g.texte(3, 1), "2");
    EXPECT_EQ(g.cellule(3, col(15)).fond, couleurAD::bleuClair);
    // A single "." hides the day for every row.
    EXPECT_EQ(g.largeurColonne(col(15)), 0);
    EXPECT_EQ(g.largeurColonne(col(14)), 670);
    EXPECT_FALSE(g.fusionColonne(EcranMois::ColS));
    // Loading leaves the number of the last case read in the shared context.
    EXPECT_EQ(s.ctx.numDossier, "00002");
    EXPECT_EQ(g.ligne, 0);
    EXPECT_EQ(g.colonne, 3);
}

TEST(AFFICHE, ModeP_AbsencesInBlackAndOneSectionMerged)
{
    Ecran s;
    s.ctx.modeSaisie = "P";
    s.ctx.nbSections = 1;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    s.ecrireMois("AD202403.001", {ad("1", "1", "PA")});
    EcranMois& e = s.ouvrir();
    // The same "A" is red in mode "A"; mode "P" keeps it black but still leaves it out of the
    // present count.
    EXPECT_EQ(e.grille1.cellule(1, col(2)).texteCouleur, couleurAD::noir);
    EXPECT_EQ(e.grille1.texte(1, 0), "1");
    EXPECT_TRUE(e.grille1.fusionColonne(EcranMois::ColS));
}

TEST(AFFICHE, NewMonthIsCreatedEmpty)
{
    Ecran s;
    // July has no file yet. The grid then holds its heading row alone, and no row is fixed.
    s.ctx.moisCourant = "07";
    EcranMois& e = s.ouvrir();
    EXPECT_EQ(e.grille1.lignes(), 1);
    EXPECT_EQ(e.grille1.lignesFixes(), 0);
    EXPECT_EQ(s.lireMois("AD202407.001"), "");
    EXPECT_EQ(e.titre, "Saisie 07-2024");
}

TEST(AFFICHE, CaseBeyondTheSummaryFileShowsNoName)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    s.ecrireMois("AD202403.001", {ad("9", "1", "P")});
    // The row is loaded all the same, with blank name parts and an empty end date.
    EXPECT_EQ(s.ouvrir().grille1.texte(1, 2), "  (pc:)");
}

TEST(AFFICHE, DamagedMonthIsNotOpened)
{
    Ecran s;
    // One byte too many: 39 is not a multiple of the 38-byte record, so the file is refused and
    // left at its length.
    s.racine.ecrire("d/VBKRX/base202/AD202403.001", ad("1", "1", "P") + "1");
    s.dialogues->attendMessage("Erreur très grave fichier D:\\VBKRX\\base202\\AD202403.001  39"_w);
    EcranMois e(s.ctx);
    EXPECT_FALSE(e.AFFICHE());
    EXPECT_EQ(s.lireMois("AD202403.001").size(), 39u);
}

TEST(AFFICHE, MissingDecadeFolderIsFatal)
{
    Ecran s;
    // 2015 belongs to another decade folder than the one the site creates. The error, 76 for a
    // path not found, is shown first and then ends the program through FinProgramme.
    s.ctx.anneeCourante = "2015";
    s.dialogues->attendMessage("Veuillez noter le message suivant :\r\n\r\nSUB AFFICHE Code erreur  76\r\n" +
                               descriptionErreur(76));
    EcranMois e(s.ctx);
    EXPECT_THROW(e.AFFICHE(), FinProgramme);
}

// ---------------------------------------------------------------- key entry

TEST(Saisie, ModeA_CodeWrittenAtOnceAndRowRecounted)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPP"), ad("2", "1", "PPPPPPP")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(3));
    // The lower-case key is stored as a capital, and only day 3 of record 1 may change. "X" counts
    // as present like the "P" it replaces, so the total stays at 7.
    EXPECT_TRUE(e.touche('x'));
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PPXPPPP"));
    EXPECT_EQ(s.enregMars(2), ad("2", "1", "PPPPPPP"));
    EXPECT_EQ(e.grille1.texte(1, col(3)), "X");
    EXPECT_EQ(e.grille1.cellule(1, col(3)).texteCouleur, couleurAD::noir);
    EXPECT_EQ(e.grille1.texte(1, 0), "7");
    EXPECT_EQ(e.grille1.colonne, col(4));

    // No allerA is needed, as the previous key moved the cursor to day 4. Replacing a "P" by "A"
    // brings the present count from 7 to 6.
    EXPECT_TRUE(e.touche('a'));
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PPXAPPP"));
    EXPECT_EQ(e.grille1.cellule(1, col(4)).texteCouleur, couleurAD::rouge);
    EXPECT_EQ(e.grille1.texte(1, 0), "6");
    EXPECT_EQ(e.grille1.texte(1, 1), "1");

    // Refused keys change nothing.
    e.allerA(1, col(5));
    for (char c : {'z', '1', 'q', '<'}) EXPECT_FALSE(e.touche(c)) << c;
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PPXAPPP"));
    // Keys outside the day columns do nothing.
    e.allerA(1, 2);
    EXPECT_FALSE(e.touche('P'));
    // Row 0 holds the headings and takes no code, even in a day column.
    e.allerA(0, col(5));
    EXPECT_FALSE(e.touche('P'));
}

TEST(Saisie, TypedBlankIsStoredAsABlankAndShownAsDot)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPP")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(2));
    EXPECT_TRUE(e.touche(' '));
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "P PPP"));
    EXPECT_EQ(e.grille1.texte(1, col(2)), ".");
    EXPECT_EQ(e.grille1.cellule(1, col(2)).fond, couleurAD::faceBouton);
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    // A second screen loads the same file and shows the blank as it is stored; the "." is only how
    // the typing screen displays it.
    EcranMois e2(s.ctx);
    ASSERT_TRUE(e2.AFFICHE());
    EXPECT_EQ(e2.grille1.texte(1, col(2)), " ");
}

TEST(Saisie, RowRebuildKeepsTypedBlanksBlank)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("12", "2", "PP..P")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(2));
    e.touche(' ');
    EXPECT_EQ(e.grille1.texte(1, col(2)), ".");
    // The closed days keep their "."; the typed blank is a blank.
    EXPECT_EQ(e.enregDepuisLigne(1).octets, ad("12", "2", "P ..P"));
    // The rebuilt record must match the file byte for byte, although the grid shows "." where the
    // file has a blank.
    EXPECT_EQ(e.enregDepuisLigne(1).octets, s.enregMars(1));
}

namespace {
// Lets go of the other workstation's open when the busy box shows, or gives up.
struct DialoguesOccupe : DialoguesScriptes {
    // The other workstation's handle; the month stays locked as long as this is set.
    std::unique_ptr<Fichier> tenu;
    int reponse = vb::OK;
    int vus = 0;
    int message(const std::string& t, int b, const std::string& titre) override
    {
        // Any other message goes to the scripted replies, so an unexpected box is still handled
        // there.
        if (t != "Patientez Fichier ou Dossier réservé !!! "_w) return DialoguesScriptes::message(t, b, titre);
        ++vus;
        // The lock is released before answering OK, so the attempt that follows can succeed; with
        // Cancel the handle stays held.
        if (reponse == vb::OK) tenu.reset();
        return reponse;
    }
};
}

TEST(Saisie, BusyMonthOnLoadAndOnEntry)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP")});
    auto d = std::make_unique<DialoguesOccupe>();
    // The context takes ownership of the dialogue object, so a plain pointer is kept to steer it
    // and read its count.
    DialoguesOccupe* occ = d.get();
    s.ctx.dialogues = std::move(d);
    // Opens the month with a write lock and hands the handle to the dialogue object, which can
    // then free it when the busy box appears.
    auto tenir = [&] {
        occ->tenu = s.ctx.fs().ouvrir(cheminMoisCourant(s.ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
    };
    tenir();
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    // One box during loading, closed with OK, and the screen opened normally afterwards.
    EXPECT_EQ(occ->vus, 1);
    // Giving up on an entry leaves both the file and the screen as they were.
    tenir();
    occ->reponse = vb::Cancel;
    e.allerA(1, col(2));
    EXPECT_FALSE(e.touche('A'));
    EXPECT_EQ(e.grille1.texte(1, col(2)), "P");
    EXPECT_EQ(e.grille1.colonne, col(2));
    occ->tenu.reset();
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PPP"));
    // Waiting for it writes it.
    tenir();
    occ->reponse = vb::OK;
    EXPECT_TRUE(e.touche('A'));
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PAP"));
    // One box for loading, one for the entry given up and one for the entry that waited.
    EXPECT_EQ(occ->vus, 3);
}

TEST(Saisie, ModeP_OnlyItsCodes)
{
    Ecran s;
    s.ctx.modeSaisie = "P";
    s.ecrireMois("AD202403.001", {ad("1", "1", "")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(1));
    // "X", "G", "S" and "T" are refused in mode "P", and the record must still be blank after the
    // five attempts.
    for (char c : {'x', 'X', 'g', 'S', 'T'}) EXPECT_FALSE(e.touche(c)) << c;
    EXPECT_EQ(s.enregMars(1), ad("1", "1", ""));
    // Each accepted key moves the cursor on by a day, so the five keys fill days 1 to 5.
    for (char c : {'p', 'a', 'c', 'f', '.'}) EXPECT_TRUE(e.touche(c)) << c;
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PACF."));
    // Five keys give only 1 present and 2 absent: some codes count as neither.
    EXPECT_EQ(e.grille1.texte(1, 0), "1");
    EXPECT_EQ(e.grille1.texte(1, 1), "2");
    EXPECT_EQ(e.grille1.cellule(1, col(4)).texteCouleur, couleurAD::bleu);
}

TEST(Saisie, CursorMovesPastClosedDaysThenToTheNextRow)
{
    Ecran s;
    // Row 1 is closed on day 3 only, row 2 from day 4 to day 31. Between them they cover a single
    // skip, a change of row and a row with no open day left.
    s.ecrireMois("AD202403.001", {ad("1", "1", "PP.P" + std::string(27, 'P')),
                                  ad("2", "1", "PPP" + std::string(28, '.'))});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(2));
    e.touche('A');
    // Day 4 is closed in row 2 but open in row 1, and the cursor stops there: skipping goes by the
    // codes of the current row.
    EXPECT_EQ(e.grille1.colonne, col(4));
    e.allerA(1, col(31));
    e.touche('A');
    EXPECT_EQ(e.grille1.ligne, 2);
    EXPECT_EQ(e.grille1.colonne, col(1));
    // Every later day closed: the cursor ends in the hidden key column, where keys do nothing.
    e.allerA(2, col(3));
    e.touche('A');
    EXPECT_EQ(e.grille1.colonne, EcranMois::ColCle);
    EXPECT_FALSE(e.touche('A'));
    // Day 31 of the last row goes back to day 1 of that row.
    e.allerA(2, col(31));
    e.touche('.');
    EXPECT_EQ(e.grille1.ligne, 2);
    EXPECT_EQ(e.grille1.colonne, col(1));
}

TEST(Saisie, HighlightFollowsTheCursor)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "P.")});
    EcranMois& e = s.ouvrir();
    Grille& g = e.grille1;
    // The cursor colours three cells: the day itself, the case name in its row and the heading of
    // its column.
    e.allerA(1, col(2));
    EXPECT_EQ(g.cellule(1, col(2)).fond, couleurAD::jaune);
    EXPECT_EQ(g.cellule(1, 2).fond, couleurAD::jaune);
    EXPECT_EQ(g.cellule(0, col(2)).fond, couleurAD::jaune);
    // Left, the cell turns white, a closed day's light blue included.
    e.allerA(1, col(1));
    EXPECT_EQ(g.cellule(1, col(2)).fond, couleurAD::blanc);
    EXPECT_EQ(g.cellule(0, col(2)).fond, couleurAD::faceBouton);
    // Leaving the day columns removes the highlight from the name too, even though the row has not
    // changed.
    e.allerA(1, 0);
    EXPECT_EQ(g.cellule(1, col(1)).fond, couleurAD::blanc);
    EXPECT_EQ(g.cellule(1, 2).fond, couleurAD::faceBouton);
}

TEST(Saisie, PointEtCodesNeutresGardentLaCouleurDuTexte)
{
    // ".", "E", "S" and "T" keep the text colour of what they replace (red absences here;
    // "R" cannot be typed); each cell, left by the cursor, is white.
    Ecran s;
    // Four red absences to be replaced, then a "P" on which the cursor comes to rest.
    s.ecrireMois("AD202403.001", {ad("1", "1", "AAAAP")});
    EcranMois& e = s.ouvrir();
    Grille& g = e.grille1;
    e.allerA(1, col(1));
    // Starting from day 1, each key advances the cursor, so the four codes land on days 1 to 4.
    for (char x : std::string(".EST")) ASSERT_TRUE(e.touche(x)) << x;
    EXPECT_EQ(s.enregMars(1), ad("1", "1", ".ESTP"));
    EXPECT_EQ(g.colonne, col(5));
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        // Red is the colour of the "A" that was there before, since these codes bring none of
        // their own.
        EXPECT_EQ(g.cellule(1, col(d)).texteCouleur, couleurAD::rouge);
        EXPECT_EQ(g.cellule(1, col(d)).fond, couleurAD::blanc);
    }
    EXPECT_EQ(g.cellule(1, col(5)).fond, couleurAD::jaune);
}

// ---------------------------------------------------------------- double-click

TEST(DoubleClic, ClosingADayBlanksItInEveryRecord)
{
    Ecran s;
    // The deleted slot in the middle must come through unchanged while the records on both sides
    // lose day 10.
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPPPPF"), ad("0", "0", ""), ad("2", "2", "AAAAAAAAAX")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(10));
    // The question ends with the heading of the clicked day, here Sunday the 10th. The reply is
    // accepted in lower case and with blanks around it.
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nD/10", " oui ");
    e.doubleClic();
    // Closing writes a blank into the file, not a ".", whatever code the record had on that day.
    EXPECT_EQ(s.lireMois("AD202403.001"),
              ad("1", "1", "PPPPPPPPP ") + ad("0", "0", "") + ad("2", "2", "AAAAAAAAA "));
    EXPECT_EQ(e.grille1.texte(1, col(10)), " ");
    EXPECT_EQ(e.grille1.texte(3, col(10)), " ");
    // The counts stay as they were.
    EXPECT_EQ(e.grille1.texte(1, 0), "10");
}

TEST(DoubleClic, AnythingButOuiLeavesTheMonth)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPP")});
    EcranMois& e = s.ouvrir();
    e.allerA(1, col(2));
    // The question must be queued even for a refusal, because it is shown before the answer is
    // known.
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nS/2", "NON");
    e.doubleClic();
    EXPECT_EQ(s.enregMars(1), ad("1", "1", "PPP"));
    // Row 1 outside the days, and later rows from day 2 on: nothing asked.
    e.allerA(1, 2);
    e.doubleClic();
    // The queued replies must all have been used by now.
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

TEST(DoubleClic, AbsentTheWholeMonth)
{
    Ecran s;
    s.ecrireFixe({fixe("A", "", "", "", ""), fixe("B", "", "", "", ""), fixe("C", "", "", "", ""),
                  fixe("LEGRAND", "Luc", "", "", "")});
    // 18 "P", then "AAX", then ten closed days, 31 in all. Only the "P" days may turn into "A";
    // the "X" and the closed days stay.
    std::string jours = std::string(18, 'P') + "AAX" + std::string(10, '.');
    s.ecrireMois("AD202403.001", {ad("1", "1", "P"), ad("2", "1", "P"), ad("3", "1", "P"), ad("4", "1", jours)});
    EcranMois& e = s.ouvrir();
    e.allerA(4, 2);
    s.dialogues->attendSaisie("Absence tous les jours ?\r\nDossier LEGRAND Luc (pc:)", "oui");
    e.doubleClic();
    EXPECT_EQ(s.enregMars(4), ad("4", "1", std::string(20, 'A') + "X" + std::string(10, '.')));
    // The cell shows 18, the days that were turned into "A", not the 20 absences now in the
    // record; the present count goes to 0 although the "X" remains.
    EXPECT_EQ(e.grille1.texte(4, 1), "18");
    EXPECT_EQ(e.grille1.texte(4, 0), "0");
    EXPECT_EQ(e.grille1.cellule(4, col(1)).texteCouleur, couleurAD::rouge);
    EXPECT_EQ(e.grille1.ligne, 4);
    // The double-click was on the name column, and the cursor ends on day 1 of the same row.
    EXPECT_EQ(e.grille1.colonne, col(1));
    // Row 1 column "Dossier": nothing.
    e.allerA(1, 2);
    e.doubleClic();
    EXPECT_TRUE(s.dialogues->tousRepondus());
}

// ---------------------------------------------------------------- two screens, one month

TEST(DeuxPostes, ClosingADayKeepsWhatTheOtherScreenWrote)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPPPPPPPP"), ad("2", "1", "PPPPPPPPPP")});
    EcranMois& a = s.ouvrir();
    // Both screens share one context and load the same codes; from here each grid changes on its
    // own.
    EcranMois b(s.ctx);
    ASSERT_TRUE(b.AFFICHE());
    b.allerA(2, col(3));
    b.touche('A');
    b.allerA(1, col(7));
    b.touche('X');
    // Screen a still shows "P" there; its closing of day 5 must not bring it back.
    a.allerA(1, col(5));
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nM/5", "OUI");
    a.doubleClic();
    // Only day 5 is blanked, in each record as the file holds it: the "X" on day 7 and the "A" on
    // day 3 typed on b survive, though a's grid never had them.
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", "PPPP PXPPP") + ad("2", "1", "PPAP PPPPP"));
    // And a now shows the other screen's codes.
    EXPECT_EQ(a.grille1.texte(2, col(3)), "A");
    EXPECT_EQ(a.grille1.texte(1, col(7)), "X");
    // Absence for the whole month on a works on the record as the file holds it.
    b.allerA(2, col(8));
    b.touche('X');
    a.allerA(2, 2);
    s.dialogues->attendSaisie("Absence tous les jours ?\r\nDossier   (pc:)", "OUI");
    a.doubleClic();
    // The "X" just typed on b for day 8 and the closed day 5 are kept. Seven "P" become "A", and
    // with the one already on day 3 the record has eight, while the count cell shows 7.
    EXPECT_EQ(s.enregMars(2), ad("2", "1", "AAAA AAXAA"));
    EXPECT_EQ(a.grille1.texte(2, 1), "7");
}

TEST(DeuxPostes, CaseRemovedElsewhereBecomesADeletedSlotOnScreen)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "PPPP"), ad("2", "1", "PPPP")});
    EcranMois& a = s.ouvrir();
    // The other workstation's utilities remove case 2 from the month.
    ASSERT_TRUE(modifierEnreg(s.ctx, cheminMoisCourant(s.ctx), 2, [](EnregAD& e) { e = EnregAD::emplacementVide(); }));
    a.allerA(1, col(1));
    s.dialogues->attendSaisie("!!!!!!  FERMETURE TOUS DOSSIER POUR CE JOUR : ?  !!!!!  \r\n\r\nV/1", "OUI");
    a.doubleClic();
    // The emptied slot is not given a code by the closing: it stays a slot with number 0 and
    // section 0.
    EXPECT_EQ(s.lireMois("AD202403.001"), ad("1", "1", " PPP") + ad("0", "0", ""));
    EXPECT_EQ(a.grille1.hauteurLigne(2), 0);
    EXPECT_EQ(a.grille1.texte(2, EcranMois::ColNumero), "");
    // The month must still end normally with a row that has become empty.
    EXPECT_TRUE(a.FIN());
}

// ---------------------------------------------------------------- month end

TEST(FIN, WidensFirstAndLastAttendanceDates)
{
    // The days worked in the month are compared with the two dates in the summary record; an empty
    // expected date means that field must stay as it was. "F" counts as present on screen in mode
    // "A" but does not move a date here.
    struct Cas { std::string jours, premier, dernier, attendu1, attendu2; } cas[] = {
        // Empty dates, attended on the 3rd, 10th and 24th.
        {"..P......X.............P", "", "", "03032024", "24032024"},
        {"..P......X.............P", "00000000", "00000000", "03032024", "24032024"},
        // Earlier dates keep the first and move the last.
        {"PPPPPPPPPP", "15012024", "20022024", "15012024", "10032024"},
        // Dates already covering the month stay.
        {"..P", "01012024", "31122024", "01012024", "31122024"},
        // Lower-case and padded codes count too; other codes never do.
        {"ACFSERGNWT.<>", "", "", "", ""},
        {"ACFSERGNWTx", "", "", "11032024", "11032024"},
    };
    for (auto& c : cas) {
        Ecran s;
        std::string r = fixe("DUPONT", "Marie", c.premier, c.dernier, "30062024");
        // The case under test is the second record, so a write at a wrong record position would
        // damage the first one and fail the comparison.
        s.ecrireFixe({fixe("X", "", "", "", ""), r});
        s.ecrireMois("AD202403.001", {ad("2", "1", c.jours)});
        EcranMois& e = s.ouvrir();
        // Put straight into the grid, because touche would store a capital without padding.
        if (c.jours == "ACFSERGNWTx") e.grille1.setTexte(1, col(11), " x ");
        EXPECT_TRUE(e.FIN());
        std::string attendu = r;
        // Offsets count from 0: 81 and 89 are positions 82 and 90 of the summary layout.
        if (!c.attendu1.empty()) attendu.replace(81, 8, c.attendu1);
        if (!c.attendu2.empty()) attendu.replace(89, 8, c.attendu2);
        EXPECT_EQ(s.lireFixe(), fixe("X", "", "", "", "") + attendu) << c.jours;
        // Twice changes nothing more.
        EXPECT_TRUE(e.FIN());
        EXPECT_EQ(s.lireFixe(), fixe("X", "", "", "", "") + attendu) << c.jours;
    }
}

TEST(FIN, SeveralRowsOfOneCaseAndCasesWithoutRecord)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    s.ecrireMois("AD202403.001",
                 {ad("1", "1", "....P"), ad("0", "0", ""), ad("1", "2", ".........................P"),
                  ad("7", "1", "PPP")});
    EcranMois& e = s.ouvrir();
    EXPECT_TRUE(e.FIN());
    // Both rows of case 1 contribute: the 5th comes from the first row and the 26th from the
    // third, so the dates span them.
    std::string attendu = fixe("DUPONT", "Marie", "05032024", "26032024", "");
    // Case 7 has no summary record: none is made up for it.
    EXPECT_EQ(s.lireFixe(), attendu);
}

TEST(FIN, BusySummaryFileCanBeGivenUp)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    s.ecrireMois("AD202403.001", {ad("1", "1", "P")});
    EcranMois& e = s.ouvrir();
    // A card save in progress elsewhere.
    auto autre = s.ctx.fs().ouvrir("D:\\VBKRX\\dossier0\\fixe.001", Acces::LectureEcriture,
                                   Partage::VerrouLectureEcriture);
    // Cancelling makes FIN return false with nothing written; once the lock is gone, the same
    // screen can end the month again.
    s.dialogues->attendMessage("Patientez Fichier ou Dossier réservé !!! "_w, vb::Cancel);
    EXPECT_FALSE(e.FIN());
    autre.reset();
    EXPECT_EQ(s.lireFixe(), fixe("DUPONT", "Marie", "", "", ""));
    EXPECT_TRUE(e.FIN());
    EXPECT_EQ(s.lireFixe(), fixe("DUPONT", "Marie", "01032024", "01032024", ""));
}

TEST(FIN, WaitsForARebuildElsewhereOrIsGivenUp)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    s.ecrireMois("AD202403.001", {ad("1", "1", "P")});
    EcranMois& e = s.ouvrir();
    // Holding the site lock file stands for a rebuild running on another workstation.
    auto refection = s.ctx.fs().ouvrir(verrousite::chemin(s.ctx), Acces::LectureEcriture,
                                       Partage::VerrouLectureEcriture);
    // Retry makes FIN try once more and meet the lock again; Cancel then gives up. Both replies
    // are needed, in this order.
    s.dialogues->attendMessage(verrousite::messageRefection(), vb::Retry)
        .attendMessage(verrousite::messageRefection(), vb::Cancel);
    EXPECT_FALSE(e.FIN());
    // Giving up keeps the grid on screen, so the user can end the month later.
    EXPECT_TRUE(e.grille1.visible());
    EXPECT_EQ(s.lireFixe(), fixe("DUPONT", "Marie", "", "", ""));
    refection.reset();
    EXPECT_TRUE(e.FIN());
    EXPECT_EQ(s.lireFixe(), fixe("DUPONT", "Marie", "01032024", "01032024", ""));
    // Done, it leaves no record behind.
    EXPECT_TRUE(s.ctx.fs().lister(journal::dossier(s.ctx)).empty());
}

TEST(FIN, UnreachableSummaryFileIsShownAndTheScreenCloses)
{
    Ecran s;
    // Case 2 has an attended day, which is what makes FIN go to the summary file; absences alone
    // would not.
    s.ecrireMois("AD202403.001", {ad("1", "1", "A"), ad("2", "1", "P")});
    s.ecrireFixe({fixe("A", "", "", "", ""), fixe("B", "", "", "", "")});
    EcranMois& e = s.ouvrir();
    // A folder where the file should be.
    std::filesystem::remove(s.racine.chemin() / "d/VBKRX/dossier0/fixe.001");
    // Writing a file beneath that name creates the folder, so opening the summary file fails with
    // error 75.
    s.racine.ecrire("d/VBKRX/dossier0/fixe.001/.garde", "");
    s.dialogues->attendMessageDebut("Veuillez noter le message suivant :\r\n\r\nErreur n° 75 "_w);
    // Unlike a cancelled wait, this error is reported once and FIN still returns true.
    EXPECT_TRUE(e.FIN());
    s.dialogues->verifierFin();
}

TEST(FIN, NoAttendedDayLeavesTheSummaryFileAlone)
{
    Ecran s;
    s.ecrireMois("AD202403.001", {ad("1", "1", "AAC")});
    EcranMois& e = s.ouvrir();
    EXPECT_TRUE(e.FIN());
    // No summary file was written beforehand, and FIN must not create one when there is no date to
    // record.
    EXPECT_FALSE(s.ctx.fs().existe("D:\\VBKRX\\dossier0\\fixe.001"));
}

TEST(FIN, EmptyMonthJustCloses)
{
    Ecran s;
    s.ecrireFixe({fixe("DUPONT", "Marie", "", "", "")});
    // No month file was written, so opening creates an empty one and FIN has no row to go through.
    EcranMois& e = s.ouvrir();
    EXPECT_TRUE(e.FIN());
    EXPECT_EQ(s.lireFixe(), fixe("DUPONT", "Marie", "", "", ""));
}
