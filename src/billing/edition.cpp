/*
 * Loads the invoices of the current cycle into the edition grid, writes their summaries by lot and
 * by bordereau, and supplies what the printing of a selection needs. cal3 cuts the 'B' file into
 * fixed-length records; cellules turns each into grid texts, which also feed recapLots and
 * recapBordereaux. Each row keeps its whole record in ColFacture, so prendreLigne can later
 * restore the current invoice from the grid alone. sousGarde runs a task and turns its exceptions
 * into a message, a cancelled document or the end of the program.
 */
#include "billing/edition.h"

#include <algorithm>

#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "common/echec.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"

namespace edition {

namespace {

std::string z(std::string_view f, int pos, int larg) { return fac::zone(f, {pos, larg}); }

// Passing through the value drops leading zeros: "0012" becomes "12". cal3 relies on this when it
// compares the first rank with "1".
std::string nombre(std::string_view t) { return std::to_string(valeur(t)); }

// "as stored" in the list, empty when its value is 0
std::string siNonNul(const std::string& t) { return valeur(t) == 0 ? std::string() : t; }

} // namespace

// cal3 reads this list and largeurs by column number up to NbColonnes, so both need one entry per
// column, in column order. The blank heading, 10 wide, is the column of the raw record.
const std::vector<std::string>& entetes()
{
    static const std::vector<std::string> e = {
        "Rang", "Destinataire", "Télétransmission"_w, "Lot", "Numéro"_w, "Dossier", "", "Nom prénom"_w,
        "Section", "Type", "Taux", "Prix", "Mois", "Centre"};
    return e;
}

const std::vector<int>& largeurs()
{
    static const std::vector<int> l = {500, 900, 1100, 400, 800, 700, 10, 1500, 700, 500, 500, 600, 600, 600};
    return l;
}

// The position is the option number: plage and jeuParametres handle 0 and 8, and plage repeats
// their two legends as literals.
const std::vector<std::string>& legendesOptions()
{
    static const std::vector<std::string> l = {
        "Bordereaux traditionnels", "Facture à rejeter !!!!!"_w, "Attestations Camsp", "Attestations de présence"_w,
        "Récapitulation"_w, "Etiquettes", "Attestations 94", "Export", "Nouveaux bordereaux", "Synthèse"_w};
    return l;
}

// The numeric section wins; only when it is 0 is the letter looked up, giving its place from 1 to
// 26 in tabLettres, or 0 when unknown. The table is indexed without a check and must hold at least
// 27 entries.
int section(const Contexte& ctx, std::string_view f)
{
    int s = int(valeur(fac::zone(f, fac::entete::Section)));
    if (s != 0) return s;
    const std::string lettre = fac::zone(f, fac::entete::LettreSection);
    for (int i = 1; i <= 26; ++i)
        if (ctx.tabLettres[size_t(i)] == lettre) return i;
    return 0;
}

std::string etablissement(const Contexte& ctx, int s, int ligne)
{
    if (s < 0 || size_t(s) >= ctx.tabEtablissement.size()) return {};
    const auto& t = ctx.tabEtablissement[size_t(s)];
    return ligne >= 0 && size_t(ligne) < t.size() ? t[size_t(ligne)] : std::string();
}

std::string rib(const Contexte& ctx, int s)
{
    if (s < 0 || size_t(s) >= ctx.tabSignaletique.size()) return {};
    const auto& t = ctx.tabSignaletique[size_t(s)];
    // The RIB is the eighth entry, hence a row of at least eight.
    return t.size() > 7 ? rognerChaine(t[7]) : std::string();
}

std::string parSection(const std::vector<std::string>& t, int s)
{
    return s >= 0 && size_t(s) < t.size() ? t[size_t(s)] : std::string();
}

float forfaitSection(const Contexte& ctx, int s)
{
    return s >= 0 && size_t(s) < ctx.tabForfaitJournalier.size() ? ctx.tabForfaitJournalier[size_t(s)] : 0.f;
}

std::string libelleRegime(const Contexte& ctx, int r) { return parSection(ctx.tabRegimes, r); }

std::string rubriquePC(const Contexte& ctx, int rubrique, int indice)
{
    // Both indices count from 1 and the table is indexed directly, so this test is what keeps a
    // bad rubrique from reading outside it.
    if (rubrique < 1 || rubrique > 50 || indice < 1 || indice > 50) return {};
    return ctx.dossiers.tabPriseEnCharge[size_t(rubrique)][size_t(indice)];
}

std::vector<std::string> cellules(const Contexte& ctx, std::string_view f)
{
    using namespace fac::entete;
    std::vector<std::string> c(NbColonnes);
    c[ColRang] = nombre(fac::zone(f, RangBordereau));
    // Regime and caisse joined by a dash; recapLots groups on this text followed by the lot, which
    // is empty when its value is 0.
    c[ColDestinataire] = fac::zone(f, Regime) + "-" + fac::zone(f, CaisseDestination);
    c[ColTeletransmission] = siNonNul(fac::zone(f, RangDestination));
    c[ColLot] = siNonNul(fac::zone(f, Lot));
    c[ColNumero] = nombre(fac::zone(f, NumeroFacture));
    c[ColDossier] = nombre(fac::zone(f, Dossier));
    c[ColFacture] = std::string(f);
    c[ColNom] = rognerChaine(fac::zone(f, Nom)) + " " + rognerChaine(fac::zone(f, Prenom));
    c[ColSection] = std::to_string(section(ctx, f));
    c[ColType] = rognerChaine(fac::zone(f, TypeFacture));
    c[ColTaux] = rognerChaine(fac::zone(f, Taux));
    c[ColPrix] = rognerChaine(fac::zone(f, CodePeriodePrix));
    c[ColMois] = fac::zone(f, MoisPremierActe);
    c[ColCentre] = fac::zone(f, SansDestination);
    return c;
}

void Recap::ajouter(std::string_view f, const std::string& numero, const std::string& dest, const std::string& l)
{
    if (total == 0) {
        premier = numero;
        dernier.clear();
    } else {
        dernier = numero;
    }
    total += fac::montantB2(z(f, 306, 8));
    // Replaced at each call, so the summary carries the destination, lot, year and price of the
    // last invoice added, while the total accumulates.
    destinataire = dest;
    lot = l;
    annee = z(f, 231, 2);
    prix = z(f, 12, 5);
}

// Columns count from 1. Columns 10, 29, 36, 40 to 49, 52 to 54 and 60 to 64 stay blank, and
// nothing separates the first number from the last. With no line end, every summary must be
// exactly 64 characters.
std::string composer(const Recap& r)
{
    std::string e(64, ' ');
    fac::poser(e, {1, 9}, std::to_string(r.total));
    fac::poser(e, {11, 9}, r.premier);
    fac::poser(e, {20, 9}, r.dernier);
    fac::poser(e, {30, 6}, r.destinataire);
    fac::poser(e, {37, 3}, r.lot);
    fac::poser(e, {50, 2}, r.annee);
    fac::poser(e, {55, 5}, r.prix);
    return e;
}

// One 64-character record per rank up to the rank of the last invoice, so rank r starts at byte (r
// - 1) * 64. A rank without invoices still gets a record, with a total of 0: ranks 1, 1, 3 give
// 192 bytes. Invoices ranked below 1 or above the last one's rank are left out.
std::string recapBordereaux(const Contexte& ctx, const std::vector<std::string>& factures)
{
    if (factures.empty()) return {};
    const int dernierRang = int(valeur(fac::zone(factures.back(), fac::entete::RangBordereau)));
    if (dernierRang < 1) return {};
    std::vector<Recap> rangs(size_t(dernierRang) + 1);
    for (const auto& f : factures) {
        const int r = int(valeur(fac::zone(f, fac::entete::RangBordereau)));
        if (r < 1 || r > dernierRang) continue;
        const auto c = cellules(ctx, f);
        rangs[size_t(r)].ajouter(f, c[ColNumero], c[ColDestinataire], c[ColLot]);
    }
    std::string o;
    o.reserve(size_t(dernierRang) * 64);
    for (int r = 1; r <= dernierRang; ++r) o += composer(rangs[size_t(r)]);
    return o;
}

// Groups only neighbouring invoices: destinations A, A, B, A with the same lot give three records,
// not two. The order of the list therefore decides the result.
std::string recapLots(const Contexte& ctx, const std::vector<std::string>& factures)
{
    std::string o;
    Recap groupe;
    std::string cle;
    bool ouvert = false;
    for (const auto& f : factures) {
        const auto c = cellules(ctx, f);
        const std::string k = c[ColDestinataire] + c[ColLot];
        // Without ouvert, the first invoice would differ from the empty key and write out an empty
        // group.
        if (ouvert && k != cle) {
            o += composer(groupe);
            groupe = Recap{};
        }
        cle = k;
        ouvert = true;
        groupe.ajouter(f, c[ColNumero], c[ColDestinataire], c[ColLot]);
    }
    // The loop writes a group only when the next one begins, so the last is still pending here.
    if (ouvert) o += composer(groupe);
    return o;
}

Chargement cal3(Contexte& ctx, Grille& g, const Affichage& aff)
{
    auto statut = [&](const std::string& t) { if (aff.statut) aff.statut(t); };
    auto detail = [&](const std::string& t) { if (aff.detail) aff.detail(t); };
    Avancement& av = *ctx.avancement;

    g.setFusion(Fusion::Aucune);
    g.setLignes(1);
    g.setLignesFixes(1);
    g.setColonnesFixes(0);
    g.setColonnes(NbColonnes);
    av.sablier();

    const std::string cheminB = guidefac::cheminFacture(ctx, ctx.cycleCourant, 'B');
    std::string tout;
    // A missing file counts as an empty one and ends in the "Aucune facture" message.
    if (ctx.fs().estFichier(cheminB)) tout = ctx.fs().lireTout(cheminB);
    // The division ignores an incomplete record at the end of the file.
    const size_t n = tout.size() / size_t(fac::LongFacture);
    if (n == 0) {
        av.pointeurNormal();
        ctx.dlg().message("Aucune facture", vb::Exclamation, "FACTURATION ");
        return Chargement::AucuneFacture;
    }
    std::vector<std::string> factures;
    factures.reserve(n);
    for (size_t k = 0; k < n; ++k) factures.push_back(tout.substr(k * fac::LongFacture, fac::LongFacture));
    tout.clear();

    // Rewritten whole each time: emptied now, filled once the list is read.
    const std::string cheminG = guidefac::cheminFacture(ctx, ctx.cycleCourant, 'G');
    const std::string cheminL = guidefac::cheminFacture(ctx, ctx.cycleCourant, 'L');
    // Reached only with at least one invoice: the AucuneFacture return leaves the old summaries in
    // place, whereas the VersionNouvelle return below leaves both files empty.
    ctx.fs().ecrireTout(cheminG, "");
    ctx.fs().ecrireTout(cheminL, "");

    statut("Edition en cours de traitement.\r\nVeuillez patientez...");
    av.montrerBarre(int(n));
    // One row more than the invoices, as row 0 holds the headings; invoice k is on row k and at
    // factures[k - 1].
    g.reserverLignes(int(n) + 1);
    g.setLignes(int(n) + 1);
    for (int c = 0; c < NbColonnes; ++c) {
        g.setTexte(0, c, entetes()[size_t(c)]);
        g.setLargeurColonne(c, int(arrondi(largeurs()[size_t(c)] * ctx.coefLargeur)));
        g.setAlignementColonne(c, aligne::GaucheCentre);
    }
    const std::string sur = " sur " + std::to_string(n);
    for (size_t k = 1; k <= n; ++k) {
        av.valeurBarre(int(k));
        detail("Affichage facture " + std::to_string(k) + sur);
        av.rafraichir();
        const std::string& f = factures[k - 1];
        // Follows the loop, so the last invoice read stays current afterwards, or the one that
        // stopped the loading.
        ctx.facturation.factureCourante = f;
        // One invoice without a rank of at least 1 stops the whole loading. Past this loop,
        // recapBordereaux can count on a last rank of 1 or more.
        if (valeur(fac::zone(f, fac::entete::RangBordereau)) < 1) {
            av.pointeurNormal();
            ctx.dlg().message("Edition impossible (version nouvelle)");
            av.cacherBarre();
            return Chargement::VersionNouvelle;
        }
        auto cel = cellules(ctx, f);
        for (int c = 0; c < NbColonnes; ++c) g.cellule(int(k), c).texte = std::move(cel[size_t(c)]);
    }
    // Written before the check of the first rank, so both summaries are already filled when
    // PremierRang is returned.
    ctx.fs().ecrireTout(cheminL, recapLots(ctx, factures));
    ctx.fs().ecrireTout(cheminG, recapBordereaux(ctx, factures));
    av.pointeurNormal();
    ctx.etatEcran = 13;

    if (g.texte(1, ColRang) != "1") {
        av.cacherBarre();
        ctx.dlg().message("<" + g.texte(1, ColRang) + ">" + " Grave anomalie premier bordereau" + "\r\n" +
                              "Relancer Edition ",
                          vb::Critical, "Attention");
        g.touche();
        return Chargement::PremierRang;
    }

    g.setFusion(Fusion::Libre);
    // Merging covers the columns up to ColLot; the shading below starts at ColNumero and leaves
    // them alone.
    for (int c = 0; c < NbColonnes; ++c) g.setFusionColonne(c, c <= ColLot);

    statut("Affichage en cours ...");
    av.valeurBarre(0);
    // Odd rows only: with five invoices, rows 1, 3 and 5.
    for (int r = 1; r < g.lignes(); r += 2) {
        av.valeurBarre(r);
        for (int c = ColNumero; c < NbColonnes; ++c) g.cellule(r, c).fond = CouleurLigneImpaire;
    }
    av.cacherBarre();
    g.touche();
    g.allerA(1, ColNumero);
    return Chargement::Pret;
}

std::optional<Plage> plage(const Grille& g, int option)
{
    int col;
    Plage p;
    if (option == 0) {
        col = ColRang;
        p.legende = "Bordereaux traditionnels";
    } else if (option == 8) {
        col = ColNumero;
        p.legende = "Nouveaux bordereaux";
    } else {
        return std::nullopt;
    }
    // With the heading row alone, both bounds stay empty but the option still gets its range and
    // legend.
    if (g.lignes() > 1 && g.colonnes() > col) {
        p.debut = g.texte(1, col);
        p.fin = g.texte(g.lignes() - 1, col);
    }
    return p;
}

std::string jeuParametres(int option)
{
    if (option == 0) return "file95-1";
    if (option == 8) return "file95-U";
    return {};
}

// Row r must be an invoice row, from 1. The dossier was stored without leading zeros and gets its
// five digits back here: "42" becomes "00042". An empty lot cell gives lot 0.
void prendreLigne(Contexte& ctx, const Grille& g, int r)
{
    auto& f = ctx.facturation;
    f.destinataireCourant = g.texte(r, ColDestinataire);
    f.lotCourant = int(valeur(g.texte(r, ColLot)));
    f.numeroFactureCourant = g.texte(r, ColNumero);
    ctx.numDossier = zeros(valeur(g.texte(r, ColDossier)), 5);
    f.factureCourante = g.texte(r, ColFacture);
}

bool tauxInvalide(const Grille& g)
{
    // A single rate below 20 is enough, and a blank rate counts as 0.
    for (int r = 1; r < g.lignes(); ++r)
        if (valeur(g.texte(r, ColTaux)) < 20) return true;
    return false;
}

std::vector<std::string> lignesActes(const std::vector<std::string>& c, std::string_view f)
{
    const int64_t premiere = valeur(fac::zone(f, fac::entete::PremiereLigne));
    const int64_t derniere = valeur(fac::zone(f, fac::entete::DerniereLigne));
    std::vector<std::string> r;
    // An inverted range means no lines and is answered before the bounds check, so first 1 and
    // last 0 give an empty list, while 0 and 0 throw.
    if (derniere < premiere) return r;
    if (premiere < 1 || derniere > int64_t(c.size()))
        throw ErreurSysteme(err::FinFichier, {}, "lignes d'actes "_w + std::to_string(premiere) + " à "_w +
                                                     std::to_string(derniere) + " hors du fichier");
    // Line numbers count from 1 and both ends are included: 3 to 5 takes indices 2, 3 and 4.
    r.assign(c.begin() + (premiere - 1), c.begin() + derniere);
    return r;
}

std::vector<std::string> lireFacC(Contexte& ctx)
{
    return fac::lireEnregistrements(ctx, guidefac::cheminFacture(ctx, ctx.cycleCourant, 'C'),
                                    fac::longueurEnreg('C'));
}

std::string messageImprimante(std::string_view procedure)
{
    return "Erreur imprimante ! Veuillez vérifier vos connexions."_w + "\r\n\r\n" + echec::lignesProgramme(procedure);
}

// True when f ran to its end, false after a printer error shown to the user; any other handled
// error ends the program through FinProgramme. Except for FinProgramme, which passes on without a
// message, errors are first reduced to a number that selects the outcome.
bool sousGarde(Contexte& ctx, std::string_view procedure, const std::function<void()>& f)
{
    auto abandon = [&] {
        if (!ctx.imprimante) return;
        try {
            // A failure while cancelling is swallowed, so that the first error remains the one
            // reported.
            ctx.imprimante->annulerDocument();
        } catch (const std::exception&) {
        }
    };
    int numero = 0;
    try {
        f();
        // This handler must stay ahead of the general one, as must bad_alloc, which derives from
        // std::exception; otherwise they would be numbered 5.
        return true;
    } catch (const FinProgramme&) {
        abandon();
        throw;
    } catch (const ErreurSysteme& e) {
        numero = e.numero();
    } catch (const std::bad_alloc&) {
        numero = 7;
    } catch (const std::exception&) {
        numero = 5;
    }
    // The document is cancelled before the message opens, so it is not left pending while the user
    // reads.
    abandon();
    ctx.avancement->pointeurNormal();
    if (echec::estErreurImprimante(numero) || numero == 424) {
        ctx.dlg().message(messageImprimante(procedure), vb::Exclamation, "FACTURATION");
        return false;
    }
    ctx.dlg().message("erreur grave " + nombreTexte(numero), vb::Critical);
    throw FinProgramme("edition");
}

std::string messageForfait() { return "Erreur pour le forfait journalier !!!"; }

void montrerRapport(Contexte& ctx, const std::vector<std::string>& a)
{
    // An empty report opens no dialogue; otherwise its lines share a single one.
    if (a.empty()) return;
    std::string t;
    for (const auto& l : a) t += (t.empty() ? "" : "\r\n") + l;
    ctx.dlg().message(t, vb::Exclamation, "FACTURATION");
}

// Turns yymmdd into ddmmyyyy, with years 30 to 99 in the 1900s and 00 to 29 in the 2000s: "240315"
// gives "15032024" and "300101" gives "01011930". A date of value 0 gives eight blanks, which
// keeps the field's width.
std::string dateB2(std::string_view d)
{
    std::string t = fac::zone(d, {1, 6});
    if (valeur(t) == 0) return std::string(8, ' ');
    const int yy = int(valeur(t.substr(0, 2)));
    return t.substr(4, 2) + t.substr(2, 2) + (yy > 29 ? "19" : "20") + t.substr(0, 2);
}

} // namespace edition
