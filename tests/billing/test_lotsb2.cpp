/*
 * Runs lotsb2::cal2, which turns the invoice files of a cycle into one B2 teletransmission file
 * per destination, copies each to the sending program's folder and lists the results in the F
 * invoice file. Each test loads a prepared case, sets the parameters, then alters files or
 * settings and queues the expected message and input boxes before the run, because cal2 opens them
 * as it goes. Results are compared with expected records and checked again by the separate
 * controleb2 checker. The tests also cover runs that must stop before writing, a destination that
 * fails while others go on, and files held by another workstation.
 */
#include <gtest/gtest.h>

#include "billing/autreposte.h"
#include "billing/cas_b2.h"
#include "billing/controleb2.h"
#include "billing/fichierb2.h"
#include "billing/fichiersfac.h"
#include "billing/lotsb2.h"
#include "common/echec.h"
#include "platform/cp1252.h"

using essai::SiteFacturation;
namespace fs = std::filesystem;

namespace {

const std::string dossierB2 = "D:\\TELECNAM\\ZEP\\";
// The last folder is the Finess number of rank 1, which is why the run refuses a number that
// contains a path separator.
const std::string copies = "D:\\WINTRANS\\130001233\\";
// Shown when the file of rank 1 in cycle 512 cannot be passed on; the two spaces after the file
// name are part of the text.
const std::string messageNonConforme =
    "Erreur très grave fichier D:\\TELECNAM\\ZEP\\DRV512-A  non conforme appuyer sur ok et signaler à 01 23 45 67 89"_w;

struct CasB2 {
    std::string nom;
    // A file that is written but rejected is not listed here, though it may still appear in
    // attendus: b2-neuf-chiffres has no letter here and A there.
    std::vector<std::string> fichiers;   // letters of the files built and listed
    // May be a subset of the files built: the case with 27 destinations compares only A, Z and 1
    // in full.
    std::vector<std::string> attendus;   // letters whose whole file is in attendu/
    std::vector<std::string> messages;   // boxes the run shows, in order
    bool conformes = true;               // every file written passes the checker
};

TEST(LotsB2, CasEcritsALaMainDepuisLesDispositions)
{
    // The letter of a file follows the rank of its destination: 1 is A, 26 is Z, and rank 27 goes
    // on with the digit 1.
    std::string lettres27;
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ1")) lettres27 += c;
    std::vector<std::string> tous27;
    for (char c : lettres27) tous27.push_back(std::string(1, c));
    for (const CasB2& c : std::vector<CasB2>{
             {"b2-une-destination", {"A"}, {"A"}, {}},
             {"b2-entrelacees", {"A", "B"}, {"A", "B"}, {}},
             {"b2-complements", {"A"}, {"A"}, {}},
             {"b2-negative", {"A"}, {"A"}, {}},
             {"b2-famille", {"A"}, {"A"}, {}},
             {"b2-neuf-chiffres", {}, {"A"}, {messageNonConforme}, false},
             {"b2-27-destinations", tous27, {"A", "Z", "1"}, {"Pour information  27  télétransmissions"_w}},
         }) {
        SCOPED_TRACE(c.nom);
        SiteFacturation s;
        s.cas(c.nom);
        s.parametresB2();
        // Boxes have to be queued before cal2 runs, since they open during the run; verifierFin
        // then checks that none is left over.
        for (const auto& m : c.messages) s.dialogues->attendMessage(m);
        lotsb2::Resultat r = lotsb2::cal2(s.ctx);
        s.dialogues->verifierFin();
        EXPECT_TRUE(r.termine);
        // A completed run leaves the screen in state 12; the runs that stop early, tested below,
        // leave 11 or 0.
        EXPECT_EQ(s.ctx.etatEcran, 12);
        EXPECT_EQ(s.ctx.cycleCourant, "512");
        const fs::path d = essai::dossierCas(c.nom) / "attendu";
        // The written file is compared even when it was rejected, so the nine-digit case also pins
        // what stays on disk.
        for (const auto& l : c.attendus)
            EXPECT_EQ(s.lire(dossierB2 + "DRV512-" + l), essai::enregistrementsCas(d / ("DRV512-" + l + ".txt")))
                << "DRV512-" << l;
        EXPECT_EQ(s.facture('F'), essai::enregistrementsCas(d / "FAC-F.txt"));
        std::vector<std::string> listes;
        for (const auto& l : c.fichiers) {
            listes.push_back(dossierB2 + "DRV512-" + l);
            // The copy must be identical to the file it was made from.
            EXPECT_EQ(s.lire(copies + "DRV512-" + l), s.lire(dossierB2 + "DRV512-" + l)) << "copie " << l;
            EXPECT_TRUE(controleb2::fichierConforme(s.hote(dossierB2 + "DRV512-" + l)));
        }
        // The result lists only the files passed on, as full paths and in rank order.
        EXPECT_EQ(r.fichiers, listes);
        EXPECT_EQ(r.echecs.empty(), c.conformes);
        // Each file and each copy (b2-neuf-chiffres: its one file, written and not passed on,
        // fails as SommeDeLotAuDelaDeNeufChiffres shows).
        if (c.conformes) {
            // Each file counts twice, once in its own folder and once as a copy: 27 destinations
            // make 54 files to check.
            EXPECT_TRUE(s.fichiersB2Conformes(2 * c.fichiers.size()));
        }
        // A run that copies something must also leave RSP\MSG beside the copies. The nine-digit
        // case copies nothing and is exempt.
        EXPECT_TRUE(s.existe(copies + "RSP\\MSG") || c.fichiers.empty());
        // The invoice files and the guide are only read.
        EXPECT_EQ(s.facture('B'), essai::enregistrementsCas(essai::dossierCas(c.nom) / "FAC-B.txt"));
    }
}

// A destination without invoices must not keep output of an earlier run, or the old file could be
// sent again under the current cycle.
TEST(LotsB2, DestinationSansFactureEtDestinationDUnAutreSite)
{
    SiteFacturation s;
    s.cas("b2-une-destination");
    s.parametresB2();
    // A stale file and a stale copy of an earlier run for rank 2, without invoice now.
    s.racine.ecrire("d/TELECNAM/ZEP/DRV512-B", std::string(128, 'x'));
    s.racine.ecrire("d/WINTRANS/130001233/DRV512-B", std::string(128, 'x'));
    lotsb2::Resultat r = lotsb2::cal2(s.ctx);
    EXPECT_TRUE(r.termine);
    // For rank 2 the B2 file is emptied while the copy is deleted; for rank 3 no file appears at
    // all.
    EXPECT_EQ(s.lire(dossierB2 + "DRV512-B"), "");
    EXPECT_FALSE(s.existe(copies + "DRV512-B"));
    EXPECT_FALSE(s.existe(dossierB2 + "DRV512-C"));
    EXPECT_EQ(r.fichiers, std::vector<std::string>{dossierB2 + "DRV512-A"});
    EXPECT_TRUE(s.fichiersB2Conformes(2));
    const std::string tirets = std::string(50, '-') + "\r\n";
    // The report follows the order of the work: control of each lot, then the copy, then the count
    // and list of files. Amounts are in cents, so 33850 stands for 338.50. The emptied file of
    // rank 2 is neither reported nor counted.
    EXPECT_EQ(r.texte, "Contrôle D:\\TELECNAM\\ZEP\\DRV512-A\r\n"_w
                       "Lot numéro  7\r\n"_w
                       "Montant total facturé  33850\r\n"_w
                       "Montant remboursable caisse  32540\r\n"
                       "Montant mutuelle  0\r\n"
                       "\r\n" +
                           tirets +
                           "Copie de D:\\TELECNAM\\ZEP\\DRV512-A\r\n"
                           "vers D:\\WINTRANS\\130001233\\DRV512-A\r\n" +
                           tirets + "1  Fichiers de télétransmissions \r\nD:\\TELECNAM\\ZEP\\DRV512-A\r\n"_w);
}

// The sums of a lot trailer are nine characters wide, so 999999999 cents is the most one can hold.
// When a lot goes beyond that, the trailer no longer agrees with its invoices and the whole file
// is withheld.
TEST(LotsB2, SommeDeLotAuDelaDeNeufChiffres)
{
    SiteFacturation s;
    s.cas("b2-neuf-chiffres");
    s.parametresB2();
    // An old copy is put in place to show that a rejected file also removes what an earlier run
    // had left for sending.
    s.racine.ecrire("d/WINTRANS/130001233/DRV512-A", "ancienne copie");
    s.dialogues->attendMessage(messageNonConforme);
    lotsb2::Resultat r = lotsb2::cal2(s.ctx);
    ASSERT_EQ(r.echecs.size(), 1u);
    EXPECT_EQ(r.echecs[0].rang, 1);
    EXPECT_TRUE(r.fichiers.empty());
    // No entry goes into the F list for a rejected file.
    EXPECT_EQ(s.facture('F'), "");
    EXPECT_FALSE(s.existe(copies + "DRV512-A"));
    EXPECT_NE(r.texte.find("Ecart grave type 5 zone 115 et type 6 zone 25\r\n"), std::string::npos);
    EXPECT_NE(r.texte.find("Ecart grave type 5 zone 50 et type 6 zone 34\r\n"), std::string::npos);
    EXPECT_EQ(r.texte.find("zone 82"), std::string::npos);
    EXPECT_NE(r.texte.find("0  Fichiers de télétransmissions \r\n"_w), std::string::npos);
    // The checker finds the same two sums, and nothing else.
    controleb2::Bilan b = controleb2::controler(s.lire(dossierB2 + "DRV512-A"));
    ASSERT_EQ(b.ecarts.size(), 2u) << b.texte();
    // The positions are those of the type 6 zones named in the report, 25 and 34, counted from 1
    // within the record.
    EXPECT_EQ(b.ecarts[0].position, 25);
    EXPECT_EQ(b.ecarts[1].position, 34);
}

TEST(LotsB2, ControleDesLotsRelu)
{
    // The teletransmission fixture (three lots) whose first lot trailer says 100 cents less
    // than the invoices of its lot, 171 025 for 171 125: the pass reports that lot, and the
    // checker finds that sum and nothing else.
    std::string o = essai::dore("billing/data/tele/KRX501-A");
    // Records are 128 bytes long, so index 12 is record 13. The assertion makes sure it really is
    // a type 6 record before its bytes are overwritten.
    ASSERT_EQ(o.substr(12 * 128, 1), "6");
    // Offset 24 is position 25 counted from 1, hence the expected pair of record 13 and position
    // 25.
    o.replace(12 * 128 + 24, 9, "000171025");
    EXPECT_EQ(controleb2::controler(o).places(), (std::vector<std::pair<size_t, int>>{{13, 25}}));
    fichierb2::Controle c = fichierb2::controler(o);
    ASSERT_EQ(c.lots.size(), 3u);
    // The total is added up from the invoices, not read from the trailer: 163125 for the caisse
    // plus 8000 for the mutuelle gives 171125, although the trailer now says 171025.
    EXPECT_EQ(c.lots[0].facture, 171125);
    EXPECT_TRUE(c.ecartGrave());
    EXPECT_EQ(c.texte, "Lot numéro  5\r\nMontant total facturé  171125\r\nMontant remboursable caisse  163125\r\n"_w
                       "Montant mutuelle  8000\r\n\r\nEcart grave type 5 zone 115 et type 6 zone 25\r\n"
                       "Lot numéro  6\r\nMontant total facturé  45000\r\nMontant remboursable caisse  36000\r\n"_w
                       "Montant mutuelle  0\r\n\r\n"
                       "Lot numéro  7\r\nMontant total facturé  0\r\nMontant remboursable caisse  0\r\n"_w
                       "Montant mutuelle  0\r\n\r\n");
    // A negative amount carries its minus sign after the padding zeros, so the sign can stand at
    // any place in the field: "000-4550" is -4550 and "0000-455" is -455.
    EXPECT_EQ(fac::montantB2("000-4550"), -4550);
    EXPECT_EQ(fac::montantB2("00004550"), 4550);
    EXPECT_EQ(fac::montantB2("0000-455"), -455);
}

// Each case breaks one thing in a setup that otherwise runs to the end. The run must then show the
// given message, end in the given state and create neither the B2 file nor the copy folder.
TEST(LotsB2, ArretsAvantToutEcrit)
{
    struct Cas {
        std::string nom;
        // Called after the standard parameters are set, so it can replace them or spoil a file
        // already in place.
        std::function<void(SiteFacturation&)> preparer;
        std::vector<std::string> messages;
        std::vector<std::string> saisies; // answers of the input boxes, after the messages
        // Either 11 or 0 depending on the cause, never the 12 of a completed run.
        int etat;
    };
    const std::string dejaMarque = "Cycle-repère 512 déjà marqué"_w;
    for (const Cas& c : std::vector<Cas>{
             {"cycle absent du guide", [](SiteFacturation& s) { s.parametresB2("513"); },
              {"Cycle-repère 513 non autorisé"_w}, {}, 11},
             {"cycle non numérique", [](SiteFacturation& s) { s.parametresB2("5\\12"); },
              {"Cycle-repère 5\\12 non autorisé"_w}, {}, 11},
             {"cycle marqué, non confirmé",
              [](SiteFacturation& s) {
                  std::string g = s.guide();
                  // Cycle 512 is slot 12 of the guide, so its mark is at offset (512 - 501) * 256
                  // = 11 * 256.
                  g[11 * 256] = 'M';
                  s.guide(g);
              },
              {dejaMarque}, {"non"}, 11},
             {"date fausse", [](SiteFacturation& s) { s.parametresB2("512", "31022026"); },
              {"Veuillez vérifier la date ! "_w}, {}, 11},
             {"dossier du logiciel qui remonte",
              [](SiteFacturation& s) { s.ctx.tabTeletrans[1][16] = "..\\DORURIVU"; },
              {"Télétransmission rang 1 : le numéro Finess \"130001233\" et le dossier du logiciel \"..\\DORURIVU\" "
               "doivent être chacun un simple nom de dossier (sans \\ / : ni ..).\r\n"
               "Corrigez la fiche signalétique-télétransmission : aucun fichier n'a été écrit."_w},
              {}, 11},
             {"numéro Finess avec un chemin",
              [](SiteFacturation& s) { s.ctx.tabTeletrans[1][0] = "13/0001233"; },
              {"Télétransmission rang 1 : le numéro Finess \"13/0001233\" et le dossier du logiciel \"TELECNAM\" "
               "doivent être chacun un simple nom de dossier (sans \\ / : ni ..).\r\n"
               "Corrigez la fiche signalétique-télétransmission : aucun fichier n'a été écrit."_w},
              {}, 11},
             {"numéro Finess de 8 chiffres", [](SiteFacturation& s) { s.ctx.tabTeletrans[1][0] = "13 000 123"; },
              {"Erreur numéro finess dans fiche signalétique-télétransmission "_w}, {}, 0},
             {"aucune facture", [](SiteFacturation& s) { s.poserFacture('B', ""); },
              {"D:\\DORURIVU\\factures\\FAC512-B.DRV   Aucune facture "}, {}, 0},
             {"bordereau absent",
              [](SiteFacturation& s) {
                  std::string b = s.facture('B');
                  // Only three bytes of the first B record are blanked, at offsets 124 to 126;
                  // that alone must stop the whole run.
                  b.replace(124, 3, "   ");
                  s.poserFacture('B', b);
              },
              {"Edition impossible (version nouvelle)"}, {}, 0},
             {"FAC-C endommagé", [](SiteFacturation& s) { s.poserFacture('C', std::string(130, '3')); },
              {"Erreur très grave fichier D:\\DORURIVU\\factures\\FAC512-C.DRV  longueur 130 : pas un multiple de 128"_w},
              {}, 11},
         }) {
        SCOPED_TRACE(c.nom);
        SiteFacturation s;
        s.cas("b2-une-destination");
        s.parametresB2();
        s.poserFacture('F', std::string(64, 'f'));
        c.preparer(s);
        // Messages are queued before inputs because the confirmation question comes after the
        // warning that the cycle is already marked.
        for (const auto& m : c.messages) s.dialogues->attendMessage(m);
        for (const auto& a : c.saisies) s.dialogues->attendSaisie("Confirmez par OUI ou NON  la suite de l'opération"_w, a);
        lotsb2::Resultat r = lotsb2::cal2(s.ctx);
        s.dialogues->verifierFin();
        EXPECT_FALSE(r.termine);
        EXPECT_EQ(s.ctx.etatEcran, c.etat);
        EXPECT_FALSE(s.existe(dossierB2 + "DRV512-A"));
        // Even the top folder of the copies must be absent: the checks come before any folder is
        // created.
        EXPECT_FALSE(s.existe("D:\\WINTRANS"));
    }
}

TEST(LotsB2, CycleMarqueConfirmeEtCycle500)
{
    {
        SiteFacturation s;
        s.cas("b2-une-destination");
        s.parametresB2();
        std::string g = s.guide();
        g[11 * 256] = 'M';
        s.guide(g);
        s.dialogues->attendMessage("Cycle-repère 512 déjà marqué"_w);
        // The answer is accepted in lower case and with spaces around it.
        s.dialogues->attendSaisie("Confirmez par OUI ou NON  la suite de l'opération"_w, " oui ");
        EXPECT_TRUE(lotsb2::cal2(s.ctx).termine);
        // Running a marked cycle again leaves the guide as it was, its mark included.
        EXPECT_EQ(s.guide(), g);
        EXPECT_TRUE(s.fichiersB2Conformes(2));
    }
    {
        // Cycle 500 has no slot: no guide at all, and the files are named after it.
        SiteFacturation s;
        s.cas("b2-une-destination");
        // The invoices of the case are stored again under cycle 500, the name the run will look
        // for.
        s.poserFacture('B', s.facture('B'), "500");
        s.poserFacture('C', s.facture('C'), "500");
        s.racine.ecrire("d/DORURIVU/guidefac.DRV", "");
        s.parametresB2("500");
        lotsb2::Resultat r = lotsb2::cal2(s.ctx);
        EXPECT_TRUE(r.termine);
        EXPECT_EQ(r.fichiers, std::vector<std::string>{dossierB2 + "DRV500-A"});
        std::string f = s.lire(dossierB2 + "DRV500-A");
        // The cycle number also appears inside the first record of the file, not only in its name.
        EXPECT_EQ(f.substr(49, 6), "26 500");
        EXPECT_TRUE(s.fichiersB2Conformes(2));
    }
}

TEST(LotsB2, QuestionCodeExoParFichier)
{
    SiteFacturation s;
    s.cas("b2-entrelacees");
    // The third parameter is the answer that turns on the question asked for each file; it is
    // accepted with a leading space and in lower case.
    s.parametresB2("512", "15032026", " oui");
    s.dialogues->attendMessage("Télétransmission D:\\TELECNAM\\ZEP\\DRV512-A"_w);
    s.dialogues->attendSaisie("Quel numéro de dossier "_w, "17");
    // The message and the question come back for each destination, so two files need two pairs of
    // boxes. Neither a number nor an empty answer stops the run.
    s.dialogues->attendMessage("Télétransmission D:\\TELECNAM\\ZEP\\DRV512-B"_w);
    s.dialogues->attendSaisie("Quel numéro de dossier "_w, "");
    lotsb2::Resultat r = lotsb2::cal2(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_EQ(r.fichiers.size(), 2u);
    // The file is the same as in the run without the question: answering 17 does not alter what is
    // sent.
    EXPECT_EQ(s.lire(dossierB2 + "DRV512-A"),
              essai::enregistrementsCas(essai::dossierCas("b2-entrelacees") / "attendu" / "DRV512-A.txt"));
    EXPECT_TRUE(s.fichiersB2Conformes(4));
}

// One destination that fails must not hold back the others: A is rejected and emptied, while B is
// written, copied and listed.
TEST(LotsB2, LigneDActeAbsenteLaisseLeFichierVide)
{
    SiteFacturation s;
    s.cas("b2-entrelacees");
    s.parametresB2();
    std::string c = s.facture('C');
    // One record is 128 bytes, so this removes exactly the last line of the file.
    s.poserFacture('C', c.substr(0, c.size() - 128)); // the last invoice of A loses its line
    s.racine.ecrire("d/TELECNAM/ZEP/DRV512-A", "ancien");
    s.dialogues->attendMessage(messageNonConforme);
    lotsb2::Resultat r = lotsb2::cal2(s.ctx);
    ASSERT_EQ(r.echecs.size(), 1u);
    EXPECT_EQ(r.echecs[0].raison, "Ligne d'acte 5 absente du fichier D:\\DORURIVU\\factures\\FAC512-C.DRV");
    // The old content must be gone too, so that a rejected file cannot be mistaken for a good one.
    EXPECT_EQ(s.lire(dossierB2 + "DRV512-A"), "");
    EXPECT_FALSE(s.existe(copies + "DRV512-A"));
    EXPECT_EQ(r.fichiers, std::vector<std::string>{dossierB2 + "DRV512-B"});
    // The first entry of the F list is already rank 2, as the rejected rank 1 leaves no entry.
    EXPECT_EQ(fac::lireEntree(s.facture('F'))->rang, 2);
    EXPECT_TRUE(s.fichiersB2Conformes(2));
}

// A file held by another workstation: the statement that meets it waits ("Dossier réservé")
// and runs again once the other lets go; the run goes on from there (no question asked
// again) and writes what it writes when nothing is held.
TEST(LotsB2, UnFichierTenuAilleursEstAttenduSurPlace)
{
    // The cases take a held file at each stage: the guide, the invoice lines read, the F list
    // written, then the B2 file and its copy.
    for (const essai::FichierTenu& c : std::vector<essai::FichierTenu>{
             {"guide tenu par une renumérotation", "D:\\DORURIVU\\guidefac.DRV", "LE", "vle"},
             {"lignes d'actes d'une préfacturation en cours", "D:\\DORURIVU\\factures\\FAC512-C.DRV", "LE", "vle"},
             {"liste lue par l'écran de télétransmission", "D:\\DORURIVU\\factures\\FAC512-F.DRV", "L", "vle"},
             {"fichier B2 lu par le logiciel d'envoi", dossierB2 + "DRV512-A", "L", "ve"},
             {"copie lue par le logiciel d'envoi", copies + "DRV512-A", "L", "ve"},
         }) {
        SCOPED_TRACE(c.quoi);
        SiteFacturation s;
        s.ctx.presences.attenteVerrouMs = 0; // the box at once (a short hold passes unseen: Echec)
        s.cas("b2-une-destination");
        // The question for each file is turned on so that a restart of the whole run would show:
        // only one pair of boxes is queued below.
        s.parametresB2("512", "15032026", "OUI");
        // An earlier run's files, for the sending program to hold.
        s.racine.ecrire("d/DORURIVU/factures/FAC512-F.DRV", std::string(64, 'f'));
        s.racine.ecrire("d/TELECNAM/ZEP/DRV512-A", "ancien");
        s.racine.ecrire("d/WINTRANS/130001233/DRV512-A", "ancien");
        essai::AutrePoste autre(s.racine);
        // Without this check, a hold that failed would let the run finish without meeting any
        // lock.
        ASSERT_TRUE(autre.tenir(c));
        essai::AvecReserve r(s.ctx, *s.dialogues, autre);
        s.dialogues->attendMessage("Télétransmission D:\\TELECNAM\\ZEP\\DRV512-A"_w);
        s.dialogues->attendSaisie("Quel numéro de dossier "_w, "");
        lotsb2::Resultat res = lotsb2::cal2(s.ctx);
        s.dialogues->verifierFin();
        ASSERT_TRUE(res.termine);
        // Exactly one box: the blocked statement succeeds on its second try, and no later one
        // meets the lock.
        EXPECT_EQ(r.reserve->boites, 1);
        EXPECT_EQ(r.reserve->boutons, vb::OKOnly + vb::Critical);
        const fs::path d = essai::dossierCas("b2-une-destination") / "attendu";
        // The result must match that of a run where nothing is held, so the retry may neither lose
        // nor repeat a record.
        EXPECT_EQ(s.lire(dossierB2 + "DRV512-A"), essai::enregistrementsCas(d / "DRV512-A.txt"));
        EXPECT_EQ(s.lire(copies + "DRV512-A"), s.lire(dossierB2 + "DRV512-A"));
        EXPECT_EQ(s.facture('F'), essai::enregistrementsCas(d / "FAC-F.txt"));
        EXPECT_TRUE(s.fichiersB2Conformes(2));
    }
}

TEST(LotsB2, DestinataireDeLongueurFausseArreteLeProgramme)
{
    SiteFacturation s;
    s.cas("b2-une-destination");
    s.parametresB2();
    // The shortened value ends up as the last two characters of the number shown in the message,
    // which makes its total length wrong.
    s.ctx.tabTeletrans[1][9] = "75";
    s.dialogues->attendMessage("Erreur dans n° de destinataire\r\nNewNumDest = 0000001111175"_w);
    // Unlike the other stops, this one leaves by an exception rather than by a result with termine
    // false, and still before the B2 file is created.
    EXPECT_THROW(lotsb2::cal2(s.ctx), FinProgramme);
    EXPECT_FALSE(s.existe(dossierB2 + "DRV512-A"));
}

} // namespace
