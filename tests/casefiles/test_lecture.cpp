#include <gtest/gtest.h>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "common/echec.h"
#include "exemple.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace dossiers;

namespace {

struct Lecture : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;

    // Writes case 00001 from its blocks (bodies), with the trailer.
    void ecrireDossier(const std::vector<std::pair<int, std::pair<std::string, int>>>& blocs)
    {
        std::string t(100, ' ');
        int o = 1;
        for (auto& [type, b] : blocs) t += bloc({}, o++, type, b.first, b.second);
        t += remorque("OXU", {2026, 3, 15});
        ecrireBrut(t);
    }
    void ecrireBrut(const std::string& t)
    {
        ctx.fs().creerDossiers("D:\\SITE\\dossier0\\R01");
        site.ecrire("dossier0\\R01\\ZDO00001.ABC", t);
        ctx.numDossier = "00001";
    }
    // A block 53 body: per rubric code, one value per care authorisation.
    static std::pair<std::string, int> pc(const std::vector<std::pair<std::string, std::vector<std::string>>>& r, int c)
    {
        std::string b = zeros4(c);
        for (auto& [code, vals] : r) {
            b += aGauche6(code);
            for (auto& v : vals) b += valeur4(v);
        }
        return {b, int(r.size())};
    }
    static std::string zeros4(int n) { char s[8]; std::snprintf(s, sizeof s, "%04d", n); return s; }
    static std::string aGauche6(std::string s) { s.resize(6, ' '); return s; }
};

} // namespace

TEST_F(Lecture, ArretApresLaFicheOuLesPrisesEnCharge)
{
    ASSERT_TRUE(creerDossier(ctx));
    ContenuDossier c = essai::exempleDossier();
    enregistrerDossier(ctx, c);

    ctx.dossiers.typeArret = arretFiche;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 1);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[1][1], "");
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
    EXPECT_EQ(ctx.dossiers.tabClesIndex[2], "");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[3], "");

    ctx.dossiers.typeArret = arretPriseEnCharge;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 4);
    EXPECT_EQ(ctx.dossiers.tabTypesBloc[4], 53);
    EXPECT_EQ(ctx.dossiers.tabPosBloc[1], 101);
    EXPECT_EQ(ctx.dossiers.nbPC, 2);
    EXPECT_EQ(ctx.dossiers.texteMemo, "");
    EXPECT_EQ(ctx.dossiers.nbEvenements, 1);
    EXPECT_EQ(ctx.dossiers.tabEvenements[1][1], "");

    ctx.dossiers.typeArret = 0;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 6);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "");
    EXPECT_EQ(ctx.dossiers.tabBlocs[1].substr(0, 7), "0000111");
}

TEST_F(Lecture, PrisesEnChargeVidesEnFinEtValeursReportees)
{
    ecrireDossier({{11, {item("NOM1", "  Martin  ") + item("XXX9", "ignoré"), 2}},
                   {55, {"0001", 0}},
                   {13, {"", 0}},
                   {53, pc({{"NOM2", {"Martin", "", "", ""}},
                            {"CAI1", {"123", "", "", ""}},
                            {"DAT4", {"01012010", "", "", ""}},
                            {"NSS1", {"", "2850775123456", "", ""}},
                            {"PC31", {"", "", "x", ""}}},
                           4)}});
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Martin");
    EXPECT_EQ(ctx.dossiers.nbPC, 3);
    const int cai = 13, dat4 = 15, nom = 1, nss = 7;
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[cai][2], "123");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[cai][3], "123");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[dat4][2], "");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[nss][3], "2850775123456");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[2], "Martin");
    EXPECT_EQ(ctx.dossiers.tabClesIndex[3], "2850775123456");
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[nom][3], "Martin");

    // All blank: one remains.
    ecrireDossier({{11, {"", 0}}, {55, {"0001", 0}}, {13, {"", 0}},
                   {53, pc({{"NOM2", {"", "", ""}}}, 3)}});
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
}

TEST_F(Lecture, FichierVideOuCourt)
{
    ctx.dossiers.tabClesIndex[1] = "ancien";
    ecrireBrut("");
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbPC, 0);
    EXPECT_EQ(ctx.dossiers.nbEvenements, 0);
    EXPECT_EQ(ctx.dossiers.tabClesIndex[1], "ancien");

    ecrireBrut(std::string(151, ' '));
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 0);
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
    EXPECT_EQ(ctx.dossiers.tabClesIndex[1], "");
}

TEST_F(Lecture, DossierAbimeMessageEtFinSansRienEcrire)
{
    std::string bon = dossierVide({2026, 3, 15});
    struct Cas { const char* quoi; std::string octets; };
    std::string sansRemorque = bon.substr(0, bon.size() - 83);
    std::string longueurLettres = bon;
    longueurLettres.replace(100 + 171 + 7, 5, "0a171");
    std::string tropLong = bon;
    tropLong.replace(100 + 7, 5, "09999");
    std::string tropCourt = bon;
    tropCourt.replace(100 + 7, 5, "00050");
    std::string valeurDebordante = std::string(100, ' ') + bloc({}, 1, 11, "NOM1  0900abc", 1) +
                                   bon.substr(100 + 171);
    const Cas cas[] = {{"remorque absente", sansRemorque},
                       {"longueur illisible", longueurLettres},
                       {"bloc au-delà de la fin", tropLong},
                       {"longueur trop petite", tropCourt},
                       {"valeur hors du bloc", valeurDebordante}};
    for (const Cas& c : cas) {
        ecrireBrut(c.octets);
        site.dialogues->attendMessage("Erreur dans module lecture  62");
        ctx.dossiers.typeArret = arretTout;
        EXPECT_THROW(lecture(ctx), FinProgramme) << c.quoi;
        EXPECT_EQ(site.lire("dossier0\\R01\\ZDO00001.ABC"), c.octets) << c.quoi;
    }
}

TEST_F(Lecture, DossierAbsentOuTropDePrisesEnCharge)
{
    ctx.numDossier = "00042";
    ctx.dossiers.typeArret = arretTout;
    site.dialogues->attendMessage("Erreur dans module lecture  76");
    EXPECT_THROW(lecture(ctx), FinProgramme);
    ctx.fs().creerDossiers("D:\\SITE\\dossier0\\R42");
    site.dialogues->attendMessage("Erreur dans module lecture  53");
    EXPECT_THROW(lecture(ctx), FinProgramme);

    std::vector<std::string> v(51, "x");
    ecrireDossier({{11, {"", 0}}, {55, {"0001", 0}}, {13, {"", 0}}, {53, pc({{"NOM2", v}}, 51)}});
    site.dialogues->attendMessage("Erreur dans module lecture  9");
    EXPECT_THROW(lecture(ctx), FinProgramme);
}

TEST_F(Lecture, DossierEnEcritureAilleursAttendu)
{
    ASSERT_TRUE(creerDossier(ctx));
    struct Liberant : Dialogues {
        std::unique_ptr<Fichier> tenu;
        std::vector<std::string> vus;
        int message(const std::string& t, int, const std::string&) override
        {
            vus.push_back(t);
            if (vus.size() == 2) tenu.reset();
            return vb::OK;
        }
        std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
        std::string motDePasse(const std::string&, const std::string&) override { return {}; }
    };
    auto d = std::make_unique<Liberant>();
    Liberant* l = d.get();
    l->tenu = ctx.fs().ouvrir(ctx.dossiers.cheminDossier, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    ctx.dialogues = std::move(d);
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    ASSERT_EQ(l->vus.size(), 2u);
    EXPECT_EQ(l->vus[0], "Dossier 00001  occupé "_w);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 6);
}

TEST_F(Lecture, LitDossierNum)
{
    ASSERT_TRUE(creerDossier(ctx));
    ContenuDossier c = essai::exempleDossier();
    c.fiche[3] = "30062026";
    enregistrerDossier(ctx, c);
    ctx.dossiers.nbDossiersInitial = 1;
    ctx.numDossier = "1";
    auto r = LitDossierNum(ctx);
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(*r);
    EXPECT_EQ(ctx.numDossier, "00001");
    EXPECT_EQ(ctx.dossiers.typeArret, 53);
    EXPECT_EQ(ctx.dossiers.tabFiche[4], "30062026");

    // A case created during the run is above the start-up count: nothing is read.
    ctx.numDossier = "2";
    EXPECT_FALSE(LitDossierNum(ctx).has_value());
    EXPECT_EQ(ctx.numDossier, "2");
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");
}

TEST_F(Lecture, CodesSuiteMemoEtEvenements)
{
    // Block 55 skips its column count; block 13 starts at once; the memo keeps its blanks
    // and its last item; block 25 is read line by line like the care authorisations.
    ecrireDossier({{11, {item("NOM1", "Martin"), 1}},
                   {55, {"0001" + item("C021", " 12 ") + item("ZZZ1", "x") + item("C201", "7"), 3}},
                   {13, {item("OBS1", "  vu  ") + item("RYT1", ""), 2}},
                   {53, {"0001", 0}},
                   {23, {item("MEM1", "  premier") + item("MEM1", "  dernier\r\n "), 2}},
                   {25, pc({{"MED1", {"01022026", "02022026", "03022026"}},
                            {"QQQ1", {"a", "b", "c"}},
                            {"MED2", {"<3> Bilan", " 4 ", ""}}},
                           3)}});
    ctx.dossiers.tabFicheCodes[5] = ctx.dossiers.tabFicheSuite[2] = "reste d'une lecture";
    ctx.dossiers.tabEvenements[3][3] = "reste";
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbBlocsTmp, 6);
    EXPECT_EQ(ctx.dossiers.tabFicheCodes[2], "12");
    EXPECT_EQ(ctx.dossiers.tabFicheCodes[20], "7");
    EXPECT_EQ(ctx.dossiers.tabFicheCodes[5], "");
    EXPECT_EQ(ctx.dossiers.tabFicheSuite[5], "vu");
    EXPECT_EQ(ctx.dossiers.tabFicheSuite[1], "");
    EXPECT_EQ(ctx.dossiers.tabFicheSuite[2], "");
    EXPECT_EQ(ctx.dossiers.texteMemo, "  dernier\r\n ");
    EXPECT_EQ(ctx.dossiers.nbEvenements, 3);
    EXPECT_EQ(ctx.dossiers.tabEvenements[1][1], "01022026");
    EXPECT_EQ(ctx.dossiers.tabEvenements[1][3], "03022026");
    EXPECT_EQ(ctx.dossiers.tabEvenements[2][1], "<3> Bilan");
    EXPECT_EQ(ctx.dossiers.tabEvenements[2][2], "4");
    EXPECT_EQ(ctx.dossiers.tabEvenements[3][3], "");
    EXPECT_EQ(ctx.dossiers.nbPC, 1);

    // More event lines than the table holds: the reader's fatal message.
    std::vector<std::string> v(21, "01012026");
    ecrireDossier({{11, {"", 0}}, {55, {"0001", 0}}, {13, {"", 0}}, {53, {"0001", 0}}, {23, {"", 0}},
                   {25, pc({{"MED1", v}}, 21)}});
    site.dialogues->attendMessage("Erreur dans module lecture  9");
    EXPECT_THROW(lecture(ctx), FinProgramme);
}

TEST_F(Lecture, RienNeResteDuDossierLuAvant)
{
    // The first case fills four care authorisations and three event lines, the second one
    // of each: every other cell of the first must read empty, even after a damaged file.
    ecrireDossier({{11, {item("NOM1", "Martin"), 1}}, {55, {"0001", 0}}, {13, {"", 0}},
                   {53, pc({{"NOM2", {"A", "B", "C", "D"}}, {"PC31", {"1", "2", "3", "4"}}}, 4)},
                   {23, {"", 0}},
                   {25, pc({{"MED1", {"01022026", "02022026", "03022026"}}}, 3)}});
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    ASSERT_EQ(ctx.dossiers.nbPC, 4);
    ASSERT_EQ(ctx.dossiers.nbEvenements, 3);

    // The third value runs past its block: two are in before the reader fails.
    ecrireDossier({{11, {"", 0}}, {55, {"0001", 0}}, {13, {"", 0}},
                   {53, {"0003" + aGauche6("NOM2") + "0001X0001Y9999Z", 1}}});
    site.dialogues->attendMessage("Erreur dans module lecture  62");
    EXPECT_THROW(lecture(ctx), FinProgramme);

    ecrireDossier({{11, {item("NOM1", "Le Gall"), 1}}, {55, {"0001", 0}}, {13, {"", 0}},
                   {53, pc({{"NOM2", {"E"}}}, 1)}, {23, {"", 0}},
                   {25, pc({{"MED1", {"04022026"}}}, 1)}});
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.nbPC, 1);
    EXPECT_EQ(ctx.dossiers.nbEvenements, 1);
    EXPECT_EQ(ctx.dossiers.tabPriseEnCharge[1][1], "E");
    EXPECT_EQ(ctx.dossiers.tabEvenements[1][1], "04022026");
    for (int j = 2; j <= 50; ++j)
        for (int k = 1; k <= 50; ++k) ASSERT_EQ(ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(j)], "") << k << " " << j;
    for (int j = 2; j <= 20; ++j)
        for (int k = 1; k <= 50; ++k) ASSERT_EQ(ctx.dossiers.tabEvenements[size_t(k)][size_t(j)], "") << k << " " << j;
}

TEST_F(Lecture, RubriquesEnDoubleEtListeChangee)
{
    // A code written twice in the dictionary answers at its first place, whatever the order
    // of the items; a list changed between two reads is read as it stands.
    ctx.dossiers.rubFiche = "AAAA  BBBB  AAAA  CCCC  ";
    ecrireDossier({{11, {item("AAAA", "un") + item("BBBB", "deux") + item("AAAA", "trois") + item("CCCC", "quatre"), 4}}});
    ctx.dossiers.typeArret = arretFiche;
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "trois");
    EXPECT_EQ(ctx.dossiers.tabFiche[2], "deux");
    EXPECT_EQ(ctx.dossiers.tabFiche[3], "");
    EXPECT_EQ(ctx.dossiers.tabFiche[4], "quatre");

    ctx.dossiers.rubFiche = "CCCC  AAAA  BBBB  ";
    lecture(ctx);
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "quatre");
    EXPECT_EQ(ctx.dossiers.tabFiche[2], "trois");
    EXPECT_EQ(ctx.dossiers.tabFiche[3], "deux");
    EXPECT_EQ(ctx.dossiers.tabFiche[4], "");
}
