/*
 * Builds the demonstration data through the program's own operations rather than by writing case
 * and month files directly. garnir writes the reference tables, runs the start-up, creates and
 * saves twelve cases, then enters the previous month and the current one. The steps share the
 * context and depend on this order, since each works on what the ones before it left there. One
 * random generator, seeded once, runs through the whole sequence, so an added or removed draw
 * changes the choices after it. A step that reports failure ends the run with a runtime_error.
 */
#include "app/demonstration/demonstration.h"

#include <stdexcept>

#include "app/demonstration/site.h"
#include "attendance/calendrier.h"
#include "attendance/ecranmois.h"
#include "attendance/transfert.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/reglages.h"
#include "shell/principal.h"

namespace demonstration {

namespace {

std::string w(const char* utf8) { return cp1252::depuisUtf8(utf8); }

Etablissement lyon()
{
    Etablissement e;
    e.nom = "CMPP DE DEMONSTRATION";
    e.rue = "12 rue des Acacias";
    e.ville = "69003 LYON";
    e.telephone = "04 72 61 00 00";
    e.rib = "30002 00550 0000157841Z 25";
    e.departement = "69";
    e.sections = {
        {"CMPP", finess("69000001"), "41", "320", "0", 176.40, 0.65, "1"},
        {"CAMSP", finess("69000002"), "41", "320", "0", 189.00, 0.35, "1"},
    };
    // The last figures are shares that add up to 1, which caisseAuHasard relies on. The order
    // matters as well: ecrireTables makes the first caisse of a regime the one that receives its
    // files.
    e.caisses = {
        {"1", "691", "CPAM DU RHONE", "276 COURS EMILE ZOLA", "69100 VILLEURBANNE", 0.7},
        {"1", "381", w("CPAM DE L'ISERE"), "2 RUE DES ALLIES", "38045 GRENOBLE CEDEX 9", 0.1},
        {"2", "691", "MSA AIN RHONE", "35 RUE DU PLAT", "69002 LYON", 0.2},
    };
    // The three-digit commune code goes into the NIR behind the two-digit department, so its width
    // must stay at three.
    e.villes = {{"69003", "LYON", "123"},         {"69008", "LYON", "123"},   {"69100", "VILLEURBANNE", "266"},
                {"69500", "BRON", "029"},         {"69200", w("VENISSIEUX"), "259"},
                {"69120", "VAULX EN VELIN", "256"}, {"69800", "SAINT PRIEST", "290"}};
    e.therapeutes = {"DR MARTIN", "MME DURAND ORTHOPHONISTE", "M. LEROY PSYCHOMOTRICIEN", "MME FAURE PSYCHOLOGUE"};
    return e;
}

// Both bounds can be drawn; a must not exceed b.
int entre(std::mt19937_64& g, int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }

// Saturdays and Sundays closed in every section, as the user marks them.
void fermerWeekends(Contexte& ctx)
{
    CalendrierFermeture cal(ctx);
    if (!cal.ouvrir()) throw std::runtime_error("calendrier illisible");
    // The month comes from the context, so saisirMois sets it before calling here.
    const int a = int(valeur(ctx.anneeCourante)), m = int(valeur(ctx.moisCourant));
    for (int j = 1; j <= dates::joursDuMois(m, a); ++j) {
        const int js = dates::jourSemaine({a, m, j});
        // Days of the week run from 1 for Sunday to 7 for Saturday.
        if (js != 1 && js != 7) continue;
        // Section s sits in column 1 + s, so section 1 is column 2.
        for (int s = 1; s <= ctx.nbSections; ++s) cal.touche(1 + s, j, 'Z');
    }
    if (!cal.sauver()) throw std::runtime_error("calendrier non écrit");
}

// The month as its screen makes it: the closing days, the transfer of the open cases of
// every section, the absences typed up to `dernierJour`, then "FIN".
int saisirMois(Contexte& ctx, std::mt19937_64& g, int annee, int mois, int dernierJour)
{
    // The calendar and both screens below are given only the context, so year and month must be in
    // place first.
    ctx.anneeCourante = std::to_string(annee);
    ctx.moisCourant = zeros(mois, 2);
    fermerWeekends(ctx);
    {
        // This block ends the first screen and its transfer before a second screen opens the month
        // again for the typing.
        EcranMois ecran(ctx);
        if (!ecran.AFFICHE()) throw std::runtime_error("mois non ouvert");
        TransfertMois t(ctx, ecran);
        t.preparer();
        for (int s = 1; s <= ctx.nbSections; ++s) t.basculer(s);
        if (t.OK() != TransfertMois::Issue::Fait) throw std::runtime_error("transfert non fait");
    }
    EcranMois ecran(ctx);
    if (!ecran.AFFICHE()) throw std::runtime_error("mois non ouvert");
    int absences = 0;
    for (int r = 1; r < ecran.grille1.lignes(); ++r)
        for (int j = 1; j <= dernierJour; ++j) {
            const int c = EcranMois::ColJour1 + j - 1;
            // The draw happens only on a "P" cell, about 8 in 100 of which become absences. Closed
            // days and days outside a stay therefore use up no random number.
            if (ecran.grille1.texte(r, c) != "P" || entre(g, 1, 100) > 8) continue;
            ecran.allerA(r, c);
            // Only a key the screen accepts is counted.
            if (ecran.touche('A')) ++absences;
        }
    if (!ecran.FIN()) throw std::runtime_error("fin du mois non faite");
    return absences;
}

} // namespace

Bilan garnir(Contexte& ctx, uint64_t graine)
{
    Bilan b;
    std::mt19937_64 g(graine);
    const Date aujourdhui = dates::aujourdhui(*ctx.horloge);
    const Etablissement e = lyon();
    ctx.nbSections = int(e.sections.size());
    // Prices start three years back because the oldest admission lies up to 1095 days before
    // today, and run on through next year.
    ecrireTables(ctx, e, aujourdhui.annee - 3, aujourdhui.annee + 1);
    // A contact already recorded is kept; these two writes fill blanks only.
    if (ctx.installation && ctx.installation->lire("support/telephone").empty())
        ctx.installation->ecrire("support/telephone", "01 99 00 12 34");
    if (ctx.installation && ctx.installation->lire("support/contact").empty())
        ctx.installation->ecrire("support/contact", "assistance@qon.example");

    // The start-up of the main window, without it: tables, dictionary, indexes, counts.
    EcranSansFenetre sans;
    // It has to come after the tables it loads and before the first case, whose contents are
    // placed by the field lists in ctx.dossiers.
    principal::demarrer(ctx, sans);

    // A dozen children admitted over the last three years; one left before the last two
    // months, one leaves during the first of them.
    const int64_t auj = dates::numeroJour(aujourdhui);
    const int64_t debutMois = dates::numeroJour({aujourdhui.annee, aujourdhui.mois, 1});
    // The day before the 1st is the last of the previous month, and its day number is that month's
    // length. From 1 March 2026 this goes back 28 days to 1 February; from 1 January it reaches 1
    // December of the year before.
    const int64_t debutPrecedent = debutMois - dates::depuisNumeroJour(debutMois - 1).jour;
    for (int i = 0; i < 12; ++i) {
        Cas c;
        c.numero = i + 1;
        // Every third child goes to section 2, which gives eight cases in section 1 and four in
        // section 2.
        c.section = i % 3 == 2 ? 2 : 1;
        // Admissions are 80 days apart with up to 20 days of play, so they stay in order. The
        // first falls 1075 to 1095 days ago and the last 195 to 215, well before the two months
        // entered below.
        c.admission = dates::depuisNumeroJour(auj - 1095 + i * 80 + entre(g, 0, 20));
        if (i == 1) c.sortie = dates::depuisNumeroJour(debutPrecedent - 45);
        // Twelve days after the 1st is the 13th, so this case has both attended days and days
        // after its exit in the same month.
        if (i == 4) c.sortie = dates::depuisNumeroJour(debutPrecedent + 12);
        // The save receives the content but no case number, so each creation is followed by its
        // own save before the next begins.
        if (!creerDossier(ctx)) throw std::runtime_error("création refusée");
        ContenuDossier cd = contenu(ctx, g, c, aujourdhui, e);
        if (!enregistrerDossier(ctx, cd)) throw std::runtime_error("dossier non enregistré");
        ++b.dossiers;
    }

    const Date precedent = dates::depuisNumeroJour(debutPrecedent);
    b.absences += saisirMois(ctx, g, precedent.annee, precedent.mois, dates::joursDuMois(precedent.mois, precedent.annee));
    // The current month stops at today, leaving later days without typed absences.
    b.absences += saisirMois(ctx, g, aujourdhui.annee, aujourdhui.mois, aujourdhui.jour);
    b.mois = 2;
    return b;
}

} // namespace demonstration
