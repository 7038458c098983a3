// The pre-billing run around the billing of the cases: parameters, cycle, files, stops.
#include <gtest/gtest.h>

#include <filesystem>

#include "billing/guidefac.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "billing/prefacturation.h"
#include "platform/cp1252.h"
#include "site_prefacturation.h"

namespace fs = std::filesystem;

namespace {

using prefacturation::Fin;

// Loads the "simple" case and prepares a run of cycle 501 dated 15 March 2026. Each test changes
// its own p, the files or the context first and then calls cal1.
struct SiteSimple : essai::SitePrefacturation {
    SiteSimple() : essai::SitePrefacturation(fs::path(QON_TEST_DATA) / "billing" / "cas" / "simple") { charger(); }
    prefacturation::Parametres p = parametres();
    static prefacturation::Parametres parametres()
    {
        prefacturation::Parametres p;
        // Entry 5 is the cycle and entry 6 the run date as ddmmyyyy.
        p.k[5] = "501";
        p.k[6] = "15032026";
        return p;
    }
    // The first lot of destination rank 1, kept as the guide proposes it.
    void lotPropose(int propose = 1)
    {
        // The expected text must match the question exactly. An empty answer keeps the proposal,
        // but a proposal of 0 would stop the numbering, so in that case the answer is 1.
        dialogues->attendSaisie("Tiers-payant no 01\r\n  section no \r\n  caisse 751\r\n\r\nPremier numéro de lot = "_w +
                                    nombreTexte(int64_t(propose)),
                                propose == 0 ? "1" : "");
    }
    // The letter picks one of the files of cycle 501. Tests that run another cycle have to name
    // their file themselves.
    bool facture(char l) const { return fs::exists(donnees(std::string("factures/FAC501-") + l + ".DRV")); }
    std::string lire(char l) const { return essai::lireFichier(donnees(std::string("factures/FAC501-") + l + ".DRV")); }
};

// A bad parameter is reported through texte2 and not in a dialogue, and the run ends before file A
// is created. The rows cover a date of seven digits, pairs without the dash between regime and
// caisse, and 31 February.
TEST(Prefacturation, ParametresRefusesSansRienToucher)
{
    struct Cas {
        int k;
        std::string valeur, message;
    };
    for (const Cas& c : std::vector<Cas>{{6, "1503202", "Erreur de date 1503202"},
                                         {13, "1381", "Sauf Sélection tp-caisse mal renseignée"},
                                         {17, "2911", "Sélection tp-caisse mal renseignée"},
                                         {11, "31022026", "Erreur de date !!!   31022026"},
                                         {11, "3103202", "Erreur de date !!!   3103202"}}) {
        SiteSimple s;
        s.p.k[size_t(c.k)] = c.valeur;
        auto r = prefacturation::cal1(s.ctx, s.p);
        EXPECT_EQ(r.fin, Fin::ParametreRefuse);
        EXPECT_EQ(r.texte2, cp1252::depuisUtf8(c.message));
        EXPECT_FALSE(s.facture('A')) << c.valeur;
    }
}

// Apart from cycle 500, a cycle needs its own 256-byte slot in the guide, and that slot must not
// be marked yet. 501 uses the first slot and 502 the second.
TEST(Prefacturation, CycleRefuse)
{
    {
        SiteSimple s;
        fs::remove(s.donnees("GUIDEFAC.DRV"));
        s.dialogues->attendMessage("Cycle-repère 501 non autorisé"_w);
        EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::CycleRefuse);
        EXPECT_TRUE(s.ctx.fs().estFichier(guidefac::chemin(s.ctx))); // left behind, empty
        EXPECT_EQ(s.ctx.fs().longueur(guidefac::chemin(s.ctx)), 0);
        EXPECT_FALSE(s.facture('A'));
    }
    {
        SiteSimple s; // the slot would start right after the end of the guide
        s.p.k[5] = "502";
        s.dialogues->attendMessage("Cycle-repère 502 non autorisé"_w);
        EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::CycleRefuse);
    }
    {
        SiteSimple s;
        s.racine.ecrire("d/DORURIVU/GUIDEFAC.DRV", guidefac::slotMarque());
        s.dialogues->attendMessage("Cycle-repère 501 déjà marqué"_w);
        EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::CycleRefuse);
        // The current cycle is 501 after the run even though the run was refused.
        EXPECT_EQ(s.ctx.cycleCourant, "501");
    }
    {
        SiteSimple s; // a lower-case "m" is no mark
        // The rest of the slot is blank, so it holds no first lot and the proposal is 0.
        s.racine.ecrire("d/DORURIVU/GUIDEFAC.DRV", "m" + std::string(255, ' '));
        s.lotPropose(0);
        EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::Terminee);
    }
}

// The counterpart of the missing guide above: cycle 500 runs without a guide and must not create
// one. The files take the cycle's number in their name, and 384 bytes are one invoice.
TEST(Prefacturation, Cycle500SansGuide)
{
    SiteSimple s;
    fs::remove(s.donnees("GUIDEFAC.DRV"));
    s.p.k[5] = "500";
    s.lotPropose(0);
    auto r = prefacturation::cal1(s.ctx, s.p);
    EXPECT_EQ(r.fin, Fin::Terminee);
    EXPECT_FALSE(s.ctx.fs().existe(guidefac::chemin(s.ctx)));
    EXPECT_EQ(essai::lireFichier(s.donnees("factures/FAC500-A.DRV")).size(), 384u);
}

// The section is given as "3" and announced on two digits. The message comes before the lot
// question and does not stop the run.
TEST(Prefacturation, SectionSansForfaitAnnoncee)
{
    SiteSimple s;
    s.p.k[15] = "3";
    s.dialogues->attendMessage("Section sans forfait journalier 03");
    s.lotPropose();
    EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::Terminee);
}

// The context knows years up to 2025 while the case lies in 2026. The run must still bill it, and
// must leave derniereAnnee unchanged.
TEST(Prefacturation, MoisDUneAnneeCreeeDepuisLeDemarrage)
{
    SiteSimple s; // its month is March 2026, today's year
    s.ctx.derniereAnnee = 2025;
    s.lotPropose();
    EXPECT_EQ(prefacturation::cal1(s.ctx, s.p).fin, Fin::Terminee);
    EXPECT_EQ(s.lire('A').size(), 384u);
    EXPECT_EQ(s.ctx.derniereAnnee, 2025);
}

// With nothing to bill, the files of the earlier run must not survive, or they would pass for this
// run's result.
TEST(Prefacturation, RienAFacturerLaisseLesFichiersVides)
{
    SiteSimple s;
    // An earlier run's files of the cycle, its B2 list included.
    for (char l : std::string("ABCFHM")) s.racine.ecrire(std::string("d/DORURIVU/factures/FAC501-") + l + ".DRV", "vieux");
    s.p.k[11] = "01032026"; // the days billed are later
    // B2 files were built from the cycle's invoices: the same question as for printed invoices.
    s.dialogues->attendSaisie(prefacturation::questionPrefacturation("501"), "oui ");
    s.dialogues->attendMessage("Rien à facturer  !!!!"_w);
    auto r = prefacturation::cal1(s.ctx, s.p);
    EXPECT_EQ(r.fin, Fin::RienAFacturer);
    // This list is longer than the one written above: S, E and R did not exist before and must now
    // be there, empty like the others.
    for (char l : std::string("ABCSEMRFH")) {
        ASSERT_TRUE(s.facture(l)) << l;
        EXPECT_EQ(s.lire(l), "") << l;
    }
}

// Going on would erase the invoices of a cycle that was not marked, so the answer has to be the
// whole word "oui", in either case and with blanks allowed around it. "O" and Cancel both count as
// a refusal.
TEST(Prefacturation, ConfirmationQuandLeCycleNAPasEteMarque)
{
    struct Cas {
        std::string reponse;
        bool suite;
    };
    for (const Cas& c : std::vector<Cas>{{"NON", false}, {"O", false}, {"", false}, {" oui ", true}, {"OUI", true}}) {
        SiteSimple s;
        // The question names the current cycle, 500, and not the 501 asked for in the parameters.
        s.ctx.cycleCourant = "500";
        s.racine.ecrire("d/DORURIVU/factures/FAC501-A.DRV", "vieux");
        s.racine.ecrire("d/DORURIVU/PreFac.DRV", "15/03/2026 09:00");
        s.dialogues->attendSaisie(prefacturation::questionPrefacturation("500"), c.reponse);
        // A refused run stops before the numbering, so the lot question is expected just for the
        // accepted answers.
        if (c.suite) s.lotPropose();
        auto r = prefacturation::cal1(s.ctx, s.p);
        EXPECT_EQ(r.fin, c.suite ? Fin::Terminee : Fin::Refusee) << c.reponse;
        // 384 bytes are one new invoice; 5 bytes are the old text "vieux", still in place.
        EXPECT_EQ(s.lire('A').size(), c.suite ? 384u : 5u) << c.reponse; // refused: nothing touched
    }
    EXPECT_EQ(prefacturation::questionPrefacturation("512"),
              "Attention !!!!!!!\r\n\r\nLe marquage du cycle 512 n'a pas été fait !!!\r\n"
              "Etes-vous sur de vouloir continuer la préfacturation ?\r\nCelle-ci va effacer les factures  !!\r\n"
              "!!!!!!!!!!!!!!!!!!!!!!!\r\nDernier cycle marqué "_w);
}

// A month file that cannot be read ends the run as interrupted instead of leaving out that month.
// The report says so in red on its second line, and the files written by the numbering, B and H,
// have no content.
TEST(Prefacturation, MoisEndommageInterromptLeRun)
{
    SiteSimple s;
    // The run is dated in March, yet the file of February is read too, so damage there is enough
    // to stop it.
    s.racine.ecrire("d/DORURIVU/base202/AD202602.DRV", std::string(39, ' '));
    s.dialogues->attendMessage("Erreur très grave fichier D:\\DORURIVU\\base202\\AD202602.DRV"_w);
    auto r = prefacturation::cal1(s.ctx, s.p);
    EXPECT_EQ(r.fin, Fin::Interrompue);
    // Guards the two reads of rapport[1] below, which would go past the end of a shorter report.
    ASSERT_GE(r.rapport.size(), 2u);
    EXPECT_NE(r.rapport[1].texte.find("NON TERMINEE"), std::string::npos);
    EXPECT_TRUE(r.rapport[1].rouge);
    EXPECT_EQ(s.lire('B'), "");
    EXPECT_EQ(s.lire('H'), "");
}

// An error inside one case stops the whole run. File A must be empty as well, so no invoice of a
// partial run is left behind.
TEST(Prefacturation, ArretSurUnDossierInterromptLeRun)
{
    SiteSimple s;
    s.ctx.tabEtablissement[1][2] = "123";
    s.dialogues->attendMessageDebut("Erreur N° finess dans fiche signalétique"_w);
    auto r = prefacturation::cal1(s.ctx, s.p);
    EXPECT_EQ(r.fin, Fin::Interrompue);
    EXPECT_EQ(s.lire('A'), "");
    EXPECT_EQ(s.lire('B'), "");
    // back() on an empty list is undefined, hence the fatal check. Each recorded dialogue starts
    // with its title and a bar, which is what the prefix below compares.
    ASSERT_FALSE(s.dialogues->vus().empty());
    EXPECT_EQ(s.dialogues->vus().back().rfind("FACTURATION |", 0), 0u); // its title
}

// Unlike the other stops, this one does not return a Fin: after the message the exception leaves
// cal1, and the caller has to let it end the program.
TEST(Prefacturation, SansSectionLeProgrammeSArrete)
{
    SiteSimple s;
    s.racine.ecrire("d/DORURIVU/tables/code.SSS", "0    ");
    s.dialogues->attendMessage("Voir tables des sections (mot-clé ANN1 ....)"_w);
    EXPECT_THROW(prefacturation::cal1(s.ctx, s.p), FinProgramme);
}

} // namespace
