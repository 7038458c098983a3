#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "common/fichierlongueurs.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using essai::ligneMasque;

namespace {

struct Masque : ::testing::Test {
    essai::SiteDossiers site{false};
    Contexte& ctx = site.ctx;

    void ecrireMasque(const std::vector<std::vector<std::string>>& lignes)
    {
        std::vector<std::string> v;
        for (auto& l : lignes) v.insert(v.end(), l.begin(), l.end());
        site.ctx.fs().ecrireTout("D:\\VBkodlaf\\masque.SSS", fl::composer(fl::Variante::A, int64_t(lignes.size()), v));
    }
    void ecrireInverse(const std::string& octets) { site.ctx.fs().ecrireTout("D:\\VBkodlaf\\inverse.SSS", octets); }
};

std::vector<std::string> defInverse(const std::string& dossier, const std::string& genre)
{
    return {dossier, "", "", genre, "1", "", "5", "", "", "", ""};
}

} // namespace

TEST_F(Masque, ListesCodesNaturesEtLibellesParBloc)
{
    ecrireMasque({
        ligneMasque("11", "NOM", "1", "1", "  Nom  "),
        ligneMasque("11", "TAX", "1", "1", "Taxi"),
        ligneMasque("11", "DIA", "1", "1", "Diagnostic"),
        ligneMasque("99", "XXX", "1", "1", "hors bornes"),
        ligneMasque("00", "YYY", "1", "1", "hors bornes"),
        ligneMasque("40", "ZZZ", "1", "1", "type inconnu"),
        ligneMasque("55", "C01", "1", "2", "Code 1"),
        ligneMasque("13", "PRP", "1", "1", "effacé"),
        ligneMasque("13", "OBSERV", "1234", "1", "Obs"),
        ligneMasque("53", "MAX", "1", "1", "Maximum"),
        ligneMasque("23", "MEM", "1", "1", "Mémo"),
        ligneMasque("25", "MED", "1", "1", "x"),
        ligneMasque("25", "MED", "2", "1", "y"),
        ligneMasque("25", "MED", "9", "1", "z"),
    });
    chargerMasque(ctx);
    EXPECT_EQ(ctx.dossiers.rubFiche, "NOM1  TAX1  DIA1  ");
    EXPECT_EQ(ctx.dossiers.natFiche, "121");
    EXPECT_EQ(ctx.dossiers.tabLibFiche[1], "Nom");
    EXPECT_EQ(ctx.dossiers.tabLibFiche[3], "Admission BG (OUI)");
    EXPECT_EQ(ctx.dossiers.rubCodes, "C011  ");
    EXPECT_EQ(ctx.dossiers.natCodes, "2");
    EXPECT_EQ(ctx.dossiers.rubSuite, "PRP1  OBS123");
    EXPECT_EQ(ctx.dossiers.tabLibSuite[1], "");
    EXPECT_EQ(ctx.dossiers.tabLibPC[1], "Code EXO spécial"_w);
    EXPECT_EQ(ctx.dossiers.rubMemo, "MEM1  ");
    EXPECT_EQ(ctx.dossiers.rubEvenements, "MED1  MED2  MED9  ");
    EXPECT_EQ(ctx.dossiers.natEvenements, "121");
    EXPECT_EQ(ctx.dossiers.tabLibEvenements[1], "Date");
    EXPECT_EQ(ctx.dossiers.tabLibEvenements[2], "Objet-1");
    EXPECT_EQ(ctx.dossiers.tabLibEvenements[3], "Objet-8");
    EXPECT_EQ(positionRubrique(ctx.dossiers.rubFiche, "DIA1"), 3);
    EXPECT_EQ(positionRubrique(ctx.dossiers.rubFiche, "XXX1"), 0);
}

TEST_F(Masque, RubriquesDePriseEnChargeAjouteesSiAbsentes)
{
    ecrireMasque({ligneMasque("53", "NOM", "2", "1", "Nom assuré"), ligneMasque("53", "CAI", "1", "1", "Caisse")});
    chargerMasque(ctx);
    EXPECT_EQ(ctx.dossiers.rubPC, "NOM2  CAI1  DAT22 PC31  PC32  ");
    EXPECT_EQ(ctx.dossiers.natPC, "11111");
    EXPECT_EQ(ctx.dossiers.tabLibPC[3], "Date demande");
    EXPECT_EQ(ctx.dossiers.tabLibPC[4], "Texte");
    EXPECT_EQ(ctx.dossiers.tabLibPC[5], "Exclure section exemple 2");
    EXPECT_EQ(ctx.dossiers.tabLibPC[23], "Texte");
    EXPECT_EQ(ctx.dossiers.tabLibPC[24], "Exclure section exemple 2");
}

TEST_F(Masque, PC31DejaPresentNestPasAjoute)
{
    std::vector<std::vector<std::string>> l;
    for (int i = 1; i <= 9; ++i) l.push_back(ligneMasque("53", "R0" + std::to_string(i), "1", "1", "r"));
    l.push_back(ligneMasque("53", "PC3", "1", "2", "Note"));
    ecrireMasque(l);
    chargerMasque(ctx);
    EXPECT_EQ(positionRubrique(ctx.dossiers.rubPC, "PC31"), 10);
    EXPECT_EQ(positionRubrique(ctx.dossiers.rubPC, "DAT22"), 11);
    EXPECT_EQ(positionRubrique(ctx.dossiers.rubPC, "PC32"), 12);
    EXPECT_EQ(nbRubriques(ctx.dossiers.rubPC), 12);
    EXPECT_EQ(ctx.dossiers.natPC.substr(9), "211");
    EXPECT_EQ(ctx.dossiers.tabLibPC[10], "Note");
    EXPECT_EQ(ctx.dossiers.tabLibPC[23], "Texte");
}

TEST_F(Masque, VueDesActes)
{
    ecrireMasque({});
    chargerMasque(ctx);
    ASSERT_EQ(nbRubriques(ctx.dossiers.rubActes), 34);
    EXPECT_EQ(codeRubrique(ctx.dossiers.rubActes, 1), "MOA1  ");
    EXPECT_EQ(codeRubrique(ctx.dossiers.rubActes, 3), "JOU1  ");
    EXPECT_EQ(codeRubrique(ctx.dossiers.rubActes, 12), "JOU10 ");
    EXPECT_EQ(codeRubrique(ctx.dossiers.rubActes, 34), "RAN1  ");
    EXPECT_EQ(ctx.dossiers.tabLibActes[1], "Mois/Année"_w);
    EXPECT_EQ(ctx.dossiers.tabLibActes[33], "31");
    EXPECT_EQ(ctx.dossiers.natActes, std::string(34, '1'));
    EXPECT_EQ(ctx.dossiers.rubFiche, "");
}

TEST_F(Masque, FichiersAbsentsEtDossierAbsent)
{
    try { chargerMasque(ctx); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 53); }
    try { chargerInverse(ctx); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 53); }
    ctx.cheminReglages = "D:\\absent";
    try { chargerMasque(ctx); FAIL(); } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), 76);
        EXPECT_EQ(e.chemin(), "D:\\absent\\masque.SSS");
    }
}

TEST_F(Masque, DictionnaireTronqueEchoueSansRemplirDeListe)
{
    std::string o = fl::composer(fl::Variante::A, 2, ligneMasque("11", "NOM", "1", "1", "Nom"));
    site.ctx.fs().ecrireTout("D:\\VBkodlaf\\masque.SSS", o);
    try { chargerMasque(ctx); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 62); }
}

TEST_F(Masque, TroisIndexExactement)
{
    struct Cas { std::vector<std::vector<std::string>> defs; int n; bool ok; };
    std::vector<std::string> vide(11);
    std::vector<Cas> cas = {
        {{defInverse("invnomen", "A"), defInverse("invnomas", "A"), defInverse("invnumss", "N")}, 3, true},
        {{defInverse("invnomen", "A"), vide, defInverse("invnumss", "N")}, 1, false},
        {{defInverse("a", "A"), defInverse("b", "A"), defInverse("c", "N"), defInverse("d", "N")}, 4, false},
        {{defInverse("invnomen", "A"), defInverse("invnomas", "A")}, 2, false},
    };
    for (auto& c : cas) {
        std::vector<std::string> v;
        for (auto& d : c.defs) v.insert(v.end(), d.begin(), d.end());
        ecrireInverse(fl::composer(fl::Variante::A, int64_t(c.defs.size()), v));
        EXPECT_EQ(chargerInverse(ctx), c.ok);
        EXPECT_EQ(ctx.dossiers.nbInverses, c.n);
    }
    // A count larger than the rows present: the missing rows read empty and end the reading.
    ecrireInverse(fl::composer(fl::Variante::A, 5, defInverse("x", "A")));
    EXPECT_FALSE(chargerInverse(ctx));
    EXPECT_EQ(ctx.dossiers.nbInverses, 1);
    EXPECT_EQ(messageInverse(), "Voir définition des 3 fichiers inverse"_w);
}

TEST_F(Masque, DefinitionsLuesTellesQuellesEtLongueurDeCompartimentForcee)
{
    std::vector<std::string> v = {" invnomen", "", "", "A", "1", "", "5", "", "", "", "",
                                  "invnomas", "", "", "A", "1", "", "5", "", "", "", "",
                                  "invnumss", "", "", "N", "3", "", "5", "", "", "", ""};
    ecrireInverse(fl::composer(fl::Variante::A, 3, v));
    ASSERT_TRUE(chargerInverse(ctx));
    EXPECT_EQ(ctx.dossiers.tabInverses[1][1], " invnomen");
    EXPECT_EQ(ctx.dossiers.tabInverses[4][3], "N");
    EXPECT_EQ(ctx.dossiers.tabInverses[5][3], "1");
    EXPECT_EQ(ctx.dossiers.tabInverses[7][2], "5");
}

TEST_F(Masque, DictionnaireLivre)
{
    essai::SiteDossiers livre;
    const Contexte& c = livre.ctx;
    ASSERT_EQ(c.dossiers.nbInverses, 3);
    EXPECT_EQ(c.dossiers.tabInverses[1][1], "invnomen");
    EXPECT_EQ(c.dossiers.tabInverses[1][2], "invnomas");
    EXPECT_EQ(c.dossiers.tabInverses[1][3], "invnumss");
    EXPECT_EQ(c.dossiers.tabInverses[4][3], "N");
    const char* fiche[] = {"NOM1", "PRE1", "DAT1", "DAT2", "DAT3", "SEX1", "ADR1", "ADR2", "ADR3", nullptr,
                           nullptr, nullptr, "RAN1", "DIA1", "REF1", "ANN1", "TER1", "THE2", "TAX1"};
    for (int k = 1; k <= 19; ++k)
        if (fiche[k - 1]) {
            EXPECT_EQ(positionRubrique(c.dossiers.rubFiche, fiche[k - 1]), k) << fiche[k - 1];
        }
    for (int k = 1; k <= 20; ++k) {
        std::string code = "C" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "1";
        EXPECT_EQ(positionRubrique(c.dossiers.rubCodes, code), k) << code;
        EXPECT_EQ(natureRubrique(c.dossiers.natCodes, k), '2');
    }
    const char* pc[] = {"NOM2", "PRE2", "ADR4", "ADR5", "ADR6", nullptr, "NSS1", "CLE1", "OVD1", "DAT6",
                        "CEN1", nullptr, "CAI1", nullptr, "DAT4", "DAT5", "TPA1", "TAU1", "MAX1", "DAT7",
                        nullptr, "DAT22", "PC31", "PC32"};
    for (int k = 1; k <= 24; ++k)
        if (pc[k - 1]) {
            EXPECT_EQ(positionRubrique(c.dossiers.rubPC, pc[k - 1]), k) << pc[k - 1];
        }
    EXPECT_EQ(nbRubriques(c.dossiers.rubPC), 24);
    EXPECT_EQ(natureRubrique(c.dossiers.natFiche, 16), '2');
    EXPECT_EQ(natureRubrique(c.dossiers.natFiche, 1), '1');
    EXPECT_EQ(c.dossiers.tabLibFiche[2], "Prénom"_w);
    EXPECT_EQ(positionRubrique(c.dossiers.rubEvenements, "MED1"), 1);
    EXPECT_EQ(c.dossiers.rubMemo, "MEM1  ");
}

TEST_F(Masque, CompteDesDossiers)
{
    struct Cas { size_t octets; int n; };
    for (Cas c : {Cas{0, 0}, Cas{1100, 100}, Cas{1105, 100}, Cas{10, 0}}) {
        site.ecrire("dossier0\\auxil.ABC", std::string(c.octets, ' '));
        compterDossiersDemarrage(ctx);
        EXPECT_EQ(ctx.nbDossiers, c.n);
        EXPECT_EQ(ctx.dossiers.nbDossiersInitial, c.n);
    }
    ctx.fs().supprimer("D:\\SITE\\dossier0\\auxil.ABC");
    compterDossiersDemarrage(ctx);
    EXPECT_EQ(ctx.nbDossiers, 0);
    EXPECT_TRUE(site.existe("dossier0\\auxil.ABC"));
    // A writer elsewhere holding it: the caller gets 70.
    auto f = ctx.fs().ouvrir(dossiers::cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    try { compterDossiersDemarrage(ctx); FAIL(); } catch (const ErreurSysteme& e) { EXPECT_EQ(e.numero(), 70); }
}

TEST(Installation, FichiersLivresEgauxAuGenerateur)
{
    essai::RacineTemporaire r;
    auto prog = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "casefiles_installation";
    std::string commande = "'" + prog.string() + "' '" + r.chemin().string() + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    auto inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
    EXPECT_EQ(essai::lireFichier(r.chemin() / "masque.SSS"), essai::lireFichier(inst / "masque.SSS"));
    EXPECT_EQ(essai::lireFichier(r.chemin() / "inverse.SSS"), essai::lireFichier(inst / "inverse.SSS"));
}
