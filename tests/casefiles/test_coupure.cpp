// A workstation killed at each step of a card save, a case creation and the month's "FIN":
// after the next start-up, block files, fixe, auxil and the indexes agree, as an independent
// reading of the files finds them.
#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <set>

#include "attendance/site_mois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/journal.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "outils.h"
#include "platform/processus.h"

namespace fs = std::filesystem;

namespace {

// ---- an independent reading of the store

std::string lireHote(const fs::path& p) { return fs::exists(p) ? essai::lireFichier(p) : std::string(); }

// Pads with blanks or cuts, as the fixed-width fields require.
std::string cadrer(std::string v, size_t n)
{
    v.resize(n, ' ');
    return v;
}

// Capitals and digits only, so "Le Gall" gives LEGALL. The cast matters because toupper is
// undefined for the negative values a char above 127 may have.
std::string norme(const std::string& v)
{
    std::string r;
    for (char c : v) {
        char m = char(std::toupper((unsigned char)c));
        if ((m >= 'A' && m <= 'Z') || (m >= '0' && m <= '9')) r += m;
    }
    return r;
}

// The values of a block file: block 11 by rubric code, and block 53's last care authorisation.
struct CasLu {
    // Stays false unless six blocks were read and the closing zeros follow them.
    bool entier = false;
    std::map<std::string, std::string> fiche, pc;
};

// Walks the blocks from byte 100. A block header takes 71 bytes, with the type at 5, the length at
// 7 and the item count at 17. The length covers the whole block, so types that are not decoded are
// stepped over as well. An empty string, as read from an absent file, gives an incomplete case
// without error.
CasLu lireCas(const std::string& o)
{
    CasLu c;
    size_t p = 100;
    int blocs = 0;
    auto nombre = [&](size_t pos, size_t n) { return std::stoll(o.substr(pos, n)); };
    while (p + 21 <= o.size()) {
        const size_t l = size_t(nombre(p + 7, 5));
        // A zero length means the closing run of zeros has been reached.
        if (l == 0) break;
        const int type = int(nombre(p + 5, 2)), items = int(nombre(p + 17, 4));
        size_t q = p + 71;
        // An item is a six-character code, a four-digit length and the value: "NOM1  0006MARTIN"
        // takes 16 bytes.
        if (type == 11) {
            for (int i = 0; i < items; ++i) {
                const size_t n = size_t(nombre(q + 6, 4));
                c.fiche[o.substr(q, 6)] = o.substr(q + 10, n);
                q += 10 + n;
            }
        } else if (type == 53) {
            // Here the code is written once and followed by one length and value for each page.
            const int pcs = int(nombre(q, 4));
            q += 4;
            for (int i = 0; i < items; ++i) {
                const std::string code = o.substr(q, 6);
                q += 6;
                for (int j = 0; j < pcs; ++j) {
                    const size_t n = size_t(nombre(q, 4));
                    // Only the last page is kept, but the earlier ones must still be measured to
                    // find the next item.
                    if (j == pcs - 1) c.pc[code] = o.substr(q + 4, n);
                    q += 4 + n;
                }
            }
        }
        p += l;
        ++blocs;
    }
    // The block count is tested first because compare throws when p lies past the end, as it does
    // for an empty file.
    c.entier = blocs == 6 && o.compare(p, 70, std::string(70, '0')) == 0;
    return c;
}

// Every live entry of an index folder: case number -> (bucket, key).
std::multimap<int, std::pair<std::string, std::string>> entreesIndex(const fs::path& dossier)
{
    std::multimap<int, std::pair<std::string, std::string>> r;
    if (!fs::exists(dossier)) return r;
    for (const auto& f : fs::directory_iterator(dossier)) {
        const std::string nom = f.path().filename().string();
        const std::string o = essai::lireFichier(f.path());
        // Entries take ten bytes, the case number and then the key; an incomplete one at the end
        // is ignored.
        for (size_t p = 0; p + 10 <= o.size(); p += 10) {
            int n = std::stoi(o.substr(p, 5));
            // Number 0 marks a slot without a case. The bucket is the file name up to its first
            // dot, M for M.ABC.
            if (n) r.emplace(n, std::make_pair(nom.substr(0, nom.find('.')), o.substr(p + 5, 5)));
        }
    }
    return r;
}

// The site under a workstation root agrees with itself.
void verifierAccord(const fs::path& racine)
{
    const fs::path d0 = racine / "d/SITE/dossier0";
    const std::string auxil = lireHote(d0 / "auxil.ABC"), fixe = lireHote(d0 / "fixe.ABC");
    const size_t nb = auxil.size() / 11;
    ASSERT_EQ(auxil.size() % 11, 0u);
    // fixe may be longer than needed: the record count of auxil decides how many cases are
    // checked.
    ASSERT_GE(fixe.size(), nb * 260);
    struct Index {
        // One index to recompute: its folder, whether its value comes from block 11 or block 53,
        // the rubric code padded to six characters, and whether the key is taken from the end of
        // the value.
        const char* dossier;
        bool fiche;
        const char* code;
        bool nir;
    };
    const Index index[] = {{"invnomen", true, "NOM1  ", false}, {"invnomas", false, "NOM2  ", false},
                           {"invnumss", false, "NSS1  ", true}};
    // Filled from the block files alone, then compared with the index folders, so an index cannot
    // vouch for itself.
    std::map<std::string, std::multimap<int, std::pair<std::string, std::string>>> attendues;
    for (size_t n = 1; n <= nb; ++n) {
        const std::string num = dossiers::numero(int64_t(n));
        SCOPED_TRACE("dossier " + num);
        // The last two digits of the number name the subfolder: case 00002 is R02/ZDO00002.ABC.
        const CasLu c = lireCas(lireHote(d0 / ("R" + num.substr(3)) / ("ZDO" + num + ".ABC")));
        ASSERT_TRUE(c.entier);
        const std::string nom = c.fiche.count("NOM1  ") ? c.fiche.at("NOM1  ") : "";
        const std::string section = c.fiche.count("ANN1  ") ? c.fiche.at("ANN1  ") : "";
        EXPECT_EQ(fixe.substr((n - 1) * 260, 20), cadrer(nom, 20));
        EXPECT_EQ(fixe.substr((n - 1) * 260 + 69, 3), cadrer(section, 3));
        const std::string aux = auxil.substr((n - 1) * 11, 11);
        // A case with nothing in block 11 has a blank auxil record. Otherwise the section and the
        // final X are compared and the eight bytes between them are left out: section 1 gives "1
        // X".
        if (c.fiche.empty()) EXPECT_EQ(aux, std::string(11, ' '));
        else EXPECT_EQ(aux.substr(0, 2) + aux.substr(10), cadrer(std::to_string(std::stoi(section)), 2) + "X");
        for (const Index& x : index) {
            const auto& page = x.fiche ? c.fiche : c.pc;
            const std::string v = norme(page.count(x.code) ? page.at(x.code) : "");
            if (v.empty()) continue;
            // Registration numbers use their last five characters, padded with zeros on the left,
            // and names their first five: 2850775123452 goes to bucket F2 with key 23452, MARTIN
            // to bucket M with key MARTI.
            std::string cle = x.nir ? std::string(5 - std::min<size_t>(5, v.size()), '0') + v.substr(v.size() - std::min<size_t>(5, v.size()))
                                    : cadrer(v.substr(0, 5), 5);
            attendues[x.dossier].emplace(int(n), std::make_pair(x.nir ? "F" + v.substr(v.size() - 1) : v.substr(0, 1), cle));
        }
    }
    // The whole maps are compared, so a stale or doubled entry fails just as a missing one does.
    for (const Index& x : index) EXPECT_EQ(entreesIndex(d0 / x.dossier), attendues[x.dossier]) << x.dossier;
    // Nothing left of the actions: no record, no temporary.
    EXPECT_TRUE(!fs::exists(d0 / "journal") || fs::is_empty(d0 / "journal"));
    for (const auto& f : fs::recursive_directory_iterator(racine / "d"))
        EXPECT_EQ(f.path().filename().string().find(Disque::marqueTemporaire), std::string::npos) << f.path();
}

// ---- the site every run starts from: three saved cases, a month of attendance

void garnir(essai::SiteDossiers& s)
{
    Contexte& ctx = s.ctx;
    ctx.numPoste = 1;
    ctx.nbSections = 2;
    struct Un {
        const char *nom, *prenom, *section, *assure, *nir;
    };
    // Two cases share the name MARTIN, so one index file holds entries of both, and a save that
    // renames case 2 must leave case 1's entry in place.
    for (const Un& u : {Un{"MARTIN", "Paul", "<1> Section A", "MARTIN", "1850775123451"},
                        Un{"MARTIN", "Lea", "<1> Section A", "DUPONT", "2850775123452"},
                        Un{"LEGALL", "Yann", "<2> Section B", "LEGALL", "1900629123453"}}) {
        ASSERT_TRUE(creerDossier(ctx));
        ContenuDossier c;
        c.fiche.assign(size_t(nbRubriques(ctx.dossiers.rubFiche)), "");
        c.fiche[0] = u.nom;
        c.fiche[1] = u.prenom;
        c.fiche[2] = "01092023";
        c.fiche[15] = u.section;
        c.codes.assign(20, "");
        c.pc = {std::vector<std::string>(24)};
        c.pc[0][0] = u.assure;
        c.pc[0][6] = u.nir;
        ASSERT_TRUE(enregistrerDossier(ctx, c));
    }
    ctx.fs().creerDossiers("D:\\SITE\\base202");
    // The X codes give case 1 the dates 3 and 10 March and case 2 the dates 5 and 20 March; the A
    // codes of case 3 give none. The "fin" outcomes further down rest on these days.
    s.ecrire("base202\\AD202403.ABC", essai::ad("1", "1", "  XXXXXXXX") + essai::ad("2", "1", "    X              X") +
                                          essai::ad("3", "2", "AAAA"));
}

// The model site is built once for the suite and shared, so tests work on copies of it and must
// not change the model itself.
class Coupure : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        modele_ = new essai::SiteDossiers();
        garnir(*modele_);
    }
    static void TearDownTestSuite() { delete modele_; }
    static essai::SiteDossiers* modele_;

    // A copy of the model site under a workstation root of its own.
    static void copier(const essai::RacineTemporaire& r)
    {
        fs::copy(modele_->racine.chemin(), r.chemin(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // Another workstation on that root, its dictionary and index definitions loaded.
    static void poste(Contexte& ctx, const essai::RacineTemporaire& r)
    {
        // A disk object of its own on the same root: this workstation knows of the interrupted one
        // only through the files. Disk and settings path must be set before the two loads at the
        // end.
        ctx.disque = std::make_unique<Disque>(r.chemin());
        ctx.dialogues = std::make_unique<DialoguesScriptes>();
        ctx.horloge = std::make_unique<Horloge>();
        ctx.horloge->fixer({2026, 3, 17, 8, 0, 0});
        ctx.cheminDonnees = "D:\\SITE";
        ctx.extCible = "ABC";
        ctx.cheminReglages = "D:\\VBkodlaf";
        ctx.numPoste = 3;
        chargerMasque(ctx);
        chargerInverse(ctx);
    }
    // A workstation starting on that root: the start-up's recovery.
    static void demarrer(const essai::RacineTemporaire& r)
    {
        Contexte ctx;
        poste(ctx, r);
        journal::reprendreAuDemarrage(ctx);
    }
    // Runs the action killed before its n-th change; false when it ended first.
    static bool couper(const essai::RacineTemporaire& r, const std::string& operation, int n)
    {
        // The action runs in a separate process because SIGKILL could not be survived in this one.
        essai::Processus p({essai::aide("casefiles_coupure").string(), r.chemin().string(), operation, std::to_string(n)});
        const std::string l = p.lireLigne();
        const int fin = p.attendre();
        if (l == "fini") {
            EXPECT_EQ(fin, -1000);
            return false;
        }
        // Another ending, such as a crash, must not pass for the intended cut.
        EXPECT_EQ(fin, SIGKILL) << operation << " " << n;
        return true;
    }
};

essai::SiteDossiers* Coupure::modele_ = nullptr;

// Checks the starting point on its own: if this fails, failures in the tests below say nothing
// about recovery.
TEST_F(Coupure, LeModeleEstEnAccord)
{
    verifierAccord(modele_->racine.chemin());
}

TEST_F(Coupure, ApresUnArretAChaqueEtapeLeDemarrageRemetLeSiteEnAccord)
{
    const fs::path d0 = "d/SITE/dossier0";
    for (const std::string operation : {"enregistrer", "creer", "fin"}) {
        int etapes = 0;
        std::set<std::string> issues;
        // Each cut starts from a fresh copy. The bound of 60 stops an action that never finishes;
        // etapes then stays 0 and the check after the loop fails.
        for (int n = 1; n < 60; ++n) {
            SCOPED_TRACE(operation + " coupé à l'étape " + std::to_string(n));
            essai::RacineTemporaire r;
            copier(r);
            // The action finished before its n-th change: an end at n = 8 means 7 steps. This
            // uncut result must agree without any recovery, and it is not added to issues.
            if (!couper(r, operation, n)) {
                etapes = n - 1;
                verifierAccord(r.chemin());
                break;
            }
            demarrer(r);
            verifierAccord(r.chemin());
            // Each action is whole or not done at all.
            if (operation == "enregistrer") {
                const CasLu c = lireCas(r.lire((d0 / "R02/ZDO00002.ABC").string()));
                issues.insert(c.fiche.at("NOM1  ") + "/" + c.pc.at("NOM2  ") + "/" + c.fiche.at("ANN1  "));
            } else if (operation == "creer") {
                issues.insert(std::to_string(r.lire((d0 / "auxil.ABC").string()).size() / 11));
            } else {
                const std::string f = r.lire((d0 / "fixe.ABC").string());
                // First and last attendance dates of the three cases, 16 characters from byte 81
                // of each 260-byte record.
                issues.insert(f.substr(81, 16) + f.substr(260 + 81, 16) + f.substr(520 + 81, 16));
            }
        }
        EXPECT_GE(etapes, 5) << operation;
        // The sets must match exactly: the state before and the state after must both have been
        // seen, and a mixture such as DURAND/DUPONT/1 would appear as a third outcome.
        if (operation == "enregistrer")
            EXPECT_EQ(issues, (std::set<std::string>{"MARTIN/DUPONT/1", "DURAND/BERNARD/2"}));
        else if (operation == "creer")
            EXPECT_EQ(issues, (std::set<std::string>{"3", "4"}));
        else
            EXPECT_EQ(issues, (std::set<std::string>{std::string(48, ' '),
                                                     "0303202410032024" "0503202420032024" + std::string(16, ' ')}));
    }
}

TEST_F(Coupure, LaSauvegardeSuivanteDuDossierFinitCelleQuiAEteCoupee)
{
    // Cut after the new block file landed, before its indexes: the case is found only under
    // its old name until something finishes the save.
    for (int n = 1; n < 60; ++n) {
        essai::RacineTemporaire r;
        copier(r);
        ASSERT_TRUE(couper(r, "enregistrer", n));
        // Earlier cuts leave the old name in the block file and are passed over.
        if (lireCas(r.lire("d/SITE/dossier0/R02/ZDO00002.ABC")).fiche.at("NOM1  ") != "DURAND") continue;
        ASSERT_NE(r.lire("d/SITE/dossier0/invnomen/M.ABC").find("00002MARTI"), std::string::npos);

        // Another workstation, still running, saves the same case.
        Contexte ctx;
        // The start-up recovery is deliberately not run here, so the save below has to finish the
        // interrupted one itself.
        poste(ctx, r);
        ctx.numDossier = "00002";
        ctx.dossiers.typeArret = arretTout;
        lecture(ctx);
        // The content comes from what lecture() has just put in ctx. Only the first name is
        // changed, so DURAND can come from nothing but the interrupted save.
        ContenuDossier c = contenuLu(ctx);
        c.fiche[1] = "Lea Marie";
        ASSERT_TRUE(enregistrerDossier(ctx, c));
        verifierAccord(r.chemin());
        // The whole file is compared: the new name must be entered exactly once, though two saves
        // had it to write.
        EXPECT_EQ(r.lire("d/SITE/dossier0/invnomen/D.ABC"), "00002DURAN");
        // Case 2 starts at byte 260, and its first name fills 16 characters from byte 20 of the
        // record.
        EXPECT_EQ(r.lire("d/SITE/dossier0/fixe.ABC").substr(260 + 20, 16), cadrer("Lea Marie", 16));
        return;
    }
    // Reached only if no step left the new block file in place, in which case the situation was
    // never tested.
    FAIL() << "no step between the block file and the indexes";
}

} // namespace
