#include "casefiles/refection.h"

#include <algorithm>
#include <map>
#include <memory>

#include "casefiles/lecture.h"
#include "casefiles/prelecture.h"
#include "casefiles/magasin.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/avancement.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace refection {

namespace {

bool lettre(char c) { return c >= 'A' && c <= 'Z'; }
bool chiffre(char c) { return c >= '0' && c <= '9'; }

// One step of the run. A file held elsewhere: "Dossier réservé" and again; a printer-class
// failure: the box and the prompt ("*" ends the program). Returns 0 when the step ran,
// otherwise the number of the failure that passed it over.
int etape(Contexte& ctx, const std::function<void()>& f)
{
    try {
        echec::avecImprimante(
            ctx.dlg(), [&] { echec::avecOccupe(ctx.dlg(), f, echec::messageReserve()); },
            echec::InviteImprimanteQuitter, false);
        return 0;
    } catch (const FinProgramme&) {
        throw;
    } catch (const MoisEndommage&) {
        throw;
    } catch (...) {
        return echec::numeroCourant();
    }
}

bool absent(int e) { return echec::reaction(e) == echec::Reaction::Absent; }

// The reader without its fatal end: busy is waited for with its own message, any other
// failure is returned.
int lireCas(Contexte& ctx)
{
    try {
        echec::avecOccupe(ctx.dlg(), [&] { lireDossier(ctx); }, "Dossier " + ctx.numDossier + "  occupé "_w,
                          vb::OKOnly);
        return 0;
    } catch (const FinProgramme&) {
        throw;
    } catch (...) {
        return echec::numeroCourant();
    }
}

// Where a summary field takes its value from: block 11, the current care authorisation,
// or the codes page, at the position the rest of the system relies on.
enum class Source { Fiche, PC, Codes };
struct Regle {
    Source source;
    int position;
    dossiers::ChampFixe champ;
};

const std::map<std::string, Regle>& regles()
{
    using namespace dossiers;
    static const std::map<std::string, Regle> r = [] {
        std::map<std::string, Regle> m = {
            {"NOM1  ", {Source::Fiche, 1, fixe::nom}},
            {"PRE1  ", {Source::Fiche, 2, fixe::prenom}},
            {"DAT1  ", {Source::Fiche, 3, fixe::admission}},
            {"DAT2  ", {Source::Fiche, 4, fixe::sortie}},
            {"DAT3  ", {Source::Fiche, 5, fixe::naissance}},
            {"SEX1  ", {Source::Fiche, 6, fixe::sexe}},
            {"ADR3  ", {Source::Fiche, 9, fixe::codePostal}},
            {"DIA1  ", {Source::Fiche, 14, fixe::admissionBG}},
            {"REF1  ", {Source::Fiche, 15, fixe::referent}},
            {"ANN1  ", {Source::Fiche, 16, fixe::section}},
            {"TER1  ", {Source::Fiche, 17, fixe::ter}},
            {"THE2  ", {Source::Fiche, 18, fixe::therapeute}},
            {"TAX1  ", {Source::Fiche, 19, fixe::taxi}},
            {"DAT4  ", {Source::PC, 15, fixe::debutPC}},
            {"DAT5  ", {Source::PC, 16, fixe::finPC}},
            {"MAX1  ", {Source::PC, 19, fixe::codeExo}},
            {"DAT22 ", {Source::PC, 22, fixe::dateDemande}},
            {"TPA1  ", {Source::PC, 17, fixe::regime}},
            {"CAI1  ", {Source::PC, 13, fixe::caisse}},
            {"CEN1  ", {Source::PC, 11, fixe::centre}},
            {"OVD1  ", {Source::PC, 9, fixe::droits}},
            {"DAT6  ", {Source::PC, 10, fixe::finDroits}},
        };
        for (int k = 1; k <= 20; ++k) m[aGauche("C" + zeros(k, 2) + "1", 6)] = {Source::Codes, k, fixe::code(k)};
        return m;
    }();
    return r;
}

// A bucket as it will stand once the run ends.
struct Compartiment {
    std::string chemin;
    std::string dossier;      // index folder, upper case
    std::string contenu;
    bool supprimer = false;   // a NIR bucket emptied by deletion, unless an entry comes
};

std::string cle(const std::string& chemin) { return cp1252::majuscules(chemin); }

} // namespace

// ---------------------------------------------------------------- texts

std::string ligneSection(int64_t n, const std::string& jour, const std::string& mois, const std::string& annee)
{
    return "Dossier " + nombreTexte(n) + "  Erreur no de section " + jour + " " + mois + " " + annee;
}

std::string ligneDossierAbsent(int64_t n)
{
    return "Dossier " + nombreTexte(n) + "  Fichier absent : résumé et index conservés"_w;
}

std::string ligneDossierIllisible(int64_t n, int e)
{
    return "Dossier " + nombreTexte(n) + "  Fichier illisible, erreur no " + nombreTexte(int64_t(e)) +
           " : résumé et index conservés"_w;
}

std::string ligneEchecFichier(const std::string& chemin, int e)
{
    return "Fichier " + chemin + "  Erreur no " + nombreTexte(int64_t(e)) + " " + descriptionErreur(e);
}

std::string ligneEchecResume(int64_t n, int e)
{
    return "Dossier " + nombreTexte(n) + "  Erreur no " + nombreTexte(int64_t(e)) + " : résumé non écrit"_w;
}

std::string statutDossier(int64_t n) { return "Dossier " + nombreTexte(n); }

// ---------------------------------------------------------------- layout

Disposition disposition(double largeur, double hauteur, double largeurQuitter, double L, double H)
{
    auto a = [](double x) { return int(arrondi(x)); };
    Disposition d{};
    d.barreHaut = a(hauteur - 300 * H);
    d.barreGauche = a(100 * L);
    d.barreLargeur = a(largeur - 200 * L);
    d.barreHauteur = a(250 * H);
    d.listeHaut = a(1000 * H);
    d.listeGauche = a(1000 * L);
    d.listeLargeur = a(5000 * L);
    d.listeHauteur = a(1500 * H);
    d.quitterHaut = a(hauteur - 800 * H);
    d.quitterGauche = a((largeur - largeurQuitter) / 2);
    return d;
}

// ---------------------------------------------------------------- phase I

bool parcourirMois(Contexte& ctx, std::vector<EnregAD>& enregs, std::vector<std::string>& dates,
                   std::vector<std::string>& erreurs)
{
    const bool kavre = ctx.cleSite == "KAVRE";
    bool change = false;
    // Run for every day of every record since 1980: nothing is built per day but the error
    // lines. The section is read once per record and again after each repair; the dates
    // are written once per record, from its first and last coded days.
    for (EnregAD& e : enregs) {
        const int64_t n = e.numero();
        if (n <= 0 || n > ctx.nbDossiers || size_t(n) >= dates.size()) continue;
        int64_t s = e.section();
        int premier = 0, dernier = 0;
        for (int d = 1; d <= NB_JOURS_AD; ++d) {
            // Upper-casing never makes a blank: a blank code is a blank byte.
            if (e.code(d) == ' ') continue;
            if (premier == 0) premier = d;
            dernier = d;

            if (kavre) {
                if (s == 5) e.setSection("1 "), s = e.section(), change = true;
                else if (s == 6) e.setSection("2 "), s = e.section(), change = true;
            }
            if (s < 1 || s > ctx.nbSections) {
                if (ctx.nbSections == 1) {
                    e.setSection("1 ");
                    s = e.section();
                    change = true;
                } else {
                    erreurs.push_back(ligneSection(n, zeros(d, 2), ctx.moisCourant, ctx.anneeCourante));
                }
            }
        }
        if (premier == 0) continue;
        ctx.jourCourant = zeros(dernier, 2);
        const std::string fin = ctx.jourCourant + ctx.moisCourant + ctx.anneeCourante;
        std::string& t = dates[size_t(n)];
        if (t.empty()) t = zeros(premier, 2) + ctx.moisCourant + ctx.anneeCourante + fin;
        else t.replace(8, 8, fin);
    }
    return change;
}

// ---------------------------------------------------------------- phase II

std::string clesDossier(const Contexte& ctx)
{
    std::string k(15, ' ');
    const size_t pc = size_t(std::clamp(ctx.dossiers.nbPC, 0, 50));
    const std::string nom = dossiers::normaliser(rogner(ctx.dossiers.tabFiche[1]));
    if (!nom.empty() && lettre(nom[0])) k.replace(0, 5, aGauche(nom, 5));
    const std::string assure = dossiers::normaliser(rogner(ctx.dossiers.tabPriseEnCharge[1][pc]));
    if (!assure.empty() && lettre(assure[0])) k.replace(5, 5, aGauche(assure, 5));
    if (ctx.dossiers.nbInverses > 2 && !rogner(ctx.dossiers.tabPriseEnCharge[7][pc]).empty()) {
        const std::string nir = dossiers::normaliser(rogner(ctx.dossiers.tabPriseEnCharge[7][pc]));
        if (!nir.empty() && (lettre(nir.back()) || chiffre(nir.back())))
            k.replace(10, 5, dossiers::cleIndex(nir, 'N', 5));
    }
    return k;
}

namespace {

// The fields of fixe that the dictionary's lists fill, in list order: worked out once per
// run, not once per case.
struct ChampRefait {
    const Regle* regle;
    bool dia;
};
std::vector<ChampRefait> planRefait(const Contexte& ctx)
{
    std::vector<ChampRefait> plan;
    const auto& table = regles();
    for (const std::string* liste : {&ctx.dossiers.rubFiche, &ctx.dossiers.rubCodes, &ctx.dossiers.rubPC}) {
        for (size_t p = 0; p + 6 <= liste->size(); p += 6) {
            auto it = table.find(liste->substr(p, 6));
            if (it != table.end()) plan.push_back({&it->second, it->first == "DIA1  "});
        }
    }
    return plan;
}

// placer without its padded copy: the whole width blanked, the value cut to it.
void placerDirect(std::string& r, dossiers::ChampFixe c, std::string_view v)
{
    const size_t pos = size_t(c.pos - 1), largeur = size_t(c.largeur);
    r.replace(pos, largeur, largeur, ' ');
    r.replace(pos, std::min(v.size(), largeur), v.substr(0, std::min(v.size(), largeur)));
}

std::string refaire(const Contexte& ctx, const std::vector<ChampRefait>& plan, const std::string& dates)
{
    std::string r(dossiers::tailleFixe, ' ');
    const size_t pc = size_t(std::clamp(ctx.dossiers.nbPC, 0, 50));
    for (const ChampRefait& c : plan) {
        const Regle& g = *c.regle;
        const std::string& v = g.source == Source::Fiche ? ctx.dossiers.tabFiche[size_t(g.position)]
                               : g.source == Source::PC  ? ctx.dossiers.tabPriseEnCharge[size_t(g.position)][pc]
                                                         : ctx.dossiers.tabFicheCodes[size_t(g.position)];
        if (c.dia) {
            std::string d = cp1252::majuscules(rogner(v));
            std::replace(d.begin(), d.end(), 'Y', 'O');
            placerDirect(r, g.champ, d);
        } else {
            placerDirect(r, g.champ, v);
        }
    }
    if (dates.size() == 16) {
        placerDirect(r, dossiers::fixe::premierePresence, std::string_view(dates).substr(0, 8));
        placerDirect(r, dossiers::fixe::dernierePresence, std::string_view(dates).substr(8, 8));
    }
    return r;
}

} // namespace

std::string enregRefait(const Contexte& ctx, const std::string& dates)
{
    return refaire(ctx, planRefait(ctx), dates);
}

// ---------------------------------------------------------------- the run

std::vector<std::string> cal22(Contexte& ctx, const Ecran& ecran)
{
    using namespace dossiers;
    Avancement& av = *ctx.avancement;
    Sablier sablier(av);
    std::vector<std::string> liste;
    auto signaler = [&](const std::string& l) {
        liste.insert(std::upper_bound(liste.begin(), liste.end(), l), l);
        if (ecran.erreur) ecran.erreur(l);
    };
    auto statut = [&](int64_t n) {
        if (ecran.statut) ecran.statut(statutDossier(n));
    };
    if (ecran.disposer) ecran.disposer();

    // The count as the store holds it now, not as this workstation last saw it.
    {
        int e = etape(ctx, [&] {
            auto f = ctx.fs().ouvrir(cheminAuxil(ctx), Acces::LectureEcriture, Partage::Partage);
            ctx.nbDossiers = int(std::min<int64_t>(f->longueur() / tailleAuxil, maxDossiers));
        });
        if (e && !absent(e)) signaler(ligneEchecFichier(cheminAuxil(ctx), e));
    }
    const int n = std::max(ctx.nbDossiers, 0);
    std::vector<std::string> dates(size_t(n) + 1), cles(size_t(n) + 1, std::string(15, ' '));

    // Phase I: attendance dates and section repairs.
    av.montrerBarre(std::max(ctx.derniereAnnee - 1979, 0));
    for (int annee = 1980; annee <= ctx.derniereAnnee; ++annee) {
        for (int mois = 1; mois <= 12; ++mois) {
            ctx.anneeCourante = zeros(annee, 4);
            ctx.moisCourant = zeros(mois, 2);
            const std::string chemin = cheminMois(ctx, annee, mois);
            std::unique_ptr<FichierMois> f;
            std::vector<EnregAD> enregs;
            int e;
            try {
                e = etape(ctx, [&] {
                    f = std::make_unique<FichierMois>(ctx.fs(), chemin, Acces::LectureEcriture, Partage::Aucun);
                    enregs = f->lireTout();
                });
            } catch (const MoisEndommage& m) {
                ctx.dlg().message(m.message(true), vb::Critical);
                throw FinProgramme("refection");
            }
            if (e) {
                if (!absent(e)) signaler(ligneEchecFichier(chemin, e));
                continue;
            }
            std::vector<std::string> lignes;
            if (parcourirMois(ctx, enregs, dates, lignes)) {
                const std::string octets = assemblerMois(enregs);
                e = etape(ctx, [&] { f->fichier().ecrire(1, octets); });
                if (e && !absent(e)) signaler(ligneEchecFichier(chemin, e));
            }
            for (const auto& l : lignes) signaler(l);
        }
        av.valeurBarre(annee - 1979);
        av.rafraichir();
    }

    // Phase II: the summary records.
    if (ecran.legende) ecran.legende("PHASE II");
    av.montrerBarre(n);
    std::vector<bool> gardes(size_t(n) + 1, false);
    bool garde = false;
    const std::vector<ChampRefait> plan = planRefait(ctx);
    {
        std::unique_ptr<Fichier> fixe;
        int e = etape(ctx, [&] { fixe = ctx.fs().ouvrir(cheminFixe(ctx), Acces::LectureEcriture, Partage::Aucun); });
        if (e && !absent(e)) signaler(ligneEchecFichier(cheminFixe(ctx), e));
        // Records go out 64 at a time, in one write each: ten thousand writes and their lock
        // checks were an eighth of the rebuild. A write that fails is made again record by
        // record, so that each record's failure is told as before.
        std::string lot;
        int64_t debutLot = 0;
        auto viderLot = [&] {
            if (lot.empty()) return;
            if (etape(ctx, [&] { fixe->ecrire((debutLot - 1) * tailleFixe + 1, lot); }))
                for (size_t i = 0; i * tailleFixe < lot.size(); ++i) {
                    const int64_t k = debutLot + int64_t(i);
                    int e2 = etape(ctx, [&] { fixe->ecrire((k - 1) * tailleFixe + 1, lot.substr(i * tailleFixe, tailleFixe)); });
                    if (e2) signaler(ligneEchecResume(k, e2));
                }
            lot.clear();
        };
        auto ecrire = [&](int64_t k, const std::function<std::string()>& enreg) {
            if (!fixe) return;
            std::string r;
            int e2 = etape(ctx, [&] { r = enreg(); });
            if (e2) {
                signaler(ligneEchecResume(k, e2));
                return;
            }
            if (!lot.empty() && (r.size() != tailleFixe || debutLot + int64_t(lot.size() / tailleFixe) != k)) viderLot();
            if (r.size() != tailleFixe) {
                e2 = etape(ctx, [&] { fixe->ecrire((k - 1) * tailleFixe + 1, r); });
                if (e2) signaler(ligneEchecResume(k, e2));
                return;
            }
            if (lot.empty()) debutLot = k;
            lot += r;
            if (lot.size() >= 64 * tailleFixe) viderLot();
        };
        Prelecture avance(ctx, 1, n);
        for (int k = 1; k <= n; ++k) {
            ctx.numDossier = numero(k);
            statut(k);
            av.valeurBarre(k);
            ctx.dossiers.typeArret = arretPriseEnCharge;
            // A skipped case keeps its record as it stands; only a record missing from a short
            // file is written, blank, so that no hole of zero bytes is left before the next one.
            auto garder = [&](const std::string& ligne) {
                gardes[size_t(k)] = garde = true;
                signaler(ligne);
                ecrire(k, [&] {
                    std::string ancien = fixe->lire((k - 1) * tailleFixe + 1, tailleFixe);
                    ancien.resize(tailleFixe, ' ');
                    return ancien;
                });
            };
            if (int lu = lireCas(ctx)) {
                garder(absent(lu) ? ligneDossierAbsent(k) : ligneDossierIllisible(k, lu));
                continue;
            }
            if (rogner(ctx.dossiers.tabBlocs[1]).empty()) {
                // Only a case file of 0 bytes is empty: one with bytes but no block is damaged.
                int64_t l = 0;
                etape(ctx, [&] { l = ctx.fs().longueur(ctx.dossiers.cheminDossier); });
                if (l > 0) {
                    garder(ligneDossierIllisible(k, err::FinFichier));
                    continue;
                }
                ecrire(k, [] { return std::string(tailleFixe, ' '); });
                continue;
            }
            cles[size_t(k)] = clesDossier(ctx);
            const std::string r = refaire(ctx, plan, dates[size_t(k)]);
            ecrire(k, [&] { return r; });
            av.rafraichir();
        }
        if (fixe) viderLot();
    }

    // Phase III: the indexes, built whole before any bucket is replaced.
    if (ecran.legende) ecran.legende("PHASE III");
    av.montrerBarre(n);
    std::map<std::string, Compartiment> comps;
    const std::string racine = Disque::joindre(ctx.cheminDonnees, "dossier0");
    auto prendre = [&](const std::string& dossier, const std::string& nom, bool vider) -> Compartiment& {
        const std::string chemin = cheminCompartiment(ctx, dossier, nom);
        auto [it, nouveau] = comps.try_emplace(cle(chemin));
        Compartiment& c = it->second;
        if (nouveau) {
            c.chemin = chemin;
            c.dossier = cp1252::majuscules(dossier);
            // A bucket the run does not empty keeps what it holds.
            if (!vider) etape(ctx, [&] { c.contenu = ctx.fs().lireTout(chemin); });
        }
        return c;
    };
    for (const char* d : {"invnomen", "invnomas"})
        for (char l = 'A'; l <= 'Z'; ++l) prendre(d, std::string(1, l), true);
    {
        const std::string nss = Disque::joindre(racine, "invnumss");
        std::vector<std::string> noms;
        etape(ctx, [&] { noms = ctx.fs().lister(nss, "F*." + ctx.extCible, Disque::Genre::Fichiers); });
        for (const auto& nom : noms) {
            size_t p = nom.rfind('.');
            prendre("invnumss", p == std::string::npos ? nom : nom.substr(0, p), true).supprimer = true;
        }
    }

    struct Definition {
        std::string dossier;
        char genre;
        size_t nomCompartiment, longueurCle;
    };
    std::vector<Definition> defs;
    for (int d = 1; d <= 3 && d <= ctx.dossiers.nbInverses; ++d) {
        const auto& t = ctx.dossiers.tabInverses;
        defs.push_back({t[1][size_t(d)], t[4][size_t(d)].empty() ? 'A' : t[4][size_t(d)][0],
                        size_t(std::clamp<int64_t>(valeur(t[5][size_t(d)]), 0, 99)),
                        size_t(std::clamp<int64_t>(valeur(t[7][size_t(d)]), 0, 99))});
    }

    // The entries of the skipped cases, from the buckets about to be replaced.
    std::map<int, std::vector<std::pair<std::string, std::string>>> portees;
    if (garde) {
        for (auto& kv : comps) {
            const std::string& k = kv.first;
            Compartiment& c = kv.second;
            for (const Definition& d : defs) {
                if (cp1252::majuscules(d.dossier) != c.dossier) continue;
                std::string ancien;
                etape(ctx, [&] { ancien = ctx.fs().lireTout(c.chemin); });
                const size_t t = 5 + d.longueurCle;
                for (size_t p = 0; p + t <= ancien.size(); p += t) {
                    const int64_t num = valeur(std::string_view(ancien).substr(p, 5));
                    if (num >= 1 && num <= n && gardes[size_t(num)])
                        portees[int(num)].emplace_back(k, ancien.substr(p, t));
                }
                break;
            }
        }
    }

    for (int k = 1; k <= n; ++k) {
        ctx.numDossier = numero(k);
        av.valeurBarre(k);
        statut(k);
        av.rafraichir();
        if (gardes[size_t(k)]) {
            for (const auto& [ch, entree] : portees[k]) {
                Compartiment& c = comps[ch];
                c.contenu += entree;
                c.supprimer = false;
            }
            continue;
        }
        const std::string& cs = cles[size_t(k)];
        if (cs.find_first_not_of(' ') == std::string::npos) continue;
        for (size_t d = 0; d < defs.size(); ++d) {
            const std::string c5 = cs.substr(5 * d, 5);
            if (c5 == "     ") continue;
            const Definition& def = defs[d];
            const bool numerique = def.genre == 'N';
            const std::string nom = numerique ? compartiment(c5, 'N', def.nomCompartiment)
                                              : rognerChaine(c5.substr(0, def.nomCompartiment));
            if (nom.empty()) continue;
            Compartiment& c = prendre(def.dossier, nom, false);
            c.contenu += entree(ctx.numDossier, numerique ? cleIndex(c5, 'N', def.longueurCle)
                                                          : aGauche(c5, def.longueurCle));
            c.supprimer = false;
        }
    }
    for (auto& kv : comps) {
        Compartiment& c = kv.second;
        int e = 0;
        if (c.supprimer) {
            if (ctx.fs().existe(c.chemin)) e = etape(ctx, [&] { ctx.fs().supprimer(c.chemin); });
        } else {
            e = etape(ctx, [&] { ctx.fs().ecrireTout(c.chemin, c.contenu); });
        }
        if (e && !absent(e)) signaler(ligneEchecFichier(c.chemin, e));
    }

    // The working date of the run.
    {
        const DateHeure h = ctx.horloge->maintenant();
        const std::string chemin = Disque::joindre(ctx.cheminDonnees, "moulin." + ctx.extCible);
        int e = etape(ctx, [&] {
            auto f = ctx.fs().ouvrir(chemin, Acces::LectureEcriture, Partage::Aucun);
            f->ecrire(1, zeros(h.jour, 2) + zeros(h.mois, 2) + zeros(h.annee, 4));
        });
        if (e && !absent(e)) signaler(ligneEchecFichier(chemin, e));
    }
    av.cacherBarre();
    ctx.etatEcran = 0;
    return liste;
}

} // namespace refection
