// The month utilities' logic where workstations meet and where the text leaves a choice.
#include <gtest/gtest.h>

#include "attendance/ecranmois.h"
#include "attendance/site_utilitaires.h"
#include "attendance/utilitaires.h"
#include "platform/erreurs.h"

using namespace essai;

namespace {
// Construction order matters: util is built on ecran, and the constructor body then loads the
// month, so a test starts with the grid filled. A gtest ASSERT cannot be used in a constructor,
// hence EXPECT.
struct Mois : SiteUtilitaires {
    EcranMois ecran{ctx};
    UtilitairesMois util{ctx, ecran};
    Mois() { EXPECT_TRUE(ecran.AFFICHE()); }
};
} // namespace

TEST(Utilitaires, AdditionAfterAnotherWorkstationsRecordNeverOverwritesIt)
{
    Mois m;
    // Another workstation appends record 7 after this screen loaded six.
    const std::string autre = ad("2", "1", std::string(31, 'A'));
    m.ctx.fs().ajouter("D:\\VBKRX\\base202\\AD202403.001", autre);
    // rechclient sets the chosen case that ajouter then writes; the argument of ajouter is the
    // section, not a case.
    ASSERT_EQ(m.util.rechclient("1").genre, UtilitairesMois::Recherche::Dossier);
    ASSERT_EQ(m.util.ajouter("1"), UtilitairesMois::Ajout::Ajoute);
    EXPECT_EQ(m.enreg("AD202403.001", 7), autre);
    // The new record takes rank 8 from the file as it now stands, not rank 7 from the six rows
    // loaded. Case 1 already holds record 1, so a second record for the same case is accepted. The
    // day text has 3 + 28 = 31 characters.
    EXPECT_EQ(m.enreg("AD202403.001", 8), ad("1", "1", "P.." + std::string(28, 'P')));
    // Row and record number part here: grid row 7 carries key 8, so a later write to this row has
    // to go by ColCle.
    EXPECT_EQ(m.ecran.grille1.texte(7, EcranMois::ColCle), "8");
}

TEST(Utilitaires, CaseCreatedSinceTheStartIsReadByNumberAndAdded)
{
    Mois m;
    m.dossier("ROUX", "Emma", "", "1", {{"01012020", "1", "751", "1111111111111"}});
    ASSERT_EQ(m.ctx.nbDossiers, 4);
    // The two counts must differ for this test to mean something: case 4 lies above the initial
    // count of 3 but within the current one.
    ASSERT_EQ(m.ctx.dossiers.nbDossiersInitial, 3);
    EXPECT_EQ(m.util.rechclient("2").texteNumero, "<2>MARTIN Paul");
    // The case created during the run is read like the others and goes into the month.
    EXPECT_EQ(m.util.rechclient("4").texteNumero, "<4>ROUX Emma");
    EXPECT_EQ(m.util.dossierChoisi(), 4);
    EXPECT_EQ(m.util.ajouter("1"), UtilitairesMois::Ajout::Ajoute);
    // Above the case count nothing is read and OK adds nothing.
    EXPECT_EQ(m.util.rechclient("5").genre, UtilitairesMois::Recherche::Rien);
    // A search that finds nothing clears the choice; otherwise the next OK would add case 4 a
    // second time.
    EXPECT_EQ(m.util.dossierChoisi(), 0);
    const std::string avant = m.mois();
    EXPECT_EQ(m.util.ajouter("1"), UtilitairesMois::Ajout::SansDossier);
    EXPECT_EQ(m.mois(), avant);
    // "2.5" rounds to 2, halves to even.
    EXPECT_EQ(m.util.rechclient("2.5").texteNumero, "<2>MARTIN Paul");
    EXPECT_EQ(m.util.rechclient("").genre, UtilitairesMois::Recherche::Rien);
}

TEST(Utilitaires, DeleteAllOfAMonthHeldElsewhereAsksAndKeepsEverything)
{
    Mois m;
    // The handle keeps its lock for as long as autre lives, which covers the whole deletion
    // attempt.
    auto autre = m.ctx.fs().ouvrir("D:\\VBKRX\\base202\\AD202403.001", Acces::LectureEcriture,
                                   Partage::VerrouEcriture);
    // The answers are queued before the call, in the order of the boxes: the confirmation, then
    // Cancel on the busy box, which makes toutSupprimer return false.
    m.dialogues->attendSaisie(cp1252::depuisUtf8("Confirmez la suppression de toutes les données de ce mois OUI:NON"), "OUI");
    m.dialogues->attendMessage(cp1252::depuisUtf8("Patientez Fichier ou Dossier réservé !!! "), vb::Cancel);
    EXPECT_FALSE(m.util.toutSupprimer());
    autre.reset();
    EXPECT_EQ(m.mois(), dore("attendance/data/util_AD202403"));
    EXPECT_EQ(m.ecran.grille1.lignes(), 7);
    m.dialogues->verifierFin();
}

TEST(Utilitaires, MarkingAMonthRemovedElsewhereShowsTheSlot)
{
    Mois m;
    // Another workstation removed case 2 from the month meanwhile.
    auto f = m.ctx.fs().ouvrir("D:\\VBKRX\\base202\\AD202403.001", Acces::LectureEcriture);
    // Records are 38 bytes and positions start at 1, so record 2 begins at (2 - 1) * 38 + 1 = 39.
    f->ecrire(38 + 1, EnregAD::emplacementVide().octets);
    f.reset();
    m.dialogues->attendSaisie("Confirmez le marquage   OUI:NON", "OUI");
    // Marking succeeds although one row has lost its record: the empty slot stays as it is and its
    // row is hidden, while record 1 is still marked.
    EXPECT_TRUE(m.util.marquer());
    EXPECT_EQ(m.enreg("AD202403.001", 2), EnregAD::emplacementVide().octets);
    EXPECT_EQ(m.ecran.grille1.hauteurLigne(2), 0);
    EXPECT_EQ(m.enreg("AD202403.001", 1), ad("1", "1", "AAFF" + std::string(27, 'F')));
}

TEST(Utilitaires, ShowAllOnAMonthWithoutRowsDoesNothing)
{
    // Mois cannot serve here, since it loads the screen on construction and the month has to be
    // emptied before that.
    SiteUtilitaires s;
    s.ecrireMois("AD202403.001", {});
    EcranMois e(s.ctx);
    ASSERT_TRUE(e.AFFICHE());
    UtilitairesMois u(s.ctx, e);
    u.voirTout();
    for (int c = EcranMois::ColJour1; c <= EcranMois::ColJour31; ++c) EXPECT_EQ(e.grille1.largeurColonne(c), 670);
    // Nothing to copy, remove or unmark either.
    EXPECT_FALSE(u.copier());
    EXPECT_EQ(s.mois(), "");
}

TEST(Utilitaires, DamagedMonthIsNeverWrittenTo)
{
    Mois m;
    // Two stray bytes break the record length: 6 * 38 + 2 = 230, the size quoted in the message.
    // The screen was loaded before, so the utilities are the first to meet the damage.
    m.ctx.fs().ajouter("D:\\VBKRX\\base202\\AD202403.001", "12");
    const std::string avant = m.mois();
    m.ecran.allerA(1, EcranMois::ColJour1);
    m.dialogues->attendMessage(cp1252::depuisUtf8("Erreur très grave fichier D:\\VBKRX\\base202\\AD202403.001  230"));
    EXPECT_FALSE(m.util.copier());
    m.dialogues->attendSaisie("Confirmez le marquage   OUI:NON", "OUI");
    m.dialogues->attendMessage(cp1252::depuisUtf8("Erreur très grave fichier D:\\VBKRX\\base202\\AD202403.001  230"));
    m.util.marquer();
    EXPECT_EQ(m.mois(), avant);
    m.dialogues->verifierFin();
}

TEST(Utilitaires, AdditionToAMonthHeldElsewhereCanBeGivenUp)
{
    Mois m;
    const std::string avant = m.mois();
    ASSERT_EQ(m.util.rechclient("1").genre, UtilitairesMois::Recherche::Dossier);
    auto autre = m.ctx.fs().ouvrir("D:\\VBKRX\\base202\\AD202403.001", Acces::LectureEcriture,
                                   Partage::VerrouEcriture);
    m.dialogues->attendMessage(cp1252::depuisUtf8("Patientez Fichier ou Dossier réservé !!! "), vb::Cancel);
    EXPECT_EQ(m.util.ajouter("1"), UtilitairesMois::Ajout::Abandon);
    autre.reset();
    EXPECT_EQ(m.mois(), avant);
    EXPECT_EQ(m.ecran.grille1.lignes(), 7);
    // Once the other workstation is done, the same OK adds the case.
    EXPECT_EQ(m.util.ajouter("1"), UtilitairesMois::Ajout::Ajoute);
    EXPECT_EQ(m.mois().size(), avant.size() + 38);
    m.dialogues->verifierFin();
}

TEST(Utilitaires, AdditionTakesOnlyASectionOfTheSite)
{
    // Two sections. Bytes 6-7 hold two characters: "123" would be stored as section 12.
    const struct { const char* saisie; bool ajoute; const char* section; } cas[] = {
        {"2", true, "2"},   {"", true, "0"},    {"x", true, "0"},    {" 1 ", true, "1"},
        {"3", false, ""},   {"123", false, ""}, {"-1", false, ""},
    };
    for (const auto& c : cas) {
        // A fresh site for each entry keeps the new record at rank 7 and the grid at 7 lines
        // before the attempt.
        Mois m;
        const std::string avant = m.mois();
        ASSERT_EQ(m.util.rechclient("2").genre, UtilitairesMois::Recherche::Dossier);
        UtilitairesMois::Ajout r = m.util.ajouter(c.saisie);
        if (c.ajoute) {
            EXPECT_EQ(r, UtilitairesMois::Ajout::Ajoute) << c.saisie;
            ASSERT_EQ(m.mois().size(), avant.size() + 38) << c.saisie;
            // The first seven bytes end with the section at 6-7, which leaves the day codes out of
            // the comparison.
            EXPECT_EQ(m.enreg("AD202403.001", 7).substr(0, 7), ad("2", c.section, "").substr(0, 7)) << c.saisie;
        } else {
            EXPECT_EQ(r, UtilitairesMois::Ajout::SectionRefusee) << c.saisie;
            EXPECT_EQ(m.mois(), avant) << c.saisie;
            EXPECT_EQ(m.ecran.grille1.lignes(), 7) << c.saisie;
        }
    }
}
