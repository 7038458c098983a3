/*
 * Exercises the dialogue that gives the labels of masque.SSS a replacement: charger reads the mask
 * into a grid, caractere and toucheBas edit the current cell, and enregistrer writes the file
 * back. The saved bytes are compared with reference files fetched through d(). Tests of failing
 * files run the call inside sousGarde, which shows the message box and then either ends with
 * FinProgramme or, when the file is held elsewhere, runs the step again. Loading must come first,
 * as it fills the grid and places the cursor that typing relies on.
 */
#include <gtest/gtest.h>

#include "casefiles/renommage.h"

#include "common/echec.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {

using renommage::ColonneRemplacee;
using renommage::ColonneRubrique;

std::string d(const std::string& nom) { return essai::dore("casefiles/data/renommage_" + nom); }

// The mask is on the disk before a dialogue is made, because charger reads it. The test of an
// absent mask uses the base site directly for that reason.
struct SiteRenommage : essai::SiteDossiers {
    SiteRenommage() : essai::SiteDossiers(false)
    {
        ctx.disque->ecrireTout("D:\\VBkodlaf\\masque.SSS", d("masque_avant.SSS"));
    }
    std::string masque() { return ctx.disque->lireTout("D:\\VBkodlaf\\masque.SSS"); }
};

TEST(Renommage, ChargeLesLignesTrimeesAvecUneColonneVide)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    const Grille& g = r.grille();
    // One heading row plus four rubrics.
    ASSERT_EQ(g.lignes(), 5);
    EXPECT_EQ(g.colonnes(), 17);
    EXPECT_EQ(g.lignesFixes(), 1);
    EXPECT_EQ(g.texte(0, ColonneRubrique), "Rubrique");
    EXPECT_EQ(g.texte(0, ColonneRemplacee), "Remplacée par"_w);
    EXPECT_EQ(g.texte(0, 0), "");
    EXPECT_EQ(g.texte(1, 2), "NOM");
    EXPECT_EQ(g.texte(2, ColonneRubrique), "Prénom"_w);
    EXPECT_EQ(g.texte(3, 13), "0");
    EXPECT_EQ(g.texte(4, ColonneRubrique), "Code 1");
    for (int r2 = 1; r2 <= 4; ++r2) EXPECT_EQ(g.texte(r2, ColonneRemplacee), "");
    // The columns before the label still hold data, such as "NOM" in column 2, but zero width
    // keeps them out of sight.
    for (int c = 0; c < ColonneRubrique; ++c) EXPECT_EQ(g.largeurColonne(c), 0);
    EXPECT_EQ(g.largeurColonne(ColonneRubrique), 2500);
    // The cursor starts on the first rubric in the replacement column, so the later tests can type
    // straight after charger without calling allerA.
    EXPECT_EQ(g.ligne, 1);
    EXPECT_EQ(g.colonne, ColonneRemplacee);
}

TEST(Renommage, SansSaisieLeMasqueEstRecritTelQuel)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    r.enregistrer();
    EXPECT_EQ(site.masque(), d("masque_identique.SSS"));
}

TEST(Renommage, CaracteresRetenus)
{
    struct Cas { int code; bool ajoute; };
    // The pairs sit on the edges of the accepted codes: 31 and 32, 125 and 126, 144 to 147, 159
    // and 160, then 255 at the top.
    const Cas cas[] = {{32, true}, {65, true}, {125, true}, {126, false}, {127, false}, {144, false},
                       {145, true}, {146, true}, {147, false}, {159, false}, {160, true}, {233, true},
                       {255, true}, {31, false}, {9, false}, {27, false}};
    for (const auto& c : cas) {
        SiteRenommage site;
        renommage::DialogueRenommage r(site.ctx);
        r.charger();
        // With a letter already in the cell, a refused code must also leave the existing text
        // alone: after 27 the cell still reads "a".
        r.caractere('a');
        r.caractere(c.code);
        std::string attendu = "a";
        if (c.ajoute) attendu += char(c.code);
        EXPECT_EQ(r.grille().texte(1, ColonneRemplacee), attendu) << c.code;
    }
}

TEST(Renommage, EffacementRetourEtEntree)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    Grille& g = r.grille();
    r.caractere(8); // nothing to take off
    EXPECT_EQ(g.texte(1, ColonneRemplacee), "");
    for (char c : std::string("Nomx")) r.caractere(c);
    r.caractere(8);
    EXPECT_EQ(g.texte(1, ColonneRemplacee), "Nom");
    r.caractere(13);
    EXPECT_EQ(g.ligne, 2);
    EXPECT_EQ(g.colonne, ColonneRemplacee);
    for (char c : std::string("abc")) r.caractere(c);
    // Delete comes in as key code 46 through toucheBas and empties the whole cell, whereas
    // backspace, character 8, takes off one letter.
    r.toucheBas(46);
    EXPECT_EQ(g.texte(2, ColonneRemplacee), "");
    g.allerA(4, ColonneRemplacee);
    r.caractere(13); // the last row
    EXPECT_EQ(g.ligne, 4);
    EXPECT_EQ(g.colonne, ColonneRemplacee);
    // Other columns take no key.
    g.allerA(1, ColonneRubrique);
    r.caractere('z');
    r.caractere(8);
    r.toucheBas(46);
    r.caractere(13);
    EXPECT_EQ(g.texte(1, ColonneRubrique), "Nom de l'enfant");
    EXPECT_EQ(g.ligne, 1);
}

TEST(Renommage, UnLibelleNeDepassePas999Caracteres)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    for (int i = 0; i < 1005; ++i) r.caractere('x');
    EXPECT_EQ(r.grille().texte(1, ColonneRemplacee).size(), 999u);
    r.enregistrer();
    std::string m = site.masque();
    // The label is stored behind its length, here the three digits 999, which is the largest
    // length that three digits can hold.
    EXPECT_NE(m.find("999" + std::string(999, 'x')), std::string::npos);
}

TEST(Renommage, UnEchecDEcritureLaisseLAncienMasque)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    r.caractere('N');
    // The failure is armed after loading, so it strikes the save.
    site.ctx.disque->simulerPanneEcriture(20);
    site.dialogues->attendMessageDebut("Veuillez noter : \r\n\r\nErreur grave n° :  61"_w);
    EXPECT_THROW(renommage::sousGarde(site.ctx, "Form4 Command1_MouseDown", [&] { r.enregistrer(); }), FinProgramme);
    site.ctx.disque->simulerPanneEcriture(-1);
    // A save that fails midway must leave the former mask byte for byte, so the old file may not
    // be cut or partly overwritten before the new content is complete.
    EXPECT_EQ(site.masque(), d("masque_avant.SSS"));
}

TEST(Renommage, MasqueAbsentOuTronque)
{
    {
        essai::SiteDossiers site(false);
        renommage::DialogueRenommage r(site.ctx);
        site.dialogues->attendMessage("Fichier ou répertoire D:\\VBkodlaf\\masque.SSS absent.\r\n"
                                      "- Programme : qon.exe\r\n- Procedure : Form4 Form_Load"_w);
        EXPECT_THROW(renommage::sousGarde(site.ctx, "Form4 Form_Load", [&] { r.charger(); }), FinProgramme);
    }
    {
        SiteRenommage site;
        // Only the first 100 bytes remain, so the file opens but ends in the middle of the load,
        // which gives another message than an absent file.
        site.ctx.disque->ecrireTout("D:\\VBkodlaf\\masque.SSS", d("masque_avant.SSS").substr(0, 100));
        renommage::DialogueRenommage r(site.ctx);
        site.dialogues->attendMessage("Veuillez noter : \r\n\r\nErreur grave n° :  62\r\n"
                                      "- Programme : qon.exe\r\n- Procedure : Form4 Form_Load"_w);
        EXPECT_THROW(renommage::sousGarde(site.ctx, "Form4 Form_Load", [&] { r.charger(); }), FinProgramme);
    }
}

TEST(Renommage, MasqueTenuAilleurs)
{
    SiteRenommage site;
    renommage::DialogueRenommage r(site.ctx);
    r.charger();
    // The exclusive hold is taken once the load is over, so the save alone meets it.
    auto tenu = site.ctx.disque->ouvrir("D:\\VBkodlaf\\masque.SSS", Acces::LectureEcriture,
                                        Partage::VerrouLectureEcriture);
    int essais = 0;
    site.dialogues->attendMessage("Fichier occupé "_w);
    renommage::sousGarde(site.ctx, "Form4 Command1_MouseDown", [&] {
        // sousGarde runs the whole lambda again after the box. The first run finds the file held;
        // the second lets go of it before saving, so the step must bear being repeated.
        if (++essais == 2) tenu.reset();
        r.enregistrer();
    });
    EXPECT_EQ(essais, 2);
    EXPECT_EQ(site.masque(), d("masque_identique.SSS"));
}

TEST(Renommage, Placement)
{
    auto p = renommage::placement(15360, 11520, 1.6, 1.6);
    EXPECT_EQ(p.grilleGauche, 200);
    EXPECT_EQ(p.grilleLargeur, 14360);
    EXPECT_EQ(p.grilleHauteur, 9520);
    EXPECT_EQ(p.boutonLargeur, 2400);
    EXPECT_EQ(p.boutonHauteur, 400);
    EXPECT_EQ(p.boutonsHaut, p.grilleHaut + 9520 + 400);
    // The save button is centred by itself, at 6480, and the cancel button begins 200 after its
    // right edge, at 9080.
    EXPECT_EQ(p.enregistrerGauche, (15360 - 2400) / 2);
    EXPECT_EQ(p.annulerGauche, (15360 - 2400) / 2 + 2400 + 200);
    EXPECT_EQ(p.largeurColonne, 4000);
}

} // namespace
