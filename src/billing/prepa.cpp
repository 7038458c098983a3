/*
 * Fills the tables of the Contexte that billing reads: the letters, the caisse table, the B2
 * layouts and the forfait table. prepa takes the caisses from NEWADR when that file has content,
 * and from the older adresses file otherwise. chercheCaisse then searches the table by regime and
 * caisse, while plus adds a row to it and rewrites NEWADR. In tabCaisses row 0 and column 0 stay
 * empty, so rows and columns count from 1 and nbCaisses is the number of the last row.
 */
#include "billing/prepa.h"

#include <algorithm>

#include "billing/b2.h"
#include "billing/forfait.h"
#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace facturation {

std::string cheminNewadr(const Contexte& ctx)
{
    return ctx.cheminDonnees + "\\tables\\NEWADR." + ctx.extTables;
}

std::string cheminAdresses(const Contexte& ctx)
{
    return ctx.cheminDonnees + "\\tables\\adresses.sss";
}

namespace {

void lireNewadr(Contexte& ctx, const std::string& chemin)
{
    Grille g(1, 10, 1, 0);
    tg::charger(g, ctx.fs().lireTout(chemin));
    // Row 0 of the grid is its fixed head row, so a grid of n + 1 rows gives n caisses, numbered
    // as in the grid.
    int n = g.lignes() - 1;
    std::vector<std::array<std::string, 11>> t(size_t(n) + 1);
    for (int r = 1; r <= n; ++r)
        for (int c = 0; c < 10; ++c) t[size_t(r)][size_t(c) + 1] = rognerChaine(g.texte(r, c));
    ctx.tabCaisses = std::move(t);
    ctx.nbCaisses = n;
}

void lireAdresses(Contexte& ctx, const std::string& chemin)
{
    std::string o = ctx.fs().lireTout(chemin);
    // An empty file leaves the empty table that prepa set just before.
    if (o.empty()) return;
    // The count must be a number: blanks and digits only.
    std::string_view compte = std::string_view(o).substr(0, 5);
    for (char c : compte)
        if ((c < '0' || c > '9') && c != ' ')
            throw ErreurSysteme(err::TypeIncompatible, chemin, "nombre de caisses illisible");
    fl::Forme f;
    f.valeursParEnreg = 8;
    auto c = fl::lireFlux(o, f);
    int n = int(c.compte1);
    std::vector<std::array<std::string, 11>> t(size_t(n) + 1);
    // The eight values of a record go to columns 1 to 8; columns 9 and 10 stay empty. Record 2
    // starts at value 8.
    for (int r = 1; r <= n; ++r)
        for (int k = 0; k < 8; ++k) t[size_t(r)][size_t(k) + 1] = c.valeurs[size_t(r - 1) * 8 + size_t(k)];
    ctx.tabCaisses = std::move(t);
    ctx.nbCaisses = n;
}

} // namespace

void prepa(Contexte& ctx)
{
    std::string chemin;
    try {
        for (int i = 1; i <= 26; ++i) ctx.tabLettres[size_t(i)] = std::string(1, char('A' + i - 1));

        ctx.tabCaisses.assign(1, {});
        ctx.nbCaisses = 0;
        try {
            chemin = cheminNewadr(ctx);
            if (ctx.fs().estFichier(chemin) && ctx.fs().longueur(chemin) >= 1) {
                lireNewadr(ctx, chemin);
            } else {
                chemin = cheminAdresses(ctx);
                if (ctx.fs().estFichier(chemin)) lireAdresses(ctx, chemin);
            }
        } catch (const ErreurSysteme& e) {
            // Only this error is absorbed, and the start-up goes on with an empty table; other
            // errors reach the outer handler, which ends the program.
            if (e.numero() != err::AccesChemin) throw;
            ctx.tabCaisses.assign(1, {});
            ctx.nbCaisses = 0;
        }

        // Without this, a failure in the two steps below would be shown with the path of the
        // caisse file.
        chemin.clear();
        for (const auto& m : b2::preparerDispositions(ctx)) ctx.dlg().message(m);

        forfait::charger(ctx);
    } catch (const ErreurSysteme& e) {
        ctx.dlg().message(chemin + " Module prépa Erreur no "_w + nombreTexte(int64_t(e.numero())), vb::Critical);
        throw FinProgramme("prepa");
    }
}

int chercheCaisse(const Contexte& ctx, int regime, int caisse)
{
    for (int r = 1; r <= ctx.nbCaisses && r < int(ctx.tabCaisses.size()); ++r) {
        const auto& l = ctx.tabCaisses[size_t(r)];
        // Compared by value, so that "01" in the table matches regime 1.
        if (valeur(l[2]) == regime && valeur(l[3]) == caisse) return r;
    }
    return 0;
}

void plus(Contexte& ctx, int regime, int caisse)
{
    const std::string chemin = cheminNewadr(ctx);
    std::array<std::string, 11> nouvelle{};
    nouvelle[2] = std::to_string(regime);
    nouvelle[3] = std::to_string(caisse);
    nouvelle[4] = nouvelle[5] = nouvelle[6] = "?";

    if (ctx.tabCaisses.empty()) ctx.tabCaisses.assign(1, {});
    // Brings the table to row 0 plus exactly nbCaisses rows, which begin() + 1 below needs.
    ctx.tabCaisses.resize(size_t(ctx.nbCaisses) + 1);
    std::vector<std::array<std::string, 11>> lignes(ctx.tabCaisses.begin() + 1, ctx.tabCaisses.end());
    lignes.push_back(nouvelle);
    auto cle = [](const std::array<std::string, 11>& l) {
        // Trimmed first: a value of the older file with a blank after it would sort out of
        // numeric order.
        return cp1252::majuscules(aDroite(rogner(l[2]), 3) + aDroite(rogner(l[3]), 4));
    };
    // Right-aligned text sorts as numbers do: regime 2 is "  2" and comes before " 10". Rows with
    // equal keys keep their order, the new one last.
    std::stable_sort(lignes.begin(), lignes.end(),
                     [&](const auto& a, const auto& b) { return cle(a) < cle(b); });

    // The regime and caisse go back without the blanks of their sort key, which also takes
    // off those that a row read from the older file carried.
    Grille g(0, 10);
    for (auto l : lignes) {
        l[2] = rognerChaine(l[2]);
        l[3] = rognerChaine(l[3]);
        g.ajouterLigne(std::vector<std::string>(l.begin() + 1, l.end()));
    }
    // Written before the new row joins the table: if saving throws, neither tabCaisses nor
    // nbCaisses counts it.
    tg::sauver(ctx.fs(), chemin, g, false);

    // The table in memory keeps the new row last; the sorted order is the file's.
    ctx.tabCaisses.push_back(nouvelle);
    ctx.nbCaisses += 1;
}

} // namespace facturation
