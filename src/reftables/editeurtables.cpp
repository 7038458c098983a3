// Each table's opening, checks and save for the reference-table editors.
#include "reftables/editeur.h"

#include <algorithm>

#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace editeur {

namespace {

// Every cell, look and size of the grid given up, then the new shape.
void vider(Grille& g, int lignes, int colonnes, int fixesL, int fixesC)
{
    // The counts pass through zero so that what belonged to the former cells goes with them. The
    // fixed counts are dropped before the rows and columns, and set again only once the new shape
    // exists to hold them.
    g.setLignesFixes(0);
    g.setColonnesFixes(0);
    g.setLignes(0);
    g.setColonnes(0);
    g.fond = -1;
    g.setColonnes(colonnes);
    g.setLignes(lignes);
    g.setLignesFixes(fixesL);
    g.setColonnesFixes(fixesC);
    // The cursor lands on the first cell past the fixed ones, held inside the grid: with 2 rows
    // and 1 fixed it is row 1, with a heading alone it is row 0.
    g.ligne = g.ligneSel = std::min(fixesL, std::max(0, lignes - 1));
    g.colonne = g.colonneSel = std::min(fixesC, std::max(0, colonnes - 1));
    g.ligneHaut = fixesL;
    g.colonneGauche = fixesC;
}

// The data rows of the grid, as the save routines sort them.
std::vector<std::vector<std::string>> lignesDe(const Grille& g)
{
    // Row 0 is the heading and is left out, so entry i stands for grid row i + 1. The code that
    // writes sorted rows back relies on this shift.
    std::vector<std::vector<std::string>> r;
    for (int l = 1; l < g.lignes(); ++l) {
        std::vector<std::string> x;
        for (int c = 0; c < g.colonnes(); ++c) x.push_back(g.texte(l, c));
        r.push_back(std::move(x));
    }
    return r;
}

int largeur(const Contexte& ctx, double design) { return int(arrondi(design * ctx.coefLargeur)); }
int hauteur(const Contexte& ctx, double design) { return int(arrondi(design * ctx.coefHauteur)); }

// The content of a table file opened as a record file: created empty when absent.
std::string lireTableFichier(Disque& d, const std::string& chemin)
{
    // The file is opened for writing as well although it is only read here. Callers get an empty
    // string both for a table just created and for one of zero length, and treat the two alike.
    auto f = d.ouvrir(chemin, Acces::LectureEcriture);
    int64_t n = f->longueur();
    return n > 0 ? f->lireExact(1, size_t(n)) : std::string();
}

// An existing file of zero length counts as absent, so the openings below fall back to the older
// table in that case too. Existence is tested first, and the length is asked only of a file that
// is there.
bool nonVide(Disque& d, const std::string& chemin)
{
    return d.estFichier(chemin) && d.longueur(chemin) >= 1;
}

std::string ligneTexte(int r) { return "ligne" + nombreTexte(r); }

} // namespace

// ================================================================ establishment sheet

void Editeurs::ouvrirSignaletique()
{
    debut(EtatSignaletique);
    Sablier sablier(*ctx_.avancement);
    // A negative section count is taken as none, which leaves the grid with its label column only.
    const int S = std::max(0, ctx_.nbSections);
    vider(g_, 2, S + 1, 1, 1);
    g_.setLargeurColonne(0, largeur(ctx_, 2500));
    for (int k = 1; k <= S; ++k) g_.setLargeurColonne(k, largeur(ctx_, 3000));
    etat.largeurGrille = 5900;
    g_.setTexte(0, 0, "Rubriques");
    for (int k = 1; k <= S; ++k) g_.setTexte(0, k, "SECTION" + nombreTexte(k));
    // Without a stored table these 15 rows, heading included, are what the user fills in. A table
    // that is read sets its own number of rows further down.
    g_.setLignes(15);
    for (int r = 0; r < tables::nbLignesSignaletique; ++r) g_.setTexte(r + 1, 0, tables::libellesSignaletique[r]);

    const std::string p = tables::chemin(ctx_, "signal1");
    const std::string octets = lireTableFichier(ctx_.fs(), p);
    if (!octets.empty()) {
        // The file gives the number of rows, then the number of sections without the label column,
        // although each row does carry its label. That is why k is used unshifted as the value
        // index while the row is r - 1, and why k starts at 1: the labels set above stay in place.
        fl::Contenu c = fl::lireFlux(octets, fl::DeuxComptes(1));
        const int64_t R = c.compte1, C = c.compte2;
        // Checked before the count is narrowed to int and used to size the grid, so a damaged file
        // cannot ask for a huge one. R = 99999 is still accepted, 100000 raises the error.
        if (R + 1 > 100000) throw ErreurSysteme(err::IndiceHorsLimites, p);
        g_.setLignes(int(R + 1));
        for (int64_t r = 1; r <= R; ++r) {
            g_.setHauteurLigne(int(r), hauteur(ctx_, 230));
            for (int64_t k = 1; k <= C; ++k) {
                // Sections the code table no longer has are not shown; the save writes
                // the current number of sections.
                if (k > S) continue;
                g_.setTexte(int(r), int(k), rognerChaine(c.valeur(r - 1, k)));
            }
        }
    }
    g_.setColonnes(S + 1);
    bandes(1, 1, S);
    etat.quitter = etat.imprimer = true;
    etat.texte12Visible = true;
    etat.texte12.assign(Indice);
    etat.grilleVisible = true;
    premiereCellule(1, 1);
}

bool Editeurs::enregistrerSignaletique()
{
    // Both counts leave out the heading row and the label column. The checks below come before the
    // write, so a refusal leaves the file on disk as it was.
    const int R = g_.lignes() - 1, S = g_.colonnes() - 1;
    if (S > tables::maxSections)
        return refuser("Fiche signalétique non enregistrée :"_w + nombreTexte(S) +
                       " sections, le programme n'en prend que 20 au plus (voir mot-clé ANN1 de la table des codes)"_w);
    if (R > 20)
        return refuser("Fiche signalétique non enregistrée :"_w + nombreTexte(R) +
                       " lignes, le programme n'en prend que 20 au plus"_w);
    std::vector<std::string> v;
    for (int r = 1; r <= R; ++r)
        for (int c = 0; c <= S; ++c) {
            v.push_back(g_.texte(r, c));
            // Row 12 holds the maximum number of diagnostics, which must fit a signed 16-bit
            // integer: 32767 is accepted, 40000 is refused. Column 0 is skipped because it holds
            // the label.
            if (r == 12 && c >= 1) {
                const int64_t m = arrondi(tables::nombreTexteLu(g_.texte(r, c)));
                if (m < -32768 || m > 32767)
                    return refuser("Fiche signalétique non enregistrée : nombre maxi de diagnostics de la section"_w +
                                   nombreTexte(c) + " trop grand (" + rognerChaine(g_.texte(r, c)) + ")");
            }
        }
    if (fl::premiereTropLongue(v) >= 0) return refuser(fl::messageTropLong());
    // The values go row by row with the label first, S + 1 per row, while the count written is S.
    // The opening reads them back on the same terms.
    return ecrire(ctx_.cheminDonnees + "\\tables\\SIGNAL1." + ctx_.extTables, fl::composer(fl::Variante::A, R, S, v));
}

// ================================================================ caisses

void Editeurs::ouvrirCaisses()
{
    debut(EtatCaisses);
    Sablier sablier(*ctx_.avancement);
    const std::string p = tables::chemin(ctx_, "NEWADR");
    // NEWADR wins as soon as it holds one byte. The older table is only loaded into the grid, not
    // converted on disk: NEWADR comes into being when the user saves. The teletransmission and
    // price editors, by contrast, write their converted table while opening.
    if (nonVide(ctx_.fs(), p)) {
        vider(g_, 1, 10, 1, 0);
        tg::chargerFichier(ctx_.fs(), p, g_);
    } else {
        const std::string ancien = tables::chemin(ctx_, "adresses");
        const std::string octets = lireTableFichier(ctx_.fs(), ancien);
        if (octets.empty()) {
            vider(g_, 2, 10, 1, 0);
        } else {
            fl::Contenu c = fl::lireFlux(octets, fl::UnCompte(8));
            const int64_t N = c.compte1;
            // One blank data row is guaranteed for typing: N = 0 gives 2 rows, N = 12 gives 13.
            vider(g_, int(std::max<int64_t>(N, 1) + 1), 8, 1, 0);
            for (int64_t r = 0; r < N; ++r)
                for (int k = 0; k < 8; ++k) g_.setTexte(int(r + 1), k, c.valeur(r, k));
        }
    }
    // The older table has 8 columns. The grid is widened here, so a later save writes the
    // 10-column form with the last two left blank.
    g_.setColonnes(10);
    const int largeurs[8] = {800, 900, 600, 4000, 4000, 4000, 4000, 4000};
    for (int k = 0; k < 8; ++k) g_.setLargeurColonne(k, largeur(ctx_, largeurs[k]));
    for (int k = 0; k < 10; ++k) g_.setTexte(0, k, tables::entetesCaisses[k]);
    bandes(1, 0, 9);
    etat.largeurGrille = 6600;
    etat.quitter = etat.imprimer = etat.option12 = true;
    etat.texte12Visible = true;
    etat.texte12.assign(Indice);
    etat.grilleVisible = true;
    // A loaded table may leave the heading as the only row; the cursor then stays on row 0 instead
    // of pointing past the end.
    placer(std::min(1, g_.lignes() - 1), 0);
}

bool Editeurs::enregistrerCaisses()
{
    // The whole grid is checked before anything is sorted or written, and the first bad row stops
    // the save. The limits themselves are accepted: regime 100 and caisse 999 pass, 101 and 1000
    // do not.
    for (int r = 1; r < g_.lignes(); ++r) {
        if (tables::nombreCellule(g_.texte(r, 1)) > 100) return refuser("ERREUR TP " + g_.texte(r, 1));
        if (tables::nombreCellule(g_.texte(r, 2)) > 999) return refuser("ERREUR caisse " + g_.texte(r, 2));
    }
    // Sorting works on a copy. The grid takes the new order only after the file is written, so a
    // failed save leaves the rows where the user had them.
    const auto triees = caissesTriees(lignesDe(g_));
    if (!ecrire(tables::chemin(ctx_, "NEWADR"), composerCaisses(triees, g_.colonnes()))) return false;
    // Unlike ecrireTries, this loop has no bounds test: it relies on caissesTriees giving back no
    // more rows than it received, each with a cell for each grid column.
    for (int i = 0; i < int(triees.size()); ++i)
        for (int c = 0; c < g_.colonnes(); ++c) g_.setTexte(i + 1, c, triees[size_t(i)][size_t(c)]);
    return true;
}

void Editeurs::imprimerCaisses()
{
    // The second grid serves as a scratch list for the printer, so the edited grid is not
    // disturbed.
    vider(liste_, 1, 3, 1, 0);
    liste_.setTexte(0, 0, "TP");
    liste_.setTexte(0, 1, "Caisse");
    liste_.setTexte(0, 2, "Adresse");
    liste_.setLargeurColonne(0, 800);
    liste_.setLargeurColonne(1, 1000);
    liste_.setLargeurColonne(2, 5000);
    for (int r = 1; r < g_.lignes(); ++r) {
        // Each filled address column makes its own printed line, repeating the regime and the
        // caisse. A row with columns 3, 4 and 6 filled gives three lines.
        for (int c = 3; c <= 7 && c < g_.colonnes(); ++c) {
            if (rogner(g_.texte(r, c)).empty()) continue;
            liste_.ajouterLigne({rognerChaine(g_.texte(r, 1)), rognerChaine(g_.texte(r, 2)), rognerChaine(g_.texte(r, c))});
        }
        // A separator line follows each caisse, even one without an address.
        liste_.ajouterLigne({" "});
    }
    if (!ctx_.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
    liste_.imprimer(*ctx_.imprimante, "Caisses  (" + dateCourte(ctx_) + " à "_w + heureCourte(ctx_) + ")",
                    OrientationGrille::Portrait, 1000, 500);
}

// ================================================================ teletransmission

void Editeurs::ouvrirTeletrans()
{
    debut(EtatTeletrans);
    Sablier sablier(*ctx_.avancement);
    const int P = tables::nbParametresTeletrans;
    const std::string courant = tables::chemin(ctx_, "oxutrans");
    etat.largeurGrille = 6900;
    etat.quitter = etat.imprimer = true;
    etat.texte12Visible = true;
    etat.texte12.assign(IndiceTeletrans);
    // The current table has one row per destination. When it is missing or empty, the code after
    // this block opens the older layout, where the grid is turned: parameters down, destinations
    // across.
    if (nonVide(ctx_.fs(), courant)) {
        vider(g_, 1, P, 1, 0);
        tg::chargerFichier(ctx_.fs(), courant, g_);
        etat.titreCadre = courant;
        etat.titreChange = true;
        for (int c = 0; c < g_.colonnes(); ++c) {
            int w = 0;
            // Columns not named here get width 0: they are hidden from the user but stay in the
            // grid, so the save writes them back.
            if (c == 2 || c == 3 || c == 9 || c == 15 || c == 20) w = 500;
            else if (c == 5 || c == 14) w = 1000;
            g_.setLargeurColonne(c, largeur(ctx_, w));
            // The file decides how many columns the grid has, so the test keeps a wider table from
            // reading past the end of the headings.
            if (c < P) g_.setTexte(0, c, tables::entetesTeletrans[c]);
        }
        g_.setHauteurLigne(0, hauteur(ctx_, 500));
        // Runs parallel to the grid rows, with entry 0 standing for the heading. Whatever adds or
        // removes a row must do the same here, or passwords move to another destination.
        secrets_.assign(size_t(g_.lignes()), Secret{});
        for (int r = 1; r < g_.lignes(); ++r) {
            // The stored value must be taken from the cell before afficherSecret puts the
            // displayed form there; in the other order it would be lost.
            secrets_[size_t(r)] = lireSecret(g_.texte(r, tables::parametreMotDePasse));
            afficherSecret(r);
        }
        etat.option23 = true;
        etat.grilleVisible = true;
        premiereCellule(1, 0);
        return;
    }

    ancienne_ = true;
    vider(g_, P, 2, 0, 1);
    g_.setLargeurColonne(0, largeur(ctx_, 2500));
    g_.setLargeurColonne(1, largeur(ctx_, 2000));
    for (int r = 0; r < P; ++r) {
        g_.setHauteurLigne(r, hauteur(ctx_, 232));
        g_.setTexte(r, 0, r == 1 ? "INDICATIF FICHIER CMP,HJP.." : tables::entetesTeletrans[r]);
    }
    const std::string ancien = tables::chemin(ctx_, "newtrans");
    const std::string octets = lireTableFichier(ctx_.fs(), ancien);
    // One entry for the label column and one for the single blank destination shown when there is
    // no older table.
    secrets_.assign(2, Secret{});
    if (!octets.empty()) {
        fl::Contenu c = fl::lireFlux(octets, fl::DeuxComptes(0));
        const int64_t K = c.compte1, Pf = c.compte2;
        if (K > 0) {
            if (K > 100000) throw ErreurSysteme(err::IndiceHorsLimites, ancien);
            g_.setColonnes(int(K + 1));
            secrets_.assign(size_t(K + 1), Secret{});
            for (int64_t d = 1; d <= K; ++d) {
                g_.setLargeurColonne(int(d), largeur(ctx_, 2000));
                // Only parameters present in both the file and the grid are copied: extra ones are
                // ignored, missing ones leave their cell empty.
                for (int64_t q = 0; q < Pf && q < P; ++q) {
                    std::string v = cp1252::majuscules(c.valeur(d - 1, q));
                    // This parameter accepts 1 or 2 only; another value, such as 3, is emptied.
                    if (q == 4) {
                        const int64_t t = valeur(v);
                        if (t != 1 && t != 2) v.clear();
                    }
                    g_.setTexte(int(q), int(d), v);
                }
                secrets_[size_t(d)] = lireSecret(g_.texte(tables::parametreMotDePasse, int(d)));
            }
        }
        // The older table becomes the current one at once; start-up reads the current one first.
        Grille t(1, P, 1, 0);
        // Turns the grid round, column d becoming one row of the new table. The password comes
        // from stockeSecret rather than from the cell, and the cells are masked only after this
        // write.
        for (int d = 1; d < g_.colonnes(); ++d) {
            std::vector<std::string> l;
            for (int q = 0; q < P; ++q) l.push_back(q == tables::parametreMotDePasse ? stockeSecret(d) : g_.texte(q, d));
            t.ajouterLigne(l);
        }
        ctx_.fs().ecrireTout(courant, tg::composer(t, false));
        // Set once the write has returned. It sends a later save to oxutrans; when the older table
        // was empty it stays unset and the save goes to newtrans.
        converti_ = true;
    }
    for (int d = 1; d < g_.colonnes(); ++d) afficherSecret(d);
    for (int r = 0; r < g_.lignes(); r += 2) g_.setFond(r, 1, r, g_.colonnes() - 1, Creme);
    etat.option22 = true;
    etat.grilleVisible = true;
    placer(1, 1);
}

bool Editeurs::enregistrerTeletrans()
{
    // Three routes follow: the current layout is saved row by row to oxutrans, a converted one is
    // turned round into oxutrans, and an older layout opened without data goes to newtrans.
    const int P = tables::nbParametresTeletrans;
    const std::string courant = tables::chemin(ctx_, "oxutrans");
    auto trop = [&](int n) {
        return refuser("Télétransmissions non enregistrées :"_w + nombreTexte(n) +
                       " destinations, le programme n'en prend que 99 au plus"_w);
    };
    if (!ancienne_) {
        // Destinations without a file indicative are dropped, as start-up does.
        Grille t(1, g_.colonnes(), 1, 0);
        // Starts with an entry for the heading so that its indices match the rows of the table
        // being built.
        std::vector<Secret> gardes(1);
        for (int r = 1; r < g_.lignes(); ++r) {
            // The cell is compared untrimmed, so one holding just a space still keeps its
            // destination.
            if (g_.texte(r, 1).empty()) continue;
            std::vector<std::string> l;
            for (int c = 0; c < g_.colonnes(); ++c) l.push_back(g_.texte(r, c));
            if (g_.colonnes() > tables::parametreMotDePasse) l[size_t(tables::parametreMotDePasse)] = stockeSecret(r);
            t.ajouterLigne(l);
            gardes.push_back(size_t(r) < secrets_.size() ? secrets_[size_t(r)] : Secret{});
        }
        // The limit applies to what is kept: 120 rows of which 25 have no indicative leave 95 and
        // pass.
        if (t.lignes() - 1 > tables::maxTeletrans) return trop(t.lignes() - 1);
        const std::string texte = tg::composer(t, false);
        // The grid and the secrets change only after a successful write. On failure both keep
        // their old rows and still match each other.
        if (!ecrire(courant, texte)) return false;
        // The grid as saved: the dropped rows go, the passwords stay masked.
        for (int r = g_.lignes() - 1; r >= 1; --r)
            if (g_.texte(r, 1).empty()) g_.supprimerLigne(r);
        // Replaced together with the removal of the rows. If row 2 of 3 is dropped, the former row
        // 3 becomes row 2 and finds its own password at index 2.
        secrets_ = gardes;
        return true;
    }

    const int K = g_.colonnes() - 1;
    if (converti_) {
        // The older layout of a table converted at this opening is saved as the current
        // table it became, one line per destination.
        Grille t(1, P, 1, 0);
        // Columns without an indicative are left out of the file but remain in the grid, unlike in
        // the current layout.
        for (int d = 1; d <= K; ++d) {
            if (g_.texte(1, d).empty()) continue;
            std::vector<std::string> l;
            for (int q = 0; q < P; ++q) l.push_back(q == tables::parametreMotDePasse ? stockeSecret(d) : g_.texte(q, d));
            t.ajouterLigne(l);
        }
        if (t.lignes() - 1 > tables::maxTeletrans) return trop(t.lignes() - 1);
        return ecrire(courant, tg::composer(t, false));
    }
    // No destination is dropped on this route, so blank ones count towards the limit.
    if (K > tables::maxTeletrans) return trop(K);
    std::vector<std::vector<std::string>> dest;
    for (int d = 1; d <= K; ++d) {
        std::vector<std::string> v;
        for (int q = 0; q < g_.lignes(); ++q)
            v.push_back(q == tables::parametreMotDePasse ? stockeSecret(d) : rognerChaine(g_.texte(q, d)));
        dest.push_back(std::move(v));
    }
    // Flattened into one list because the length check and its refusal concern single values,
    // whichever destination they belong to.
    std::vector<std::string> plat;
    for (const auto& d : dest) plat.insert(plat.end(), d.begin(), d.end());
    if (fl::premiereTropLongue(plat) >= 0) return refuser(fl::messageTropLong());
    return ecrire(tables::chemin(ctx_, "newtrans"), tables::composerNewtrans(dest, g_.lignes()));
}

// ================================================================ daily prices

namespace {

void ecrireTries(Grille& g, const std::vector<std::vector<std::string>>& t)
{
    // Goes over the whole grid, not just the sorted rows. prixTries can return fewer rows than the
    // grid has: with 5 rows of which 3 are kept, rows 4 and 5 are blanked, otherwise old prices
    // would appear twice.
    for (int r = 1; r < g.lignes(); ++r)
        for (int c = 0; c < g.colonnes(); ++c) {
            const int i = r - 1;
            g.setTexte(r, c, size_t(i) < t.size() && size_t(c) < t[size_t(i)].size() ? t[size_t(i)][size_t(c)] : std::string());
        }
}

// Looks at the cell as typed, not at the calendar year: anneePrix would turn 0 into 2000, whereas
// here 0 means that no year was given.
bool anneeNulle(const std::string& a) { return tables::nombreTexteLu(a) == 0; }

} // namespace

void Editeurs::ouvrirPrix()
{
    debut(EtatPrix);
    Sablier sablier(*ctx_.avancement);
    vider(g_, 1, 5, 1, 0);
    const int largeurs[5] = {700, 1300, 1300, 1200, 1000};
    for (int c = 0; c < 5; ++c) {
        g_.setLargeurColonne(c, largeur(ctx_, largeurs[c]));
        g_.setTexte(0, c, tables::entetesPrix[c]);
    }
    const std::string p = tables::chemin(ctx_, "nsignal2");
    if (nonVide(ctx_.fs(), p)) {
        tg::chargerFichier(ctx_.fs(), p, g_);
        // The first row with a zero year marks the end of the prices. It and one more row are kept
        // and the rest is cut: a zero year at row 4 of a 50-row grid leaves 6 rows, heading
        // included.
        for (int r = 1; r < g_.lignes(); ++r)
            if (anneeNulle(g_.texte(r, 1))) {
                if (r + 2 < g_.lignes()) g_.setLignes(r + 2);
                break;
            }
    } else {
        const std::string ancien = tables::chemin(ctx_, "signal2");
        const std::string octets = lireTableFichier(ctx_.fs(), ancien);
        fl::Contenu c;
        if (!octets.empty()) c = fl::lireFlux(octets, fl::DeuxComptes(1));
        const int64_t N = c.compte1;
        if (N > 100000) throw ErreurSysteme(err::IndiceHorsLimites, ancien);
        // Leaves blank rows after the prices: N = 98 gives 99 rows, N = 99 gives 110.
        g_.setLignes(N + 1 > 99 ? int(N + 11) : 99);
        for (int64_t r = 0; r < N; ++r) {
            for (int k = 0; k < 5; ++k) {
                std::string v = rognerChaine(c.valeur(r, k));
                if (k == 2 || k == 3) {
                    const int64_t d = valeur(v);
                    // Dates are day then month, so 0105 is 1 May and reads as 105. The bounds run
                    // from 1 January (101) to 31 December (3112). An accepted date keeps its text,
                    // leading zero included.
                    if (d > 3112 || d < 101) {
                        ctx_.dlg().message("   Voir date prix de journée seulement 4 chiffres exemple 0105"_w + v);
                        // Left empty: the converted table is written at once, and the
                        // editor opens unmarked (a price without its date stops the next
                        // start until it is typed).
                        v.clear();
                    }
                } else if (k == 1) {
                    int64_t a = valeur(v);
                    // 0 becomes 2000 and 95 becomes 1995; other years keep their number. A zero
                    // must not be written, because the next opening would take it for the end of
                    // the table.
                    if (a == 0) a = 2000;
                    else if (a >= 90 && a <= 99) a += 1900;
                    v = std::to_string(a);
                }
                g_.setTexte(int(r + 1), k, v);
            }
        }
        // Written before the sort and before the spare rows are added. From now on the opening
        // finds nsignal2 and no longer reads the older table.
        ctx_.fs().ecrireTout(p, tg::composer(g_, false));
    }
    ecrireTries(g_, prixTries(lignesDe(g_)));
    // Blank rows for new prices, added after the sort so that the prices stay at the top. They do
    // not reach the file, since the save keeps only rows with a section above 0.
    g_.setLignes(g_.lignes() + 100);
    bandes(1, 0, g_.colonnes() - 1);
    etat.largeurGrille = 6400;
    etat.quitter = etat.agrandir = etat.imprimer = true;
    etat.legendeImprimer = "Imprimer  " + nombreTexte(g_.lignes());
    etat.texte12Visible = false;
    etat.grilleVisible = true;
    placer(1, 0);
    g_.defilerA(1, 0);
}

bool Editeurs::enregistrerPrix()
{
    auto motif = [](const char* quoi, int r) {
        return "Prix de journée non enregistrés, "_w + ligneTexte(r) + " : " + cp1252::depuisUtf8(quoi);
    };
    int n = 0;
    for (int r = 1; r < g_.lignes(); ++r) {
        // Rows without a section are not saved, so they are neither checked nor counted.
        if (valeur(g_.texte(r, 0)) <= 0) continue;
        ++n;
        if (anneeNulle(g_.texte(r, 1))) return refuser(motif("indiquer l'année (ex 2000)", r));
        const int64_t a = anneePrix(g_.texte(r, 1));
        // The calendar year is compared, so 2040 passes and 2041 is refused.
        if (a > 2040) return refuser(motif("année après 2040", r));
        // Four characters exactly, spaces counted. The sort key turns the start round, 0105
        // becoming 0501, and needs the leading zero for that.
        if (g_.texte(r, 2).size() != 4 || g_.texte(r, 3).size() != 4)
            return refuser(motif("début et fin en 4 chiffres exemple 0105", r));
    }
    if (n > tables::maxPrix)
        return refuser("Prix de journée non enregistrés :"_w + nombreTexte(n) + " prix, le programme n'en prend que 999 au plus");

    // The rows are handed over unsorted: composerPrix sorts them for the file, and the same rows
    // go through prixTries for the grid, so both end in the same order.
    const auto lignes = lignesDe(g_);
    if (!ecrire(tables::chemin(ctx_, "nsignal2"), composerPrix(lignes, g_.colonnes()))) return false;
    ecrireTries(g_, prixTries(lignes));
    return true;
}

// ================================================================ code table

void Editeurs::ouvrirCodes(const std::string& entree)
{
    debut(EtatCodes);
    Sablier sablier(*ctx_.avancement);
    etat.titreCadre = "Table " + rognerChaine(entree.substr(0, 30));
    etat.titreChange = true;
    // An entry of 6 characters or fewer is taken whole, since counting back from its end would
    // fall before its start. An entry ending in "ANN1  " gives ANN1.
    motCle_ = cp1252::majuscules(rognerChaine(entree.size() > 6 ? entree.substr(entree.size() - 6) : entree));
    // This entry edits the records of another keyword; the caption set above still shows the entry
    // chosen.
    if (motCle_ == "DAT3") motCle_ = "ANA1";
    vider(g_, 2, 3, 1, 0);
    g_.setTexte(0, 0, "Préfixe"_w);
    g_.setTexte(0, 1, "Code");
    g_.setTexte(0, 2, "Libellé"_w);
    // The keyword column is hidden, not removed: the save reads it to know which table each record
    // belongs to.
    g_.setLargeurColonne(0, 0);
    g_.setLargeurColonne(1, largeur(ctx_, 800));
    g_.setLargeurColonne(2, largeur(ctx_, 4200));
    const std::string octets = lireTableFichier(ctx_.fs(), codes::cheminCode(ctx_));
    if (!octets.empty()) {
        fl::Contenu c = fl::lireFlux(octets, fl::UnCompte(3));
        const int64_t N = c.compte1;
        if (N > 100000) throw ErreurSysteme(err::IndiceHorsLimites, codes::cheminCode(ctx_));
        g_.setLignes(int(N + 1));
        for (int64_t r = 0; r < N; ++r) {
            for (int k = 0; k < 3; ++k) g_.setTexte(int(r + 1), k, c.valeur(r, k));
            // Records of other keywords are loaded too and merely given height 0. The save
            // rebuilds the whole file from the grid, so leaving them out here would erase the
            // other code tables.
            if (cp1252::majuscules(rognerChaine(c.valeur(r, 0))) != motCle_) g_.setHauteurLigne(int(r + 1), 0);
        }
    }
    etat.largeurGrille = 6200;
    etat.quitter = etat.imprimer = etat.option12 = true;
    etat.texte12Visible = true;
    etat.texte12.assign(Indice);
    if (g_.lignes() > 1) bandes(1, 0, 2);
    etat.grilleVisible = true;
    premiereCellule(1, 1);
}

bool Editeurs::enregistrerCodes()
{
    struct R { std::string cle, motCle, code, libelle; };
    std::vector<R> recs;
    int sections = 0;
    // Hidden rows are included, so the limits below apply to the whole code file, and a refusal
    // may name a row the user does not see in this table.
    for (int r = 1; r < g_.lignes(); ++r) {
        R x;
        // The keyword is padded with spaces to the 6 characters of the record, ANN1 becoming "ANN1
        // ". It is trimmed again below for the comparisons.
        x.motCle = (cp1252::majuscules(rognerChaine(g_.texte(r, 0))) + "    ").substr(0, 6);
        x.code = rognerChaine(g_.texte(r, 1));
        x.libelle = rognerChaine(g_.texte(r, 2));
        x.cle = cleCode(x.motCle, x.code);
        const std::string mc = rognerChaine(x.motCle);
        if (mc == "ANN1") ++sections;
        if (mc == "TPA1" && codes::valeurCode(x.code) > codes::maxRegime)
            return refuser("Table des codes non enregistrée, "_w + ligneTexte(r) + " : régime (TPA1)"_w +
                           " " + x.code + " au-delà de 100"_w);
        recs.push_back(std::move(x));
    }
    if (int(recs.size()) > codes::capacite)
        return refuser("Table des codes non enregistrée :"_w + nombreTexte(int(recs.size())) +
                       " codes, le programme n'en prend que 1000 au plus");
    if (sections > tables::maxSections)
        return refuser("Table des codes non enregistrée :"_w + nombreTexte(sections) +
                       " sections (ANN1), le programme n'en prend que 20 au plus"_w);
    // Codes are right-aligned in the key, so 2 comes before 10. Records with the same keyword and
    // code keep their grid order.
    std::stable_sort(recs.begin(), recs.end(), [](const R& a, const R& b) { return a.cle < b.cle; });
    std::vector<std::string> v;
    for (const auto& x : recs) {
        v.push_back(x.motCle);
        v.push_back(aGauche(x.code, 3));
        v.push_back(x.libelle);
    }
    if (fl::premiereTropLongue(v) >= 0) return refuser(fl::messageTropLong());
    if (!ecrire(codes::cheminCode(ctx_), fl::composer(fl::Variante::A, int64_t(recs.size()), v))) return false;
    // Reached only after a successful write. The grid is not rearranged here, so it keeps its
    // order while the file is sorted.
    codes::lectcode(ctx_);
    return true;
}

} // namespace editeur
