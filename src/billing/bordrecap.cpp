/*
 * Reads a B2 file as 128-byte records and turns it into one printed table. BordRecap takes the
 * answers of the dialog, fills three fixed rows (establishment and caisse, title, headings), then
 * walks the records. An invoice row is opened by record '2', fed by the '3' records and appended
 * by record '5', while '1', '6' and '9' add merged rows for lots and totals. The case loaded into
 * ctx.dossiers at record '2' is read back at record '5', so the result depends on the order of the
 * records.
 */
#include "billing/bordrecap.h"

#include <algorithm>
#include <array>

#include "billing/destinations.h"
#include "billing/prepa.h"
#include "casefiles/lecture.h"
#include "billing/fichiersfac.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace bordrecap {

namespace {

const std::string CRLF = "\r\n";
constexpr int64_t Orange = couleur::rgb(255, 234, 208);
constexpr int64_t GrisClair = couleur::rgb(241, 241, 241);
constexpr int64_t Gris = couleur::rgb(192, 192, 192);
constexpr int64_t GrisFonce = couleur::rgb(133, 133, 133);

// Titles are UTF-8 here and pass through cp1252::depuisUtf8 when the heading row is filled. The
// last column has width 0: it still takes a value for each invoice but gets no room on the page.
struct Colonne {
    const char* titre;
    int largeur;
    int alignement;
};
const std::array<Colonne, NbColonnes> colonnes = {{
    {"F", 800, aligne::CentreCentre},        {"NIR + clé", 1800, aligne::CentreCentre},
    {"D", 400, aligne::CentreCentre},        {"Nom", 1700, aligne::GaucheCentre},
    {"N", 900, aligne::CentreCentre},        {"R", 300, aligne::CentreCentre},
    {"A", 300, aligne::CentreCentre},        {"AMO", 800, aligne::DroiteCentre},
    {"AMC", 800, aligne::CentreCentre},      {"TOT", 800, aligne::CentreCentre},
    {"Début", 1050, aligne::CentreCentre},   {"Fin", 1050, aligne::CentreCentre},
    {"Type", 0, aligne::CentreCentre},
}};

std::string champ(std::string_view r, int pos, int n) { return fac::zone(r, {pos, n}); }

// Builds a cell in one expression. The defaults 0 and -1 are what the heading row passes for "no
// alignment of its own"; the alignment is narrowed to int8_t, so only small codes fit.
Grille::Cellule cellule(std::string texte, float taille = 0, bool gras = false, int alignement = -1, int64_t fond = -1)
{
    Grille::Cellule c;
    c.texte = std::move(texte);
    c.taille = taille;
    c.gras = gras;
    c.alignement = int8_t(alignement);
    c.fond = fond;
    return c;
}

// One row merged over every column.
void ligneFusionnee(Grille& g, const std::string& texte, int hauteur, float taille, bool gras, int64_t fond)
{
    // The same text goes into all the columns before the row is marked as merged, so the merged
    // row has a single content.
    g.ajouterLigneCellules(std::vector<Grille::Cellule>(NbColonnes, cellule(texte, taille, gras, aligne::GaucheCentre, fond)));
    const int r = g.lignes() - 1;
    g.setFusionLigne(r, true);
    // A height of 0 keeps the height the grid gave the new row, as the lot total does.
    if (hauteur > 0) g.setHauteurLigne(r, hauteur);
}

// An amount of euros as a plain decimal number: a blank before it, no trailing zeros.
std::string decimal(int64_t centimes)
{
    // The absolute value is taken in unsigned arithmetic, because negating the lowest int64_t
    // would overflow.
    const uint64_t a = centimes < 0 ? uint64_t(0) - uint64_t(centimes) : uint64_t(centimes);
    std::string r = (centimes < 0 ? "-" : " ") + std::to_string(a / 100);
    const uint64_t c = a % 100;
    if (c) {
        r += "." + std::string(c < 10 ? "0" : "") + std::to_string(c);
        // 123450 gives " 1234.5", 1205 gives " 12.05" and -700 gives "-7". One pop is enough: the
        // cents are not zero here, so at most one zero can end the text.
        if (r.back() == '0') r.pop_back();
    }
    return r;
}


// Splits the 13 characters as 1, 2, 2, 2, 3 and 3, then adds the two-character key that follows
// them in the record: "1234567890123" with key "45" becomes "1 23 45 67 890 123 45". substr throws
// if the field comes back with fewer than 10 characters.
std::string nir(std::string_view r)
{
    const std::string n = champ(r, 12, 13);
    return n.substr(0, 1) + " " + n.substr(1, 2) + " " + n.substr(3, 2) + " " + n.substr(5, 2) + " " + n.substr(7, 3) +
           " " + n.substr(10, 3) + " " + champ(r, 25, 2);
}

std::string montantB2(int64_t c) { return montants::motif(c, "## ###.00"); }

} // namespace

Options options(Contexte& ctx)
{
    Options o;
    o.date = rognerChaine(ctx.tabParamEdition[5].valeur);
    if (o.date.empty()) o.date = dates::jjmmaaaa(dates::aujourdhui(*ctx.horloge));
    // The bounds are applied on 64 bits before the narrowing to int: 0 gives 1 copy and 250 gives
    // 99.
    o.copies = int(std::max<int64_t>(1, std::min<int64_t>(valeur(rognerChaine(ctx.tabParamEdition[6].valeur)), 99)));
    std::string c = cp1252::majuscules(rognerChaine(ctx.tabParamEdition[7].valeur));
    if (c.empty()) c = "O";
    // The normalised answer is also kept in the context, with a blank already replaced by "O".
    ctx.facturation.optionCouleur = c;
    o.couleur = c != "N";
    std::string s = cp1252::majuscules(rognerChaine(ctx.tabParamEdition[8].valeur));
    // The two answers default in opposite ways: anything but "N" means colour, while only "O" asks
    // for a page per lot.
    o.saut = s == "O";
    return o;
}

int sectionDestination(const Contexte& ctx, int rang)
{
    std::string p2 = destinations::parametre(ctx, rang, 2);
    // Keeps what stands before the first comma, then before the first blank: "2,4" gives "2". When
    // the separator is absent, find returns npos and substr keeps the whole text.
    p2 = p2.substr(0, p2.find(','));
    p2 = p2.substr(0, p2.find(' '));
    const int64_t s = valeur(p2);
    // A destination of every section prints the first one.
    return s >= 1 && s <= tables::maxSections ? int(s) : 1;
}

std::string blocEtablissement(const Contexte& ctx, int section)
{
    // A section or line outside the loaded sheet reads as an empty text, so the block is still
    // built with its labels and nothing is indexed out of range.
    auto v = [&](int ligne) -> std::string {
        if (size_t(section) >= ctx.tabSignaletique.size() || size_t(ligne) >= ctx.tabSignaletique[size_t(section)].size())
            return {};
        return ctx.tabSignaletique[size_t(section)][size_t(ligne)];
    };
    std::string t = "ETABLISSEMENT: " + CRLF + v(1) + "( n° finess : "_w + v(2) + ")" + CRLF + v(3) + CRLF + v(4) + CRLF + v(5);
    // The bank line is added only when filled in, which makes the block five or six lines long
    // when the fields hold no line break; BordRecap counts them to size row 0.
    if (!rogner(v(7)).empty()) t += CRLF + "RIB " + v(7);
    return t;
}

std::string blocCaisse(Contexte& ctx, const std::string& destinataire)
{
    const std::string chemin = facturation::cheminNewadr(ctx);
    // A missing or empty address file gives an empty block, and the bordereau is printed without
    // the caisse.
    if (!ctx.fs().estFichier(chemin) || ctx.fs().longueur(chemin) == 0) return {};
    Grille g(0, 10);
    tg::chargerFichier(ctx.fs(), chemin, g);
    // The regime is the first two characters of the recipient and the caisse its last three:
    // "0112345" gives 1 and 345, shown as "(01-345)". A text shorter than three characters is used
    // whole for the caisse.
    const int64_t regime = valeur(destinataire.substr(0, 2));
    const int64_t caisse = valeur(destinataire.size() >= 3 ? destinataire.substr(destinataire.size() - 3) : destinataire);
    for (int r = 0; r < g.lignes(); ++r) {
        // A row is compared by number, so leading zeros in the file do not matter. A column the
        // grid lacks reads as empty, and the first matching row wins.
        auto t = [&](int c) { return c < g.colonnes() ? g.texte(r, c) : std::string(); };
        if (valeur(t(1)) != regime || valeur(t(2)) != caisse) continue;
        return t(3) + " (" + zeros(regime, 2) + "-" + zeros(caisse, 3) + ")" + CRLF + t(4) + CRLF + t(5) + CRLF + t(6);
    }
    return {};
}

void BordRecap(Contexte& ctx, Grille& g, const Suivi& suivi, const std::function<int()>& parametres)
{
    // Marks the last step reached, for the failure message. It must be moved forward before the
    // step it names; from the first invoice on it stays at "J", printing included.
    std::string piege = "A";
    std::string complet;
    bool montre = false;
    auto ligne = [&](const std::string& t) { if (suivi.ligne) suivi.ligne(t); };
    try {
        // 1. options
        ctx.retourParam = 9;
        // 9 means that the dialog has not answered yet. The callback may set ctx.retourParam
        // itself or just return the answer; its return value counts only if the field still holds
        // 9. Without a callback the answer is 1.
        while (ctx.retourParam == 9) {
            const int r = parametres ? parametres() : 1;
            if (ctx.retourParam == 9) ctx.retourParam = r;
        }
        if (ctx.retourParam == 0) return;
        const Options o = options(ctx);
        piege = "B";

        // 2, 3. the establishment section of the file's destination, the sheet read again
        const std::string& fichier = ctx.facturation.fichierB2Courant;
        const std::string& dest = ctx.facturation.destinataireFichierB2;
        // The last letter of the file name designates the destination: its position in the
        // alphabet of destinations plus one, so index 2 gives rank 3. An unknown letter or an
        // empty name gives rank 0.
        const char lettre = fichier.empty() ? ' ' : cp1252::majuscule(fichier.back());
        const size_t p = destinations::alphabetDestinations.find(lettre);
        const int rang = p == std::string_view::npos ? 0 : int(p) + 1;
        const int section = sectionDestination(ctx, rang);
        piege = "C";
        // Must come before blocEtablissement, which reads the table loaded here.
        tables::chargerSignaletique(ctx);

        // 4. the grid
        piege = "D";
        // A new grid replaces whatever g held. Its only rows are the fixed ones, so cutting it
        // back to LignesFixes later removes the lots and keeps the headings.
        g = Grille(LignesFixes, NbColonnes, LignesFixes, 0);
        g.setVisible(false);
        g.police = "Arial";
        // Small enough for a date, an amount and a NIR to show whole in their columns.
        g.taillePolice = 7;
        g.fond = o.couleur ? Orange : couleur::Blanc;
        g.fondFixe = o.couleur ? GrisClair : couleur::Blanc;
        g.setFusion(Fusion::Libre);
        for (int c = 0; c < NbColonnes; ++c) {
            g.setLargeurColonne(c, colonnes[size_t(c)].largeur);
            g.setAlignementColonne(c, colonnes[size_t(c)].alignement);
        }

        // 5. establishment
        const std::string etab = blocEtablissement(ctx, section);
        // Row 0 holds two blocks under one merge flag: the establishment text is repeated in
        // columns 0 to 5 and the caisse text in the others.
        for (int c = 0; c <= 5; ++c) g.cellule(0, c) = cellule(etab, 10, true, aligne::GaucheHaut);
        g.setFusionLigne(0, true);

        // 6. caisse
        piege = "E";
        piege = "e1";
        std::string caisse;
        {
            piege = "e2";
            caisse = blocCaisse(ctx, dest);
            piege = "e3";
        }
        piege = "F";
        piege = "G";
        for (int c = 6; c < NbColonnes; ++c) g.cellule(0, c) = cellule(caisse, 8, true, aligne::GaucheHaut);
        // Tall enough for every line of the establishment, its bank details included.
        const int lignesEtab = int(std::count(etab.begin(), etab.end(), '\n')) + 1;
        // Five lines give 1300 and six, with the bank line, 1540.
        g.setHauteurLigne(0, std::max(1200, lignesEtab * 240 + 100));

        // 7. the full path
        const std::string racine = destinations::racineSite(ctx).racine;
        // Until this assignment the failure message shows an empty path.
        complet = racine + fichier;
        ctx.dlg().message(ctx.cheminDonnees + "  " + fichier + "  " + complet);

        // 8. title
        piege = "H";
        const std::string titre = "BORDEREAU RECAPITULATIF DES FACTURES " + std::string(" - Date : ") + dates::versEcran(o.date);
        for (int c = 0; c < NbColonnes; ++c) g.cellule(1, c) = cellule(titre, 10, true, aligne::CentreHaut);
        g.setHauteurLigne(1, 500);
        g.setFusionLigne(1, true);

        // 9. headings
        for (int c = 0; c < NbColonnes; ++c) g.cellule(2, c) = cellule(cp1252::depuisUtf8(colonnes[size_t(c)].titre), 8, false, -1, Gris);
        ctx.dlg().message(complet);

        // 10. the file
        const std::string b2 = ctx.fs().lireTout(complet);
        piege = "hbis";
        ctx.numDossier.clear();
        // The integer division drops an incomplete last record: 300 bytes count as 2 records.
        const int R = int(b2.size() / 128);

        // 11. Form5
        if (suivi.montrer) suivi.montrer(std::max(1, R));
        // Set once the work window has been shown, so that the failure handlers close it only in
        // that case.
        montre = true;
        ligne("Début de fichier"_w);
        ligne(std::string(30, '_'));
        Sablier sablier(*ctx.avancement);

        const std::string titreDocument = "VOLEN informatique ( Fichier " + complet + ")";
        // Prints the grid as it stands at the time of the call; both the page breaks between lots
        // and the final copies go through it.
        auto imprimer = [&] { g.imprimer(*ctx.imprimante, titreDocument, OrientationGrille::Defaut, 200, 500, false); };

        // 12. the records
        piege = "I";
        bool premierLot = true;
        int actes = 0;
        int64_t actesFichier = 0, facturesFichier = 0, montantFichier = 0;
        std::vector<Grille::Cellule> facture;
        int h = 0;
        std::string lotTexte;
        // The first record is skipped and the walk starts at byte 128. Since k stops at R, the
        // view taken below has its full 128 bytes and r[0] exists.
        for (int k = 2; k <= R; ++k) {
            if (suivi.barre) suivi.barre(k - 1);
            ctx.avancement->rafraichir();
            const std::string_view r = std::string_view(b2).substr(size_t(k - 1) * 128, 128);
            switch (r[0]) {
            case '1': {
                lotTexte = nombreTexte(valeur(champ(r, 20, 3)));
                ligne("Nouveau Lot N° "_w + lotTexte);
                ligne(std::string(30, '_'));
                // The rows of the preceding lot are printed and then removed before the new lot is
                // added. The first lot has nothing before it to print.
                if (o.saut && !premierLot) {
                    ligne("Rupture de page / lot");
                    imprimer();
                    g.setLignes(LignesFixes);
                }
                premierLot = false;
                ligneFusionnee(g, "Lot n° : "_w + lotTexte + " " + std::string(50, '~'), 500, 8, false, GrisClair);
                ligneFusionnee(g, " ", 30, 0, false, GrisFonce);
                break;
            }
            case '2': {
                // Kept until record '5', where it chooses the entry of tabPriseEnCharge.
                h = int(valeur(champ(r, 115, 2)));
                const std::string numero = nombreTexte(valeur(champ(r, 30, 9)));
                ligne("Facture N° "_w + numero);
                ligne("Début"_w);
                // Starts a blank row that stays out of the grid until record '5' completes it.
                facture.assign(NbColonnes, Grille::Cellule{});
                facture[0].texte = numero;
                facture[1].texte = nir(r);
                const int64_t dossier = valeur(champ(r, 40, 9));
                facture[2].texte = nombreTexte(dossier);
                piege = "J";
                // The case number and the stop type are set before lireDossier is called.
                // numDossier also appears in the failure message, so a failure in the reading
                // names the right case.
                ctx.numDossier = zeros(dossier, 5);
                ctx.dossiers.typeArret = arretPriseEnCharge;
                lireDossier(ctx);
                // The field is read as year, month, day. With "240315" and a year expanded to
                // 2024, the end is "15/03/2024" and the start "01/03/2024": the start is not read
                // but set to the first of the same month.
                const std::string fin = champ(r, 109, 6);
                const std::string annee = std::to_string(dates::anneeSur4(int(valeur(fin.substr(0, 2)))));
                facture[10].texte = "01/" + fin.substr(2, 2) + "/" + annee;
                facture[11].texte = fin.substr(4, 2) + "/" + fin.substr(2, 2) + "/" + annee;
                facture[12].texte = champ(r, 11, 1);
                actes = 0;
                break;
            }
            // Quantities add up over the invoice: act lines of 2 and 3 give 5 in column "A". The
            // sum restarts at records '2' and '5'.
            case '3':
                // A complement record carries dates where an act line has its quantity.
                if (champ(r, 39, 1) != "S") actes += int(valeur(champ(r, 61, 3)));
                break;
            case '5': {
                ligne("Fin");
                ligne(std::string(30, '/'));
                // A record '5' with no open invoice still gives a row, blank except for what is
                // filled in below.
                if (facture.empty()) facture.assign(NbColonnes, Grille::Cellule{});
                const auto& d = ctx.dossiers;
                // 17 is replaced by d.nbPC; the result is then checked against 1 to 50 before it
                // indexes the table, and outside that range the name stays empty.
                const int pc = h == 17 ? d.nbPC : h;
                if (pc >= 1 && pc <= 50)
                    facture[3].texte = rognerChaine(d.tabPriseEnCharge[1][size_t(pc)]) + "(" +
                                       rognerChaine(d.tabPriseEnCharge[2][size_t(pc)]) + ")";
                facture[4].texte = dates::versEcran(d.tabFiche[5]);
                // A rank that reads as 0 is shown as "1".
                facture[5].texte = valeur(d.tabFiche[13]) == 0 ? std::string("1") : d.tabFiche[13];
                facture[6].texte = std::to_string(actes);
                // Amounts are in cents. A zero share leaves its cell blank, whereas the total is
                // written even when zero.
                const int64_t amo = valeur(champ(r, 50, 8)), amc = valeur(champ(r, 82, 8)), tot = valeur(champ(r, 115, 8));
                facture[7].texte = amo == 0 ? std::string() : montantB2(amo);
                facture[8].texte = amc == 0 ? std::string() : montantB2(amc);
                facture[9].texte = montantB2(tot);
                g.ajouterLigneCellules(facture);
                // Emptied so that the values of this invoice cannot pass into the next row.
                facture.clear();
                actesFichier += actes;
                actes = 0;
                break;
            }
            case '6': {
                ligne("Fin lot N° "_w + lotTexte);
                ligne(std::string(30, '_'));
                // The invoice count comes from the lot's closing record, not from the rows added,
                // and feeds the file total.
                const int64_t n = valeur(champ(r, 22, 3));
                facturesFichier += n;
                // The lot amount is the sum of two fields of the record; both this sum and the
                // file total use the bounded addition.
                const int64_t montant = sommeBornee(valeur(champ(r, 34, 9)), valeur(champ(r, 43, 9)));
                montantFichier = sommeBornee(montantFichier, montant);
                ligneFusionnee(g, "Total du Lot n° : "_w + lotTexte + "  [ " + nombreTexte(n) + " factures ] [Montant total : " +
                                      decimal(montant) + " ]",
                               0, 8, true, Gris);
                ligneFusionnee(g, " ", 50, 0, false, GrisFonce);
                break;
            }
            case '9': {
                ligne("Fin de fichier");
                ligne(std::string(30, '_'));
                // The number of lots is read from this record, while invoices, acts and amount are
                // the sums built up so far, so they are complete only if it follows every lot.
                const std::string totaux = "Nombre de lots : " + nombreTexte(valeur(champ(r, 83, 3))) + CRLF +
                                           "Nombre de factures : " + nombreTexte(facturesFichier) + CRLF +
                                           "Total des actes : " + std::to_string(actesFichier) + CRLF +
                                           "Total facturation = " + montants::motif(montantFichier, "## ### ###.00");
                const std::string signatures = "Signature du responsable" + CRLF + CRLF + CRLF + "Visa de l'agent comptable";
                std::vector<Grille::Cellule> l;
                for (int c = 0; c < NbColonnes; ++c)
                    l.push_back(cellule(c <= 5 ? totaux : signatures, 10, true, aligne::GaucheHaut, GrisClair));
                g.ajouterLigneCellules(l);
                g.setHauteurLigne(g.lignes() - 1, 1500);
                g.setFusionLigne(g.lignes() - 1, true);
                break;
            }
            default: break;
            }
        }

        // 13, 14. the copies
        if (!o.couleur) g.fond = g.fondFixe = couleur::Blanc;
        ligne(std::string(30, '*'));
        ligne("Envoi de l'impression");
        for (int j = 1; j <= o.copies; ++j) {
            ligne("Exemlaire n° "_w + std::to_string(j));
            imprimer();
        }
        ligne("informations envoyée vers l'imprimante"_w);
        ligne(std::string(30, '*'));
        ctx.dlg().message("Impression terminée"_w, vb::Information, "Bordereaux de télétransmission"_w);
        if (suivi.fermer) suivi.fermer();
    } catch (const FinProgramme&) {
        // The end of the program must pass through: this handler stands before the general one,
        // which would swallow it. The window is closed first.
        if (montre && suivi.fermer) suivi.fermer();
        throw;
    } catch (...) {
        // Asked inside the handler, while the exception is still the current one.
        const int n = echec::numeroCourant();
        ctx.dlg().message(std::to_string(n) + CRLF + descriptionErreur(n) + CRLF + complet + CRLF + "Piege = " + piege +
                              CRLF + "Dossier n° "_w + ctx.numDossier,
                          vb::Information);
        if (montre && suivi.fermer) suivi.fermer();
    }
}

} // namespace bordrecap
