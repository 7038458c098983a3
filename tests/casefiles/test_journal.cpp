// The journal's records: their text, what is not one, and which of them recovery takes.
#include <gtest/gtest.h>

#include "casefiles/journal.h"
#include "outils.h"

using journal::Enregistrement;

namespace {

Enregistrement sauvegarde()
{
    Enregistrement e;
    e.dossier = 2;
    e.auxil = "2 16032026X";
    e.longueurBloc = 1309;
    e.empreinteBloc = 123456789;
    e.cles = {{1, "MARTIN", "DURAND"}, {3, "2850775123452", ""}};
    return e;
}

TEST(Journal, TexteDesEnregistrements)
{
    const std::string dore = essai::dore("casefiles/data/journal_enregistrement.ABC");
    EXPECT_EQ(journal::composer(sauvegarde()), dore);
    EXPECT_EQ(journal::lire(dore), sauvegarde());

    Enregistrement fin;
    fin.genre = Enregistrement::Genre::FinMois;
    fin.presences = {{1, "03032024", "10032024"}, {12, "05032024", "20032024"}};
    EXPECT_EQ(journal::composer(fin), essai::dore("casefiles/data/journal_fin.ABC"));
    EXPECT_EQ(journal::lire(journal::composer(fin)), fin);

    Enregistrement creation;
    creation.genre = Enregistrement::Genre::Creation;
    creation.dossier = 137;
    EXPECT_EQ(journal::composer(creation), "QON JOURNAL 1\r\nGENRE CREATION\r\nDOSSIER 00137\r\nFIN\r\n");
    EXPECT_EQ(journal::lire(journal::composer(creation)), creation);
}

TEST(Journal, CeQuiNEstPasUnEnregistrement)
{
    const std::string entete = "QON JOURNAL 1\r\nGENRE ENREGISTREMENT\r\nDOSSIER 00002\r\nAUXIL 2 16032026X\r\n";
    const std::string bloc = "BLOC 1309 00000000075BCD15\r\n";
    const struct {
        const char* quoi;
        std::string texte;
    } cas[] = {
        {"vide", ""},
        {"coupé avant FIN", entete + bloc},
        {"sans fin de ligne", entete + bloc + "FIN"},
        {"autre en-tête", "QON JOURNAL 2\r\nGENRE CREATION\r\nDOSSIER 00001\r\nFIN\r\n"},
        {"genre inconnu", "QON JOURNAL 1\r\nGENRE SUPPRESSION\r\nDOSSIER 00001\r\nFIN\r\n"},
        {"dossier zéro", "QON JOURNAL 1\r\nGENRE CREATION\r\nDOSSIER 00000\r\nFIN\r\n"},
        {"dossier de 4 chiffres", "QON JOURNAL 1\r\nGENRE CREATION\r\nDOSSIER 0001\r\nFIN\r\n"},
        {"création sans dossier", "QON JOURNAL 1\r\nGENRE CREATION\r\nFIN\r\n"},
        {"sauvegarde sans bloc", entete + "FIN\r\n"},
        {"compteur court", "QON JOURNAL 1\r\nGENRE ENREGISTREMENT\r\nDOSSIER 00002\r\nAUXIL 2 1603\r\n" + bloc + "FIN\r\n"},
        {"empreinte incorrecte", entete + "BLOC 1309 00000000075BCD1G\r\nFIN\r\n"},
        {"définition 4", entete + bloc + "CLE 4 A B\r\nFIN\r\n"},
        {"clé en minuscules", entete + bloc + "CLE 1 martin DURAND\r\nFIN\r\n"},
        {"clé deux fois", entete + bloc + "CLE 1 A B\r\nCLE 1 C D\r\nFIN\r\n"},
        {"présence dans une sauvegarde", entete + bloc + "PRESENCE 00001 03032024 10032024\r\nFIN\r\n"},
        {"dossier dans FIN", "QON JOURNAL 1\r\nGENRE FIN\r\nDOSSIER 00001\r\nFIN\r\n"},
        {"date de 7 chiffres", "QON JOURNAL 1\r\nGENRE FIN\r\nPRESENCE 00001 3032024 10032024\r\nFIN\r\n"},
        {"ligne après FIN", entete + bloc + "FIN\r\nCLE 1 A B\r\n"},
    };
    for (const auto& c : cas) EXPECT_FALSE(journal::lire(c.texte)) << c.quoi;
}

TEST(Journal, LaRepriseLaisseCeQuiTourneEncoreEtCeQuiNEstPasUnEnregistrement)
{
    essai::SiteDossiers site;
    Contexte& ctx = site.ctx;
    ctx.disque->creerDossiers(journal::dossier(ctx));
    Enregistrement creation;
    creation.genre = Enregistrement::Genre::Creation;
    creation.dossier = 1;
    // An action under way elsewhere holds its record; a stray file; an empty record; a
    // creation that never counted its case (auxil is empty).
    auto enCours = ctx.disque->creerTenu(journal::dossier(ctx) + "\\P2_1_0.ABC", journal::composer(sauvegarde()));
    site.ecrire("dossier0\\journal\\notes.ABC", "pas un enregistrement");
    site.ecrire("dossier0\\journal\\P3_2_0.ABC", "");
    site.ecrire("dossier0\\journal\\P3_3_0.ABC", journal::composer(creation));
    creation.dossier = 5;
    site.ecrire("dossier0\\journal\\P3_4_0.ABC", journal::composer(creation));

    // The next save of case 1 takes only the records of case 1.
    EXPECT_EQ(journal::reprendre(ctx, nullptr, 1), 1);
    EXPECT_FALSE(site.existe("dossier0\\journal\\P3_3_0.ABC"));
    EXPECT_TRUE(site.existe("dossier0\\journal\\P3_4_0.ABC"));
    EXPECT_EQ(journal::reprendre(ctx), 1);
    EXPECT_EQ(ctx.disque->lister(journal::dossier(ctx)), (std::vector<std::string>{"notes.ABC", "P2_1_0.ABC"}));
    EXPECT_FALSE(site.existe("dossier0\\R01\\ZDO00001.ABC"));
    enCours.reset();
}

} // namespace

namespace {

TEST(Journal, LeDemarrageEnleveLesTemporairesDesEcrivainsMorts)
{
    essai::SiteDossiers site;
    for (const char* t : {"d/SITE/tables/code.SSS.~qon999999.0", "d/SITE/dossier0/invnomen/L.ABC.~qon999999.1",
                          "d/SITE/base202/AD202403.ABC.~qon999999.2", "d/SITE/moulin.ABC.~qon999999.3"})
        site.racine.ecrire(t, "x");
    journal::reprendreAuDemarrage(site.ctx);
    for (const auto& f : std::filesystem::recursive_directory_iterator(site.racine.chemin()))
        EXPECT_EQ(f.path().string().find(".~qon"), std::string::npos) << f.path();
}

} // namespace
