/*
 * Picks the teletransmission destination of an invoice and works out where that destination's B2
 * file lies on disk. Both jobs read the rows of ctx.tabTeletrans through parametre, which answers
 * an empty text for a missing row or column, so a short row counts as blank fields. choisir yields
 * a rank, 0 when no row fits, and placeB2 turns a rank into paths built on the root and site code
 * found by racineSite.
 */
#include "billing/destinations.h"

#include <algorithm>

#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"

namespace destinations {

namespace {

bool chiffre(char c) { return c >= '0' && c <= '9'; }

bool contient(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

} // namespace

const std::string& parametre(const Contexte& ctx, int rang, int p)
{
    static const std::string vide;
    if (rang < 1 || size_t(rang) >= ctx.tabTeletrans.size()) return vide;
    const auto& l = ctx.tabTeletrans[size_t(rang)];
    return p >= 0 && size_t(p) < l.size() ? l[size_t(p)] : vide;
}

std::vector<int> sections(std::string_view p)
{
    std::vector<int> r;
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && (p[i] == ',' || p[i] == ' ' || p[i] == '\t')) ++i;
        size_t j = i;
        while (j < p.size() && p[j] != ',' && p[j] != ' ' && p[j] != '\t') ++j;
        std::string_view morceau = p.substr(i, j - i);
        // A piece of odd length ends with a one-character group: "123" gives 12 and 3.
        for (size_t k = 0; k < morceau.size(); k += 2) {
            std::string_view g = morceau.substr(k, 2);
            if (std::any_of(g.begin(), g.end(), chiffre)) r.push_back(int(valeur(g)));
        }
        i = j;
    }
    return r;
}

std::vector<int> groupes(std::string_view texte, size_t largeur)
{
    std::vector<int> r;
    // A group without a digit is skipped yet keeps its width, so "01  03" in twos gives 1 and 3.
    // largeur must be above 0, or k would never advance.
    for (size_t k = 0; k < texte.size(); k += largeur) {
        std::string_view g = texte.substr(k, largeur);
        if (std::any_of(g.begin(), g.end(), chiffre)) r.push_back(int(valeur(g)));
    }
    return r;
}

Choix choisir(const Contexte& ctx, int regime, int caisse, int section)
{
    Choix c;
    c.groupeRegime = "00";
    for (int r = 1; r <= ctx.nbTeletrans; ++r) {
        if (cp1252::majuscules(rognerChaine(parametre(ctx, r, 1))) != cp1252::majuscules(rognerChaine(ctx.extCible)))
            continue;
        if (!contient(groupes(parametre(ctx, r, 3), 2), regime)) continue;
        // Set before the section and caisse tests, so a row they reject still leaves its group in
        // the result; below them it would be lost.
        c.groupeRegime = rognerChaine(parametre(ctx, r, 20));
        if (c.groupeRegime.empty()) c.groupeRegime = "00";
        std::vector<int> s = sections(parametre(ctx, r, 2));
        if (!s.empty() && !contient(s, section)) continue;
        const std::string type = rognerChaine(parametre(ctx, r, 4));
        bool parType = type == "2" && valeur(parametre(ctx, r, 20)) == 1;
        if (!parType && !contient(groupes(parametre(ctx, r, 5), 3), caisse)) continue;
        c.rang = r;
        c.caisse = parametre(ctx, r, 9);
        c.typeIncorrect = type != "1" && type != "2";
        return c;
    }
    return c;
}

RacineSite racineSite(const Contexte& ctx)
{
    RacineSite r;
    const std::string d = cp1252::majuscules(ctx.cheminDonnees);
    // The first "VB" counts, wherever it stands: "D:\APP\VB123\X" gives the root "D:\APP\" and the
    // code "123".
    size_t p = d.find("VB");
    if (p != std::string::npos) {
        r.racine = d.substr(0, p);
        if (r.racine.empty() || r.racine.back() != '\\') r.racine += '\\';
        r.code = d.substr(p + 2, 3);
        return r;
    }
    size_t deuxPoints = d.find(':');
    r.racine = deuxPoints != std::string::npos ? d.substr(0, deuxPoints + 1) + "\\" : std::string("D:\\");
    std::string defaut = "ZEP";
    r.code = ctx.installation ? ctx.installation->lire("facturation/code", defaut) : defaut;
    if (r.code.empty()) r.code = defaut;
    return r;
}

bool nomDossierSimple(std::string_view nom)
{
    if (nom.empty() || nom == "." || nom.find("..") != std::string_view::npos) return false;
    // unsigned char lets accented Windows-1252 letters through; as negative char values they would
    // fall under the 0x20 test.
    for (unsigned char c : nom)
        if (c < 0x20 || c == 0x7f || c == '\\' || c == '/' || c == ':') return false;
    return true;
}

std::optional<PlaceB2> placeB2(const Contexte& ctx, int rang, const std::string& cycle)
{
    // Only 36 ranks have a letter: rank 27 takes '1' and rank 36 takes '0'.
    if (rang < 1 || size_t(rang) > alphabetDestinations.size()) return std::nullopt;
    const std::string logiciel = rognerChaine(parametre(ctx, rang, 16));
    const std::string& finess = parametre(ctx, rang, 0);
    if (!nomDossierSimple(logiciel) || !nomDossierSimple(finess)) return std::nullopt;
    RacineSite rs = racineSite(ctx);
    PlaceB2 p;
    p.dossierLogiciel = rs.racine + logiciel;
    p.dossierB2 = p.dossierLogiciel + "\\" + rs.code;
    p.nom = ctx.extCible + cycle + "-" + std::string(1, alphabetDestinations[size_t(rang - 1)]);
    p.chemin = p.dossierB2 + "\\" + p.nom;
    p.relatif = logiciel + "\\" + rs.code + "\\" + p.nom;
    p.dossierCopie = rs.racine + "WINTRANS\\" + finess;
    p.copie = p.dossierCopie + "\\" + p.nom;
    return p;
}

} // namespace destinations
