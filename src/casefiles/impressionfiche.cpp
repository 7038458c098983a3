/*
 * Prints a case card as one table of four columns, two pairs of label and value side by side.
 * pages copies the value columns out of the card's grids, so the printing works on a snapshot and
 * not on the Fiche. imprimerFiche then reads the two address tables, has table lay out the rows
 * and titre name the document, and sends the result through avecImprimante, which repeats a failed
 * printing until it succeeds or the user gives up.
 */
#include "casefiles/impressionfiche.h"

#include <algorithm>

#include "casefiles/fiche.h"
#include "casefiles/masque.h"
#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/avancement.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace impressionfiche {

namespace {

// DDMMYYYY printed as DD-MM-YYYY; a value of another length as typed.
std::string date(const std::string& v)
{
    if (v.size() != 8) return v;
    return v.substr(0, 2) + "-" + v.substr(2, 2) + "-" + v.substr(4);
}

// Rubrics count from 1 and the vector from 0, so rubric 1 is v[0]. A rubric outside the vector
// reads as empty; the static string keeps the returned reference valid.
const std::string& valeurA(const std::vector<std::string>& v, int k)
{
    static const std::string vide;
    return k >= 1 && size_t(k) <= v.size() ? v[size_t(k) - 1] : vide;
}

const std::string& libelle(const std::array<std::string, 51>& t, int k)
{
    static const std::string vide;
    return k >= 1 && k <= 50 ? t[size_t(k)] : vide;
}

// One label and value pair of the printed table. A hauteur of -1 leaves the row at the grid's own
// height.
struct Rangee {
    std::string libelle, valeur;
    int hauteur = -1;
};

} // namespace

PagesFiche pages(const Fiche& f)
{
    auto colonne = [&](int p, int c) {
        std::vector<std::string> v;
        const Grille& g = f.grille1[size_t(p)];
        // A column the grid lacks gives an empty vector, which valeurA then reads as empty values.
        if (c >= 0 && c < g.colonnes())
            for (int r = 0; r < g.lignes(); ++r) v.push_back(g.texte(r, c));
        return v;
    };
    PagesFiche p;
    p.fiche = colonne(fiche::PageFiche, 2);
    p.codes = colonne(fiche::PageCodes, 2);
    p.suite = colonne(fiche::PageSuite, 2);
    // The value columns of this page lie two apart, so the one printed follows nbPC: 1 gives
    // column 2, 3 gives column 6.
    p.pc = colonne(fiche::PagePC, 2 * f.nbPC());
    return p;
}

std::vector<LigneAdresse> lireCentres(Contexte& ctx)
{
    const std::string chemin = tables::chemin(ctx, "centres");
    fl::Contenu c = fl::lireTable(ctx.fs(), chemin, fl::UnCompte(8), fl::Style::Flux);
    // A negative record count becomes an empty table; cast straight to size_t it would ask for a
    // huge one.
    std::vector<LigneAdresse> r(size_t(std::max<int64_t>(0, c.nbEnreg())));
    for (int64_t i = 0; i < c.nbEnreg(); ++i)
        for (int k = 0; k < 8; ++k) r[size_t(i)][size_t(k)] = rognerChaine(c.valeur(i, k));
    return r;
}

// NEWADR takes precedence when it exists and holds at least one byte; otherwise the adresses table
// is read. Row 0 of NEWADR is skipped, and a row with fewer than eight columns leaves its last
// fields empty.
std::vector<LigneAdresse> lireCaisses(Contexte& ctx)
{
    const std::string courant = tables::chemin(ctx, "NEWADR");
    std::vector<LigneAdresse> r;
    if (ctx.fs().estFichier(courant) && ctx.fs().longueur(courant) >= 1) {
        Grille g(1, 10, 1, 0);
        tg::charger(g, ctx.fs().lireTout(courant));
        for (int l = 1; l < g.lignes(); ++l) {
            LigneAdresse a;
            for (int k = 0; k < 8 && k < g.colonnes(); ++k) a[size_t(k)] = rognerChaine(g.texte(l, k));
            r.push_back(std::move(a));
        }
        return r;
    }
    fl::Contenu c = fl::lireTable(ctx.fs(), tables::chemin(ctx, "adresses"), fl::UnCompte(8), fl::Style::Flux);
    r.resize(size_t(std::max<int64_t>(0, c.nbEnreg())));
    for (int64_t i = 0; i < c.nbEnreg(); ++i)
        for (int k = 0; k < 8; ++k) r[size_t(i)][size_t(k)] = rognerChaine(c.valeur(i, k));
    return r;
}

// The first line whose fields 1 and 2 match as numbers wins. Its fields 3 to 7 are joined without
// the empty ones: "A", "" and "B" give "<A> <B> " with a closing space. No match gives an empty
// string, so the cell shows the number alone.
std::string adresse(const std::vector<LigneAdresse>& table, int64_t regime, int64_t numero)
{
    for (const LigneAdresse& l : table) {
        if (valeur(l[1]) != regime || valeur(l[2]) != numero) continue;
        std::string r;
        for (int k = 3; k < 8; ++k)
            if (!l[size_t(k)].empty()) r += "<" + l[size_t(k)] + "> ";
        return r;
    }
    return {};
}

// Takes the number between the first character and the first '>': in "<12> abc" the '>' is at 3,
// so two characters from position 1 give 12. Without a '>' the whole text is converted.
int64_t regimeAffiche(const std::string& v)
{
    if (v.empty()) return 0;
    size_t p = v.find('>');
    if (p == std::string::npos) return valeur(v);
    return valeur(p >= 1 ? std::string_view(v).substr(1, p - 1) : std::string_view());
}

Grille table(const Contexte& ctx, const PagesFiche& p, const std::vector<LigneAdresse>& centres,
             const std::vector<LigneAdresse>& caisses)
{
    std::vector<Rangee> gauche, droite;
    for (int r = 1; r <= nbRubriques(ctx.dossiers.rubFiche); ++r) {
        std::string v = valeurA(p.fiche, r);
        if (r >= 3 && r <= 5) v = date(v);
        gauche.push_back({libelle(ctx.dossiers.tabLibFiche, r), v});
    }
    gauche.push_back({});
    for (int r = 1; r <= nbRubriques(ctx.dossiers.rubCodes); ++r)
        gauche.push_back({libelle(ctx.dossiers.tabLibCodes, r), valeurA(p.codes, r)});

    for (int r = 1; r <= nbRubriques(ctx.dossiers.rubSuite); ++r)
        droite.push_back({libelle(ctx.dossiers.tabLibSuite, r), valeurA(p.suite, r)});
    droite.push_back({});
    // Rubrics 11 and 13 need the regime held in rubric 17, so it is read before the loop reaches
    // them.
    const int64_t regime = regimeAffiche(valeurA(p.pc, 17));
    for (int r = 1; r <= nbRubriques(ctx.dossiers.rubPC); ++r) {
        std::string v = valeurA(p.pc, r);
        int h = -1;
        switch (r) {
        case 10: case 15: case 16: case 20: case 22:
            v = date(v);
            break;
        case 11:
            // The lookup takes the number from v before the address is appended to it.
            v += adresse(centres, regime, valeur(v));
            h = hauteurAdresse;
            break;
        case 13:
            v += adresse(caisses, regime, valeur(v));
            h = hauteurAdresse;
            break;
        default:
            break;
        }
        droite.push_back({libelle(ctx.dossiers.tabLibPC, r), v, h});
    }

    // The longer side sets the row count: 31 rows on the left and 35 on the right give 35, the
    // last four with empty left cells.
    const size_t n = std::max(gauche.size(), droite.size());
    Grille g(int(n), 4, 0, 0);
    g.police = "Arial";
    g.taillePolice = taillePolice;
    g.policeGrasse = false;
    // The address lines run onto the lines of their tall row; elsewhere a text too long
    // for its cell shows its first line.
    g.retourLigne = true;
    for (int c = 0; c < 4; ++c) {
        g.setLargeurColonne(c, largeursTable[c]);
        g.setAlignementColonne(c, aligne::GaucheCentre);
    }
    for (size_t i = 0; i < n; ++i) {
        if (i < gauche.size()) {
            g.cellule(int(i), 0).texte = gauche[i].libelle;
            g.cellule(int(i), 1).texte = gauche[i].valeur;
        }
        if (i < droite.size()) {
            g.cellule(int(i), 2).texte = droite[i].libelle;
            g.cellule(int(i), 3).texte = droite[i].valeur;
            if (droite[i].hauteur >= 0) g.setHauteurLigne(int(i), droite[i].hauteur);
        }
    }
    g.touche();
    return g;
}

std::string texteDate(const DateHeure& d)
{
    return zeros(d.jour, 2) + "/" + zeros(d.mois, 2) + "/" + zeros(d.annee, 4);
}

std::string texteHeure(const DateHeure& d)
{
    return zeros(d.heure, 2) + ":" + zeros(d.minute, 2) + ":" + zeros(d.seconde, 2);
}

// At exactly midnight the time is left out; one second later it shows as 00:00:01.
std::string texteGeneral(const DateHeure& d)
{
    if (d.heure == 0 && d.minute == 0 && d.seconde == 0) return texteDate(d);
    return texteDate(d) + " " + texteHeure(d);
}

std::string titre(const Contexte& ctx)
{
    // One reading of the clock serves both parts, so date and time cannot fall on either side of
    // midnight.
    const DateHeure m = ctx.horloge->maintenant();
    return "Fiche" + nombreTexte(valeur(ctx.numDossier)) + " (" + texteDate(m) + " à "_w + texteHeure(m) + ")";
}

// Each retry calls impression again from its beginning, so the callback must be repeatable; the
// unfinished document is dropped first. A missing printer is thrown inside the try to reach the
// same catch. Errors that are not the printer's go on to the caller. Returns false only when the
// user answers "*".
bool avecImprimante(Contexte& ctx, const std::function<void(Imprimante&)>& impression)
{
    for (;;) {
        try {
            if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
            impression(*ctx.imprimante);
            return true;
        } catch (const ErreurSysteme& e) {
            if (!echec::estErreurImprimante(e.numero())) throw;
            if (ctx.imprimante) {
                try {
                    ctx.imprimante->annulerDocument();
                } catch (const ErreurSysteme&) {
                    // The printer that failed may fail again at dropping its document.
                }
            }
            ctx.avancement->pointeurNormal();
            ctx.dlg().message(echec::imprimante(e.numero()), vb::OKOnly + vb::Critical);
            // Ending the program here would lose the card's unsaved changes.
            if (rogner(ctx.dlg().saisie(std::string(echec::InviteImprimante))) == "*") return false;
        }
    }
}

bool imprimerFiche(Contexte& ctx, const PagesFiche& p)
{
    Sablier sablier(*ctx.avancement);
    std::vector<LigneAdresse> centres, caisses;
    std::string chemin;
    try {
        // Set before each read, so that the message can still name a table when the error carries
        // no path.
        chemin = tables::chemin(ctx, "centres");
        echec::avecOccupe(ctx.dlg(), [&] { centres = lireCentres(ctx); }, echec::messageOccupe());
        chemin = tables::chemin(ctx, "NEWADR");
        echec::avecOccupe(ctx.dlg(), [&] { caisses = lireCaisses(ctx); }, echec::messageOccupe());
    } catch (const ErreurSysteme& e) {
        ctx.avancement->pointeurNormal();
        ctx.dlg().message(echec::bloquante(e.chemin().empty() ? chemin : e.chemin(), e.numero()), vb::Critical);
        return false;
    }
    // Table and title are built once, outside the retry loop, so a repeated printing carries the
    // same content and time.
    const Grille t = table(ctx, p, centres, caisses);
    const std::string nom = titre(ctx);
    return avecImprimante(ctx, [&](Imprimante& imp) {
        t.imprimer(imp, nom, OrientationGrille::Portrait, 100, 300);
    });
}

} // namespace impressionfiche
