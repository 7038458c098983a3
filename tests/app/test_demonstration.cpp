// The demonstration site: what a newcomer's first pre-billing, B2 lots and statistics need
// is there, consistent, and the start-up opens it without a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/demonstration/demonstration.h"
#include "app/demonstration/site.h"
#include "attendance/fichiermois.h"
#include "billing/prepa.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "common/nombres.h"
#include "platform/reglages.h"
#include "shell/connexion.h"
#include "shell/principal.h"
#include "shell/sites.h"
#include "support/support.h"

namespace {

struct SiteDemo : essai::Site {
    sites::Cible cible{"D", "DEMO", "DEM", "Site", "N", "N", "N", "H", "", "A"};
    SiteDemo()
    {
        for (const char* f : {"masque.SSS", "inverse.SSS"})
            racine.ecrire(std::string("c/QON/") + f, essai::lireFichier(std::string(QON_SOURCE_DIR) + "/installation/" + f));
        sites::installer(ctx, cible);
        connexion::fixer(ctx, connexion::deriver(cible));
    }
    // The value of a care-authorisation rubric of the case's current one.
    std::string pc(const char* code) const
    {
        const int k = positionRubrique(ctx.dossiers.rubPC, code);
        return k ? rognerChaine(ctx.dossiers.tabPriseEnCharge[size_t(k)][size_t(ctx.dossiers.nbPC)]) : std::string();
    }
};

TEST(Demonstration, UnSiteEnServicePourLaFacturationEtLesStatistiques)
{
    SiteDemo s; // the clock says 15 March 2026
    const demonstration::Bilan b = demonstration::garnir(s.ctx);
    EXPECT_EQ(b.dossiers, 12);
    EXPECT_EQ(b.mois, 2);
    EXPECT_GT(b.absences, 0);
    EXPECT_EQ(s.ctx.installation->lire("support/telephone"), "01 99 00 12 34");
    EXPECT_EQ(s.ctx.installation->lire("support/contact"), "assistance@qon.example");

    // A fresh start-up of the site opens it without a box.
    EcranSansFenetre sans;
    principal::demarrer(s.ctx, sans);
    s.dialogues->verifierFin();
    EXPECT_TRUE(s.dialogues->vus().empty());
    EXPECT_EQ(s.ctx.nbSections, 2);
    EXPECT_EQ(s.ctx.nbDossiers, 12);
    EXPECT_EQ(s.ctx.tabSignaletique[1][2], demonstration::finess("69000001"));
    EXPECT_EQ(s.ctx.tabSignaletique[2][2].size(), 9u);

    // February and March 2026: both sections, the case that left before them absent.
    std::set<int> sections, vus;
    for (int mois : {2, 3}) {
        const auto enregs = lireMois(s.ctx.fs(), cheminMois(s.ctx, 2026, mois), false);
        ASSERT_FALSE(enregs.empty()) << mois;
        for (const EnregAD& e : enregs) {
            sections.insert(int(valeur(e.sectionTexte())));
            vus.insert(int(e.numero()));
        }
    }
    EXPECT_EQ(sections, (std::set<int>{1, 2}));
    EXPECT_EQ(vus.size(), 11u);
    EXPECT_EQ(vus.count(2), 0u);

    // Every child in the months has a current care authorisation whose caisse is in the
    // caisse table, and a teletransmission destination for its regime and section.
    for (int n : vus) {
        SCOPED_TRACE(n);
        s.ctx.numDossier = dossiers::numero(n);
        s.ctx.dossiers.typeArret = 35;
        lireDossier(s.ctx);
        ASSERT_GT(s.ctx.dossiers.nbPC, 0);
        const int regime = int(valeur(s.pc("TPA1"))), caisse = int(valeur(s.pc("CAI1")));
        EXPECT_GT(facturation::chercheCaisse(s.ctx, regime, caisse), 0) << regime << " " << caisse;
        const int section = int(valeur(s.ctx.dossiers.tabFiche[16]));
        bool destination = false;
        for (int r = 1; r <= s.ctx.nbTeletrans; ++r) {
            const auto& t = s.ctx.tabTeletrans[size_t(r)];
            auto groupe = [](const std::string& v, size_t n, int x) {
                for (size_t i = 0; i + n <= v.size(); i += n)
                    if (valeur(v.substr(i, n)) == x) return true;
                return false;
            };
            destination |= t[1] == "DEM" && groupe(t[3], 2, regime) && groupe(t[2], 2, section) && groupe(t[5], 3, caisse);
        }
        EXPECT_TRUE(destination) << regime << " " << caisse << " " << section;
    }

    // The month's end wrote the attendance dates into the summaries.
    const std::string fixe = s.ctx.fs().lireTout(dossiers::cheminFixe(s.ctx));
    const int premier = *vus.begin();
    EXPECT_NE(fixe.substr(size_t(premier - 1) * 260 + 81, 8), std::string(8, ' '));
}

TEST(Demonstration, FinessAvecSaCle)
{
    // The Luhn key of the eight digits: the number passes the Luhn test whole.
    for (const char* huit : {"69000001", "29000002", "75000000", "13078512"}) {
        const std::string f = demonstration::finess(huit);
        ASSERT_EQ(f.size(), 9u);
        int somme = 0;
        for (size_t i = 0; i < 9; ++i) {
            int c = f[8 - i] - '0';
            if (i % 2 == 1) c = c * 2 > 9 ? c * 2 - 9 : c * 2;
            somme += c;
        }
        EXPECT_EQ(somme % 10, 0) << f;
    }
}

} // namespace
