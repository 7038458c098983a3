/*
 * Bills one case by turning its recorded days, or one appliance charge, into complete invoices
 * under the care authorisation in force on each date. facturer prepares the authorisations, reads
 * and sorts the acts, and sends them section by section through passer. At most one invoice is
 * open at a time, in f_: ouvrir starts it, ajouterLigne adds an act, and fermer lays its B2
 * records and stores it in sorties_. Invoices, facM entries and the line and invoice counters join
 * the EtatRun at the very end, so an ArretRun leaves them out. Report lines, caches and day counts
 * reach the EtatRun at once.
 */
#include "billing/facturecas.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "billing/b2.h"
#include "billing/destinations.h"
#include "billing/fichiersfac.h"
#include "billing/forfait.h"
#include "billing/prepa.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace facturation {

namespace {

using Valeurs = std::array<std::string, b2::MaxChamps + 1>;

// Care-authorisation rubrics.
enum Rub {
    // These numbers index PriseEnCharge::r directly, so they must follow the layout in which the
    // authorisations are loaded.
    NSS1 = 7, CLE1 = 8, OVD1 = 9, DAT6 = 10, CEN1 = 11, ATTEST = 12, CAI1 = 13, DAT4 = 15, DAT5 = 16,
    TPA1 = 17, TAU1 = 18, MAX1 = 19, DATE20 = 20, DAT22 = 22, PC32 = 24
};
// Identity positions.
enum Fic { NOM1 = 1, PRE1 = 2, DAT1 = 3, DAT2 = 4, DAT3 = 5, ANCIEN = 11, RAN1 = 13, REF1 = 15, ANN1 = 16 };

std::string num5(int64_t n) { return zeros(n, 5); }

// Used on the establishment number before its length is tested, so that spaces typed between
// groups do not count: "75 012 345 6" gives the nine digits "750123456".
std::string seulementChiffres(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// A date DDMMYYYY as YYMMDD, empty when it is no date.
std::string aammjjOuVide(std::string_view jjmmaaaa)
{
    auto r = dates::aammjjDepuisJJMMAAAA(rogner(jjmmaaaa));
    return r ? *r : std::string();
}

std::string jjmmaaaaEcran(const Date& d) { return dates::ecran(d, '/'); }

// A rate of 0 counts as 100, which is also what nonFactures prints for it; 80 stays 80.
int64_t tauxNormal(std::string_view tau1)
{
    int64_t t = valeur(tau1);
    return t == 0 ? 100 : t;
}

// One invoice being built.
struct FactureOuverte {
    // Rank of the authorisation counted from 1, as pcEnVigueur returns it; pc() subtracts 1 to
    // reach the vector.
    int indicePC = 0;
    int64_t regime = 0, caisse = 0, taux = 0;
    int section = 0;         // of the invoice
    int sectionTables = 1;   // whose tables it uses
    int type = 0;
    int64_t codePeriode = 0;
    int annee = 0, mois = 0;
    int nbActes = 0;
    // 1 for the normal pass, 2 for the family pass, in which regime, caisse and amount come from
    // elsewhere than the authorisation and the act's price.
    int passe = 1;
    std::string nir, cle, attestation;
    destinations::Choix dest;
    // Fields of record 2, indexed from 1. ouvrir fills them, but the dates in 13, 19, 24 and 25
    // are settled by fermer, once the first and last acts are known.
    Valeurs v2;
    std::string tete;
    std::vector<LigneActe> lignes;
    Date premier, dernier;
    bool premierActe = true;
};

// An object serves for one call of facturer: the flags, acts and working counters are not reset
// afterwards. It keeps references to the context, parameters, case and run, which must outlive it.
class Cas {
public:
    Cas(const Contexte& ctx, const ParametresCas& p, DonneesCas& c, EtatRun& run)
        : ctx_(ctx), p_(p), c_(c), run_(run), n_(c.numero), num_(num5(c.numero))
    {
    }

    void facturer();

private:
    const Contexte& ctx_;
    const ParametresCas& p_;
    DonneesCas& c_;
    EtatRun& run_;
    int64_t n_;
    std::string num_;
    bool enteteEcrit_ = false;
    std::string ancien_;
    std::vector<regles::ElementActe> actes_;
    std::vector<regles::Acte> lus_;
    // Parallel to actes_ and lus_: entry i turns true when passer bills act i in either pass.
    // nonFactures reports the entries still false.
    std::vector<bool> factures_;
    std::string messageDroits_;
    // Each flag lets its message through once per case, however many invoices or acts meet the
    // same condition.
    bool vuCMU_ = false, vuAME_ = false, vuSection_ = false, vuExo_ = false;
    bool vuForfait_ = false, vuFamille_ = false;
    // The invoice under construction. Empty means that passer must open one before it adds an act.
    std::optional<FactureOuverte> f_;
    std::vector<Facture> sorties_;
    std::string facM_;
    std::optional<std::pair<std::string, std::string>> datesFiche_; // DAT1, DAT3 as YYMMDD
    // Working copies of the run's counters, loaded before the first pass and written back when the
    // case is complete. Line numbers therefore continue from the previous case, while a stopped
    // case uses up none.
    int64_t lignesRun_ = 0;     // the run's FAC-C count with this case's closed invoices
    int64_t facturesRun_ = 0;

    const std::string& fic(int k) const { return c_.fiche[size_t(k)]; }
    std::string nom() const { return rognerChaine(fic(NOM1)); }
    const PriseEnCharge& pc(int i) const { return c_.pcs[size_t(i - 1)]; }
    int nbPC() const { return int(c_.pcs.size()); }

    // Writes the case's heading just before its first message, after two blank lines, so a case
    // with nothing to report leaves no trace in the report. The heading includes ancien_, which
    // must therefore be set before the first call.
    void ligne(std::string texte, bool gauche = false)
    {
        if (!enteteEcrit_) {
            enteteEcrit_ = true;
            run_.rapport.push_back({});
            run_.rapport.push_back({});
            LigneRapport t;
            t.texte = "Dossier " + nombreTexte(n_) + " " + cp1252::majuscules(fic(NOM1)) + " " + fic(PRE1) +
                      "  -  Date de naissance : " + fic(DAT3) + "  ---  " + ancien_;
            t.gras = true;
            t.hauteur = 320;
            run_.rapport.push_back(std::move(t));
        }
        LigneRapport l;
        l.texte = std::move(texte);
        l.gauche = gauche;
        run_.rapport.push_back(std::move(l));
    }

    // Chooses whose tables and prices apply: a section outside 1..nbSections uses those of section
    // 1. The invoice heading keeps the original section number.
    int sectionTables(int s) const { return s < 1 || s > ctx_.nbSections ? 1 : s; }
    template <class T>
    static const T& colonne(const std::vector<T>& v, int s)
    {
        // Static because the function returns a reference: an index outside the table must still
        // yield an object that outlives the call.
        static const T vide{};
        return s >= 0 && size_t(s) < v.size() ? v[size_t(s)] : vide;
    }
    // Returns the digits of row 2 of the section's establishment sheet, or an empty string when
    // the section or the row is absent. Callers test for a length of 9, which catches a missing
    // number and a mistyped one alike.
    std::string finess(int s) const
    {
        if (s < 0 || size_t(s) >= ctx_.tabEtablissement.size()) return {};
        const auto& e = ctx_.tabEtablissement[size_t(s)];
        return e.size() > 2 ? seulementChiffres(e[2]) : std::string();
    }

    void preparer();
    std::optional<std::string> verifierPC() const;
    bool construireActes();
    void passer(int section, const std::vector<size_t>& indices, int passe);
    // What the acts read of an authorisation, read once per case.
    struct LuPC {
        int64_t debut = 0, fin = 0, regime = 0, caisse = 0, finDroits = 0, sectionExclue = 0;
        bool sansDroits = false;
    };
    std::vector<LuPC> pcLues_;
    const LuPC& lu(int i);
    int pcEnVigueur(const Date& d);
    void ouvrir(size_t i, int section, int passe, int indicePC, int type, int64_t codePeriode, int64_t prix);
    void ajouterLigne(size_t i, int64_t prix);
    void fermer();
    void nonFactures();
    void verifierLongueurs(int t, const Valeurs& v, const char* quoi) const;
    void verifier(const b2::Enregistrement& e, int t, const char* quoi) const;
    // zone: its name in UTF-8, for the message.
    void poserStrict(std::string& enreg, fac::Zone z, std::string_view v, const char* zone);
    int64_t forfaitJournalier(int s, const Date& d);
    int64_t montantFamille(int s, const Date& d);
};

// Checks the values before they are laid in a record, while their full lengths can still be seen.
// The run stops on the first field that is too long, named with the case.
void Cas::verifierLongueurs(int t, const Valeurs& v, const char* quoi) const
{
    auto longs = b2::tropLongs(ctx_, t, v);
    if (!longs.empty())
        throw ArretRun("Erreur de longueur type "_w + quoi + " zone " + longs.front() + " dossier " + num_);
}

// Checks a record after laying: first that no field was too long, then that the whole has the
// fixed B2 length. Since t selects the field names and quoi is what the message shows, the two may
// differ, as they do for record 5.
void Cas::verifier(const b2::Enregistrement& e, int t, const char* quoi) const
{
    if (int f = e.premierTropLong())
        throw ArretRun("Erreur de longueur type "_w + quoi + " zone " + b2::nomChamp(t, f) + " dossier " + num_);
    if (e.enreg().size() != size_t(b2::LongueurEnreg)) throw ArretRun("Erreur de longueur type "_w + quoi + " ");
}

// Width check for heading zones whose value must fit whole. Names are instead cut to 12 characters
// by the caller and go through fac::poser.
void Cas::poserStrict(std::string& enreg, fac::Zone z, std::string_view v, const char* zone)
{
    if (v.size() > size_t(z.larg))
        throw ArretRun("Erreur de longueur de l'entête de facture zone "_w + cp1252::depuisUtf8(zone) + " dossier " + num_);
    fac::poser(enreg, z, v);
}

void Cas::preparer()
{
    // The block announces more authorisations than were read; this is reported and billing goes on
    // with those present.
    if (c_.nbPCBloc > nbPC())
        ligne("Dossier  " + nombreTexte(n_) + " " + nom() + "\t" + "Prise en charge colonnes inutiles   " +
              nombreTexte(int64_t(c_.nbPCBloc)) + "  " + nombreTexte(int64_t(nbPC())));
    for (int i = 1; i <= nbPC(); ++i) {
        auto& r = c_.pcs[size_t(i - 1)].r;
        // The cleaned number is stored back in the case, because ouvrir copies it into the
        // invoices from there. It must be clean before the key is computed from it.
        r[NSS1] = regles::nettoyerNir(r[NSS1]);
        auto cle = regles::cleNir(r[NSS1]);
        if (!cle)
            ligne("Dossier " + nombreTexte(n_) + " " + nom() + "\t" + "N° SS de la prise en charge"_w +
                  nombreTexte(int64_t(i)) + " non conforme (13 caractères attendus) : <"_w + r[NSS1] + ">");
        else if (valeur(r[CLE1]) != *cle)
            r[CLE1] = zeros(*cle, 2);
        // A rubric starting with RANG holds text, not a section number. It is emptied before lu()
        // reads it as the section to exclude.
        if (r[PC32].rfind("RANG", 0) == 0) r[PC32].clear();
    }
}

// Returns one message for the first authorisation that breaks a rule: known regime, caisse from 1
// to 999, rate of 20, 80 or 100, exemption code up to 999. The result does not hold up billing;
// facturer adds it to liste1 when the case has acts.
std::optional<std::string> Cas::verifierPC() const
{
    for (int i = 1; i <= nbPC(); ++i) {
        const auto& r = pc(i).r;
        int64_t regime = valeur(r[TPA1]), caisse = valeur(r[CAI1]), taux = valeur(r[TAU1]), exo = valeur(r[MAX1]);
        bool regimeConnu = regime >= 0 && size_t(regime) < ctx_.tabRegimes.size() &&
                           !rogner(ctx_.tabRegimes[size_t(regime)]).empty();
        if (!regimeConnu || caisse < 1 || caisse > 999 || (taux != 20 && taux != 80 && taux != 100) || exo > 999) {
            return "6-Dossier " + nombreTexte(n_) + "\t\t" + "Vérifier toutes les prises en charge !!!"_w;
        }
    }
    return std::nullopt;
}

bool Cas::construireActes()
{
    // The items as phase 2 laid them: the acts are sorted below, and a case over the limit
    // is not billed at all, so their order here does not matter.
    const std::string_view historique(c_.historique);
    auto jour = [&](size_t p) { return historique.substr(p, regles::LongJour); };
    // Rounds the length down to whole day records, so that an incomplete tail is never read.
    const size_t fin = historique.size() / regles::LongJour * regles::LongJour;

    // The exit date against the latest day billed, whatever its section.
    const std::string& sortie = fic(DAT2);
    // 0 means no usable exit date and turns the check off; the date has to be 8 characters,
    // DDMMYYYY.
    int64_t dateSortie = 0;
    if (!rogner(sortie).empty() && sortie.size() == 8) dateSortie = dates::aaaammjj(sortie);
    if (dateSortie > 0 && fin > 0) {
        // Positions 2 to 9 hold the day as YYYYMMDD, so comparing the text compares the dates. The
        // message puts the parts back in day, month, year order: 20240315 is shown as 15032024.
        std::string_view dernier = jour(0);
        for (size_t p = regles::LongJour; p < fin; p += regles::LongJour)
            if (dernier.substr(2, 8) < jour(p).substr(2, 8)) dernier = jour(p);
        if (valeur(dernier.substr(2, 8)) > dateSortie)
            ligne("7-Dossier " + nombreTexte(n_) + " " + nom() + "\t" + "Date de sortie non valide <" + sortie +
                  ">  <" + std::string(dernier.substr(8, 2)) + std::string(dernier.substr(6, 2)) +
                  std::string(dernier.substr(2, 4)) + ">");
    }

    actes_.reserve(fin / regles::LongJour);
    for (size_t p = 0; p < fin; p += regles::LongJour) {
        std::string_view j = jour(p);
        // A record with a value of 1 or more at positions 14 to 16 is not taken for billing,
        // although it did count in the exit date check above.
        if (valeur(j.substr(14, 3)) >= 1) continue;
        // The limit is tested before adding, so exactly MaxActesCas acts are accepted and the next
        // one rejects the case. facturer then returns at once, with no invoice and no list of
        // unbilled days.
        if (actes_.size() == size_t(MaxActesCas)) {
            ligne("Trop d'actes à facturer maxi= 600 dossier "_w + nombreTexte(n_));
            return false;
        }
        actes_.push_back(regles::element(j));
    }
    // Later steps compare neighbours: passer breaks an invoice when an act differs from the open
    // one, and fusionner joins a line to the one just before it. Both depend on this order.
    regles::trier(actes_);
    return true;
}

// Converts all the authorisations at the first call and serves the rest from pcLues_, since
// pcEnVigueur may scan them for every act. preparer must have run before, as later changes to the
// rubrics would not be seen here.
const Cas::LuPC& Cas::lu(int i)
{
    if (pcLues_.empty())
        for (int k = 1; k <= nbPC(); ++k) {
            const auto& r = pc(k).r;
            LuPC l;
            l.debut = dates::aaaammjj(r[DAT4], 0);
            l.fin = dates::aaaammjj(r[DAT5], 0);
            l.regime = valeur(r[TPA1]);
            l.caisse = valeur(r[CAI1]);
            l.finDroits = dates::aaaammjj(r[DAT6], 0);
            l.sansDroits = rogner(r[OVD1]) == "N";
            l.sectionExclue = valeur(r[PC32]);
            pcLues_.push_back(l);
        }
    return pcLues_[size_t(i - 1)];
}

// Searches from the last authorisation back, so the highest rank wins when periods overlap, and
// both end days are included. With no. 2 running to 30/06 and no. 3 from 01/06, an act of 15/06
// falls under no. 3. Returns 0 when none covers the day.
int Cas::pcEnVigueur(const Date& d)
{
    const int64_t jour = dates::aaaammjj(d);
    for (int i = nbPC(); i >= 1; --i) {
        const LuPC& l = lu(i);
        if (l.fin == 0) continue; // an authorisation without an end never holds a day
        if (l.debut <= jour && jour <= l.fin) return i;
    }
    return 0;
}

// Daily charge in cents. The section's own amount first acts as a switch: at 0 or less, nothing is
// charged. Otherwise the dated table has priority, and the section's amount serves as a fallback,
// reported once per case. A fallback of 70 or more stops the run, as it cannot pass for an amount
// in euros.
int64_t Cas::forfaitJournalier(int s, const Date& d)
{
    const float section = colonne(ctx_.tabForfaitJournalier, s);
    if (!(section > 0)) return 0;
    if (auto m = forfait::montant(ctx_.facturation.tabForfaits, d)) return *m;
    if (section >= 70) throw ArretRun("Indiquer le forfait journalier en euros 16  ");
    if (!vuForfait_) {
        vuForfait_ = true;
        ligne("Dossier " + nombreTexte(n_) + " " + nom() + "\t" +
              "Forfait journalier inconnu à la date du "_w + jjmmaaaaEcran(d) +
              " : montant de la fiche signalétique utilisé"_w);
    }
    return montants::centimes(double(section));
}

// Amount billed to the family for a day, from the same dated table, with the section's family
// share as fallback. It has no switch of its own: facturer has already decided from that share
// whether the family pass takes place.
int64_t Cas::montantFamille(int s, const Date& d)
{
    if (auto m = forfait::montant(ctx_.facturation.tabForfaits, d)) return *m;
    if (!vuFamille_) {
        vuFamille_ = true;
        ligne("Dossier " + nombreTexte(n_) + " " + nom() + "\t" +
              "Forfait journalier inconnu à la date du "_w + jjmmaaaaEcran(d) +
              " : part famille de la fiche signalétique utilisée"_w);
    }
    return regles::centimes(colonne(ctx_.tabForfaitFamille, s));
}

void Cas::ouvrir(size_t i, int section, int passe, int indicePC, int type, int64_t codePeriode, int64_t prix)
{
    const regles::Acte& a = lus_[i];
    const auto& r = pc(indicePC).r;
    // Built in place (fermer left none open); a stop meanwhile drops the case whole.
    FactureOuverte& f = f_.emplace();
    ++facturesRun_;
    f.indicePC = indicePC;
    f.passe = passe;
    f.section = section;
    f.sectionTables = sectionTables(section);
    f.type = type;
    f.codePeriode = codePeriode;
    f.annee = a.date.annee;
    f.mois = a.date.mois;
    f.nir = r[NSS1];
    f.cle = r[CLE1];
    f.attestation = cp1252::majuscules(rogner(r[ATTEST]));
    // In the family pass the debtor is the family, so the regime comes from the parameters and the
    // case number takes the place of the caisse. The modulo below keeps its last three digits:
    // case 12345 gives caisse 345.
    if (passe == 2) {
        f.regime = p_.regimeFamille;
        f.caisse = n_;
    } else {
        f.regime = valeur(r[TPA1]);
        f.caisse = valeur(r[CAI1]);
    }
    f.regime %= 100;
    f.caisse %= 1000;
    f.taux = tauxNormal(r[TAU1]);

    // The family pass bills the family: no caisse of the table stands for it.
    if (passe == 1 && !run_.caissesVues.count({f.regime, f.caisse})) {
        if (chercheCaisse(ctx_, int(f.regime), int(f.caisse)) == 0) {
            if (run_.ajouterCaisse) run_.ajouterCaisse(f.regime, f.caisse);
            ligne("Dossier " + nombreTexte(n_) + " " + nom() + "Tiers payant " + nombreTexte(f.regime) + " Caisse " +
                  nombreTexte(f.caisse) + " ajouté dans fichier auxiliaires des caisses renseigner nom et adresse"_w);
        }
        run_.caissesVues.insert({f.regime, f.caisse});
    }

    {
        // The choice is cached for the run under regime, caisse and section, the three values it
        // is asked with besides the context; leaving one out of the key would give an invoice
        // another's destination.
        auto cle = std::make_tuple(f.regime, f.caisse, section);
        auto it = run_.destinationsVues.find(cle);
        if (it == run_.destinationsVues.end())
            it = run_.destinationsVues.emplace(cle, destinations::choisir(ctx_, int(f.regime), int(f.caisse), section)).first;
        f.dest = it->second;
    }
    if (f.dest.rang > 0 && f.dest.typeIncorrect)
        throw ArretRun("Fichier définition télétransmission non correct zone type CMPP ou HJ indiquer 1 ou 2"_w);
    const std::string caisseFacture = zeros(f.caisse, 3);
    // With a destination, its caisse goes into the heading and into the choice of the centre code;
    // fields 10 and 15 keep the invoice's own caisse.
    const std::string caisseDest = f.dest.rang > 0 ? f.dest.caisse : caisseFacture;

    // The establishment of the case's own section.
    int64_t sEtab = valeur(fic(ANN1));
    if (sEtab == 0 && ctx_.nbSections == 1) sEtab = 1;
    if (sEtab < 1 || sEtab > ctx_.nbSections) {
        if (!vuSection_) {
            vuSection_ = true;
            ligne("Dossier " + nombreTexte(n_) + " " + nom() + "\t" + "Erreur Code Annexe-Section " + nombreTexte(sEtab));
        }
        sEtab = 1;
    }
    const std::string noFiness = finess(int(sEtab));
    if (noFiness.size() != 9)
        throw ArretRun("Erreur N° finess dans fiche signalétique\r\nCliquez sur OK pour quitter la pré-facturation.\r\n"
                       "Allez dans la Fiche Signalétique et corrigez le N° finess."_w,
                       "FACTURATION ");

    const int64_t exo = valeur(r[MAX1]);
    if (exo >= 1 && exo <= 8 && !vuExo_) {
        vuExo_ = true;
        ligne("Pour information dossier " + nombreTexte(n_) + " code exo forcé à "_w + nombreTexte(exo));
    }
    if (f.attestation == "CMU" && !vuCMU_) {
        vuCMU_ = true;
        ligne("CMU type de contrat 89  DOSSIER --> " + num_);
    } else if (f.attestation == "AME" && !vuAME_) {
        vuAME_ = true;
        ligne("AME type de contrat 04  DOSSIER --> " + num_);
    }

    // Field 7 becomes "5" instead of "1" for type 8, for a price below zero, or when the
    // parameters force it.
    const bool negative = type == 8 || prix < 0 || p_.forcageNegatif;
    Valeurs& v = f.v2;
    v[1] = "2";
    v[2] = noFiness;
    v[3] = " " + f.nir;
    v[4] = f.cle;
    v[5] = "000";
    v[6] = "000000000";
    v[7] = negative ? "5" : "1";
    v[8] = std::to_string(n_);
    v[9] = f.dest.groupeRegime;
    v[10] = caisseFacture;
    v[11] = codeCentre(r[CEN1], f.dest.groupeRegime, caisseDest);
    v[12] = "3";
    {
        // A request date outside 1983 to 2110 is left empty, and fermer then puts the date of the
        // first act in its place.
        int64_t pec = dates::aaaammjj(r[DATE20], 0);
        v[13] = pec >= 19830101 && pec <= 21101231 ? aammjjOuVide(r[DATE20]) : std::string();
    }
    v[14] = "000000";
    v[15] = caisseFacture;
    v[16] = "000";
    v[17] = "10";
    // The code follows the rate: "2" at 100, "0" below, empty above. An exemption code from 1 to 8
    // on the authorisation then overrides it, so a rate of 100 with code 4 gives "4".
    v[18] = f.taux == 100 ? "2" : f.taux < 100 ? "0" : "";
    if (exo >= 1 && exo <= 8) v[18] = std::to_string(exo);
    if (!datesFiche_) datesFiche_ = std::make_pair(aammjjOuVide(fic(DAT1)), aammjjOuVide(fic(DAT3)));
    v[19] = datesFiche_->first;
    v[20] = "";
    v[21] = "";
    v[22] = datesFiche_->second;
    {
        std::string_view rang = rogner(fic(RAN1));
        // Takes the first character of the rank when it is 1 to 9; an empty rank, a 0 or a letter
        // gives "1".
        v[23] = !rang.empty() && rang[0] >= '1' && rang[0] <= '9' ? std::string(1, rang[0]) : "1";
    }
    v[24] = v[25] = "";
    v[26] = zeros(indicePC, 2);
    v[27] = f.attestation == "CMU" ? "89" : f.attestation == "AME" ? "04" : "";
    v[28] = f.attestation == "CMU" || f.attestation == "AME" ? std::string(9, ' ') + "M" : "";
    verifierLongueurs(2, v, "2");

    if (f.dest.rang > 0 && rogner(f.dest.caisse).empty())
        throw ArretRun("Caisse destinataire non renseignée"_w);
    std::string& t = f.tete;
    // The heading starts as a full block of blanks, because the zones are laid at fixed positions
    // and those left unset must read as spaces.
    t.assign(fac::LongBloc, ' ');
    namespace e = fac::entete;
    if (f.dest.rang > 0) {
        const auto& d = ctx_.tabTeletrans[size_t(f.dest.rang)];
        const std::string regimes = d.size() > 3 ? d[3] : std::string();
        // The regime sent is the one in the first two characters of the destination's regime list,
        // which may differ from the invoice's own.
        poserStrict(t, e::Regime, zeros(valeur(std::string_view(regimes).substr(0, std::min<size_t>(2, regimes.size()))), 2),
                    "régime");
        poserStrict(t, e::CaisseDestination, f.dest.caisse, "caisse destinataire");
    } else {
        fac::poser(t, e::Regime, zeros(f.regime, 2));
        fac::poser(t, e::CaisseDestination, caisseFacture);
        fac::poser(t, e::SansDestination, "000");
    }
    // "00" when the parameters ask for no break by section, so that the invoices of different
    // sections carry the same value here.
    fac::poser(t, e::Section, p_.ruptureSection ? zeros(section, 2) : std::string("00"));
    fac::poser(t, e::TypeFacture, std::to_string(passe == 2 ? 3 : type));
    poserStrict(t, e::CodePeriodePrix, zeros(codePeriode, 5), "période de prix");
    poserStrict(t, e::Taux, zeros(f.taux, 3), "taux");
    fac::poser(t, e::Caisse, caisseFacture);
    fac::poser(t, e::Euro, "O");
    // Twelve characters from the second one on: the first digit of the number is left out.
    fac::poser(t, e::Nir, f.nir.size() > 1 ? f.nir.substr(1, 12) : std::string());
    poserStrict(t, e::Dossier, num_, "dossier");
    fac::poser(t, e::IndicePC, zeros(indicePC, 2));
    fac::poser(t, e::MoisPremierActe, zeros(a.date.mois, 2));
    // The destination found here, for the numbering, which puts its own number there again.
    fac::poser(t, e::RangDestination, std::to_string(f.dest.rang));
    fac::poser(t, e::Nom, fic(NOM1).substr(0, 12));
    fac::poser(t, e::Prenom, fic(PRE1).substr(0, 12));
    fac::poser(t, e::Un, "1");
    fac::poser(t, e::Passe, std::to_string(passe));
    fac::poser(t, e::LettreSection,
               section >= 1 && section <= 26 ? ctx_.tabLettres[size_t(section)] : std::string(" "));
    // Every act of the invoice is of its section: its FINESS is checked once.
    if (finess(f.sectionTables).size() != 9) throw ArretRun("Erreur numéro finess dans fiche signalétique "_w);
}

// Turns one act into a line of the open invoice, with its amounts computed by montants. f_ must be
// open. Lines stay one per act here; fermer merges them later.
void Cas::ajouterLigne(size_t i, int64_t prix)
{
    FactureOuverte& f = *f_;
    const regles::Acte& a = lus_[i];
    const int s = f.sectionTables;

    LigneActe l;
    l.debut = l.fin = a.date;
    l.mt = colonne(ctx_.tabMT, s);
    l.dmt = colonne(ctx_.tabDMT, s);
    int64_t forfait = 0;
    if (p_.appareils) {
        l.enreg = 0;
        l.codeActe = c_.appareil->code;
    } else {
        l.enreg = a.enreg;
        l.codeActe = colonne(ctx_.tabTypeActeSection, s);
        // The daily charge is added in the normal pass alone and not for type 6. In the family
        // pass the charge is itself the price, so adding it would count it twice.
        if (f.type != 6 && f.passe == 1) forfait = forfaitJournalier(s, a.date);
    }
    const int64_t taux = p_.appareils ? c_.appareil->taux : f.taux;
    Montants m = montants(prix, forfait, taux, f.attestation);
    if (forfait > 0) {
        // A charged line is marked 'R'. Under CMU it becomes 'A' once the act falls after the
        // twentieth birthday: for a birth on 15/03/2000, from 16/03/2020. With an unreadable birth
        // date the line keeps 'R'.
        m.marqueur = 'R';
        if (f.attestation == "CMU") {
            auto naissance = dates::lireJJMMAAAA(rogner(fic(DAT3)));
            if (naissance && dates::aaaammjj(a.date) > dates::aaaammjj(Date{naissance->annee + 20, naissance->mois, naissance->jour}))
                m.marqueur = 'A';
        }
    }
    l.marqueur = m.marqueur;
    l.prixUni = m.montant;
    l.montant = m.montant;
    l.taux = m.taux;
    l.rembour = m.rembour;
    l.depense = m.depense;
    l.mutuelle = m.mutuelle;
    l.avecMutuelle = m.avecMutuelle;
    l.qualifN = m.qualifN;
    if (f.lignes.empty()) {
        // The sort leaves acts in order, so the first and the latest line give the invoice's
        // period; fermer writes these two dates into record 2.
        f.premier = a.date;
        f.lignes.reserve(MaxActesFacture);
    }
    f.dernier = a.date;
    f.lignes.push_back(std::move(l));
    ++f.nbActes;

    // Adds the act's entry to facM_: case number, text of the act, then regime and caisse on three
    // characters each. The first act of an invoice shows the values the invoice was opened with,
    // padded with zeros, and the following ones the text of the authorisation.
    if (!p_.appareils) {
        const auto& r = pc(f.indicePC).r;
        auto enTrois = [&](std::string_view t) {
            t = t.substr(0, 3);
            facM_ += t;
            facM_.append(3 - t.size(), ' ');
        };
        facM_ += num_;
        facM_ += actes_[i].texte();
        if (f.premierActe) {
            enTrois(zeros(f.regime, 2));
            enTrois(zeros(f.caisse, 3));
        } else {
            enTrois(rogner(r[TPA1]));
            enTrois(rogner(r[CAI1]));
        }
    }
    // Cleared last, since the block above still needs to know whether this was the first act.
    f.premierActe = false;
}

// Completes the open invoice and stores it; with none open it does nothing, so passer can call it
// before each opening and at the end.
void Cas::fermer()
{
    if (!f_) return;
    FactureOuverte& f = *f_;
    Valeurs& v2 = f.v2;
    const std::string premier = dates::aammjj(f.premier);
    // The fallback on the first act must come before the copy into field 24, which would otherwise
    // take the empty date.
    if (valeur(v2[19]) == 0) v2[19] = premier;
    if (valeur(v2[13]) == 0) v2[13] = premier;
    v2[24] = v2[19];
    v2[25] = dates::aammjj(f.dernier);
    Facture sortie;
    // The record objects live in the run and are built once, then cleared and filled again for
    // each invoice.
    if (!run_.ligne2) run_.ligne2.emplace(ctx_, 2);
    b2::Enregistrement& e2 = *run_.ligne2;
    e2.effacer();
    for (int k = 1; k <= b2::MaxChamps; ++k) e2.texte(k, v2[size_t(k)]);
    verifier(e2, 2, "2");

    // Lines are numbered across the run after merging: with 40 lines already written, an invoice
    // of three merged lines takes 41 to 43.
    const int64_t premiereLigne = lignesRun_ + 1;
    // Totals add up the amounts already rounded on the lines, so that they agree with what is
    // printed. Two lines of 1001 cents at 80% give 800 + 800 = 1600, whereas the rate applied to
    // 2002 would give 1601.
    int64_t totMontant = 0, totRembour = 0, totMutuelle = 0, totDepense = 0;
    int nbLignes = 0;
    const std::vector<LigneActe> lignes = fusionner(std::move(f.lignes));
    if (!run_.ligne3) run_.ligne3.emplace(ctx_, 3);
    b2::Enregistrement& e3 = *run_.ligne3;
    // The fields every line of the invoice holds the same, laid once.
    e3.effacer();
    e3.texte(1, "3");
    e3.texte(3, " " + f.nir);
    e3.texte(4, f.cle);
    e3.texte(5, "000");
    e3.texte(6, "000000000");
    e3.texte(13, " ");
    e3.texte(14, "100");
    e3.texte(16, "00000");
    e3.retenir();
    sortie.lignesC.reserve(lignes.size() * size_t(b2::LongueurEnreg));
    for (const LigneActe& l : lignes) {
        // Starts again from the common fields, so that the optional fields 24 and 26 laid for one
        // line do not carry over to the next.
        e3.reprendre();
        // The record number has four characters in field 2; a fifth digit would be cut below,
        // hence the stop.
        if (!p_.appareils && l.enreg > 9999)
            throw ArretRun("Erreur de longueur type 3 zone NO FINESS dossier " + num_);
        if (p_.appareils) {
            e3.texte(2, "000000000");
        } else {
            // The record number left-aligned in 4.
            char t[24];
            auto r = std::to_chars(t, t + sizeof t, l.enreg);
            // Shorter numbers are filled with spaces on the right: 37 becomes "37" followed by two
            // blanks.
            const size_t n = std::min<size_t>(4, size_t(r.ptr - t));
            std::fill(t + n, t + 4, ' ');
            e3.texte(2, std::string_view(t, 4));
        }
        e3.texte(7, l.mt);
        e3.texte(8, l.dmt);
        e3.texte(9, dates::aammjj(l.debut));
        e3.texte(10, dates::aammjj(l.fin));
        e3.texte(11, l.codeActe);
        e3.nombre(12, l.qte);
        e3.texte(15, std::string_view(&l.marqueur, 1));
        e3.nombre(17, l.prixUni);
        e3.nombre(18, l.montant);
        // A line without an amount shows no rate.
        if (l.montant == 0) e3.texte(19, "000");
        else e3.nombre(19, l.taux);
        e3.nombre(20, l.rembour);
        e3.nombre(21, l.depense);
        if (l.qualifN) e3.texte(24, "N");
        if (l.avecMutuelle) e3.nombre(26, l.mutuelle);
        verifier(e3, 3, "3");
        sortie.lignesC += e3.enreg();
        // An appliance line also gets a companion block, filled without a gap from position 39 to
        // 66, with the act's date as both start and end.
        if (p_.appareils) {
            std::string s(fac::LongBloc, ' ');
            fac::poser(s, {39, 1}, "S");
            fac::poser(s, {40, 2}, "01");
            fac::poser(s, {42, 9}, "000000000");
            fac::poser(s, {51, 1}, "S");
            fac::poser(s, {52, 2}, "31");
            fac::poser(s, {54, 6}, e3.champ(9));
            fac::poser(s, {60, 6}, e3.champ(9));
            fac::poser(s, {66, 1}, "4");
            sortie.lignesS += s;
        }
        ++lignesRun_;
        ++nbLignes;
        totMontant += l.montant;
        totRembour += l.rembour;
        totMutuelle += l.mutuelle;
        totDepense += l.depense;
    }

    // The record that begins with "5" is described by layout 4; verifier receives the same 4 so
    // that its messages name the right fields.
    if (!run_.ligne5) run_.ligne5.emplace(ctx_, 4);
    b2::Enregistrement& e5 = *run_.ligne5;
    e5.effacer();
    e5.texte(1, "5");
    // The identification of the invoice's last line.
    for (int k = 2; k <= 6; ++k) e5.texte(k, lignes.empty() ? std::string_view() : e3.champ(k));
    if (f.passe == 2) e5.texte(7, "000");
    else e5.nombre(7, nbLignes);
    e5.nombre(8, totMontant);
    e5.nombre(9, totRembour);
    // What remains after reimbursement: 10000 cents at 80% leave 2000.
    e5.nombre(12, totMontant - totRembour);
    e5.nombre(13, totMutuelle);
    e5.texte(14, "00000000");
    e5.texte(15, std::string(17, ' '));
    e5.nombre(16, totDepense);
    verifier(e5, 4, "5");

    namespace e = fac::entete;
    poserStrict(f.tete, e::PremiereLigne, std::to_string(premiereLigne), "première ligne");
    poserStrict(f.tete, e::DerniereLigne, std::to_string(lignesRun_), "dernière ligne");
    poserStrict(f.tete, e::TotalRembourse, std::to_string(totRembour), "total remboursé");
    sortie.enreg.reserve(size_t(fac::LongFacture));
    // Readers find the records by position: heading first, then record 2, then record 5.
    sortie.enreg += f.tete;
    sortie.enreg += e2.enreg();
    sortie.enreg += e5.enreg();
    sorties_.push_back(std::move(sortie));
    // Emptying f_ prevents the next call from storing the same invoice again. The references f and
    // v2 are no longer valid after this.
    f_.reset();
}

// Walks the acts of one section in order, skips those that cannot be billed, and opens a new
// invoice when a grouping value changes. A skipped act keeps its factures_ entry as it was, so an
// act billed in pass 1 stays billed even if pass 2 skips it.
void Cas::passer(int section, const std::vector<size_t>& indices, int passe)
{
    if (passe == 2 && p_.regimeFamille == 0)
        throw ArretRun("INDIQUER LE TIERS-PAYANT QUI CORRESPOND A LA FAMILLE");
    const int s = sectionTables(section);
    for (size_t i : indices) {
        const regles::Acte& a = lus_[i];
        if (passe == 2 && a.drapeauJour == '2') continue;
        const int k = pcEnVigueur(a.date);
        if (k == 0) continue;

        // An appliance is an invoice of its own, at its own price and with period code 0; rights,
        // filters and price periods are not consulted.
        if (p_.appareils) {
            fermer();
            factures_[i] = true;
            ouvrir(i, section, passe, k, 2, 0, c_.appareil->centimes);
            ajouterLigne(i, c_.appareil->centimes);
            continue;
        }

        const LuPC& l = lu(k);
        const int64_t regime = l.regime, caisse = l.caisse;
        if (regime == 0 || caisse == 0) continue;
        const int64_t finDroits = l.finDroits;
        // Rights still hold on the limit day itself and end the day after. One message is kept for
        // the case, that of the last act refused, and nonFactures prints it after the list of
        // days.
        if (l.sansDroits || (finDroits > 0 && finDroits < dates::aaaammjj(a.date))) {
            messageDroits_ = "2-Dossier " + num_ + "  Droits non ouverts ou date limite dépassée. Ouverture = "_w;
            if (finDroits > 0) messageDroits_ += " Date limite " + nombreTexte(finDroits);
            continue;
        }
        // With a selected pair, acts of other payers are passed over; with an excluded pair, acts
        // of that payer are. Both leave the act unbilled without a message of their own.
        if (p_.paireSelection && (regime != p_.paireSelection->regime || caisse != p_.paireSelection->caisse))
            continue;
        if (p_.paireExclue && regime == p_.paireExclue->regime && caisse == p_.paireExclue->caisse) continue;
        if (l.sectionExclue >= 1 && l.sectionExclue == a.section) continue;

        const int64_t jour = dates::aaaammjj(a.date);
        if (a.date.annee < 1990) {
            ligne("Dossier " + num_ + "  Anomalie acte non facturé antérieur à 1990  "_w + std::to_string(jour));
            continue;
        }
        if (a.date.annee == 1990) {
            ligne("Acte non marqué antérieur à 1991 !!! date "_w + std::to_string(jour));
            continue;
        }
        std::optional<regles::Prix> prix;
        // The price table has one row per year from 1990: 2024 is row 34. A year or section beyond
        // the table leaves the price empty, which is reported below.
        const int y = a.date.annee - 1990;
        if (y >= 0 && size_t(y) < ctx_.tabPeriodesPrix.size() && size_t(s) < ctx_.tabPeriodesPrix[size_t(y)].size()) {
            // The text of a year and section is parsed once per run; the price is then looked up
            // by month and day.
            auto it = run_.periodesVues.find({y, s});
            if (it == run_.periodesVues.end())
                it = run_.periodesVues.emplace(std::make_pair(y, s), regles::lirePeriodes(ctx_.tabPeriodesPrix[size_t(y)][size_t(s)]))
                         .first;
            prix = regles::prixPeriode(it->second, dates::mmjj(a.date));
        }
        if (!prix || prix->centimes == 0) {
            ligne("Dossier " + nombreTexte(n_) + "  Date " + std::to_string(jour) + "Prix non trouvé  Section "_w +
                  nombreTexte(int64_t(s)) + " Année "_w + nombreTexte(int64_t(a.date.annee)));
            continue;
        }
        // Year followed by the period's index: period 2 of 2024 gives 20242. A price change within
        // a month therefore starts a new invoice.
        const int64_t codePeriode = int64_t(a.date.annee) * 10 + prix->indice;
        int64_t montant = prix->centimes;
        // The family amount replaces the price after the test above, so a day without a price in
        // the table is not billed to the family either.
        if (passe == 2) montant = montantFamille(s, a.date);
        const int type = passe == 2 ? 3 : a.type;

        // An invoice holds one type, one authorisation, one price period and one month, and at
        // most MaxActesFacture acts. No invoice is open for the first act of the section, which
        // also counts as a break.
        bool rupture = !f_ || f_->type != type || f_->indicePC != k || f_->codePeriode != codePeriode ||
                       f_->annee != a.date.annee || f_->mois != a.date.mois || f_->nbActes >= MaxActesFacture;
        factures_[i] = true;
        if (rupture) {
            fermer();
            ouvrir(i, section, passe, k, type, codePeriode, montant);
        }
        ajouterLigne(i, montant);
    }
    // The last invoice has no following act to close it, and leaving it open would mix it with the
    // next section or pass.
    fermer();
}

// Counts billed and unbilled days and lists the latter in the report. It must come after the
// passes of all sections, when factures_ is final.
void Cas::nonFactures()
{
    int64_t nb = 0;
    std::vector<std::string> dates;
    for (size_t i = 0; i < actes_.size(); ++i) {
        if (factures_[i]) {
            ++run_.nbJoursFactures;
            continue;
        }
        ++run_.nbJoursNonFactures;
        ++nb;
        const Date& d = lus_[i].date;
        dates.push_back(jjmmaaaaEcran(d) + " ");
        // Key of 11 characters, year and month then five blanks: March 2024 gives "202403" and the
        // blanks. The search in a vector keeps the months in the order they were first met.
        std::string cle = zeros(d.annee, 4) + zeros(d.mois, 2) + std::string(5, ' ');
        auto it = std::find_if(run_.clesNonFacturees.begin(), run_.clesNonFacturees.end(),
                               [&](const auto& e) { return e.first == cle; });
        if (it == run_.clesNonFacturees.end()) run_.clesNonFacturees.emplace_back(cle, 1);
        else ++it->second;
    }
    if (nb == 0) return;
    // Shows the last two authorisations, where the reason is most likely to be found: 2 and 3 out
    // of three, or the single one.
    for (int i = std::max(1, nbPC() - 1); i <= nbPC(); ++i) {
        const auto& r = pc(i).r;
        ligne("RPC = " + std::to_string(i) + " DR = " + cp1252::majuscules(r[OVD1]) + " LIMITE = " + r[DAT6] +
                  " TP = " + r[TPA1] + " CAISSE = " + r[CAI1] + " TAUX = " +
                  (valeur(r[TAU1]) == 0 ? std::string("100") : r[TAU1]) + " DEBUT = " + r[DAT4] + " FIN = " + r[DAT5] +
                  " SS = " + r[NSS1] + " CLE = " + r[CLE1] + " CENTRE = " + r[CEN1],
              true);
    }
    ligne("Dossier " + num_ + " Liste des actes non facturés (Total = "_w + std::to_string(nb) + " )");
    // Twelve dates to a line: 30 days give lines of 12, 12 and 6.
    for (size_t p = 0; p < dates.size(); p += 12) {
        std::string t;
        for (size_t k = p; k < dates.size() && k < p + 12; ++k) t += dates[k];
        ligne(t);
    }
    if (!messageDroits_.empty()) ligne(messageDroits_);
}

// The order matters: the old number is set before the first report line, the authorisations are
// prepared before they are read, and the results join the run after the last step that can stop
// it.
void Cas::facturer()
{
    if (!rogner(fic(ANCIEN)).empty()) ancien_ = "Ancien numéro "_w + fic(ANCIEN);
    for (const auto& a : c_.anomalies) ligne(a);
    preparer();
    std::optional<std::string> verification = verifierPC();

    if (p_.appareils) {
        // One blank element makes the act count 1, so the common code below works; its real
        // content is written directly into lus_.
        if (c_.appareil) actes_.push_back(regles::element(std::string(regles::LongJour, ' ')));
    } else if (!construireActes()) {
        return;
    }

    if (!p_.appareils) {
        // Looks at the last authorisation, so a case billed for acts must come with at least one.
        // The reminder is given when a request date is present but DATE20 is still blank.
        const auto& r = pc(nbPC()).r;
        if (!rogner(r[DAT22]).empty() && rogner(r[DATE20]).empty()) {
            std::string therapeute = actes_.empty() ? std::string(3, ' ') : std::string(actes_.back().texte().substr(12, 3));
            ligne("Prise en charge demandée le "_w + r[DAT22] + " Référent : "_w + fic(REF1) + " Dernier thérapeute : "_w +
                  therapeute);
        }
    }
    // A case without acts ends here, after its messages but before the day counts and liste1.
    if (actes_.empty()) return;
    if (nom().empty()) ligne("Dossier  " + nombreTexte(n_) + "\t\t" + "Nom absent ");
    if (verification) run_.liste1.push_back(std::move(*verification));
    run_.nbJoursFacturables += int64_t(actes_.size());
    factures_.assign(actes_.size(), false);

    if (p_.appareils) {
        regles::Acte a;
        a.section = int(valeur(fic(ANN1)));
        a.type = 2;
        a.date = c_.appareil->date;
        lus_.push_back(a);
    } else {
        lus_.reserve(actes_.size());
        for (const auto& e : actes_) lus_.push_back(regles::lireActe(e.texte()));
    }

    // Sections: one run under the case's own section when the system has one, else one run
    // per section of its acts, in increasing order.
    std::vector<std::pair<int, std::vector<size_t>>> runs;
    // With a single section, the section number carried by the acts is ignored.
    if (ctx_.nbSections == 1) {
        std::vector<size_t> tous(lus_.size());
        for (size_t i = 0; i < tous.size(); ++i) tous[i] = i;
        runs.emplace_back(int(valeur(fic(ANN1))), std::move(tous));
    } else {
        std::map<int, std::vector<size_t>> parSection;
        for (size_t i = 0; i < lus_.size(); ++i) parSection[lus_[i].section].push_back(i);
        for (auto& [s, v] : parSection) runs.emplace_back(s, std::move(v));
    }
    lignesRun_ = run_.nbLignesActes;
    facturesRun_ = run_.nbFacturesRun;
    for (const auto& [section, indices] : runs) {
        // The family pass takes place when the section's family share lies between 10.67 and 99.00
        // euros, both included, and not for appliances.
        const int64_t famille = regles::centimes(colonne(ctx_.tabForfaitFamille, sectionTables(section)));
        const bool deuxPasses = !p_.appareils && famille >= 1067 && famille <= 9900;
        passer(section, indices, 1);
        if (deuxPasses) passer(section, indices, 2);
    }
    nonFactures();

    // The case is complete: its invoices and entries join the run.
    run_.nbLignesActes = lignesRun_;
    run_.nbFacturesRun = facturesRun_;
    for (auto& s : sorties_) run_.factures.push_back(std::move(s));
    run_.facM += facM_;
}

} // namespace

// Splits a day's amount in cents between the fund and the complementary part. For a price of 10000
// and a charge of 2000, the ordinary case puts 12000 in montant. CMU keeps 10000 there and puts
// 2000 in mutuelle; AME puts 0 and 12000. depense is 12000 in all three.
Montants montants(int64_t prix, int64_t forfait, int64_t taux, const std::string& attestation)
{
    Montants m;
    const int64_t signe = prix < 0 ? -1 : 1;
    // A price of -5000 with a charge of 2000 gives -7000.
    const int64_t charge = signe * forfait; // a credit grows by the charge, never turns into a debit
    if (attestation == "CMU") {
        m.montant = prix;
        m.mutuelle = charge;
        m.avecMutuelle = true;
    } else if (attestation == "AME") {
        m.montant = 0;
        m.mutuelle = prix + charge;
        m.avecMutuelle = true;
        m.qualifN = true;
    } else {
        m.montant = prix + charge;
    }
    m.taux = m.montant == 0 ? 0 : taux;
    // Integer division drops the fraction of a cent towards zero: 1001 at 80% gives 800, and -1001
    // gives -800.
    m.rembour = m.montant * m.taux / 100;
    m.depense = m.montant + m.mutuelle;
    return m;
}

// Pads the centre number with zeros on the right to four characters, so 12 becomes "1200". For
// regime 01, certain destination caisses impose a fixed code whatever the authorisation says;
// others keep the padded one.
std::string codeCentre(std::string_view cen1, std::string_view groupeRegime, std::string_view caisseDestination)
{
    std::string c = std::to_string(valeur(cen1));
    while (c.size() < 4) c += '0';
    // GR REG as the B2 record holds it: two digits.
    if (b2::ajuster(rognerChaine(groupeRegime), 2, 2) == "01") {
        std::string_view d = rogner(caisseDestination);
        if (d.rfind("02", 0) == 0) c = "0026";
        else if (d.rfind("62", 0) == 0) c = "0621";
        else if (d == "911") c = "0130";
    }
    return c;
}

// Joins lines of the same record number whose days follow each other, adding up quantity and
// amounts. Days 3, 4 and 5 at 10000 each become one line from 3 to 5 with quantity 3 and 30000;
// day 7 starts another.
std::vector<LigneActe> fusionner(std::vector<LigneActe> lignes)
{
    // Folded in place: the kept lines move to the front.
    size_t n = 0;
    for (size_t i = 0; i < lignes.size(); ++i) {
        LigneActe& l = lignes[i];
        if (n > 0) {
            LigneActe& b = lignes[n - 1];
            if (b.enreg == l.enreg && dates::ecartJours(b.fin, l.debut) == 1) {
                b.fin = l.fin;
                ++b.qte;
                b.montant += l.montant;
                b.rembour += l.rembour;
                b.depense += l.depense;
                b.mutuelle += l.mutuelle;
                continue;
            }
        }
        // Skipped while nothing has been merged yet, as the line would be moved onto itself.
        if (n != i) lignes[n] = std::move(l);
        ++n;
    }
    lignes.resize(n);
    return lignes;
}

// The case is changed by the call: its authorisations keep the cleaned numbers and corrected keys.
// An ArretRun passes through to the caller, with the messages already reported left in the run.
void facturerCas(const Contexte& ctx, const ParametresCas& p, DonneesCas& cas, EtatRun& run)
{
    Cas c(ctx, p, cas, run);
    c.facturer();
}

} // namespace facturation
