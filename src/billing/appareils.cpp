/*
 * Turns the text of an appliance list into checked rows and error messages. lire loads the text
 * into a grid, skips the heading and takes each later line through its checks in column order; the
 * first check that fails adds one message naming the line and drops it. An amount dated before
 * 2002 passes through francsEnCentimes before it is stored. The text comes from the caller: chemin
 * only builds the path.
 */
#include "billing/appareils.h"

#include <algorithm>

#include "common/montants.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace appareils {

std::string chemin(const Contexte& ctx) { return ctx.cheminDonnees + "\\appareil." + ctx.extCible; }

int64_t francsEnCentimes(int64_t f)
{
    // f / 6.55957 in whole arithmetic, half away from zero.
    const int64_t num = f * 100000, den = 655957;
    // 100.00 francs come in as 10000: 1000000000 / 655957 gives 1524, remainder 321532. Twice the
    // remainder is below 655957, so the result stays 1524, that is 15.24 euros.
    const int64_t q = num / den, r = num % den;
    if (2 * (r < 0 ? -r : r) >= den) return q + (num < 0 ? -1 : 1);
    return q;
}

namespace {

bool chiffres(std::string_view s)
{
    // The empty test matters: all_of alone is true for an empty text.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

Lecture lire(std::string_view texte, int64_t nbDossiers)
{
    Lecture l;
    l.grille = Grille(0, 8);
    tg::charger(l.grille, texte);
    // Cells 0 to 6 are read below, so a narrower text is widened first.
    if (l.grille.colonnes() < 8) l.grille.setColonnes(8);
    for (int r = 1; r < l.grille.lignes(); ++r) {
        auto cell = [&](int c) { return rognerChaine(l.grille.texte(r, c)); };
        const std::string premier = cell(0);
        // "0" and "000" are skipped in silence, while "abc" goes on to be refused with a message.
        if (premier.empty() || (chiffres(premier) && valeur(premier) == 0)) continue;
        auto refus = [&](const std::string& pourquoi) {
            l.erreurs.push_back("Fichier appareil ligne " + std::to_string(r + 1) + " refusée : "_w + pourquoi);
        };
        // The length counts leading zeros, so "000012" is refused even though its value is 12.
        if (!chiffres(premier) || premier.size() > 5 || valeur(premier) > nbDossiers) {
            refus("numéro de dossier <"_w + premier + ">");
            continue;
        }
        Ligne a;
        a.ligne = r + 1;
        a.dossier = valeur(premier);
        auto d = dates::lireJJMMAAAA(cell(3));
        if (!d) {
            refus("date <" + cell(3) + ">");
            continue;
        }
        a.date = *d;
        auto m = montants::lire(cell(4));
        if (!m) {
            refus("montant <" + cell(4) + ">");
            continue;
        }
        // The date of the row decides the currency: 31/12/2001 is still francs, 01/01/2002 is
        // already euro cents.
        a.centimes = a.date.annee < 2002 ? francsEnCentimes(*m) : *m;
        a.code = cell(5);
        if (a.code.empty() || a.code.size() > 5) {
            refus("code acte <" + a.code + ">");
            continue;
        }
        const std::string taux = cell(6);
        if (!chiffres(taux) || taux.size() > 3) {
            refus("taux <" + taux + ">");
            continue;
        }
        a.taux = valeur(taux);
        l.lignes.push_back(std::move(a));
    }
    return l;
}

} // namespace appareils
