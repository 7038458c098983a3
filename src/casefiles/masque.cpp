/*
 * Loads the rubric dictionary and the index definitions into ctx.dossiers, and takes the case
 * count at start-up. For each block type, chargerMasque fills parallel tables: a string of
 * 6-character codes, a string with one nature character per code (none for the memo), and an array
 * of labels. The rank of a rubric, counted from 1, links the three, and positionRubrique,
 * codeRubrique and natureRubrique convert to and from it. chargerInverse fills tabInverses and
 * reports whether the number of definitions is the expected one.
 */
#include "casefiles/masque.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "casefiles/magasin.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

std::string code6(std::string_view tige, std::string_view suffixe)
{
    // Each half is fitted to three characters, so "TAX" and "1" give "TAX1  ". The fixed width is
    // what lets the lists be searched in steps of 6.
    return aGauche(tige, 3) + aGauche(suffixe, 3);
}

// Adds one rubric at the same rank in all its tables. nat is null for a list that keeps no
// natures.
void ajouter(std::string& liste, std::string* nat, std::array<std::string, 51>& libs,
             const std::string& code, char nature, std::string libelle, const std::string& chemin)
{
    int k = nbRubriques(liste) + 1;
    // The label array has 51 places with index 0 unused, hence 50 rubrics at most. The test comes
    // before the first append, so a refusal leaves the tables in step.
    if (k > 50) throw ErreurSysteme(err::IndiceHorsLimites, chemin, "plus de 50 rubriques dans un bloc");
    liste += code;
    if (nat) *nat += nature;
    libs[size_t(k)] = std::move(libelle);
}

} // namespace

std::string cheminMasque(const Contexte& ctx)
{
    return Disque::joindre(ctx.cheminReglages, "masque." + ctx.extTables);
}

std::string cheminInverse(const Contexte& ctx)
{
    return Disque::joindre(ctx.cheminReglages, "inverse." + ctx.extTables);
}

int positionRubrique(std::string_view liste, std::string_view code)
{
    // Called for every value of every case read: no allocation.
    char c[6];
    // A short code is completed with blanks to match the stored form, and a long one is cut to 6
    // characters.
    const size_t n = std::min<size_t>(code.size(), 6);
    std::memcpy(c, code.data(), n);
    std::memset(c + n, ' ', 6 - n);
    uint32_t a;
    uint16_t b;
    std::memcpy(&a, c, 4);
    std::memcpy(&b, c + 4, 2);
    // Moving by 6 compares whole codes only, never the end of one with the start of the next. In
    // "MOA1  SEC1  ", "SEC1" is found at p = 6 and gives rank 2; 0 means absent.
    for (size_t p = 0; p + 6 <= liste.size(); p += 6) {
        uint32_t x;
        // memcpy reads the four bytes whatever their alignment; a direct cast to uint32_t would
        // not be valid here.
        std::memcpy(&x, liste.data() + p, 4);
        if (x != a) continue;
        uint16_t y;
        std::memcpy(&y, liste.data() + p + 4, 2);
        if (y == b) return int(p / 6) + 1;
    }
    return 0;
}

std::string codeRubrique(std::string_view liste, int k)
{
    // A rank outside the list, including the 0 of a failed search, gives an empty code.
    if (k < 1 || size_t(k) * 6 > liste.size()) return {};
    return std::string(liste.substr(size_t(k - 1) * 6, 6));
}

char natureRubrique(std::string_view nat, int k)
{
    if (k < 1 || size_t(k) > nat.size()) return ' ';
    return nat[size_t(k - 1)];
}

void chargerMasque(Contexte& ctx)
{
    std::string* listes[] = {&ctx.dossiers.rubFiche, &ctx.dossiers.rubCodes, &ctx.dossiers.rubSuite, &ctx.dossiers.rubPC, &ctx.dossiers.rubMemo,
                             &ctx.dossiers.rubEvenements, &ctx.dossiers.rubActes, &ctx.dossiers.natFiche, &ctx.dossiers.natCodes,
                             &ctx.dossiers.natSuite, &ctx.dossiers.natPC, &ctx.dossiers.natEvenements, &ctx.dossiers.natActes};
    // ajouter appends, so a second load without this clearing would double every list.
    for (std::string* l : listes) l->clear();
    std::array<std::string, 51>* libelles[] = {&ctx.dossiers.tabLibFiche, &ctx.dossiers.tabLibCodes, &ctx.dossiers.tabLibSuite,
                                               &ctx.dossiers.tabLibPC, &ctx.dossiers.tabLibMemo, &ctx.dossiers.tabLibEvenements,
                                               &ctx.dossiers.tabLibActes};
    for (auto* t : libelles) t->fill(std::string());

    const std::string chemin = cheminMasque(ctx);
    std::string octets;
    {
        auto f = ctx.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
        octets = f->lire(1, size_t(f->longueur()));
    }
    fl::Forme forme;
    forme.valeursParEnreg = 16;
    fl::Contenu c;
    try {
        c = fl::lireFlux(octets, forme);
    } catch (const ErreurSysteme& e) {
        // Keeps the error number but adds the path of the dictionary, which the parser is not
        // given.
        throw ErreurSysteme(e.numero(), chemin, "dictionnaire tronqué");
    }

    for (int64_t r = 0; r < c.compte1; ++r) {
        std::string champ[16];
        // Record r holds values r * 16 to r * 16 + 15: record 2 starts at value 32.
        for (int i = 0; i < 16; ++i) champ[i] = rognerChaine(c.valeurs[size_t(r * 16 + i)]);
        int64_t t = fl::lireNombre(std::string_view(champ[0]).substr(0, 2));
        // Rows with another type number are skipped here, and those in range but without a case
        // below are dropped by the default branch.
        if (t < 1 || t > 98) continue;
        std::string code = code6(champ[2], champ[3]);
        char nature = champ[12].empty() ? ' ' : champ[12][0];
        std::string lib = champ[15];
        switch (t) {
        case 11:
            // The fixed adjustments in this switch replace what the dictionary says for these
            // codes, so editing its rows does not change them.
            if (code == "TAX1  ") nature = '2';
            if (code == "DIA1  ") lib = "Admission BG (OUI)";
            ajouter(ctx.dossiers.rubFiche, &ctx.dossiers.natFiche, ctx.dossiers.tabLibFiche, code, nature, lib, chemin);
            break;
        case 55:
            ajouter(ctx.dossiers.rubCodes, &ctx.dossiers.natCodes, ctx.dossiers.tabLibCodes, code, nature, lib, chemin);
            break;
        case 13:
            // Only the label is emptied. The rubric is still added, so the ranks after it do not
            // move.
            if (code == "PRP1  " || code == "PRM1  " || code == "CON1  ") lib.clear();
            ajouter(ctx.dossiers.rubSuite, &ctx.dossiers.natSuite, ctx.dossiers.tabLibSuite, code, nature, lib, chemin);
            break;
        case 53:
            if (code == "MAX1  ") lib = "Code EXO spécial"_w;
            ajouter(ctx.dossiers.rubPC, &ctx.dossiers.natPC, ctx.dossiers.tabLibPC, code, nature, lib, chemin);
            break;
        case 23:
            ajouter(ctx.dossiers.rubMemo, nullptr, ctx.dossiers.tabLibMemo, code, nature, lib, chemin);
            break;
        case 25: {
            static const char* const objets[] = {"Objet-1", "Objet-2", "Objet-3", "Objet-4",
                                                 "Objet-5", "Objet-6", "Objet-7", "Objet-8"};
            if (code == "MED1  ") lib = "Date";
            // MED2 takes "Objet-1" and so on up to MED9 with "Objet-8", hence the index i - 2.
            for (int i = 2; i <= 9; ++i)
                if (code == "MED" + std::to_string(i) + "  ") lib = objets[i - 2];
            if (code == "MED2  ") nature = '2';
            ajouter(ctx.dossiers.rubEvenements, &ctx.dossiers.natEvenements, ctx.dossiers.tabLibEvenements, code, nature, lib, chemin);
            break;
        }
        default:
            break;
        }
    }

    // Care-authorisation rubrics that every site has.
    if (ctx.dossiers.rubPC.find("DAT22") == std::string::npos)
        ajouter(ctx.dossiers.rubPC, &ctx.dossiers.natPC, ctx.dossiers.tabLibPC, "DAT22 ", '1', "Date demande", chemin);
    // Missing rubrics go at the end of the list, which leaves the ranks of those already loaded
    // unchanged.
    if (ctx.dossiers.rubPC.find("PC31") == std::string::npos)
        ajouter(ctx.dossiers.rubPC, &ctx.dossiers.natPC, ctx.dossiers.tabLibPC, "PC31  ", '1', "Texte", chemin);
    if (ctx.dossiers.rubPC.find("PC32") == std::string::npos)
        ajouter(ctx.dossiers.rubPC, &ctx.dossiers.natPC, ctx.dossiers.tabLibPC, "PC32  ", '1', "Exclure section exemple 2", chemin);
    // Set by rank and not by code: with 22 rubrics ahead of them, PC31 and PC32 stand at 23 and
    // 24.
    ctx.dossiers.tabLibPC[23] = "Texte";
    ctx.dossiers.tabLibPC[24] = "Exclure section exemple 2";

    // Act view: the columns of a month's attendance record.
    ctx.dossiers.rubActes = "MOA1  SEC1  ";
    ctx.dossiers.tabLibActes[1] = "Mois/Année"_w;
    ctx.dossiers.tabLibActes[2] = "Section";
    for (int j = 1; j <= 31; ++j) {
        // Day j has rank j + 2, after month and section: day 1 is 3 and day 31 is 33, which leaves
        // 34 for the last column.
        ctx.dossiers.rubActes += aGauche("JOU" + std::to_string(j), 6);
        ctx.dossiers.tabLibActes[size_t(j + 2)] = std::to_string(j);
    }
    ctx.dossiers.rubActes += "RAN1  ";
    ctx.dossiers.tabLibActes[34] = "Rang";
    ctx.dossiers.natActes = std::string(34, '1');
}

bool chargerInverse(Contexte& ctx)
{
    const std::string chemin = cheminInverse(ctx);
    std::string o;
    {
        auto f = ctx.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
        o = f->lire(1, size_t(f->longueur()));
    }
    // Emptied first, so that definitions from an earlier load cannot remain behind a shorter file.
    for (auto& d : ctx.dossiers.tabInverses) d.fill({});
    ctx.dossiers.nbInverses = 0;
    // Past the end of the file a field reads empty, which ends the reading like an empty name.
    size_t pos = 5;
    // Takes the next n characters and moves on by n even past the end, so the reading keeps
    // advancing. pos starts at 5, after the count read below.
    auto morceau = [&](size_t n) -> std::string {
        std::string s = pos < o.size() ? o.substr(pos, n) : std::string();
        pos += n;
        return s;
    };
    int64_t n = fl::lireNombre(std::string_view(o).substr(0, std::min<size_t>(5, o.size())));
    for (int64_t r = 1; r <= n; ++r) {
        bool fin = false;
        for (int f = 1; f <= 11; ++f) {
            // Each field is a three-digit length followed by its text; length 0 means an empty
            // field with no text to take.
            int64_t l = fl::lireNombre(morceau(3));
            std::string champ = l > 0 ? morceau(size_t(l)) : std::string();
            // Tested before the counter goes up, so the empty definition that ends the list is not
            // counted.
            if (f == 1 && champ.empty()) { fin = true; break; }
            if (f == 1) ++ctx.dossiers.nbInverses;
            // Storage stops at 10 definitions but the counter goes on, so inverseValide still
            // refuses an overlong file.
            if (ctx.dossiers.nbInverses <= 10) ctx.dossiers.tabInverses[size_t(f)][size_t(ctx.dossiers.nbInverses)] = champ;
        }
        if (fin) break;
    }
    // Field 5 is the bucket-name length read by definitionIndex. Set after the loop, it overrides
    // the file for the third index.
    ctx.dossiers.tabInverses[5][3] = "1";
    return inverseValide(ctx);
}

bool inverseValide(const Contexte& ctx) { return ctx.dossiers.nbInverses == 3; }

std::string messageInverse() { return "Voir définition des 3 fichiers inverse"_w; }

void compterDossiersDemarrage(Contexte& ctx)
{
    // Unlike dossiers::compterDossiers there is no retry: a failure to open goes to the caller.
    auto f = ctx.fs().ouvrir(dossiers::cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
    ctx.nbDossiers = int(f->longueur() / 11);
    // Keeps the start-up count apart from nbDossiers, which later counts overwrite.
    ctx.dossiers.nbDossiersInitial = ctx.nbDossiers;
}
