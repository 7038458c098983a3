/*
 * Turns the text of the search box into an action, and an index search into sorted hit lines.
 * actionNumeroNom separates a case number from a name; the number suits ouvrirDossier, the name
 * ChercheIndex. The search reads one index bucket, filters its short keys, then opens every
 * remaining candidate's case file for the full name, section and closing state. Searching and
 * opening both load cases through the same context tables, so a search replaces the case held
 * there. ligneResultat and numeroLigne share one fixed column layout and must change together.
 */
#include "casefiles/recherche.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

std::string ligneResultat(const std::string& nom, const std::string& prenom, const std::string& num,
                          int64_t section, bool clos)
{
    // The widths 28 + 1 put the number at offset 29, where numeroLigne reads it back; a longer
    // name is cut so that the columns never shift.
    std::string l = aGauche(nom + " " + rognerChaine(prenom), 28);
    l += ' ';
    l += aGauche(num, 5);
    l += "     ";
    l += aGauche(std::to_string(section), 3);
    l += ' ';
    return clos ? cp1252::minuscules(l) : cp1252::majuscules(l);
}

int numeroLigne(const std::string& ligne)
{
    // substr throws when its start lies past the end, hence the length test; a shorter line gives
    // 0.
    return ligne.size() >= 29 ? int(valeur(std::string_view(ligne).substr(29, 5))) : 0;
}

std::optional<std::vector<std::string>> ChercheIndex(Contexte& ctx, const std::string& texte)
{
    if (texte.empty()) return std::nullopt;
    std::vector<std::string> r;
    const std::string cle = dossiers::normaliser(texte);
    const size_t L = cle.size();
    const size_t b = std::min<size_t>(L, 5);

    const std::string& mode = ctx.dossiers.modeRecherche;
    const char* dossier = mode == "NOM1" ? "invnomen" : mode == "NOM2" ? "invnomas" : mode == "NSS1" ? "invnumss" : nullptr;
    // An unknown mode or a text that normalises to nothing gives an empty list, unlike the nullopt
    // above; this also protects the L - 1 below.
    if (!dossier || L == 0) return r;
    const bool numerique = mode == "NSS1";
    // Names are filed by first letter, NIRs by last character: a key ending in 7 is looked up in
    // bucket "F7".
    std::string comp = numerique ? "F" + cle.substr(L - 1) : cle.substr(0, 1);

    std::string contenu;
    dossiers::reessayer(ctx, dossiers::messageFichierOccupe(), [&] {
        auto f = ctx.fs().ouvrir(dossiers::cheminCompartiment(ctx, dossier, comp), Acces::LectureEcriture,
                                 Partage::Partage);
        int64_t l = f->longueur();
        contenu = l > 0 ? f->lire(1, size_t(l)) : std::string();
    });

    std::vector<std::string> candidats;
    // An entry is 5 characters of case number, then 5 of key; an incomplete tail is ignored.
    for (size_t e = 0; e + 10 <= contenu.size(); e += 10) {
        // A bucket holds thousands of entries: each key upper-cased in place.
        char haut[5];
        for (size_t i = 0; i < 5; ++i) haut[i] = cp1252::majuscule(contenu[e + 5 + i]);
        // A NIR is compared from its end, a name from its start, over b characters: "1234567" is
        // tested as "34567", and "67" against the last two of the stored key.
        bool candidat = numerique ? std::memcmp(cle.data() + L - b, haut + 5 - b, b) == 0
                                  : std::memcmp(cle.data(), haut, b) == 0;
        // A removed entry, or one whose case file is gone, names no case.
        if (candidat && valeur(contenu.substr(e, 5)) > 0) candidats.push_back(contenu.substr(e, 5));
    }
    // A common name has hundreds of candidates: their files are read ahead.
    std::optional<dossiers::Prelecture> avance;
    if (candidats.size() >= 16) {
        std::vector<std::string> chemins;
        for (const auto& c : candidats) chemins.push_back(dossiers::cheminBloc(ctx, c));
        // The paths keep the order of the loop below, as the read-ahead drops the files it is
        // asked to skip. Declared outside this block, it stays registered until the function
        // returns.
        avance.emplace(ctx, std::move(chemins));
    }
    for (const std::string& numero : candidats) {
        ctx.numDossier = numero;
        // The child's name is on the card, so reading can stop there; the other modes need the
        // care authorisation too.
        ctx.dossiers.typeArret = mode == "NOM1" ? arretFiche : arretPriseEnCharge;
        // Read first, the path checked only on a failure: one path walk per candidate.
        try {
            lireDossier(ctx);
        } catch (const ErreurSysteme&) {
            // A case whose file is gone is passed over, and the search goes on.
            if (!ctx.fs().estFichier(dossiers::cheminBloc(ctx, ctx.numDossier))) continue;
            lecture(ctx); // busy: the message and the retries; damaged: the reader's stop
        }
        std::string nom = mode == "NOM1" ? ctx.dossiers.tabFiche[1] : ctx.dossiers.tabPriseEnCharge[1][size_t(ctx.dossiers.nbPC)];
        std::string prenom = mode == "NOM1" ? ctx.dossiers.tabFiche[2] : ctx.dossiers.tabPriseEnCharge[2][size_t(ctx.dossiers.nbPC)];
        int64_t section = valeur(ctx.dossiers.tabFiche[16]);
        bool clos = !rogner(ctx.dossiers.tabFiche[4]).empty();
        std::string n = dossiers::normaliser(nom);
        // The index holds only five characters: "DUPONT" also brings up "DUPOND" as "DUPON", and
        // the full name from the case file settles it.
        if (!numerique && n.compare(0, L, cle) != 0) continue;
        r.push_back(ligneResultat(n, prenom, ctx.numDossier, section, clos));
    }
    // Each line upper-cased once for the sort, not once per comparison.
    std::vector<std::pair<std::string, std::string>> cles;
    cles.reserve(r.size());
    // std::move is only a cast here: the upper-cased copy is made before the pair's constructor
    // empties l.
    for (auto& l : r) cles.emplace_back(cp1252::majuscules(l), std::move(l));
    std::stable_sort(cles.begin(), cles.end(), [](const auto& a, const auto& c) { return a.first < c.first; });
    for (size_t i = 0; i < cles.size(); ++i) r[i] = std::move(cles[i].second);
    return r;
}

void ouvrirDossier(Contexte& ctx, int n, const std::function<void()>& subload10)
{
    ctx.numDossier = dossiers::numero(n);
    ctx.dossiers.typeArret = arretTout;
    lecture(ctx);
    if (ctx.dossiers.nbPC < 1) ctx.dossiers.nbPC = 1;
    if (subload10) subload10();
}

ActionNumeroNom actionNumeroNom(const Contexte& ctx, const std::string& t)
{
    ActionNumeroNom a;
    std::string n = dossiers::normaliser(rogner(t));
    int64_t v = valeur(n);
    if (v > 0) {
        // A number past the last case leaves the action at Rien and is not searched as a name:
        // with 120 cases, "45" opens case 45 and "500" does nothing.
        if (v <= ctx.nbDossiers) {
            a.genre = ActionNumeroNom::Ouvrir;
            a.numero = int(v);
        }
        return a;
    }
    a.genre = ActionNumeroNom::Chercher;
    a.texte = n;
    return a;
}

std::string legendePanneau(int n)
{
    return nombreTexte(int64_t(n)) + " Dossiers";
}

std::string legendeVersion(const std::string& dateHeure, int64_t octets)
{
    std::string d = std::to_string(octets < 0 ? 0 : octets);
    // The last three digits are split off: 123456 gives "123" and "456", while 512 leaves the
    // first part empty.
    std::string bas = d.size() > 3 ? d.substr(d.size() - 3) : d;
    std::string haut = d.size() > 3 ? d.substr(0, d.size() - 3) : std::string();
    return "Version : " + dateHeure + " - " + haut + " " + bas + " Ko";
}
