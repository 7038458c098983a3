/*
 * Prints billing bordereaux from a grid of invoices in which neighbouring rows with the same rank
 * form one bordereau. cal5 checks the rate column, then runs Impression, whose executer walks the
 * rows and makes each one current before it is printed. tete prints the heading and clears the
 * totals, entree prints two lines per invoice and adds to the totals, and totaux closes the
 * bordereau. Rows are compared only with their neighbours, so the grid must already be grouped by
 * destination and rank.
 */
#include "billing/bordereaux.h"

#include "billing/fichiersfac.h"
#include "billing/forfait.h"
#include "casefiles/lecture.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/imprimante.h"

namespace bordereaux {

using edition::dateB2;

namespace {

constexpr int LargeurLigne = 121;

// Mid$ as a statement: t over the line from column col, at most n characters, never past
// the line's end.
void mid(std::string& l, size_t col, size_t n, std::string_view t)
{
    if (col < 1 || col > l.size()) return;
    n = std::min({n, t.size(), l.size() - col + 1});
    l.replace(col - 1, n, t.substr(0, n));
}

// Longer text is cut at the width and shorter text is padded, so a later mid can write at any
// column of the line.
std::string ligne(std::string_view t, size_t largeur = LargeurLigne)
{
    std::string l(largeur, ' ');
    mid(l, 1, largeur, t);
    return l;
}

std::string libelleType(std::string_view type, const std::string& precedent)
{
    // An empty type is read as a blank and, like any unlisted type, keeps the label passed in as
    // the previous one.
    switch (type.empty() ? ' ' : type[0]) {
    case '1': case '4': return {};
    case '2': case '7': case '8': return "Frais de séjour"_w;
    case '3': return "Forfait journalier";
    case '5': return "Frais de séjour (Refacturation)"_w;
    case '6': return "Frais de séjour sans FJ"_w;
    default: return precedent;
    }
}

// The cents of the forfait journalier of one act line marked as carrying it ("R", or "A"
// for an attestation CMU): the dated amount of each of its days; a day the table does not
// cover takes the section's own amount and is reported.
int64_t forfaitLigne(const Contexte& ctx, std::string_view acte, int s, bool& horsTable)
{
    const std::string marque = fac::zone(acte, {70, 1});
    if (marque != "R" && marque != "A") return 0;
    auto debut = dates::lireAAMMJJ(fac::zone(acte, {44, 6}));
    const int64_t qte = valeur(fac::zone(acte, {61, 3}));
    const float section = edition::forfaitSection(ctx, s);
    int64_t total = 0;
    for (int64_t i = 0; i < qte; ++i) {
        std::optional<int64_t> m;
        // Pricing day by day matters when the amount changes during a stay: 3 days from 30
        // December are looked up for 30 December, 31 December and 1 January. If the start date
        // can't be read, every day takes the section's amount.
        if (debut) m = forfait::montant(ctx.facturation.tabForfaits, dates::ajouterJours(*debut, i));
        if (!m) {
            horsTable = true;
            m = montants::centimes(section);
        }
        total += *m;
    }
    return total;
}

std::string motif8(int64_t c, char sep) { return aDroite(montants::motif(c, "#####.00", sep), 8); }

// One print run. It keeps references to the context, the selection, its grid and the result, so
// all of them must outlive it.
class Impression {
public:
    Impression(Contexte& ctx, const edition::Selection& sel, Resultat& res)
        : ctx_(ctx), g_(*sel.grille), imp_(*ctx.imprimante), res_(res), sel_(sel)
    {
        auto& p = ctx.tabParamEdition;
        // "H" only moves the title and the foot of the page. "P" below selects the short heading
        // and totals that directly follow the entries. Lower case is accepted for both.
        horizontal_ = cp1252::majuscules(rognerChaine(p[3].valeur)) == "H";
        provisoire_ = cp1252::majuscules(rognerChaine(p[11].valeur)) == "P";
    }

    void executer()
    {
        const int64_t premier = valeur(sel_.de);
        int64_t dernier = valeur(sel_.a);
        // An upper bound that reads as 0 means no upper bound.
        if (dernier == 0) dernier = 999999999;
        // Read once for the whole run; entree then picks from it the act lines of each invoice.
        const std::vector<std::string> facC = edition::lireFacC(ctx_);
        imp_.setTitreDocument("Bordereaux " + ctx_.cycleCourant);

        int numeroBordereau = 0;
        for (int r = 1; r < g_.lignes(); ++r) {
            using namespace edition;
            if (r == 1 || g_.texte(r, ColDestinataire) != g_.texte(r - 1, ColDestinataire)) numeroBordereau = 0;
            const bool premiereLigne = r == 1 || g_.texte(r, ColRang) != g_.texte(r - 1, ColRang);
            // Counted before the rank filter, so a partial print keeps the numbers of a full one:
            // with ranks 1, 2 and 3 for one destination, printing rank 2 alone still gives
            // bordereau number 2.
            if (premiereLigne) ++numeroBordereau;
            const int64_t rang = valeur(g_.texte(r, ColRang));
            if (rang < premier || rang > dernier) continue;
            const bool derniere = r + 1 >= g_.lignes() || g_.texte(r + 1, ColRang) != g_.texte(r, ColRang);
            // Must come before tete and entree, which both read the current invoice from the
            // context.
            edition::prendreLigne(ctx_, g_, r);
            if (premiereLigne) {
                int nb = 0;
                // The heading shows the number of invoices before any is printed, so the rows of
                // the same rank are counted ahead.
                for (int k = r; k < g_.lignes() && g_.texte(k, ColRang) == g_.texte(r, ColRang); ++k) ++nb;
                tete(numeroBordereau, nb, g_.texte(r, ColRang));
            }
            entree(facC);
            if (derniere) totaux();
        }
        imp_.finDocument();
        // Set once the document is ended, even when no row fell within the asked ranks.
        res_.imprime = true;
    }

private:
    void avant()
    {
        // The page change asked for by totaux waits for the next text, so the last bordereau isn't
        // followed by a blank page.
        if (pageAFaire_) {
            imp_.nouvellePage();
            pageAFaire_ = false;
        }
    }
    void imprimer(std::string_view t)
    {
        avant();
        imp_.imprimer(t);
    }

    void tete(int numeroBordereau, int nbFactures, const std::string& rang)
    {
        const std::string& f = ctx_.facturation.factureCourante;
        const int regime = int(valeur(fac::zone(f, fac::entete::Regime)));
        const int caisse = int(valeur(fac::zone(f, fac::entete::CaisseDestination)));
        const int taux = int(valeur(fac::zone(f, fac::entete::Taux)));
        section_ = edition::section(ctx_, f);
        // The former label is passed in and replaced, so a bordereau with an unlisted type shows
        // the label of the one printed before it.
        type_ = libelleType(fac::zone(f, fac::entete::TypeFacture), type_);
        totalActes_ = 0;
        totalMontant_ = 0;
        totalForfait_ = 0;
        const std::string cycleRang = ctx_.cycleCourant + "-" + rang;
        const std::string libRegime = edition::libelleRegime(ctx_, regime);
        const std::string regimeSection =
            libRegime + "  (" + nombreTexte(regime) + " ) " + " Section" + nombreTexte(section_) + "  " + type_;
        auto& p = ctx_.tabParamEdition;

        if (!provisoire_) {
            imprimer("");
            imprimer("");
            // The current size is kept so that the entries return to it after the 14-point title.
            const double taille = imp_.taille();
            imp_.setGras(true);
            imp_.setTaille(14);
            imprimer(std::string(horizontal_ ? 35 : 20, ' ') + "BORDEREAU DE FACTURATION ");
            imp_.setTaille(taille);
            imp_.setGras(false);
            const std::string droite[5] = {"No serv. dest TIERS PAYANT", "Bordereau établi le "_w + p[6].valeur,
                                           "No Bordereau/envoi " + nombreTexte(numeroBordereau),
                                           "Nombre présentés "_w + nombreTexte(nbFactures), "Référence  "_w};
            for (int i = 0; i < 5; ++i) {
                std::string l(LargeurLigne, ' ');
                // Three texts share the line without overlap: columns 1 to 50, 58 to 67 on the
                // third line, and 90 to 121.
                mid(l, 1, 50, edition::etablissement(ctx_, section_, i + 1));
                mid(l, 90, 32, droite[i]);
                if (i == 2) mid(l, 58, 10, cycleRang);
                imprimer(l);
            }
            std::string l(LargeurLigne, ' ');
            const std::string rib = edition::rib(ctx_, section_);
            if (!rib.empty()) mid(l, 1, LargeurLigne, "RIB : " + rib);
            mid(l, 90, 32, "Nombre de retours");
            imprimer(l);
        } else {
            std::string l(80, ' ');
            mid(l, 1, 65, regimeSection);
            mid(l, 68, 10, cycleRang);
            imprimer(l);
            imprimer("");
        }
        imprimer(std::string(89, '-'));
        std::string l = ligne(regimeSection + "  Caisse " + nombreTexte(caisse) + " Taux " + nombreTexte(taux) + " %" +
                              "  Lot " + nombreTexte(ctx_.facturation.lotCourant));
        // Written last on purpose: if the text before it runs past column 89, its tail is
        // overwritten and the right-hand column stays readable.
        if (!provisoire_) mid(l, 90, 32, "Dossiers à saisir"_w);
        imprimer(l);
        l = ligne("Nature du risque -> 10 " + std::string("MT -> ") + edition::parSection(ctx_.tabMT, section_) + " DMT -> " +
                  edition::parSection(ctx_.tabDMT, section_) + " Type d'acte -> " +
                  rognerChaine(edition::parSection(ctx_.tabTypeActeSection, section_)));
        if (!provisoire_) mid(l, 90, 32, "Dossiers saisis");
        imprimer(l);
        imprimer(std::string(LargeurLigne, '-'));
        imprimer(ligne("CEN :FACTURE:  DATE H:  DATE S:NUMERO SS            :  NAISSANCE: EXO:NPJ: DATE PC:  DEBUT :  "
                       "FIN   :QT: MONTANT :MONTANT"));
        imprimer("");
    }

    void entree(const std::vector<std::string>& facC)
    {
        const std::string& f = ctx_.facturation.factureCourante;
        const std::string b2 = fac::bloc2(f), b3 = fac::bloc3(f);
        // lecture receives nothing but the context, so the point where it stops is set there
        // first.
        ctx_.dossiers.typeArret = arretPriseEnCharge;
        lecture(ctx_);
        const int indice = int(valeur(fac::zone(f, fac::entete::IndicePC)));

        int64_t quantite = 0;
        int64_t forfait = 0;
        bool horsTable = false;
        std::string jours;
        for (const auto& a : edition::lignesActes(facC, f)) {
            quantite += valeur(fac::zone(a, {61, 3}));
            // Only the day parts of the two dates are taken: a line from 240103 to 240110 adds "03
            // à 10 : ".
            jours += fac::zone(a, {48, 2}) + " à "_w + fac::zone(a, {54, 2}) + " : ";
            forfait += forfaitLigne(ctx_, a, section_, horsTable);
        }
        // The flag is shared by all act lines of the invoice, so several uncovered days give a
        // single warning.
        if (horsTable)
            res_.avertissements.push_back(edition::messageForfait() + "  Facture " +
                                          ctx_.facturation.numeroFactureCourant + " dossier " +
                                          std::to_string(valeur(ctx_.numDossier)));
        const int64_t montant = fac::montantB2(fac::zone(b3, {42, 8})) + fac::montantB2(fac::zone(b3, {82, 8}));
        // These columns are those of invoice layout "2": CENT GEST at 54, RANG NAISS at 102, DATE
        // ENTR at 103 and DATE SORT at 109. A change of width in that layout moves them.
        const std::string centre = fac::zone(b2, {54, 4});
        const std::string entreeDate = dateB2(fac::zone(b2, {103, 6}));
        const std::string sortieDate = dateB2(fac::zone(b2, {109, 6}));
        const std::string rangNaiss = fac::zone(b2, {102, 1});

        std::string l1 = aDroite(valeur(centre) == 0 ? "" : std::to_string(valeur(centre)), 4) + "  ";
        l1 += ctx_.facturation.numeroFactureCourant + " ";
        l1 += entreeDate + " " + sortieDate + " ";
        // The NO SS field starts at column 11 and is 14 wide; reading from 12 leaves out its first
        // character. The key follows at 25.
        l1 += nirPoints(fac::zone(b2, {12, 13})) + " ";
        l1 += fac::zone(b2, {25, 2}) + "  ";
        // A birth rank of 0 or blank is printed as 1.
        l1 += dateB2(fac::zone(b2, {96, 6})) + " " + (valeur(rangNaiss) == 0 ? std::string("1") : rangNaiss) + " ";
        l1 += aDroite(rognerChaine(fac::zone(b2, {79, 1})), 2) + "  " + aDroite(rognerChaine(fac::zone(b2, {58, 1})), 2) + "  ";
        l1 += dateB2(fac::zone(b2, {59, 6})) + " " + entreeDate + " " + sortieDate + " ";
        l1 += aDroiteCoupe(quantite == 0 ? "" : std::to_string(quantite), 2) + " ";
        l1 += motif8(montant, ',') + " ";
        // The amount is printed twice, first with a comma, then with a point; when it is zero the
        // second becomes eight blanks to keep the width.
        l1 += (montant == 0 ? std::string(8, ' ') : motif8(montant, '.')) + " ";
        imprimer(l1);

        const std::string centrePC = edition::rubriquePC(ctx_, 11, indice);
        std::string l2;
        // The centre of the coverage record is shown only when its value differs from the
        // invoice's, compared as numbers so that leading zeros don't count.
        if (valeur(centrePC) != valeur(centre)) l2 = " " + centrePC + " ";
        l2 += "(" + edition::rubriquePC(ctx_, 1, indice) + " " + edition::rubriquePC(ctx_, 2, indice);
        l2 = aGauche(l2, 15) + " ";
        const int64_t dossier = valeur(ctx_.numDossier);
        l2 += aDroite(dossier == 0 ? "" : std::to_string(dossier), 4);
        l2 += " ZPC " + fac::zone(f, {100, 8}) + " ";
        l2 += "ZFA " + fac::zone(f, {108, 8}) + ")";
        l2 += " " + ctx_.dossiers.tabFiche[1] + " " + ctx_.dossiers.tabFiche[2];
        l2 += " J-> " + jours;
        imprimer(l2);
        imprimer("");

        totalActes_ += quantite;
        totalMontant_ += montant;
        totalForfait_ += forfait;
    }

    // Without acts or without an amount nothing is printed and no page change is asked for, so the
    // next heading follows on the same page.
    void totaux()
    {
        // A credit bordereau has negative totals and is closed like any other.
        if (totalActes_ <= 0 || totalMontant_ == 0) return;
        std::string t = "Totaux --> Actes " + nombreTexte(totalActes_) + "  Montant à régler "_w +
                        montants::motif(totalMontant_, "#####.00", ',') + " Euros";
        if (totalForfait_ != 0)
            t += "           Prix de journée  "_w + montants::motif(totalMontant_ - totalForfait_, "#####.00", ',') +
                 "   Forfait journalier " + montants::motif(totalForfait_, "#####.00", ',');
        if (provisoire_) {
            imprimer("");
            imprimer("");
            imprimer(t);
            imprimer("");
            imprimer(std::string(128, '-'));
            imprimer("");
            return;
        }
        auto& p = ctx_.tabParamEdition;
        // Heights of the totals line and the two foot lines, all higher up when the page is
        // horizontal.
        const double y1 = horizontal_ ? 9000 : 14000, y2 = horizontal_ ? 9500 : 14300, y3 = horizontal_ ? 10000 : 15000;
        avant();
        // The entries of a long bordereau in a large font reach the totals' place: they
        // go on the next page rather than under the entries.
        if (imp_.y > y1) imp_.nouvellePage();
        imp_.x = 0;
        imp_.y = y1;
        imp_.setGras(true);
        imp_.imprimer(t);
        imp_.setGras(false);
        imp_.x = 0;
        imp_.y = y2;
        imp_.imprimer(aGauche(p[7].valeur, 30) + aGauche(p[9].valeur, 30) +
                      "CONTROLE DE RECEPTION  LEVEES D'INSTANCE (E.I.A.)");
        imp_.x = 0;
        imp_.y = y3;
        imp_.imprimer(aGauche(p[8].valeur, 30) + aGauche(p[10].valeur, 30) +
                      "Visa:                  Indicatif Ecran  A saisir  Saisies");
        // Leaves the page change to avant, which makes it only if another text is printed.
        pageAFaire_ = true;
    }

    Contexte& ctx_;
    const Grille& g_;
    Imprimante& imp_;
    Resultat& res_;
    const edition::Selection& sel_;
    bool horizontal_ = false, provisoire_ = false;
    bool pageAFaire_ = false;
    // Set by tete from the first invoice of the bordereau, then used by entree to price the
    // forfait of all its invoices.
    int section_ = 0;
    std::string type_;
    int64_t totalActes_ = 0, totalMontant_ = 0, totalForfait_ = 0;
};

} // namespace

std::string nirPoints(std::string_view n)
{
    std::string c = fac::zone(n, {1, 13});
    // "1234567890123" becomes "1.23.45.67.890.123". The cuts need at least 10 characters, since
    // substr throws when it starts past the end.
    return c.substr(0, 1) + "." + c.substr(1, 2) + "." + c.substr(3, 2) + "." + c.substr(5, 2) + "." + c.substr(7, 3) +
           "." + c.substr(10, 3);
}

Resultat cal5(Contexte& ctx, const edition::Selection& sel)
{
    Resultat res;
    // The callback is optional; when given, it receives false before the work and true on both
    // ways out below.
    auto liste = [&](bool v) { if (sel.liste) sel.liste(v); };
    Sablier sablier(*ctx.avancement);
    liste(false);
    if (edition::tauxInvalide(*sel.grille)) {
        liste(true);
        // sablier lives until the function returns, so the normal pointer is put back by hand
        // before the message waits for the user.
        ctx.avancement->pointeurNormal();
        ctx.dlg().message("Impression impossible (taux non valide (colonne taux)");
        return res;
    }
    edition::sousGarde(ctx, "Form1.cal5", [&] {
        Impression i(ctx, sel, res);
        i.executer();
    });
    liste(true);
    ctx.avancement->pointeurNormal();
    // The warnings gathered by entree are shown together after printing, so they don't interrupt
    // it.
    edition::montrerRapport(ctx, res.avertissements);
    return res;
}

} // namespace bordereaux
