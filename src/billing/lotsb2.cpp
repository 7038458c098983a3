/*
 * Composes the B2 files of a billing cycle, writes them, reads them back, and copies those that
 * pass the checks. cal2 first validates the cycle, the date and the folder names, then loads the
 * tables and groups the invoices by destination rank. composerFichier builds a destination's file
 * in memory through Compositeur, whose field values live in the context and are overwritten from
 * one record to the next. A Defaut costs one destination its file and the run goes on; an
 * ErreurSysteme that reaches cal2's outer handler stops the program.
 */
#include "billing/lotsb2.h"

#include <array>
#include <optional>

#include "billing/b2.h"
#include "billing/destinations.h"
#include "billing/fichierb2.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

namespace lotsb2 {

namespace {

const std::string CRLF = "\r\n";
constexpr int MaxDestinations = 36; // the letters of alphabetDestinations

// Layout numbers of b2::definitions().
enum Disposition { Entete = 0, EnteteLot = 1, Facture = 2, Ligne = 3, Totaux = 4, FinLot = 5, FinFichier = 6 };

// A file that cannot be composed whole: the destination fails, nothing of it is passed on.
struct Defaut {
    std::string message;
};

// Drops whatever is not a digit, so "12 345 678 9" gives "123456789"; cal2 checks the length of
// the result, not of the parameter as typed.
std::string chiffresDe(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

// Codes without a case of their own fall to the default: 95 gives "SM" because it lies in 91-99,
// while 7, 9 or 0 give "ZZ".
std::string typeDestinataire(int64_t code)
{
    switch (code) {
    case 1: return "CT";
    case 2: return "MA";
    case 3: return "SR";
    case 4: return "CF";
    case 5: return "RP";
    case 6: return "EN";
    case 8: return "CM";
    case 10: return "CE";
    default: return code >= 91 && code <= 99 ? "SM" : "ZZ";
    }
}

// One invoice of the work list.
struct Travail {
    size_t indice;  // in FAC-B
    int rang;
    int64_t lot;
    int64_t annee;  // of its price period
};

// What is fixed for one destination's file.
struct Destination {
    int rang = 0;
    std::string finess;     // the 9 digits of parameter 0
    std::string emetteur;   // "00000" + those digits
    std::string numDest;    // 14 characters
    destinations::PlaceB2 place;
};

// Fills and composes one record at a time in the context's shared tabValeursB2. composer does not
// call effacer, so composerFichier can still read the fields afterwards, to carry them into later
// records and to add up amounts. Two records can therefore not be prepared side by side.
class Compositeur {
public:
    Compositeur(Contexte& ctx) : ctx_(ctx) {}

    std::string& v(int f) { return ctx_.facturation.tabValeursB2[size_t(f)]; }

    void effacer()
    {
        for (auto& x : ctx_.facturation.tabValeursB2) x.clear();
    }
    // Every field of layout t taken from a record at its own positions.
    void depuis(int t, std::string_view enreg)
    {
        // Fields are cut one after another by the widths of layout t: widths 3, 2 and 14 would
        // start at offsets 0, 3 and 5.
        effacer();
        size_t pos = 0;
        for (int f = 1; f <= ctx_.facturation.nbChampsB2[size_t(t)]; ++f) {
            size_t w = size_t(ctx_.facturation.tabLongueursB2[size_t(t)][size_t(f)]);
            // The test on pos keeps substr from throwing when the record ends early; the fields
            // past its end come out empty.
            v(f) = pos < enreg.size() ? std::string(enreg.substr(pos, w)) : std::string();
            pos += w;
        }
    }
    std::string composer(int t)
    {
        // Indexed by layout number, which is not the record type: layout 4 (Totaux) is named type
        // 5 in the message.
        static const char* const types[] = {"0", "1", "2", "3", "5", "6", "9"};
        std::string e = b2::composeEnregB2(ctx_, t);
        // A record of another length would shift the records after it, since they are joined
        // without a separator, so the whole destination is given up.
        if (e.size() != fichierb2::LongEnreg) throw Defaut{"Erreur de longueur type " + std::string(types[t]) + " "};
        return e;
    }

private:
    Contexte& ctx_;
};

struct FichierCompose {
    std::string octets;
    std::string regimeCaisse; // first 5 characters of the destination's last invoice
};

// Returns the file as one string and writes nothing to disk, so a Defaut thrown midway leaves no
// partial file. An invoice gives a type 2 record, a type 3 per act line, each followed by its
// complement if there are any, and a type 5; lot headers and closing records go around them.
// cheminC and cheminS serve the error messages.
FichierCompose composerFichier(Contexte& ctx, const Destination& d, const std::vector<const Travail*>& factures,
                               const std::vector<std::string>& tabB, const std::vector<std::string>& tabC,
                               const std::vector<std::string>& tabS, bool complements, const std::string& cycle,
                               const std::string& date, const std::string& cheminC, const std::string& cheminS)
{
    Compositeur c(ctx);
    FichierCompose r;
    std::string& o = r.octets;
    // Reorders DDMMYYYY into YYMMDD: "15032005" gives "050315". cal2 has checked the date before,
    // which these fixed offsets need.
    const std::string aammjj = date.substr(6, 2) + date.substr(2, 2) + date.substr(0, 2);
    auto param = [&](int p) -> const std::string& { return destinations::parametre(ctx, d.rang, p); };

    c.effacer();
    c.v(1) = "000";
    c.v(2) = "TE";
    c.v(3) = d.emetteur;
    c.v(4) = std::string(6, ' ');
    c.v(5) = typeDestinataire(valeur(param(20)));
    c.v(6) = d.numDest;
    c.v(7) = std::string(6, ' ');
    c.v(8) = "TR";
    c.v(9) = date.substr(6, 2) + " " + cycle;
    c.v(10) = aammjj;
    c.v(11) = "CP  ";
    c.v(12) = "B2";
    c.v(16) = "128";
    c.v(17) = std::string(6, ' ');
    c.v(18) = messageEmetteur(ctx);
    o += c.composer(Entete);
    // The trailer repeats fields 2-9 of the header, and the next effacer would lose them, so they
    // are kept here.
    std::array<std::string, 10> entete;
    for (int f = 2; f <= 9; ++f) entete[size_t(f)] = c.v(f);
    int64_t nbEnregs = 1, nbLots = 0;

    // The lot in progress.
    bool lotOuvert = false;
    int64_t lotCourant = 0;
    int64_t facturesLot = 0, lignesLot = 0, s1 = 0, s2 = 0, s3 = 0;
    // Closes the current lot from its counters, which it leaves as they are; they go back to zero
    // when the next lot header is written. It runs on a change of lot and once more after the last
    // invoice.
    auto finLot = [&] {
        c.effacer();
        c.v(1) = "6";
        c.v(2) = d.finess;
        c.v(3) = std::to_string(facturesLot);
        c.v(4) = std::to_string(lignesLot);
        c.v(5) = std::to_string(facturesLot);
        c.v(6) = std::to_string(facturesLot);
        c.v(7) = std::to_string(s1);
        c.v(8) = std::to_string(s2);
        c.v(9) = std::to_string(s3);
        c.v(10) = std::to_string(lotCourant);
        o += c.composer(FinLot);
        ++nbEnregs;
    };

    for (const Travail* t : factures) {
        const std::string& f = tabB[t->indice];
        // A lot opens when its number is higher than the current one, so with lots 3, 3, 4, 3 the
        // fourth invoice stays in lot 4 and lot 3 is not opened twice. lotOuvert is tested as well
        // because a first lot numbered 0 would not exceed the initial lotCourant.
        if (!lotOuvert || t->lot > lotCourant) {
            if (lotOuvert) finLot();
            lotOuvert = true;
            lotCourant = t->lot;
            // The unit follows the lot's first invoice: the francs of a price period up to
            // 2001 billed other than in euros have none.
            bool francs = t->annee <= 2001 && fac::zone(f, fac::entete::Euro) != "O";
            c.effacer();
            c.v(1) = "1";
            c.v(2) = d.finess;
            c.v(3) = param(10);
            c.v(4) = fac::zone(f, fac::entete::CaisseDestination);
            c.v(5) = std::to_string(lotCourant);
            c.v(6) = param(11);
            c.v(7) = param(12);
            c.v(8) = param(13);
            c.v(9) = param(14);
            c.v(10) = "B2";
            c.v(11) = aammjj;
            c.v(13) = "CP";
            c.v(15) = "062005";
            c.v(16) = francs ? "" : "U";
            o += c.composer(EnteteLot);
            ++nbLots;
            ++nbEnregs;
            facturesLot = lignesLot = s1 = s2 = s3 = 0;
        }

        const std::string numero = fac::zone(f, fac::entete::NumeroFacture);
        // Loads the fields from the invoice's own block; the assignments that follow override some
        // of them and so must come after it.
        c.depuis(Facture, fac::bloc2(f));
        c.v(1) = "2";
        c.v(2) = d.finess;
        c.v(5) = "000";
        c.v(6) = numero;
        c.v(16) = "000";
        c.v(17) = "10";
        c.v(20).clear();
        c.v(21).clear();
        o += c.composer(Facture);
        ++facturesLot;
        ++nbEnregs;
        std::array<std::string, 7> avant; // fields 2-6 of the record written just before
        for (int k = 2; k <= 6; ++k) avant[size_t(k)] = c.v(k);

        // Both are 1-based line numbers in FAC-C, hence a - 1 as index. When the last is below the
        // first the loop does not run, and the totals record takes its fields 2-6 from the type 2
        // record.
        int64_t premiere = valeur(fac::zone(f, fac::entete::PremiereLigne));
        int64_t derniere = valeur(fac::zone(f, fac::entete::DerniereLigne));
        for (int64_t a = premiere; a <= derniere; ++a) {
            // A line number outside the table fails the whole destination instead of producing an
            // invoice whose totals cover acts that are not there.
            if (a < 1 || a > int64_t(tabC.size()))
                throw Defaut{"Ligne d'acte "_w + std::to_string(a) + " absente du fichier " + cheminC};
            c.depuis(Ligne, tabC[size_t(a - 1)]);
            c.v(1) = "3";
            c.v(2) = d.finess;
            c.v(5) = "000";
            c.v(6) = numero;
            c.v(13) = " ";
            c.v(14) = "100";
            c.v(16) = "00000";
            c.v(22).clear();
            c.v(23).clear();
            c.v(25).clear();
            std::string ligne = c.composer(Ligne);
            o += ligne;
            ++lignesLot;
            ++nbEnregs;
            // Overwritten at each act line, so the totals record gets the values of the last one.
            for (int k = 2; k <= 6; ++k) avant[size_t(k)] = c.v(k);
            if (complements) {
                // FAC-S runs parallel to FAC-C: complement a belongs to act line a, so once there
                // are complements a missing one is an error.
                if (a > int64_t(tabS.size()))
                    throw Defaut{"Ligne complémentaire "_w + std::to_string(a) + " absente du fichier " + cheminS};
                std::string s = tabS[size_t(a - 1)];
                // Positions 1-38 come from the act line as composed, and positions 42-50 from its
                // positions 2-10. Each piece replaces one of the same length, so the record keeps
                // its length without going through composer.
                s.replace(0, 38, ligne, 0, 38);
                s.replace(41, 9, ligne, 1, 9);
                o += s;
                // A complement counts as a record of the file but not in lignesLot.
                ++nbEnregs;
            }
        }

        const std::string bloc3 = fac::bloc3(f);
        c.depuis(Totaux, bloc3);
        c.v(1) = "5";
        for (int k = 2; k <= 6; ++k) c.v(k) = avant[size_t(k)];
        c.v(10).clear();
        c.v(11).clear();
        c.v(14) = "00000000";
        c.v(15) = std::string(17, ' ');
        c.v(17).clear();
        o += c.composer(Totaux);
        ++nbEnregs;
        // Read back from the shared values of the totals record, before the next effacer. Fields
        // 16, 9 and 13 here feed fields 7, 8 and 9 of the end-of-lot record.
        s1 += fac::montantB2(c.v(16));
        s2 += fac::montantB2(c.v(9));
        s3 += fac::montantB2(c.v(13));
        r.regimeCaisse = f.substr(0, 5);
    }
    if (lotOuvert) finLot();

    c.effacer();
    c.v(1) = "999";
    for (int f = 2; f <= 9; ++f) c.v(f) = entete[size_t(f)];
    // The + 1 is the trailer itself. One lot with one invoice of two act lines and no complements
    // has 7 records before it (header, lot header, invoice, two acts, totals, end of lot), so the
    // field holds 8.
    c.v(10) = std::to_string(nbEnregs + 1);
    c.v(12) = std::to_string(nbLots);
    o += c.composer(FinFichier);
    return r;
}

} // namespace

// Gives an empty message when the context holds no installation settings.
std::string messageEmetteur(const Contexte& ctx)
{
    std::string m = ctx.installation ? ctx.installation->lire("facturation/messageEmetteurB2") : std::string();
    return m.substr(0, 30);
}

// termine is set at the normal end; the early returns leave it false, and those through refus also
// send the screen to state 11. The checks on cycle, date and folder names come before the first
// write, so a refusal there changes no file.
Resultat cal2(Contexte& ctx, const Ecran& ecran)
{
    Resultat res;
    auto& dlg = ctx.dlg();
    auto& fs = ctx.fs();
    auto statut = [&](const std::string& t) {
        if (ecran.statut) ecran.statut(t);
    };
    auto param = [&](int k) { return ctx.tabParamEdition[size_t(k)].valeur; };
    const int nbDest = ctx.nbTeletrans;

    if (nbDest > MaxDestinations) {
        dlg.message("PAS PLUS DE 26 TELETRANSMISSIONS !!!!!!!!!!");
        return res;
    }
    ctx.cycleCourant = param(5);
    const std::string cycle = rognerChaine(param(5));
    auto refus = [&](const std::string& m) {
        dlg.message(m);
        ctx.etatEcran = 11;
        return res;
    };
    // The cycle names files: digits only.
    if (!chiffres(cycle)) return refus(guidefac::messageNonAutorise(cycle));
    const int64_t numCycle = valeur(cycle);
    if (numCycle != 500) {
        if (numCycle < guidefac::PremierCycle) return refus(guidefac::messageNonAutorise(cycle));
        guidefac::EtatCycle etat{};
        // surReserve may run its function again while the file is held, so what is passed to it
        // must stand being repeated; here it assigns the state afresh.
        fac::surReserve(ctx, [&] { etat = guidefac::etatCycle(ctx, int(numCycle)); });
        switch (etat) {
        case guidefac::EtatCycle::Absent:
        case guidefac::EtatCycle::SansSlot:
            return refus(guidefac::messageNonAutorise(cycle));
        case guidefac::EtatCycle::Marque: {
            dlg.message(guidefac::messageDejaMarque(cycle));
            std::string r = dlg.saisie("Confirmez par OUI ou NON  la suite de l'opération"_w);
            // An answer other than OUI, empty included, stops the run; upper or lower case does
            // not matter.
            if (cp1252::majuscules(rognerChaine(r)) != "OUI") {
                ctx.etatEcran = 11;
                return res;
            }
            break;
        }
        case guidefac::EtatCycle::Ouvert:
            break;
        }
    }
    // The date goes into every header as YYMMDD: a real date or nothing is written.
    const std::string date = rognerChaine(param(6));
    if (!dates::lireJJMMAAAA(date)) return refus("Veuillez vérifier la date ! "_w);
    const bool questionExo = cp1252::majuscules(rognerChaine(param(7))) == "OUI";

    // Parameters 0 and 16 become folder names: each must be one plain name, for every
    // destination of the site, before anything is written.
    std::vector<std::optional<destinations::PlaceB2>> places(size_t(nbDest) + 1);
    auto duSite = [&](int r) {
        return cp1252::majuscules(rognerChaine(destinations::parametre(ctx, r, 1))) ==
               cp1252::majuscules(rognerChaine(ctx.extCible));
    };
    for (int r = 1; r <= nbDest; ++r) {
        // Ranks of other sites stay empty in places; the later loops skip them by the same test
        // before they dereference an entry.
        if (!duSite(r)) continue;
        places[size_t(r)] = destinations::placeB2(ctx, r, cycle);
        if (!places[size_t(r)])
            return refus("Télétransmission rang "_w + std::to_string(r) + " : le numéro Finess \""_w +
                         destinations::parametre(ctx, r, 0) + "\" et le dossier du logiciel \"" +
                         rognerChaine(destinations::parametre(ctx, r, 16)) +
                         "\" doivent être chacun un simple nom de dossier (sans \\ / : ni ..)."_w + CRLF +
                         "Corrigez la fiche signalétique-télétransmission : aucun fichier n'a été écrit."_w);
    }

    const std::string cheminB = guidefac::cheminFacture(ctx, cycle, 'B');
    const std::string cheminC = guidefac::cheminFacture(ctx, cycle, 'C');
    const std::string cheminS = guidefac::cheminFacture(ctx, cycle, 'S');
    const std::string cheminF = guidefac::cheminFacture(ctx, cycle, 'F');
    // Names the file in hand for the error box, for an exception that carries no path of its own;
    // update it before each new file.
    std::string dernierChemin = guidefac::chemin(ctx);
    std::string piege;
    try {
        // The B2 files of an earlier run no longer hold: the list starts empty.
        if (fs.estDossier(Disque::joindre(ctx.cheminDonnees, "factures")))
            fac::surReserve(ctx, [&] { fs.ecrireTout(cheminF, ""); });

        std::vector<std::string> tabB, tabC, tabS;
        try {
            // A pre-billing run of another workstation holds them while it writes them.
            dernierChemin = cheminB;
            fac::surReserve(ctx, [&] { tabB = fac::lireEnregistrements(ctx, cheminB, fac::LongFacture); });
            dernierChemin = cheminC;
            fac::surReserve(ctx, [&] { tabC = fac::lireEnregistrements(ctx, cheminC, fichierb2::LongEnreg); });
            dernierChemin = cheminS;
            fac::surReserve(ctx, [&] { tabS = fac::lireEnregistrements(ctx, cheminS, fichierb2::LongEnreg); });
        } catch (const ErreurSysteme& e) {
            // A bad record length is refused with a message; other system errors go on to the
            // outer handler, which ends the program.
            if (e.numero() != fac::ErrLongueurEnreg) throw;
            return refus("Erreur très grave fichier "_w + e.chemin() + "  " + e.detail());
        }
        const bool complements = !tabS.empty();
        const size_t n = tabB.size();
        if (n == 0) {
            dlg.message(cheminB + "   Aucune facture ", vb::Information, "FACTURATION ");
            return res;
        }

        // Phase I: the work list.
        std::vector<Travail> travail;
        travail.reserve(n);
        {
            Sablier sablier(*ctx.avancement);
            ctx.avancement->montrerBarre(int(n));
            for (size_t i = 0; i < n; ++i) {
                ctx.avancement->valeurBarre(int(i + 1));
                if (i % 64 == 0 || i + 1 == n) {
                    statut("PHASE I " + std::to_string(i + 1) + " sur " + std::to_string(n));
                    ctx.avancement->rafraichir();
                }
                const std::string& f = tabB[i];
                // One invoice with a RangBordereau below 1 stops the whole run, before a B2 file
                // is written.
                if (valeur(fac::zone(f, fac::entete::RangBordereau)) < 1) {
                    ctx.avancement->cacherBarre();
                    dlg.message("Edition impossible (version nouvelle)");
                    return res;
                }
                travail.push_back({i, int(valeur(fac::zone(f, fac::entete::RangDestination))),
                                   valeur(fac::zone(f, fac::entete::Lot)),
                                   valeur(fac::zone(f, fac::entete::CodePeriodePrix).substr(0, 4))});
            }
        }

        if (nbDest > 26) dlg.message("Pour information " + nombreTexte(int64_t(nbDest)) + "  télétransmissions"_w);

        // Each destination's invoices, in FAC-B order, wherever they stand in it.
        std::vector<std::vector<const Travail*>> parRang(size_t(nbDest) + 1);
        // The pointers stay valid because travail no longer changes. An invoice with a rank
        // outside 1 to nbDest joins no list.
        for (const Travail& t : travail)
            if (t.rang >= 1 && t.rang <= nbDest) parRang[size_t(t.rang)].push_back(&t);

        // Establishment and receiver numbers of the destinations that have invoices, before
        // any file is written.
        std::vector<Destination> dest(size_t(nbDest) + 1);
        for (int r = 1; r <= nbDest; ++r) {
            if (!duSite(r) || parRang[size_t(r)].empty()) continue;
            Destination& d = dest[size_t(r)];
            d.rang = r;
            d.place = *places[size_t(r)];
            d.finess = chiffresDe(destinations::parametre(ctx, r, 0));
            if (d.finess.size() != 9) {
                dlg.message("Erreur numéro finess dans fiche signalétique-télétransmission "_w);
                return res;
            }
            d.emetteur = "00000" + d.finess;
            d.numDest = "000000" + destinations::parametre(ctx, r, 15).substr(0, 5) +
                        rognerChaine(destinations::parametre(ctx, r, 9));
            // Six zeros, five characters of parameter 15 and a three-character parameter 9 make
            // 14; a shorter or longer result ends the program.
            if (d.numDest.size() != 14) {
                dlg.message("Erreur dans n° de destinataire"_w + CRLF + "NewNumDest = " + d.numDest,
                            vb::Exclamation, "flot_cmd78");
                throw FinProgramme("destinataire");
            }
        }

        Sablier sablier(*ctx.avancement);
        const std::string tirets = std::string(50, '-') + CRLF;
        std::string& texte = res.texte;
        std::string entreesF;
        const destinations::RacineSite rs = destinations::racineSite(ctx);
        auto oterCopie = [&](const destinations::PlaceB2& p) {
            // A copy of an earlier run must not be sent in place of this one.
            try {
                fac::surReserve(ctx, [&] {
                    if (fs.estFichier(p.copie)) fs.supprimer(p.copie);
                });
            } catch (const ErreurSysteme& e) {
                // Reported and not rethrown, so that one stuck copy does not stop the other
                // destinations.
                texte += "Ancienne copie "_w + p.copie + " non supprimée : "_w + e.description() + CRLF;
            }
        };

        for (int r = 1; r <= nbDest; ++r) {
            if (!duSite(r)) continue;
            const destinations::PlaceB2& p = *places[size_t(r)];
            statut("Télétransmission "_w + p.chemin);
            ctx.avancement->rafraichir();
            dernierChemin = p.chemin;
            fs.creerDossiers(p.dossierB2);
            // The outside sending program may hold the file or its copy for a while.
            auto ecrire = [&](const std::string& octets) {
                fac::surReserve(ctx, [&] { fs.ecrireTout(p.chemin, octets); });
            };
            // A destination without invoices still has its file emptied and its old copy removed,
            // so that an earlier run's invoices do not linger there.
            if (parRang[size_t(r)].empty()) {
                ecrire("");
                oterCopie(p);
                texte += tirets;
                continue;
            }
            const Destination& d = dest[size_t(r)];
            auto echec = [&](const std::string& raison) {
                res.echecs.push_back({r, p.chemin, raison});
                texte += "Fichier "_w + p.chemin + " non transmis : " + raison + CRLF;
                oterCopie(p);
                texte += tirets;
            };

            FichierCompose fc;
            try {
                fc = composerFichier(ctx, d, parRang[size_t(r)], tabB, tabC, tabS, complements, cycle, date, cheminC,
                                     cheminS);
            } catch (const Defaut& e) {
                // Never half a file: the destination's file is left empty.
                ecrire("");
                echec(e.message);
                continue;
            }
            ecrire(fc.octets);

            // The file as it now stands on the disk is what is checked.
            std::string relu;
            fac::surReserve(ctx, [&] { relu = fs.lireTout(p.chemin); });
            std::string raison;
            // raison keeps the first failure, as the later checks count only while it is empty.
            // The report of controler is added in either case.
            if (!fichierb2::longueurConforme(relu))
                raison = "Erreur très grave fichier "_w + p.chemin + "  non conforme appuyer sur ok et signaler à "_w +
                         telephoneSupport(ctx);
            texte += "Contrôle "_w + p.chemin + CRLF;
            fichierb2::Controle ctl = fichierb2::controler(relu);
            texte += ctl.texte;
            if (raison.empty() && ctl.ecartGrave()) raison = "Ecart grave entre les totaux des factures et la fin de lot";
            if (raison.empty() && relu != fc.octets) raison = "Fichier relu différent du fichier écrit"_w;
            if (questionExo) {
                dlg.message("Télétransmission "_w + p.chemin);
                dlg.saisie("Quel numéro de dossier "_w);
            }
            // Unlike after a Defaut, the B2 file stays as written; it is kept out of FAC-F and
            // WINTRANS.
            if (!raison.empty()) {
                echec(raison);
                continue;
            }
            texte += tirets;

            piege = "B12";
            dernierChemin = p.copie;
            const std::string wintrans = rs.racine + "WINTRANS";
            fs.creerDossiers(wintrans);
            fs.creerDossiers(p.dossierCopie);
            fs.creerDossiers(p.dossierCopie + "\\RSP");
            fs.creerDossiers(p.dossierCopie + "\\RSP\\MSG");
            piege = "B13";
            texte += "Copie de " + p.chemin + CRLF + "vers " + p.copie + CRLF;
            fac::surReserve(ctx, [&] { fs.copier(p.chemin, p.copie); });
            piege = "B14";

            // Reached after the copy, and a copy that fails throws, so what is listed here and in
            // FAC-F has been copied.
            res.fichiers.push_back(p.chemin);
            entreesF += fac::composer({fc.regimeCaisse, p.relatif, r});
        }

        dernierChemin = cheminF;
        // Written in one go after the loop, so a run cut short before this adds no entries to the
        // list.
        fac::surReserve(ctx, [&] { fs.ecrireTout(cheminF, entreesF); });
        ctx.avancement->cacherBarre();
        texte += std::to_string(res.fichiers.size()) + "  Fichiers de télétransmissions "_w + CRLF;
        for (const auto& f : res.fichiers) texte += f + CRLF;
        auto montrer = [&] {
            if (ecran.rapport) ecran.rapport(texte);
        };
        if (!res.echecs.empty()) {
            texte += CRLF + std::to_string(res.echecs.size()) + " fichier(s) en erreur, ni listé(s) ni copié(s) :"_w + CRLF;
            std::string boite;
            for (const auto& e : res.echecs) {
                texte += "Télétransmission rang "_w + std::to_string(e.rang) + " : " + e.chemin + " : " + e.raison + CRLF;
                if (!boite.empty()) boite += CRLF;
                boite += "Erreur très grave fichier "_w + e.chemin + "  non conforme appuyer sur ok et signaler à "_w +
                         telephoneSupport(ctx);
            }
            montrer();
            dlg.message(boite, vb::Critical);
        }
        montrer();
        // Also reached when destinations failed; the caller tells by echecs.
        ctx.etatEcran = 12;
        res.termine = true;
        return res;
    } catch (const ErreurSysteme& e) {
        // A file held by another workstation was waited for where it was met (surReserve):
        // the run is never started again from its parameters.
        ctx.avancement->cacherBarre();
        dlg.message((e.chemin().empty() ? dernierChemin : e.chemin()) + " Erreur" + nombreTexte(int64_t(e.numero())) + CRLF +
                        e.description() + CRLF + "piege$ = " + piege,
                    vb::Critical);
        throw FinProgramme("cal2");
    }
}

} // namespace lotsb2
