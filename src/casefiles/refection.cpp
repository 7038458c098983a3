#include "casefiles/refection.h"

#include <algorithm>
#include <map>
#include <memory>

#include "casefiles/journal.h"
#include "casefiles/lecture.h"
#include "casefiles/prelecture.h"
#include "casefiles/magasin.h"
#include "casefiles/verrousite.h"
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
    std::string ancien;       // what an emptied bucket held, read when a skipped case keeps entries
    bool supprimer = false;   // a NIR bucket emptied by deletion, unless an entry comes
    bool conserver = false;   // its old content could not be read: left as it is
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

std::string ligneCompartimentConserve(const std::string& chemin, int e)
{
    return ligneEchecFichier(chemin, e) + " : index conservé"_w;
}

std::string ligneNomIncorrect(const std::string& dossier, const std::string& nom)
{
    return "Fichier " + Disque::joindre(dossier, nom) + "  Nom de fichier incorrect : ignoré"_w;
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

namespace {

// The summary records of phase II, sent 64 at a time in one write each: ten thousand writes
// and their lock checks were an eighth of the rebuild. A write that fails is made again
// record by record, so that each record's failure is told.
class EcrivainResumes {
public:
    EcrivainResumes(Contexte& ctx, Fichier* fixe, const std::function<void(const std::string&)>& signaler)
        : ctx_(ctx), fixe_(fixe), signaler_(signaler) {}

    // Record k, from enreg (a failure of enreg is told and the record left as it is).
    void ecrire(int64_t k, const std::function<std::string()>& enreg)
    {
        using dossiers::tailleFixe;
        if (!fixe_) return;
        std::string r;
        if (int e = etape(ctx_, [&] { r = enreg(); })) {
            signaler_(ligneEchecResume(k, e));
            return;
        }
        if (!lot_.empty() && (r.size() != tailleFixe || debut_ + int64_t(lot_.size() / tailleFixe) != k)) vider();
        if (r.size() != tailleFixe) {
            if (int e = etape(ctx_, [&] { fixe_->ecrire((k - 1) * tailleFixe + 1, r); })) signaler_(ligneEchecResume(k, e));
            return;
        }
        if (lot_.empty()) debut_ = k;
        lot_ += r;
        if (lot_.size() >= 64 * tailleFixe) vider();
    }
    // The records held back, then fixe flushed to the disk.
    void terminer()
    {
        if (!fixe_) return;
        vider();
        if (int e = etape(ctx_, [&] { fixe_->vider(); })) signaler_(ligneEchecFichier(dossiers::cheminFixe(ctx_), e));
    }

private:
    void vider()
    {
        using dossiers::tailleFixe;
        if (lot_.empty()) return;
        if (etape(ctx_, [&] { fixe_->ecrire((debut_ - 1) * tailleFixe + 1, lot_); }))
            for (size_t i = 0; i * tailleFixe < lot_.size(); ++i) {
                const int64_t k = debut_ + int64_t(i);
                int e = etape(ctx_, [&] { fixe_->ecrire((k - 1) * tailleFixe + 1, lot_.substr(i * tailleFixe, tailleFixe)); });
                if (e) signaler_(ligneEchecResume(k, e));
            }
        lot_.clear();
    }
    Contexte& ctx_;
    Fichier* fixe_;
    const std::function<void(const std::string&)>& signaler_;
    std::string lot_;
    int64_t debut_ = 0;
};

class Refection {
public:
    Refection(Contexte& ctx, const Ecran& ecran) : ctx_(ctx), ecran_(ecran), av_(*ctx.avancement)
    {
        signaler_ = [this](const std::string& l) {
            liste_.insert(std::upper_bound(liste_.begin(), liste_.end(), l), l);
            if (ecran_.erreur) ecran_.erreur(l);
        };
    }

    std::vector<std::string> executer()
    {
        Sablier sablier(av_);
        // Alone on the site for the whole run: a save meanwhile would lose its index entries.
        verrousite::Verrou site;
        try {
            site = verrousite::exclusif(ctx_);
        } catch (const ErreurSysteme& e) {
            signaler_(ligneEchecFichier(verrousite::chemin(ctx_), e.numero()));
        }
        if (!site) {
            ctx_.etatEcran = 0;
            return liste_;
        }
        if (ecran_.disposer) ecran_.disposer();
        compterDossiers();
        remettreEnOrdre();
        phaseI();
        phaseII();
        phaseIII();
        dater();
        av_.cacherBarre();
        ctx_.etatEcran = 0;
        return liste_;
    }

private:
    void statut(int64_t n)
    {
        if (ecran_.statut) ecran_.statut(statutDossier(n));
    }

    // The count as the store holds it now, not as this workstation last saw it.
    void compterDossiers()
    {
        using namespace dossiers;
        int e = etape(ctx_, [&] {
            auto f = ctx_.fs().ouvrir(cheminAuxil(ctx_), Acces::LectureEcriture, Partage::Partage);
            ctx_.nbDossiers = int(std::min<int64_t>(f->longueur() / tailleAuxil, maxDossiers));
        });
        if (e && !absent(e)) signaler_(ligneEchecFichier(cheminAuxil(ctx_), e));
        n_ = std::max(ctx_.nbDossiers, 0);
        dates_.assign(size_t(n_) + 1, std::string());
        cles_.assign(size_t(n_) + 1, std::string(15, ' '));
        gardes_.assign(size_t(n_) + 1, false);
    }

    // What killed workstations left: the actions they recorded are finished, their
    // temporaries removed; the names no workstation can have made are listed.
    void remettreEnOrdre()
    {
        etape(ctx_, [&] { journal::reprendre(ctx_); });
        etape(ctx_, [&] { ctx_.fs().nettoyerTemporairesDans(ctx_.cheminDonnees, true); });
        const std::string racine = Disque::joindre(ctx_.cheminDonnees, "dossier0");
        std::vector<std::string> dossiers = {ctx_.cheminDonnees, racine};
        etape(ctx_, [&] {
            for (const auto& d : ctx_.fs().lister(racine, "*", Disque::Genre::Dossiers)) dossiers.push_back(Disque::joindre(racine, d));
            for (const auto& d : ctx_.fs().lister(ctx_.cheminDonnees, "base*", Disque::Genre::Dossiers))
                dossiers.push_back(Disque::joindre(ctx_.cheminDonnees, d));
        });
        for (const auto& d : dossiers) {
            std::vector<std::string> noms;
            if (int e = etape(ctx_, [&] { noms = ctx_.fs().nomsEcartes(d); }); e && !absent(e))
                signaler_(ligneEchecFichier(d, e));
            for (const auto& n : noms) signaler_(ligneNomIncorrect(d, n));
        }
    }

    // Phase I: attendance dates and section repairs.
    void phaseI()
    {
        av_.montrerBarre(std::max(ctx_.derniereAnnee - 1979, 0));
        for (int annee = 1980; annee <= ctx_.derniereAnnee; ++annee) {
            for (int mois = 1; mois <= 12; ++mois) moisDe(annee, mois);
            av_.valeurBarre(annee - 1979);
            av_.rafraichir();
        }
    }

    void moisDe(int annee, int mois)
    {
        ctx_.anneeCourante = zeros(annee, 4);
        ctx_.moisCourant = zeros(mois, 2);
        const std::string chemin = cheminMois(ctx_, annee, mois);
        std::unique_ptr<FichierMois> f;
        std::vector<EnregAD> enregs;
        int e;
        try {
            e = etape(ctx_, [&] {
                f = std::make_unique<FichierMois>(ctx_.fs(), chemin, Acces::LectureEcriture, Partage::Aucun);
                enregs = f->lireTout();
            });
        } catch (const MoisEndommage& m) {
            ctx_.dlg().message(m.message(true), vb::Critical);
            throw FinProgramme("refection");
        }
        if (e) {
            if (!absent(e)) signaler_(ligneEchecFichier(chemin, e));
            return;
        }
        std::vector<std::string> lignes;
        if (parcourirMois(ctx_, enregs, dates_, lignes)) {
            const std::string octets = assemblerMois(enregs);
            // Written in place: on the disk before the run says it has finished.
            e = etape(ctx_, [&] {
                f->fichier().ecrire(1, octets);
                f->fichier().vider();
            });
            if (e && !absent(e)) signaler_(ligneEchecFichier(chemin, e));
        }
        for (const auto& l : lignes) signaler_(l);
    }

    // Phase II: the summary records.
    void phaseII()
    {
        using namespace dossiers;
        if (ecran_.legende) ecran_.legende("PHASE II");
        av_.montrerBarre(n_);
        const std::vector<ChampRefait> plan = planRefait(ctx_);
        std::unique_ptr<Fichier> fixe;
        int e = etape(ctx_, [&] { fixe = ctx_.fs().ouvrir(cheminFixe(ctx_), Acces::LectureEcriture, Partage::Aucun); });
        if (e && !absent(e)) signaler_(ligneEchecFichier(cheminFixe(ctx_), e));
        EcrivainResumes ecrivain(ctx_, fixe.get(), signaler_);
        Prelecture avance(ctx_, 1, n_);
        for (int k = 1; k <= n_; ++k) {
            ctx_.numDossier = numero(k);
            statut(k);
            av_.valeurBarre(k);
            ctx_.dossiers.typeArret = arretPriseEnCharge;
            resumeDe(k, plan, fixe.get(), ecrivain);
            av_.rafraichir();
        }
        ecrivain.terminer();
    }

    void resumeDe(int k, const std::vector<ChampRefait>& plan, Fichier* fixe, EcrivainResumes& ecrivain)
    {
        using namespace dossiers;
        // A skipped case keeps its record as it stands; only a record missing from a short
        // file is written, blank, so that no hole of zero bytes is left before the next one.
        auto garder = [&](const std::string& ligne) {
            gardes_[size_t(k)] = garde_ = true;
            signaler_(ligne);
            ecrivain.ecrire(k, [&] {
                std::string ancien = fixe->lire((k - 1) * tailleFixe + 1, tailleFixe);
                ancien.resize(tailleFixe, ' ');
                return ancien;
            });
        };
        if (int lu = lireCas(ctx_)) {
            garder(absent(lu) ? ligneDossierAbsent(k) : ligneDossierIllisible(k, lu));
            return;
        }
        if (rogner(ctx_.dossiers.tabBlocs[1]).empty()) {
            // Only a case file of 0 bytes is empty: one with bytes but no block is damaged,
            // and one whose length cannot be told is not known to be empty.
            int64_t l = 0;
            if (int e = etape(ctx_, [&] { l = ctx_.fs().longueur(ctx_.dossiers.cheminDossier); })) {
                garder(absent(e) ? ligneDossierAbsent(k) : ligneDossierIllisible(k, e));
                return;
            }
            if (l > 0) {
                garder(ligneDossierIllisible(k, err::FinFichier));
                return;
            }
            ecrivain.ecrire(k, [] { return std::string(tailleFixe, ' '); });
            return;
        }
        cles_[size_t(k)] = clesDossier(ctx_);
        const std::string r = refaire(ctx_, plan, dates_[size_t(k)]);
        ecrivain.ecrire(k, [&] { return r; });
    }

    // Phase III: the indexes, built whole before any bucket is replaced.
    void phaseIII()
    {
        if (ecran_.legende) ecran_.legende("PHASE III");
        av_.montrerBarre(n_);
        for (int d = 1; d <= 3 && d <= ctx_.dossiers.nbInverses; ++d) defs_.push_back(dossiers::definitionIndex(ctx_, d));
        preparerCompartiments();
        porterGardees();
        remplirIndex();
        ecrireCompartiments();
    }

    // A bucket as the run will leave it. One the run empties starts empty (its old content
    // read when skipped cases are to keep their entries); another keeps what it holds. A
    // bucket whose content cannot be read is left as it stands.
    Compartiment& prendre(const std::string& dossier, const std::string& nom, bool vider)
    {
        const std::string chemin = dossiers::cheminCompartiment(ctx_, dossier, nom);
        auto [it, nouveau] = comps_.try_emplace(cle(chemin));
        Compartiment& c = it->second;
        if (nouveau) {
            c.chemin = chemin;
            c.dossier = cp1252::majuscules(dossier);
            if (!vider || garde_) {
                std::string o;
                int e = etape(ctx_, [&] { o = ctx_.fs().lireTout(chemin); });
                if (e && !absent(e)) {
                    c.conserver = true;
                    signaler_(ligneCompartimentConserve(chemin, e));
                }
                (vider ? c.ancien : c.contenu) = std::move(o);
            }
        }
        return c;
    }

    void preparerCompartiments()
    {
        for (const char* d : {"invnomen", "invnomas"})
            for (char l = 'A'; l <= 'Z'; ++l) prendre(d, std::string(1, l), true);
        const std::string nss = Disque::joindre(ctx_.cheminDonnees, "dossier0\\invnumss");
        std::vector<std::string> noms;
        etape(ctx_, [&] { noms = ctx_.fs().lister(nss, "F*." + ctx_.extCible, Disque::Genre::Fichiers); });
        for (const auto& nom : noms) {
            size_t p = nom.rfind('.');
            prendre("invnumss", p == std::string::npos ? nom : nom.substr(0, p), true).supprimer = true;
        }
    }

    // The entries of the skipped cases, from the buckets about to be replaced.
    void porterGardees()
    {
        if (!garde_) return;
        for (auto& kv : comps_) {
            const std::string& k = kv.first;
            Compartiment& c = kv.second;
            for (const dossiers::DefinitionIndex& d : defs_) {
                if (cp1252::majuscules(d.dossier) != c.dossier) continue;
                const size_t t = 5 + d.longueurCle;
                for (size_t p = 0; p + t <= c.ancien.size(); p += t) {
                    const int64_t num = valeur(std::string_view(c.ancien).substr(p, 5));
                    if (num >= 1 && num <= n_ && gardes_[size_t(num)]) portees_[int(num)].emplace_back(k, c.ancien.substr(p, t));
                }
                break;
            }
        }
    }

    void remplirIndex()
    {
        using namespace dossiers;
        for (int k = 1; k <= n_; ++k) {
            ctx_.numDossier = numero(k);
            av_.valeurBarre(k);
            statut(k);
            av_.rafraichir();
            if (gardes_[size_t(k)]) {
                for (const auto& [ch, e] : portees_[k]) {
                    Compartiment& c = comps_[ch];
                    c.contenu += e;
                    c.supprimer = false;
                }
                continue;
            }
            const std::string& cs = cles_[size_t(k)];
            if (cs.find_first_not_of(' ') == std::string::npos) continue;
            for (size_t d = 0; d < defs_.size(); ++d) {
                const std::string c5 = cs.substr(5 * d, 5);
                if (c5 == "     ") continue;
                const DefinitionIndex& def = defs_[d];
                const bool numerique = def.genre == 'N';
                const std::string nom = numerique ? compartiment(c5, 'N', def.nomCompartiment)
                                                  : rognerChaine(c5.substr(0, def.nomCompartiment));
                if (nom.empty()) continue;
                Compartiment& c = prendre(def.dossier, nom, false);
                c.contenu += entree(ctx_.numDossier, numerique ? cleIndex(c5, 'N', def.longueurCle)
                                                               : aGauche(c5, def.longueurCle));
                c.supprimer = false;
            }
        }
    }

    void ecrireCompartiments()
    {
        for (auto& kv : comps_) {
            Compartiment& c = kv.second;
            if (c.conserver) continue;
            int e = 0;
            if (c.supprimer) {
                e = etape(ctx_, [&] {
                    if (ctx_.fs().existe(c.chemin)) ctx_.fs().supprimer(c.chemin);
                });
            } else {
                e = etape(ctx_, [&] { ctx_.fs().ecrireTout(c.chemin, c.contenu); });
            }
            if (e && !absent(e)) signaler_(ligneEchecFichier(c.chemin, e));
        }
    }

    // The working date of the run, written in place and flushed.
    void dater()
    {
        const DateHeure h = ctx_.horloge->maintenant();
        const std::string chemin = Disque::joindre(ctx_.cheminDonnees, "moulin." + ctx_.extCible);
        int e = etape(ctx_, [&] {
            auto f = ctx_.fs().ouvrir(chemin, Acces::LectureEcriture, Partage::Aucun);
            f->ecrire(1, zeros(h.jour, 2) + zeros(h.mois, 2) + zeros(h.annee, 4));
            f->vider();
        });
        if (e && !absent(e)) signaler_(ligneEchecFichier(chemin, e));
    }

    Contexte& ctx_;
    const Ecran& ecran_;
    Avancement& av_;
    std::function<void(const std::string&)> signaler_;
    std::vector<std::string> liste_;
    int n_ = 0;
    std::vector<std::string> dates_, cles_;
    std::vector<bool> gardes_;
    bool garde_ = false;
    std::vector<dossiers::DefinitionIndex> defs_;
    std::map<std::string, Compartiment> comps_;
    std::map<int, std::vector<std::pair<std::string, std::string>>> portees_;
};

} // namespace

std::vector<std::string> cal22(Contexte& ctx, const Ecran& ecran)
{
    return Refection(ctx, ecran).executer();
}

} // namespace refection
