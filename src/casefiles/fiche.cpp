/*
 * Runs the case card: its grids are laid out from the rubric lists, filled with a case, edited by
 * mouse, keyboard, code list and note frame, then checked and saved. construire must come first,
 * as it sizes the grids; remplir or preparerNouveau then puts the values in, and quitter ends the
 * card. ctx.dossiers.pageFiche names the current page, and the editing methods work on that page's
 * current cell. Edits set majFiche to "maj", which quitter reads before it offers to save. Note
 * texts live in notes, one per care authorisation, while the grid shows an X.
 */
#include "casefiles/fiche.h"

#include <sodium.h>

#include <algorithm>

#include "casefiles/masque.h"
#include "casefiles/validation.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/codes.h"
#include "contexte/contexte.h"

namespace fiche {

std::string sectionReglage() { return std::string(echec::NomProgramme); }

std::string affichageCode(const Contexte& ctx, std::string_view motCle, std::string_view v)
{
    return codes::affichage(ctx, motCle, v);
}

std::string nirGroupe(std::string_view v)
{
    // A text with anything but digits comes back as it is, so one that is already grouped can be
    // passed again without harm.
    if (v.empty() || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(v);
    // Groups of 3, 3, 2, 2, 2 from the right; what is left goes in front. Every digit is
    // kept, leading zeros included: the save reads the NIR back from this text.
    static const int groupes[] = {3, 3, 2, 2, 2};
    // Built from right to left: "1234567890123" gives 123, 890, 67, 45 and 23, then the 1 that is
    // left, so "1 23 45 67 890 123". A short "12345" gives "12 345".
    std::string r;
    size_t fin = v.size();
    for (int g : groupes) {
        if (fin == 0) break;
        size_t n = std::min<size_t>(size_t(g), fin);
        r.insert(0, v.substr(fin - n, n));
        fin -= n;
        // The space is added when digits remain to its left, so the result does not start with
        // one.
        if (fin > 0) r.insert(0, " ");
    }
    if (fin > 0) r.insert(0, v.substr(0, fin));
    return r;
}

// Codes are cp1252 bytes. Control codes, 126 and 127 are refused, and so is the range 128 to 159
// but for 145 and 146, the two curly single quotes.
bool caractereAccepte(int c) { return (c >= 32 && c <= 125) || c == 145 || c == 146 || (c >= 160 && c <= 255); }

std::string noteStockee(const std::string& texte)
{
    if (rogner(texte).empty()) return {};
    // The mark and 99 spaces make 100 characters, so the text starts at offset 100, where
    // texteNote cuts: "abc" is stored as 103 characters. A blank note is stored as nothing at all,
    // so its cell shows no X.
    return "X" + std::string(99, ' ') + texte;
}

std::string texteNote(const std::string& s)
{
    if (s.empty()) return {};
    // A marked note gives what follows its first 100 characters, or nothing if there are no more.
    // A text without the mark is returned whole.
    if (s[0] == 'X' || s[0] == 'x') return s.size() > 100 ? s.substr(100) : std::string();
    return s;
}

void fixerPrefixeNote(Contexte& ctx, const std::string& prefixe)
{
    // sodium_init may be called again: it returns 1 once the library is ready and a negative
    // number on failure.
    if (sodium_init() < 0) throw ErreurSysteme(err::ErreurES, {}, "libsodium");
    char h[crypto_pwhash_STRBYTES];
    // The result carries its own salt and cost settings, so hashing the same prefix twice gives
    // two different texts. It has to be checked with crypto_pwhash_str_verify, not compared.
    if (crypto_pwhash_str(h, prefixe.data(), prefixe.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw ErreurSysteme(err::ErreurES, {}, "libsodium");
    ctx.installation->ecrire(CleReglagePrefixe, h);
}

bool motDePasseNote(Contexte& ctx, const std::string& reponse)
{
    if (!ctx.installation || sodium_init() < 0) return false;
    const std::string h = ctx.installation->lire(CleReglagePrefixe);
    const std::string n = std::to_string(valeur(ctx.numDossier));
    // The expected answer is the prefix followed by the case number without leading zeros: for
    // case 00042 it must end in "42". Without a stored prefix each answer is refused. The size
    // test comes before the subtraction, which would otherwise wrap round.
    if (h.empty() || reponse.size() < n.size() || reponse.compare(reponse.size() - n.size(), n.size(), n) != 0)
        return false;
    // ouvrirNote passes the answer in capitals, so a prefix with small letters in it cannot match.
    const std::string prefixe = reponse.substr(0, reponse.size() - n.size());
    // crypto_pwhash_str starts its result with this text, which tells a hash from a prefix in
    // clear.
    if (h.rfind("$argon2", 0) == 0) return crypto_pwhash_str_verify(h.c_str(), prefixe.data(), prefixe.size()) == 0;
    // A prefix written in clear by hand: compared, then kept only as its hash.
    bool ok = h.size() == prefixe.size() && sodium_memcmp(h.data(), prefixe.data(), h.size()) == 0;
    try {
        // What is hashed is the stored prefix, not the answer, so a wrong answer also leaves the
        // right prefix behind.
        fixerPrefixeNote(ctx, h);
    } catch (const ErreurSysteme&) {
        // A read-only installation keeps it as it is.
    }
    return ok;
}

std::string messageEnregistrer() { return "Souhaitez-vous enregistrer les changements ?"; }
std::string messageMotDePasse() { return "Mot de passe incorrect !"; }
std::string messageTropDePC()
{
    return "Pas plus de "_w + std::to_string(MaxPC) + " prises en charge par dossier"_w;
}
std::string messageNoteTropLongue()
{
    return "Texte trop long : "_w + std::to_string(NoteMax) + " caractères au plus"_w;
}
std::string messageDossierTropLong()
{
    return "Dossier trop long pour être enregistré : raccourcir les textes"_w;
}
std::string statutNombreDossiers(int n) { return "Nombre de dossiers " + nombreTexte(n); }

} // namespace fiche

using namespace fiche;

namespace {

// The rubric codes, natures and labels of one page. These point into the context and own nothing,
// so a Liste must not outlive it.
struct Liste {
    const std::string* rub;
    const std::string* nat;
    const std::array<std::string, 51>* lib;
};

Liste liste(const Contexte& ctx, int p)
{
    switch (p) {
    case PageFiche: return {&ctx.dossiers.rubFiche, &ctx.dossiers.natFiche, &ctx.dossiers.tabLibFiche};
    case PageCodes: return {&ctx.dossiers.rubCodes, &ctx.dossiers.natCodes, &ctx.dossiers.tabLibCodes};
    case PageSuite: return {&ctx.dossiers.rubSuite, &ctx.dossiers.natSuite, &ctx.dossiers.tabLibSuite};
    case PagePC: return {&ctx.dossiers.rubPC, &ctx.dossiers.natPC, &ctx.dossiers.tabLibPC};
    // Any page but the first four gets the lists of the events.
    default: return {&ctx.dossiers.rubEvenements, &ctx.dossiers.natEvenements, &ctx.dossiers.tabLibEvenements};
    }
}

// Label tables are used from 1 to 50; a position outside that range has an empty label.
std::string lib(const std::array<std::string, 51>& t, int k) { return k >= 1 && k <= 50 ? t[size_t(k)] : std::string(); }

bool commenceX(const std::string& s) { return !s.empty() && s[0] == 'X'; }

} // namespace

Fiche::Fiche(Contexte& c) : ctx(c) {}

// The clamp keeps an unexpected pageFiche from indexing outside the grids.
Grille& Fiche::page() { return grille1[size_t(std::clamp(ctx.dossiers.pageFiche, 0, 5))]; }

void Fiche::construire(int h)
{
    hauteurGrille_ = h;
    const double cL = ctx.coefLargeur, cH = ctx.coefHauteur;
    auto L = [&](double x) { return disposition::largeur(x, cL); };
    auto H = [&](double x) { return disposition::hauteur(x, cH); };
    for (int p = PageFiche; p <= PagePC; ++p) {
        Liste l = liste(ctx, p);
        const int n = nbRubriques(*l.rub);
        Grille& g = grille1[size_t(p)];
        // One row per rubric, with the label in column 0, the mark in column 1 and the value in
        // column 2.
        g = Grille(n, 3, 0, 1);
        const double marge[] = {4 * cH, 5 * cH, 10 * cH};
        // The rows share the height. With h at 5000, 20 rubrics and a coefficient of 1, a margin
        // of 4 gives 5000 / 20 - 4 = 246, while the care authorisations get (4750 - 295) / 20 =
        // 222.75 before rounding. An empty list gives -1 and avoids dividing by zero.
        int hl = n == 0 ? -1
                        : int(arrondi(p == PagePC ? (double(h - 250) - 295 * cH) / n : double(h) / n - marge[p]));
        for (int r = 0; r < n; ++r) {
            g.setHauteurLigne(r, hl);
            g.setTexte(r, 0, "<" + std::to_string(r + 1) + "> " + lib(*l.lib, r + 1));
            if (p != PageCodes) g.setTexte(r, 1, ".");
            if (natureRubrique(*l.nat, r + 1) == '2') {
                // The mark does two jobs: its X tells the editing methods that the value is picked
                // from a list, and what follows the first two characters is the keyword motCle
                // looks up. Changing this form means changing commenceX and motCle too.
                g.setTexte(r, 1, "X " + rognerChaine(codeRubrique(*l.rub, r + 1)));
                g.setCouleurTexte(r, 1, r, 1, Magenta);
            }
        }
    }
    // The authorisations' value column takes the width last set with the slider. formerPC sets it
    // again whenever it lays the columns out.
    const int largeurs[4][3] = {{L(2000), L(200), L(4500)}, {L(2500), 250, L(4000)}, {2700, 250, L(4200)},
                                {L(2000), 250, reglageCurseur()}};
    for (int p = PageFiche; p <= PagePC; ++p)
        for (int c = 0; c < 3; ++c) grille1[size_t(p)].setLargeurColonne(c, largeurs[p][c]);

    // Events: a header row, one column per rubric; a coded column's code stays out of view.
    const int ne = nbRubriques(ctx.dossiers.rubEvenements);
    Grille& ev = grille1[PageEvenements];
    ev = Grille(2, ne, 1, 0);
    for (int c = 0; c < ne; ++c) {
        std::string t = lib(ctx.dossiers.tabLibEvenements, c + 1);
        // The '@' tells sourisBas and entree that the column is coded. The code is set to six
        // characters because motCle reads the last six of this header.
        if (natureRubrique(ctx.dossiers.natEvenements, c + 1) == '2')
            t += std::string(50, ' ') + "@" + aGauche(rogner(codeRubrique(ctx.dossiers.rubEvenements, c + 1)), 6);
        ev.setTexte(0, c, t);
        // A rubric without a label keeps its column, at width 0, so that column numbers still
        // match rubric positions.
        ev.setLargeurColonne(c, rogner(lib(ctx.dossiers.tabLibEvenements, c + 1)).empty() ? 0 : L(1000));
    }
    // Act view: the header only (its page is filled elsewhere).
    const int na = nbRubriques(ctx.dossiers.rubActes);
    Grille& ac = grille1[PageActes];
    ac = Grille(1, na, 1, 0);
    for (int c = 0; c < na; ++c) {
        std::string t = lib(ctx.dossiers.tabLibActes, c + 1);
        ac.setTexte(0, c, t);
        int w = c == 0 ? L(500) : c == 1 ? L(300) : L(180);
        // The last column and those without a label are hidden in the same way.
        if (c == na - 1 || rogner(t).empty()) w = 0;
        ac.setLargeurColonne(c, w);
    }
    for (auto& g : grille1) {
        g.police = "Tahoma";
        g.taillePolice = 7;
        g.policeGrasse = true;
    }

    // Tab strip.
    static const char* legendes[8] = {"1-Fiche", "", "", "4-PC", "", "", "7-Actes", ""};
    static const int largeursOnglets[8] = {600, 700, 700, 500, 600, 1100, 600, 0};
    // The cells are numbered as changerPage receives them; it opens a page for cells 0 and 3.
    grille9 = Grille(1, 8, 0, 0);
    for (int c = 0; c < 8; ++c) {
        grille9.setTexte(0, c, legendes[c]);
        grille9.setLargeurColonne(c, L(largeursOnglets[c]));
    }
    grille9.setHauteurLigne(0, H(250));
    grille9.police = "Tahoma";
    grille9.taillePolice = 7;
    grille9.policeGrasse = true;
}

void Fiche::remplirRubriques(int p, const std::array<std::string, 100>* valeurs)
{
    Liste l = liste(ctx, p);
    Grille& g = grille1[size_t(p)];
    // The grid's rows were counted when it was built; the smaller number keeps the loop inside
    // both the grid and the list.
    const int n = std::min(g.lignes(), nbRubriques(*l.rub));
    for (int r = 0; r < n; ++r) {
        // The values are filled from index 1. A null table blanks the column, which is how a new
        // case starts.
        std::string v = valeurs && r + 1 < 100 ? rognerChaine((*valeurs)[size_t(r + 1)]) : std::string();
        if (natureRubrique(*l.nat, r + 1) == '2' && !v.empty()) {
            g.setCouleurTexte(r, 1, r, 1, Magenta);
            std::string cle = rognerChaine(codeRubrique(*l.rub, r + 1));
            // On this page, THE2 has its labels looked up under THE1, as motCle also does for the
            // list of choices.
            if (p == PageFiche && cle == "THE2") cle = "THE1";
            v = affichageCode(ctx, cle, v);
        }
        g.setTexte(r, 2, v);
    }
}

void Fiche::marqueurPC(int e)
{
    Grille& g = grille1[PagePC];
    // Authorisation e has its mark in column 2e - 1 and its value in column 2e: the third uses
    // columns 5 and 6. Column 0 holds the labels shared by them all.
    const int c = 2 * e - 1;
    g.setLargeurColonne(c, 250);
    for (int r = 0; r < g.lignes(); ++r) {
        if (natureRubrique(ctx.dossiers.natPC, r + 1) == '2') {
            g.setTexte(r, c, "X " + rognerChaine(codeRubrique(ctx.dossiers.rubPC, r + 1)));
            g.setCouleurTexte(r, c, r, c, Magenta);
        } else {
            g.setTexte(r, c, ".");
            g.setCouleurTexte(r, c, r, c, couleur::Noir);
        }
    }
}

void Fiche::formerPC(int n)
{
    Grille& g = grille1[PagePC];
    // Cutting back to the label column first removes the columns of the case shown before, so its
    // values do not show under the new one.
    g.setColonnes(1);
    g.setColonnes(2 * n + 1);
    const int w = reglageCurseur();
    for (int e = 1; e <= n; ++e) {
        marqueurPC(e);
        g.setLargeurColonne(2 * e, w);
    }
    // One empty note per authorisation. colonnePlus and colonneMoins keep this list in step with
    // the columns.
    notes.assign(size_t(n), {});
}

void Fiche::remplirEvenements(int lignes)
{
    Grille& ev = grille1[PageEvenements];
    // Cut back to the header row for the same reason as the columns in formerPC.
    ev.setLignes(1);
    ev.setLignes(lignes + 1);
}

void Fiche::remplir()
{
    // An open editor, list or note frame refers to a cell of the previous content.
    fermerEditeur();
    fermerPopup();
    fermerNote();
    remplirRubriques(PageFiche, &ctx.dossiers.tabFiche);
    remplirRubriques(PageCodes, &ctx.dossiers.tabFicheCodes);
    remplirRubriques(PageSuite, &ctx.dossiers.tabFicheSuite);
    const Grille& g0 = grille1[PageFiche];
    // Read from the grid, so the first page must already be filled. A first page with fewer than
    // four rows gives false.
    clos_ = g0.lignes() >= 4 && !g0.texte(3, 2).empty();

    // One authorisation is laid out even when the case has none, as the columns and the save count
    // on a last one.
    const int n = std::clamp(ctx.dossiers.nbPC, 1, MaxPC);
    formerPC(n);
    Grille& pc = grille1[PagePC];
    for (int e = 1; e <= n; ++e)
        for (int r = 0; r < pc.lignes() && r < 50; ++r) {
            std::string v = rognerChaine(ctx.dossiers.tabPriseEnCharge[size_t(r + 1)][size_t(e)]);
            if (natureRubrique(ctx.dossiers.natPC, r + 1) == '2' && !v.empty())
                v = affichageCode(ctx, rognerChaine(codeRubrique(ctx.dossiers.rubPC, r + 1)), v);
            if (r == LigneNSS) v = nirGroupe(v);
            // A value that starts with this text is shown as blank, and contenu then hands it over
            // as blank.
            if (r == LigneRang && v.rfind("RANG PC", 0) == 0) v.clear();
            if (r == LigneNote) {
                // The note stays out of the grid: the cell only tells that there is one.
                notes[size_t(e - 1)] = v;
                v = v.empty() ? std::string() : std::string("X");
            }
            pc.setTexte(r, 2 * e, v);
        }
    memo = ctx.dossiers.texteMemo;

    Grille& ev = grille1[PageEvenements];
    const int nl = std::clamp(ctx.dossiers.nbEvenements, 0, 20);
    remplirEvenements(nl);
    for (int e = 1; e <= nl; ++e)
        for (int c = 0; c < ev.colonnes() && c < 50; ++c) {
            std::string v = rognerChaine(ctx.dossiers.tabEvenements[size_t(c + 1)][size_t(e)]);
            if (natureRubrique(ctx.dossiers.natEvenements, c + 1) == '2' && !v.empty())
                v = affichageCode(ctx, rognerChaine(codeRubrique(ctx.dossiers.rubEvenements, c + 1)), v);
            ev.setTexte(e, c, v);
        }
    ctx.dossiers.pageFiche = PageFiche;
    // Column 2 is the first value, so typing can start at once.
    grille1[PageFiche].allerA(0, 2);
}

void Fiche::preparerNouveau()
{
    fermerEditeur();
    fermerPopup();
    fermerNote();
    for (int p = PageFiche; p <= PageSuite; ++p) {
        remplirRubriques(p, nullptr);
        Liste l = liste(ctx, p);
        // remplirRubriques colours the mark of a coded rubric when it has a value. Here there are
        // none, so the marks are coloured separately.
        for (int r = 0; r < grille1[size_t(p)].lignes(); ++r)
            if (natureRubrique(*l.nat, r + 1) == '2') grille1[size_t(p)].setCouleurTexte(r, 1, r, 1, Magenta);
    }
    clos_ = false;
    // With a single section there is nothing to choose, so it is filled in, in the displayed form
    // "<1>" plus label from which the save extracts the code 1.
    if (ctx.nbSections == 1) {
        int k = positionRubrique(ctx.dossiers.rubFiche, "ANN1");
        std::string libelle = ctx.tabLibSections.size() > 1 ? ctx.tabLibSections[1] : std::string();
        if (k > 0 && k <= grille1[PageFiche].lignes()) grille1[PageFiche].setTexte(k - 1, 2, "<1>" + libelle);
    }
    formerPC(1);
    Grille& pc = grille1[PagePC];
    for (int r = 0; r < pc.lignes(); ++r) pc.setTexte(r, 2, {});
    int k = positionRubrique(ctx.dossiers.rubPC, "OVD1");
    if (k > 0 && k <= pc.lignes()) pc.setTexte(k - 1, 2, "N");
    memo.clear();
    // Two blank lines under the header are ready for typing.
    remplirEvenements(2);
    Grille& ev = grille1[PageEvenements];
    for (int c = 0; c < ev.colonnes(); ++c)
        if (natureRubrique(ctx.dossiers.natEvenements, c + 1) == '2') ev.setCouleurTexte(1, c, 1, c, Magenta);
    // majFiche is left alone: creerDossier has already set it to "maj", so leaving a new card
    // offers the save even if nothing was typed.
    ctx.dossiers.pageFiche = PageFiche;
    grille1[PageFiche].allerA(0, 2);
}

std::string Fiche::statut() const
{
    const Grille& g = grille1[PageFiche];
    // A first page with fewer rows than asked for gives an empty text here.
    auto v = [&](int r) { return g.lignes() > r ? g.texte(r, 2) : std::string(); };
    return "Dossier numéro "_w + std::to_string(valeur(ctx.numDossier)) + "  " + v(0) + " " + v(1);
}

// ---------------------------------------------------------------- pages

bool Fiche::changerPage(int cellule)
{
    // Whatever is open belongs to a cell of the page being left. It is closed first, and its
    // unconfirmed text dropped, even when the tab turns out to open nothing.
    fermerEditeur();
    fermerPopup();
    fermerNote();
    if (cellule == 0) {
        ctx.dossiers.pageFiche = PageFiche;
        grille1[PageFiche].allerA(0, 2);
        return true;
    }
    if (cellule == 3) {
        ouvrirPC();
        return true;
    }
    return false;
}

void Fiche::ouvrirPC()
{
    ctx.dossiers.pageFiche = PagePC;
    Grille& g = grille1[PagePC];
    const Grille& g0 = grille1[PageFiche];
    // The value column of the last authorisation.
    const int c = 2 * nbPC();
    // Rows 2 to 4 are taken from rows 6 to 8 of the first page, provided all three are blank: one
    // value already there stops the copy, so nothing entered is replaced. The copy does not mark
    // the card as changed.
    if (g.lignes() >= 5 && g0.lignes() >= 9 && rogner(g.texte(2, c)).empty() && rogner(g.texte(3, c)).empty() &&
        rogner(g.texte(4, c)).empty())
        for (int i = 0; i < 3; ++i) g.setTexte(2 + i, c, g0.texte(6 + i, 2));
    if (g.lignes() > 0) g.allerA(0, c);
    // Puts the last authorisation's mark column at the left edge, with its value beside it.
    g.defilerA(g.ligneHaut, c - 1);
}

int Fiche::pcEnVue() const
{
    // Columns 1 and 2 at the left edge both give authorisation 1, and columns 3 and 4 give 2.
    // Column 0, the labels, would give 0 and is raised to 1.
    return std::max(1, (grille1[PagePC].colonneGauche + 1) / 2);
}

// ---------------------------------------------------------------- editing

void Fiche::marquer() { ctx.dossiers.majFiche = "maj"; }
bool Fiche::modifiee() const { return ctx.dossiers.majFiche == "maj"; }

bool Fiche::celluleNote(int r, int c) const
{
    // The grid cell holds just the X, so typing, deleting and the editor refuse it; the note
    // itself is changed through validerNote.
    return ctx.dossiers.pageFiche == PagePC && r == LigneNote && c >= 2 && c % 2 == 0;
}

Fiche::Action Fiche::sourisBas(int r, int c)
{
    const int p = ctx.dossiers.pageFiche;
    if (p < PageFiche || p > PageEvenements) return Action::Rien;
    Grille& g = page();
    if (!g.existe(r, c)) return Action::Rien;
    if (p == PageEvenements) {
        if (r < 1) return Action::Rien;
        g.allerA(r, c);
        // An event cell is its own target: a coded column opens its list, another is simply
        // selected for typing.
        if (g.texte(0, c).find('@') != std::string::npos && ouvrirPopup()) return Action::Popup;
        return Action::Rien;
    }
    if (c < 1) return Action::Rien;
    g.allerA(r, c);
    // A click on a value selects it. The odd columns, the marks, are those that open something.
    if (c % 2 == 0) return Action::Rien;
    if (commenceX(g.texte(r, c))) return ouvrirPopup() ? Action::Popup : Action::Rien;
    // The current cell stays on the mark, where ouvrirNote expects to find it.
    if (p == PagePC && r == LigneNote) return Action::Note;
    if (c + 1 >= g.colonnes()) return Action::Rien;
    // The current cell moves to the value beside the mark, because validerEditeur writes to the
    // current cell.
    g.allerA(r, c + 1);
    texteEditeur = g.texte(r, c + 1);
    editeurOuvert = true;
    return Action::Editeur;
}

Fiche::Action Fiche::entree()
{
    const int p = ctx.dossiers.pageFiche;
    if (p < PageFiche || p > PageEvenements) return Action::Rien;
    Grille& g = page();
    const int r = g.ligne, c = g.colonne;
    if (!g.existe(r, c)) return Action::Rien;
    if (p == PageEvenements) {
        if (g.texte(0, c).find('@') != std::string::npos) return ouvrirPopup() ? Action::Popup : Action::Rien;
        // Enter goes along the event line, then to the start of the next one; on the last cell it
        // stays.
        if (c + 1 < g.colonnes()) g.allerA(r, c + 1);
        else if (r + 1 < g.lignes()) g.allerA(r + 1, 0);
        return Action::Rien;
    }
    // A mark of "." has no keyword, so ouvrirPopup refuses it and nothing happens.
    if (c % 2 == 1) return ouvrirPopup() ? Action::Popup : Action::Rien;
    // Down the value column, then to the top of the next authorisation's values two columns on. On
    // a page of three columns the last row stays where it is.
    if (r + 1 < g.lignes()) g.allerA(r + 1, c);
    else if (c + 2 < g.colonnes()) g.allerA(0, c + 2);
    return Action::Rien;
}

bool Fiche::caractere(int code)
{
    const int p = ctx.dossiers.pageFiche;
    if (!caractereAccepte(code) || p < PageFiche || p > PageEvenements) return false;
    Grille& g = page();
    const int r = g.ligne, c = g.colonne;
    if (!g.existe(r, c)) return false;
    // Events take typed text on the lines below the header, coded columns included. Elsewhere it
    // must be a value column whose mark has no X: coded values come from the list.
    if (p == PageEvenements) {
        if (r < 1) return false;
    } else if (c < 2 || c % 2 == 1 || commenceX(g.texte(r, c - 1)) || celluleNote(r, c)) {
        return false;
    }
    g.setTexte(r, c, g.texte(r, c) + char(code));
    marquer();
    return true;
}

bool Fiche::supprimer()
{
    const int p = ctx.dossiers.pageFiche;
    if (p < PageFiche || p > PageEvenements) return false;
    Grille& g = page();
    const int r = g.ligne, c = g.colonne;
    // Coded values can be cleared here although they cannot be typed. On an empty cell nothing
    // happens and the card is not marked as changed.
    if (!g.existe(r, c) || (p == PageEvenements ? r < 1 : c < 1) || celluleNote(r, c) || g.texte(r, c).empty())
        return false;
    g.setTexte(r, c, {});
    marquer();
    return true;
}

bool Fiche::retourArriere()
{
    const int p = ctx.dossiers.pageFiche;
    if (p < PageFiche || p > PageEvenements) return false;
    Grille& g = page();
    const int r = g.ligne, c = g.colonne;
    if (!g.existe(r, c) || (p == PageEvenements ? r < 1 : c < 1) || celluleNote(r, c) || g.texte(r, c).empty())
        return false;
    std::string t = g.texte(r, c);
    // In cp1252 a character is one byte, so this removes a whole one, accented letters included.
    t.pop_back();
    g.setTexte(r, c, t);
    marquer();
    return true;
}

std::string Fiche::motCle(int p, int c) const
{
    const Grille& g = grille1[size_t(p)];
    std::string source;
    if (p == PageEvenements) {
        const std::string& t = g.texte(0, c);
        // The two spaces stand in for the "X " of a mark, so that the cut below serves both
        // sources: "X SEX1" and a header ending in "@SEX1  " both give "SEX1". A mark of "." is
        // too short and gives an empty keyword.
        source = "  " + rognerChaine(t.size() > 6 ? std::string_view(t).substr(t.size() - 6) : std::string_view(t));
    } else {
        source = rognerChaine(g.texte(g.ligne, c));
    }
    std::string k = source.size() > 2 ? source.substr(2) : std::string();
    if (k == "THE2") k = "THE1";
    return k;
}

bool Fiche::ouvrirPopup()
{
    // Closed first, so a refusal further down leaves no earlier list open.
    fermerPopup();
    const int p = ctx.dossiers.pageFiche;
    if (p < PageFiche || p > PageEvenements) return false;
    Grille& g = page();
    if (!g.existe(g.ligne, g.colonne)) return false;
    std::string k = motCle(p, g.colonne);
    if (k.empty()) return false;
    std::vector<std::string> e;
    for (const EnregCode* c : codes::choix(ctx, k)) e.push_back("<" + c->code + "> " + c->libelle);
    if (e.empty()) return false;
    entreesPopup = std::move(e);
    // Outside the events the list is opened from the mark, and the choice goes into the value to
    // its right.
    colonneCible = p == PageEvenements ? g.colonne : g.colonne + 1;
    popupOuvert = true;
    return true;
}

void Fiche::choisirPopup(int i)
{
    if (!popupOuvert || i < 0 || size_t(i) >= entreesPopup.size()) return;
    Grille& g = page();
    // Copied before fermerPopup, which empties the list it comes from.
    std::string t = entreesPopup[size_t(i)];
    fermerPopup();
    if (!g.existe(g.ligne, colonneCible)) return;
    g.allerA(g.ligne, colonneCible);
    // The value is stored as displayed, code and label together; the save keeps the code alone.
    g.setTexte(g.ligne, g.colonne, t);
    marquer();
    // On to the next rubric or event line, ready for the next entry.
    if (g.ligne + 1 < g.lignes()) g.allerA(g.ligne + 1, g.colonne);
}

void Fiche::fermerPopup()
{
    entreesPopup.clear();
    popupOuvert = false;
}

void Fiche::validerEditeur(const std::string& t)
{
    if (!editeurOuvert) return;
    Grille& g = page();
    // Confirming marks the card as changed even if the text is the same. A call with no editor
    // open is ignored above, so it cannot overwrite the current cell.
    if (g.existe(g.ligne, g.colonne) && !celluleNote(g.ligne, g.colonne)) {
        g.setTexte(g.ligne, g.colonne, t);
        marquer();
    }
    fermerEditeur();
}

void Fiche::fermerEditeur()
{
    editeurOuvert = false;
    texteEditeur.clear();
}

// ---------------------------------------------------------------- care authorisations

bool Fiche::colonnePlus()
{
    if (ctx.dossiers.pageFiche != PagePC) return false;
    const int n = nbPC();
    if (n >= MaxPC) {
        ctx.dlg().message(messageTropDePC(), vb::OKOnly + vb::Exclamation);
        return false;
    }
    marquer();
    Grille& g = grille1[PagePC];
    // With two authorisations, m is 3 and v is 4. The new pair takes columns 5 and 6, which makes
    // 2n + 3 = 7 columns with the labels.
    const int m = 2 * n - 1, v = 2 * n;
    g.setColonnes(2 * n + 3);
    g.setLargeurColonne(m + 2, g.largeurColonne(m));
    g.setLargeurColonne(v + 2, g.largeurColonne(v));
    for (int r = 0; r < g.lignes(); ++r) {
        const std::string& marque = g.texte(r, m);
        g.setTexte(r, m + 2, marque);
        g.setCouleurTexte(r, m + 2, r, m + 2, commenceX(marque) ? Magenta : couleur::Noir);
        // The new authorisation starts as a copy of the last, less five rows that have to be
        // entered afresh. The note row is one of them: its X would announce a note, while the new
        // entry in notes is empty.
        bool garde = r != LigneDebut && r != LigneFin && r != LigneDate20 && r != LigneDemande && r != LigneNote;
        g.setTexte(r, v + 2, garde ? g.texte(r, v) : std::string());
    }
    notes.emplace_back();
    // The lesser of the two keeps the cell inside a grid that has fewer rows.
    if (g.lignes() > 0) g.allerA(std::min(LigneDemande, g.lignes() - 1), v + 2);
    g.defilerA(g.ligneHaut, m + 2);
    return true;
}

void Fiche::colonneMoins()
{
    if (ctx.dossiers.pageFiche != PagePC) return;
    marquer();
    const int n = nbPC();
    // The first authorisation cannot be removed, so there is a last one for ouvrirPC and the save
    // to use.
    if (n < 2) return;
    Grille& g = grille1[PagePC];
    // Drops the last mark and value: three authorisations go from 7 columns to 5.
    g.setColonnes(2 * n - 1);
    notes.pop_back();
    // The current cell and the scroll position may have been in the removed pair. They move to the
    // value and the mark of the authorisation that is now last: columns 4 and 3 when 5 remain.
    if (g.colonne >= g.colonnes()) g.allerA(g.ligne, g.colonnes() - 1);
    if (g.colonneGauche >= g.colonnes()) g.defilerA(g.ligneHaut, g.colonnes() - 2);
}

bool Fiche::ouvrirNote()
{
    Grille& g = grille1[PagePC];
    const int c = g.colonne;
    // The current cell must be on the mark of the note row, as sourisBas leaves it.
    if (ctx.dossiers.pageFiche != PagePC || g.ligne != LigneNote || c % 2 != 1) return false;
    std::string r = cp1252::majuscules(ctx.dlg().motDePasse("Mot de passe ?", "Mot de Passe"));
    // A blank answer counts as giving up, without an error message.
    if (rogner(r).empty()) return false;
    if (!motDePasseNote(ctx, r)) {
        ctx.dlg().message(messageMotDePasse(), vb::OKOnly + vb::Exclamation);
        return false;
    }
    if (notes.size() < size_t(nbPC())) notes.resize(size_t(nbPC()));
    g.allerA(LigneNote, c + 1);
    colonneNote_ = c + 1;
    // c is the odd mark column 2e - 1, so c / 2 is e - 1: column 5 gives entry 2, the third note.
    // validerNote finds the same entry from the value column, as 6 / 2 - 1.
    texteCadre = texteNote(notes[size_t(c / 2)]);
    noteOuverte = true;
    return true;
}

bool Fiche::validerNote(const std::string& t)
{
    if (!noteOuverte) return false;
    const size_t e = size_t(colonneNote_ / 2 - 1);
    // The limit applies to the text as typed, before the 100 characters noteStockee puts in front.
    // After the message the frame stays open, so the text can be shortened.
    if (t.size() > NoteMax) {
        ctx.dlg().message(messageNoteTropLongue(), vb::OKOnly + vb::Exclamation);
        return false;
    }
    notes[e] = noteStockee(t);
    grille1[PagePC].setTexte(LigneNote, colonneNote_, notes[e].empty() ? std::string() : std::string("X"));
    marquer();
    fermerNote();
    return true;
}

void Fiche::fermerNote()
{
    noteOuverte = false;
    // The text leaves memory with the frame.
    sodium_memzero(texteCadre.data(), texteCadre.size());
    // clear() resets the length and need not wipe the bytes, so the zeroing has to come before it.
    texteCadre.clear();
    colonneNote_ = -1;
}

// ---------------------------------------------------------------- slider

int Fiche::minCurseur() const { return disposition::largeur(400, ctx.coefLargeur); }
int Fiche::maxCurseur() const { return disposition::largeur(4500, ctx.coefLargeur); }

int Fiche::reglageCurseur() const
{
    std::string v = ctx.reglages ? ctx.reglages->lire(AppliReglage, sectionReglage(), CleReglage) : std::string();
    // Without a stored setting the widest position is used.
    return v.empty() ? maxCurseur() : int(valeur(v));
}

void Fiche::deplacerCurseur(int v)
{
    Grille& g = grille1[PagePC];
    for (int c = 2; c < g.colonnes(); c += 2) g.setLargeurColonne(c, v);
    // The label column follows the slider within limits: 900 gives 1200, and large values stop at
    // the scaled 1800.
    g.setLargeurColonne(0, std::min(std::max(v, 1200), disposition::largeur(1800, ctx.coefLargeur)));
    // Stored at each move, so reglageCurseur gives the same width to columns laid out later.
    if (ctx.reglages) ctx.reglages->ecrire(AppliReglage, sectionReglage(), CleReglage, std::to_string(v));
}

// ---------------------------------------------------------------- save

ContenuDossier Fiche::contenu() const
{
    ContenuDossier c;
    auto colonne = [&](int p, int col) {
        std::vector<std::string> v;
        const Grille& g = grille1[size_t(p)];
        // Row r becomes entry r, which the save reads as rubric position r + 1.
        for (int r = 0; r < g.lignes(); ++r) v.push_back(g.texte(r, col));
        return v;
    };
    c.fiche = colonne(PageFiche, 2);
    c.codes = colonne(PageCodes, 2);
    c.suite = colonne(PageSuite, 2);
    for (int e = 1; e <= nbPC(); ++e) {
        c.pc.push_back(colonne(PagePC, 2 * e));
        // The cell holds the X alone. The note itself is put in its place, or the save would
        // replace the note by that letter.
        if (size_t(LigneNote) < c.pc.back().size())
            c.pc.back()[LigneNote] = size_t(e - 1) < notes.size() ? notes[size_t(e - 1)] : std::string();
    }
    c.memo = memo;
    const Grille& ev = grille1[PageEvenements];
    // Row 0 is the header. Blank lines are handed over too, so the stored count is that of the
    // rows shown.
    for (int r = 1; r < ev.lignes(); ++r) {
        std::vector<std::string> l;
        for (int k = 0; k < ev.colonnes(); ++k) l.push_back(ev.texte(r, k));
        c.evenements.push_back(std::move(l));
    }
    return c;
}

Fiche::Issue Fiche::quitter(const ActionsQuitter& a)
{
    // Text still in an open editor or note frame is dropped, so the caller has to confirm it
    // before calling this.
    fermerEditeur();
    fermerPopup();
    fermerNote();
    ctx.dossiers.pageFiche = PageFiche;
    if (auto f = validation::valider(ctx, grille1, notes)) {
        // The page and cell at fault are made current before the message, so the user is already
        // there when it closes.
        ctx.dossiers.pageFiche = f->page;
        grille1[size_t(f->page)].allerA(f->ligne, f->colonne);
        if (a.montrerFaute) a.montrerFaute(f->page, f->ligne, f->colonne);
        if (a.bip) {
            a.bip();
            a.bip();
        }
        ctx.dlg().message(f->message, vb::OKOnly + vb::Exclamation, "FICHIER");
        if (f->examinerPC) ctx.dlg().message(validation::messageExaminerPC(), vb::OKOnly);
        return Issue::Reste;
    }
    ContenuDossier c = contenu();
    try {
        // A trial build on a copy, since texteDossier drops trailing empty authorisations from
        // what it is given. A case too long to store is reported here, before the question about
        // saving, and also when nothing was changed.
        ContenuDossier essai = c;
        (void)texteDossier(ctx, essai);
    } catch (const ErreurSysteme& e) {
        if (e.numero() != err::Debordement) throw;
        ctx.dlg().message(messageDossierTropLong(), vb::OKOnly + vb::Exclamation, "FICHIER");
        return Issue::Reste;
    }
    if (ctx.dossiers.majFiche == "maj" &&
        ctx.dlg().message(messageEnregistrer(), vb::YesNo + vb::Question, std::string(echec::NomProgramme)) ==
            vb::Yes) {
        bool fait = false;
        try {
            fait = enregistrerDossier(ctx, c, [&] {
                return ctx.dlg().message(messageModifieAilleurs(ctx.numDossier),
                                         vb::YesNo + vb::Exclamation + vb::DefaultButton2, "FICHIER") == vb::Yes;
            });
        } catch (const ErreurSysteme& e) {
            echec::fatal(ctx.dlg(), echec::bloquante(e.numero()));
        }
        // The save was refused or cancelled: the card stays open and majFiche still says "maj", so
        // the next attempt asks again.
        if (!fait) return Issue::Reste;
    }
    // Also reached when the user answers No: the changes are given up and the card closes.
    ctx.dossiers.majFiche.clear();
    return Issue::Ferme;
}
