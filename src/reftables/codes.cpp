/*
 * Loads the code table from its file into the Contexte and answers lookups on it. lectcode reads
 * the bytes, writing the default table first when the file is empty, checks them, and then fills
 * the record list and the section and regime labels drawn from it. chercher, affichage and choix
 * read that list, so lectcode has to run before them. Codes are compared by numeric value, not as
 * text.
 */
#include "reftables/codes.h"

#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace codes {

namespace {

struct Regime { int code; const char* libelle; };
const Regime regimesDefaut[] = {
    {1, "CPAM REGIME GENERAL"}, {2, "MSA"}, {3, "AMPI"}, {4, "SNCF"}, {5, "RATP"},
    {6, "ENIM"}, {7, "MINEURS ET ASSIMILES"}, {8, "MILITAIRES"}, {9, "BANQUE DE FRANCE"},
    {10, "NOTAIRES"}, {12, "CHAMBRE COMMERCE PARIS"}, {14, "ASSEMBLEE NATIONALE"},
    {15, "SENAT"}, {16, "PORT DE BORDEAUX"}, {17, "FRANCAIS DE L'ETRANGER"},
    {55, "MUTUELLES SPECIALES"}, {80, "ANCIENS COMBATTANTS"}, {90, "CULTES"}, {91, "MGEN"},
    {92, "MG PTT"}, {93, "MG POLICE"}, {94, "FONCTIONNAIRES SLI"}, {95, "MNH"},
    {96, "MG MARINE"}, {99, "AUTRES MUTUELLES"},
};

std::string trim(std::string_view s) { return rognerChaine(s); }

[[noreturn]] void finLectcode(Contexte& ctx, int numero)
{
    ctx.dlg().message("erreur lectcode "_w + nombreTexte(numero) + "  " + descriptionErreur(numero));
    throw FinProgramme("lectcode");
}

} // namespace

std::vector<EnregCode> tableDefaut()
{
    std::vector<EnregCode> t;
    t.push_back({"SEX1", "1", "GARCONS"});
    t.push_back({"SEX1", "2", "FILLE"});
    // Codes 81 to 105 carry the labels 1981 to 2005.
    for (int c = 81; c <= 105; ++c) t.push_back({"ANA1", std::to_string(c), std::to_string(1900 + c)});
    t.push_back({"ANN1", "1", ""});
    for (int k = 1; k <= 19; ++k) t.push_back({"C" + zeros(k, 2) + "1", "1", ""});
    for (const char* m : {"SER1", "GRP1", "REF1", "THE1", "THE2", "TYP1"}) t.push_back({m, "1", ""});
    t.push_back({"SPE1", "171", "ABSENCE"});
    t.push_back({"SPE1", "191", "NON FACTURABLE"});
    t.push_back({"SPE1", "199", "DOUBLE"});
    for (const auto& r : regimesDefaut) t.push_back({"TPA1", std::to_string(r.code), r.libelle});
    t.push_back({"TER1", "1", ""});
    t.push_back({"TAX1", "1", ""});
    const char* rythmes[] = {"TLS", "TL2S", "TL3S", "TL4S", "Premier du mois",
                             "Deuxième du mois", "Troisième du mois", "Quatrième du mois",
                             "Cinquième du mois"};
    // These labels are UTF-8 in the source, while the table holds Windows-1252, hence the
    // conversion.
    for (int i = 0; i < 9; ++i) t.push_back({"RYT1", std::to_string(i + 1), cp1252::depuisUtf8(rythmes[i])});
    return t;
}

std::string fichierDefaut() { return composerTable(tableDefaut()); }

std::string composerTable(const std::vector<EnregCode>& t)
{
    std::vector<std::string> valeurs;
    for (const auto& e : t) {
        // Three texts per record, in this order: lectcode and compterSections read them back with
        // a Forme of 3 and find record i at 3 * i.
        valeurs.push_back(aGauche(e.motCle, 6));
        valeurs.push_back(aGauche(e.code, 3));
        valeurs.push_back(e.libelle);
    }
    return fl::composer(fl::Variante::A, int64_t(t.size()), valeurs);
}

std::string cheminCode(const Contexte& ctx)
{
    return ctx.cheminDonnees + "\\tables\\code." + ctx.extTables;
}

long long valeurCode(std::string_view code) { return valeur(code); }

void lectcode(Contexte& ctx)
{
    const std::string chemin = cheminCode(ctx);
    // The caller puts the pointer back.
    ctx.avancement->sablier();
    std::string octets;
    try {
        auto f = ctx.fs().ouvrir(chemin, Acces::LectureEcriture);
        int64_t n = f->longueur();
        if (n > 0) octets = f->lireExact(1, size_t(n));
    } catch (const ErreurSysteme& e) {
        if (e.numero() == err::CheminIntrouvable) {
            ctx.dlg().message(chemin + "  absent");
            throw FinProgramme("lectcode");
        }
        finLectcode(ctx, e.numero());
    }

    std::vector<EnregCode> table;
    try {
        if (octets.empty()) {
            // Only a file holding no byte at all gets the default table.
            ctx.fs().ecrireTout(chemin, fichierDefaut());
            // The new file is read back rather than its text reused, so a default table goes
            // through the same parsing and checks as an existing one.
            octets = ctx.fs().lireTout(chemin);
        }
        fl::Contenu c = fl::lireFlux(octets, fl::Forme{false, 3, 0});
        // Exactly 1000 records still load; 1001 end the program.
        if (c.compte1 > capacite) throw ErreurSysteme(err::IndiceHorsLimites, chemin);
        table.reserve(size_t(c.compte1));
        for (int64_t i = 0; i < c.compte1; ++i)
            table.push_back({trim(c.valeurs[size_t(3 * i)]), trim(c.valeurs[size_t(3 * i + 1)]),
                             trim(c.valeurs[size_t(3 * i + 2)])});
        for (const auto& e : table)
            if (e.motCle == "TPA1") {
                // The code becomes an index into tabRegimes below, which has at least maxRegime +
                // 1 places: 100 passes, 101 is refused here.
                long long v = valeurCode(e.code);
                if (v < 0 || v > maxRegime) throw ErreurSysteme(err::IndiceHorsLimites, chemin);
            }
    } catch (const ErreurSysteme& e) {
        finLectcode(ctx, e.numero());
    }

    // The context changes from here on, after the checks, so a refused file leaves the earlier
    // tables as they were.
    ctx.tabCodes = std::move(table);
    ctx.nbCodes = int(ctx.tabCodes.size());
    ctx.nbSections = 0;
    // Place 0 is a filler: the first ANN1 label lands at index 1, and section numbers count from
    // 1.
    ctx.tabLibSections.assign(1, std::string());
    if (ctx.tabRegimes.size() < size_t(maxRegime + 1)) ctx.tabRegimes.resize(maxRegime + 1);
    for (const auto& e : ctx.tabCodes) {
        if (e.motCle == "ANN1") {
            ++ctx.nbSections;
            ctx.tabLibSections.push_back(e.libelle);
        } else if (e.motCle == "TPA1") {
            // When two records share a code, the later label stays here, whereas chercher returns
            // the first record.
            ctx.tabRegimes[size_t(valeurCode(e.code))] = e.libelle;
        }
    }
}

namespace {
// A value in the shown form "<code> label" stands for its code.
std::string_view codeDe(std::string_view v)
{
    // For "<12> label" the bracket is at 3 and two characters are taken from position 1, giving
    // "12". Text without a closing bracket is used whole.
    size_t fin = v.find('>');
    if (fin == std::string_view::npos) return v;
    return fin >= 1 ? v.substr(1, fin - 1) : std::string_view{};
}
}

const EnregCode* chercher(const Contexte& ctx, std::string_view motCle, std::string_view v)
{
    v = codeDe(v);
    // "01" and "1" find the same record, and text without digits looks for code 0. The pointer
    // returned leads into tabCodes, so it does not outlive the next lectcode.
    long long n = valeurCode(v);
    for (const auto& e : ctx.tabCodes)
        if (e.motCle == motCle && valeurCode(e.code) == n) return &e;
    return nullptr;
}

std::string affichage(const Contexte& ctx, std::string_view motCle, std::string_view v)
{
    // The code shown is the stored one: looking up "01" displays "<1>" when the table holds "1".
    if (const EnregCode* e = chercher(ctx, motCle, v)) return "<" + e->code + "> " + e->libelle;
    return "<" + std::string(codeDe(v)) + "> ???";
}

std::vector<const EnregCode*> choix(const Contexte& ctx, std::string_view motCle)
{
    std::vector<const EnregCode*> r;
    // The pointers lead into tabCodes and are lost when lectcode replaces it.
    for (const auto& e : ctx.tabCodes)
        if (e.motCle == motCle) r.push_back(&e);
    return r;
}

int compterSections(Disque& d, std::string_view chemin)
{
    fl::Contenu c = fl::lireTable(d, chemin, fl::Forme{false, 3, 0});
    int n = 0;
    // The stored keyword is padded to six characters, so it is trimmed before the comparison.
    for (int64_t i = 0; i < c.compte1; ++i)
        if (rogner(c.valeurs[size_t(3 * i)]) == "ANN1") ++n;
    return n;
}

} // namespace codes
