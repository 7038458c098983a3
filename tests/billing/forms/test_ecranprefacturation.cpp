// "Préfacturation" from the main window: the billing sub-menu, the real Form95 with the
// set "file95-3", the run, its report on the work area, its print and the way back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>

#include "billing/guidefac.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/avancementqt.h"
#include "platform/forms/grillevue.h"
#include "platform/imprimante.h"
#include "shell/forms/form1.h"
#include "support/fins.h"
#include "../site_prefacturation.h"

namespace fs = std::filesystem;

namespace {

std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// Acts on the modal window of that name once it is up (it may come after other windows).
void quandModal(const QString& nom, std::function<void(QWidget*)> f, int essais = 1000)
{
    QTimer::singleShot(5, [=] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || m->objectName() != nom) {
            if (essais > 0) quandModal(nom, f, essais - 1);
            else ADD_FAILURE() << "no modal " << nom.toStdString();
            return;
        }
        f(m);
    });
}

// The main window on the billing site of a case folder.
struct Fenetre {
    essai::SitePrefacturation site;
    ImprimanteEnregistree imp;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    fs::path dossier;
    explicit Fenetre(const std::string& cas)
        : site(fs::path(QON_TEST_DATA) / "billing" / "cas" / cas), dossier(fs::path(QON_TEST_DATA) / "billing" / "cas" / cas)
    {
        site.ctx.installation->ecrire("facturation/racine", "D:\\DORURIVU");
        site.ctx.imprimante = &imp;
        site.racine.ecrire("d/DORURIVU/methode.DRV", "");
        site.racine.ecrire("d/VBkodlaf/inverse.SSS",
                           essai::lireFichier(fs::path(QON_SOURCE_DIR) / "installation" / "inverse.SSS"));
        f = std::make_unique<Form1>(site.ctx);
        auto a = std::make_unique<AvancementQt>();
        a->setBarre(f->Bar1);
        site.ctx.avancement = std::move(a);
        EXPECT_NO_THROW(f->charger());
    }
    void sousMenu()
    {
        site.dialogues->attendSaisie("New   Old", "");
        f->Command6_Click(5);
    }
    // Validates the parameter dialog when it shows, with items typed over its proposals.
    // Items typed into their empty rows; item 10 "Délai (mois) pour signaler fin de pc" is
    // required by the dialog.
    void validerForm95(std::map<int, std::string> items = {})
    {
        items.emplace(10, "1");
        quandModal("Form95", [items](QWidget* m) {
            auto* g = m->findChild<GrilleVue*>("grille4");
            ASSERT_NE(g, nullptr);
            for (const auto& [k, v] : items) {
                g->grille().allerA(k - 1, 1);
                for (char c : v) {
                    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
                    QApplication::sendEvent(g, &e);
                }
            }
            m->findChild<QPushButton*>("Command1")->click();
        });
    }
    std::string facture(char l) const
    {
        return essai::lireFichier(site.donnees(std::string("factures/FAC501-") + l + ".DRV"));
    }
    std::string attendu(const std::string& nom) const { return essai::lireFichier(dossier / "attendu" / nom); }
};

TEST(EcranPrefacturation, DuSousMenuAuRapportPuisRetour)
{
    Fenetre w("simple");
    ASSERT_EQ(w.fins.fins(), 0);
    w.sousMenu();
    ASSERT_EQ(t(w.f->Command1[0]->text()), "Préfacturation"_w);
    w.validerForm95();
    w.site.dialogues->attendSaisie("Tiers-payant no 01\r\n  section no \r\n  caisse 751\r\n\r\nPremier numéro de lot =  1"_w, "");
    w.f->Command1[0]->click();
    w.site.dialogues->verifierFin();
    EXPECT_EQ(w.fins.fins(), 0);

    // The files of the cycle, as the case folder writes them by hand.
    for (char l : std::string("ABCSEMRFH")) {
        SCOPED_TRACE(l);
        EXPECT_EQ(w.facture(l), w.attendu(std::string("FAC501-") + l + ".DRV"));
    }
    EXPECT_EQ(w.site.ctx.cycleCourant, "501");
    EXPECT_EQ(w.site.ctx.etatEcran, 11);

    // The report in Grid2, one merged column: head in bold, the summary in red.
    Grille& g = w.f->Grid2->grille();
    ASSERT_TRUE(w.f->Grid2->isVisible());
    std::vector<std::string> lignes;
    for (int r = 0; r < g.lignes(); ++r) lignes.push_back(g.texte(r, 0));
    EXPECT_EQ(essai::ecrireRangees(lignes), w.attendu("rapport.txt"));
    EXPECT_EQ(g.colonnes(), 1);
    EXPECT_TRUE(g.cellule(0, 0).gras);
    EXPECT_EQ(g.hauteurLigne(0), 600);
    EXPECT_EQ(g.cellule(1, 0).texteCouleur, 0x0000FF);
    EXPECT_EQ(g.hauteurLigne(1), 1200);
    EXPECT_TRUE(g.fusionLigne(4));
    EXPECT_FALSE(w.f->Bar1->isVisible());
    EXPECT_TRUE(w.f->Command19->isVisible());
    EXPECT_EQ(t(w.f->Command19->text()), "Imprimer la pré-facturation"_w);

    // While the report is on screen the back button is busy: the main menu waits for it.
    ASSERT_TRUE(w.f->Command4->isVisible());
    EXPECT_EQ(Form1::couleur(w.f->Command4), Form1::CouleurOccupe);
    w.f->Command6_Click(1);
    EXPECT_TRUE(w.f->Grid2->isVisible());

    // The print: the report's rows on the page, under its title.
    w.f->Command19->click();
    ASSERT_EQ(w.imp.documents().size(), 1u);
    EXPECT_EQ(w.imp.documents()[0].titre, "PRE-FACTURATION Cycle 501");
    std::string imprime;
    for (const auto& p : w.imp.documents()[0].pages)
        for (const auto& x : p.traces) imprime += x.texte + "\n";
    EXPECT_NE(imprime.find("SYNTHESE DES SEANCES FACTUREES"), std::string::npos);
    EXPECT_NE(imprime.find("6 Séances facturées  1 factures   0 actes non facturés"_w), std::string::npos);

    // "Quitter": back to the billing sub-menu, the work area cleared.
    w.f->Command4->click();
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_FALSE(w.f->Grid2->isVisible());
    EXPECT_FALSE(w.f->Command19->isVisible());
    EXPECT_EQ(Form1::couleur(w.f->Command4), couleur::FaceBouton);
    EXPECT_EQ(t(w.f->Command1[0]->text()), "Préfacturation"_w);
}

TEST(EcranPrefacturation, AlertesDansLaListeEtLignesDesDossiers)
{
    Fenetre w("droits");
    w.sousMenu();
    w.validerForm95();
    w.site.dialogues->attendSaisie("Tiers-payant no 01\r\n  section no \r\n  caisse 751\r\n\r\nPremier numéro de lot =  1"_w, "");
    w.f->Command1[0]->click();
    w.site.dialogues->verifierFin();
    QListWidget* l = w.f->findChild<QListWidget*>("List1Prefacturation");
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(l->isVisible());
    ASSERT_EQ(l->count(), 1);
    EXPECT_EQ(t(l->item(0)->text()), "6-Dossier  3\t\tVérifier toutes les prises en charge !!!"_w);
    Grille& g = w.f->Grid2->grille();
    bool enGras = false;
    for (int r = 0; r < g.lignes(); ++r)
        if (g.texte(r, 0) == "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ") enGras = g.cellule(r, 0).gras;
    EXPECT_TRUE(enGras);
    EXPECT_EQ(g.hauteurLigne(2), -1);
    // The list and the grid do not overlap.
    EXPECT_LE(w.f->Grid2->y() + w.f->Grid2->height(), l->y());
    w.f->Command4->click();
    EXPECT_FALSE(l->isVisible()); // a work control like the others
}

TEST(EcranPrefacturation, ParametreRefuseEtRetour)
{
    Fenetre w("simple");
    w.sousMenu();
    w.validerForm95({{11, "31022026"}});
    w.f->Command1[0]->click();
    w.site.dialogues->verifierFin();
    ASSERT_TRUE(w.f->Text1->isVisible());
    EXPECT_EQ(t(w.f->Text1->toPlainText()), "Erreur de date !!!   31022026");
    EXPECT_TRUE(w.f->Command4->isVisible());
    // The back button leaves the whole message readable.
    EXPECT_FALSE(w.f->Command4->geometry().intersects(w.f->Text1->geometry()));
    EXPECT_EQ(Form1::couleur(w.f->Command4), Form1::CouleurOccupe);
    EXPECT_EQ(w.site.ctx.etatEcran, 11);
    EXPECT_FALSE(fs::exists(w.site.donnees("factures/FAC501-A.DRV")));
    w.f->Command4->click();
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_FALSE(w.f->Text1->isVisible());
}

TEST(EcranPrefacturation, ConfirmationRefuseeRendLeLogo)
{
    Fenetre w("simple");
    w.site.racine.ecrire("d/DORURIVU/PreFac.DRV", "15/03/2026 09:00");
    w.sousMenu();
    w.validerForm95();
    w.site.dialogues->attendSaisie(prefacturation::questionPrefacturation(""), "non");
    w.f->Command1[0]->click();
    w.site.dialogues->verifierFin();
    EXPECT_TRUE(w.f->Picture4->isVisible());
    EXPECT_FALSE(w.f->Grid2->isVisible());
    EXPECT_FALSE(w.f->Command4->isVisible() && Form1::couleur(w.f->Command4) == Form1::CouleurOccupe);
    EXPECT_FALSE(fs::exists(w.site.donnees("factures/FAC501-A.DRV")));
}

TEST(EcranPrefacturation, AppareilsMontrentLeRenommageDesRubriques)
{
    Fenetre w("appareils");
    w.sousMenu();
    w.validerForm95({{21, "OUI"}});
    bool renommage = false;
    // Form4 comes up inside the run: "Annuler" lets the run go on.
    quandModal("Form4", [&](QWidget* m) {
        renommage = true;
        m->findChild<QPushButton*>("Command2")->click();
    });
    w.site.dialogues->attendSaisie("Tiers-payant no 01\r\n  section no \r\n  caisse 751\r\n\r\nPremier numéro de lot =  1"_w, "");
    w.f->Command1[0]->click();
    w.site.dialogues->verifierFin();
    EXPECT_TRUE(renommage);
    for (char l : std::string("ACSB")) {
        SCOPED_TRACE(l);
        EXPECT_EQ(w.facture(l), w.attendu(std::string("FAC501-") + l + ".DRV"));
    }
}

} // namespace
