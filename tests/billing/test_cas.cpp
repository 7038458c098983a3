// Every case folder of tests/billing/cas/ pre-billed: the invoice files, the report and the
// trace list must be those written by hand from the layouts (cas/fabrique.py lays them out).
// A case may also expect boxes (attendu/boites.txt: "M|text|answer" or "S|prompt|answer",
// "\n" for a line break), the caisse table and the cycle guide it ends with
// (attendu/NEWADR.SSS, attendu/GUIDEFAC.DRV). The numbered invoices of a case then go
// through "Lots B2", and the independent checker must find in its B2 files no fault but
// those the case expects (attendu/controleb2.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "billing/b2.h"
#include "billing/controleb2.h"
#include "billing/guidefac.h"
#include "billing/lotsb2.h"
#include "billing/prefacturation.h"
#include "platform/cp1252.h"
#include "site_prefacturation.h"

namespace fs = std::filesystem;

namespace {

std::string deplier(std::string t)
{
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            r += "\r\n";
            ++i;
        } else {
            r += t[i];
        }
    }
    return r;
}

std::vector<std::string> casDisponibles()
{
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(fs::path(QON_TEST_DATA) / "billing" / "cas"))
        if (fs::exists(e.path() / "cas.py")) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

class Cas : public ::testing::TestWithParam<std::string> {};

TEST_P(Cas, FichiersEtRapport)
{
    const fs::path dossier = fs::path(QON_TEST_DATA) / "billing" / "cas" / GetParam();
    essai::SitePrefacturation s(dossier);
    s.charger();
    const fs::path attendu = dossier / "attendu";
    if (fs::exists(attendu / "boites.txt")) {
        std::ifstream f(attendu / "boites.txt", std::ios::binary);
        std::string l;
        while (std::getline(f, l)) {
            auto a = l.find('|'), b = l.rfind('|');
            ASSERT_NE(a, b) << l;
            std::string texte = deplier(l.substr(a + 1, b - a - 1)), reponse = l.substr(b + 1);
            if (l[0] == 'M') s.dialogues->attendMessage(texte, reponse.empty() ? vb::OK : std::stoi(reponse));
            else s.dialogues->attendSaisie(texte, reponse);
        }
    }
    auto p = essai::SitePrefacturation::lireParametres(dossier / "parametres.txt");
    auto r = prefacturation::cal1(s.ctx, p);
    s.dialogues->verifierFin();

    std::vector<std::string> attendus;
    for (const auto& e : fs::directory_iterator(attendu)) {
        const std::string nom = e.path().filename().string();
        if (nom.rfind("FAC", 0) != 0) continue;
        attendus.push_back(nom);
        SCOPED_TRACE(nom);
        const fs::path obtenu = s.donnees("factures/" + nom);
        ASSERT_TRUE(fs::exists(obtenu));
        EXPECT_EQ(essai::lireFichier(obtenu), essai::lireFichier(e.path()));
    }
    for (const auto& e : fs::directory_iterator(s.donnees("factures"))) {
        const std::string nom = e.path().filename().string();
        EXPECT_NE(std::find(attendus.begin(), attendus.end(), nom), attendus.end()) << "fichier en trop " << nom;
    }
    if (fs::exists(attendu / "NEWADR.SSS")) {
        EXPECT_EQ(essai::lireFichier(s.donnees("tables/NEWADR.SSS")), essai::lireFichier(attendu / "NEWADR.SSS"));
    }

    if (fs::exists(attendu / "GUIDEFAC.DRV")) {
        EXPECT_EQ(s.ctx.fs().lireTout(guidefac::chemin(s.ctx)), essai::lireFichier(attendu / "GUIDEFAC.DRV"));
    }
    EXPECT_EQ(essai::ecrireRangees(essai::textes(r.rapport)), essai::lireFichier(attendu / "rapport.txt"));
    auto l1 = r.liste1;
    std::string l1Attendu = essai::lireFichier(attendu / "liste1.txt");
    EXPECT_EQ(essai::ecrireRangees(l1), l1Attendu);

    // The numbered invoices made into B2 files, one a destination rank that has invoices.
    if (r.fin != prefacturation::Fin::Terminee || r.nbFactures == 0) return;
    b2::preparerDispositions(s.ctx);
    s.ctx.installation->ecrire("facturation/messageEmetteurB2", "CMPP DORURIVU");
    s.ctx.tabParamEdition[5].valeur = r.cycle;
    s.ctx.tabParamEdition[6].valeur = p.k[6];
    s.ctx.tabParamEdition[7].valeur = "NON";
    lotsb2::Resultat b = lotsb2::cal2(s.ctx);
    EXPECT_TRUE(b.termine);
    EXPECT_TRUE(b.echecs.empty()) << (b.echecs.empty() ? "" : b.echecs[0].raison);
    EXPECT_FALSE(b.fichiers.empty());
    // The faults a case bills knowingly (a NIR reported as not conforming) are in
    // attendu/controleb2.txt, as the checker words them.
    std::string ecarts;
    for (const auto& f : b.fichiers) ecarts += controleb2::controlerFichier(s.ctx.disque->hote(f)).texte();
    const std::string ecartsAttendus =
        fs::exists(attendu / "controleb2.txt") ? cp1252::versUtf8(essai::lireFichier(attendu / "controleb2.txt")) : "";
    EXPECT_EQ(ecarts, ecartsAttendus);
}

INSTANTIATE_TEST_SUITE_P(Facturation, Cas, ::testing::ValuesIn(casDisponibles()),
                         [](const auto& i) { return i.param; });

} // namespace
