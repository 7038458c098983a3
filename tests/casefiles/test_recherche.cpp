/*
 * Tests the searches by case name, insured name and NIR on cases really created and saved in a
 * test site. Saving through enregistrerDossier fills the index buckets, ChercheIndex then looks
 * the typed text up in them, and the tests compare its fixed-width result lines. The mode of a
 * search is not an argument: it is read from ctx.dossiers.modeRecherche, which has to be set
 * before the call. The remaining tests cover the number-or-name box, the wait on a busy bucket and
 * the panel captions.
 */
#include <gtest/gtest.h>

#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/recherche.h"
#include "exemple.h"
#include "outils.h"
#include "platform/cp1252.h"

namespace {

struct Recherche : ::testing::Test {
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;

    // Creates a case and saves it as the card would.
    int nouveau(const std::string& nom, const std::string& prenom, const std::string& sortie,
                const std::string& assure, const std::string& nir, const std::string& section = "<1> A")
    {
        EXPECT_TRUE(creerDossier(ctx));
        ContenuDossier c = essai::exempleDossier();
        c.fiche[0] = nom;
        c.fiche[1] = prenom;
        c.fiche[3] = sortie;
        c.fiche[15] = section;
        c.pc.resize(1);
        c.pc[0][0] = assure;
        c.pc[0][1] = "Paul";
        c.pc[0][6] = nir;
        enregistrerDossier(ctx, c);
        // The count after the creation is also the number of the new case: on an empty site the
        // first call returns 1 and the case is 00001.
        return ctx.nbDossiers;
    }
    // A search without a value is recorded as a failure but comes back as an empty list, so the
    // size checks of the caller still run.
    std::vector<std::string> cherche(const std::string& mode, const std::string& t)
    {
        ctx.dossiers.modeRecherche = mode;
        auto r = ChercheIndex(ctx, t);
        EXPECT_TRUE(r.has_value());
        return r ? *r : std::vector<std::string>{};
    }
};

} // namespace

TEST(LigneResultat, Colonnes)
{
    std::string l = ligneResultat("LEGALL", cp1252::depuisUtf8(" Élise "), "00012", 3, false);
    // 28 characters of name, a space, 5 of case number, 5 spaces, 3 of section and a last space
    // make 43.
    ASSERT_EQ(l.size(), 43u);
    EXPECT_EQ(l, cp1252::depuisUtf8("LEGALL ÉLISE") + std::string(17, ' ') + "00012     3   ");
    EXPECT_EQ(numeroLigne(l), 12);
    // The surname alone fills the 28 characters, so the first name drops out. 1234 is cut to its
    // first three digits, and the true flag turns the name to lower case.
    std::string c = ligneResultat("ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "Jean", "00003", 1234, true);
    EXPECT_EQ(c, "abcdefghijklmnopqrstuvwxyz12 00003     123 ");
}

TEST_F(Recherche, UnDossierCreeSeRetrouveParSesQuatreCles)
{
    int n = nouveau("Le Gall", cp1252::depuisUtf8("Élise"), "", "Kervella", "2 85 07 75 123 456");
    ASSERT_EQ(n, 1);
    // By number, as the number box does.
    ctx.nbDossiers = dossiers::compterDossiers(ctx);
    ActionNumeroNom a = actionNumeroNom(ctx, "  1  ");
    ASSERT_EQ(a.genre, ActionNumeroNom::Ouvrir);
    bool ouverte = false;
    ouvrirDossier(ctx, a.numero, [&] { ouverte = true; });
    EXPECT_TRUE(ouverte);
    EXPECT_EQ(ctx.numDossier, "00001");
    EXPECT_EQ(ctx.dossiers.tabFiche[1], "Le Gall");

    auto noms = cherche("NOM1", "le gall");
    ASSERT_EQ(noms.size(), 1u);
    EXPECT_EQ(noms[0], cp1252::depuisUtf8("LEGALL ÉLISE") + std::string(17, ' ') + "00001     1   ");
    auto assures = cherche("NOM2", "Kerv");
    ASSERT_EQ(assures.size(), 1u);
    EXPECT_EQ(assures[0], "KERVELLA PAUL                00001     1   ");
    // The index keeps the last five digits, here 23456. A longer text such as 123456 still
    // matches, and a shorter one is compared with the end of the NIR.
    auto nirs = cherche("NSS1", "123456");
    ASSERT_EQ(nirs.size(), 1u);
    EXPECT_EQ(numeroLigne(nirs[0]), 1);
    EXPECT_EQ(cherche("NSS1", "56").size(), 1u);
    EXPECT_EQ(cherche("NSS1", "23457").size(), 0u);
}

TEST_F(Recherche, PrefixesCasseEtOrdre)
{
    nouveau("Dupontel", "Albert", "", "Dupontel", "1111111111116");
    // The date in fiche[3] is what makes this case's line come out in lower case; the three others
    // leave it empty.
    nouveau("Dupont", "Marie", "30062025", "Dupont", "1111111111126");
    nouveau("Dupond", "Zoe", "", "Dupond", "1111111111136");
    nouveau("dupont", "Anne", "", "Martin", "1111111111146");

    auto r = cherche("NOM1", "dupon");
    // The order ignores case: in plain byte order "dupont marie" would come after every line in
    // capitals. Case numbers come out as 3, 4, 2, 1.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].substr(0, 12), "DUPOND ZOE  ");
    EXPECT_EQ(r[1].substr(0, 12), "DUPONT ANNE ");
    EXPECT_EQ(r[2].substr(0, 12), "dupont marie");
    EXPECT_EQ(r[3].substr(0, 14), "DUPONTEL ALBER");
    // More than five characters: the whole normalised name filters.
    r = cherche("NOM1", "DUPONTEL");
    // All four names share DUPON, the five letters an index entry holds, so the index alone would
    // return four lines here.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(numeroLigne(r[0]), 1);
    EXPECT_EQ(cherche("NOM1", "DUPONTX").size(), 0u);
    // NIR: only the last characters typed are compared.
    EXPECT_EQ(cherche("NSS1", "6").size(), 4u);
    EXPECT_EQ(cherche("NSS1", "46").size(), 1u);
    // Insured names.
    EXPECT_EQ(cherche("NOM2", "MARTIN").size(), 1u);
    // Texts that find nothing.
    EXPECT_EQ(cherche("NOM1", "- '").size(), 0u);
    EXPECT_EQ(cherche("XXXX", "dupont").size(), 0u);
    ctx.dossiers.modeRecherche = "NOM1";
    // Called directly because an empty text gives no value at all, unlike "- '" or an unknown
    // mode, which give an empty list.
    EXPECT_FALSE(ChercheIndex(ctx, "").has_value());
}

TEST_F(Recherche, EntreeEffaceeIgnoree)
{
    nouveau("Martin", "Leo", "", "Martin", "1850000000000");
    // The card save renames the case: its old entries are zeroed in place.
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    ContenuDossier c = essai::exempleDossier();
    c.fiche[0] = "Durand";
    c.fiche[15] = "<1> A";
    c.pc.resize(1);
    c.pc[0][0] = "Martin";
    c.pc[0][6] = "1850000000010";
    enregistrerDossier(ctx, c);
    // Two entries of ten characters: the old one, all zeros, then case 00001 with 00010, the end
    // of the new NIR. The zeroed one would match a search for 00000 if case number 0 were not
    // passed over.
    EXPECT_EQ(site.lire("dossier0\\invnumss\\F0.ABC"), "00000000000000100010");
    EXPECT_EQ(cherche("NSS1", "00000").size(), 0u);
    EXPECT_EQ(cherche("NOM1", "MARTIN").size(), 0u);
    EXPECT_EQ(cherche("NOM1", "DURAND").size(), 1u);
}

TEST_F(Recherche, NumeroOuNom)
{
    // Only the count matters here, no case exists: 12 can be opened, 13 is above the count and
    // does nothing, and 0 is taken as a text to search.
    ctx.nbDossiers = 12;
    struct Cas { const char* texte; ActionNumeroNom::Genre genre; int numero; const char* cherche; };
    const Cas cas[] = {
        {" 12 ", ActionNumeroNom::Ouvrir, 12, ""},
        {"12 rue", ActionNumeroNom::Ouvrir, 12, ""},
        {"99999", ActionNumeroNom::Rien, 0, ""},
        {"13", ActionNumeroNom::Rien, 0, ""},
        {"Dupont", ActionNumeroNom::Chercher, 0, "DUPONT"},
        {"0", ActionNumeroNom::Chercher, 0, "0"},
        {"   ", ActionNumeroNom::Chercher, 0, ""},
    };
    for (const Cas& c : cas) {
        ActionNumeroNom a = actionNumeroNom(ctx, c.texte);
        EXPECT_EQ(a.genre, c.genre) << c.texte;
        EXPECT_EQ(a.numero, c.numero) << c.texte;
        EXPECT_EQ(a.texte, c.cherche) << c.texte;
    }
}

TEST_F(Recherche, CompartimentTenuParUneSauvegardeAttendu)
{
    nouveau("Martin", "Leo", "", "Martin", "1850000000000");
    struct Liberant : Dialogues {
        std::unique_ptr<Fichier> tenu;
        std::vector<std::string> vus;
        int message(const std::string& t, int, const std::string&) override
        {
            vus.push_back(t);
            // Closing the held file inside the message lets the next attempt succeed; otherwise
            // the search would go on meeting the lock.
            tenu.reset();
            return vb::OK;
        }
        std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
        std::string motDePasse(const std::string&, const std::string&) override { return {}; }
    };
    auto d = std::make_unique<Liberant>();
    // The context takes ownership of the dialogues below, so this plain pointer is kept to read
    // the messages afterwards.
    Liberant* l = d.get();
    l->tenu = ctx.fs().ouvrir(dossiers::cheminCompartiment(ctx, "invnomen", "M"), Acces::LectureEcriture,
                              Partage::VerrouLectureEcriture);
    ctx.dialogues = std::move(d);
    EXPECT_EQ(cherche("NOM1", "mart").size(), 1u);
    ASSERT_EQ(l->vus.size(), 1u);
    EXPECT_EQ(l->vus[0], "Fichier occupé "_w);
}

TEST_F(Recherche, CompteDuPanneauCreeLeCompteur)
{
    EXPECT_EQ(dossiers::compterDossiers(ctx), 0);
    EXPECT_TRUE(site.existe("dossier0\\auxil.ABC"));
    EXPECT_EQ(legendePanneau(0), " 0 Dossiers");
    EXPECT_EQ(legendePanneau(12), " 12 Dossiers");
    EXPECT_EQ(legendePanneau(32767), " 32767 Dossiers");
    EXPECT_EQ(legendeVersion("21/12/2026 10:00:00", 123456), "Version : 21/12/2026 10:00:00 - 123 456 Ko");
    // Below a thousand the group separator stays in front of the three digits, hence two spaces
    // before 999.
    EXPECT_EQ(legendeVersion("x", 999), "Version : x -  999 Ko");
}

TEST_F(Recherche, NomCommunLuEnAvanceAvecUnDossierDisparu)
{
    // Thirty cases of one name: their files are read ahead; one deleted meanwhile is left
    // out and the others come in name order as when read one by one.
    for (int k = 1; k <= 30; ++k) nouveau("Martin", "P" + std::string(1, char('A' + (29 - k) % 26)) + std::to_string(k), "", "Martin", "1850000000000");
    // Only the case file goes: the index still has an entry for case 7, so the search does come to
    // it.
    ctx.fs().supprimer(dossiers::cheminBloc(ctx, dossiers::numero(7)));
    auto r = cherche("NOM1", "MARTIN");
    ASSERT_EQ(r.size(), 29u);
    for (const auto& l : r) EXPECT_NE(numeroLigne(l), 7);
    // The first names mostly run backwards, PZ4 for case 4 and PY5 for case 5, so lines left in
    // case number order would fail here.
    for (size_t i = 1; i < r.size(); ++i) EXPECT_LE(cp1252::majuscules(r[i - 1]), cp1252::majuscules(r[i]));
    EXPECT_EQ(ctx.dossiers.prelecture, nullptr);
}
