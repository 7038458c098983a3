// The editions printed to PDF through Qt's printer, read back with pdftotext: every text
// expected at its place. QON_PDF=<folder> keeps the PDF files there, to be looked at.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <cstdlib>

#include "billing/bordereaux.h"
#include "billing/edition.h"
#include "billing/formulaire.h"
#include "billing/site_edition.h"
#include "platform/cp1252.h"
#include "platform/forms/imprimanteqt.h"
#include "reftables/impression.h"

using essai::Acte;
using essai::FactureB;

namespace {

// One word of pdftotext -bbox, in points from the page's top-left corner.
struct Mot {
    double x, y;
    QString texte;
    int page;
};

std::optional<std::vector<Mot>> motsPdf(const std::filesystem::path& pdf)
{
    QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(outil, {"-bbox", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return std::nullopt;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<Mot> r;
    int page = -1;
    static const QRegularExpression mot(
        R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = mot.globalMatch(html); it.hasNext();) {
        auto m = it.next();
        if (m.captured(0).startsWith("<page")) {
            ++page;
            continue;
        }
        QString t = m.captured(3);
        t.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
        r.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), t, page});
    }
    return r;
}

// The PDF page's printable area starts 5 mm in; the printers' places are twips from there.
constexpr double Marge = 5 / 25.4 * 72;

// A word expected at a place in twips (x: its left end), within a point and a half.
struct Attendu {
    double x, y;
    const char* texte;
    int page = 0;
};

void verifier(const std::vector<Mot>& mots, const std::vector<Attendu>& attendus)
{
    for (const auto& a : attendus) {
        const QString t = QString::fromUtf8(a.texte);
        const Mot* proche = nullptr;
        double ecart = 1e9;
        for (const auto& m : mots) {
            if (m.texte != t || m.page != a.page) continue;
            double e = std::hypot(m.x - (a.x / 20 + Marge), m.y - (a.y / 20 + Marge));
            if (e < ecart) {
                ecart = e;
                proche = &m;
            }
        }
        ASSERT_NE(proche, nullptr) << a.texte << " absent de la page " << a.page;
        EXPECT_LT(ecart, 1.5) << a.texte << " en " << proche->x << "," << proche->y << " au lieu de "
                              << a.x / 20 + Marge << "," << a.y / 20 + Marge;
    }
}

std::filesystem::path dossierPdf(const essai::SiteEdition& s)
{
    if (const char* d = std::getenv("QON_PDF")) {
        std::filesystem::create_directories(d);
        return d;
    }
    return s.racine.chemin();
}

struct Editions : essai::SiteEdition {
    ImprimanteQt qt;
    std::vector<FactureB> f;
    std::vector<Acte> actes;
    Grille g;
    Editions()
    {
        ctx.imprimante = &qt;
        ajouterCas("MARTIN", "LEA", "MARTIN", "PAUL");
        ajouterCas("DURAND", "TOM", "DURAND", "ANNE", "692", {"12 rue Haute", "", "29000 QUIMPER"});
        actes = essai::troisActes();
        f.resize(2);
        f[0].derniere = 2;
        f[0].totBases = f[0].totRemb = 181250;
        f[1].numero = 5050002;
        f[1].dossier = 2;
        f[1].premiere = f[1].derniere = 3;
        f[1].totBases = f[1].totRemb = 18125;
        f[1].rang = 2;
        f[1].nom = "DURAND";
        f[1].prenom = "TOM";
    }
    std::filesystem::path imprimer(const std::string& nom, bool bordereau)
    {
        ecrireActes(actes);
        ecrireFactures(f);
        EXPECT_EQ(edition::cal3(ctx, g), edition::Chargement::Pret);
        const auto pdf = dossierPdf(*this) / (nom + ".pdf");
        qt.setSortiePdf(pdf);
        impression::reglageImpression(ctx, ctx.tabParamEdition[3].valeur, ctx.tabParamEdition[4].valeur);
        edition::Selection s;
        s.grille = &g;
        if (bordereau) EXPECT_TRUE(bordereaux::cal5(ctx, s).imprime);
        else EXPECT_TRUE(formulaire::cal6bis(ctx, s).imprime);
        return pdf;
    }
};

const std::vector<std::string> Bordereau = {"1", "PDF", "V", "6.5", "", "15032026", "Le directeur", "M. DUPONT",
                                            "Le comptable", "MME LEROY", "D"};
const std::vector<std::string> Facture = {"1", "PDF", "V", "9", "", "15032026", "OUI", "", "", "", "", "m. dupont"};

} // namespace

TEST(EditionsPdf, BordereauxDefinitifsEnPortraitEtEnPaysage)
{
    for (const char* o : {"V", "H"}) {
        SCOPED_TRACE(o);
        Editions s;
        auto p = Bordereau;
        p[2] = o;
        s.parametres(p);
        auto mots = motsPdf(s.imprimer(std::string("bordereaux-") + o, true));
        if (!mots) GTEST_SKIP() << "pdftotext is not installed";
        const bool h = std::string(o) == "H";
        const double y1 = h ? 9000 : 14000, y2 = h ? 9500 : 14300, y3 = h ? 10000 : 15000;
        verifier(*mots, {{0, y1, "Totaux"}, {0, y2, "Le"}, {0, y3, "M."}, {0, y1, "Totaux", 1}, {0, y3, "M.", 1}});
        int bordereaux = 0, pages = 0;
        for (const auto& m : *mots) {
            if (m.texte == "BORDEREAU") ++bordereaux;
            pages = std::max(pages, m.page + 1);
        }
        EXPECT_EQ(bordereaux, 2);
        EXPECT_EQ(pages, 2);
    }
}

TEST(EditionsPdf, BordereauDAvoir)
{
    Editions s;
    s.f[0].natOper = s.f[1].natOper = "5";
    s.f[0].totBases = -181250;
    s.f[1].rang = 1;
    s.f[1].totBases = -18125;
    s.parametres(Bordereau);
    auto mots = motsPdf(s.imprimer("bordereau-avoir", true));
    if (!mots) GTEST_SKIP() << "pdftotext is not installed";
    verifier(*mots, {{0, 14000, "Totaux"}, {0, 15000, "M."}});
    bool total = false;
    for (const auto& m : *mots) total = total || m.texte == "-1993,75";
    EXPECT_TRUE(total);
}

TEST(EditionsPdf, FacturesSurLeFormulaire)
{
    struct Cas {
        const char* nom;
        const char* standard;
        const char* allege;
        const char* externe;
        double d, e;
    };
    for (const Cas& c : std::vector<Cas>{{"facture-standard", "OUI", "", "", 0, 0},
                                         {"facture-allegee", "", "OUI", "", 0, 0},
                                         {"facture-externe", "", "", "OUI", -100, 200}}) {
        SCOPED_TRACE(c.nom);
        Editions s;
        auto p = Facture;
        p[6] = c.standard;
        p[7] = c.allege;
        p[8] = c.externe;
        p[9] = std::to_string(int(c.d));
        p[10] = std::to_string(int(c.e));
        s.parametres(p);
        auto mots = motsPdf(s.imprimer(c.nom, false));
        if (!mots) GTEST_SKIP() << "pdftotext is not installed";
        const double d = c.d, e = c.e;
        verifier(*mots, {{6000 + d, 750 + e, "Destinataire"},
                         {13600 + d, 750 + e, "15032026"},
                         {300 + d, 1200 + e, "CMPP"},
                         {4500 + d, 1200 + e, "NO"},
                         {11500 + d, 1200 + e, "7"},
                         {11500 + d, 1430 + e, "5050001"},
                         {2700 + d, 2500 + e, "MARTIN"},
                         {10500 + d, 2900 + e, "1850775123456"},
                         {400 + d, 6000 + e, "41"},
                         {2000 + d, 6250 + e, "09032026"},
                         {4600 + d, 6000 + e, "181.25"},
                         {6500 + 3 * 120 + d, 6000 + e, "906.25"},
                         {6500 + 2 * 120 + d, 9000 + e, "1812.50"},
                         {3400 + d, 10400 + e, "CPAM"},
                         {12700 + d, 9550 + e, "M."},
                         {11500, 10625, "XXXXXXXXXXXXXXXXXXXXXXXXXXX"},
                         {11500, 10925, "Imprimé"},
                         // the second invoice on its own page, its insured's address
                         {11500 + d, 1430 + e, "5050002", 1},
                         {8300 + d, 3500 + e, "12", 1}});
        bool dessin = false;
        for (const auto& m : *mots) dessin = dessin || m.texte == "FRAIS";
        EXPECT_EQ(dessin, c.externe[0] == '\0');
    }
}

TEST(EditionsPdf, FactureDeVingtTroisLignes)
{
    Editions s;
    s.actes = essai::actesJournaliers(23, [](int) { return 18125; });
    s.f.resize(1);
    s.f[0].derniere = 23;
    s.parametres(Facture);
    auto mots = motsPdf(s.imprimer("facture-23-lignes", false));
    if (!mots) GTEST_SKIP() << "pdftotext is not installed";
    verifier(*mots, {{2000, 6000, "01032026"},
                     {2000, 8250, "10032026"},
                     {7900 + 2000, 6000, "11032026"},
                     {7900 + 2000, 8250, "20032026"},
                     {6500 + 2 * 120, 9000, "1812.50"},
                     {14400 + 2 * 120, 9000, "1812.50"},
                     {2000, 6000, "21032026", 1},
                     {2000, 6500, "23032026", 1},
                     {6500 + 3 * 120, 9000, "543.75", 1},
                     {6000 + 2 * 120, 9500, "4168.75", 1},
                     {11500, 1430, "5050001", 1}});
    for (const auto& m : *mots)
        if (m.page == 0) {
            EXPECT_NE(m.texte, "4168.75");
        }
}
