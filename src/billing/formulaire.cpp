/*
 * Prints invoices on the official form. cal6bis settles the form model, the background drawing and
 * the font, then walks the list and hands each invoice in range to cal6ter through
 * ctx.facturation. cal6ter builds a Facture, whose constructor reads that hand-over and prepares
 * every act line before imprimer cuts them into pages. The printer is shared: an invoice starts on
 * the page already open, so cal6bis opens pages between invoices and imprimer opens them within
 * one.
 */
#include "billing/formulaire.h"

#include <cstdio>

#include "billing/fichiersfac.h"
#include "billing/forfait.h"
#include "billing/guidefac.h"
#include "billing/prepa.h"
#include "casefiles/lecture.h"
#include "common/echec.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/imprimante.h"

namespace formulaire {

namespace {

bool oui(const std::string& v) { return cp1252::majuscules(rognerChaine(v)) == "OUI"; }

// Only nom is folded to upper case, so mot has to be passed in capitals.
bool contient(const std::string& nom, std::string_view mot)
{
    return cp1252::majuscules(nom).find(mot) != std::string::npos;
}

std::string libelleType(std::string_view type)
{
    // An empty type is switched on as a space and so reaches the default, which gives an empty
    // label.
    switch (type.empty() ? ' ' : type[0]) {
    case '2': case '7': case '8': return "Frais de séjour"_w;
    case '3': return "Forfait journalier";
    case '5': return "Frais de séjour (R)"_w;
    case '6': return "Frais de séjour SFJ"_w;
    default: return {};
    }
}

// An amount as the form prints it: two decimals after "."; no grouping.
std::string euros(int64_t c) { return montants::texte(c, '.'); }

// One act line as printed.
struct LigneActe {
    // The fields are already laid out as text, except montant, which stays an integer so that
    // columns and invoice can be summed exactly.
    std::string mt, dmt, code, debut, fin, prix, jours;
    bool plusFJ = false;
    int64_t montant = 0;
};

// One invoice, ready to print. It keeps references to the context and the printer and a plain
// pointer to the drawing, so all three must outlive it; the invoice record itself is copied.
class Facture {
public:
    Facture(Contexte& ctx, const std::vector<std::string>& facC, const dessin::Dessin* fond, const std::string& police,
            std::vector<std::string>& avertissements)
        : ctx_(ctx), imp_(*ctx.imprimante), fond_(fond), police_(police), f_(ctx.facturation.factureCourante),
          b2_(fac::bloc2(f_))
    {
        auto& p = ctx.tabParamEdition;
        date_ = p[6].valeur;
        // Items 10 and 11 are the horizontal and vertical shifts that texte adds to its positions
        // to fit pre-printed paper.
        d_ = double(valeur(p[10].valeur));
        e_ = double(valeur(p[11].valeur));
        signataire_ = cp1252::majuscules(rognerChaine(p[12].valeur));
        const std::string& dest = ctx.facturation.destinataireCourant;
        // The first two characters give the regime and the last three the caisse: "01751" gives 1
        // and 751. With fewer than three characters the whole text is read as the caisse.
        regime_ = int(valeur(dest.substr(0, std::min<size_t>(2, dest.size()))));
        caisse_ = int(valeur(dest.size() >= 3 ? dest.substr(dest.size() - 3) : dest));
        if (fac::zone(f_, {384, 1}) == "R")
            rappel_ = std::string("RAPPEL") + (fac::zone(b2_, {39, 1}) == "5" ? " NEGATIF" : " POSITIF");

        section_ = edition::section(ctx, f_);
        const float fj = edition::forfaitSection(ctx, section_);
        const std::string type = fac::zone(f_, fac::entete::TypeFacture);
        if (fj > 0) {
            // The dated table of the forfait decides whether the stay's last day is covered.
            auto sortie = dates::lireAAMMJJ(fac::zone(b2_, {109, 6}));
            // An unreadable date, or a date for which the table has no amount, only adds a
            // warning; the invoice is still printed.
            if (!sortie || !forfait::montant(ctx.facturation.tabForfaits, *sortie))
                avertissements.push_back(edition::messageForfait() + "  Facture " + ctx.facturation.numeroFactureCourant +
                                         " dossier " + std::to_string(valeur(ctx.numDossier)));
        }
        // The "+FJ" mark needs a section with a forfait and an invoice that is neither a recall
        // nor of type 3 or 6. ligneActe reads this flag and type3_, so both are set before the act
        // lines are built.
        marqueFJ_ = fj > 0 && rappel_.empty() && type != "3" && type != "6";
        type3_ = type == "3";
        libelle_ = libelleType(type);
        // Passing through a number drops leading zeros: "03" is stored as "3". These two values
        // are written to the shared context and stay there after the invoice.
        ctx.moisCourant = std::to_string(valeur(fac::zone(f_, fac::entete::MoisPremierActe)));
        ctx.anneeCourante = std::to_string(valeur(fac::zone(f_, {12, 4})));

        for (const auto& a : edition::lignesActes(facC, f_)) lignes_.push_back(ligneActe(a));
    }

    void imprimer()
    {
        // Rounds up to whole pages: 20 lines give 1 page and 21 give 2. An invoice without lines
        // still gets one page, for its header and totals.
        const size_t pages = std::max<size_t>(1, (lignes_.size() + LignesParPage - 1) / LignesParPage);
        int64_t total = 0;
        // The total is summed over all lines before printing, because pageFacture sees only its
        // own slice and the last page needs the whole amount.
        for (const auto& l : lignes_) total += l.montant;
        for (size_t page = 0; page < pages; ++page) {
            if (page > 0) imp_.nouvellePage();
            const size_t debut = page * LignesParPage;
            const size_t fin = std::min(lignes_.size(), debut + LignesParPage);
            pageFacture(debut, fin, page + 1 == pages, total);
        }
    }

private:
    // Cuts one act record into printable fields by fixed position and length. It also updates
    // mutuelle_ on each call, so the last line read decides the " ***" mark beside the recipient.
    LigneActe ligneActe(std::string_view a)
    {
        LigneActe l;
        l.mt = fac::zone(a, {39, 2});
        l.dmt = fac::zone(a, {41, 3});
        const std::string cod = fac::zone(a, {56, 5});
        // Type 3 invoices print "FJ" whatever code the record carries.
        l.code = type3_ ? std::string("FJ") : rognerChaine(cod);
        const std::string tete = cp1252::majuscules(rognerChaine(cod.substr(0, 3)));
        // The test looks at the first three characters of the code, trimmed, so "PA" or "GA"
        // followed by a space is left without the mark.
        l.plusFJ = marqueFJ_ && tete != "PA" && tete != "GA";
        l.debut = edition::dateB2(fac::zone(a, {44, 6}));
        l.fin = edition::dateB2(fac::zone(a, {50, 6}));
        const int64_t rembour = fac::montantB2(fac::zone(a, {94, 8}));
        const int64_t mutuelle = fac::montantB2(fac::zone(a, {122, 7}));
        l.montant = rembour + mutuelle;
        // The unit price is an integer division that drops the remainder: 1000 over a quantity of
        // 3 gives 333. The line amount itself is not recomputed from it.
        const int64_t qte = valeur(fac::zone(a, {61, 3}));
        // A line without quantity has no unit price to show.
        if (qte > 0) l.prix = euros(l.montant / qte);
        // Takes the day digits of the two dates and counts both ends: from day 03 to day 07 is 7 -
        // 3 + 1 = 5.
        const int64_t jours = valeur(fac::zone(a, {54, 2})) - valeur(fac::zone(a, {48, 2})) + 1;
        l.jours = aDroite(std::to_string(jours), 2);
        mutuelle_ = rembour == 0 && mutuelle > 0;
        return l;
    }

    // Every text of the page goes through here. decale is false only for the two small lines at
    // the foot, which keep their place whatever shift is set.
    void texte(double x, double y, std::string_view t, bool decale = true)
    {
        imp_.x = x + (decale ? d_ : 0);
        imp_.y = y + (decale ? e_ : 0);
        imp_.imprimerSuite(t);
    }
    // An amount right-aligned in 9 characters; a longer one keeps its right end there.
    void montant9(double x, double y, const std::string& prefixe, const std::string& t)
    {
        double recul = 0;
        // The start moves left by the width of the extra characters, measured in zeros: an
        // 11-character amount starts two zeros earlier. This relies on the fixed pitch of the
        // Courier font chosen in cal6bis.
        if (t.size() > 9) recul = imp_.largeurTexte(std::string(t.size() - 9, '0'));
        texte(x - recul, y, prefixe + aDroite(t, 9));
    }
    void total9(double x, double y, int64_t c)
    {
        // A negative recall prints the absolute value with "-" in front of the 9-character field,
        // so the sign stands apart from the digits. The comparison needs the exact text built in
        // the constructor; change both together.
        if (rappel_ == "RAPPEL NEGATIF") {
            const std::string t = euros(c < 0 ? -c : c);
            double recul = t.size() > 9 ? imp_.largeurTexte(std::string(t.size() - 9, '0')) : 0;
            texte(x - recul, y, "-" + aDroite(t, 9));
        } else {
            montant9(x, y, "", euros(c));
        }
    }

    void pageFacture(size_t debut, size_t fin, bool derniere, int64_t totalFacture)
    {
        // The drawing goes down first so that the texts print over it, and the text style is then
        // set again for each page. Its position does not follow the d_ and e_ shifts.
        if (fond_) dessin::peindre(imp_, *fond_, 200, 100);
        imp_.setPolice(police_);
        imp_.setTaille(10);
        imp_.setGras(true);
        imp_.setItalique(false);
        imp_.setSouligne(false);
        imp_.setCouleur(couleur::Noir);

        if (!rappel_.empty()) texte(14100, 450, rappel_);
        texte(13600, 750, date_ + " ");
        texte(300, 1200, edition::etablissement(ctx_, section_, 1));
        texte(4500, 1200, "NO FINESS " + edition::etablissement(ctx_, section_, 2));
        texte(300, 1400, edition::etablissement(ctx_, section_, 3) + "  ");
        texte(300, 1600, edition::etablissement(ctx_, section_, 4) + "  ");
        texte(300, 1800, edition::etablissement(ctx_, section_, 5) + "  ");
        const std::string rib = edition::rib(ctx_, section_);
        if (!rib.empty()) texte(4500, 1800, "RIB : " + rib + " ");
        texte(11500, 1200, std::to_string(ctx_.facturation.lotCourant) + " ");
        texte(11500, 1430, ctx_.facturation.numeroFactureCourant);
        texte(11500, 1670, std::to_string(valeur(ctx_.numDossier)) + " ");
        texte(11500, 1900, "1 ");
        texte(13000, 1900, "X");

        // The case file is read on the invoice's first page only; further pages reuse what lecture
        // left in the context. typeArret has to be set before the call.
        if (!lu_) {
            ctx_.dossiers.typeArret = arretPriseEnCharge;
            lecture(ctx_);
            lu_ = true;
        }
        const auto& fiche = ctx_.dossiers.tabFiche;
        const int indice = int(valeur(fac::zone(f_, fac::entete::IndicePC)));
        texte(2700, 2500, fiche[1] + " " + fiche[2]);
        texte(10500, 2500, edition::rubriquePC(ctx_, 1, indice) + " " + edition::rubriquePC(ctx_, 2, indice));
        const std::string rang = fac::zone(b2_, {102, 1});
        // A rank whose value is 0 is printed as "1".
        texte(6800, 2900, edition::dateB2(fac::zone(b2_, {96, 6})) + " " + (valeur(rang) == 0 ? std::string("1") : rang));
        texte(10500, 2900, fac::zone(b2_, {12, 13}) + " " + fac::zone(b2_, {25, 2}));
        texte(3000, 3150, edition::rubriquePC(ctx_, 13, indice));
        std::string adresse = edition::rubriquePC(ctx_, 3, indice) + " " + edition::rubriquePC(ctx_, 4, indice) + " " + edition::rubriquePC(ctx_, 5, indice);
        // The joining spaces mean the text is never empty, hence the trim before the test. When
        // all three parts are blank, the address comes from items 7 to 9 of the file.
        if (rognerChaine(adresse).empty()) adresse = fiche[7] + " " + fiche[8] + " " + fiche[9];
        texte(8300, 3500, adresse);
        texte(6900, 4300, "X");

        int64_t gauche = 0, droite = 0;
        bool lignesDroite = false;
        for (size_t i = debut; i < fin; ++i) {
            const size_t k = i - debut;
            const bool colonneDroite = k >= size_t(LignesParColonne);
            const double dx = colonneDroite ? 7900 : 0;
            const double y = 6000 + 250.0 * double(k % LignesParColonne);
            const LigneActe& l = lignes_[i];
            texte(dx + 400, y, l.mt);
            texte(dx + 950, y, l.dmt);
            if (l.plusFJ) {
                // The longer code needs a smaller size and an earlier start to stay within its
                // column; size 10 must come back before the next field.
                imp_.setTaille(8);
                texte(dx + 1400, y, l.code + "+FJ");
                imp_.setTaille(10);
            } else {
                texte(dx + 1500, y, l.code);
            }
            texte(dx + 2000, y, l.debut);
            texte(dx + 3150, y, l.fin);
            texte(dx + 4600, y, l.prix);
            texte(dx + 5700, y, l.jours);
            montant9(dx + 6500, y, "", euros(l.montant));
            (colonneDroite ? droite : gauche) += l.montant;
            lignesDroite = lignesDroite || colonneDroite;
        }
        // Column totals cover this page only. The left one is printed even at zero, the right one
        // only if that column has lines and a total other than zero, and the invoice total waits
        // for the last page.
        total9(6500, 9000, gauche);
        if (lignesDroite && droite != 0) total9(14400, 9000, droite);
        if (derniere) total9(6000, 9500, totalFacture);
        texte(9500, 9500, "X");
        texte(12200, 9500, "X");

        std::string parties[5];
        // A row found supplies columns 4 to 8 as name and address. Without a row, or with a blank
        // first part, the regime's label stands in for the name.
        const int r = facturation::chercheCaisse(ctx_, regime_, caisse_);
        if (r > 0)
            for (int c = 0; c < 5; ++c) parties[c] = ctx_.tabCaisses[size_t(r)][size_t(c) + 4];
        if (r == 0 || rognerChaine(parties[0]).empty()) parties[0] = edition::libelleRegime(ctx_, regime_);
        std::string adresseCaisse;
        for (const auto& p : parties) adresseCaisse += p + " ";
        texte(3400, 10400, adresseCaisse);

        std::string dest = "Destinataire <" + std::to_string(regime_) + "-" + std::to_string(caisse_) + "-" + libelle_ + ">";
        if (mutuelle_) dest += " ***";
        dest += " Centre " + fac::zone(b2_, {54, 3});
        texte(6000, 750, dest);
        imp_.setTaille(7);
        texte(12700, 9550, signataire_);
        texte(11500, 10625, std::string(27, 'X'), false);
        texte(11500, 10925, "Imprimé officiel agréé"_w, false);
        imp_.setTaille(10);
    }

    Contexte& ctx_;
    Imprimante& imp_;
    const dessin::Dessin* fond_;
    std::string police_;
    // b2_ is computed from f_ in the initialiser list, and members are initialised in declaration
    // order, so f_ must stay declared before b2_.
    std::string f_, b2_;
    std::string date_, signataire_, rappel_, libelle_;
    double d_ = 0, e_ = 0;
    int regime_ = 0, caisse_ = 0, section_ = 0;
    bool marqueFJ_ = false, type3_ = false, mutuelle_ = false, lu_ = false;
    std::vector<LigneActe> lignes_;
};

std::string maintenant(const Horloge& h)
{
    DateHeure t = h.maintenant();
    // The text takes 19 characters plus the terminator, and snprintf cuts anything beyond the
    // buffer.
    char b[32];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", t.jour, t.mois, t.annee, t.heure, t.minute, t.seconde);
    return b;
}

} // namespace

Modele modele(const Contexte& ctx)
{
    const auto& p = ctx.tabParamEdition;
    if (oui(p[7].valeur)) return Modele::Standard;
    if (oui(p[8].valeur)) return Modele::Allege;
    if (oui(p[9].valeur)) return Modele::Externe;
    return Modele::Aucun;
}

void cal6ter(Contexte& ctx, const std::vector<std::string>& facC, const dessin::Dessin* fond, const std::string& police,
             std::vector<std::string>& avertissements)
{
    // Warnings are added while the invoice is being built, before anything of it is printed.
    Facture f(ctx, facC, fond, police, avertissements);
    f.imprimer();
}

Resultat cal6bis(Contexte& ctx, const edition::Selection& sel)
{
    Resultat res;
    Imprimante& imp = *ctx.imprimante;
    auto liste = [&](bool v) { if (sel.liste) sel.liste(v); };
    imp.setOrientation(Orientation::Paysage);

    const Modele m = modele(ctx);
    if (m == Modele::Aucun) {
        ctx.dlg().message("Voir choix du formulaire ");
        return res;
    }
    std::optional<dessin::Dessin> fond;
    // Pre-printed forms leave fond empty, and cal6ter then receives a null drawing and prints text
    // alone.
    if (m != Modele::Externe) {
        const std::string chemin = ctx.cheminAppli + "\\" + (m == Modele::Standard ? DessinStandard : DessinAllege);
        // An empty file is treated like an absent one. These checks come before sousGarde, so
        // their FinProgramme leaves cal6bis directly.
        if (!ctx.fs().estFichier(chemin) || ctx.fs().longueur(chemin) == 0) {
            ctx.dlg().message("Fichier " + chemin + "  absent contacter " + telephoneSupport(ctx));
            throw FinProgramme("dessin du formulaire");
        }
        dessin::Lecture l = dessin::lire(ctx.fs().lireTout(chemin));
        if (!l.dessin) {
            ctx.dlg().message("Fichier " + chemin + "  illisible (" + l.erreur + ") contacter " + telephoneSupport(ctx));
            throw FinProgramme("dessin du formulaire");
        }
        fond = std::move(l.dessin);
    }
    ctx.facturation.fondFormulaire = fond ? "OUI" : "";

    const auto polices = imp.polices();
    std::string courier, courierNew, arial;
    for (const auto& p : polices) {
        // courier takes the first Courier that is not a "New" one, while courierNew takes the
        // first Courier of either kind. Both are empty only when the printer has no Courier at
        // all. With "Courier 10" and "Courier New" listed, "Courier 10" is picked first and the
        // exact-name loop below then replaces it.
        if (contient(p, "COURIER")) {
            if (!contient(p, "NEW") && courier.empty()) courier = p;
            if (courierNew.empty()) courierNew = p;
        }
        if (contient(p, "ARIAL") && arial.empty()) arial = p;
    }
    if (courier.empty() && courierNew.empty()) {
        ctx.dlg().message("Police courier absente");
        throw FinProgramme("police");
    }
    if (arial.empty()) ctx.dlg().message("Arial n'existe pas");
    // The form's texts are in Courier New wherever the printer has it.
    std::string police = courier.empty() ? courierNew : courier;
    for (const auto& p : polices)
        if (cp1252::majuscules(p) == "COURIER NEW") police = p;

    Sablier sablier(*ctx.avancement);
    const bool ok = edition::sousGarde(ctx, "Form1.cal6bis", [&] {
        const int64_t premier = valeur(sel.de);
        int64_t dernier = valeur(sel.a);
        // An upper bound of 0 means no practical limit: from 12 to 0 prints invoice 12 and those
        // above it.
        if (dernier == 0) dernier = 999999999;
        const std::vector<std::string> facC = edition::lireFacC(ctx);
        liste(false);
        const Grille& g = *sel.grille;
        if (edition::tauxInvalide(g)) {
            liste(true);
            ctx.avancement->pointeurNormal();
            ctx.dlg().message("Impression impossible (taux non valide (colonne taux))");
            return;
        }
        imp.setTitreDocument("Factures " + ctx.cycleCourant);
        for (int r = 1; r < g.lignes(); ++r) {
            const int64_t n = valeur(g.texte(r, edition::ColNumero));
            if (n < premier || n > dernier) continue;
            // The break depends on invoices already printed, not on the row, so skipped rows leave
            // no blank page and the first invoice uses the page already open.
            if (res.factures > 0) imp.nouvellePage();
            // Loads the row into ctx.facturation, which the Facture constructor reads; it must
            // come before cal6ter.
            edition::prendreLigne(ctx, g, r);
            cal6ter(ctx, facC, fond ? &*fond : nullptr, police, res.avertissements);
            ++res.factures;
        }
        ctx.avancement->pointeurNormal();
        imp.finDocument();
        // PreFac receives the date and time only once the document has ended. An exception earlier
        // in the run leaves it unwritten and imprime false.
        ctx.fs().ecrireTout(guidefac::cheminPreFac(ctx), maintenant(*ctx.horloge));
        res.imprime = true;
    });
    // Repeated after the guard so that the list reappears however the run inside it ended.
    liste(true);
    ctx.avancement->pointeurNormal();
    if (ok) edition::montrerRapport(ctx, res.avertissements);
    return res;
}

} // namespace formulaire
