/*
 * Follows, for a year and a range of months, the days of presence and billed days of each case,
 * split by the fund whose care authorisation covers the day. lireParametres checks the typed
 * answers; Calcul2 loads the prices into a TablePJ, reads the month files, then walks their
 * records, reading each case file once and keeping what it needs in a local cache. The resulting
 * rows go to remplirGrille, and the filled grid can be printed or exported. ctx.dossiers is shared
 * and holds one case at a time, so its content is copied right after each read.
 */
#include "statistics/suividossiercaisse.h"

#include <algorithm>
#include <unordered_set>

#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "attendance/utilitaires.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/echec.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace suividc {

namespace {

// A typed number: nothing for an empty text, -1 for a text that is not digits alone.
std::optional<int64_t> nombreSaisi(std::string_view t)
{
    t = rogner(t);
    if (t.empty()) return std::nullopt;
    // Nine digits at most, so the callers can cast the result to int without overflow; a longer
    // text counts as invalid.
    if (t.size() > 9) return -1;
    for (char c : t)
        if (c < '0' || c > '9') return -1;
    return valeur(t);
}

bool chiffres(std::string_view t)
{
    // An empty text is refused here, since the loop alone would accept it.
    if (t.empty()) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    return true;
}

// A price period's bound typed DDMM as the number MMDD; nothing when it is no day of a year.
std::optional<int> borne(std::string_view t)
{
    t = rogner(t);
    if (t.size() != 4 || !chiffres(t)) return std::nullopt;
    int jj = int(valeur(t.substr(0, 2))), mm = int(valeur(t.substr(2, 2)));
    if (mm < 1 || mm > 12 || jj < 1 || jj > 31) return std::nullopt;
    // Month first makes the numbers sort by calendar: 1503 becomes 315, which comes before 0104,
    // that is 401.
    return mm * 100 + jj;
}

// A care-authorisation date DDMMYYYY as the number YYYYMMDD: siVide for a blank or zero
// field, nothing for a text that is no date.
std::optional<int64_t> dateNumero(std::string_view t, std::optional<int64_t> siVide)
{
    t = rogner(t);
    // The caller chooses what a blank means: retenir passes 0 for a start, which is then open, and
    // nothing for an end, which then covers no day.
    if (dates::vide(t)) return siVide;
    if (t.size() != 8 || !chiffres(t)) return std::nullopt;
    return dates::aaaammjj(t);
}

std::string corriger(std::string m) { return m + "\r\n\r\nVeuillez corriger."; }

} // namespace

// ---------------------------------------------------------------- parameters

std::variant<Parametres, std::string> lireParametres(Contexte& ctx)
{
    const auto& tab = ctx.tabParamEdition;
    // Recounted first, because the check of the case number below compares it with ctx.nbDossiers.
    suivis::recompterDossiers(ctx);
    const Date auj = dates::aujourdhui(*ctx.horloge);
    Parametres p;

    auto a = nombreSaisi(tab[5].valeur);
    // The -1 that nombreSaisi gives for a malformed text is below 1980 and is refused here too;
    // empty and 0 pass and mean the current year.
    if (a && *a != 0 && (*a < 1980 || *a > 2099))
        return corriger("Veuillez vérifier l'année (de 1980 à 2099) ! "_w);
    p.annee = !a || *a == 0 ? auj.annee : int(*a);

    auto m1 = nombreSaisi(tab[6].valeur), m2 = nombreSaisi(tab[7].valeur);
    auto horsMois = [](const std::optional<int64_t>& m) { return m && (*m < 0 || *m > 12); };
    p.moisDebut = !m1 || *m1 == 0 ? 1 : int(*m1);
    // An empty end month means the current month, even when another year was typed. In May, a
    // start of 8 with no end gives 8 to 5 and is refused.
    p.moisFin = !m2 || *m2 == 0 ? auj.mois : int(*m2);
    // The casts above are harmless for bad input, since horsMois tests the values as typed before
    // p is used.
    if (horsMois(m1) || horsMois(m2) || p.moisDebut > p.moisFin)
        return corriger("Veuillez vérifier les mois (de 1 à 12, le début avant la fin) ! "_w);

    auto k = nombreSaisi(tab[8].valeur);
    if (k && (*k < 0 || *k > ctx.nbDossiers))
        return corriger("Le dossier " + rognerChaine(tab[8].valeur) + " n'existe pas (dernier dossier : " +
                        std::to_string(ctx.nbDossiers) + ") ! ");
    // 0 stands for every case; Calcul2 filters on a number only when it is above 0.
    p.dossier = k ? *k : 0;
    return p;
}

// ---------------------------------------------------------------- day codes

namespace {
// A table of all 256 byte values makes the test one lookup per day, with upper and lower case both
// listed.
struct CodesPresents {
    std::array<bool, 256> t{};
    CodesPresents()
    {
        for (char c : std::string_view("PXRESGNFpxresgnf")) t[(unsigned char)c] = true;
    }
};
const CodesPresents codesPresents;
} // namespace

// The cast matters: a plain char may be signed, and an accented letter would then give a negative
// index.
bool presence(char code) { return codesPresents.t[(unsigned char)code]; }

// ---------------------------------------------------------------- daily prices

void TablePJ::lire(Contexte& ctx)
{
    std::vector<std::array<std::string, 5>> lignes;
    const std::string chemin = tables::chemin(ctx, "nsignal2");
    // A missing or empty file is no error: charger then receives no rows and leaves a table
    // without prices.
    if (ctx.fs().estFichier(chemin) && ctx.fs().longueur(chemin) > 0) {
        Grille g(0, 5);
        tg::chargerFichier(ctx.fs(), chemin, g);
        for (int r = 0; r < g.lignes(); ++r) {
            std::array<std::string, 5> l;
            // A file with fewer than five columns leaves the remaining fields empty.
            for (int c = 0; c < 5 && c < g.colonnes(); ++c) l[size_t(c)] = g.texte(r, c);
            lignes.push_back(std::move(l));
        }
    }
    charger(lignes);
}

void TablePJ::charger(const std::vector<std::array<std::string, 5>>& lignes)
{
    // Entry 0 is a placeholder, so the first row of the file sits at index 1. Both containers are
    // reset, which allows loading again.
    tabPJ.assign(1, {});
    parAnneeSection_.clear();
    for (size_t j = 0; j < lignes.size() && j < 999; ++j) {
        std::array<std::string, 5> l = lignes[j];
        int64_t an = valeur(l[1]);
        // An empty or zero year is taken as 2000 and 90 to 99 as 1990 to 1999: 97 gives 1997.
        // Other values stay as they are.
        if (an == 0) an = 2000;
        else if (an >= 90 && an <= 99) an += 1900;
        l[1] = std::to_string(an);
        // The row is kept in tabPJ before the checks below, so rows that give no period are still
        // listed there.
        tabPJ.push_back(l);
        // A row without a price holds nothing; one whose price does not read, or is 0,
        // holds its days without a price.
        if (rogner(l[4]).empty()) continue;
        std::string_view s = rogner(l[0]);
        auto debut = borne(l[2]), fin = borne(l[3]);
        if (!chiffres(s) || !debut || !fin || an < 1 || an > 9999) continue;
        std::optional<int64_t> prix = montants::lire(l[4]);
        // The period is still stored, without a price, and so it hides any later row for the same
        // days.
        if (prix && *prix <= 0) prix.reset();
        // Year and section share one key: 2024 and section 3 give 2024003. GetPJ must build it the
        // same way.
        parAnneeSection_[an * 1000 + valeur(s)].push_back({*debut, *fin, prix});
    }
}

// The first matching row in file order decides. The result is empty both when no row holds the day
// and when that row has no price.
std::optional<int64_t> TablePJ::GetPJ(int64_t section, const Date& jour) const
{
    auto i = parAnneeSection_.find(int64_t(jour.annee) * 1000 + section);
    if (i == parAnneeSection_.end()) return std::nullopt;
    const int j = jour.mois * 100 + jour.jour;
    for (const Periode& p : i->second)
        if (p.debut <= j && j <= p.fin) return p.prix;
    return std::nullopt;
}

// ---------------------------------------------------------------- funds

Fonds fondsDe(std::string_view regime, std::string_view caisse)
{
    // Pads the regime to two characters by keeping the end of the text: 1 gives 1001 and so 01, an
    // empty one gives 100 and so 00.
    std::string r = "100" + std::string(rogner(regime).substr(0, 2));
    return {r.substr(r.size() - 2), rognerChaine(caisse)};
}

std::string texteFonds(const Fonds& f) { return f.regime + "-" + f.caisse; }

// ---------------------------------------------------------------- the run

namespace {

struct PC {
    int64_t debut = 0;
    std::optional<int64_t> fin; // none: covers no day
    size_t fonds = 0;           // among the case's funds
};

// What the run keeps of one case across the months. lu means a read was tried, lisible that it
// succeeded, so a case that cannot be read is neither tried nor reported again.
struct Dossier {
    bool lu = false;
    bool lisible = false;
    std::string nom;
    std::vector<PC> pcs;
    std::vector<Fonds> fonds;   // distinct, in authorisation order
    std::vector<int64_t> rangs; // the row of each fund, then of the days no one covers; -1 none yet
};

// The days without a price of one case: the date and section of the first, and how many there are.
struct Manque {
    Date premier;
    int64_t section = 0;
    int64_t jours = 0;
};

// The case's name and care authorisations, as the reader left them.
void retenir(const Contexte& ctx, Dossier& d)
{
    const auto& e = ctx.dossiers;
    d.nom = e.tabFiche[1] + " " + e.tabFiche[2];
    for (int p = 1; p <= e.nbPC; ++p) {
        PC pc;
        auto debut = dateNumero(e.tabPriseEnCharge[15][size_t(p)], int64_t(0));
        auto fin = dateNumero(e.tabPriseEnCharge[16][size_t(p)], std::nullopt);
        // If either date is missing or unreadable, fin stays empty and the authorisation covers no
        // day, though its fund is still recorded.
        if (debut && fin) {
            pc.debut = *debut;
            pc.fin = fin;
        }
        Fonds f = fondsDe(e.tabPriseEnCharge[17][size_t(p)], e.tabPriseEnCharge[13][size_t(p)]);
        // When the fund is not found, the index equals the size of the list, which is exactly
        // where the next line puts it.
        pc.fonds = size_t(std::find(d.fonds.begin(), d.fonds.end(), f) - d.fonds.begin());
        if (pc.fonds == d.fonds.size()) d.fonds.push_back(std::move(f));
        d.pcs.push_back(pc);
    }
    // The extra last slot is for the days that no authorisation covers.
    d.rangs.assign(d.fonds.size() + 1, -1);
}

// The daily prices of one month by section (days 1..31), looked up once per section and day.
class PrixDuMois {
public:
    using Jours = std::array<std::optional<int64_t>, 32>;
    PrixDuMois(const TablePJ& pj, int annee, int mois) : pj_(pj), annee_(annee), mois_(mois) {}
    // The returned reference stays valid when other sections are added, since an unordered_map
    // does not move its elements.
    const Jours& section(int64_t s)
    {
        auto [i, nouveau] = sections_.try_emplace(s);
        if (nouveau)
            for (int j = 1; j <= NB_JOURS_AD; ++j) i->second[size_t(j)] = pj_.GetPJ(s, {annee_, mois_, j});
        return i->second;
    }

private:
    // Held by reference, so the table must outlive this object.
    const TablePJ& pj_;
    int annee_, mois_;
    std::unordered_map<int64_t, Jours> sections_;
};

} // namespace

// Works in two passes: the months are loaded whole, then their records are counted in the same
// order. Problems with single months or cases are collected in the result rather than stopping the
// run, except a month file of impossible length, which ends the program.
Resultat Calcul2(Contexte& ctx, const Parametres& p, const Options& o)
{
    Resultat r;
    r.prixManquants.titre = "Journées sans prix de journée pour leur section, comptées sans montant :"_w;
    r.nonLus.titre = "Non lus, leurs journées ne sont pas comptées :"_w;
    const int64_t nbDossiers = suivis::recompterDossiers(ctx);
    TablePJ pj;
    pj.lire(ctx);

    Sablier sablier(*ctx.avancement);
    ctx.avancement->montrerBarre(p.moisFin);
    // The destructor hides the progress bar on every way out, exceptions included.
    struct Fin {
        Avancement& a;
        ~Fin() { a.cacherBarre(); }
    } fin{*ctx.avancement};
    ctx.anneeCourante = zeros(p.annee, 4);
    auto retenu = [&](int64_t n) { return n > 0 && n <= nbDossiers && (p.dossier <= 0 || n == p.dossier); };

    // The months first: a few small files, which tell which case files the run reads, in
    // the order it reads them.
    struct Mois {
        int m;
        std::string octets;
    };
    std::vector<Mois> mois;
    std::vector<std::string> chemins;
    // Lets each case enter the list of paths once, at its first appearance, which is also when the
    // second pass reads it.
    std::unordered_set<int64_t> vus;
    for (int m = p.moisDebut; m <= p.moisFin; ++m) {
        ctx.moisCourant = zeros(m, 2);
        const std::string chemin = cheminMois(ctx, p.annee, m);
        std::string octets;
        bool present = true;
        const bool lu = avecAttenteVerrou(ctx, [&] {
            try {
                auto f = ctx.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
                octets = f->lire(1, size_t(f->longueur()));
            } catch (const ErreurSysteme& e) {
                // Only a missing file or path is settled here; other system errors go on to
                // avecAttenteVerrou.
                if (e.numero() != err::FichierIntrouvable && e.numero() != err::CheminIntrouvable) throw;
                present = false;
            }
        });
        if (!lu) {
            r.nonLus.lignes.push_back("Mois " + ctx.moisCourant + "/" + ctx.anneeCourante +
                                              " : réservé par un autre poste, non lu"_w);
            continue;
        }
        // A month without a file is skipped silently, unlike one held by another workstation,
        // which is reported above.
        if (!present) continue;
        // Checked before the records are cut up, because a wrong length would mean that their
        // boundaries cannot be relied on.
        if (!longueurMoisSaine(int64_t(octets.size()))) {
            ctx.dlg().message(MoisEndommage(chemin, int64_t(octets.size())).message(false) + "  " +
                                  nombreTexte(int64_t(octets.size())),
                              vb::Critical);
            throw FinProgramme("suivi dossier caisse");
        }
        for (size_t q = 0; q + TAILLE_AD <= octets.size(); q += TAILLE_AD) {
            int64_t n = valeur(std::string_view(octets).substr(q, 5));
            if (retenu(n) && vus.insert(n).second) chemins.push_back(dossiers::cheminBloc(ctx, dossiers::numero(n)));
        }
        mois.push_back({m, std::move(octets)});
    }

    // Declared outside the condition so that the read-ahead lives through the whole second pass.
    std::optional<dossiers::Prelecture> avance;
    if (o.lectureAnticipee && !chemins.empty()) avance.emplace(ctx, std::move(chemins));
    std::unordered_map<int64_t, Dossier> cas;
    std::unordered_map<int64_t, Manque> manques;
    std::vector<int64_t> ordreManques;
    std::vector<const PC*> dansLeMois;
    for (const Mois& mo : mois) {
        ctx.avancement->valeurBarre(mo.m);
        PrixDuMois prix(pj, p.annee, mo.m);
        const std::string_view octets = mo.octets;
        for (size_t q = 0; q + TAILLE_AD <= octets.size(); q += TAILLE_AD) {
            const std::string_view e = octets.substr(q, TAILLE_AD);
            const int64_t n = valeur(e.substr(0, 5));
            if (!retenu(n)) continue;
            Dossier& d = cas[n];
            if (!d.lu) {
                d.lu = true;
                std::string probleme;
                d.lisible = suivis::lireDossierSuivi(ctx, n, arretPriseEnCharge, probleme);
                if (d.lisible) retenir(ctx, d);
                else r.nonLus.lignes.push_back(probleme);
            }
            if (!d.lisible) continue;
            // With a single section the number in the record is ignored; otherwise it is the two
            // characters after the five of the case number.
            const int64_t section = ctx.nbSections == 1 ? 1 : valeur(e.substr(5, 2));
            const PrixDuMois::Jours& prixJours = prix.section(section);
            // Adding the day gives a date as YYYYMMDD: March 2024 is 20240300, and its 15th is
            // 20240315.
            const int64_t mois0 = int64_t(p.annee) * 10000 + mo.m * 100;
            // The authorisations that meet the month, in their order: one or two of a
            // case's many.
            dansLeMois.clear();
            // Kept if it starts by day 31 and ends on day 1 or later. The pointers stay valid
            // because d.pcs no longer changes once the case has been read.
            for (const PC& x : d.pcs)
                if (x.fin && x.debut <= mois0 + NB_JOURS_AD && *x.fin >= mois0 + 1) dansLeMois.push_back(&x);
            for (int jour = 1; jour <= NB_JOURS_AD; ++jour) {
                // Day 1 is at index 7, after the case number (0 to 4) and the section (5 and 6).
                const char c = e[size_t(6 + jour)];
                if (!presence(c)) continue;
                const int64_t numero = mois0 + jour;
                size_t f = d.fonds.size(); // none covers the day
                // When authorisations overlap, the first in the case's order takes the day, so no
                // day is counted twice.
                for (const PC* x : dansLeMois)
                    if (x->debut <= numero && numero <= *x->fin) {
                        f = x->fonds;
                        break;
                    }
                // A row is created at the first day of presence it receives, so a fund without any
                // gets no row.
                if (d.rangs[f] < 0) {
                    d.rangs[f] = int64_t(r.lignes.size());
                    Ligne l;
                    l.dossier = n;
                    l.nom = d.nom;
                    if (f < d.fonds.size()) l.fonds = d.fonds[f];
                    r.lignes.push_back(std::move(l));
                }
                // Taken only after the possible push_back, which may move the rows and leave an
                // earlier reference dangling.
                Ligne& l = r.lignes[size_t(d.rangs[f])];
                const std::optional<int64_t>& q1 = prixJours[size_t(jour)];
                if (!q1) {
                    // try_emplace leaves an existing entry alone, so the date and section stay
                    // those of the first such day while jours keeps growing.
                    auto [m, premier] = manques.try_emplace(n, Manque{Date{p.annee, mo.m, jour}, section, 0});
                    if (premier) ordreManques.push_back(n);
                    ++m->second.jours;
                }
                const int64_t montant = q1.value_or(0);
                ++l.presences;
                l.montantPresences += montant;
                if (facture(c)) {
                    ++l.factures;
                    l.montantFactures += montant;
                }
            }
        }
        ctx.avancement->rafraichir();
    }

    // Sorting has to wait until the counting is over, because rangs holds positions in r.lignes.
    // Being stable, it keeps the funds of one case in the order their rows were created.
    std::stable_sort(r.lignes.begin(), r.lignes.end(), [](const Ligne& a, const Ligne& b) {
        if (a.nom != b.nom) return a.nom < b.nom;
        return a.dossier < b.dossier;
    });
    for (const Ligne& l : r.lignes) {
        r.presences += l.presences;
        r.factures += l.factures;
        r.montantPresences += l.montantPresences;
        r.montantFactures += l.montantFactures;
    }
    // The map has no useful order, so this list restores the order in which the cases were met.
    for (int64_t n : ordreManques) {
        const Manque& m = manques[n];
        r.prixManquants.lignes.push_back("Dossier " + dossiers::numero(n) + " (section " + std::to_string(m.section) +
                                         ") : " + std::to_string(m.jours) + (m.jours > 1 ? " journées"_w : " journée"_w)
                                         + ", la première le "_w + dates::ecran(m.premier));
    }
    return r;
}

// ---------------------------------------------------------------- Grid66

std::string montantLigne(int64_t centimes)
{
    // The zeros at the end are cut, then a comma left bare: 12,50 becomes 12,5 and 12,00 becomes
    // 12.
    std::string t = montants::texte(centimes, ',');
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == ',') t.pop_back();
    return t;
}

std::string montantTotal(int64_t centimes) { return montants::motif(centimes, "# ### ###.00", ','); }

// Hides the grid and turns merging off while it is filled; remplirGrille restores both at the end.
void preparerGrille(Grille& g)
{
    g.setVisible(false);
    g.setFusion(Fusion::Aucune);
    g.setLignes(1);
    g.setColonnes(NbColonnes);
    g.setLignesFixes(1);
    g.setColonnesFixes(0);
    const char* const entetes[NbColonnes] = {"N°", "Nom", "Caisse", "Présences", "Montant",
                                             "Facturés", "Montant", "Reste", "Montant"};
    for (int c = 0; c < NbColonnes; ++c) g.setTexte(0, c, cp1252::depuisUtf8(entetes[c]));
}

void remplirGrille(const Resultat& r, Grille& g)
{
    preparerGrille(g);
    // Two more than the result rows: the headings and the totals.
    g.reserverLignes(int(r.lignes.size()) + 2);
    auto compte = [](int64_t n) { return n ? std::to_string(n) : std::string(); };
    auto montant = [](int64_t c) { return c ? montantLigne(c) : std::string(); };
    auto total = [](int64_t c) { return c ? montantTotal(c) : std::string(); };
    for (const Ligne& l : r.lignes)
        g.ajouterLigne({std::to_string(l.dossier), l.nom, l.fonds ? texteFonds(*l.fonds) : std::string(),
                        compte(l.presences), montant(l.montantPresences), compte(l.factures),
                        montant(l.montantFactures), compte(l.reste()), montant(l.montantReste())});
    // Added even when there are no rows; its zero figures then show as blanks.
    g.ajouterLigne({"", "", "", compte(r.presences), total(r.montantPresences), compte(r.factures),
                    total(r.montantFactures), compte(r.reste()), total(r.montantReste())});
    // Merging joins the number and name of a case with several funds; the sort in Calcul2 has put
    // its rows next to each other.
    g.setFusion(Fusion::Libre);
    g.setFusionColonne(ColNumero, true);
    g.setFusionColonne(ColNom, true);
    for (int c = 0; c < NbColonnes; ++c) g.setLargeurColonne(c, Grille::LargeurAuto);
    g.setVisible(true);
}

// ---------------------------------------------------------------- print and export

std::string titreImpression(const Contexte& ctx) { return "suivi dossier/pc" + suivis::maintenant(ctx); }

void imprimer(Contexte& ctx, const Grille& g)
{
    suivis::imprimerGrille(ctx, g, titreImpression(ctx), OrientationGrille::Paysage);
}

std::string cheminExport(const Contexte& ctx) { return Disque::joindre(ctx.cheminAppli, "suiviDossierCaisse.txt"); }

bool exporter(Contexte& ctx, const Grille& g)
{
    const std::string chemin = cheminExport(ctx);
    try {
        tg::sauver(ctx.fs(), chemin, g, true);
    } catch (const ErreurSysteme& e) {
        // A failed save is shown to the user and ends here with false; only ErreurSysteme is
        // caught, other exceptions pass through.
        montrerErreurMois(ctx, e);
        return false;
    }
    // After a successful save the result is that of opening the file, so true needs both steps to
    // work.
    return ouvrirTableur(ctx, chemin);
}

} // namespace suividc
