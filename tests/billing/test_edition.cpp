/*
 * Loads invoices through edition::cal3 and checks the grid it fills, the two summary files it
 * writes, the messages it shows and the screen state it leaves. FAC505-G.DRV gets one 64-byte
 * record per slip rank, while FAC505-L.DRV groups neighbouring invoices by destination and lot.
 * The print ranges are then read from the filled grid, so cal3 has to run before edition::plage.
 * Each test writes its invoices and announces the expected message before the call. The last test
 * covers the amount and date conversions alone.
 */
#include <gtest/gtest.h>

#include "billing/edition.h"
#include "billing/fichiersfac.h"
#include "billing/site_edition.h"
#include "platform/cp1252.h"

using essai::FactureB;

namespace {

// A LigneRecap written from its layout: total (9), blank, first (9), last (9), blank,
// destination (6), blank, lot (3), 10 blanks, year (2), 3 blanks, price code (5), 5 blanks.
std::string recap(const std::string& total, const std::string& premier, const std::string& dernier,
                  const std::string& dest, const std::string& lot, const std::string& annee, const std::string& prix)
{
    // Pads with blanks or cuts to exactly n characters, so an empty argument stands for a blank
    // zone. The widths add up to the 64 bytes checked below.
    auto g = [](std::string s, size_t n) { s.resize(n, ' '); return s; };
    std::string r = g(total, 9) + " " + g(premier, 9) + g(dernier, 9) + " " + g(dest, 6) + " " + g(lot, 3) +
                    std::string(10, ' ') + g(annee, 2) + std::string(3, ' ') + g(prix, 5) + std::string(5, ' ');
    EXPECT_EQ(r.size(), 64u);
    return r;
}

// Five invoices: rank 1 holds two of lot 7 of 01-691, the first of them at 0 cents; rank 3
// is skipped; the credit of rank 4 goes to 02-691 with the same lot number; rank 5 comes back
// to 01-691 lot 7.
std::vector<FactureB> cycle()
{
    // Numbers run from 5050001 to 5050005, and each invoice's first and last act line is its own
    // index plus one. The fields changed after the loop are the ones that make a row or a summary
    // record differ from its neighbours.
    std::vector<FactureB> f(5);
    long long num = 5050001;
    const int rangs[5] = {1, 1, 2, 4, 5};
    const long long remb[5] = {0, 12000, 4550, -2500, 1000};
    for (int i = 0; i < 5; ++i) {
        f[size_t(i)].numero = num + i;
        f[size_t(i)].rang = rangs[i];
        f[size_t(i)].totRemb = remb[i];
        f[size_t(i)].totBases = remb[i];
        f[size_t(i)].dossier = 10 + i;
        f[size_t(i)].premiere = f[size_t(i)].derniere = i + 1;
    }
    f[3].regime = "02";
    f[3].section = "00";
    f[3].lettre = "C";
    f[3].natOper = "5";
    // The surrounding blanks must vanish in the grid, which shows "LE GALL YANN".
    f[3].nom = "  LE GALL   ";
    f[3].prenom = "YANN";
    // Gives the third invoice the year 25 while the others have 26, which shows whose year a
    // summary record takes.
    f[2].dateEntr = "251230";
    f[4].prix = "20262";
    f[4].rangDest = "   ";
    f[4].lot = "0  ";
    return f;
}

} // namespace

TEST(Edition, ListeDesFacturesEtFichiersRecapitulatifs)
{
    essai::SiteEdition s;
    s.ecrireFactures(cycle());
    Grille g;
    std::vector<std::string> statuts, details;
    edition::Affichage a;
    a.statut = [&](const std::string& t) { statuts.push_back(t); };
    a.detail = [&](const std::string& t) { details.push_back(t); };
    // 34 is a starting value other than the 13 set by a load that goes through, so both a change
    // and its absence can be seen.
    s.ctx.etatEcran = 34;
    ASSERT_EQ(edition::cal3(s.ctx, g, a), edition::Chargement::Pret);

    // One heading row plus five invoices.
    ASSERT_EQ(g.lignes(), 6);
    ASSERT_EQ(g.colonnes(), 14);
    EXPECT_EQ(g.lignesFixes(), 1);
    const std::vector<std::string> entete = {"Rang", "Destinataire", "Télétransmission"_w, "Lot", "Numéro"_w, "Dossier", "",
                                             "Nom prénom"_w, "Section", "Type", "Taux", "Prix", "Mois", "Centre"};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g.texte(0, c), entete[size_t(c)]) << c;
    // Column 6 holds the whole invoice record under an empty heading, in a column only 10 wide, so
    // the row carries its source data along with the displayed text.
    const std::vector<std::string> ligne4 = {"4", "02-691", "1  ", "7  ", "5050004", "13", cycle()[3].enreg(),
                                             "LE GALL YANN", "3", "2", "100", "20261", "03", "   "};
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g.texte(4, c), ligne4[size_t(c)]) << c;
    // destination rank and lot of value 0 are shown empty
    EXPECT_EQ(g.texte(5, edition::ColTeletransmission), "");
    EXPECT_EQ(g.texte(5, edition::ColLot), "");
    EXPECT_EQ(g.largeurColonne(6), 10);
    EXPECT_EQ(g.largeurColonne(7), 1500);

    // merged rank, destination, destination rank and lot; odd rows coloured from column 4
    EXPECT_EQ(g.fusion(), Fusion::Libre);
    for (int c = 0; c < 14; ++c) EXPECT_EQ(g.fusionColonne(c), c <= 3) << c;
    // Rows 1 and 2 both belong to rank 1, so their rank cells form one block.
    EXPECT_EQ(g.blocFusion(1, 0), (Grille::Bloc{1, 0, 2, 0}));
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(g.cellule(r, 3).fond, -1);
        EXPECT_EQ(g.cellule(r, 4).fond, r % 2 ? edition::CouleurLigneImpaire : -1) << r;
        EXPECT_EQ(g.cellule(r, 13).fond, r % 2 ? edition::CouleurLigneImpaire : -1) << r;
    }
    EXPECT_EQ(edition::CouleurLigneImpaire, 0xD9F1FF);
    EXPECT_EQ(g.ligne, 1);
    EXPECT_EQ(g.colonne, 4);

    // The first record sums 0 + 12000 + 4550 = 16550. Its first number is 5050002 because the
    // invoice at 0 cents is passed over, and its year is 25, from 5050003, the last one added. A
    // single invoice leaves the last number blank. The return to 01-691 opens a third record
    // instead of adding to the first.
    EXPECT_EQ(s.lire("factures\\FAC505-L.DRV"),
              recap("16550", "5050002", "5050003", "01-691", "7  ", "25", "20261") +
                  recap("-2500", "5050004", "", "02-691", "7  ", "26", "20261") +
                  recap("1000", "5050005", "", "01-691", "", "26", "20262"));
    // A record's place in the file matches its rank: the unused rank 3 still gets a record, with
    // total 0 and blank zones, so that ranks 4 and 5 stay in fourth and fifth place.
    EXPECT_EQ(s.lire("factures\\FAC505-G.DRV"),
              recap("12000", "5050002", "", "01-691", "7  ", "26", "20261") +
                  recap("4550", "5050003", "", "01-691", "7  ", "25", "20261") + recap("0", "", "", "", "", "", "") +
                  recap("-2500", "5050004", "", "02-691", "7  ", "26", "20261") +
                  recap("1000", "5050005", "", "01-691", "", "26", "20262"));
    EXPECT_EQ(s.ctx.etatEcran, 13);
    // The last invoice read stays the current one after the load.
    EXPECT_EQ(s.ctx.facturation.factureCourante, cycle()[4].enreg());
    EXPECT_EQ(statuts.front(), "Edition en cours de traitement.\r\nVeuillez patientez...");
    EXPECT_EQ(statuts.back(), "Affichage en cours ...");
    EXPECT_EQ(details.back(), "Affichage facture 5 sur 5");
}

TEST(Edition, AucuneFacture)
{
    // An invoice record takes 384 bytes, so 383 blanks don't make one, and the outcome is the same
    // as with no file.
    for (std::string contenu : {std::string("absent"), std::string(383, ' ')}) {
        essai::SiteEdition s;
        if (contenu != "absent") s.ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-B.DRV", contenu);
        s.ctx.etatEcran = 34;
        s.dialogues->attendMessage("Aucune facture");
        Grille g;
        EXPECT_EQ(edition::cal3(s.ctx, g), edition::Chargement::AucuneFacture);
        EXPECT_EQ(s.dialogues->vus().back(), "FACTURATION |Aucune facture");
        EXPECT_FALSE(s.existe("factures\\FAC505-G.DRV"));
        EXPECT_FALSE(s.existe("factures\\FAC505-L.DRV"));
        // Looking for a missing invoice file must not create it.
        EXPECT_FALSE(s.existe("factures\\FAC505-B.DRV") && contenu == "absent");
        EXPECT_EQ(s.ctx.etatEcran, 34);
        EXPECT_EQ(g.lignes(), 1);
    }
}

TEST(Edition, FactureSansRangDeBordereau)
{
    essai::SiteEdition s;
    auto f = cycle();
    // An earlier summary file is put in place to show that a refused load doesn't leave its
    // contents behind.
    s.ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-G.DRV", "ancien");
    std::string o = f[0].enreg() + f[1].enreg();
    // Blanks three bytes at offset 124 of the second 384-byte record. The first invoice remains
    // valid, so the load is refused after a good record, and both summary files still end up
    // empty.
    o.replace(384 + 124, 3, "   ");
    s.ctx.fs().ecrireTout("D:\\DORURIVU\\factures\\FAC505-B.DRV", o);
    s.ctx.etatEcran = 34;
    s.dialogues->attendMessage("Edition impossible (version nouvelle)");
    Grille g;
    EXPECT_EQ(edition::cal3(s.ctx, g), edition::Chargement::VersionNouvelle);
    EXPECT_EQ(s.lire("factures\\FAC505-G.DRV"), "");
    EXPECT_EQ(s.lire("factures\\FAC505-L.DRV"), "");
    EXPECT_EQ(s.ctx.etatEcran, 34);
}

TEST(Edition, PremierBordereauQuiNEstPasLePremier)
{
    essai::SiteEdition s;
    auto f = cycle();
    // These two invoices have ranks 2 and 4, so rank 1 is missing. The message is shown, yet the
    // load carries on: four records by rank, two by destination, and screen state 13.
    s.ecrireFactures({f[2], f[3]});
    s.dialogues->attendMessage("<2> Grave anomalie premier bordereau\r\nRelancer Edition ");
    Grille g;
    EXPECT_EQ(edition::cal3(s.ctx, g), edition::Chargement::PremierRang);
    EXPECT_EQ(s.dialogues->vus().back().substr(0, 10), "Attention|");
    // the summary files are complete: ranks 1 to 4
    EXPECT_EQ(s.lire("factures\\FAC505-G.DRV").size(), 4u * 64);
    EXPECT_EQ(s.lire("factures\\FAC505-L.DRV").size(), 2u * 64);
    EXPECT_EQ(s.ctx.etatEcran, 13);
}

TEST(Edition, PlageDesOptions)
{
    essai::SiteEdition s;
    s.ecrireFactures(cycle());
    Grille g;
    ASSERT_EQ(edition::cal3(s.ctx, g), edition::Chargement::Pret);
    // Option 0 proposes a range of slip ranks and option 8 a range of invoice numbers, both taken
    // from the first and last rows of the grid. The other options tried give no range and an empty
    // parameter set name.
    auto p0 = edition::plage(g, 0);
    ASSERT_TRUE(p0);
    EXPECT_EQ(p0->legende, "Bordereaux traditionnels");
    EXPECT_EQ(p0->debut, "1");
    EXPECT_EQ(p0->fin, "5");
    auto p8 = edition::plage(g, 8);
    ASSERT_TRUE(p8);
    EXPECT_EQ(p8->legende, "Nouveaux bordereaux");
    EXPECT_EQ(p8->debut, "5050001");
    EXPECT_EQ(p8->fin, "5050005");
    for (int o : {1, 2, 3, 4, 5, 6, 7, 9, 10}) {
        EXPECT_FALSE(edition::plage(g, o)) << o;
        EXPECT_EQ(edition::jeuParametres(o), "") << o;
    }
    EXPECT_EQ(edition::jeuParametres(0), "file95-1");
    EXPECT_EQ(edition::jeuParametres(8), "file95-U");

    // one invoice: the same value in both boxes
    s.ecrireFactures({cycle()[0]});
    // The same grid is loaded again, so the five earlier rows must be gone: a leftover row would
    // give 5 as the last rank instead of 1.
    ASSERT_EQ(edition::cal3(s.ctx, g), edition::Chargement::Pret);
    EXPECT_EQ(edition::plage(g, 8)->debut, "5050001");
    EXPECT_EQ(edition::plage(g, 8)->fin, "5050001");
    EXPECT_EQ(edition::plage(g, 0)->fin, "1");
}

TEST(Edition, MontantDesChampsB2)
{
    struct Cas { const char* champ; int64_t centimes; };
    // The minus sign may come first or after leading zeros: "000-1250" and "-0001250" both give
    // -1250. Blanks and a doubled sign give 0.
    for (const Cas& c : std::vector<Cas>{{"00012500", 12500}, {"000-1250", -1250}, {"-0001250", -1250},
                                         {"00000000", 0}, {"        ", 0}, {"000--125", 0}})
        EXPECT_EQ(fac::montantB2(c.champ), c.centimes) << c.champ;
    EXPECT_EQ(edition::dateB2("260315"), "15032026");
    // The two-digit year turns between 29 and 30: 29 becomes 2029 and 30 becomes 1930. A date of
    // zeros gives eight blanks.
    EXPECT_EQ(edition::dateB2("300101"), "01011930");
    EXPECT_EQ(edition::dateB2("290101"), "01012029");
    EXPECT_EQ(edition::dateB2("000000"), "        ");
}
