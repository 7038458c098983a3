/*
 * Checks how the printer is set up before an edition and how the font sample pages come out, using
 * a recording printer in place of a real one. The tests that print build a SiteImpression, call
 * one function of impression, then read back font, size, orientation, documents and traces.
 * Expected dialogs are queued before the call, because the call itself consumes them. When the
 * printer fails, the answer to the prompt decides between a new try and the end of the program.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "reftables/impression.h"
#include "support/support.h"

namespace {

struct SiteImpression : essai::Site {
    ImprimanteEnregistree imp;
    explicit SiteImpression(std::vector<std::string> polices = {"Arial", "Courier", "Courier New", "Times New Roman"})
        : imp({"Imprimante de test", "PDF"}, polices)
    {
        // The context keeps the address of a member, so a SiteImpression must stay where it was
        // built: a copy would still point at the first object's printer.
        ctx.imprimante = &imp;
    }
};

TEST(ParamImpression, OrientationEtCourier)
{
    struct Cas { std::string orientation, taille; Orientation attendue; std::string police; double obtenue; };
    // Lower-case "h" counts as landscape, while "x" and an empty orientation both end in portrait.
    // The size text is read as a decimal, so "6.5" must give 6.5 and not 6.
    for (const Cas& c : std::vector<Cas>{{"V", "9", Orientation::Portrait, "Courier", 9},
                                         {"h", "8", Orientation::Paysage, "Courier", 8},
                                         {"x", "6.5", Orientation::Portrait, "Courier", 6.5},
                                         {"", "10", Orientation::Portrait, "Courier", 10}}) {
        SiteImpression s;
        // Bold is switched on first so that the last check proves the setting clears it.
        s.imp.setGras(true);
        impression::reglageImpression(s.ctx, c.orientation, c.taille);
        EXPECT_EQ(s.imp.orientation(), c.attendue) << c.orientation;
        EXPECT_EQ(s.imp.police(), c.police);
        EXPECT_DOUBLE_EQ(s.imp.taille(), c.obtenue);
        EXPECT_FALSE(s.imp.gras());
    }
}

TEST(ParamImpression, CourierRefuseAuProfitDeCourierNew)
{
    SiteImpression s;
    // Courier exists here in size 10 only, so asking for 6 gives 10; the mismatch sends the search
    // on to Courier New, which takes 6 as asked.
    s.imp.taillesFixes("Courier", {10});
    impression::reglageImpression(s.ctx, "V", "6");
    EXPECT_EQ(s.imp.police(), "Courier New");
    EXPECT_DOUBLE_EQ(s.imp.taille(), 6);
}

TEST(ParamImpression, LeTestDeTailleNeVautQuePourLesPetitesTailles)
{
    struct Cas { std::string orientation, taille; };
    // A wrong size is tolerated in these three cases: 12 comes back and Courier stays. Even 6
    // passes when the orientation is neither V nor H, though "V" with 6 is refused in the test
    // above.
    for (const Cas& c : std::vector<Cas>{{"V", "9"}, {"H", "9"}, {"X", "6"}}) {
        SiteImpression s;
        s.imp.taillesFixes("Courier", {12});
        impression::reglageImpression(s.ctx, c.orientation, c.taille);
        EXPECT_EQ(s.imp.police(), "Courier") << c.orientation << c.taille;
        EXPECT_DOUBLE_EQ(s.imp.taille(), 12);
    }
    SiteImpression s;
    s.imp.taillesFixes("Courier", {8.5});
    impression::reglageImpression(s.ctx, "H", "8");
    EXPECT_EQ(s.imp.police(), "Courier New");
}

TEST(ParamImpression, AucuneCourierAdaptee)
{
    {
        // Neither Euro name replaces a missing Courier or Courier New here. The size in the
        // message is then 0, and the font named is Arial.
        SiteImpression s({"Arial", "Courier Euro", "Courier New Euro"});
        s.dialogues->attendMessage("Police Arial Taille demandée  9  Taille obtenue  0 Aucune police courier adaptée !!!!!!!"_w);
        impression::reglageImpression(s.ctx, "V", "9");
        s.dialogues->verifierFin();
    }
    {
        SiteImpression s;
        s.imp.taillesFixes("Courier", {10});
        s.imp.taillesFixes("Courier New", {10.5});
        s.dialogues->attendMessage("Police Courier New Taille demandée  6.5  Taille obtenue  10.5 Aucune police courier adaptée !!!!!!!"_w);
        impression::reglageImpression(s.ctx, "V", "6.5");
        s.dialogues->verifierFin();
        EXPECT_EQ(s.imp.police(), "Courier New"); // prints with what the printer holds
    }
}

TEST(ParamImpression, UnDocumentEnCoursEstEnvoye)
{
    SiteImpression s;
    // This text leaves a document open; the setting must close it, so it counts as one finished
    // document.
    s.imp.imprimer("en cours");
    impression::reglageImpression(s.ctx, "V", "9");
    ASSERT_EQ(s.imp.documents().size(), 1u);
    EXPECT_EQ(s.imp.textes(0, 0), std::vector<std::string>{"en cours"});
    EXPECT_FALSE(s.imp.documentEnCours());
}

// Builds the twelve texts expected for one font: printer, font name, then ten sizes. With trace
// indexes from 0, sizes 6 to 10.5 are entries 2 to 11 and the next font begins at 12.
std::vector<std::string> echantillon(const std::string& police)
{
    std::vector<std::string> r = {"Imprimante de test", "Police " + police};
    for (const char* t : {" 6", " 6.5", " 7", " 7.5", " 8", " 8.5", " 9", " 9.5", " 10", " 10.5"})
        r.push_back(std::string("Taille ") + t + std::string(70, '+'));
    return r;
}

TEST(ParamImpression, PageDEssaiDesPolices)
{
    SiteImpression s({"Arial", "Courier", "New York", "Courier New", "Courier Euro", "Times New Roman"});
    impression::pageEssaiPolices(s.ctx);
    ASSERT_EQ(s.imp.documents().size(), 2u);
    std::vector<std::string> attendu = echantillon("Courier");
    for (const auto& t : echantillon("Courier New")) attendu.push_back(t);
    for (const auto& t : echantillon("Courier Euro")) attendu.push_back(t);
    for (size_t d = 0; d < 2; ++d) {
        const auto& doc = s.imp.documents()[d];
        std::vector<std::string> textes;
        // Texts are joined across pages, so the place of the page breaks is left free; only the
        // order counts.
        for (size_t p = 0; p < doc.pages.size(); ++p) {
            EXPECT_EQ(doc.pages[p].orientation, d == 0 ? Orientation::Portrait : Orientation::Paysage);
            for (const auto& t : s.imp.textes(d, p)) textes.push_back(t);
        }
        EXPECT_EQ(textes, attendu);
        const auto& tr = doc.pages[0].traces;
        // each size line at its own size, in its font
        EXPECT_EQ(tr[2].police.nom, "Courier");
        EXPECT_DOUBLE_EQ(tr[2].police.taille, 6);
        EXPECT_DOUBLE_EQ(tr[11].police.taille, 10.5);
        EXPECT_EQ(tr[12].police.nom, "Courier New");
        // "Courier": sample then three empty lines; "New York": three empty lines;
        // "Courier New": three empty lines then the sample
        double hauteur10 = std::round(10.5 * 20 * 1.15);
        EXPECT_DOUBLE_EQ(tr[12].y1 - tr[11].y1, 11 * hauteur10); // the line, its empty line, 3 x 3 empty lines
    }
}

// Answers the printer prompt and repairs the printer, as a user who fixed the paper.
struct Reparateur : Dialogues {
    ImprimanteEnregistree* imp = nullptr;
    std::vector<std::string> vus;
    std::string reponse;
    int message(const std::string& t, int, const std::string&) override { vus.push_back(t); return vb::OK; }
    std::string saisie(const std::string& t, const std::string&, const std::string&) override
    {
        vus.push_back(t);
        // The repair comes with the prompt, not with the message before it, so the retry after the
        // empty answer finds a working printer.
        imp->simulerPanne(false);
        return reponse;
    }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

TEST(ParamImpression, PanneSurLaPageDEssai)
{
    {
        SiteImpression s;
        auto r = std::make_unique<Reparateur>();
        Reparateur* rep = r.get();
        rep->imp = &s.imp;
        rep->reponse = "";
        s.ctx.dialogues = std::move(r);
        s.imp.simulerPanne();
        impression::pageEssaiPolices(s.ctx);
        ASSERT_EQ(rep->vus.size(), 2u);
        EXPECT_EQ(rep->vus[0], "Imprimante !!!!  482 Erreur d'imprimante");
        EXPECT_EQ(rep->vus[1], "Pour ABANDONNER appuyer sur * ");
        EXPECT_EQ(s.imp.documents().size(), 2u); // tried again, both passes out
    }
    {
        SiteImpression s;
        s.imp.simulerPanne();
        s.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
            .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
        EXPECT_THROW(impression::pageEssaiPolices(s.ctx), FinProgramme);
    }
}

TEST(ParamImpression, TextesDeTaille)
{
    EXPECT_EQ(impression::texteTaille(9), " 9");
    EXPECT_EQ(impression::texteTaille(6.5), " 6.5");
    EXPECT_EQ(impression::texteTaille(10.5), " 10.5");
    EXPECT_EQ(impression::texteTaille(0), " 0");
}

} // namespace
