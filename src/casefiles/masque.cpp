#include "casefiles/masque.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "casefiles/magasin.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "shell/contexte.h"

namespace {

std::string code6(std::string_view tige, std::string_view suffixe)
{
    return aGauche(tige, 3) + aGauche(suffixe, 3);
}

void ajouter(std::string& liste, std::string* nat, std::array<std::string, 51>& libs,
             const std::string& code, char nature, std::string libelle, const std::string& chemin)
{
    int k = nbRubriques(liste) + 1;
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
    const size_t n = std::min<size_t>(code.size(), 6);
    std::memcpy(c, code.data(), n);
    std::memset(c + n, ' ', 6 - n);
    uint32_t a;
    uint16_t b;
    std::memcpy(&a, c, 4);
    std::memcpy(&b, c + 4, 2);
    for (size_t p = 0; p + 6 <= liste.size(); p += 6) {
        uint32_t x;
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
    std::string* listes[] = {&ctx.rubFiche, &ctx.rubCodes, &ctx.rubSuite, &ctx.rubPC, &ctx.rubMemo,
                             &ctx.rubEvenements, &ctx.rubActes, &ctx.natFiche, &ctx.natCodes,
                             &ctx.natSuite, &ctx.natPC, &ctx.natEvenements, &ctx.natActes};
    for (std::string* l : listes) l->clear();
    std::array<std::string, 51>* libelles[] = {&ctx.tabLibFiche, &ctx.tabLibCodes, &ctx.tabLibSuite,
                                               &ctx.tabLibPC, &ctx.tabLibMemo, &ctx.tabLibEvenements,
                                               &ctx.tabLibActes};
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
        throw ErreurSysteme(e.numero(), chemin, "dictionnaire tronqué");
    }

    for (int64_t r = 0; r < c.compte1; ++r) {
        std::string champ[16];
        for (int i = 0; i < 16; ++i) champ[i] = rognerChaine(c.valeurs[size_t(r * 16 + i)]);
        int64_t t = fl::lireNombre(std::string_view(champ[0]).substr(0, 2));
        if (t < 1 || t > 98) continue;
        std::string code = code6(champ[2], champ[3]);
        char nature = champ[12].empty() ? ' ' : champ[12][0];
        std::string lib = champ[15];
        switch (t) {
        case 11:
            if (code == "TAX1  ") nature = '2';
            if (code == "DIA1  ") lib = "Admission BG (OUI)";
            ajouter(ctx.rubFiche, &ctx.natFiche, ctx.tabLibFiche, code, nature, lib, chemin);
            break;
        case 55:
            ajouter(ctx.rubCodes, &ctx.natCodes, ctx.tabLibCodes, code, nature, lib, chemin);
            break;
        case 13:
            if (code == "PRP1  " || code == "PRM1  " || code == "CON1  ") lib.clear();
            ajouter(ctx.rubSuite, &ctx.natSuite, ctx.tabLibSuite, code, nature, lib, chemin);
            break;
        case 53:
            if (code == "MAX1  ") lib = "Code EXO spécial"_w;
            ajouter(ctx.rubPC, &ctx.natPC, ctx.tabLibPC, code, nature, lib, chemin);
            break;
        case 23:
            ajouter(ctx.rubMemo, nullptr, ctx.tabLibMemo, code, nature, lib, chemin);
            break;
        case 25: {
            static const char* const objets[] = {"Objet-1", "Objet-2", "Objet-3", "Objet-4",
                                                 "Objet-5", "Objet-6", "Objet-7", "Objet-8"};
            if (code == "MED1  ") lib = "Date";
            for (int i = 2; i <= 9; ++i)
                if (code == "MED" + std::to_string(i) + "  ") lib = objets[i - 2];
            if (code == "MED2  ") nature = '2';
            ajouter(ctx.rubEvenements, &ctx.natEvenements, ctx.tabLibEvenements, code, nature, lib, chemin);
            break;
        }
        default:
            break;
        }
    }

    // Care-authorisation rubrics that every site has.
    if (ctx.rubPC.find("DAT22") == std::string::npos)
        ajouter(ctx.rubPC, &ctx.natPC, ctx.tabLibPC, "DAT22 ", '1', "Date demande", chemin);
    if (ctx.rubPC.find("PC31") == std::string::npos)
        ajouter(ctx.rubPC, &ctx.natPC, ctx.tabLibPC, "PC31  ", '1', "Texte", chemin);
    if (ctx.rubPC.find("PC32") == std::string::npos)
        ajouter(ctx.rubPC, &ctx.natPC, ctx.tabLibPC, "PC32  ", '1', "Exclure section exemple 2", chemin);
    ctx.tabLibPC[23] = "Texte";
    ctx.tabLibPC[24] = "Exclure section exemple 2";

    // Act view: the columns of a month's attendance record.
    ctx.rubActes = "MOA1  SEC1  ";
    ctx.tabLibActes[1] = "Mois/Année"_w;
    ctx.tabLibActes[2] = "Section";
    for (int j = 1; j <= 31; ++j) {
        ctx.rubActes += aGauche("JOU" + std::to_string(j), 6);
        ctx.tabLibActes[size_t(j + 2)] = std::to_string(j);
    }
    ctx.rubActes += "RAN1  ";
    ctx.tabLibActes[34] = "Rang";
    ctx.natActes = std::string(34, '1');
}

bool chargerInverse(Contexte& ctx)
{
    const std::string chemin = cheminInverse(ctx);
    std::string o;
    {
        auto f = ctx.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
        o = f->lire(1, size_t(f->longueur()));
    }
    for (auto& d : ctx.tabInverses) d.fill({});
    ctx.nbInverses = 0;
    // Past the end of the file a field reads empty, which ends the reading like an empty name.
    size_t pos = 5;
    auto morceau = [&](size_t n) -> std::string {
        std::string s = pos < o.size() ? o.substr(pos, n) : std::string();
        pos += n;
        return s;
    };
    int64_t n = fl::lireNombre(std::string_view(o).substr(0, std::min<size_t>(5, o.size())));
    for (int64_t r = 1; r <= n; ++r) {
        bool fin = false;
        for (int f = 1; f <= 11; ++f) {
            int64_t l = fl::lireNombre(morceau(3));
            std::string champ = l > 0 ? morceau(size_t(l)) : std::string();
            if (f == 1 && champ.empty()) { fin = true; break; }
            if (f == 1) ++ctx.nbInverses;
            if (ctx.nbInverses <= 10) ctx.tabInverses[size_t(f)][size_t(ctx.nbInverses)] = champ;
        }
        if (fin) break;
    }
    ctx.tabInverses[5][3] = "1";
    return inverseValide(ctx);
}

bool inverseValide(const Contexte& ctx) { return ctx.nbInverses == 3; }

std::string messageInverse() { return "Voir définition des 3 fichiers inverse"_w; }

void compterDossiersDemarrage(Contexte& ctx)
{
    auto f = ctx.fs().ouvrir(dossiers::cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
    ctx.nbDossiers = int(f->longueur() / 11);
    ctx.nbDossiersInitial = ctx.nbDossiers;
}
