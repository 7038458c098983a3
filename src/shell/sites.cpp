/*
 * Keeps the table of sites a workstation can open, lets the user edit it in a grid and prepares
 * the folders of a new site. The table file is read by lireTable into rows of text cells and
 * written back by composerTable, both through the length-prefixed format of fl. EditeurCibles
 * loads those rows below a header row and an example row, so table row i is grid row i + 2, and
 * enregistrer checks each place before it writes. ligneCourante turns the grid row into the Cible
 * that installer needs to create and fill the site's folders.
 */
#include "shell/sites.h"

#include <cmath>

#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "shell/connexion.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"

namespace sites {

namespace {
// An empty program path falls back to drive C, which keeps the paths built on it complete.
std::string lecteur(const Contexte& ctx)
{
    return ctx.cheminAppli.empty() ? std::string("C") : ctx.cheminAppli.substr(0, 1);
}
std::string poste(const Contexte& ctx) { return std::to_string(ctx.numPoste); }
} // namespace

std::string dossierBasic(const Contexte& ctx) { return lecteur(ctx) + ":\\basic"; }
std::string cheminPoste(const Contexte& ctx) { return dossierBasic(ctx) + "\\poste.bat"; }
// With the program on D and workstation 3 this is D:\basic\ZZACCSSS.3; the number in the extension
// gives each workstation its own table.
std::string cheminTable(const Contexte& ctx) { return dossierBasic(ctx) + "\\ZZACCSSS." + poste(ctx); }
std::string cheminTableSecours(const Contexte& ctx) { return "c:\\ZZaccSSS." + poste(ctx); }
std::string cheminDernierChoix(const Contexte& ctx) { return dossierBasic(ctx) + "\\ZZpilSSS." + poste(ctx); }
std::string cheminDernierChoixSecours(const Contexte& ctx) { return "c:\\ZZpilSSS." + poste(ctx); }

// ---------------------------------------------------------------- the file

TableCibles lireTable(std::string_view o, const std::string& chemin)
{
    // Every kind of damage is reported as the same end-of-file error with the path, so callers
    // have one case to handle.
    auto abime = [&] { return ErreurSysteme(err::FinFichier, chemin, "table des cibles endommagée"); };
    // The ten header characters may be only digits or blanks; they are checked before the stream
    // reader sees them.
    if (o.size() < 10) throw abime();
    for (size_t i = 0; i < 10; ++i)
        if (o[i] != ' ' && (o[i] < '0' || o[i] > '9')) throw abime();
    TableCibles t;
    fl::Contenu c;
    try {
        c = fl::lireFlux(o, fl::Forme{true, 0, 0});
    } catch (const ErreurSysteme&) {
        throw abime();
    }
    // Every byte must belong to a value: anything left over means the counts are wrong.
    size_t consomme = 10;
    // Each value takes 3 characters for its length plus its text: one row of ten empty cells must
    // make 10 + 30 = 40 bytes.
    for (const auto& v : c.valeurs) consomme += 3 + v.size();
    if (consomme != o.size()) throw abime();
    t.colonnes = int(c.compte2);
    for (int64_t r = 0; r < c.compte1; ++r) {
        // Rows are widened to at least NbColonnes, so that indexes such as Lieu or Install stay in
        // range for a narrow file; colonnes still keeps the file's own count.
        Cible ligne(size_t(std::max(NbColonnes, t.colonnes)));
        // Values are stored row after row: with 10 columns, row 2 and column 3 are value 23,
        // counting from 0.
        for (int64_t k = 0; k < c.compte2; ++k) ligne[size_t(k)] = c.valeurs[size_t(r * c.compte2 + k)];
        t.lignes.push_back(std::move(ligne));
    }
    return t;
}

std::string composerTable(const TableCibles& t)
{
    std::vector<std::string> v;
    v.reserve(t.lignes.size() * size_t(t.colonnes));
    // Exactly colonnes cells are written per row, since the reader finds a cell by its position:
    // short rows are filled with empty text and extra cells are dropped.
    for (const auto& l : t.lignes)
        for (int k = 0; k < t.colonnes; ++k) v.push_back(size_t(k) < l.size() ? l[size_t(k)] : std::string());
    return fl::composer(fl::Variante::A, int64_t(t.lignes.size()), t.colonnes, v);
}

void ecrireTable(Contexte& ctx, const TableCibles& t)
{
    ctx.fs().ecrireTout(cheminTable(ctx), composerTable(t));
}

bool lieuValide(std::string_view l)
{
    auto lettre = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    // D, D: and D:\DONNEES pass. DONNEES fails for want of a colon in second place, and D:X for
    // want of a separator after it.
    if (l.empty() || !lettre(l[0])) return false;
    if (l.size() == 1) return true;
    if (l[1] != ':' || (l.size() > 2 && l[2] != '\\' && l[2] != '/')) return false;
    // The unsigned type matters: as negative chars, accented letters would fall below 0x20 and be
    // refused.
    for (unsigned char c : l.substr(2))
        if (c < 0x20 || c == ':' || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*') return false;
    return true;
}

std::string messageLieu(std::string_view lieu)
{
    return "Lieu incorrect : " + std::string(lieu) +
           "\r\nIndiquer une lettre de lecteur (D) ou un dossier sur un lecteur (D:\\DONNEES)";
}

std::vector<Cible> ciblesRetenues(const TableCibles& t)
{
    std::vector<Cible> r;
    for (const auto& l : t.lignes)
        if (!l.empty() && !l[Lieu].empty()) r.push_back(l);
    return r;
}

std::string entreeConnexion(int n, const Cible& c)
{
    // Number 1 with title Test, extension XYZ, site KRX and place D gives 1- TEST-XYZ-KRX-D. The
    // row must reach all four columns, as the indexes are not checked.
    return cp1252::majuscules(std::to_string(n) + "- " + c[Intitule] + "-" + c[Extension] + "-" +
                              c[Site] + "-" + c[Lieu]);
}

// ---------------------------------------------------------------- INSTALL

const std::vector<std::string>& dossiersSite()
{
    // Built once, on the first call. A parent stands before its children, dossier0 before
    // dossier0\r00 to dossier0\r99, because the folders are created in this order.
    static const std::vector<std::string> d = [] {
        std::vector<std::string> v{"dossier0"};
        for (int i = 0; i < 100; ++i) v.push_back("dossier0\\r" + zeros(i, 2));
        for (const char* s : {"dossier0\\invnomen", "dossier0\\invnomas", "dossier0\\invnumss",
                              "dossier0\\invthera", "thera", "agend199", "agend200", "agend201",
                              "agend202", "agend203", "tables", "travail", "factures", "base198",
                              "base199", "base200", "base201", "base202", "base203"})
            v.push_back(s);
        return v;
    }();
    return d;
}

void creerSiManque(Disque& d, const std::string& chemin)
{
    try {
        d.creerDossier(chemin);
    } catch (const ErreurSysteme& e) {
        // A path access error is taken to mean that the folder is already there, which lets an
        // installation be run again; other errors go up.
        if (e.numero() != err::AccesChemin) throw;
    }
}

namespace {

// The installation's default files of one kind, copied when the settings folder has none.
void copierDefauts(Disque& d, const std::string& appli, const std::string& reglages,
                   const std::string& motif)
{
    // One matching file is enough to copy nothing, so settings already in place are not
    // overwritten, and a partial set is not completed.
    if (!d.lister(reglages, motif).empty()) return;
    if (!d.estDossier(appli)) return;
    for (const auto& nom : d.lister(appli, motif)) {
        std::string source = Disque::joindre(appli, nom);
        if (d.estFichier(source)) d.copier(source, Disque::joindre(reglages, nom));
    }
}
} // namespace

void installer(Contexte& ctx, const Cible& c)
{
    std::string lieu = rognerChaine(c[Lieu]);
    // An empty place ends the program, while a malformed one only shows its message and returns.
    if (lieu.empty()) {
        ctx.dlg().message("Unité non spécifiée C E ????"_w);
        throw FinProgramme("lieu vide");
    }
    if (!lieuValide(lieu)) {
        ctx.dlg().message(messageLieu(lieu), vb::Exclamation);
        return;
    }
    // Site KRX goes to D:\vbKRXSSS for the place D, and to D:\DONNEES\vbKRXSSS for D:\DONNEES.
    std::string prefixe = lieu.size() == 1 ? lieu + ":\\" : lieu + "\\";
    std::string donnees = prefixe + "vb" + c[Site] + "SSS";
    // The login's rule, so that the site opens on the folder filled here.
    std::string reglages = connexion::reglagesDe(donnees);
    Disque& d = ctx.fs();
    try {
        // The root comes first because the folders of the list are created inside it. Nothing is
        // undone on failure: what was made before the error stays.
        creerSiManque(d, donnees);
        creerSiManque(d, reglages);
        for (const auto& s : dossiersSite()) creerSiManque(d, Disque::joindre(donnees, s));
        copierDefauts(d, ctx.cheminAppli, reglages, "masque*");
        copierDefauts(d, ctx.cheminAppli, reglages, "inverse*");
        d.creerSiAbsent(Disque::joindre(donnees, "methode." + cp1252::majuscules(c[Extension])));
    } catch (const ErreurSysteme& e) {
        ctx.dlg().message(echec::grave(e.numero(), "Form0.Grid1_MouseDown"), vb::Critical);
        throw FinProgramme("installation");
    } catch (const std::bad_alloc&) {
        ctx.dlg().message(echec::grave(echec::numeroCourant(), "Form0.Grid1_MouseDown"), vb::Critical);
        throw FinProgramme("installation");
    }
}

// ---------------------------------------------------------------- editor

namespace {
// These three arrays run in parallel, one entry per column, in the order of the column indexes; a
// new column needs an entry in each.
const char* const Entetes[NbColonnes] = {"Lieu", "Site", "Extension", "Intitulé", "N", "N", "N",
                                         "H", "INSTALL", "P/A"};
const char* const Exemple[NbColonnes] = {"C/D/E/F..", "KRX-CDS..", "XYZ-CMP-HJE..", "", "N", "N",
                                         "N", "H", "", ""};
const int Largeurs[NbColonnes] = {800, 1000, 1000, 2500, 500, 500, 500, 450, 450, 1100};
} // namespace

void EditeurCibles::preparer(double coefLargeur)
{
    grille = Grille(2, NbColonnes, 1, 0);
    for (int k = 0; k < NbColonnes; ++k) {
        // The header has an accented letter in the UTF-8 source, whereas the grid holds cp1252
        // text.
        grille.setTexte(0, k, cp1252::depuisUtf8(Entetes[k]));
        grille.setTexte(1, k, Exemple[k]);
        grille.setLargeurColonne(k, int(std::lround(Largeurs[k] * coefLargeur)));
    }
}

void EditeurCibles::ouvrir(Contexte& ctx)
{
    preparer(ctx.coefLargeur);
    Disque& d = ctx.fs();
    std::string chemin = cheminTable(ctx);
    // The copy on drive C serves only when the main table is missing; it is copied first so that
    // reading and saving then use a single path.
    if (!d.existe(chemin) && d.existe(cheminTableSecours(ctx))) d.copier(cheminTableSecours(ctx), chemin);
    std::string octets;
    {
        auto f = d.ouvrir(chemin, Acces::LectureEcriture);
        int64_t n = f->longueur();
        // Positions in the file count from 1. A zero length skips the read, and the grid then
        // opens without sites. The enclosing block closes the file before its content is parsed.
        if (n > 0) octets = f->lireExact(1, size_t(n));
    }
    if (!octets.empty()) {
        TableCibles t = lireTable(octets, chemin);
        // Never fewer columns than the login reads, so that every cell can be typed.
        int colonnes = std::max(t.colonnes, NbColonnes);
        grille.setColonnes(colonnes);
        // The two extra rows are the headers and the example.
        grille.setLignes(int(t.lignes.size()) + 2);
        for (size_t i = 0; i < t.lignes.size(); ++i)
            for (int k = 0; k < colonnes; ++k) grille.setTexte(int(i) + 2, k, t.lignes[i][size_t(k)]);
    }
    // One row to type the first site in, when there is none.
    if (grille.lignes() < 3) grille.setLignes(3);
    // Shades every second row, starting with the first site row.
    for (int r = 2; r < grille.lignes(); r += 2)
        for (int k = 0; k < grille.colonnes(); ++k) grille.cellule(r, k).fond = FondPair;
    grille.allerA(2, 0);
    grille.touche();
}

TableCibles EditeurCibles::table() const
{
    TableCibles t;
    t.colonnes = grille.colonnes();
    // Starts below the example. Empty rows are kept, as ciblesRetenues leaves out those without a
    // place when the table is used.
    for (int r = 2; r < grille.lignes(); ++r) {
        Cible l(size_t(t.colonnes));
        for (int k = 0; k < t.colonnes; ++k) l[size_t(k)] = grille.texte(r, k);
        t.lignes.push_back(std::move(l));
    }
    return t;
}

bool EditeurCibles::enregistrer(Contexte& ctx) const
{
    const TableCibles t = table();
    for (size_t i = 0; i < t.lignes.size(); ++i) {
        const std::string lieu = rognerChaine(t.lignes[i][Lieu]);
        if (!lieu.empty() && !lieuValide(lieu)) {
            ctx.dlg().message("Ligne " + std::to_string(i + 1) + " : " + messageLieu(lieu), vb::Exclamation);
            return false;
        }
    }
    ecrireTable(ctx, t);
    return true;
}

void EditeurCibles::entrerCellule()
{
    if (grille.ligne < 3 || !grille.existe(grille.ligne, grille.colonne)) return;
    grille.cellule(grille.ligne, grille.colonne).texteCouleur = Rouge;
    grille.touche();
}

void EditeurCibles::quitterCellule()
{
    if (grille.ligne < 3 || !grille.existe(grille.ligne, grille.colonne)) return;
    grille.cellule(grille.ligne, grille.colonne).texteCouleur = Noir;
    grille.touche();
}

void EditeurCibles::allerA(int r, int c)
{
    // A target outside the grid changes nothing. Otherwise the order matters: the old cell is
    // turned black while the cursor is still on it, and the new one red after the move.
    if (!grille.existe(r, c)) return;
    quitterCellule();
    grille.allerA(r, c);
    entrerCellule();
}

const std::string& EditeurCibles::texteCourant() const { return grille.texte(grille.ligne, grille.colonne); }

void EditeurCibles::effacer() { grille.setTexte(grille.ligne, grille.colonne, {}); }

void EditeurCibles::retourArriere()
{
    std::string t = texteCourant();
    if (t.empty()) return;
    // The text has one byte per character, so dropping a byte removes a whole letter, accented or
    // not.
    t.pop_back();
    grille.setTexte(grille.ligne, grille.colonne, std::move(t));
}

void EditeurCibles::entree()
{
    // Moves right, then to the start of the next row; on the last cell the cursor stays where it
    // is.
    if (grille.colonne + 1 < grille.colonnes()) allerA(grille.ligne, grille.colonne + 1);
    else if (grille.ligne + 1 < grille.lignes()) allerA(grille.ligne + 1, 0);
}

void EditeurCibles::caractere(unsigned char c)
{
    if (!cp1252::imprimable(c)) return;
    std::string t = texteCourant();
    // A cell of more than 999 characters could not be read back from the table.
    if (t.size() >= size_t(LongueurMax)) return;
    t.push_back(char(c));
    grille.setTexte(grille.ligne, grille.colonne, std::move(t));
}

void EditeurCibles::remplacer(std::string texte)
{
    // Replacement text is cut to the same limit as typing, so that the table can be read back.
    if (texte.size() > size_t(LongueurMax)) texte.resize(size_t(LongueurMax));
    grille.setTexte(grille.ligne, grille.colonne, std::move(texte));
}

// Rows 0 and 1 are the headers and the example: a row option on them acts as on the first
// site row, so that the example is never saved as a site nor a site taken for the example.
void EditeurCibles::insererAvant()
{
    int r = std::max(grille.ligne, 2);
    grille.insererLigne(r);
    allerA(r, 0);
}

void EditeurCibles::insererApres()
{
    // From row 4 the new row is 5; from row 0 it is 2, below the example.
    int r = std::max(grille.ligne + 1, 2);
    grille.insererLigne(r);
    allerA(r, 0);
}

void EditeurCibles::supprimer()
{
    if (grille.ligne < 2) return;
    grille.supprimerLigne(grille.ligne);
    // Deleting the last row, 5 of 0 to 5, puts the cursor on row 4; elsewhere it keeps its number
    // and so lands on the row that moved up.
    int r = std::min(grille.ligne, grille.lignes() - 1);
    grille.allerA(r, grille.colonne < grille.colonnes() ? grille.colonne : 0); // the row left is gone
    allerA(r, 0);
}

bool EditeurCibles::demandeInstallation() const
{
    return grille.colonne == Install && grille.ligne >= 2;
}

Cible EditeurCibles::ligneCourante() const
{
    // Sized to at least NbColonnes, so that installer can index its columns without a check.
    Cible c(size_t(std::max(NbColonnes, grille.colonnes())));
    for (int k = 0; k < grille.colonnes(); ++k) c[size_t(k)] = grille.texte(grille.ligne, k);
    return c;
}

} // namespace sites
