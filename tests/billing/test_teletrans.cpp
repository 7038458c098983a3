// The teletransmission screen's list and per-file actions, without a window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "billing/b2.h"
#include "billing/controleb2.h"
#include "billing/echanges.h"
#include "billing/teletrans.h"
#include "billing/poste_tele.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace essai;
using teletrans::ColBordereau;
using teletrans::ColDisquette;
using teletrans::ColEnvoi;
using teletrans::ColImpression;
using teletrans::ColNoemie;
using teletrans::ColU;
using teletrans::ColVidage;

namespace {

const std::string CRLF = "\r\n";
std::string doree(const std::string& nom) { return essai::dore("billing/data/tele/" + nom); }

// The path is turned into its host path before stat. If the file is not there, st keeps its zeros
// and the result is 0, which matches neither 0600 nor 0700, so the callers' checks fail.
mode_t droits(const PosteTele& p, const std::string& chemin)
{
    struct stat st {};
    ::stat(p.site.ctx.disque->hote(chemin).c_str(), &st);
    // The mask drops the file type bits, so a file and a folder can both be compared with a plain
    // octal mode.
    return st.st_mode & 0777;
}

} // namespace

// The B2 files of the screen's tests are sound B2 files; the renumbered one differs from the
// other only by its lot numbers.
TEST(Teletrans, LesFichiersB2DesEssaisSontConformes)
{
    const std::string b = SiteTele::b2(), u = doree("KRX501-A.renumerote");
    controleb2::Bilan bb = controleb2::controler(b);
    EXPECT_TRUE(bb.conforme()) << bb.texte();
    EXPECT_EQ(bb.lots, 3);
    EXPECT_EQ(bb.factures, 4);
    EXPECT_EQ(bb.complements, 5);
    EXPECT_TRUE(controleb2::conforme(u));
    ASSERT_EQ(u.size(), b.size());
    std::string v = u;
    // A record is 128 bytes long with its type in the first one. The lot number is at offset 19 of
    // a type 1 record and at offset 51 of a type 6 one. With the other file's numbers put back
    // there, the two must be equal byte for byte, which proves that nothing else was changed.
    for (size_t p = 0; p < v.size(); p += 128) {
        if (v[p] == '1') v.replace(p + 19, 3, b, p + 19, 3);
        if (v[p] == '6') v.replace(p + 51, 3, b, p + 51, 3);
    }
    EXPECT_EQ(v, b);
}

TEST(Teletrans, LaListeDuCycleDansLaGrille)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    const Grille& g = p.grille6;
    // Row 0 holds the titles, so three rows mean two listed files.
    ASSERT_EQ(g.lignes(), 3);
    ASSERT_EQ(g.colonnes(), 10);
    const char* titres[10] = {"Destinataire", "Fichier", "Vidage", "Bordereau", "Envoi", "Rang",
                              "Disquette", "Noémie", "Impression", "U"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(g.texte(0, c), cp1252::depuisUtf8(titres[c]));
    EXPECT_EQ(g.texte(1, 0), "01291");
    EXPECT_EQ(g.texte(1, 1), "TELECNAM\\KRX\\KRX501-A");
    EXPECT_EQ(g.texte(1, 5), "1");
    EXPECT_EQ(g.texte(2, 0), "02292");
    EXPECT_EQ(g.texte(2, 5), "2");
    EXPECT_EQ(g.largeurColonne(5), 1);
    EXPECT_EQ(g.largeurColonne(6), 800);
    EXPECT_EQ(g.ligne, 1);
    EXPECT_EQ(g.colonne, 1);
    // The opened list leaves etatEcran at 21; a click on a file row moves it to 51, as the refused
    // path test checks.
    EXPECT_EQ(p.ctx().etatEcran, 21);
}

// A missing list and an empty one must look the same to the user: the same two messages, ouvrir()
// false, the logo callback run and a grid with its title row alone.
TEST(Teletrans, UneListeVideOuAbsente)
{
    for (bool absente : {true, false}) {
        PosteTele p;
        if (absente) p.ctx().disque->supprimer("D:\\VBKRXSSS\\factures\\FAC501-F.KRX");
        else p.ctx().disque->ecrireTout("D:\\VBKRXSSS\\factures\\FAC501-F.KRX", "");
        bool logo = false;
        p.e.logo = [&] { logo = true; };
        p.dlg().attendMessage("Fichier  <<D:\\VBKRXSSS\\factures\\FAC501-F.KRX>>  vide")
            .attendMessage("Reprendre les opérations à LOTS B2"_w);
        EXPECT_FALSE(p.ouvrir());
        p.dlg().verifierFin();
        EXPECT_TRUE(logo);
        EXPECT_EQ(p.grille6.lignes(), 1);
    }
}

// The first 100 bytes hold one whole entry and part of the next. The whole one is shown under the
// title row, the partial one is dropped, and the screen still opens after its message.
TEST(Teletrans, UneListeEndommageeMontreSesEntreesEntieres)
{
    PosteTele p;
    std::string f = p.site.lire("D:\\VBKRXSSS\\factures\\FAC501-F.KRX");
    p.ctx().disque->ecrireTout("D:\\VBKRXSSS\\factures\\FAC501-F.KRX", f.substr(0, 100));
    p.dlg().attendMessageDebut("Fichier  <<D:\\VBKRXSSS\\factures\\FAC501-F.KRX>>  endommagé : longueur 100"_w);
    ASSERT_TRUE(p.ouvrir());
    p.dlg().verifierFin();
    EXPECT_EQ(p.grille6.lignes(), 2);
}

TEST(Teletrans, UnCheminQueLesLotsB2NeDonnentPasEstRefuse)
{
    struct Cas {
        const char* chemin;
        const char* rang;
    };
    // The path must fit the cycle, the folder and the rank of its row together, so the cases break
    // one of these at a time; a path that is valid for rank 2 is refused under rank 1.
    for (const Cas& c : std::vector<Cas>{
             {"TELECNAM\\KRX\\..\\..\\VBKRXSSS", "1"},  // climbs out of the B2 folder
             {"..\\VBKRXSSS\\guidefac.KRX", "1"},
             {"WTCNAM\\KRX\\KRX501-B", "1"},           // rank 2's file under rank 1
             {"TELECNAM\\KRX\\KRX502-A", "1"},         // another cycle
             {"TELECNAM\\KRX\\KRX501-A", "x"},         // no rank
             {"TELECNAM\\KRX\\KRX501-A", "3"},         // no such destination
             {"TELECNAM\\ABC\\KRX501-A", "1"},
         }) {
        SCOPED_TRACE(c.chemin);
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        // The click reads the path and the rank from the grid, so writing columns 1 and 5 after
        // the opening is enough to present a forged row.
        p.grille6.setTexte(1, 1, c.chemin);
        p.grille6.setTexte(1, 5, c.rang);
        const std::string avant = p.site.lire("D:\\VBKRXSSS\\guidefac.KRX");
        // The refusal comes before the action in all seven action columns: one message per click,
        // then nothing printed, no guide change and no folder made on C:.
        for (int col : {ColVidage, ColBordereau, ColEnvoi, ColDisquette, ColNoemie, ColImpression, ColU}) {
            p.dlg().attendMessage(teletrans::messageCheminRefuse(c.chemin, "501"));
            p.clic(1, col);
        }
        p.dlg().verifierFin();
        EXPECT_TRUE(p.site.imprimante.documents().empty());
        EXPECT_EQ(p.site.lire("D:\\VBKRXSSS\\guidefac.KRX"), avant);
        EXPECT_FALSE(p.ctx().disque->existe("C:\\TELECNAM"));
    }
    // The columns without action do nothing, a refused path included.
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    p.grille6.setTexte(1, 1, "..\\x");
    for (int col : {0, 1, 5}) p.clic(1, col);
    p.dlg().verifierFin();
    // Even with a refused path the click records the row: the screen state, the path as it stands
    // in the grid and the destination from column 0.
    EXPECT_EQ(p.ctx().etatEcran, 51);
    EXPECT_EQ(p.ctx().facturation.fichierB2Courant, "..\\x");
    EXPECT_EQ(p.ctx().facturation.destinataireFichierB2, "01291");
}

TEST(Teletrans, LesLongueursDesDispositionsSontRevuesAChaqueClic)
{
    PosteTele p;
    ASSERT_TRUE(p.ouvrir());
    std::array<std::string, 7> defs = b2::definitions();
    // The last number of each field is its width: 1 + 126 = 127, one short of the 128 of a record.
    // Layouts 1 and 5 are changed, and those are the numbers the messages give before the 127.
    defs[1] = "TYPE ENR,2,1,RESTE,1,126,";
    defs[5] = "TYPE ENR,2,1,RESTE,1,126,";
    // The layouts are handed over by address, so defs has to live until the last click.
    p.e.dispositions = &defs;
    // These columns have no action, yet both length messages come back at each click: the check
    // belongs to the click, not to the dump.
    for (int col : {0, 1}) {
        p.dlg().attendMessage("ERREUR DE LONGUEUR  1 127").attendMessage("ERREUR DE LONGUEUR  5 127");
        p.clic(1, col);
    }
    p.dlg().verifierFin();
    // The dump still runs, on the layouts as read.
    p.dlg().attendMessage("ERREUR DE LONGUEUR  1 127").attendMessage("ERREUR DE LONGUEUR  5 127");
    p.clic(1, ColVidage);
    p.dlg().verifierFin();
    auto t = p.imprime(0);
    // The second record starts at offset 128. Its type byte gives "1-", then come the 126 bytes
    // from offset 129; its last byte belongs to no field and is not printed.
    EXPECT_NE(std::find(t.begin(), t.end(), std::string("1-") + p.site.b2().substr(129, 126) + "-"), t.end());
}

// ---------------------------------------------------------------- exchange files

TEST(Echanges, NomDeRetourNoemie)
{
    // The first three characters are reversed and the rest is kept, KRX501-A giving XRK501-A. A
    // name of two characters is simply reversed.
    EXPECT_EQ(echanges::nomRetour("KLM501-A"), "MLK501-A");
    EXPECT_EQ(echanges::nomRetour("KRX501-A"), "XRK501-A");
    EXPECT_EQ(echanges::nomRetour("AB"), "BA");
}

TEST(Echanges, EnvoiEtDemandeDuRetourEcriventLesFichiersDuLogiciel)
{
    struct Cas {
        int ligne, colonne;
        std::string dossier;
        std::vector<std::pair<std::string, std::string>> fichiers; // name in W, golden
    };
    // Sending and asking for the return share the parameter and session files; only the list of
    // files differs. The order of the pairs matters, as the trace checks below take the session at
    // index 1 and the list at index 2.
    for (const Cas& c : std::vector<Cas>{
             {1, ColEnvoi, "C:\\TELECNAM\\KRX",
              {{"PARAM.XMD", "PARAM.XMD.telecnam"}, {"session.1", "session.1"}, {"fichiers.1", "fichiers.1.envoi"}}},
             {1, ColNoemie, "C:\\TELECNAM\\KRX",
              {{"PARAM.XMD", "PARAM.XMD.telecnam"}, {"session.1", "session.1"}, {"fichiers.1", "fichiers.1.reception"}}},
             {2, ColEnvoi, "C:\\WTCNAM\\KRX",
              {{"PARAM.XMD", "PARAM.XMD.wtcnam"}, {"session.fic", "session.fic"}, {"fichses.fic", "fichses.fic.envoi"}}},
         }) {
        SCOPED_TRACE(c.dossier + " " + std::to_string(c.colonne));
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        const std::string n = c.ligne == 1 ? "KRX501-A" : "KRX501-B";
        // The name to receive is announced before the files are written, and it is the reversed
        // name that nomRetour() gives for KRX501-A.
        if (c.colonne == ColNoemie) p.dlg().attendMessage("Nom du fichier NOEMIE à recevoir : XRK501-A"_w);
        if (c.ligne == 2) {
            // rank 2 sends by FTP: given up at once here, before anything goes out
            p.e.envoiFtp = [](ftp::Envoi&, const auto&) {};
        }
        p.clic(c.ligne, c.colonne);
        p.dlg().verifierFin();
        std::vector<std::string> attendu;
        if (c.colonne == ColEnvoi) {
            // Only a send copies the B2 file, so only then does the trace open with its source,
            // its target and an empty line. The three lines about the exchange files follow in
            // both cases.
            attendu = {"De \t\tD:\\" + std::string(c.ligne == 1 ? "TELECNAM" : "WTCNAM") + "\\KRX\\" + n,
                       "Vers \t\t" + c.dossier + "\\" + n, ""};
            EXPECT_EQ(p.site.lire(c.dossier + "\\" + n), SiteTele::b2());
        }
        attendu.push_back("Paramétrage "_w + "\t" + c.dossier + "\\PARAM.XMD");
        attendu.push_back("Session \t\t" + c.dossier + "\\" + c.fichiers[1].first);
        attendu.push_back("Fichier \t\t" + c.dossier + "\\" + c.fichiers[2].first);
        EXPECT_EQ(p.trace, attendu);
        EXPECT_TRUE(p.traceVisible);
        for (auto& [nom, golden] : c.fichiers) EXPECT_EQ(p.site.lire(c.dossier + "\\" + nom), doree(golden)) << nom;
        // The password is in the session file only, which its owner alone can read, in a
        // folder that is his alone.
        EXPECT_EQ(droits(p, c.dossier + "\\" + c.fichiers[1].first), 0600u);
        EXPECT_EQ(droits(p, c.dossier), 0700u);
        // The trace stays on the screen and the messages are kept by the script, so both are
        // searched for the password as well.
        for (const auto& l : p.trace) {
            EXPECT_EQ(l.find("secret"), std::string::npos);
            EXPECT_EQ(l.find("mot-de-passe"), std::string::npos);
        }
        for (const auto& v : p.dlg().vus()) EXPECT_EQ(v.find("secret"), std::string::npos);
    }
}

TEST(Echanges, UnAutreLogicielNeRecoitQueLeFichier)
{
    PosteTele p;
    // The software's folder name comes from this table entry. The list still gives the TELECNAM
    // path, so the grid cell is changed to agree with the table, or the click would be refused.
    p.ctx().tabTeletrans[1][16] = "AUTRE";
    p.ctx().disque->creerDossiers("D:\\AUTRE\\KRX");
    p.ctx().disque->ecrireTout("D:\\AUTRE\\KRX\\KRX501-A", SiteTele::b2());
    ASSERT_TRUE(p.ouvrir());
    p.grille6.setTexte(1, 1, "AUTRE\\KRX\\KRX501-A");
    p.clic(1, ColEnvoi);
    p.dlg().verifierFin();
    EXPECT_EQ(p.site.lire("C:\\AUTRE\\KRX\\KRX501-A"), SiteTele::b2());
    EXPECT_EQ(p.ctx().disque->lister("C:\\AUTRE\\KRX").size(), 1u);
    // The three lines are the source, the target and the empty line; no parameter, session or list
    // file is written, hence the single file in the folder.
    EXPECT_EQ(p.trace.size(), 3u);
}

TEST(Echanges, SurLeMemeLecteurRienNEstCopie)
{
    PosteTele p;
    // With the data on C: the B2 file already lies where the exchange expects it. The list and the
    // signal table are put under the new data folder before the opening.
    p.ctx().cheminDonnees = "C:\\VBKRXSSS";
    p.ctx().disque->creerDossiers("C:\\TELECNAM\\KRX");
    p.ctx().disque->ecrireTout("C:\\TELECNAM\\KRX\\KRX501-A", SiteTele::b2());
    p.ctx().disque->creerDossiers("C:\\VBKRXSSS\\factures");
    p.ctx().disque->ecrireTout("C:\\VBKRXSSS\\factures\\FAC501-F.KRX", p.site.lire("D:\\VBKRXSSS\\factures\\FAC501-F.KRX"));
    p.ctx().disque->creerDossiers("C:\\VBKRXSSS\\tables");
    p.ctx().disque->ecrireTout("C:\\VBKRXSSS\\tables\\signal1.sss", p.site.lire("D:\\VBKRXSSS\\tables\\signal1.sss"));
    ASSERT_TRUE(p.ouvrir());
    p.clic(1, ColEnvoi);
    p.dlg().verifierFin();
    ASSERT_EQ(p.trace.size(), 3u);
    // Without a copy the trace starts at the parameter line. The 12 characters count the accented
    // letter as one byte, as in code page 1252.
    EXPECT_EQ(p.trace[0].substr(0, 12), "Paramétrage "_w);
}

// ---------------------------------------------------------------- failures

TEST(Teletrans, ImprimanteEnPanne)
{
    for (bool abandon : {false, true}) {
        SCOPED_TRACE(abandon);
        PosteTele p;
        ASSERT_TRUE(p.ouvrir());
        p.site.imprimante.simulerPanne();
        // Each failed step asks; any answer but "*" tries it again, "*" ends the program.
        p.dlg().attendMessage("Imprimante !!!!").attendSaisie("Pour quitter appuyer sur * ", abandon ? "*" : "");
        if (!abandon) {
            p.e.debutVidage = [&](int) {};
            // the printer comes back once asked
            auto script = std::move(p.ctx().dialogues);
            // Passes the calls on to the scripted dialogues and repairs the printer just before
            // the answer is returned, so the first try fails and the next one succeeds. It holds
            // references only: the script must outlive it.
            struct Reparer : Dialogues {
                Dialogues& s;
                ImprimanteEnregistree& imp;
                Reparer(Dialogues& s_, ImprimanteEnregistree& i) : s(s_), imp(i) {}
                int message(const std::string& t, int b, const std::string& ti) override { return s.message(t, b, ti); }
                std::string saisie(const std::string& i, const std::string& t, const std::string& d) override
                {
                    imp.simulerPanne(false);
                    return s.saisie(i, t, d);
                }
                std::string motDePasse(const std::string& i, const std::string& t) override { return s.motDePasse(i, t); }
            };
            p.ctx().dialogues = std::make_unique<Reparer>(*script, p.site.imprimante);
            p.clic(1, ColVidage);
            // This destroys the wrapper and puts the script back, so that the end check below runs
            // on the usual dialogues.
            p.ctx().dialogues = std::move(script);
            p.dlg().verifierFin();
            // One document only: the failed try leaves none behind.
            ASSERT_EQ(p.site.imprimante.documents().size(), 1u);
        } else {
            EXPECT_THROW(p.clic(1, ColVidage), FinProgramme);
            p.dlg().verifierFin();
        }
    }
}

TEST(Teletrans, UneAutreErreurFinitLeProgrammeApresSonMessage)
{
    // The return file is there, the B2 file's folder where its copy goes is not.
    PosteTele p;
    p.ctx().disque->creerDossiers("C:\\TELECNAM\\KRX");
    p.ctx().disque->ecrireTout("C:\\TELECNAM\\KRX\\XRK501-A.DP3", std::string(128, '9'));
    // The file goes before its folder. The screen still opens, since its rows come from the
    // cycle's list and not from the B2 files themselves.
    p.ctx().disque->supprimer("D:\\TELECNAM\\KRX\\KRX501-A");
    p.ctx().disque->supprimerDossier("D:\\TELECNAM\\KRX");
    ASSERT_TRUE(p.ouvrir());
    p.dlg().attendMessage("C:\\TELECNAM\\KRX\\XRK501-A.DP3  Veuillez noter : " + CRLF + CRLF + "Erreur grave n° :  76"_w + CRLF +
                          descriptionErreur(76) + CRLF + "- Programme : qon.exe" + CRLF +
                          "- Procedure : Form1.Grille6_MouseDown");
    // The message must be shown first and the exception thrown after it; unlike a printer failure,
    // this error offers no new try.
    EXPECT_THROW(p.clic(1, ColImpression), FinProgramme);
    p.dlg().verifierFin();
}
