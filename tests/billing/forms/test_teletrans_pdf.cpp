// The dump, the recapitulative bordereau and the NOEMIE synthesis printed to PDF through
// Qt's printer, read back with pdftotext.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "billing/poste_tele.h"
#include "platform/cp1252.h"
#include "platform/forms/imprimanteqt.h"

using namespace essai;

namespace {

std::string textePdf(const std::filesystem::path& pdf)
{
    QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return "(pdftotext absent)";
    QProcess p;
    p.start(outil, {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return "(pdftotext sans fin)";
    // pdftotext lays the text out again: blanks are compared as one.
    std::string u;
    for (char c : cp1252::depuisUtf8(p.readAllStandardOutput().toStdString()))
        if (!(c == ' ' && !u.empty() && u.back() == ' ')) u += c;
    return u;
}

struct Pdf : PosteTele {
    ImprimanteQt qt;
    std::filesystem::path sortie;
    explicit Pdf(const char* nom)
    {
        sortie = site.racine.chemin() / nom;
        qt.setSortiePdf(sortie);
        site.ctx.imprimante = &qt;
        ouvrir();
    }
    std::string texte() const { return textePdf(sortie); }
};

} // namespace

TEST(TeletransPdf, Vidage)
{
    Pdf p("vidage.pdf");
    p.clic(1, teletrans::ColVidage);
    p.dlg().verifierFin();
    const std::string t = p.texte();
    EXPECT_NE(t.find("Liste de contrôle (vidage) Fichier TELECNAM\\KRX\\KRX501-A"_w), std::string::npos) << t;
    EXPECT_NE(t.find("000-TE-00000290000009- -CT-00000029100291-"), std::string::npos) << t;
    EXPECT_NE(t.find("6-290000009-002-0003-0002-002-000171125-000163125-000008000-005-"), std::string::npos) << t;
}

TEST(TeletransPdf, BordereauRecapitulatif)
{
    Pdf p("bordereau.pdf");
    p.dlg()
        .attendMessageDebut("D:\\VBKRXSSS  ")
        .attendMessage("D:\\TELECNAM\\KRX\\KRX501-A")
        .attendMessage("Impression terminée"_w);
    p.clic(1, teletrans::ColBordereau);
    p.dlg().verifierFin();
    const std::string t = p.texte();
    for (const char* attendu : {"BORDEREAU RECAPITULATIF DES FACTURES - Date : 15/03/2026", "CPAM DU FINISTERE (01-291)",
                                "MARTIN-DURAND(PAUL", "805,00", "31/12/2024", "Total facturation = 2 071,25",
                                "Visa de l'agent comptable", "Total du Lot n° : 5 [ 2 factures ] [Montant total : 1711.25 ]",
                                "RIB 30002 00550 0000157841Z 25", "12/03/2015"}) {
        EXPECT_NE(t.find(cp1252::depuisUtf8(attendu)), std::string::npos) << attendu << "\n" << t;
    }
}

TEST(TeletransPdf, SyntheseNoemie)
{
    Pdf p("noemie.pdf");
    p.reponses = {{5, "S"}};
    p.qt.setTaille(8); // as the dialog sets it: the detail lines are 110 characters
    p.site.ctx.disque->creerDossiers("C:\\TELECNAM\\KRX");
    p.site.ctx.disque->ecrireTout("C:\\TELECNAM\\KRX\\XRK501-A.DP3", dore("billing/data/tele/XRK501-A.DP3"));
    p.dlg().attendMessageDebut("Fichier à imprimer"_w).attendMessage(" 43  blocs").attendMessage("FIN EDITION  44");
    p.clic(1, teletrans::ColImpression);
    p.dlg().verifierFin();
    const std::string t = p.texte();
    for (const char* attendu : {"REMBOURSEMENTS Fichier XRK501-A", "Total du lot : REGULATION = -25,00",
                                "Total Caisse : REGLEMENT = 13 199,45", "Différence 700,00"})
        EXPECT_NE(t.find(cp1252::depuisUtf8(attendu)), std::string::npos) << attendu << "\n" << t;
}
