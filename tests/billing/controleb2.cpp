#include "billing/controleb2.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace controleb2 {

namespace {

constexpr size_t L = 128;

// Positions count from 1, as in the messages. The caller must stay inside the record: substr
// throws when the start is past the end and silently shortens a zone that runs over it.
std::string_view zone(std::string_view e, int pos, int larg) { return e.substr(size_t(pos - 1), size_t(larg)); }

bool chiffres(std::string_view s)
{
    // An empty zone is not a number, whereas blancs accepts an empty one.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool blancs(std::string_view s)
{
    for (char c : s)
        if (c != ' ') return false;
    return true;
}

// Expects digits only, so callers test with chiffres first. The widest zone converted here has 9
// digits, far below the limit of int64_t.
int64_t nombre(std::string_view s)
{
    int64_t n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

// An amount: digits, or, where a negative invoice allows it, zeros, "-" and digits.
bool lireMontant(std::string_view s, bool negatifPermis, int64_t& v)
{
    if (chiffres(s)) {
        v = nombre(s);
        return true;
    }
    // On failure v is left untouched; Controle::montant relies on this to return its initial 0.
    if (!negatifPermis) return false;
    size_t m = s.find('-');
    if (m == std::string_view::npos || m + 1 >= s.size()) return false;
    // Only zeros may stand before the sign: "000-1250" has its "-" at index 3 and gives -1250,
    // while "001-1250" is refused, as is a "-" with no digit after it.
    for (size_t i = 0; i < m; ++i)
        if (s[i] != '0') return false;
    if (!chiffres(s.substr(m + 1))) return false;
    v = -nombre(s.substr(m + 1));
    return true;
}

bool bissextile(int a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; }

// The month must already be known to lie in 1 to 12, since it indexes the table.
int joursMois(int m, int a)
{
    static const int j[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && bissextile(a) ? 29 : j[m - 1];
}

// YYMMDD as a day number (days since 1 January 1900), or -1 when not a valid date.
int64_t jourAAMMJJ(std::string_view s)
{
    if (s.size() != 6 || !chiffres(s)) return -1;
    int yy = int(nombre(s.substr(0, 2))), mm = int(nombre(s.substr(2, 2))), dd = int(nombre(s.substr(4, 2)));
    // Two-digit years pivot at 30: "29" is 2029 and "30" is 1930.
    int a = yy < 30 ? 2000 + yy : 1900 + yy;
    // The month is tested before joursMois is called; the short-circuit keeps an invalid month
    // from reading outside its table.
    if (mm < 1 || mm > 12 || dd < 1 || dd > joursMois(mm, a)) return -1;
    int64_t n = 0;
    for (int y = 1900; y < a; ++y) n += bissextile(y) ? 366 : 365;
    for (int m = 1; m < mm; ++m) n += joursMois(m, a);
    // Years start at 1930, so a valid date is never negative and -1 stays free for errors.
    // "300101" gives 30 * 365 + 7 leap days = 10957.
    return n + dd - 1;
}

// The key of a FINESS number (its 9th digit): from the right, digits of odd rank doubled,
// the digits of the products added, the complement to 10 of the units.
bool cleFinessValide(std::string_view f)
{
    if (f.size() != 9 || !chiffres(f)) return false;
    int somme = 0;
    // Starts at the 8th digit, just left of the key. For "12345678" the terms from the right are
    // 7, 7, 3, 5, 8, 3, 4 and 1 (8 doubled is 16, counted as 1 + 6), a sum of 38 and hence a key
    // of 2.
    for (int i = 7, rang = 1; i >= 0; --i, ++rang) {
        int d = f[size_t(i)] - '0';
        if (rang % 2 == 1) d *= 2;
        somme += d / 10 + d % 10;
    }
    // The outer modulo turns a complement of 10 into key 0 when the sum is a multiple of ten.
    return (10 - somme % 10) % 10 == f[8] - '0';
}

// NIR of 13 characters (Corsica "2A" and "2B" at 6-7) and its key.
bool nirValide(std::string_view nir, std::string_view cle)
{
    if (nir.size() != 13 || !chiffres(cle)) return false;
    std::string n(nir);
    // Both replacements come before the digit test, so another letter in the number is still
    // refused.
    if (n.substr(5, 2) == "2A") n.replace(5, 2, "19");
    else if (n.substr(5, 2) == "2B") n.replace(5, 2, "18");
    if (!chiffres(n)) return false;
    int64_t r = 0;
    // The remainder is taken digit by digit, so it stays below 97 and the key falls between 1 and
    // 97. For "1111111111111" the remainder is 77 and the key 20.
    for (char c : n) r = (r * 10 + (c - '0')) % 97;
    return 97 - r == nombre(cle);
}

// Collects findings for one run of controler. The short form of faute uses k; the long form names
// the record itself, with 0 for the file as a whole or an earlier record found wrong later.
struct Controle {
    std::vector<Ecart> ecarts;
    size_t k = 0; // record in progress, from 1

    void faute(int pos, std::string m) { ecarts.push_back({k, pos, std::move(m)}); }
    void faute(size_t enreg, int pos, std::string m) { ecarts.push_back({enreg, pos, std::move(m)}); }

    // A field that must hold exactly this text.
    void fixe(std::string_view e, int pos, std::string_view attendu, const char* nom)
    {
        if (zone(e, pos, int(attendu.size())) != attendu)
            faute(pos, std::string(nom) + " vaut \"" + std::string(zone(e, pos, int(attendu.size()))) + "\" au lieu de \"" +
                           std::string(attendu) + "\"");
    }
    // Returns whether the zone is numeric so that the caller can chain a value test with &&;
    // nombre then runs on digits alone.
    bool numerique(std::string_view e, int pos, int larg, const char* nom)
    {
        if (chiffres(zone(e, pos, larg))) return true;
        faute(pos, std::string(nom) + " non numérique : \"" + std::string(zone(e, pos, larg)) + "\"");
        return false;
    }
    void blanc(std::string_view e, int pos, int larg, const char* nom)
    {
        if (!blancs(zone(e, pos, larg)))
            faute(pos, std::string(nom) + " doit être blanc : \"" + std::string(zone(e, pos, larg)) + "\"");
    }
    // Gives -1 for an invalid date once it has been reported. Callers must exclude -1 before
    // computing with the result; two invalid dates compare as equal.
    int64_t date(std::string_view e, int pos, const char* nom)
    {
        int64_t j = jourAAMMJJ(zone(e, pos, 6));
        if (j < 0) faute(pos, std::string(nom) + " : date invalide \"" + std::string(zone(e, pos, 6)) + "\"");
        return j;
    }
    // An unreadable amount is reported and counts as 0, so the same zone may also cause a mismatch
    // in the sums further on.
    int64_t montant(std::string_view e, int pos, int larg, bool negatif, const char* nom)
    {
        int64_t v = 0;
        if (!lireMontant(zone(e, pos, larg), negatif, v))
            faute(pos, std::string(nom) + " : montant illisible \"" + std::string(zone(e, pos, larg)) + "\"");
        return v;
    }
};

const std::set<std::string> typesDestinataire = {"CT", "MA", "SR", "CF", "RP", "EN", "CM", "CE", "SM", "ZZ"};

} // namespace

std::string Bilan::texte() const
{
    std::ostringstream o;
    for (const auto& e : ecarts) o << "enreg " << e.enreg << " pos " << e.position << " : " << e.message << "\n";
    return o.str();
}

// Drops the wording so that findings can be compared by place. They come in the order of
// discovery, which can differ from record order because repeated days are reported when the
// invoice closes.
std::vector<std::pair<size_t, int>> Bilan::places() const
{
    std::vector<std::pair<size_t, int>> r;
    for (const auto& e : ecarts) r.push_back({e.enreg, e.position});
    return r;
}

Bilan controler(std::string_view o)
{
    Bilan b;
    Controle c;
    if (o.empty()) {
        c.faute(0, 0, "fichier vide");
        b.ecarts = std::move(c.ecarts);
        return b;
    }
    if (o.size() % L != 0) c.faute(0, 0, "longueur " + std::to_string(o.size()) + " : pas un multiple de 128");
    // A trailing partial record is not examined: 300 bytes give n = 2 and leave 44 bytes aside.
    // Below 128 bytes the loop does not run, and the missing 999 is reported as well.
    const size_t n = o.size() / L;
    b.enregistrements = int(n);

    // ApresTotaux leads to another invoice or to the end of the lot, ApresFinLot to another lot or
    // to 999. A record out of place is reported, but the state still moves to what it opens or
    // closes, so that checking can resume.
    enum Etat { Debut, ApresEntete, ApresLot, DansFacture, ApresTotaux, ApresFinLot, Fin } etat = Debut;
    std::string entete;
    // Filled from a numeric header. Left empty, it makes the FINESS comparison fail on the known
    // records that follow.
    std::string finess;
    int64_t dateFichier = -1;
    // lot in progress
    std::string enteteLot;
    int facturesLot = 0, lignesLot = 0;
    int64_t s1 = 0, s2 = 0, s3 = 0;
    bool negatifLot = false;
    int64_t dernierLot = -1;
    // invoice in progress
    std::string facture;
    bool negatif = false;
    int lignesFacture = 0;
    int64_t sMontant = 0, sRembour = 0, sDepense = 0, sMutuelle = 0;
    int64_t derniereFin = -1;
    std::string derniereLigne;
    int complementsAttendus = -1; // -1 not known yet, 0 none, 1 after every act line
    bool complementDu = false;
    // Invoice numbers must be unique across the whole file, so this set is not reset with the lot.
    std::set<std::string> numeros;
    // Days billed, per case number: to the funds, and the family part of the forfait
    // journalier, which bills again days that the funds are billed for.
    std::map<std::string, std::set<int64_t>> joursFactures, joursFamille;
    // Keeps the record number with the days, because the choice between the two day maps waits for
    // the totals record while the finding belongs to the act line.
    struct Jours {
        size_t enreg;
        int64_t debut, fin;
    };
    std::vector<Jours> joursFacture; // the act lines of the invoice in progress

    // Index 38 is position 39: an "S" there makes a 3 a complement instead of an act line. The
    // three-character types are tested first, before the one-character rule could cut them short.
    auto type = [&](std::string_view e) -> std::string {
        if (e.substr(0, 3) == "000" || e.substr(0, 3) == "999") return std::string(e.substr(0, 3));
        if (e[0] == '3' && e[38] == 'S') return "3S";
        return std::string(1, e[0]);
    };

    for (size_t i = 0; i < n; ++i) {
        c.k = i + 1;
        std::string_view e = o.substr(i * L, L);
        // The cast to unsigned char matters: with a signed char, accented letters would be
        // negative and pass for control characters. One finding per record is enough, hence the
        // break.
        for (size_t p = 0; p < L; ++p)
            if ((unsigned char)e[p] < 0x20 || e[p] == 0x7f) {
                c.faute(int(p) + 1, "caractère de contrôle");
                break;
            }
        const std::string t = type(e);
        auto ordre = [&](const char* apres) { c.faute(1, "enregistrement " + t + " inattendu " + apres); };

        // Tested ahead of the record's own type, since the complement must come directly after its
        // act line. Clearing the flag reports the absence once.
        if (complementDu && t != "3S") {
            c.faute(1, "complément attendu après la ligne d'acte");
            complementDu = false;
        }

        if (t == "000") {
            if (etat != Debut) ordre("après le début du fichier");
            etat = ApresEntete;
            entete = std::string(e);
            c.fixe(e, 4, "TE", "TYPE EMETTEUR");
            if (c.numerique(e, 6, 14, "NO EMETTEUR")) {
                c.fixe(e, 6, "00000", "NO EMETTEUR");
                finess = std::string(zone(e, 11, 9));
                if (!cleFinessValide(finess)) c.faute(11, "FINESS " + finess + " : clé fausse");
            }
            c.blanc(e, 20, 6, "filler");
            if (!typesDestinataire.count(std::string(zone(e, 26, 2))))
                c.faute(26, "TYPE DESTINATAIRE inconnu : \"" + std::string(zone(e, 26, 2)) + "\"");
            if (c.numerique(e, 28, 14, "NO DEST")) c.fixe(e, 28, "000000", "NO DEST");
            c.blanc(e, 42, 6, "filler");
            c.fixe(e, 48, "TR", "APPLI");
            dateFichier = c.date(e, 56, "DATE CREATION");
            if (zone(e, 50, 2) != zone(e, 56, 2)) c.faute(50, "NOM FICHIER : année autre que celle de la création");
            c.fixe(e, 52, " ", "NOM FICHIER");
            c.numerique(e, 53, 3, "NOM FICHIER (cycle)");
            c.fixe(e, 62, "CP  ", "NORME CP");
            c.fixe(e, 66, "B2", "VERSION B2");
            c.blanc(e, 68, 15, "COMPACTAGE, CRYPTAGE, ESPACE");
            c.fixe(e, 83, "128", "LONGUEUR ENREG");
            c.blanc(e, 86, 6, "filler");
            c.blanc(e, 122, 7, "ESPACE");
            // Leaves before the FINESS comparison below, because the header carries that number at
            // 11-19 and not at 2-10.
            continue;
        }
        if (etat == Debut) {
            c.faute(1, "le fichier ne commence pas par l'en-tête 000");
            // Moving on as if a header had been read avoids repeating this finding on the records
            // that follow.
            etat = ApresEntete;
        }
        if (etat == Fin) ordre("après la fin de fichier 999");

        if (t == "999") {
            if (etat == ApresEntete) c.faute(1, "fichier sans lot");
            else if (etat != ApresFinLot) ordre("avant la fin du lot");
            etat = Fin;
            if (!entete.empty() && zone(e, 4, 52) != zone(entete, 4, 52))
                c.faute(4, "positions 4-55 autres que celles de l'en-tête");
            // The volume counts the whole file, the 000 and 999 records included.
            if (c.numerique(e, 56, 8, "vol") && nombre(zone(e, 56, 8)) != int64_t(n))
                c.faute(56, "vol " + std::string(zone(e, 56, 8)) + " pour " + std::to_string(n) + " enregistrements");
            c.blanc(e, 64, 19, "esp");
            if (c.numerique(e, 83, 3, "nbre lot") && nombre(zone(e, 83, 3)) != b.lots)
                c.faute(83, "nbre lot " + std::string(zone(e, 83, 3)) + " pour " + std::to_string(b.lots) + " lots");
            c.blanc(e, 86, 43, "esp");
            if (i + 1 != n) c.faute(1, "enregistrements après la fin de fichier");
            continue;
        }

        // Records of the lots carry the FINESS at 2-10; a record of no known type is only that.
        const bool connu = t == "1" || t == "2" || t == "3" || t == "5" || t == "6";
        if (connu && zone(e, 2, 9) != std::string_view(finess))
            c.faute(2, "NO FINESS " + std::string(zone(e, 2, 9)) + " autre que celui de l'émetteur");

        if (t == "1") {
            if (etat != ApresEntete && etat != ApresFinLot) ordre("dans un lot");
            etat = ApresLot;
            ++b.lots;
            enteteLot = std::string(e);
            facturesLot = lignesLot = 0;
            s1 = s2 = s3 = 0;
            negatifLot = false;
            // Header positions 39-41 are the last three digits of the 14-digit NO DEST that starts
            // at 28.
            if (c.numerique(e, 17, 3, "NO CAISSE") && !entete.empty() && zone(e, 17, 3) != zone(entete, 39, 3))
                c.faute(17, "NO CAISSE autre que la caisse du destinataire (en-tête 39-41)");
            if (c.numerique(e, 20, 3, "NO LOT")) {
                int64_t lot = nombre(zone(e, 20, 3));
                if (lot < 1) c.faute(20, "NO LOT nul");
                // Lot numbers must rise strictly but may skip values. The initial -1 lets the
                // first lot take any number from 1.
                if (lot <= dernierLot) c.faute(20, "NO LOT " + std::to_string(lot) + " après le lot " + std::to_string(dernierLot));
                dernierLot = lot;
            }
            c.fixe(e, 70, "B2", "VERSION NORME B2");
            if (c.date(e, 72, "DATE LOT") != dateFichier) c.faute(72, "DATE LOT autre que la date du fichier");
            c.blanc(e, 78, 1, "ESPACE");
            c.fixe(e, 79, "CP", "CODE NORME CP");
            c.blanc(e, 81, 1, "TOP");
            c.fixe(e, 82, "062005", "DATE NORME");
            if (e[87] != 'U' && e[87] != ' ') c.faute(88, "UNITE ni \"U\" ni blanc");
            c.blanc(e, 89, 40, "fillers");
            continue;
        }

        if (t == "2") {
            if (etat != ApresLot && etat != ApresTotaux) ordre("hors d'un lot");
            if (etat == DansFacture) c.faute(1, "facture précédente sans totaux");
            etat = DansFacture;
            ++b.factures;
            ++facturesLot;
            facture = std::string(e);
            lignesFacture = 0;
            sMontant = sRembour = sDepense = sMutuelle = 0;
            derniereFin = -1;
            derniereLigne.clear();
            // Days of an invoice that never reached its totals are dropped here instead of being
            // charged to the next one.
            joursFacture.clear();
            c.blanc(e, 11, 1, "NO SS (position 11)");
            if (!nirValide(zone(e, 12, 13), zone(e, 25, 2)))
                c.faute(12, "NIR " + std::string(zone(e, 12, 13)) + " clé " + std::string(zone(e, 25, 2)) + " : faux");
            c.fixe(e, 27, "000", "RANG BEN");
            // The number enters the set only when it is numeric; a failed insertion means that an
            // earlier invoice already has it.
            if (c.numerique(e, 30, 9, "NO FACT") && !numeros.insert(std::string(zone(e, 30, 9))).second)
                c.faute(30, "NO FACT " + std::string(zone(e, 30, 9)) + " déjà dans le fichier");
            if (e[38] != '1' && e[38] != '5') c.faute(39, "NAT OPER ni 1 ni 5");
            negatif = e[38] == '5';
            // Kept until the next lot header: one negative invoice is enough for the closing sums
            // of the lot to be allowed a minus sign.
            if (negatif) negatifLot = true;
            c.numerique(e, 40, 9, "NO ENTREE");
            c.numerique(e, 49, 2, "GR REG");
            c.numerique(e, 51, 3, "ORG GEST");
            c.numerique(e, 54, 4, "CENT GEST");
            c.fixe(e, 58, "3", "ORI DROITS");
            c.date(e, 59, "DATE PEC");
            c.fixe(e, 65, "000000", "DATE CAS");
            c.numerique(e, 71, 3, "ORIG CAS");
            c.fixe(e, 74, "000", "REGIME");
            c.fixe(e, 77, "10", "NAT ASSUR");
            if (e[78] < '0' || e[78] > '8') c.faute(79, "JUSTIF hors de 0 à 8");
            int64_t hosp = c.date(e, 80, "DATE HOSP ANT");
            c.fixe(e, 86, "000000000", "NO AT");
            c.blanc(e, 95, 1, "ESPACE");
            c.date(e, 96, "DATE NAIS");
            if (e[101] < '1' || e[101] > '9') c.faute(102, "RANG NAISS hors de 1 à 9");
            if (c.date(e, 103, "DATE ENTR") != hosp) c.faute(103, "DATE ENTR autre que DATE HOSP ANT");
            c.date(e, 109, "DATE SORT");
            if (c.numerique(e, 115, 2, "HEURE") && nombre(zone(e, 115, 2)) < 1) c.faute(115, "HEURE (rang de la prise en charge) nul");
            std::string_view contrat = zone(e, 117, 2), mutuelle = zone(e, 119, 10);
            if (contrat == "00") {
                if (!blancs(mutuelle)) c.faute(119, "ZONE MUTUELLE remplie sans type de contrat");
            } else if (contrat == "89" || contrat == "04") {
                // The zone is ten characters wide, nine blanks and then the "M".
                if (mutuelle != "         M") c.faute(119, "ZONE MUTUELLE autre que \"M\" pour un contrat CMU ou AME");
            } else {
                c.faute(117, "TYPE CONTRAT inconnu : \"" + std::string(contrat) + "\"");
            }
            continue;
        }

        if (t == "3") {
            if (etat != DansFacture) ordre("hors d'une facture");
            // Decided once, by looking at the record after the first act line, and then valid for
            // the whole file: with a complement there, the later act lines need one too; without
            // it, a later complement is a finding.
            if (complementsAttendus < 0) complementsAttendus = i + 1 < n && type(o.substr((i + 1) * L, L)) == "3S" ? 1 : 0;
            complementDu = complementsAttendus == 1;
            ++b.lignes;
            ++lignesLot;
            ++lignesFacture;
            derniereLigne = std::string(e);
            if (!facture.empty() && zone(e, 2, 37) != zone(facture, 2, 37))
                c.faute(2, "positions 2-38 autres que celles de la facture (FINESS, NIR, clé, rang, numéro)");
            c.numerique(e, 39, 2, "MT");
            c.numerique(e, 41, 3, "DMT");
            int64_t debut = c.date(e, 44, "DEBUT"), fin = c.date(e, 50, "FIN");
            if (blancs(zone(e, 56, 5))) c.faute(56, "COD ACT vide");
            int64_t qte = 0;
            if (c.numerique(e, 61, 3, "qte")) qte = nombre(zone(e, 61, 3));
            if (debut >= 0 && fin >= 0) {
                // Both ends count: from 260301 to 260305 the quantity must be 5 - 1 + 1 = 5.
                if (fin < debut) c.faute(50, "FIN avant DEBUT");
                else if (qte != fin - debut + 1)
                    c.faute(61, "qte " + std::to_string(qte) + " pour " + std::to_string(fin - debut + 1) + " jours");
                // Lines of an invoice run forward in time, and a line may start at the earliest on
                // the day after the previous FIN.
                if (derniereFin >= 0 && debut <= derniereFin) c.faute(44, "ligne qui chevauche la précédente");
                derniereFin = fin;
                // A negative invoice bears on days that were billed before, so it neither takes
                // days nor frees them.
                if (!negatif) joursFacture.push_back({c.k, debut, fin});
            }
            c.blanc(e, 64, 1, "ESPACE");
            c.fixe(e, 65, "00100", "COEF GL");
            if (e[69] != ' ' && e[69] != 'R' && e[69] != 'A') c.faute(70, "marque du forfait ni blanc, ni R, ni A");
            c.fixe(e, 71, "00000", "COEF ACT");
            int64_t prix = c.montant(e, 76, 7, negatif, "PRIX UNI");
            int64_t mt = c.montant(e, 83, 8, negatif, "MONTANT");
            int64_t taux = 0;
            if (c.numerique(e, 91, 3, "TAUX")) taux = nombre(zone(e, 91, 3));
            int64_t remb = c.montant(e, 94, 8, negatif, "REMBOUR");
            int64_t dep = c.montant(e, 102, 8, negatif, "DEPENSE");
            c.fixe(e, 110, "0000000", "TRANSFERT");
            c.blanc(e, 117, 3, "NO PRESCRIPTEUR");
            c.blanc(e, 121, 1, "ESPACE");
            int64_t mut = c.montant(e, 122, 7, negatif, "MONTANT MUTUELLE");
            bool ame = !facture.empty() && zone(facture, 117, 2) == "04";
            if (e[119] != (ame ? 'N' : ' ')) c.faute(120, ame ? "QUALIF autre que N pour l'AME" : "QUALIF non blanc");
            if (dep != mt + mut) c.faute(102, "DEPENSE autre que MONTANT + MONTANT MUTUELLE");
            if (mt == 0 && taux != 0) c.faute(91, "TAUX non nul sur un montant nul");
            // Truncated toward zero, day by day: on equal days the line's REMBOUR is qte times
            // that of one day; otherwise it lies within qte - 1 cents of the whole.
            int64_t am = mt < 0 ? -mt : mt, ar = remb < 0 ? -remb : remb, ap = prix < 0 ? -prix : prix;
            // A zero REMBOUR is exempt, since truncation can bring a small negative to nothing: -1
            // at 65 % gives 0.
            if ((mt < 0) != (remb < 0) && remb != 0) c.faute(94, "REMBOUR d'un autre signe que MONTANT");
            if (qte > 0 && am == ap * qte) {
                if (ar != qte * (ap * taux / 100)) c.faute(94, "REMBOUR autre que qte x PRIX UNI x TAUX / 100");
            } else if (qte > 0) {
                int64_t haut = am * taux / 100;
                // Each truncated day loses less than one cent, so the sum can fall short of the
                // truncated whole by at most qte - 1. With a whole of 24074 over 3 days, 24072 to
                // 24074 is accepted.
                if (ar > haut || ar < haut - (qte - 1)) c.faute(94, "REMBOUR incohérent avec MONTANT et TAUX");
            }
            sMontant += mt;
            sRembour += remb;
            sDepense += dep;
            sMutuelle += mut;
            continue;
        }

        if (t == "3S") {
            ++b.complements;
            if (!complementDu) c.faute(1, "complément sans ligne d'acte juste avant");
            complementDu = false;
            // Position 39 is left out of the comparison because it is where the complement carries
            // its "S".
            if (!derniereLigne.empty() && zone(e, 1, 38) != zone(derniereLigne, 1, 38))
                c.faute(1, "positions 1-38 autres que celles de la ligne d'acte");
            c.fixe(e, 40, "01", "complément");
            if (zone(e, 42, 9) != std::string_view(finess)) c.faute(42, "FINESS du complément autre que l'émetteur");
            c.fixe(e, 51, "S31", "complément");
            c.date(e, 54, "date du complément");
            if (zone(e, 54, 6) != zone(e, 60, 6)) c.faute(60, "dates du complément différentes");
            if (!derniereLigne.empty() && zone(e, 54, 6) != zone(derniereLigne, 44, 6))
                c.faute(54, "date du complément autre que DEBUT");
            c.fixe(e, 66, "4", "complément");
            continue;
        }

        if (t == "5") {
            if (etat != DansFacture) ordre("hors d'une facture");
            etat = ApresTotaux;
            if (!facture.empty() && zone(e, 2, 37) != zone(facture, 2, 37))
                c.faute(2, "positions 2-38 autres que celles de la facture");
            // NBRE LIGN counts the act lines, but reads "000" on an invoice of the family part of
            // the forfait journalier, whose caisse (ORG GEST) is the case number's.
            bool famille = false;
            if (c.numerique(e, 39, 3, "NBRE LIGN") && nombre(zone(e, 39, 3)) != lignesFacture) {
                // Taken as a family part only when the count reads zero, act lines exist, and
                // positions 51-53 of the invoice equal 46-48, the last three digits of NO ENTREE.
                // Otherwise the zero is an ordinary wrong count.
                famille = nombre(zone(e, 39, 3)) == 0 && !facture.empty() && zone(facture, 51, 3) == zone(facture, 46, 3);
                if (!famille)
                    c.faute(39, "NBRE LIGN " + std::string(zone(e, 39, 3)) + " pour " + std::to_string(lignesFacture) +
                                    " lignes" +
                                    (nombre(zone(e, 39, 3)) == 0 ? " (ORG GEST n'est pas la caisse du dossier : pas une part famille)" : ""));
            }
            if (!facture.empty()) {
                const std::string dossier(zone(facture, 40, 9));
                // Family days go into their own map, so the same day may appear once there and
                // once among the funds' days without a finding.
                auto& jours = (famille ? joursFamille : joursFactures)[dossier];
                for (const Jours& l : joursFacture)
                    for (int64_t j = l.debut; j <= l.fin; ++j)
                        if (!jours.insert(j).second) {
                            // Reported on the act line that repeats the day, not on the totals
                            // record in progress. The break limits it to one finding per line.
                            c.faute(l.enreg, 44, std::string(famille ? "part famille : " : "") + "jour déjà facturé au dossier " + dossier);
                            break;
                        }
            }
            int64_t bases = c.montant(e, 42, 8, negatif, "TOT BASES PH");
            int64_t remb = c.montant(e, 50, 8, negatif, "TOT REMB/sej PH");
            c.fixe(e, 58, "0000000000000000", "TOT HON, TOT REMB/hon");
            int64_t part = c.montant(e, 74, 8, negatif, "TOT PART ASS");
            int64_t troc = c.montant(e, 82, 8, negatif, "TROC-1");
            c.fixe(e, 90, "00000000", "TROC-2");
            c.blanc(e, 98, 17, "ESPACE");
            int64_t mtfph = c.montant(e, 115, 8, negatif, "MTFPH");
            c.blanc(e, 123, 6, "ESPACE");
            if (bases != sMontant) c.faute(42, "TOT BASES PH autre que la somme des MONTANT");
            if (remb != sRembour) c.faute(50, "TOT REMB/sej PH autre que la somme des REMBOUR");
            // Compares the amounts read in this record with each other, so a wrong base total does
            // not by itself cause a second finding here.
            if (part != bases - remb) c.faute(74, "TOT PART ASS autre que TOT BASES PH - TOT REMB/sej PH");
            if (troc != sMutuelle) c.faute(82, "TROC-1 autre que la somme des MONTANT MUTUELLE");
            if (mtfph != sDepense) c.faute(115, "MTFPH autre que la somme des DEPENSE");
            // The test on lignesFacture is needed: without an act line derniereLigne is empty and
            // zone would throw. The finding gives the field's position in the invoice record but
            // the number of the totals record.
            if (!facture.empty() && lignesFacture > 0 && zone(facture, 109, 6) != zone(derniereLigne, 50, 6))
                c.faute(109, "DATE SORT de la facture autre que la FIN de sa dernière ligne");
            // The lot sums use the totals as written in the file, not the recomputed ones, so an
            // error inside an invoice is not reported again at the end of the lot.
            s1 += mtfph;
            s2 += remb;
            s3 += troc;
            // An empty facture marks that no invoice is open; stray lines or totals after this
            // point then skip the comparisons with it.
            facture.clear();
            continue;
        }

        if (t == "6") {
            if (etat != ApresTotaux) ordre(etat == DansFacture ? "dans une facture" : "sans facture dans le lot");
            etat = ApresFinLot;
            // The expected value is compared only when the zone is numeric, so a bad zone gives
            // one finding and not two.
            auto compte = [&](int pos, int larg, int64_t attendu, const char* nom) {
                if (c.numerique(e, pos, larg, nom) && nombre(zone(e, pos, larg)) != attendu)
                    c.faute(pos, std::string(nom) + " " + std::string(zone(e, pos, larg)) + " pour " + std::to_string(attendu));
            };
            compte(11, 3, facturesLot, "NBRE FACTURES");
            compte(14, 4, lignesLot, "NBRE LIGNES");
            compte(18, 4, facturesLot, "Z18-21");
            compte(22, 3, facturesLot, "Z22-24");
            auto somme = [&](int pos, int64_t attendu, const char* nom) {
                // Here an unreadable zone counts as 0, so it also gives a mismatch unless the
                // expected sum is 0.
                int64_t v = c.montant(e, pos, 9, negatifLot, nom);
                if (v != attendu)
                    c.faute(pos, std::string(nom) + " " + std::string(zone(e, pos, 9)) + " pour une somme de " + std::to_string(attendu));
            };
            somme(25, s1, "Z25-33 (MTFPH)");
            somme(34, s2, "Z34-42 (TOT REMB/sej PH)");
            somme(43, s3, "Z43-51 (TROC-1)");
            if (!enteteLot.empty() && zone(e, 52, 3) != zone(enteteLot, 20, 3)) c.faute(52, "numéro de lot autre que celui de l'en-tête du lot");
            c.blanc(e, 55, 74, "fin du lot");
            continue;
        }

        // The state is left as it was, so the next known record is judged as if this one were
        // absent.
        c.faute(1, "type d'enregistrement inconnu \"" + std::string(e.substr(0, 3)) + "\"");
    }
    // The two-argument faute below then falls on the last record, while the missing 999 is charged
    // to record 0, the file itself.
    c.k = n;
    if (complementDu) c.faute(0, "complément attendu après la dernière ligne d'acte");
    if (etat != Fin) c.faute(0, 0, "pas de fin de fichier 999");
    b.ecarts = std::move(c.ecarts);
    return b;
}

Bilan controlerFichier(const std::filesystem::path& hote)
{
    // Binary mode keeps the bytes as they are, which fixed-length records depend on.
    std::ifstream f(hote, std::ios::binary);
    if (!f) {
        Bilan b;
        // A missing file becomes a finding like the others, so callers have a single outcome to
        // test.
        b.ecarts.push_back({0, 0, "fichier absent : " + hote.string()});
        return b;
    }
    std::ostringstream s;
    s << f.rdbuf();
    // The temporary string outlives the call, which is what the string views used inside controler
    // require.
    return controler(s.str());
}

::testing::AssertionResult conforme(std::string_view octets)
{
    Bilan b = controler(octets);
    if (b.conforme()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << b.texte();
}

::testing::AssertionResult fichierConforme(const std::filesystem::path& hote)
{
    Bilan b = controlerFichier(hote);
    if (b.conforme()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << hote.string() << "\n" << b.texte();
}

::testing::AssertionResult fichiersConformes(const std::vector<std::filesystem::path>& dossiers, size_t nombre)
{
    size_t vus = 0;
    std::string fautes;
    for (const auto& d : dossiers) {
        // A missing folder is skipped without a finding of its own; the final count shows the lack
        // if files were expected there.
        if (!std::filesystem::is_directory(d)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(d)) {
            // Empty files are neither counted nor checked, so the expected number must leave them
            // out.
            if (!e.is_regular_file() || e.file_size() == 0) continue;
            ++vus;
            Bilan b = controlerFichier(e.path());
            if (!b.conforme()) fautes += e.path().string() + "\n" + b.texte();
        }
    }
    // The count includes files with findings, and a wrong count is added to their text so that
    // both appear in the same failure.
    if (vus != nombre)
        fautes += std::to_string(vus) + " fichier(s) non vide(s) au lieu de " + std::to_string(nombre) + "\n";
    if (fautes.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fautes;
}

} // namespace controleb2
