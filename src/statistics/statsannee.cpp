/*
 * Counts a year's days of presence and billed days from the monthly attendance records, values
 * them in cents and lays them out as a table. StatsAnnee drives the run: it builds one PrixAnnee
 * for the year, hands each month's bytes to compterMois, which adds to a shared TableStats, and
 * gives the finished table to grilleStats. PrixAnnee and TableStats must cover the same sections,
 * because compterMois indexes both without a range check.
 */
#include "statistics/statsannee.h"

#include <algorithm>

#include "common/dates.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace stats {

namespace {

// Text that montants::lire does not read as an amount falls back to its decimal value, rounded to
// cents.
int64_t centimes(const std::string& t)
{
    if (auto c = montants::lire(rogner(t))) return *c;
    return montants::centimesArrondis(valeurDecimale(t));
}

// A zero becomes an empty cell, here and in compte.
std::string montant(int64_t c) { return c == 0 ? std::string() : montants::motif(c, "# ### ##0.00"); }
std::string compte(int64_t n) { return n == 0 ? std::string() : std::to_string(n); }

} // namespace

ParametresStats parametresStats(const Contexte& ctx)
{
    ParametresStats p;
    p.annee = anneeParametre(ctx, ctx.tabParamEdition[5].valeur);
    const int64_t l = valeur(ctx.tabParamEdition[6].valeur);
    // The range is tested on the 64-bit value before the cast, so a huge number cannot wrap into 1
    // to 12.
    p.limite = l >= 1 && l <= 12 ? int(l) : 0;
    return p;
}

// ---------------------------------------------------------------- prices

PrixAnnee::PrixAnnee(const Contexte& ctx, int annee) : sections_(std::max(1, ctx.nbSections))
{
    // The extra section, month and day slots let 1-based numbers index directly; a day that no row
    // holds keeps -1.
    prix_.assign(size_t(sections_ + 1) * 13 * 32, -1);
    // The rows of the year, every field read as a number other than 0, in table order.
    struct Ligne { int64_t section, debut, fin, centimes; };
    std::vector<Ligne> lignes;
    for (const auto& r : ctx.tabPrixJournee) {
        // Without the test on 0, a year of 0 would take the rows whose year field reads as 0.
        if (valeur(r[1]) != annee || annee == 0) continue;
        const Ligne l{valeur(r[0]), valeur(r[2]), valeur(r[3]), centimes(r[4])};
        // A row priced 0 is dropped here, so it cannot hide an earlier row that has a price for
        // the same days.
        if (l.section == 0 || l.debut == 0 || l.fin == 0 || l.centimes == 0) continue;
        lignes.push_back(l);
    }
    for (int s = 1; s <= sections_; ++s)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                // Days compare as month times 100 plus day: 15 March is 315 and lies within 301 to
                // 331. A row from 1101 to 228 holds no day, since no number passes both tests.
                const int64_t mmjj = m * 100 + d;
                // The last row of the table that holds the day for the section wins.
                for (size_t i = lignes.size(); i-- > 0;) {
                    const Ligne& l = lignes[i];
                    if (l.section != s || mmjj < l.debut || mmjj > l.fin) continue;
                    // Section 2 on 15 March lands at (2 * 13 + 3) * 32 + 15 = 943; mois() depends
                    // on this same layout.
                    prix_[(size_t(s) * 13 + size_t(m)) * 32 + size_t(d)] = l.centimes;
                    break;
                }
            }
    unique_.assign(size_t(sections_ + 1) * 13, -1);
    for (int s = 1; s <= sections_; ++s)
        for (int m = 1; m <= 12; ++m) {
            const int64_t* p = mois(s, m);
            const int n = dates::joursDuMois(m, annee);
            // Only the real days of the month are compared, so the slots past the end of February
            // have no say. A first day at -1 leaves the month at -1.
            if (p[1] >= 0 && std::all_of(p + 1, p + n + 1, [&](int64_t x) { return x == p[1]; }))
                unique_[size_t(s) * 13 + size_t(m)] = p[1];
        }
}

// Checks its arguments, unlike mois() and unique(), whose callers must stay in range themselves.
int64_t PrixAnnee::prix(int s, int m, int d) const
{
    if (s < 1 || s > sections_ || m < 1 || m > 12 || d < 1 || d > 31) return -1;
    return prix_[(size_t(s) * 13 + size_t(m)) * 32 + size_t(d)];
}

// ---------------------------------------------------------------- counting

void compterMois(std::string_view octets, const std::string& chemin, int annee, int mois, int nbDossiers,
                 const PrixAnnee& prix, TableStats& t, Rapport& r)
{
    const int nbSections = int(t.sections.size()) - 1;
    // Both ways of counting below receive this same last day, so they cover the same days.
    const int n = std::min(dates::joursDuMois(mois, annee), NB_JOURS_AD);
    std::vector<bool> sansPrix(size_t(nbSections) + 1);
    // The month's measures per section, added to the subtotals and the whole at the end.
    std::vector<Mesures> somme(size_t(nbSections) + 1);
    std::vector<CompteurJours> compteurs(size_t(nbSections) + 1, CompteurJours(n));
    std::vector<int64_t> uniques(size_t(nbSections) + 1);
    for (int s = 1; s <= nbSections; ++s) uniques[size_t(s)] = prix.unique(s, mois);
    // A tail shorter than one record is ignored.
    for (size_t pos = 0; pos + TAILLE_AD <= octets.size(); pos += TAILLE_AD) {
        const std::string_view e = octets.substr(pos, TAILLE_AD);
        const int64_t k = numeroEnreg(e);
        if (k == 0 || !dansFichier(k, nbDossiers, annee, mois, r)) continue;
        int64_t s = sectionEnreg(e);
        if (s <= 0) s = 1;
        if (s > nbSections) {
            // Billed as section 1: counted with it.
            r.uneFois("section " + chemin, "Fichier "_w + chemin + " : section " + std::to_string(s) + " du dossier n° "_w +
                                               std::to_string(k) + " inconnue, ses jours sont comptés en section 1"_w);
            s = 1;
        }
        if (uniques[size_t(s)] >= 0) {
            // One price for the whole month: the days are only counted.
            compteurs[size_t(s)].ajouter(e.data());
            continue;
        }
        const int64_t* p = prix.mois(int(s), mois);
        const JoursEnreg j = joursEnreg(e.data(), n);
        Mesures x;
        x.presences = compterJours(j.presents);
        x.factures = compterJours(j.factures);
        bool manque = false;
        // Visits the set bits from the lowest: b & -b isolates it, the bits below it number d - 1,
        // and b &= b - 1 clears it. With b = 20 the days are 3 (4 - 1 has two bits), then 5 (16 -
        // 1 has four).
        for (uint32_t b = j.presents; b; b &= b - 1) {
            const int d = compterJours((b & -b) - 1) + 1;
            const int64_t pj = p[d] < 0 ? 0 : p[d];
            manque |= p[d] < 0;
            x.montant += pj;
            if (j.factures >> (d - 1) & 1) x.montantFacture += pj;
        }
        if (manque && !sansPrix[size_t(s)]) {
            sansPrix[size_t(s)] = true;
            r.ajouter("Section " + std::to_string(s) + ", mois " + zeros(mois, 2) + "/" + std::to_string(annee) +
                      " : des jours sans prix de journée sont comptés à 0"_w);
        }
        Mesures& m = somme[size_t(s)];
        m.presences += x.presences;
        m.montant += x.montant;
        m.factures += x.factures;
        m.montantFacture += x.montantFacture;
    }
    for (int s = 1; s <= nbSections; ++s) {
        const int64_t unique = prix.unique(s, mois);
        if (unique >= 0) {
            // Sections with a single price skipped the day loop, so their sums are still zero here
            // and the amounts can be assigned outright: 20 days at 5000 cents give 100000.
            Mesures& m = somme[size_t(s)];
            m.presences += compteurs[size_t(s)].presents();
            m.factures += compteurs[size_t(s)].factures();
            m.montant = m.presences * unique;
            m.montantFacture = m.factures * unique;
        }
    }
    // Each call adds to the table, so a month passed twice would count twice.
    for (int s = 1; s <= nbSections; ++s)
        for (Mesures* m : {&t.sections[size_t(s)][size_t(mois)], &t.sections[size_t(s)][13], &t.general}) {
            const Mesures& x = somme[size_t(s)];
            m->presences += x.presences;
            m->montant += x.montant;
            m->factures += x.factures;
            m->montantFacture += x.montantFacture;
        }
}

// ---------------------------------------------------------------- the run

ResultatStats StatsAnnee(Contexte& ctx, const ParametresStats& p, Grille& grid91, const Statut& statut)
{
    ResultatStats res;
    const int nb = compterDossiers(ctx);
    ctx.nbDossiers = nb;
    // The same minimum of one section as in PrixAnnee keeps the indexes of both in step.
    TableStats t(std::max(1, ctx.nbSections));
    const PrixAnnee prix(ctx, p.annee);
    Sablier sablier(*ctx.avancement);
    for (int m = 1; m <= 12; ++m) {
        if (p.limite != 0 && m > p.limite) continue;
        if (statut) statut(std::to_string(m) + " / " + std::to_string(p.annee));
        const std::string enregs = lireOctetsMois(ctx, p.annee, m, res.rapport);
        compterMois(enregs, cheminMois(ctx, p.annee, m), p.annee, m, nb, prix, t, res.rapport);
        ctx.avancement->rafraichir();
    }
    // Built aside and moved in at the end, so an exception while the months are read leaves grid91
    // as it was.
    Grille g;
    grilleStats(t, p.annee, g);
    // Must follow grilleStats, which replaces the whole grid; row 2 is the first below the two
    // heading rows.
    g.ligne = g.ligneSel = 2;
    grid91 = std::move(g);
    grid91.setVisible(true);
    if (statut) statut({});
    return res;
}

void grilleStats(const TableStats& t, int annee, Grille& g)
{
    g = Grille(2, 9, 2, 0);
    g.fond = couleur::Blanc;
    g.setFusion(Fusion::Libre);
    g.setFusionColonne(0, true);
    for (int c : {3, 5, 7}) g.setAlignementColonne(c, aligne::DroiteCentre);
    for (int c : {1, 2, 4, 6, 8}) g.setAlignementColonne(c, aligne::CentreCentre);
    // The same title goes into all nine cells so that the merged row shows it once.
    for (int c = 0; c < 9; ++c) g.setTexte(0, c, "Stats " + std::to_string(annee));
    g.setFusionLigne(0, true);
    const char* titres[9] = {"S°", "Mois", "Présences", "Montant", "Facturés", "Montant", "Reste", "Montant", "Prix"};
    for (int c = 0; c < 9; ++c) g.setTexte(1, c, cp1252::depuisUtf8(titres[c]));

    // Subtotals and the general line pass false for prix and leave the last column blank.
    auto ligne = [&](const std::string& section, const std::string& mois, const Mesures& x, bool prix) {
        std::string p;
        // The average price of the billed days.
        if (prix && x.factures > 0 && x.montantFacture != 0)
            p = decimalTexte(double(x.montantFacture) / 100.0 / double(x.factures));
        g.ajouterLigne({section, mois, compte(x.presences), montant(x.montant), compte(x.factures),
                        montant(x.montantFacture), compte(x.reste()), montant(x.montantReste()), p});
    };
    for (size_t s = 1; s < t.sections.size(); ++s) {
        const std::string sec = zeros(int64_t(s), 2);
        for (int m = 1; m <= 12; ++m) ligne(sec, zeros(m, 2), t.sections[s][size_t(m)], true);
        ligne(sec, "s/total", t.sections[s][13], false);
        g.ajouterLigne();
    }
    g.ajouterLigne();
    ligne("GENERAL", "", t.general, false);
    for (int c = 0; c < 9; ++c) g.setLargeurColonne(c, Grille::LargeurAuto);
}

} // namespace stats
