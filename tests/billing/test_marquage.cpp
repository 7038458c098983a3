/*
 * Runs marquage::marquer on a site tree built from a case folder and compares the files it leaves
 * with hand-made expected ones. SiteMarquage lays out destinations, invoices, guide and month
 * files; a test then spoils or changes some of them, queues the dialogues it expects, calls
 * marquer, and checks that the queue is used up. What is compared is the month files, the log, the
 * guide, the backup copies, PreFac.DRV, the printed lines and the returned Resultat. The dialogues
 * have to be queued before the call, in the order they appear. One test near the end leaves
 * marquer aside and checks the key and log line formats alone.
 */
#include <gtest/gtest.h>

#include "billing/autreposte.h"
#include "billing/cas_b2.h"
#include "billing/journalmarquage.h"
#include "billing/marquage.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"

using essai::SiteFacturation;
namespace fs = std::filesystem;

namespace {

const std::string dialogueDetail = "Voulez vous imprimer le détail des actes marqués"_w;
const std::string sauvegarde = "Sauvegarde dans le répertoire D:\\vbDRV512"_w;

// A site ready to mark cycle 512. Without a case name it holds just the guard file and PreFac.DRV,
// so a test that calls marquer passes one.
struct SiteMarquage : SiteFacturation {
    ImprimanteEnregistree imprimante;
    explicit SiteMarquage(const std::string& nom = {})
    {
        ctx.imprimante = &imprimante;
        ctx.derniereAnnee = 2026;
        // With no wait on a lock, a file held elsewhere is met at once and the test does not
        // sleep; the two-workstation test sets 10000 instead.
        ctx.presences.attenteVerrouMs = 0;
        // This entry is the cycle to mark, as text. Tests overwrite it after construction to ask
        // for 513 or 500.
        ctx.tabParamEdition[5].valeur = "512";
        racine.ecrire("d/DORURIVU/base202/.garde", "");
        // The content serves as a witness: a marking that reaches its end leaves PreFac.DRV empty,
        // one that is stopped leaves this text in place.
        racine.ecrire("d/DORURIVU/PreFac.DRV", "15/03/2026 09:12:00");
        if (!nom.empty()) casMarquage(nom);
    }
    // A case of tests/billing/cas/marquage-*: destinations, FAC-B, FAC-C, the guide and the
    // month files AD<YYYYMM>.txt.
    void casMarquage(const std::string& nom)
    {
        cas(nom);
        auto d = essai::dossierCas(nom);
        guide(essai::enregistrementsCas(d / "GUIDEFAC.txt"));
        for (const auto& e : fs::directory_iterator(d)) {
            std::string f = e.path().filename().string();
            // AD202603.txt gives the month "202603". The iterator does not go down into
            // subfolders, so the expected months under attendu are not loaded as input.
            if (f.rfind("AD", 0) == 0) ecrireMois(f.substr(2, 6), essai::enregistrementsCas(e.path()));
        }
    }
    static std::string relatifMois(const std::string& aaaamm)
    {
        // Month files are grouped by decade: the first three digits of the year name the folder,
        // so 202602 is in base202 and 203101 in base203.
        return "d/DORURIVU/base" + aaaamm.substr(0, 3) + "/AD" + aaaamm + ".DRV";
    }
    void ecrireMois(const std::string& aaaamm, const std::string& o) const { racine.ecrire(relatifMois(aaaamm), o); }
    std::string lireMois(const std::string& aaaamm) const { return racine.lire(relatifMois(aaaamm)); }
    std::string journal() const { return racine.lire("d/DORURIVU/inout512.DRV"); }
    // Queues the three dialogues of a marking that goes to its end: the detail print is declined,
    // then the backup folder is announced, then the end. Call it before marquer. The parameters
    // serve runs whose end message or backup folder differs, such as skipped acts or cycle 500.
    void finOrdinaire(const std::string& fin = "Maquage terminé"_w, const std::string& dossier = sauvegarde)
    {
        dialogues->attendSaisie(dialogueDetail, "NON");
        dialogues->attendMessage(dossier);
        dialogues->attendMessage(fin);
    }
};

// Expected files are read through the same enregistrementsCas as the input ones, so both sides of
// a comparison have had the same conversion.
std::string attendu(const std::string& cas, const std::string& fichier)
{
    return essai::enregistrementsCas(essai::dossierCas(cas) / "attendu" / fichier);
}

TEST(Marquage, CycleEcritALaMain)
{
    SiteMarquage s("marquage-cycle512");
    s.finOrdinaire();
    marquage::Resultat r = marquage::marquer(s.ctx);
    s.dialogues->verifierFin();
    ASSERT_TRUE(r.termine);
    // The count is of days, not of keys: the four keys of this cycle cover nine days between them.
    // The text further down shows the same 9 as "actes".
    EXPECT_EQ(r.joursMarques, 9);
    EXPECT_TRUE(r.sautees.empty());
    for (const char* m : {"202601", "202602", "202603"}) {
        EXPECT_EQ(s.lireMois(m), attendu("marquage-cycle512", std::string("AD") + m + ".txt")) << m;
        // The copy is compared with the month as it stands after the marking, so the backup has to
        // run once the days are written; a copy made earlier would still hold the old codes.
        EXPECT_EQ(s.racine.lire(std::string("d/vbDRV512/AD") + m + ".DRV"), s.lireMois(m)) << "sauvegarde " << m;
    }
    EXPECT_EQ(s.journal(), attendu("marquage-cycle512", "inout512.txt"));
    EXPECT_EQ(s.guide(), attendu("marquage-cycle512", "GUIDEFAC.txt"));
    // Month first here, while the printed heading gives the same day as 15-03-2026.
    EXPECT_EQ(s.racine.lire("d/DORURIVU/filemarq.DRV"), "03-15-2026");
    EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "");
    // One number per destination, in the order of the text below: 9 goes with caisse 751, 13 with
    // caisse 381.
    EXPECT_EQ(r.prochainsLots, (std::vector<int>{9, 13}));
    EXPECT_EQ(r.texte, "9 actes marqués\r\nOK pour prochaine facturation\r\n\r\n"_w
                       "Veuillez noter sur votre cahier de bord :\r\nLe numéro du cycle \r\n"_w
                       "Les prochains premiers numéros de lots !!!! \r\n"_w
                       "Tiers-payant 01\r\nSection \r\nCaisse 751\r\n--->  9\r\n"
                       "Tiers-payant 01\r\nSection \r\nCaisse 381\r\n--->  13\r\n");
    ASSERT_EQ(s.imprimante.documents().size(), 1u);
    std::vector<std::string> imprime = s.imprimante.textes(0, 0);
    // (the recording printer keeps the texts drawn: the empty lines leave none)
    std::vector<std::string> attenduImprime(10, "!!!");
    // The heading announces the cycle after the marked one, 512 + 1 = 513. Ten "!!!" lines come
    // before these texts and ten after, and the comparison covers the order as well as the
    // content.
    for (std::string l : std::vector<std::string>{"DRV    Marquage terminé le 15-03-2026   Prochain cycle-repère  513"_w, " 9 Actes ",
                          "Prochains premiers numéros de lots"_w, "Tiers-payant 01", "Section ", "Caisse 751", "--->  9",
                          "Tiers-payant 01", "Section ", "Caisse 381", "--->  13"})
        attenduImprime.push_back(l);
    for (int k = 0; k < 10; ++k) attenduImprime.push_back("!!!");
    EXPECT_EQ(imprime, attenduImprime);
    // grid11: one row per key, in key order.
    ASSERT_EQ(r.detail.lignes(), 5);
    EXPECT_EQ(r.detail.texte(1, 0), "00031");
    EXPECT_EQ(r.detail.texte(2, 3), "02/03/2026");
    EXPECT_EQ(r.detail.texte(2, 5), "5");
}

// One act is marked and three are skipped, each for its own reason. Skipped keys do not stop the
// marking: termine stays true, but the end message, the text, the print and the log all have to
// report them.
TEST(Marquage, ClesSauteesComptees)
{
    SiteMarquage s("marquage-cles-sautees");
    s.finOrdinaire("Maquage terminé\r\nATTENTION : 3 acte(s) non marqué(s), voir le compte rendu."_w);
    marquage::Resultat r = marquage::marquer(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_TRUE(r.termine);
    EXPECT_EQ(r.joursMarques, 1);
    EXPECT_EQ(s.lireMois("202603"), attendu("marquage-cles-sautees", "AD202603.txt"));
    EXPECT_EQ(s.journal(), attendu("marquage-cles-sautees", "inout512.txt"));
    EXPECT_EQ(s.guide(), attendu("marquage-cles-sautees", "GUIDEFAC.txt"));
    ASSERT_EQ(r.sautees.size(), 3u);
    // The three reasons in key order: the record belongs to another case (99 instead of 23), the
    // record number lies past the end of the month file, or the record is blank. The same list is
    // looked for in the text and in the print.
    const std::string liste = "Dossier 00023 enreg. 2 mois 202603 jours 03 à 03 : enregistrement du dossier 99\r\n"
                              "Dossier 00031 enreg. 5 mois 202603 jours 04 à 04 : enregistrement au-delà de la fin du mois\r\n"
                              "Dossier 00040 enreg. 3 mois 202603 jours 05 à 05 : enregistrement vide\r\n"_w;
    // Cut before the lot numbers, so that this checks just the count, the list and the warning.
    EXPECT_EQ(r.texte.substr(0, r.texte.find("Veuillez noter")),
              "1 actes marqués\r\nATTENTION : 3 acte(s) non marqué(s) :\r\n"_w + liste +
                  "Ces jours n'ont pas été marqués : vérifiez-les avant la prochaine facturation.\r\n\r\n"_w);
    // The printed lines are joined with the line ends that the text uses, so the warning and its
    // list can be found as one run and no line can slip in between.
    std::string imprime;
    for (const auto& l : s.imprimante.textes(0, 0)) imprime += l + "\r\n";
    EXPECT_NE(imprime.find("ATTENTION : 3 acte(s) non marqué(s)\r\n"_w + liste), std::string::npos) << imprime;
    // The log tells them apart.
    auto j = marquage::lireJournal(s.journal());
    ASSERT_TRUE(j);
    // One marked and three skipped make four records: a skipped key is logged too, with a state
    // that gives the reason.
    ASSERT_EQ(j->size(), 4u);
    EXPECT_EQ((*j)[0].etat, marquage::Etat::Marque);
    EXPECT_EQ((*j)[1].etat, marquage::Etat::AutreDossier);
    EXPECT_EQ((*j)[2].etat, marquage::Etat::Vide);
    EXPECT_EQ(r.detail.texte(2, 7), "enregistrement du dossier 99");
}

// The middle one of three billed months is spoiled in three ways. As the month after it, the guide
// and PreFac.DRV stay as they were and no log appears, the months have to be checked before the
// first write.
TEST(Marquage, MoisIllisiblesAvantToutEcrit)
{
    struct Cas {
        const char* quoi;
        std::function<void(SiteMarquage&)> preparer;
        std::string message;
    };
    for (const Cas& c : std::vector<Cas>{
             {"mois absent", [](SiteMarquage& s) { fs::remove(s.racine.chemin() / SiteMarquage::relatifMois("202602")); },
              "Fichier ou répertoire D:\\DORURIVU\\base202\\AD202602.DRV absent.\r\n"_w},
             {"mois vide", [](SiteMarquage& s) { s.ecrireMois("202602", ""); }, "Le mois de 202602.DRV est vide !\r\n"},
             {"mois de longueur fausse", [](SiteMarquage& s) { s.ecrireMois("202602", s.lireMois("202602") + "x"); },
              "Erreur très grave fichier D:\\DORURIVU\\base202\\AD202602.DRV  39\r\n"_w},
         }) {
        SCOPED_TRACE(c.quoi);
        SiteMarquage s("marquage-cycle512");
        // Has to come after the constructor, which writes the good month files that this step
        // spoils.
        c.preparer(s);
        const std::string mars = s.lireMois("202603"), guide = s.guide();
        // Each fault has its own first part, followed by the same closing sentence that no month
        // was marked.
        s.dialogues->attendMessage(c.message + "Marquage abandonné : aucun mois n'a été marqué."_w);
        EXPECT_THROW(marquage::marquer(s.ctx), FinProgramme);
        s.dialogues->verifierFin();
        EXPECT_EQ(s.lireMois("202603"), mars);
        EXPECT_EQ(s.guide(), guide);
        EXPECT_FALSE(fs::exists(s.racine.chemin() / "d/DORURIVU/inout512.DRV"));
        EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "15/03/2026 09:12:00");
    }
}

// Two ways of not marking: a refusal returns with termine false and the program goes on, an
// anomaly in the invoices throws FinProgramme.
TEST(Marquage, RefusEtArrets)
{
    {
        SiteMarquage s("marquage-cycle512");
        s.ctx.tabParamEdition[5].valeur = "513";
        s.dialogues->attendMessage("Cycle-repère 513 non autorisé"_w);
        EXPECT_FALSE(marquage::marquer(s.ctx).termine);
        EXPECT_EQ(s.ctx.etatEcran, 11);
    }
    {
        SiteMarquage s("marquage-cycle512");
        // An empty FAC-B is a cycle without invoices: there is nothing to mark, and this is
        // reported as a refusal and not as an error.
        s.poserFacture('B', "");
        s.dialogues->attendMessage("Cycle de facturation numéro 512\r\nRien à marquer "_w);
        EXPECT_FALSE(marquage::marquer(s.ctx).termine);
    }
    {
        // An act line whose record number is 0: nothing is written and the program ends.
        SiteMarquage s("marquage-cycle512");
        std::string c = s.facture('C');
        // Offsets 1 to 9 of an act line hold the record number, as in CleEtLigneDuJournal where
        // "0000012  " reads as 12. Only the first line is changed, and that is enough to stop the
        // whole cycle.
        c.replace(1, 9, "000000000");
        s.poserFacture('C', c);
        const std::string mars = s.lireMois("202603");
        s.dialogues->attendMessage("Anomalie très grave 01 23 45 67 89"_w);
        EXPECT_THROW(marquage::marquer(s.ctx), FinProgramme);
        EXPECT_EQ(s.lireMois("202603"), mars);
    }
    {
        // Another workstation marks: the guide is held, the second marking is refused.
        SiteMarquage s("marquage-cycle512");
        // The handle keeps the lock for as long as tenu lives, so it has to stay open across the
        // call to marquer and is let go just after.
        auto tenu = s.ctx.fs().ouvrir("D:\\DORURIVU\\guidefac.DRV", Acces::LectureEcriture,
                                      Partage::VerrouLectureEcriture);
        s.dialogues->attendMessage("Fichier occupé D:\\DORURIVU\\guidefac.DRV\r\n"
                                   "Un marquage est en cours sur un autre poste : attendez qu'il soit terminé."_w);
        EXPECT_FALSE(marquage::marquer(s.ctx).termine);
        EXPECT_EQ(s.ctx.etatEcran, 11);
        tenu.reset();
        // Compared with the input file of the case, not with the one under attendu: the refused
        // marking has to leave the month unmarked.
        EXPECT_EQ(s.lireMois("202603"), essai::enregistrementsCas(essai::dossierCas("marquage-cycle512") / "AD202603.txt"));
    }
}

// A file held by another workstation: the statement that meets it waits ("Dossier réservé")
// and runs again, once the other lets go; the marking goes on from there, nothing written
// twice: the log holds each record as it was before, the guide and the months as once.
TEST(Marquage, UnFichierTenuAilleursEstAttenduSurPlace)
{
    for (const essai::FichierTenu& c : std::vector<essai::FichierTenu>{
             {"factures d'une préfacturation en cours", "D:\\DORURIVU\\factures\\FAC512-B.DRV", "LE", "vle"},
             {"mois écrit par un écran de saisie", "D:\\DORURIVU\\base202\\AD202603.DRV", "LE", "ve"},
             {"journal lu par un autre poste", "D:\\DORURIVU\\inout512.DRV", "LE", "vle"},
             {"PreFac d'une préfacturation", "D:\\DORURIVU\\PreFac.DRV", "L", "vle"},
         }) {
        SCOPED_TRACE(c.quoi);
        SiteMarquage s("marquage-cycle512");
        // The other workstation has to hold the file before marquer starts, otherwise no statement
        // would meet the lock and the box count below would be 0.
        essai::AutrePoste autre(s.racine);
        ASSERT_TRUE(autre.tenir(c));
        essai::AvecReserve r(s.ctx, *s.dialogues, autre);
        s.finOrdinaire();
        marquage::Resultat m = marquage::marquer(s.ctx);
        s.dialogues->verifierFin();
        ASSERT_TRUE(m.termine);
        // A single box shows that the statement met the held file once and passed when it ran
        // again. A marking restarted from the top could also pass here, which is why the log and
        // the months are compared too.
        EXPECT_EQ(r.reserve->boites, 1);
        EXPECT_EQ(r.reserve->boutons, vb::OKOnly + vb::Critical);
        EXPECT_EQ(m.joursMarques, 9);
        for (const char* mois : {"202601", "202602", "202603"})
            EXPECT_EQ(s.lireMois(mois), attendu("marquage-cycle512", std::string("AD") + mois + ".txt")) << mois;
        EXPECT_EQ(s.journal(), attendu("marquage-cycle512", "inout512.txt"));
        EXPECT_EQ(s.guide(), attendu("marquage-cycle512", "GUIDEFAC.txt"));
        EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "");
        EXPECT_EQ(s.imprimante.documents().size(), 1u);
    }
}

// Marking a cycle twice has to change nothing the second time: the user is told, the same nine
// days are counted again, and the month and the guide keep the content they had after the first
// run.
TEST(Marquage, CycleDejaMarqueEstMarqueDeNouveau)
{
    SiteMarquage s("marquage-cycle512");
    s.finOrdinaire();
    marquage::marquer(s.ctx);
    s.dialogues->verifierFin();
    const std::string mars = s.lireMois("202603");
    // Emptied by hand, so that the four records counted at the end can only come from the second
    // marking.
    s.racine.ecrire("d/DORURIVU/inout512.DRV", "");
    s.dialogues->attendMessage("Cycle-repère 512 déjà marqué"_w);
    s.finOrdinaire();
    marquage::Resultat r = marquage::marquer(s.ctx);
    EXPECT_EQ(r.joursMarques, 9);
    EXPECT_EQ(s.lireMois("202603"), mars);
    EXPECT_EQ(s.guide(), attendu("marquage-cycle512", "GUIDEFAC.txt"));
    EXPECT_EQ(s.journal().size(), 4 * marquage::LongLigne);
}

// The guide already has a record for the next cycle, and the higher lot number of each rank has to
// win. Rank 1 holds 15 against a computed 9 and stays 15; rank 2 holds 4 against 13 and becomes
// 13.
TEST(Marquage, CycleSuivantDejaEcrit)
{
    // Slot 513 marked already, rank 1 renumbered to 15 by the teletransmission screen.
    SiteMarquage s("marquage-cycle512");
    std::string g = s.guide();
    // A guide record is 256 bytes starting with "M". Lot numbers are three wide and right-aligned:
    // rank 1 at offset 1, rank 2 at offset 7.
    std::string suivant = "M" + std::string(255, ' ');
    suivant.replace(1, 3, " 15");
    suivant.replace(7, 3, "  4");
    s.guide(g + suivant);
    s.finOrdinaire();
    marquage::Resultat r = marquage::marquer(s.ctx);
    EXPECT_EQ(r.prochainsLots, (std::vector<int>{15, 13}));
    // Slot 513 is the thirteenth record, at offset 12 * 256 = 3072. The size check after it shows
    // that the record is updated in place and not added a second time.
    std::string apres = s.guide().substr(12 * 256);
    EXPECT_EQ(apres.substr(0, 10), "M 15    13");
    EXPECT_EQ(s.guide().size(), 13u * 256);
}

// A FAC-M that begins with "RAPPEL" turns the run into one that marks no day. The log keeps its
// old content and the months do not change, yet the guide is still brought up to date and the
// backup still announced.
TEST(Marquage, RappelNeMarqueAucunJour)
{
    SiteMarquage s("marquage-cycle512");
    s.poserFacture('M', "RAPPEL" + std::string(28, ' '));
    s.racine.ecrire("d/DORURIVU/inout512.DRV", "ancien");
    const std::string mars = s.lireMois("202603");
    // finOrdinaire does not fit here: with no day marked, the question about the detail print is
    // not asked.
    s.dialogues->attendMessage(sauvegarde);
    s.dialogues->attendMessage("Maquage terminé"_w);
    marquage::Resultat r = marquage::marquer(s.ctx);
    s.dialogues->verifierFin();
    EXPECT_TRUE(r.rappel);
    EXPECT_EQ(r.joursMarques, 0);
    EXPECT_EQ(s.lireMois("202603"), mars);
    EXPECT_EQ(s.journal(), "ancien");
    EXPECT_EQ(s.guide(), attendu("marquage-cycle512", "GUIDEFAC.txt"));
}

// Cycle 500 marks days, logs and backs up like another cycle, under its own file names, but the
// guide has to stay byte for byte as it was.
TEST(Marquage, Cycle500LaisseLeGuide)
{
    SiteMarquage s("marquage-cycle512");
    // The same invoices are laid again under number 500, so the expected months and log of cycle
    // 512 serve for this run too.
    for (char l : {'B', 'C'}) s.poserFacture(l, s.facture(l), "500");
    s.ctx.tabParamEdition[5].valeur = "500";
    const std::string guide = s.guide();
    s.finOrdinaire("Maquage terminé"_w, "Sauvegarde dans le répertoire D:\\vbDRV500"_w);
    marquage::Resultat r = marquage::marquer(s.ctx);
    EXPECT_TRUE(r.termine);
    EXPECT_EQ(r.joursMarques, 9);
    EXPECT_EQ(s.guide(), guide);
    EXPECT_EQ(s.lireMois("202603"), attendu("marquage-cycle512", "AD202603.txt"));
    EXPECT_EQ(s.racine.lire("d/DORURIVU/inout500.DRV"), attendu("marquage-cycle512", "inout512.txt"));
    EXPECT_TRUE(fs::exists(s.racine.chemin() / "d/vbDRV500/AD202603.DRV"));
}

// With the pivot used when there is no price period, a YY of 31 would not be read as 2031, so the
// right month file is found only if the year comes from the invoice.
TEST(Marquage, SiecleDeLaPeriodeDePrix)
{
    // An act of 15 January 2031: read with the price period's year, not a pivot.
    SiteMarquage s("marquage-cles-sautees");
    std::string b = s.facture('B').substr(0, 384);
    // Offsets 11 to 14 hold the year of the price period, followed by one more digit: "20311"
    // gives 2031.
    b.replace(11, 5, "20311");
    s.poserFacture('B', b);
    std::string c = s.facture('C').substr(0, 128);
    // Start and end of the act as YYMMDD, both included: 15 and 16 January, hence two days marked.
    c.replace(43, 12, "310115310116");
    s.poserFacture('C', c);
    s.ctx.derniereAnnee = 2031;
    s.racine.ecrire("d/DORURIVU/base203/AD203101.DRV", std::string("17   1 ") + std::string(31, 'P'));
    s.finOrdinaire();
    marquage::Resultat r = marquage::marquer(s.ctx);
    EXPECT_EQ(r.joursMarques, 2);
    // Days 15 and 16 turn to F: 14 codes before them and 15 after make the 31 of the month, and
    // the seven leading characters do not move.
    EXPECT_EQ(s.racine.lire("d/DORURIVU/base203/AD203101.DRV"),
              "17   1 " + std::string(14, 'P') + "FF" + std::string(15, 'P'));
    EXPECT_TRUE(fs::exists(s.racine.chemin() / "d/vbDRV512/AD203101.DRV"));
}

// Builds an invoice and an act line that are blank or zero but for the fields of the key, so that
// each part of the key can be traced to its offset.
TEST(Marquage, CleEtLigneDuJournal)
{
    std::string f(384, ' ');
    f.replace(0, 5, "01751");
    f.replace(10, 6, "220261");
    f.replace(55, 9, "005120001");
    f.replace(167, 9, "000000017");
    std::string l(128, '0');
    l.replace(1, 9, "0000012  ");
    l.replace(43, 12, "260302260306");
    const std::string cle = marquage::cleActe(f, l);
    // Start and end dates come first, so keys sort by date. The record number keeps its trailing
    // blanks, and the case number is the last five digits of its nine, 000000017 giving 00017.
    EXPECT_EQ(cle, "20260302-20260306-0000012  -00017-01751-005120001-2");
    EXPECT_EQ(marquage::enregCle(cle), 12);
    EXPECT_EQ(marquage::jourFinCle(cle), 6);
    std::string e = marquage::ligneMarquage(cle, std::string(38, 'r'), marquage::Etat::Marque);
    // A log line is 66 characters: month (6), record number right-aligned on 4, the 38 bytes of
    // the record, then the two dates with a dash after each. The last character is the state, "-"
    // for a marked act.
    EXPECT_EQ(e, "202603  12" + std::string(38, 'r') + "20260302-20260306-");
    auto lu = marquage::lireLigne(e);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->enreg, 12);
    EXPECT_EQ(lu->fin, "20260306");
    // A log whose length is not a whole number of lines is refused outright, and so is a line
    // whose last character is no known state, here "Q" in place of "-".
    EXPECT_FALSE(marquage::lireJournal(e + "x"));
    EXPECT_FALSE(marquage::lireLigne(e.substr(0, 65) + "Q"));
    // Without a price period (appliance runs), YY below 30 is 20YY.
    f.replace(11, 5, "00000");
    EXPECT_EQ(marquage::cleActe(f, l).substr(0, 8), "20260302");
    EXPECT_EQ(marquage::dossierSauvegarde(SiteFacturation().ctx, "512"), "D:\\vbDRV512");
}

} // namespace

// The backup copies every month file there is, 1998 to the last year, in batches; a copy
// that fails stops the marking there: PreFac kept, no "terminé", no half copy.
TEST(Marquage, SauvegardeDeTousLesMoisParLots)
{
    struct Cas {
        const char* quoi;
        const char* bloque; // a folder in the way of this month's copy, or none
    };
    for (const Cas& c : std::vector<Cas>{{"tous copiés", nullptr}, {"une copie impossible", "202602"}}) {
        SCOPED_TRACE(c.quoi);
        SiteMarquage s("marquage-cycle512");
        // Seventy more months, more than one batch, of different lengths.
        std::vector<std::string> mois = {"202601", "202602", "202603"};
        // Runs from January 1998 to October 2003, with a zero before months under 10: i = 13 gives
        // 1999 and month 2, so "199902".
        for (int i = 0; i < 70; ++i) {
            const std::string m = std::to_string(1998 + i / 12) + (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1);
            std::string o;
            // From 0 to 6 records of 38 bytes, with digits and letters that change from month to
            // month, so that a copy cut short or taken from a neighbour would show. Some months
            // are empty, which does not stop the backup as it would stop a billed month.
            for (int r = 0; r < i % 7; ++r) o += std::string(5, char('0' + r)) + std::string(33, char('A' + i % 26));
            s.ecrireMois(m, o);
            mois.push_back(m);
        }
        // A folder that bears the name of the copy makes it impossible to write that file.
        if (c.bloque) fs::create_directories(s.racine.chemin() / (std::string("d/vbDRV512/AD") + c.bloque + ".DRV"));
        if (!c.bloque) {
            s.finOrdinaire();
            EXPECT_TRUE(marquage::marquer(s.ctx).termine);
            s.dialogues->verifierFin();
            for (const auto& m : mois)
                EXPECT_EQ(s.racine.lire("d/vbDRV512/AD" + m + ".DRV"), s.lireMois(m)) << "sauvegarde " << m;
            EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "");
            continue;
        }
        // The end message is deliberately not queued: the marking has to stop after it has
        // announced the backup folder.
        s.dialogues->attendSaisie(dialogueDetail, "NON");
        s.dialogues->attendMessage(sauvegarde);
        try {
            marquage::marquer(s.ctx);
            FAIL() << "the marking went on";
        } catch (const ErreurSysteme& e) {
            EXPECT_EQ(e.numero(), 75);
            EXPECT_EQ(e.chemin(), "D:\\vbDRV512\\AD202602.DRV");
        }
        s.dialogues->verifierFin();
        EXPECT_EQ(s.racine.lire("d/DORURIVU/PreFac.DRV"), "15/03/2026 09:12:00");
        // The months of the failing batch have no copy; none is left half made.
        for (const auto& e : fs::directory_iterator(s.racine.chemin() / "d/vbDRV512")) {
            const std::string nom = e.path().filename().string();
            // This entry is the folder put in the way, not a copy. Any other file found here has
            // to match its month in full; a month with no copy is accepted.
            if (nom == "AD202602.DRV") continue;
            EXPECT_EQ(s.racine.lire("d/vbDRV512/" + nom), s.lireMois(nom.substr(2, 6))) << nom;
        }
    }
}
