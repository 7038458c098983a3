/*
 * Changes one row of the month grid, either its listed days or its section. Both edits check the
 * row, change the record in the month file through modifierEnreg, and touch the grid only when a
 * record comes back, so a failed write leaves the row as it was. appliquerJours does not check its
 * day numbers again; joursDeListe is what holds them to 1..31.
 */
#include "attendance/listejours.h"

#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {



bool ligneCas(const EcranMois& ecran, int ligne)
{
    const Grille& g = ecran.grille1;
    // The header row has no record, and a deleted slot is no case's line.
    return ligne >= 1 && ligne < g.lignes() && ecran.cle(ligne) >= 1 &&
           valeur(g.texte(ligne, EcranMois::ColNumero)) >= 1;
}

} // namespace

// With the closing comma added, each item ends at a comma and the loop needs no special last step:
// "3,10" becomes "3,10,", gives 3 then 10, and stops when no comma is left.
std::optional<std::vector<int>> joursDeListe(std::string_view texte)
{
    std::string t = rognerChaine(texte);
    std::vector<int> jours;
    if (t.empty()) return jours;
    if (t.back() != ',') t += ',';
    size_t debut = 0;
    for (size_t p = t.find(','); p != std::string::npos; p = t.find(',', debut)) {
        int64_t d = valeurArrondie(std::string_view(t).substr(debut, p - debut));
        // One bad item refuses the whole list, so a half-valid list is never applied. "3,,5" fails
        // here on its empty item.
        if (d < 1 || d > 31) return std::nullopt;
        jours.push_back(int(d));
        debut = p + 1;
    }
    return jours;
}

std::string legendeListe(const Contexte& ctx, const EcranMois& ecran, int ligne)
{
    std::string bouton = ctx.modeSaisie == "P" ? "3-Présences"_w : "3-Absences";
    const Grille& g = ecran.grille1;
    return bouton + " de " + g.texte(ligne, EcranMois::ColDossier) + " " + g.texte(ligne, EcranMois::ColNumero);
}

std::string legendeSection(const EcranMois& ecran, int ligne)
{
    const Grille& g = ecran.grille1;
    return g.texte(ligne, EcranMois::ColDossier) + " " + g.texte(ligne, EcranMois::ColNumero);
}

// Row 0 is the header and can never be a case row, so 0 is free to mean that none was found.
int ligneCasSuivante(const EcranMois& ecran, int depuis)
{
    const Grille& g = ecran.grille1;
    for (int r = std::max(depuis, 1); r < g.lignes(); ++r)
        if (g.ligneVisible(r) && ligneCas(ecran, r)) return r;
    return 0;
}

bool appliquerJours(Contexte& ctx, EcranMois& ecran, int ligne, const std::vector<int>& jours)
{
    if (!ligneCas(ecran, ligne)) return false;
    const bool modeP = ctx.modeSaisie == "P";
    const char code = modeP ? 'P' : 'A';
    std::optional<EnregAD> e;
    try {
        // Only the listed days are written: what another workstation entered on the
        // other days of the record stays.
        e = modifierEnreg(ctx, ecran.chemin(), ecran.cle(ligne), [&](EnregAD& enr) {
            for (int d : jours) enr.setCode(d, code);
        });
    } catch (const ErreurSysteme& err) {
        montrerErreurMois(ctx, err);
        return false;
    }
    if (!e) return false;
    ecran.montrerEnreg(ligne, *e);
    Grille& g = ecran.grille1;
    // Day d sits in column ColJour1 + d - 1, so day 1 falls on ColJour1 itself.
    for (int d : jours) {
        auto& cel = g.cellule(ligne, EcranMois::ColJour1 + d - 1);
        cel.texte = std::string(1, code);
        cel.texteCouleur = modeP ? couleurAD::noir : couleurAD::rouge;
    }
    // The totals are counted again from all 31 cells, not adjusted, because a listed day may
    // already have held a code. Codes outside the two groups count in neither total.
    int p = 0, a = 0;
    for (int c = EcranMois::ColJour1; c <= EcranMois::ColJour31; ++c) {
        const std::string& t = g.texte(ligne, c);
        if (t == "X" || t == "P" || t == "S") ++p;
        else if (t == "A" || t == "C") ++a;
    }
    g.setTexte(ligne, EcranMois::ColP, std::to_string(p));
    g.setTexte(ligne, EcranMois::ColA, std::to_string(a));
    g.touche();
    return true;
}

IssueSection changerSection(Contexte& ctx, EcranMois& ecran, int ligne, std::string_view texte)
{
    std::string t = rognerChaine(texte);
    int64_t s = valeur(t);
    // Only a whole section number: bytes 6-7 hold two characters.
    bool entier = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
    // The digits-only test refuses texts such as "3a" or "2.5", whose leading number alone would
    // pass the range test.
    if (!entier || s < 1 || s > ctx.nbSections) return IssueSection::Refusee;
    if (!ligneCas(ecran, ligne)) return IssueSection::NonEcrite;
    // Rebuilt from the number, so a typed "07" is stored and shown as "7".
    const std::string section = std::to_string(s);
    std::optional<EnregAD> e;
    try {
        e = modifierEnreg(ctx, ecran.chemin(), ecran.cle(ligne), [&](EnregAD& enr) { enr.setSection(section); });
    } catch (const ErreurSysteme& err) {
        montrerErreurMois(ctx, err);
        return IssueSection::NonEcrite;
    }
    if (!e) return IssueSection::NonEcrite;
    ecran.montrerEnreg(ligne, *e);
    ecran.grille1.setTexte(ligne, EcranMois::ColS, section);
    return IssueSection::Ecrite;
}
