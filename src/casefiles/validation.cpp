/*
 * Checks the grids of a case and returns the first fault met, or nothing when every checked cell
 * passes. valider walks pages 0 to 3 down their value columns, then the events grid, where rubrics
 * run across the columns instead. Each visited cell is trimmed, judged by regles according to page
 * and rubric code, written back, and measured against longueurMax. Since the grids are modified
 * during the walk, a fault leaves the cells after it as they were typed.
 */
#include "casefiles/validation.h"

#include "casefiles/enregistrement.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace validation {

namespace {

bool lettre(std::string_view v)
{
    // Only the first character counts, in either case.
    if (v.empty()) return false;
    char c = cp1252::majuscules(v.substr(0, 1))[0];
    return c >= 'A' && c <= 'Z';
}

// At least five characters, the first five a number.
bool codePostal(std::string_view v)
{
    // "75001 PARIS" passes on its first five characters; "7500" is refused for length before the
    // conversion.
    if (v.size() < 5) return false;
    bool numerique = false;
    valeurTri(v.substr(0, 5), &numerique);
    return numerique;
}

// The rules of one cell of a page (grid 0..4) for the trimmed rubric code; v may be
// rewritten (the NIR). True when the value passes.
bool regles(int page, std::string_view code, char nature, std::string& v)
{
    const bool vide = v.empty();
    if (page == 0) {
        // These tests come before the early return for empty values, which makes the three rubrics
        // mandatory on page 0; NOM2 on page 3 is tested after it and may stay empty.
        if (code == "NOM1" && !lettre(v)) return false;
        if ((code == "ANN1" || code == "DAT1") && vide) return false;
    }
    // A filled value of nature '2' must hold the '>' that longueurStockee looks for to measure the
    // code alone.
    if (nature == '2' && !vide && v.find('>') == std::string::npos) return false;
    if (vide) return true;
    switch (page) {
    case 0:
        if ((code == "DAT1" || code == "DAT2" || code == "DAT3") && !dateValide(v)) return false;
        if (code == "ADR3" && !codePostal(v)) return false;
        break;
    case 3:
        if (code == "NOM2" && !lettre(v)) return false;
        if (code == "ADR6" && !codePostal(v)) return false;
        if (code == "NSS1") {
            std::string n = dossiers::normaliser(v);
            if (n.size() > 13) return false;
            // The normalised form goes back to the grid through cellule; a refused number stays as
            // typed, so the user sees their own entry.
            v = n;
        }
        if (code == "CLE1" && v.size() > 2) return false;
        if (code == "CEN1" && v.size() > 4) return false;
        if (code == "CAI1" && v.size() > 3) return false;
        if (code == "OVD1") {
            std::string m = cp1252::majuscules(v);
            // Either case is accepted, and the cell keeps the case typed since only the copy is
            // converted.
            if (m != "Y" && m != "O" && m != "N") return false;
        }
        if (code == "TAU1") {
            int64_t t = valeur(v);
            // Both bounds are accepted: 20 and 100 pass, 19 and 101 do not.
            if (t < 20 || t > 100) return false;
        }
        if ((code == "DAT4" || code == "DAT5" || code == "DAT6" || code == "DAT7" || code == "DAT22") &&
            !dateValide(v))
            return false;
        break;
    case 4:
        if (code == "MED1" && !dateValide(v)) return false;
        break;
    }
    return true;
}

// What the save stores for a value.
size_t longueurStockee(const std::string& v, char nature)
{
    // Only the code is stored for such a value, so a long label beside it does not count towards
    // the limit.
    if (nature == '2' && v.find('>') != std::string::npos) return codeSeul(v).size();
    return v.size();
}

} // namespace

bool dateValide(std::string_view v)
{
    if (v.size() != 8) return false;
    int64_t j = valeur(v.substr(0, 2)), m = valeur(v.substr(2, 2)), a = valeur(v.substr(4, 4));
    // The month must be checked before it indexes the table below, whose slot 0 is a filler.
    if (m < 1 || m > 12 || a < 1900 || a > 2040) return false;
    static const int jours[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 29022024 passes because 2024 divides by 4 and gives a maximum of 29; 31042024 fails against
    // April's 30.
    int64_t max = m == 2 && a % 4 == 0 ? 29 : jours[m];
    return j >= 1 && j <= max;
}

std::string messageErreur(int numeroPage, std::string_view libelle)
{
    return "Erreur Page " + nombreTexte(numeroPage) + " " + rognerChaine(libelle);
}

std::string messageExaminerPC() { return "Examiner toutes les prises en charge successives !!!!"; }

std::string messageTropLong()
{
    return "Texte trop long : "_w + std::to_string(longueurMax) + " caractères au plus"_w;
}

std::optional<Faute> valider(const Contexte& ctx, std::array<Grille, 6>& g, const std::vector<std::string>& notes)
{
    const std::string* listes[4] = {&ctx.dossiers.rubFiche, &ctx.dossiers.rubCodes, &ctx.dossiers.rubSuite, &ctx.dossiers.rubPC};
    const std::string* natures[4] = {&ctx.dossiers.natFiche, &ctx.dossiers.natCodes, &ctx.dossiers.natSuite, &ctx.dossiers.natPC};
    const std::array<std::string, 51>* libelles[4] = {&ctx.dossiers.tabLibFiche, &ctx.dossiers.tabLibCodes, &ctx.dossiers.tabLibSuite,
                                                      &ctx.dossiers.tabLibPC};
    auto libelle = [](const std::array<std::string, 51>& t, int k) {
        // Label slots run from 1 to 50; a rubric outside them gets an empty label instead of a
        // read past the array.
        return k >= 1 && k <= 50 ? t[size_t(k)] : std::string();
    };
    // One cell: trimmed, the rules, the stored length.
    auto cellule = [&](int p, Grille& gr, int r, int c, std::string_view code, char nature, const std::string& lib,
                       const std::string* stocke) -> std::optional<Faute> {
        std::string v = rognerChaine(gr.texte(r, c));
        bool ok = regles(p, code, nature, v);
        // Written back even when the value fails, so the grid shows the trimmed text.
        gr.setTexte(r, c, v);
        // When a stored text is supplied, its length is measured in place of the cell's, while the
        // rules still judge the cell.
        if (ok && (stocke ? stocke->size() : longueurStockee(v, nature)) <= longueurMax) return std::nullopt;
        Faute f{p, r, c, messageErreur(p + 1, lib), p == 3};
        // The length line is added only when the rules passed, which tells the two kinds of fault
        // apart.
        if (ok) f.message += std::string(echec::CRLF) + messageTropLong();
        return f;
    };

    for (int p = 0; p < 4; ++p) {
        Grille& gr = g[size_t(p)];
        const int n = std::min(gr.lignes(), nbRubriques(*listes[p]));
        if (p == 0) {
            bool vide = true;
            for (int r = 0; r < n && vide; ++r)
                if (r != 15 && !rogner(gr.texte(r, 2)).empty()) vide = false;
            // A first page with nothing in column 2, row 15 aside, is skipped whole; otherwise its
            // mandatory rubrics would raise a fault.
            if (vide) continue;
        }
        // Values sit in every second column from 2.
        for (int c = 2; c < gr.colonnes(); c += 2) {
            for (int r = 0; r < n; ++r) {
                std::string code = rognerChaine(codeRubrique(*listes[p], r + 1));
                const std::string* note = nullptr;
                // Row 22 of page 3 has its full text in notes, one per value column: column 2
                // gives index 0, column 4 index 1, column 6 index 2. A column without a note is
                // measured by its cell.
                if (p == 3 && r == 22 && size_t(c / 2 - 1) < notes.size()) note = &notes[size_t(c / 2 - 1)];
                if (auto f = cellule(p, gr, r, c, code, natureRubrique(*natures[p], r + 1),
                                     libelle(*libelles[p], r + 1), note))
                    return f;
            }
            if (p != 3) break; // one value column
        }
    }
    Grille& ev = g[4];
    // Row 0 is left out, and column c holds rubric c + 1, as the rubric lists count from 1.
    const int ne = std::min(ev.colonnes(), nbRubriques(ctx.dossiers.rubEvenements));
    for (int r = 1; r < ev.lignes(); ++r)
        for (int c = 0; c < ne; ++c)
            if (auto f = cellule(4, ev, r, c, rognerChaine(codeRubrique(ctx.dossiers.rubEvenements, c + 1)),
                                 natureRubrique(ctx.dossiers.natEvenements, c + 1), libelle(ctx.dossiers.tabLibEvenements, c + 1),
                                 nullptr))
                return f;
    return std::nullopt;
}

} // namespace validation
