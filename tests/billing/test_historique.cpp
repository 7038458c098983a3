// The two history phases over month files written in the test.
#include <gtest/gtest.h>

#include "attendance/fichiermois.h"
#include "billing/historique.h"
#include "platform/cp1252.h"
#include "site_prefacturation.h"

namespace {

std::string ligne(const std::string& numero, const std::string& section, std::string jours)
{
    jours.resize(31, '.');
    std::string n = numero, s = section;
    n.resize(5, ' ');
    s.resize(2, ' ');
    return n + s + jours;
}

struct Historiques : essai::SitePrefacturation {
    historique::Fenetre f;
    Historiques()
    {
        f.anneeDebut = 2026;
        f.anneeFin = 2026;
        f.nbDossiers = 6;
        f.premier = 1;
        f.dernier = 6;
    }
    void mois(int m, const std::string& contenu)
    {
        racine.ecrire("d/DORURIVU/base202/AD2026" + std::string(m < 10 ? "0" : "") + std::to_string(m) + ".DRV", contenu);
    }
    historique::Historique phases()
    {
        historique::Historique h;
        historique::phase1(ctx, f, h);
        historique::phase2(f, h);
        return h;
    }
};

std::vector<std::string> items(const std::string& h)
{
    std::vector<std::string> r;
    for (size_t p = 0; p + 29 <= h.size(); p += 29) r.push_back(h.substr(p, 29));
    return r;
}

TEST(Historique, CasRetenusEtFenetre)
{
    Historiques s;
    s.f.dateLimite = 20260315;
    s.mois(3, ligne("1", "1", "..FFAACT") +                    // nothing billable
                  ligne("2", "1", std::string(15, '.') + "P") + // after the limit
                  ligne("0", "1", "PPP") +                     // a deleted slot
                  ligne("7", "1", "PPP") +                     // beyond the case count
                  ligne("3", "1", "..XP.G") + ligne("4", "1", "RRR"));
    auto h = s.phases();
    EXPECT_EQ(std::vector<char>(h.retenu.begin(), h.retenu.end()), (std::vector<char>{0, 0, 0, 1, 1, 0, 0}));
    auto i = items(h.jours[3]);
    ASSERT_EQ(i.size(), 3u);
    EXPECT_EQ(i[0], "0120260303    0  T1  5       ");
    EXPECT_EQ(i[1].substr(18, 1), "2"); // the day before was kept
    EXPECT_EQ(i[2].substr(8, 2), "06");
    EXPECT_EQ(i[2].substr(18, 1), "1");
    EXPECT_EQ(items(h.jours[4])[0].substr(14, 3), "-9 ");
    // Every month of the range exists afterwards, empty when it had no file.
    for (int m = 1; m <= 12; ++m) {
        std::string c = cheminMois(s.ctx, 2026, m);
        EXPECT_TRUE(s.ctx.fs().estFichier(c)) << c;
    }
    EXPECT_EQ(s.ctx.fs().longueur(cheminMois(s.ctx, 2026, 1)), 0);
}

// Each code on each day alone in its record: the record is kept for a billable code only,
// over a whole month and over one the window cuts (the 15th of April).
TEST(Historique, ChaqueCodeAChaqueJour)
{
    Historiques s;
    s.f.dateLimite = 20260415;
    const std::string codes = std::string("PXREGSN") + "FCA.<>pxr ?" + "é"_w + std::string(1, '\0');
    const size_t parMois = codes.size() * 31;
    s.f.nbDossiers = int64_t(2 * parMois);
    s.f.dernier = s.f.nbDossiers;
    for (int m : {3, 4}) {
        std::string contenu;
        size_t n = (m == 3 ? 0 : parMois);
        for (char c : codes)
            for (int d = 1; d <= 31; ++d) {
                std::string jours(31, '.');
                jours[size_t(d - 1)] = c;
                contenu += ligne(std::to_string(++n), "1", jours);
            }
        s.mois(m, contenu);
    }
    historique::Historique h;
    historique::phase1(s.ctx, s.f, h);
    size_t n = 0;
    for (int m : {3, 4})
        for (size_t k = 0; k < codes.size(); ++k)
            for (int d = 1; d <= 31; ++d) {
                const bool attendu = k < 7 && (m == 3 || d <= 15);
                EXPECT_EQ(h.retenu[++n] != 0, attendu) << "mois " << m << " code " << int(codes[k]) << " jour " << d;
            }
}

TEST(Historique, PlageDeDossiers)
{
    Historiques s;
    s.f.premier = 2;
    s.f.dernier = 3;
    s.mois(3, ligne("1", "1", "P") + ligne("2", "1", "P") + ligne("3", "1", "P") + ligne("4", "1", "P"));
    auto h = s.phases();
    EXPECT_EQ(std::vector<char>(h.retenu.begin(), h.retenu.end()), (std::vector<char>{0, 0, 1, 1, 0, 0, 0}));
}

TEST(Historique, SectionsEtJoursSansForfait)
{
    Historiques s;
    s.f.nbSections = 3;
    s.f.sectionSansForfait = "03";
    s.mois(3, ligne("1", "2", "PS.E") + ligne("2", "5", "PP") + ligne("3", "1", "P"));
    s.f.sectionsRetenues = " 1 2";
    auto h = s.phases();
    auto i = items(h.jours[1]);
    ASSERT_EQ(i.size(), 3u);
    EXPECT_EQ(i[0].substr(0, 2), "02");
    EXPECT_EQ(i[1].substr(0, 2), "03"); // S: the section without forfait
    EXPECT_EQ(i[1][19], '1');
    EXPECT_EQ(i[2][19], '2');           // E
    // Section 5 does not exist: billed as 1, said once for the line.
    EXPECT_EQ(items(h.jours[2]).size(), 2u);
    EXPECT_EQ(items(h.jours[2])[0].substr(0, 2), "01");
    ASSERT_EQ(h.anomalies[2].size(), 1u);
    EXPECT_EQ(h.anomalies[2][0], "Dossier  2 Code section non valide mois 03-2026");

    Historiques t;
    t.f.nbSections = 3;
    t.f.sectionsRetenues = " 2";
    t.mois(3, ligne("3", "1", "P"));
    auto h2 = t.phases();
    EXPECT_TRUE(h2.retenu[3]);      // retained by phase 1 ...
    EXPECT_TRUE(h2.jours[3].empty()); // ... with no day of a selected section

    Historiques u; // one section: any section code is section 1, without a word
    u.mois(3, ligne("1", "7", "P"));
    auto h3 = u.phases();
    EXPECT_EQ(items(h3.jours[1])[0].substr(0, 2), "01");
    EXPECT_TRUE(h3.anomalies[1].empty());
}

TEST(Historique, JoursQueLeMoisNAPas)
{
    Historiques s;
    s.mois(2, ligne("1", "1", std::string(27, '.') + "PPXP") + ligne("2", "1", std::string(29, '.') + "P"));
    s.mois(4, ligne("1", "1", std::string(30, '.') + "P"));
    auto h = s.phases();
    EXPECT_EQ(items(h.jours[1]).size(), 1u); // 28 February only
    EXPECT_EQ(h.anomalies[1], (std::vector<std::string>{"Dossier  1 Jours inexistants non factur\xe9s mois 02-2026 : 29 30 31",
                                                         "Dossier  1 Jours inexistants non factur\xe9s mois 04-2026 : 31"}));
    EXPECT_TRUE(h.retenu[2]);
    EXPECT_TRUE(h.jours[2].empty());
}

TEST(Historique, UnJourDeDeuxLignesDuMoisFactureUneFois)
{
    // The days of case 1 in March kept by phase 2, and its rows. After each line of case 1
    // comes one of case 2 holding its 1st and 2nd: billed once too.
    struct Cas {
        const char* quoi;
        std::vector<std::string> lignes1; // the day codes of case 1's lines, in file order
        std::string jours;                // the days kept, in order
        std::vector<std::string> doubles; // the days each row reports, one row a line at fault
    };
    for (const Cas& c : std::vector<Cas>{
             {"jours distincts", {"PP", "..PP"}, "1 2 3 4", {}},
             {"le premier garde", {"PP", ".PP"}, "1 2 3", {" 2"}},
             {"facturé ailleurs, même après", {"PPP", ".F"}, "1 3", {" 2"}},
             {"ligne déjà facturée seule", {"FF", "PPP"}, "3", {" 1 2"}},
             {"trois lignes", {"P", "PP", "PPP"}, "1 2 3", {" 1", " 1 2"}},
             {"un code non facturable ne retient pas", {"AA", "PP"}, "1 2", {}},
         }) {
        SCOPED_TRACE(c.quoi);
        Historiques s;
        std::string mois;
        for (const auto& j : c.lignes1) mois += ligne("1", "1", j) + ligne("2", "1", "PP");
        s.mois(3, mois);
        auto h = s.phases();
        std::string jours;
        for (const auto& i : items(h.jours[1])) jours += (jours.empty() ? "" : " ") + std::to_string(std::stoi(i.substr(8, 2)));
        EXPECT_EQ(jours, c.jours);
        std::vector<std::string> attendu;
        for (const auto& d : c.doubles)
            attendu.push_back("Dossier  1 Jours d\xe9j\xe0 port\xe9s sur une autre ligne non factur\xe9s mois 03-2026 :" + d);
        EXPECT_EQ(h.anomalies[1], attendu);
        EXPECT_EQ(items(h.jours[2]).size(), 2u);
    }
}

TEST(Historique, MoisEndommage)
{
    Historiques s;
    s.mois(3, ligne("1", "1", "P") + "X");
    historique::Historique h;
    EXPECT_THROW(historique::phase1(s.ctx, s.f, h), MoisEndommage);
}

} // namespace
