// The B2 checker itself: sound files pass, and each kind of fault is found where it lies.
#include <gtest/gtest.h>

#include "billing/cas_b2.h"
#include "billing/controleb2.h"

namespace {

std::string dore(const std::string& cas, const std::string& fichier = "DRV512-A.txt")
{
    return essai::enregistrementsCas(essai::dossierCas(cas) / "attendu" / fichier);
}

TEST(ControleB2, FichiersSainsEcritsALaMain)
{
    for (const char* cas : {"b2-une-destination", "b2-entrelacees", "b2-complements", "b2-negative", "b2-famille"}) {
        SCOPED_TRACE(cas);
        controleb2::Bilan b = controleb2::controler(dore(cas));
        EXPECT_TRUE(b.conforme()) << b.texte();
    }
    controleb2::Bilan b = controleb2::controler(dore("b2-complements"));
    EXPECT_EQ(b.lots, 1);
    EXPECT_EQ(b.factures, 2);
    EXPECT_EQ(b.lignes, 4);
    EXPECT_EQ(b.complements, 4);
    EXPECT_EQ(b.enregistrements, 16);
}

// b2-une-destination: 1 header, 2 lot header, 3 invoice (case 17: lines 4 and 5, totals 6),
// 7 invoice (case 23: line 8, totals 9), 10 lot trailer, 11 file trailer.
TEST(ControleB2, ChaqueFauteEstTrouveeASaPlace)
{
    struct Cas {
        const char* quoi;
        size_t enreg;
        int pos;
        std::string valeur;
        size_t attenduEnreg; // the fault expected among those found
        int attenduPos;
    };
    for (const Cas& c : std::vector<Cas>{
             {"type d'émetteur", 1, 4, "TX", 1, 4},
             {"clé du FINESS", 1, 19, "4", 1, 11},
             {"type de destinataire", 1, 26, "QQ", 1, 26},
             {"date de création", 1, 56, "261315", 1, 56},
             {"longueur d'enregistrement", 1, 83, "127", 1, 83},
             {"FINESS d'une facture", 3, 10, "4", 3, 2},
             {"date du lot", 2, 72, "260316", 2, 72},
             {"caisse du lot", 2, 17, "752", 2, 17},
             {"clé du NIR", 3, 25, "00", 3, 12},
             {"nature d'opération", 3, 39, "2", 3, 39},
             {"numéro de facture répété", 7, 30, "005120001", 7, 30},
             {"quantité", 4, 61, "004", 4, 61},
             {"dépense", 5, 102, "00004551", 5, 102},
             {"taux sans son remboursement", 8, 91, "070", 8, 94},
             {"montant avec une lettre", 4, 83, "0002275O", 4, 83},
             {"montant négatif d'une facture positive", 5, 83, "000-4550", 5, 83},
             {"fin avant le début", 5, 50, "260308", 5, 50},
             {"date invalide", 4, 44, "260230", 4, 44},
             {"ligne d'une autre facture", 8, 30, "005120001", 8, 2},
             {"totaux de la facture", 6, 42, "00027301", 6, 42},
             {"nombre de lignes", 9, 39, "002", 9, 39},
             {"aucune ligne dite pour une facture à la caisse", 6, 39, "000", 6, 39},
             {"nombre de factures du lot", 10, 11, "003", 10, 11},
             {"somme du lot", 10, 25, "000033851", 10, 25},
             {"numéro du lot de fin", 10, 52, "008", 10, 52},
             {"volume du fichier", 11, 56, "00000012", 11, 56},
             {"nombre de lots", 11, 83, "002", 11, 83},
             {"fin répétant mal l'en-tête", 11, 50, "25", 11, 4},
             {"caractère de contrôle", 4, 64, "\n", 4, 64},
             {"ordre : ligne après les totaux", 6, 1, "3", 7, 1},
         }) {
        SCOPED_TRACE(c.quoi);
        std::string o = dore("b2-une-destination");
        o.replace((c.enreg - 1) * 128 + size_t(c.pos - 1), c.valeur.size(), c.valeur);
        controleb2::Bilan b = controleb2::controler(o);
        bool trouve = false;
        for (const auto& e : b.ecarts) trouve = trouve || (e.enreg == c.attenduEnreg && e.position == c.attenduPos);
        EXPECT_TRUE(trouve) << b.texte();
    }
}

TEST(ControleB2, FautesDuFichierEntier)
{
    const std::string o = dore("b2-une-destination");
    EXPECT_FALSE(controleb2::controler(o + "x").conforme());
    EXPECT_FALSE(controleb2::controler("").conforme());
    EXPECT_FALSE(controleb2::controler(o.substr(0, o.size() - 128)).conforme()); // no trailer
    EXPECT_FALSE(controleb2::controler(o.substr(128)).conforme());               // no header
    // A day of case 17 billed again by the second invoice.
    std::string d = o;
    d.replace(6 * 128 + 39, 9, "000000017");
    d.replace(7 * 128 + 43, 12, "260304260304");
    d.replace(6 * 128 + 108, 6, "260304");
    controleb2::Bilan b = controleb2::controler(d);
    ASSERT_EQ(b.ecarts.size(), 1u) << b.texte();
    EXPECT_EQ(b.ecarts[0].enreg, 8u);
    EXPECT_EQ(b.ecarts[0].position, 44);
    // A complement missing after one act line of a file that has them.
    std::string s = dore("b2-complements");
    std::string sans = s.substr(0, 4 * 128) + s.substr(5 * 128);
    EXPECT_FALSE(controleb2::controler(sans).conforme());
}

// b2-famille: 3 case 17's invoice to the fund (lines 4 and 5, totals 6), 7 its family part
// (lines 8 and 9 on the same days, totals 10 "000"), 11 case 23's invoice (line 12, totals 13).
TEST(ControleB2, PartFamille)
{
    const std::string o = dore("b2-famille");
    auto poser = [](std::string& f, size_t enreg, int pos, const std::string& v) {
        f.replace((enreg - 1) * 128 + size_t(pos - 1), v.size(), v);
    };
    {
        // The same "000" with the fund's caisse: an invoice to the fund that says it has no
        // line, and bills case 17's days a second time.
        std::string f = o;
        poser(f, 7, 51, "751");
        controleb2::Bilan b = controleb2::controler(f);
        EXPECT_EQ(b.places(), (std::vector<std::pair<size_t, int>>{{10, 39}, {8, 44}, {9, 44}})) << b.texte();
    }
    {
        // Case 23's invoice made a second family part of case 17, on a day the first one bills.
        std::string f = o;
        poser(f, 11, 40, "000000017");
        poser(f, 11, 51, "017");
        poser(f, 11, 109, "260309");
        poser(f, 12, 44, "260309260309");
        poser(f, 13, 39, "000");
        controleb2::Bilan b = controleb2::controler(f);
        ASSERT_EQ(b.ecarts.size(), 1u) << b.texte();
        EXPECT_EQ(b.ecarts[0].enreg, 12u);
        EXPECT_EQ(b.ecarts[0].position, 44);
    }
}

} // namespace
