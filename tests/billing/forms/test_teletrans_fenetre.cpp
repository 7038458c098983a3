// The teletransmission screen on the main window, driven as the user drives it: the
// billing sub-menu, the cycle question, clicks on grille6, the parameter dialog, Form5 and
// the FTP dialog, then the files, the printer and the screen checked.
#include <gtest/gtest.h>

#include "support/fins.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include "support/pilote.h"
#include "billing/forms/ecranteletrans.h"
#include "billing/forms/form5.h"
#include "billing/forms/formftp.h"
#include "billing/serveur_ftp.h"
#include "billing/site_tele.h"
#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "shell/forms/form1.h"

using namespace essai;
using namespace essai::pilote;

namespace {

const std::string CRLF = "\r\n";
const std::string F = "D:\\TELECNAM\\KRX\\KRX501-A";

std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

std::vector<std::string> items(QListWidget* l)
{
    std::vector<std::string> v;
    for (int i = 0; i < l->count(); ++i) v.push_back(t(l->item(i)->text()));
    return v;
}

// The OK of the parameter dialog, after `avant` has looked at its grid.
void validerParametres(std::function<void(GrilleVue*)> avant = {}, bool* vu = nullptr)
{
    dansModal(
        [avant](QDialog* d) {
            auto* g = d->findChild<GrilleVue*>("grille4");
            ASSERT_TRUE(g);
            if (avant) avant(g);
            d->findChild<QPushButton*>("Command1")->click();
        },
        vu);
}

struct Fenetre {
    SiteTele site{false};
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{site.ctx};
    Fenetre()
    {
        site.ctx.installation->ecrire("facturation/racine", SiteTele::Donnees);
        f = std::make_unique<Form1>(site.ctx);
        EXPECT_NO_THROW(f->charger());
        f->show();
    }
    DialoguesScriptes& dlg() { return *site.dialogues; }
    GrilleVue* g6() { return f->grille6; }
    // "&FACTURATION", then "Télétransmission" for cycle 501.
    void ouvrir()
    {
        dlg().attendSaisie("New   Old", "NEW");
        f->Command6[5]->click();
        dlg().attendSaisie("Quel cycle ", "501");
        f->Command1[3]->click();
        dlg().verifierFin();
    }
};

} // namespace

TEST(TeletransFenetre, LaListeEtQuitter)
{
    Fenetre w;
    w.ouvrir();
    ASSERT_TRUE(w.g6()->isVisible());
    const Grille& g = w.g6()->grille();
    ASSERT_EQ(g.lignes(), 3);
    EXPECT_EQ(g.texte(2, 1), "WTCNAM\\KRX\\KRX501-B");
    EXPECT_EQ(w.site.ctx.etatEcran, 21);
    EXPECT_TRUE(w.f->Command4->isVisible());
    EXPECT_EQ(t(w.f->Command4->text()), "Quitter");
    EXPECT_EQ(Form1::couleur(w.f->Command4), 0x8080FF);
    EXPECT_EQ(w.f->Command4->x(), w.g6()->x());
    EXPECT_FALSE(w.f->Label3->isVisible());
    // A press on the headings chooses no file.
    cliquer(w.g6(), 0, teletrans::ColU);
    w.dlg().verifierFin();
    // An action, then "Quitter": back to the sub-menu, the trace list gone with the grid.
    w.dlg().attendMessage("Nom du fichier NOEMIE à recevoir : XRK501-A"_w);
    cliquer(w.g6(), 1, teletrans::ColNoemie);
    w.dlg().verifierFin();
    EXPECT_TRUE(w.f->teletrans->List1->isVisible());
    EXPECT_EQ(w.site.ctx.etatEcran, 51);
    w.f->Command4->click();
    EXPECT_FALSE(w.g6()->isVisible());
    EXPECT_FALSE(w.f->teletrans->List1->isVisible());
    EXPECT_TRUE(w.f->Frame5->isVisible());
    EXPECT_EQ(w.fins.fins(), 0);
}

TEST(TeletransFenetre, ListeAbsente)
{
    Fenetre w;
    w.site.ctx.disque->supprimer("D:\\VBKRXSSS\\factures\\FAC501-F.KRX");
    w.dlg().attendSaisie("New   Old", "NEW");
    w.f->Command6[5]->click();
    w.dlg()
        .attendSaisie("Quel cycle ", "501")
        .attendMessage("Fichier  <<D:\\VBKRXSSS\\factures\\FAC501-F.KRX>>  vide")
        .attendMessage("Reprendre les opérations à LOTS B2"_w);
    w.f->Command1[3]->click();
    w.dlg().verifierFin();
    EXPECT_FALSE(w.g6()->isVisible());
    EXPECT_TRUE(w.f->Picture4->isVisible());
}

TEST(TeletransFenetre, VidageEtBordereauSurLImprimante)
{
    Fenetre w;
    w.ouvrir();
    cliquer(w.g6(), 1, teletrans::ColVidage);
    w.dlg().verifierFin();
    ASSERT_EQ(w.site.imprimante.documents().size(), 1u);
    EXPECT_FALSE(w.f->Bar1->isVisible());
    EXPECT_FALSE(w.f->teletrans->Label1->isVisible());

    bool vu = false;
    validerParametres({}, &vu);
    w.dlg()
        .attendMessage("D:\\VBKRXSSS  TELECNAM\\KRX\\KRX501-A  " + F)
        .attendMessage(F)
        .attendMessage("Impression terminée"_w);
    cliquer(w.g6(), 1, teletrans::ColBordereau);
    w.dlg().verifierFin();
    EXPECT_TRUE(vu);
    ASSERT_EQ(w.site.imprimante.documents().size(), 2u);
    EXPECT_EQ(w.site.imprimante.documents()[1].titre, "VOLEN informatique ( Fichier " + F + ")");
    // Form5 has told the steps and is gone; the grid stays hidden.
    Form5* f5 = w.f->teletrans->form5();
    EXPECT_FALSE(f5->isVisible());
    EXPECT_EQ(t(f5->windowTitle()), "Traitements en cours ...");
    auto l = items(f5->List1);
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.front(), "Début de fichier"_w);
    EXPECT_EQ(l.back(), std::string(30, '*'));
    EXPECT_FALSE(w.f->Grid1->isVisible());
    EXPECT_EQ(w.f->Grid1->grille().texte(3, 0), "Lot n° :  5 "_w + std::string(50, '~'));
}

TEST(TeletransFenetre, EnvoiPuisImpressionDuRetour)
{
    Fenetre w;
    w.ouvrir();
    cliquer(w.g6(), 1, teletrans::ColEnvoi);
    w.dlg().verifierFin();
    auto l = items(w.f->teletrans->List1);
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0], "De \t\t" + F);
    EXPECT_EQ(l[5], "Fichier \t\tC:\\TELECNAM\\KRX\\fichiers.1");
    EXPECT_EQ(w.site.lire("C:\\TELECNAM\\KRX\\fichiers.1"), dore("billing/data/tele/fichiers.1.envoi"));

    // The return file arrives; the synthesis is chosen in the dialog, whose odd rows are
    // coloured.
    w.site.ctx.disque->ecrireTout("C:\\TELECNAM\\KRX\\XRK501-A.DP3", dore("billing/data/tele/XRK501-A.DP3"));
    int64_t couleurLigne1 = -1, couleurLigne2 = -1;
    validerParametres([&](GrilleVue* g) {
        couleurLigne1 = g->grille().cellule(1, 1).fond;
        couleurLigne2 = g->grille().cellule(2, 1).fond;
        g->grille().setTexte(4, 1, "S");
    });
    w.dlg()
        .attendMessage("Fichier à imprimer D:\\TELECNAM\\KRX\\XRK501-A.dp3"_w)
        .attendMessage(" 43  blocs")
        .attendMessage("FIN EDITION  44");
    cliquer(w.g6(), 1, teletrans::ColImpression);
    w.dlg().verifierFin();
    EXPECT_EQ(couleurLigne1, 0xD9F1FF);
    EXPECT_NE(couleurLigne2, 0xD9F1FF);
    ASSERT_EQ(w.site.imprimante.documents().size(), 1u);
    auto x = w.site.imprimante.textes(0, 0);
    EXPECT_EQ(x.front(), "REJETS Fichier XRK501-A");
    l = items(w.f->teletrans->List1);
    EXPECT_EQ(l.back(), " 4  999");
    EXPECT_TRUE(w.f->teletrans->List1->isVisible());
}

TEST(TeletransFenetre, RenumerotationEtDisquette)
{
    Fenetre w;
    w.ouvrir();
    const std::string tete = F + CRLF + "Cycle 501" + CRLF;
    w.dlg()
        .attendMessage("Sûr de continuer ?"_w + CRLF + F, vb::Yes)
        .attendMessage(tete + "Nouveau premier numéro de lot  8"_w)
        .attendMessage(tete + "Nouveau dernier numéro de lot  10"_w + CRLF + "Attention notez prochain n° de lot  11"_w)
        .attendMessage("Modification terminée"_w);
    cliquer(w.g6(), 1, teletrans::ColU);
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.lire(F), dore("billing/data/tele/KRX501-A.renumerote"));
    EXPECT_EQ(w.site.lire("D:\\VBKRXSSS\\guidefac.KRX").substr(257, 3), " 11");

    w.dlg()
        .attendMessage(F)
        .attendMessage("Le fichier KRX501-A a été copié à la racine C:\\"_w + CRLF + CRLF +
                           "Souhaitez-vous le copier sur une disquette ?",
                       vb::No);
    cliquer(w.g6(), 1, teletrans::ColDisquette);
    w.dlg().verifierFin();
    EXPECT_EQ(w.site.lire("C:\\KRX501-A"), dore("billing/data/tele/KRX501-A.renumerote"));
}

TEST(TeletransFenetre, EnvoiParLeDialogueFtp)
{
    ServeurFtp s;
    ASSERT_EQ(s.erreur(), "");
    Fenetre w;
    auto& r = *w.site.ctx.reglages;
    r.ecrire("KRX", "PARAM FTP", "SERVEUR", "ancien.example.org");
    r.ecrire("KRX", "PARAM FTP", "PASSWORD", "ancien-secret");
    r.ecrire("KRX", "PARAM FTP", "cheminB2", "D:\\WTCNAM\\KRX\\");
    r.ecrire("KRX", "PARAM FTP", "cheminFTP", "depot\\CP");
    r.ecrire("KRX", "PARAM FTP", "MODIFICATION", "1");
    w.site.ctx.installation->ecrire("ftp/certificat", s.certificat());
    w.ouvrir();
    bool vu = false;
    std::string motDePasseMontre = "?";
    dansModal(
        [&](QDialog* d) {
            EXPECT_EQ(t(d->windowTitle()), "ENVOI SERVEUR-FTP");
            auto* mdp = d->findChild<QLineEdit*>("MotDePasse");
            motDePasseMontre = t(mdp->text());
            EXPECT_EQ(mdp->echoMode(), QLineEdit::Password);
            EXPECT_EQ(t(d->findChild<QLineEdit*>("Local")->text()), "D:\\WTCNAM\\KRX\\KRX501-B");
            EXPECT_EQ(t(d->findChild<QLineEdit*>("Distant")->text()), "depot\\CP05292");
            d->findChild<QLineEdit*>("Serveur")->setText(QString::fromStdString(s.adresse()));
            d->findChild<QLineEdit*>("Utilisateur")->setText("anonymous");
            mdp->setText("nouveau-secret");
            d->findChild<QPushButton*>("Envoyer")->click();
        },
        &vu);
    w.dlg().attendMessage("Le fichier KRX501-B a été envoyé au serveur FTP "_w + s.adresse() + ".");
    cliquer(w.g6(), 2, teletrans::ColEnvoi);
    w.dlg().verifierFin();
    EXPECT_TRUE(vu);
    EXPECT_EQ(motDePasseMontre, ""); // the stored password is never put on screen
    EXPECT_EQ(s.recu("depot/CP05292/KRX501-B"), SiteTele::b2());
    EXPECT_EQ(r.lire("KRX", "PARAM FTP", "SERVEUR"), s.adresse());
    EXPECT_EQ(ftp::lireReglages(w.site.ctx).motDePasse, "nouveau-secret");
    const std::string ini = lireFichier(w.site.racine.chemin() / "utilisateur.ini");
    EXPECT_EQ(ini.find("secret"), std::string::npos);
    for (const auto& l : items(w.f->teletrans->List1)) EXPECT_EQ(l.find("secret"), std::string::npos);
}
