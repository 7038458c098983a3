/*
 * Turns the attendance codes of a page of months into day counts and amounts, then prints it. On
 * Yes, imprimerEtValoriser loads the price rows and valoriser looks up each day to be valued
 * through prixDuJour, writing counts and sums into the page itself; on No, only the widths and a
 * closing row are set. The print works on a copy, so its font and header sizes never reach the
 * page. Prices have to be read before the page is altered, and the amount column is taken out only
 * after the print attempt.
 */
#include "casefiles/valorisation.h"

#include <cmath>
#include <optional>

#include "casefiles/actes.h"
#include "casefiles/impressionfiche.h"
#include "common/echec.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace valorisation {

namespace {

// The result has to be a full year, because borne builds dates from it that are compared with the
// days of the page: "98" becomes 1998, "2024" stays 2024.
int anneePrix(std::string_view texte)
{
    int64_t a = valeur(texte);
    if (a == 0) return 2000;
    if (a >= 90 && a <= 99) return int(1900 + a);
    return int(a);
}

// A bound of a period typed DDMM, with the row's year; nothing when it is no date.
std::optional<Date> borne(std::string_view ddmm, int annee)
{
    // The length test keeps both substr calls inside the text. With the year 2024, "3006" gives 30
    // June; "3106" is no date, and a row with such a bound can match no day.
    if (ddmm.size() < 4) return std::nullopt;
    Date d{annee, int(valeur(ddmm.substr(2, 2))), int(valeur(ddmm.substr(0, 2)))};
    if (!dates::valide(d)) return std::nullopt;
    return d;
}

} // namespace

std::vector<LignePrix> lirePrix(Contexte& ctx)
{
    std::vector<LignePrix> r;
    const std::string chemin = tables::chemin(ctx, "nsignal2");
    // Without a table the list is empty and the days are still counted, only without amounts. A
    // read that fails throws instead, and imprimerEtValoriser turns that into its box.
    if (!ctx.fs().estFichier(chemin) || ctx.fs().longueur(chemin) < 1) return r;
    Grille g(1, 5, 1, 0);
    tg::charger(g, ctx.fs().lireTout(chemin));
    for (int l = 1; l < g.lignes() && int(r.size()) < maxLignesPrix; ++l) {
        LignePrix p;
        p.annee = anneePrix(g.texte(l, 1));
        p.debut = std::string(rogner(g.texte(l, 2)));
        p.fin = std::string(rogner(g.texte(l, 3)));
        p.prix = std::string(rogner(g.texte(l, 4)));
        r.push_back(std::move(p));
    }
    return r;
}

// The result points into prix, so it may be used only while that vector lives and is not changed.
const LignePrix* prixDuJour(const std::vector<LignePrix>& prix, const Date& jour)
{
    const size_t n = std::min(prix.size(), size_t(maxLignesLues));
    for (size_t i = 0; i < n; ++i) {
        const LignePrix& p = prix[i];
        if (p.prix.empty()) break;
        auto debut = borne(p.debut, p.annee);
        auto fin = borne(p.fin, p.annee);
        // Both bounds carry the same year, so a period typed across the new year, such as 0112 to
        // 3101, has its start after its end and holds no day.
        if (debut && fin && *debut <= jour && jour <= *fin) return &p;
    }
    return nullptr;
}

std::string formatMontant(double euros)
{
    // Rounding to whole cents comes first: 0.29 * 100 is slightly below 29 in binary, and a plain
    // cast would print 28 cents.
    return montants::motif(int64_t(std::llround(euros * 100)), "## ###.00");
}

namespace {

// Width 0 hides a column. The last one is the amount column when valeur is true, so valoriser must
// have inserted it before calling this.
void largeurs(Grille& page, bool valeur)
{
    const int derniere = page.colonnes() - 1;
    for (int c = 0; c < page.colonnes(); ++c) {
        int l = 450;
        if (c == 0) l = 800;
        else if (c == 1) l = 0;
        else if (c == derniere) l = valeur ? 1000 : 0;
        page.setLargeurColonne(c, l);
    }
}

} // namespace

Totaux valoriser(Grille& page, const std::vector<LignePrix>& prix)
{
    // Makes sure that column 33 exists, then adds one at the end: a page of 34 columns gets 35,
    // which makes index 34 the amount column.
    if (page.colonnes() <= colonneJours) page.setColonnes(colonneJours + 1);
    page.insererColonne(page.colonnes());
    Totaux total;
    for (int r = 1; r < page.lignes(); ++r) {
        const std::string& moisAnnee = page.texte(r, 0);
        // The month is read from the first two characters and the year from the last four, so
        // "03/2024" gives 3 and 2024 whatever the separator.
        const int mois = int(valeur(moisAnnee.substr(0, 2)));
        const int annee = int(valeur(moisAnnee.size() >= 4 ? moisAnnee.substr(moisAnnee.size() - 4) : moisAnnee));
        Totaux ligne;
        for (int d = 1; d <= 31; ++d) {
            // Day d sits in column d + 1: day 1 in column 2, day 31 in column 32, just before the
            // day count.
            std::string_view code = rogner(page.texte(r, d + 1));
            if (code != "P" && code != "X" && code != "F") continue;
            // Counting comes before the price tests, so a day without a price still counts. With a
            // price of 50, a row holding one "P", one "X" and one "F" gives 3 days and 100.
            ++ligne.jours;
            if (code == "P") continue;
            Date jour{annee, mois, d};
            if (!dates::valide(jour)) continue;
            if (const LignePrix* p = prixDuJour(prix, jour)) ligne.montant += valeurDecimale(p->prix);
        }
        page.setTexte(r, colonneJours, std::to_string(ligne.jours));
        page.setTexte(r, colonneSomme, ligne.montant > 0 ? formatMontant(ligne.montant) : std::string());
        total.jours += ligne.jours;
        total.montant += ligne.montant;
    }
    largeurs(page, true);
    // Amounts with a thousands blank are no numbers to the grid: the amounts and their
    // total set to the right like the counts.
    page.setAlignementColonne(colonneSomme, aligne::DroiteCentre);
    // Added only after the loop, whose bound is read again at each turn; otherwise the totals row
    // would be valued as a month.
    page.ajouterLigne();
    const int t = page.lignes() - 1;
    page.setTexte(t, colonneJours, std::to_string(total.jours));
    page.setTexte(t, colonneSomme, formatMontant(total.montant));
    page.setTexte(0, colonneJours, "JOURS");
    page.setTexte(0, colonneSomme, "SOMME");
    return total;
}

void preparerSansValeur(Grille& page)
{
    largeurs(page, false);
    page.ajouterLigne();
}

namespace {

// Each header in the largest size up to tailleEntetes that holds in its column, measured
// on the printer itself ("JOURS" in 450 twips).
void ajusterEntetes(Imprimante& imp, Grille& g)
{
    const std::string police = imp.police();
    const double taille = imp.taille();
    const bool gras = imp.gras();
    imp.setPolice(g.police);
    imp.setGras(false);
    for (int c = 0; c < g.colonnes(); ++c) {
        const std::string& t = g.texte(0, c);
        const double utile = g.largeurColonne(c) - 2 * margeCellule;
        double k = tailleEntetes;
        // Tries 6, 5.5, 5 and 4.5 points and settles for 4 without measuring. A 450-twip column
        // leaves 450 - 2 * 40 = 370 twips for its text.
        for (; k > 4; k -= 0.5) {
            imp.setTaille(k);
            if (imp.largeurTexte(t) <= utile) break;
        }
        g.cellule(0, c).taille = float(k);
    }
    // The measuring changed the printer's own font settings, so the ones saved at the start are
    // put back before the grid is printed.
    imp.setPolice(police);
    imp.setTaille(taille);
    imp.setGras(gras);
}

} // namespace

std::string titre(const Contexte& ctx)
{
    return "Dossier : " + ctx.numDossier + " " + rognerChaine(ctx.dossiers.tabFiche[1]) + " " +
           rognerChaine(ctx.dossiers.tabFiche[2]) + "   " + impressionfiche::texteGeneral(ctx.horloge->maintenant());
}

bool imprimerEtValoriser(Contexte& ctx, Grille& page)
{
    const bool oui = ctx.dlg().message("Souhaiter vous valoriser les séances ?"_w,
                                       vb::YesNo + vb::Question + vb::DefaultButton2, "IMPRESSION") == vb::Yes;
    if (oui) {
        std::vector<LignePrix> prix;
        try {
            // Read before anything on the page changes, so that the return below leaves it
            // untouched.
            prix = lirePrix(ctx);
        } catch (const ErreurSysteme& e) {
            // Amounts valued without the prices would print as if they were right.
            ctx.dlg().message(echec::bloquante(e.chemin().empty() ? tables::chemin(ctx, "nsignal2") : e.chemin(),
                                               e.numero()),
                              vb::Critical);
            return false;
        }
        valoriser(page, prix);
    } else {
        preparerSansValeur(page);
    }
    const std::string nom = titre(ctx);
    // The print is made from a copy in its own font: the screen keeps its bold 10 points.
    Grille copie = page;
    copie.policeGrasse = false;
    copie.taillePolice = taillePolice;
    bool imprime = impressionfiche::avecImprimante(ctx, [&](Imprimante& imp) {
        ajusterEntetes(imp, copie);
        copie.imprimer(imp, nom, OrientationGrille::Paysage, 0, 300);
    });
    // Runs whether or not the print succeeded. Only the Yes path added this column; after a No,
    // nothing may be removed.
    if (oui && page.colonnes() > colonneSomme) page.supprimerColonne(colonneSomme);
    page.touche();
    return imprime;
}

} // namespace valorisation
