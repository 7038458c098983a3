#include <gtest/gtest.h>

#include "casefiles/magasin.h"
#include "outils.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

using namespace dossiers;

TEST(Magasin, NumerosEtChemins)
{
    essai::SiteDossiers site(false);
    EXPECT_EQ(numero(12), "00012");
    EXPECT_EQ(numero(1), "00001");
    EXPECT_EQ(numero(99999), "99999");
    EXPECT_EQ(cheminBloc(site.ctx, "00001"), "D:\\SITE\\dossier0\\R01\\ZDO00001.ABC");
    EXPECT_EQ(cheminBloc(site.ctx, "00100"), "D:\\SITE\\dossier0\\R00\\ZDO00100.ABC");
    EXPECT_EQ(cheminBloc(site.ctx, "00137"), "D:\\SITE\\dossier0\\R37\\ZDO00137.ABC");
    EXPECT_EQ(cheminFixe(site.ctx), "D:\\SITE\\dossier0\\fixe.ABC");
    EXPECT_EQ(cheminAuxil(site.ctx), "D:\\SITE\\dossier0\\auxil.ABC");
    EXPECT_EQ(cheminCompartiment(site.ctx, "invnumss", "F6"), "D:\\SITE\\dossier0\\invnumss\\F6.ABC");
}

TEST(Magasin, ClesEtCompartiments)
{
    struct Cas { const char* valeur; char genre; const char* normalise; const char* cle; const char* comp; };
    const Cas cas[] = {
        {"le Gall", 'A', "LEGALL", "LEGAL", "L"},
        {"DUPONT", 'A', "DUPONT", "DUPON", "D"},
        {"Li", 'A', "LI", "LI   ", "L"},
        {"D'ARC-Élise", 'A', "DARCLISE", "DARCL", "D"},
        {"2 85 07 75 123 456", 'N', "2850775123456", "23456", "F6"},
        {"123", 'N', "123", "00123", "F3"},
        {"1.2-3", 'N', "123", "00123", "F3"},
    };
    for (const Cas& c : cas) {
        std::string n = normaliser(cp1252::depuisUtf8(c.valeur));
        EXPECT_EQ(n, c.normalise) << c.valeur;
        EXPECT_EQ(cleIndex(n, c.genre, 5), c.cle) << c.valeur;
        EXPECT_EQ(compartiment(n, c.genre, 1), c.comp) << c.valeur;
    }
    EXPECT_EQ(entree("00007", "DUPON"), "00007DUPON");
}

TEST(Magasin, RemplissageDesBlocs)
{
    EXPECT_EQ(remplissage(0).size(), 100u);
    EXPECT_EQ(remplissage(50).size(), 100u);
    EXPECT_EQ(remplissage(49).size(), 51u);
    EXPECT_EQ(remplissage(51).size(), 99u);
    std::string b = bloc({}, 1, 11, std::string(50, 'x'), 3);
    EXPECT_EQ(b.size(), 221u);
    EXPECT_EQ(b.substr(0, 12), "000011100221");
    EXPECT_EQ(b.substr(12, 5), "     ");
    EXPECT_EQ(b.substr(17, 4), "0003");
    // The head's unused bytes are carried over from the stored head.
    std::string ancienne = std::string("00009") + "99" + "99999" + "ABCDE" + "9999" + std::string(49, 'z');
    std::string r = bloc(ancienne, 2, 55, "0001", 0);
    EXPECT_EQ(r.substr(0, 21), "000025500171ABCDE0000");
    EXPECT_EQ(r.substr(21, 50), std::string(49, 'z') + " ");
    EXPECT_EQ(item("DAT22", ""), "DAT22 0000");
    EXPECT_THROW(item("MEM1", std::string(10000, 'a')), ErreurSysteme);
    EXPECT_THROW(bloc({}, 5, 23, std::string(99900, 'a'), 1), ErreurSysteme);
}

TEST(Magasin, DossierVideOctetPourOctet)
{
    std::string v = dossierVide({2026, 3, 15, 10, 0, 0});
    EXPECT_EQ(v.size(), 1209u);
    EXPECT_EQ(v, essai::dore("casefiles/data/dossier_vide.ABC"));
}

TEST(Magasin, OccupeReessaieJusquaLiberation)
{
    essai::SiteDossiers site(false);
    int essais = 0;
    site.dialogues->attendMessage("Fichier occupé "_w).attendMessage("Fichier occupé "_w);
    reessayer(site.ctx, messageFichierOccupe(), [&] {
        if (++essais < 3) throw ErreurSysteme(err::PermissionRefusee, "x");
    });
    EXPECT_EQ(essais, 3);
    EXPECT_THROW(reessayer(site.ctx, messageFichierOccupe(), [] { throw ErreurSysteme(err::FichierIntrouvable); }),
                 ErreurSysteme);
}

TEST(Magasin, ChampsDuSommaireEtCompteur)
{
    essai::SiteDossiers site(false);
    std::string e = essai::dore("casefiles/data/fixe_enregistre.ABC");
    EXPECT_EQ(champ(e, fixe::nom), "Le Gall             ");
    EXPECT_EQ(champ(e, fixe::premierePresence), "01012026");
    EXPECT_EQ(champ(e, fixe::dernierePresence), "15032026");
    EXPECT_EQ(champ(e, fixe::finPC), "31082027");
    EXPECT_EQ(champ(e, fixe::code(20)), "7  ");
    EXPECT_EQ(champ(e, fixe::admissionBG), "O");
    EXPECT_EQ(champ("court", fixe::finPC), "");
    site.ecrire("dossier0\\fixe.ABC", std::string(260, 'a') + e);
    EXPECT_EQ(lireFixe(site.ctx, 2), e);
    EXPECT_EQ(lireFixe(site.ctx, 3), "");
    EXPECT_EQ(enregAuxil("1", {2026, 3, 5}), "1 05032026X");
}
