/*
 * Builds a whole site on an empty root through the program's own writers, and opens a Contexte on
 * such a root without a user. The generation goes from folders and tables to cases, then to month
 * files drawn from those cases, then to the billing files; each stage uses what the earlier ones
 * wrote. One random generator runs through cases and months, so adding, removing or moving a draw
 * changes everything generated after it. The summary is written last and is what the benchmarks
 * later read to learn the site's size and final month.
 */
#include "site.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>

#include "app/demonstration/site.h"
#include "attendance/fichiermois.h"
#include "attendance/transfert.h"
#include "billing/guidefac.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "common/dates.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/grille.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "platform/reglages.h"
#include "shell/demarrage.h"
#include "shell/sites.h"
#include "contexte/contexte.h"

namespace fs = std::filesystem;

namespace banc {

namespace {

// Any box during a benchmark or the generation is a fault: it would wait for a user.
class DialoguesInterdits : public Dialogues {
public:
    int message(const std::string& texte, int, const std::string& titre) override
    {
        // The text is converted from the program's code page so that it reads properly in the
        // exception's message.
        throw std::runtime_error("boîte inattendue : " + titre + " | " + cp1252::versUtf8(texte));
    }
    std::string saisie(const std::string& invite, const std::string&, const std::string&) override
    {
        throw std::runtime_error("saisie inattendue : " + cp1252::versUtf8(invite));
    }
    std::string motDePasse(const std::string& invite, const std::string&) override
    {
        throw std::runtime_error("mot de passe inattendu : " + cp1252::versUtf8(invite));
    }
};

// The site: three sections in Quimper, the Finistère's caisses (most children at the CPAM
// of Quimper, a few at neighbouring ones and at other regimes).
demonstration::Etablissement etablissement(int nbSections)
{
    using demonstration::finess;
    demonstration::Etablissement e;
    e.nom = "CMPP DU PORT";
    e.rue = "2 rue de Brest";
    e.ville = "29000 QUIMPER";
    e.telephone = "02 98 55 00 00";
    e.rib = "15589 29701 00012345601 41";
    e.departement = "29";
    const demonstration::Section s[] = {
        {"CMPP", finess("29000001"), "41", "320", "0", 80.0, 0.6},
        {"CMP", finess("29000002"), "41", "320", "0", 90.0, 0.25},
        {"HJ", finess("29000003"), "03", "302", "18", 100.0, 0.15, "2"},
        {"IME", finess("29000004"), "03", "302", "18", 110.0, 0, "2"},
        {"CAMSP", finess("29000005"), "41", "320", "0", 120.0, 0},
    };
    // The first nbSections rows are taken in order; beyond five, the last row is repeated.
    for (int k = 0; k < nbSections; ++k) e.sections.push_back(s[std::min(k, 4)]);
    e.caisses.push_back({"1", "291", "CPAM DU FINISTERE", "1 rue de Savoie", "29200 BREST", 0.85});
    // Codes 220, 227 and so on up to 556 make 49 caisses, which share 0.10. 291 is not in the
    // series, so the main caisse is not doubled, and with 0.85 before and 0.05 after, the shares
    // add up to 1.
    for (int c = 220; c <= 560; c += 7)
        e.caisses.push_back({"1", std::to_string(c), "CPAM " + std::to_string(c), "", "", 0.10 / 49});
    // These reuse the code 291; the first field, 2 to 4, is what tells them from the main caisse.
    for (int r = 2; r <= 4; ++r)
        e.caisses.push_back({std::to_string(r), "291", "REGIME " + std::to_string(r), "", "", 0.05 / 3});
    e.villes = {{"29000", "QUIMPER", "232"}, {"29200", "BREST", "019"}, {"29900", "CONCARNEAU", "039"},
                {"29100", "DOUARNENEZ", "046"}, {"29300", "QUIMPERLE", "233"}, {"29120", "PONT L'ABBE", "220"},
                {"29170", "FOUESNANT", "058"}, {"29500", "ERGUE GABERIC", "051"}, {"29700", "PLOMELIN", "170"},
                {"29140", "ROSPORDEN", "241"}, {"29910", "TREGUNC", "293"}, {"29150", "CHATEAULIN", "026"}};
    for (const char* t : {"Dr KERGOAT", "Mme LE CORRE", "M. RIOU", "Mme PENNEC", "Dr SALAUN", "Mme COLLIOU",
                          "M. HASCOET", "Mme BOLLORE"})
        e.therapeutes.push_back(t);
    return e;
}

// 7 gives "07", as the folder names r00 to r99 need.
std::string deux(int n) { return zeros(n, 2); }
Date jour(int64_t numero) { return dates::depuisNumeroJour(numero); }
// Both bounds can be drawn.
int entre(std::mt19937_64& g, int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }

void arborescence(Contexte& ctx, int anneeFin)
{
    Disque& d = ctx.fs();
    const std::string r = donnees;
    d.creerDossiers(r + "\\dossier0");
    for (int i = 0; i < 100; ++i) d.creerDossiers(r + "\\dossier0\\r" + deux(i));
    for (const char* x : {"invnomen", "invnomas", "invnumss", "invthera"}) d.creerDossiers(r + "\\dossier0\\" + x);
    for (const char* x : {"thera", "tables", "travail", "factures"}) d.creerDossiers(r + "\\" + x);
    // One folder per decade, the year without its last digit: 199 to 203 at least, and 204 as well
    // for a site ending in 2045. The base folders begin one decade earlier.
    for (int dec = 199; dec <= std::max(203, anneeFin / 10); ++dec) d.creerDossiers(r + "\\agend" + std::to_string(dec));
    for (int dec = 198; dec <= std::max(203, anneeFin / 10); ++dec) d.creerDossiers(r + "\\base" + std::to_string(dec));
    d.creerDossiers(reglages);
    d.creerDossiers(appli);
    d.creerDossiers("C:\\basic");
    d.ecrireTout(r + "\\methode." + extension, "");
    d.ecrireTout("C:\\basic\\poste.bat", "SET POSTE=1\r\n");
    const fs::path inst = fs::path(QON_SOURCE_DIR) / "installation";
    for (const char* f : {"masque.SSS", "inverse.SSS"}) {
        std::ifstream in(inst / f, std::ios::binary);
        std::string o((std::istreambuf_iterator<char>(in)), {});
        // A file that cannot be opened also reads as an empty string, so this one test catches a
        // missing file and an empty one.
        if (o.empty()) throw std::runtime_error(std::string("fichier d'installation manquant : ") + f);
        d.ecrireTout(std::string(reglages) + "\\" + f, o);
    }
    // The installation's files in the program folder, as an installation puts them (the
    // attestation codes among them), and the site in the site table, so that the program
    // opens the root once an account is added (qon-compte).
    demonstration::installerProgramme(ctx, inst);
    sites::TableCibles t;
    t.lignes.push_back({"D", extension, extension, "Site de banc d'essai", "N", "N", "N", "H", "", "A"});
    const int poste = ctx.numPoste;
    // The number is changed only for the writing of the table, then put back for the rest of the
    // generation.
    ctx.numPoste = 1; // the table of workstation 1, as poste.bat says
    sites::ecrireTable(ctx, t);
    ctx.numPoste = poste;
    // The installation's built-in billing site, so that its billing menu opens.
    ReglagesInstallation(d.hote(demarrage::cheminInstallation(appli))).ecrire("facturation/racine", donnees);
}

// One place for the name, since generer writes this file and lireResume looks for it.
fs::path fichierResume(const fs::path& racine) { return racine / "site-banc.txt"; }

} // namespace

std::unique_ptr<Contexte> contexte(const fs::path& racine, int64_t aujourdhui)
{
    // Everything the program expects from its surroundings is set here by hand: disk, dialogs,
    // clock, settings and paths. Nothing is started yet; demarre runs the start-up sequence on the
    // result.
    auto ctx = std::make_unique<Contexte>();
    ctx->disque = std::make_unique<Disque>(racine);
    ctx->dialogues = std::make_unique<DialoguesInterdits>();
    ctx->horloge = std::make_unique<Horloge>();
    // A date above 0, as YYYYMMDD, fixes the clock at ten o'clock that day; otherwise the clock is
    // left as constructed.
    if (aujourdhui > 0) {
        Date d = dates::depuisAaaammjj(aujourdhui);
        ctx->horloge->fixer({d.annee, d.mois, d.jour, 10, 0, 0});
    }
    ctx->reglages = std::make_unique<Reglages>(racine / "utilisateur.ini");
    ctx->installation = std::make_unique<ReglagesInstallation>(racine / "c" / "qon" / "installation.ini");
    ctx->programmes = std::make_unique<ProgrammesEnregistres>();
    ctx->cheminDonnees = donnees;
    ctx->extCible = extension;
    ctx->extTables = "SSS";
    ctx->cheminReglages = reglages;
    ctx->cheminAppli = appli;
    ctx->modeSaisie = "A";
    ctx->modeDonnees = "1";
    ctx->presences.attenteVerrouMs = 0;
    return ctx;
}

void generer(const Parametres& p)
{
    // A root with anything in it is refused, so after a generation that failed midway the folder
    // must be emptied before another try.
    if (fs::exists(p.racine) && !fs::is_empty(p.racine))
        throw std::runtime_error("la racine n'est pas vide : " + p.racine.string());
    fs::create_directories(p.racine / "c");
    fs::create_directories(p.racine / "d");

    // Today: the last month asked for, or the system date; the clock is fixed so that the
    // dates written by the writers are the same for one seed.
    Date aujourdhui;
    {
        Horloge h;
        aujourdhui = dates::aujourdhui(h);
    }
    // The day is 28 whatever the month, since none is shorter: 202402 gives 28 February 2024.
    // Without a year asked for, the system date stays.
    if (p.anneeFin > 0) aujourdhui = {p.anneeFin, p.moisFin, std::min(28, dates::joursDuMois(p.moisFin, p.anneeFin))};
    auto ctxp = contexte(p.racine, dates::aaaammjj(aujourdhui));
    Contexte& ctx = *ctxp;
    // The seed decides the draws, but the contents also depend on today's date: for the same site
    // again, give the same final month too.
    std::mt19937_64 g(p.graine);

    arborescence(ctx, aujourdhui.annee);
    demonstration::ecrireTables(ctx, etablissement(p.nbSections), p.anneeDebut, aujourdhui.annee);
    // Codes, mask and inverse are loaded after the tables and installation files have been
    // written, and before the first case is created.
    codes::lectcode(ctx);
    chargerMasque(ctx);
    chargerInverse(ctx);
    // Dated three days before today: 28 December gives 25 December.
    ctx.fs().ecrireTout(std::string(donnees) + "\\sauvegarde.txt", dates::jjmmaaaa(jour(dates::numeroJour(aujourdhui) - 3)) + "\r\n");
    ctx.fs().ecrireTout(std::string(donnees) + "\\moulin." + extension, dates::jjmmaaaa(aujourdhui));

    // Admissions evenly spread from a year and a half before the first month to two months
    // before today, stays of 6 to 28 months: about 500 open cases in any month.
    const int64_t premier = dates::numeroJour({p.anneeDebut - 2, 7, 1});
    // Admissions start on 1 July two years before anneeDebut, so for 2015 on 1 July 2013, and the
    // first month already has cases open.
    const int64_t dernier = dates::numeroJour(aujourdhui) - 60;
    const int64_t auj = dates::numeroJour(aujourdhui);
    const demonstration::Etablissement etab = etablissement(p.nbSections);
    std::vector<demonstration::Cas> cas(size_t(p.nbDossiers));
    // Sort keys are kept at number - 1, for the ordering of the month files below.
    std::vector<std::string> clesTri(size_t(p.nbDossiers));
    for (int i = 0; i < p.nbDossiers; ++i) {
        demonstration::Cas& c = cas[size_t(i)];
        c.numero = i + 1;
        // The multiplication comes before the division, which would otherwise give 0 for each
        // case. Over 3650 days and 1000 cases, i = 500 falls on day 1825, plus 0 to 20 days. The
        // latest admission is thus still at least 40 days before today.
        c.admission = jour(premier + (dernier - premier) * i / p.nbDossiers + entre(g, 0, 20));
        // Months are counted as 30.4 days, with ten days either way: stays run from 172 days (182
        // - 10) to 861 (851 + 10).
        int64_t s = dates::numeroJour(c.admission) + int64_t(entre(g, 6, 28) * 30.4) + entre(g, -10, 10);
        // A departure after today is not recorded, and the case stays open.
        if (s <= auj) c.sortie = jour(s);
        double u = std::uniform_real_distribution<double>(0, 1)(g);
        // 0.5 goes to section 1, 0.7 to section 2, 0.9 to section 3. On a smaller site the missing
        // sections fall back to 1; on a larger one the fourth and later get no case.
        c.section = u < 0.6 ? 1 : u < 0.85 ? 2 : 3;
        if (c.section > p.nbSections) c.section = 1;

        // creerDossier is given no number: the cases must be created in order for theirs to match
        // c.numero.
        if (!creerDossier(ctx)) throw std::runtime_error("création refusée au dossier " + std::to_string(i + 1));
        ContenuDossier cd = demonstration::contenu(ctx, g, c, aujourdhui, etab);
        enregistrerDossier(ctx, cd);
        // The key is made after the call to contenu, because c.nom is not set in this loop before
        // it.
        clesTri[size_t(i)] = cleTri(c.nom, c.numero);
        if (p.bavard && (i + 1) % 1000 == 0) std::cerr << "dossiers : " << i + 1 << "\n";
    }

    // Month files: the open cases of each month, in the transfer's order.
    for (int a = p.anneeDebut; a <= aujourdhui.annee; ++a) {
        for (int m = 1; m <= 12; ++m) {
            // The last year stops at today's month, which is itself written.
            if (a == aujourdhui.annee && m > aujourdhui.mois) break;
            const Date debut{a, m, 1}, fin{a, m, dates::joursDuMois(m, a)};
            // Open means admitted by the last day of the month and not gone by its first: a
            // departure on the 1st leaves the case out, one on the 2nd keeps it in.
            std::vector<const demonstration::Cas*> ouverts;
            for (const demonstration::Cas& c : cas)
                if (!(fin < c.admission) && (!c.sortie || debut < *c.sortie)) ouverts.push_back(&c);
            // Drawn for each month, even when there are too few open cases for it to matter.
            const int cible = entre(g, p.minParMois, p.maxParMois);
            if (int(ouverts.size()) > cible) {
                // Shuffling before the cut makes the choice random: of 520 cases with a target of
                // 500, any 20 may be left out. The sort below then restores the order that the
                // shuffle broke.
                std::shuffle(ouverts.begin(), ouverts.end(), g);
                ouverts.resize(size_t(cible));
            }
            std::sort(ouverts.begin(), ouverts.end(), [&](const demonstration::Cas* x, const demonstration::Cas* y) {
                return clesTri[size_t(x->numero - 1)] < clesTri[size_t(y->numero - 1)];
            });
            // Months are compared as year * 12 + month. With today in 2024/12, October (24298) is
            // below 24299 and counts as billed, while November and December do not.
            const bool facture = (a * 12 + m) < (aujourdhui.annee * 12 + aujourdhui.mois - 1);
            std::vector<EnregAD> e;
            for (const demonstration::Cas* c : ouverts)
                e.push_back(EnregAD::nouveau(c->numero, c->section, demonstration::codesMois(g, *c, a, m, facture)));
            if (!ajouterEnregs(ctx, cheminMois(ctx, a, m), e))
                throw std::runtime_error("mois non écrit : " + cheminMois(ctx, a, m));
        }
        if (p.bavard) std::cerr << "mois : " << a << "\n";
    }

    preparerFacturation(ctx);

    // Written after everything else, so a generation stopped by an error leaves no summary and
    // lireResume refuses the site.
    std::ofstream r(fichierResume(p.racine));
    r << "dossiers " << p.nbDossiers << "\nfin " << aujourdhui.annee << " " << aujourdhui.mois << "\ngraine "
      << p.graine << "\n";
}

// Can be run again on a prepared site: a file already there is kept, and lot numbers already set
// are not changed.
void preparerFacturation(Contexte& ctx)
{
    Disque& d = ctx.fs();
    const std::string forfait = std::string(appli) + "\\forfait.txt";
    if (!d.estFichier(forfait)) {
        std::ifstream in(fs::path(QON_SOURCE_DIR) / "installation" / "forfait.txt", std::ios::binary);
        std::string o((std::istreambuf_iterator<char>(in)), {});
        if (o.empty()) throw std::runtime_error("fichier d'installation manquant : forfait.txt");
        d.ecrireTout(forfait, o);
    }
    const std::string guide = std::string(donnees) + "\\guidefac." + extension;
    if (!d.estFichier(guide) || d.longueur(guide) == 0) {
        // One destination per section, five sections at most.
        std::string slot(256, ' ');
        // The three characters go at offsets 1, 7, 13, 19 and 25, the number right-aligned; the
        // rest of the 256 stays blank.
        for (int t = 1; t <= 5; ++t) slot.replace(size_t(t) * 6 - 5, 3, "  1");
        d.ecrireTout(guide, slot);
    }
    // Lot 1 proposed for every destination rank of the site: a rank without its lot in the
    // guide would stop the numbering ("ANOMALIE GRAVE PREMIER NUMERO DE LOT").
    if (ctx.tabTeletrans.size() <= 1) return; // destinations not loaded yet
    // The slot is changed in memory and written back only if a rank needed its lot.
    std::string slot = guidefac::lireSlot(ctx, 501);
    const std::string avant = slot;
    // Ranks start at 1, entry 0 being passed over, and stop at MaxRangs even if the table is
    // longer. A first lot of 1 or more is kept.
    for (size_t t = 1; t < ctx.tabTeletrans.size() && int(t) <= guidefac::MaxRangs; ++t)
        if (guidefac::premierLot(slot, int(t)) < 1) guidefac::ecrirePremierLot(slot, int(t), 1);
    if (slot != avant) guidefac::ecrireSlot(ctx, 501, slot);
}

Resume lireResume(const fs::path& racine)
{
    std::ifstream f(fichierResume(racine));
    if (!f) throw std::runtime_error("pas de site généré sous " + racine.string() + " (qon-generer)");
    Resume r;
    std::string mot;
    // Words and values are read in turn, so the order of the lines does not matter. An unknown
    // word, such as graine, has its one value read and dropped; a new entry with two values would
    // put the reading out of step.
    while (f >> mot) {
        if (mot == "dossiers") f >> r.nbDossiers;
        else if (mot == "fin") f >> r.anneeFin >> r.moisFin;
        else f >> mot;
    }
    return r;
}

} // namespace banc
