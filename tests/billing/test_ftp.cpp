// The FTP sending of a B2 file (rank 2 sends by "FTP") to a local vsftpd.
#include <gtest/gtest.h>

#include <fcntl.h>

#include "billing/ftp.h"
#include "billing/poste_tele.h"
#include "billing/serveur_ftp.h"
#include "platform/cp1252.h"
#include "reftables/tables.h"

using namespace essai;

namespace {

const std::string Titre = "ENVOI SERVEUR-FTP";
const std::string Recu = "depot/EMIS/CP05292/KRX501-B"; // cheminFTP + the destination code + N

// A workstation set up to send to the given local server. The server comes from the caller and
// must be declared first, so that it is still running when the sending takes place.
struct Poste : PosteTele {
    explicit Poste(const ServeurFtp& s, const std::string& utilisateur = "anonymous")
    {
        auto& r = *site.ctx.reglages;
        r.ecrire("KRX", "PARAM FTP", "SERVEUR", s.adresse());
        r.ecrire("KRX", "PARAM FTP", "USER", utilisateur);
        // Stored in the clear on purpose, so a test can see it become protected after a sending.
        r.ecrire("KRX", "PARAM FTP", "PASSWORD", "mot-de-passe-ftp");
        r.ecrire("KRX", "PARAM FTP", "cheminB2", "D:\\WTCNAM\\KRX\\");
        r.ecrire("KRX", "PARAM FTP", "cheminFTP", "depot\\EMIS\\CP");
        // Encrypted sending needs this certificate to check the server; a test below removes it
        // and nothing is sent.
        site.ctx.installation->ecrire("ftp/certificat", s.certificat());
        site.ctx.installation->ecrire("ftp/delai", "5");
        ouvrir();
    }
    // Goes through the grid like a user: a click in the sending column of row 2, the row that
    // sends by FTP.
    void envoyer() { clic(2, teletrans::ColEnvoi); }
    // Reads the raw file on disk, which shows how a setting is really stored and not how the
    // program reads it back.
    std::string ini() const { return lireFichier(site.racine.chemin() / "utilisateur.ini"); }
};

} // namespace

TEST(Ftp, EnvoiChiffreRecuOctetPourOctet)
{
    ServeurFtp s;
    // A server that did not start stops the test here, so its absence is not mistaken for a failed
    // sending.
    ASSERT_EQ(s.erreur(), "");
    Poste p(s);
    p.dlg().attendMessage("Le fichier KRX501-B a été envoyé au serveur FTP "_w + s.adresse() + ".");
    p.envoyer();
    p.dlg().verifierFin();
    EXPECT_EQ(s.recu(Recu), SiteTele::b2());
    // The name of the last file sent is kept; it is what makes the next click on the same file ask
    // for confirmation.
    EXPECT_EQ(p.ctx().reglages->lire("KRX", "PARAM FTP", "oldFichierB2"), "KRX501-B");
    EXPECT_EQ(p.ctx().reglages->lire("KRX", "PARAM FTP", "Efface1"), "1");
    // The password was in the clear in the settings: it is protected now, and shown nowhere.
    EXPECT_EQ(p.ini().find("mot-de-passe-ftp"), std::string::npos);
    EXPECT_EQ(ftp::lireReglages(p.ctx()).motDePasse, "mot-de-passe-ftp");
    for (const auto& l : p.trace) EXPECT_EQ(l.find("mot-de-passe"), std::string::npos) << l;
    for (const auto& v : p.dlg().vus()) EXPECT_EQ(v.find("mot-de-passe"), std::string::npos) << v;
    // The exchange files of the outside program are written first, as for any sending.
    EXPECT_EQ(p.site.lire("C:\\WTCNAM\\KRX\\KRX501-B"), SiteTele::b2());
    EXPECT_TRUE(p.ctx().disque->estFichier("C:\\WTCNAM\\KRX\\fichses.fic"));

    // Again: asked first; No sends nothing, Yes sends it once more.
    const std::string question = "Le fichier KRX501-B a déjà été envoyé"_w + "\r\n" + "Souhaitez-vous tout de même continuer ?"_w;
    // Removes the received copy, so that its presence later proves a new sending.
    std::filesystem::remove(std::filesystem::path(s.certificat()).parent_path() / "racine" / Recu);
    p.dlg().attendMessage(question, vb::No);
    p.envoyer();
    p.dlg().verifierFin();
    EXPECT_FALSE(s.existe(Recu));
    p.dlg().attendMessage(question, vb::Yes).attendMessageDebut("Le fichier KRX501-B a été envoyé"_w);
    p.envoyer();
    p.dlg().verifierFin();
    EXPECT_EQ(s.recu(Recu), SiteTele::b2());
}

// Three failures with one server. Each block opens its own workstation, so a setting changed in
// one does not carry over to the next, and the final check covers all three.
TEST(Ftp, ConnexionRefuseeServeurInjoignableCertificatInconnu)
{
    ServeurFtp s;
    ASSERT_EQ(s.erreur(), "");
    {
        Poste p(s, "userftp");
        p.dlg().attendMessage("Le serveur FTP "_w + s.adresse() + " refuse la connexion de l'utilisateur userftp." + "\r\n" +
                              "Vérifiez l'utilisateur et le mot de passe."_w);
        p.envoyer();
        p.dlg().verifierFin();
        // A refused sending is not remembered, so a new attempt will not be taken for a repeat.
        EXPECT_EQ(p.ctx().reglages->lire("KRX", "PARAM FTP", "oldFichierB2"), "");
    }
    {
        Poste p(s);
        // A port that was free a moment ago, so a connection to it should find nobody listening.
        const std::string ailleurs = "127.0.0.1:" + std::to_string(ServeurFtp::portLibre());
        p.ctx().reglages->ecrire("KRX", "PARAM FTP", "SERVEUR", ailleurs);
        p.dlg().attendMessage("Le serveur FTP "_w + ailleurs + " ne répond pas."_w + "\r\n" +
                              "Vérifiez l'adresse du serveur et la connexion du poste au réseau."_w);
        p.envoyer();
        p.dlg().verifierFin();
    }
    {
        Poste p(s);
        p.ctx().installation->supprimer("ftp/certificat");
        p.dlg().attendMessage("Le certificat du serveur FTP "_w + s.adresse() + " n'a pas pu être vérifié : rien n'est envoyé."_w);
        p.envoyer();
        p.dlg().verifierFin();
    }
    EXPECT_FALSE(s.existe(Recu));
}

TEST(Ftp, EnClairSeulementSiLeSiteLeDemande)
{
    // With false, the server offers no encrypted connection.
    ServeurFtp s(false);
    ASSERT_EQ(s.erreur(), "");
    Poste p(s);
    p.dlg().attendMessage("Le serveur FTP "_w + s.adresse() + " ne propose pas de connexion chiffrée (FTPS)."_w + "\r\n" +
                          "L'envoi en clair n'est pas autorisé sur ce poste : rien n'est envoyé."_w);
    p.envoyer();
    p.dlg().verifierFin();
    EXPECT_FALSE(s.existe(Recu));
    // The permission counts from the next click: the workstation is not reopened.
    p.ctx().installation->ecrire("ftp/clair", "1");
    p.dlg().attendMessageDebut("Le fichier KRX501-B a été envoyé"_w);
    p.envoyer();
    p.dlg().verifierFin();
    EXPECT_EQ(s.recu(Recu), SiteTele::b2());
}

TEST(Ftp, FichierLocalAbsentEtCodeDestinataire)
{
    ServeurFtp s;
    ASSERT_EQ(s.erreur(), "");
    Poste p(s);
    // Only the setting changes; no file exists under that path, so the sending stops before
    // anything leaves.
    p.ctx().reglages->ecrire("KRX", "PARAM FTP", "cheminB2", "M:\\VOLEN\\WTCNAM\\KRX\\");
    p.dlg().attendMessage("Fichier M:\\VOLEN\\WTCNAM\\KRX\\KRX501-B absent : rien n'est envoyé."_w);
    p.envoyer();
    p.dlg().verifierFin();
    // The destination code: parameter 20 of the site's definition for the regime and caisse.
    EXPECT_EQ(ftp::codeDestination(p.ctx(), "02292"), "05292");
    EXPECT_EQ(ftp::codeDestination(p.ctx(), "01291"), "01291");
    EXPECT_EQ(ftp::codeDestination(p.ctx(), "09999"), "09999");
}

TEST(Ftp, ReglagesParDefautDeLInstallation)
{
    essai::SiteTele site;
    // Nothing has been set for this site, so these values come from the installation's settings.
    ftp::Envoi e = ftp::lireReglages(site.ctx);
    EXPECT_EQ(e.utilisateur, "userftp");
    EXPECT_EQ(e.local, "M:\\VOLEN\\WTCNAM\\KRX\\");
    EXPECT_EQ(e.distant, "EMIS\\BX\\ORBANIC78\\CP");
    EXPECT_FALSE(e.modification);
    site.ctx.installation->ecrire("ftp/utilisateur", "autre");
    EXPECT_EQ(ftp::lireReglages(site.ctx).utilisateur, "autre");
    e.motDePasse = "nouveau";
    ftp::ecrireReglages(site.ctx, e);
    const std::string stocke = site.ctx.reglages->lire("KRX", "PARAM FTP", "PASSWORD");
    // rfind with position 0 tests for a prefix: the stored text must begin with the protection
    // mark, while lireReglages gives the plain password back.
    EXPECT_EQ(stocke.rfind(tables::marqueProtection, 0), 0u);
    EXPECT_EQ(ftp::lireReglages(site.ctx).motDePasse, "nouveau");
}

TEST(Ftp, LesValeursLivreesParLInstallation)
{
    // Reads the delivered file itself, so the defaults expected in the test above cannot drift
    // away from it unnoticed.
    ReglagesInstallation i(std::filesystem::path(QON_SOURCE_DIR) / "installation/installation.ini");
    EXPECT_EQ(i.lire("ftp/utilisateur"), "userftp");
    EXPECT_EQ(i.lire("ftp/cheminB2"), "M:\\VOLEN\\WTCNAM\\KRX\\");
    EXPECT_EQ(i.lire("ftp/cheminFTP"), "EMIS\\BX\\ORBANIC78\\CP");
    // Empty means that sending in the clear is off until a site sets it to 1.
    EXPECT_EQ(i.lire("ftp/clair"), "");
}
