/*
 * Supplies the fictitious data of the demonstration site. ecrireTables writes the reference tables
 * from an establishment description, and contenu draws the fields of one case that refer to them,
 * so the code ranges used in the two must agree. Field values are placed by looking up their code
 * in the site's own field lists, not at fixed positions. Random choices come from the caller's
 * generator, passed by reference, so the order and number of draws are part of the result.
 * codesMois draws a month of day codes for a case, and installerProgramme copies program files
 * into the application folder.
 */
#include "app/demonstration/site.h"

#include <algorithm>
#include <cmath>

#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/grille.h"
#include "reftables/codes.h"
#include "reftables/editeur.h"
#include "reftables/tables.h"
#include "casefiles/masque.h"
#include "contexte/contexte.h"

namespace demonstration {

namespace {

// ------------------------------------------------------------------ names

const char* const noms[] = {
    "MARTIN", "BERNARD", "THOMAS", "PETIT", "ROBERT", "RICHARD", "DURAND", "DUBOIS", "MOREAU",
    "LAURENT", "SIMON", "MICHEL", "LEFEBVRE", "LEROY", "ROUX", "DAVID", "BERTRAND", "MOREL",
    "FOURNIER", "GIRARD", "BONNET", "DUPONT", "LAMBERT", "FONTAINE", "ROUSSEAU", "VINCENT",
    "MULLER", "LEFEVRE", "FAURE", "ANDRE", "MERCIER", "BLANC", "GUERIN", "BOYER", "GARNIER",
    "CHEVALIER", "FRANCOIS", "LEGRAND", "GAUTHIER", "GARCIA", "PERRIN", "ROBIN", "CLEMENT",
    "MORIN", "NICOLAS", "HENRY", "ROUSSEL", "MATHIEU", "GAUTIER", "MASSON", "MARCHAND",
    "DUVAL", "DENIS", "DUMONT", "MARIE", "LEMAIRE", "NOEL", "MEYER", "DUFOUR", "MEUNIER",
    "BRUN", "BLANCHARD", "GIRAUD", "JOLY", "RIVIERE", "LUCAS", "BRUNET", "GAILLARD", "BARBIER",
    "ARNAUD", "MARTINEZ", "GERARD", "ROCHE", "RENARD", "SCHMITT", "ROY", "LEROUX", "COLIN",
    "VIDAL", "CARON", "PICARD", "ROGER", "FABRE", "AUBERT", "LEMOINE", "RENAUD", "DUMAS",
    "LACROIX", "OLIVIER", "PHILIPPE", "BOURGEOIS", "PIERRE", "BENOIT", "REY", "LECLERC",
    "PAYET", "ROLLAND", "LE GALL", "LE GOFF", "KERVELLA", "LE BRIS", "LE ROUX", "TANGUY",
    "GUILLOU", "LE MEUR", "CORRE", "MADEC", "LE BIHAN", "QUEFFELEC", "D'ABOVILLE",
    "N'DIAYE", "BEN AHMED", "NGUYEN", "DA SILVA", "DOS SANTOS", "LEBLANC", "HÉMON", "PRÉVOST",
    "GOURMELON", "JÉGOU", "L'HOSTIS",
};
// These literals are UTF-8 and pass through w() when one is chosen, so that the site receives
// Windows-1252 text.
const char* const prenomsGarcons[] = {
    "Lucas", "Hugo", "Louis", "Gabriel", "Arthur", "Jules", "Adam", "Raphaël", "Léo", "Maël",
    "Nathan", "Théo", "Tom", "Noah", "Ethan", "Enzo", "Mathis", "Paul", "Sacha", "Timéo",
    "Clément", "Baptiste", "Maxime", "Quentin", "Kylian", "Yanis", "Loïc", "Erwan", "Gaël",
    "Titouan", "Jean-Baptiste", "Mohamed", "Antoine", "Victor", "Axel", "Evan",
};
const char* const prenomsFilles[] = {
    "Emma", "Jade", "Louise", "Alice", "Chloé", "Léa", "Manon", "Inès", "Camille", "Lina",
    "Léna", "Zoé", "Juliette", "Lou", "Sarah", "Romane", "Clara", "Anaïs", "Océane", "Maëlys",
    "Marie", "Justine", "Pauline", "Nolwenn", "Morgane", "Gwenaëlle", "Anne-Sophie", "Élise",
    "Agathe", "Margaux", "Yasmine", "Émilie", "Maïwenn", "Lola", "Eva", "Mathilde",
};
// Row 0 holds men's names and row 1 women's, so the index is the sex code minus one. Both rows
// must fill their 14 places, since choisir may pick any of them.
const char* const prenomsParents[2][14] = {
    {"Jean", "Pierre", "Philippe", "Michel", "Christophe", "Stéphane", "Frédéric", "David",
     "Olivier", "Laurent", "Yann", "Éric", "Patrick", "Sébastien"},
    {"Isabelle", "Nathalie", "Sylvie", "Sandrine", "Valérie", "Stéphanie", "Céline", "Karine",
     "Sophie", "Anne", "Véronique", "Christelle", "Aurélie", "Françoise"},
};

const char* const rues[] = {
    "rue de Brest", "rue des Lilas", "avenue de la Gare", "rue Jean Jaurès", "place de l'Église",
    "rue du Port", "impasse des Mouettes", "chemin de Kerlann", "rue de la République",
    "boulevard de Kerguelen", "allée des Tilleuls", "route de Bénodet", "rue Pasteur",
    "résidence du Moulin Vert", "rue Victor Hugo", "lotissement Ty Nevez",
};
const char* const origines[] = {"Ecole", "Médecin traitant", "PMI", "Famille", "Pédiatre",
                                "Service social", "CAMSP", "Hôpital"};
const char* const classes[] = {"PS", "MS", "GS", "CP", "CE1", "CE2", "CM1", "CM2", "6ème",
                               "5ème", "4ème", "3ème", "ULIS", "IME", "Non scolarisé"};
const char* const objetsMemo[] = {
    "Suivi orthophonique en libéral le mercredi.",
    "Parents séparés : adresser les courriers aux deux parents.",
    "Transport en taxi accordé jusqu'à la fin de l'année scolaire.",
    "Synthèse prévue avec l'école au prochain trimestre.",
    "Demande de renouvellement adressée au médecin conseil.",
};
const char* const objetsEvenement[] = {"Entretien famille", "Bilan psychomoteur", "Synthèse",
                                       "Réunion école", "Bilan orthophonique", "Consultation"};


std::string w(const char* utf8) { return cp1252::depuisUtf8(utf8); }

template <class T, size_t N> const T& choisir(std::mt19937_64& g, const T (&t)[N])
{
    return t[std::uniform_int_distribution<size_t>(0, N - 1)(g)];
}
// The list must not be empty: size() - 1 would wrap round to a huge upper bound.
template <class T> const T& choisir(std::mt19937_64& g, const std::vector<T>& t)
{
    return t[std::uniform_int_distribution<size_t>(0, t.size() - 1)(g)];
}
int entre(std::mt19937_64& g, int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
// One number is drawn whatever p is, so changing a probability does not by itself shift the draws
// that follow.
bool chance(std::mt19937_64& g, double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }

std::string deux(int n) { return zeros(n, 2); }
std::string telephone(std::mt19937_64& g, const std::string& fixe)
{
    return (chance(g, 0.5) ? fixe + " " : "06 ") + deux(entre(g, 10, 99)) + " " + deux(entre(g, 0, 99)) + " " +
           deux(entre(g, 0, 99)) + (chance(g, 0.5) ? "" : " " + deux(entre(g, 0, 99)));
}

// A NIR of 13 digits and its key 97 - (NIR mod 97).
struct Nir { std::string nir, cle; };
// The parts are 1 + 2 + 2 + 2 + 3 + 3 digits: sex, year, month, department, commune and order
// number. The total is 13 only if the department has two characters and the commune three.
Nir nir(std::mt19937_64& g, int sexe, const Date& naissance, const std::string& departement, const Ville& v)
{
    std::string n = std::to_string(sexe) + deux(naissance.annee % 100) + deux(naissance.mois) + departement +
                    v.commune + zeros(entre(g, 1, 999), 3);
    // 1150369123045 leaves 30 when divided by 97, so its key is 67. The remainder runs from 0 to
    // 96, which keeps the key between 01 and 97, and deux supplies the leading zero.
    int64_t reste = std::stoll(n) % 97;
    return {n, deux(int(97 - reste))};
}

Date jour(int64_t numero) { return dates::depuisNumeroJour(numero); }

void mettre(std::vector<std::string>& v, const std::string& liste, const char* code, std::string valeur)
{
    int k = positionRubrique(liste, code);
    // Positions count from 1, and 0 leaves the row as it is: a field that the site's list lacks is
    // skipped without an error.
    if (k == 0) return;
    // The row grows just far enough, with empty texts in between. Position 4 on an empty row gives
    // four entries with the value in the last, so fields can be set in whatever order suits.
    if (v.size() < size_t(k)) v.resize(size_t(k));
    v[size_t(k - 1)] = std::move(valeur);
}

// Walks the list taking each share off the draw until the rest fits. With shares 0.7, 0.1 and 0.2,
// a draw of 0.75 passes the first, leaves 0.05 and stops at the second.
const Caisse& caisseAuHasard(std::mt19937_64& g, const std::vector<Caisse>& c)
{
    double u = std::uniform_real_distribution<double>(0, 1)(g);
    for (const Caisse& x : c) {
        if (u < x.part) return x;
        u -= x.part;
    }
    // Reached when the shares add up to slightly less than 1, through rounding for instance. The
    // list must hold at least one caisse.
    return c.front();
}

} // namespace

// Appends the check digit to a number made of digits alone. For 69000001 the doubled digits give 2
// and 9, the 6 counts as it is, the sum is 17 and the result ends in 3: 690000013.
std::string finess(const std::string& huit)
{
    // Luhn: every second digit from the right of the eight is doubled.
    int somme = 0;
    for (size_t i = 0; i < huit.size(); ++i) {
        int c = huit[huit.size() - 1 - i] - '0';
        // Taking 9 from a doubled value above 9 equals adding its two digits: 9 becomes 18, then
        // 9.
        if (i % 2 == 0) c = c * 2 > 9 ? c * 2 - 9 : c * 2;
        somme += c;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return huit + std::to_string((10 - somme % 10) % 10);
}

// ------------------------------------------------------------------ reference tables

void ecrireTables(Contexte& ctx, const Etablissement& e, int anneeDebut, int anneeFin)
{
    Disque& d = ctx.fs();
    const int S = int(e.sections.size());

    // Code table: the defaults, then the site's sections and staff, sorted by keyword and
    // code as the code editor saves it.
    std::vector<EnregCode> t = codes::tableDefaut();
    // The labels are left empty here because the next loop sets them for the whole ANN1 group, the
    // default rows included.
    for (int s = 2; s <= S; ++s) t.push_back({"ANN1", std::to_string(s), ""});
    // The code serves as section number, held between 1 and S: with two sections, a default row
    // with code 5 would take the label of section 2. At least one section is required.
    for (auto& x : t)
        if (x.motCle == "ANN1") x.libelle = e.sections[size_t(std::clamp<int64_t>(valeur(x.code), 1, S) - 1)].libelle;
    for (size_t k = 0; k < e.therapeutes.size(); ++k) {
        const std::string c = std::to_string(k + 1);
        if (k == 0) {
            // The first name replaces the label of an existing row with code 1, while the others
            // are added as new rows. Without such a row in the defaults, the first name would not
            // appear.
            for (auto& x : t)
                if (x.motCle == "THE1" && x.code == "1") x.libelle = e.therapeutes[0];
        } else {
            t.push_back({"THE1", c, e.therapeutes[k]});
        }
    }
    // contenu draws REF1 from 1 to 5, TER1 from 1 to 4 and TAX1 from 1 to 2. Changing how many
    // codes are added here means changing those draws too.
    for (int k = 2; k <= 5; ++k) t.push_back({"REF1", std::to_string(k), "REFERENT " + std::to_string(k)});
    for (int k = 2; k <= 4; ++k) t.push_back({"TER1", std::to_string(k), "ASSISTANTE " + std::to_string(k)});
    t.push_back({"TAX1", "2", "NON"});
    for (auto& x : t)
        if (x.motCle == "TAX1" && x.code == "1") x.libelle = "OUI";
    // The keywords run from C011 to C061, each with codes 1 to 9, the same range from which
    // contenu draws its values.
    for (int c = 1; c <= 9; ++c)
        for (int k = 1; k <= 6; ++k) {
            const std::string mc = "C" + zeros(k, 2) + "1", code = std::to_string(c);
            // A pair already among the defaults is relabelled in place, since adding it again
            // would give two rows for one code.
            auto present = std::find_if(t.begin(), t.end(), [&](const EnregCode& x) { return x.motCle == mc && x.code == code; });
            if (present != t.end()) present->libelle = "CODE " + code;
            else t.push_back({mc, code, "CODE " + code});
        }
    // The keyword is brought to six characters before the key is built, so keywords of different
    // lengths compare on the same width. Rows must all be added before this point.
    std::stable_sort(t.begin(), t.end(), [](const EnregCode& a, const EnregCode& b) {
        return editeur::cleCode(aGauche(a.motCle, 6), a.code) < editeur::cleCode(aGauche(b.motCle, 6), b.code);
    });
    d.ecrireTout(codes::cheminCode(ctx), codes::composerTable(t));

    // Establishment sheet, one column per section.
    std::vector<std::vector<std::string>> sig(tables::nbLignesSignaletique);
    // The table is stored by row, with one entry per section in each row, so a section adds one
    // value to the end of every row.
    for (const Section& s : e.sections) {
        // The order of these 14 values is the row order of the sheet. The loop below reads one per
        // row, so nbLignesSignaletique must not exceed their number. The section's label joins the
        // name only when there are several sections.
        const std::vector<std::string> col = {e.nom + (S > 1 ? " - " + s.libelle : std::string()), s.finess, e.rue, "",
                                              e.ville, "", e.rib, s.mt, s.dmt, "SNS", s.forfait, "3", "0",
                                              ctx.extCible};
        for (int r = 0; r < tables::nbLignesSignaletique; ++r) sig[size_t(r)].push_back(col[size_t(r)]);
    }
    tables::ecrireSignaletique(ctx, sig, S);

    // Daily prices: one period a year per section.
    std::vector<std::vector<std::string>> prix;
    for (int a = anneeDebut; a <= anneeFin; ++a)
        for (int s = 1; s <= S; ++s) {
            // Prices rise by 2.5% a year and are rounded to the cent: 176.40 becomes 180.81, then
            // 185.33. Each year is worked out from the base price rather than the previous rounded
            // one, so rounding errors do not build up.
            const double p = std::round(e.sections[size_t(s - 1)].prix * std::pow(1.025, a - anneeDebut) * 100) / 100;
            // The period is written day first, from 0101 to 3112, and the price with a decimal
            // point.
            prix.push_back({std::to_string(s), std::to_string(a), "0101", "3112", decimalTexte(p, '.')});
        }
    d.ecrireTout(tables::chemin(ctx, "nsignal2"), editeur::composerPrix(prix));

    // Caisses.
    std::vector<std::vector<std::string>> caisses;
    for (const Caisse& c : e.caisses)
        caisses.push_back({"", c.regime, c.caisse, c.nom, c.adresse, "", c.ville, "", "", ""});
    d.ecrireTout(tables::chemin(ctx, "NEWADR"), editeur::composerCaisses(caisses));

    // Teletransmission destinations: one per regime and section type, with the regime's
    // caisses and the sections of the type as typed in the editor (numbers and commas,
    // which start-up turns into groups); the first caisse of the regime receives the files.
    std::vector<std::string> regimes, types;
    // Keeps the order of first appearance without duplicates, so the destinations come out in the
    // order of the caisses and sections given.
    for (const Caisse& c : e.caisses)
        if (std::find(regimes.begin(), regimes.end(), c.regime) == regimes.end()) regimes.push_back(c.regime);
    for (const Section& s : e.sections)
        if (std::find(types.begin(), types.end(), s.type) == types.end()) types.push_back(s.type);
    Grille tele(1, tables::nbParametresTeletrans, 1, 0);
    for (const std::string& r : regimes)
        for (const std::string& type : types) {
            std::string sections, lesCaisses, destinataire;
            for (int s = 1; s <= S; ++s)
                if (e.sections[size_t(s - 1)].type == type) sections += (sections.empty() ? "" : ",") + std::to_string(s);
            for (const Caisse& c : e.caisses) {
                if (c.regime != r) continue;
                // For the caisses of lyon(), regime 1 gives the list "691,381" and the recipient
                // "691", because only the first match fills destinataire.
                lesCaisses += (lesCaisses.empty() ? "" : ",") + c.caisse;
                if (destinataire.empty()) destinataire = zeros(valeur(c.caisse), 3);
            }
            // The row has the full number of parameters from the start; those not set below stay
            // empty. It needs at least 22 places, as the last index used is 21.
            std::vector<std::string> l(tables::nbParametresTeletrans);
            l[0] = e.sections.front().finess;
            l[1] = ctx.extCible;
            l[2] = sections;
            l[3] = r;
            l[4] = type;
            l[5] = lesCaisses;
            l[6] = "B2";
            l[7] = "00";
            l[8] = "1";
            l[9] = destinataire;
            l[10] = "1";
            l[11] = "189";
            l[12] = "60";
            l[13] = "05";
            l[14] = aGauche(e.nom, 40);
            // Two digits of regime, three of recipient and three zeros: regime 1 with caisse 691
            // gives 01691000.
            l[15] = zeros(valeur(r), 2) + destinataire + "000";
            l[16] = "TELECNAM";
            l[17] = "C:\\TELECNAM";
            l[18] = "FICHIERS.1";
            l[19] = "CP0116";
            l[20] = r;
            l[21] = "1";
            tele.ajouterLigne(l);
        }
    d.ecrireTout(tables::chemin(ctx, "oxutrans"), tg::composer(tele, false));
}

// ------------------------------------------------------------------ one case

ContenuDossier contenu(Contexte& ctx, std::mt19937_64& g, Cas& cas, const Date& aujourdhui, const Etablissement& e)
{
    using dates::jjmmaaaa;
    ContenuDossier c;
    // From here on, draws are taken in a fixed sequence from the generator shared with the other
    // cases and the months. A new draw in the middle would alter this case and the ones after it.
    const int sexe = entre(g, 1, 2);
    const Ville& ville = choisir(g, e.villes);
    const int age = entre(g, 3, 15);
    // The age is a difference of calendar years. A child given age 3 and admitted in March may
    // have been born in December three years earlier, and so still be two.
    Date naissance = jour(dates::numeroJour({cas.admission.annee - age, 1, 1}) + entre(g, 0, 364));
    // The chosen name is written back into the caller's Cas as well as into the record.
    cas.nom = w(choisir(g, noms));
    cas.prenom = w(sexe == 1 ? choisir(g, prenomsGarcons) : choisir(g, prenomsFilles));
    const std::string adr1 = std::to_string(entre(g, 1, 140)) + " " + w(choisir(g, rues));
    const std::string adr2 = chance(g, 0.15) ? "Bat. " + std::string(1, char('A' + entre(g, 0, 5))) : "";
    const std::string adr3 = ville.codePostal + " " + ville.nom;
    const std::string tel = telephone(g, e.telephone.substr(0, 5));

    auto& f = c.fiche;
    const std::string& rf = ctx.dossiers.rubFiche;
    mettre(f, rf, "NOM1", cas.nom);
    mettre(f, rf, "PRE1", cas.prenom);
    mettre(f, rf, "DAT1", jjmmaaaa(cas.admission));
    // No exit date gives an empty field.
    mettre(f, rf, "DAT2", cas.sortie ? jjmmaaaa(*cas.sortie) : "");
    mettre(f, rf, "DAT3", jjmmaaaa(naissance));
    mettre(f, rf, "SEX1", std::to_string(sexe));
    mettre(f, rf, "ADR1", adr1);
    mettre(f, rf, "ADR2", adr2);
    mettre(f, rf, "ADR3", adr3);
    mettre(f, rf, "TEL1", tel);
    mettre(f, rf, "ANC1", chance(g, 0.1) ? std::to_string(entre(g, 100, 9999)) : "");
    mettre(f, rf, "LIE1", "2");
    mettre(f, rf, "RAN1", std::to_string(entre(g, 1, 4)));
    mettre(f, rf, "DIA1", chance(g, 0.2) ? "OUI" : "NON");
    mettre(f, rf, "REF1", std::to_string(entre(g, 1, 5)));
    mettre(f, rf, "ANN1", std::to_string(cas.section));
    mettre(f, rf, "TER1", std::to_string(entre(g, 1, 4)));
    // Therapist codes are positions in the list counted from 1, as ecrireTables writes them. The
    // floor of 1 keeps the bounds valid when the list is empty.
    mettre(f, rf, "THE2", std::to_string(entre(g, 1, int(std::max<size_t>(1, e.therapeutes.size())))));
    mettre(f, rf, "TAX1", std::to_string(entre(g, 1, 2)));
    mettre(f, rf, "ORI1", w(choisir(g, origines)));
    mettre(f, rf, "SCO1", w(choisir(g, classes)));
    mettre(f, rf, "DAT8", jjmmaaaa(jour(dates::numeroJour(cas.admission) - entre(g, 15, 120))));

    // The number of codes is drawn once, in the loop header, and fields are filled by their
    // position in rubCodes. The text behind c_str() lives until the call to mettre has finished.
    for (int k = 1, n = entre(g, 2, 6); k <= n; ++k)
        mettre(c.codes, ctx.dossiers.rubCodes, codeRubrique(ctx.dossiers.rubCodes, k).c_str(), std::to_string(entre(g, 1, 9)));
    mettre(c.suite, ctx.dossiers.rubSuite, "RYT1", std::to_string(entre(g, 1, 9)));
    if (chance(g, 0.3)) mettre(c.suite, ctx.dossiers.rubSuite, "OBS1", w("Suivi hebdomadaire, à revoir en synthèse"));

    // The insured person: one of the parents, with the child's name most often.
    const int sexeParent = entre(g, 1, 2);
    // The parent is 20 to 42 years older than the child, counted in years of 365 days.
    Date naissanceParent = jour(dates::numeroJour(naissance) - entre(g, 20 * 365, 42 * 365));
    // The parent's NIR takes the commune where the family lives now, so the department must be the
    // one the listed towns belong to.
    Nir np = nir(g, sexeParent, naissanceParent, e.departement, ville);
    // A second surname is drawn only in the one case in five where the child's name is not used.
    std::string nomAssure = chance(g, 0.8) ? cas.nom : w(choisir(g, noms));
    std::string prenomAssure = w(choisir(g, prenomsParents[sexeParent - 1]));
    const Caisse& caisse = caisseAuHasard(g, e.caisses);
    const std::string taux = chance(g, 0.9) ? "100" : "80";
    // The attestation code, from the NIR so that the random draws, and the rest of the site,
    // stay as they were.
    uint64_t h = 1469598103934665603u; // FNV-1a
    for (char ch : np.nir) h = (h ^ uint8_t(ch)) * 1099511628211u;
    h %= 100;
    // The limits are cumulative out of 100: 80 for MAL, 10 for ALD, 5 for CMU, 2 for AME, 1 for
    // MAT and the last 2 for AT. A value of 92 gives CMU. The same NIR gives the same code each
    // time.
    const char* attestation = h < 80 ? "MAL" : h < 90 ? "ALD" : h < 95 ? "CMU" : h < 97 ? "AME" : h < 98 ? "MAT" : "AT";

    // One care authorisation per year of stay, up to today or the exit.
    const Date fin = cas.sortie ? *cas.sortie : aujourdhui;
    int64_t debut = dates::numeroJour(cas.admission);
    const int64_t finN = dates::numeroJour(fin);
    // The test comes last so that a case has at least one authorisation, even when its exit is not
    // after its admission. For an admission 1095 days ago and no exit, periods start at days 0,
    // 365, 730 and 1095: four in all, the last one beginning today. Twelve is the ceiling.
    do {
        std::vector<std::string> p;
        const std::string& rp = ctx.dossiers.rubPC;
        // Both ends count, so 364 days later makes a period of 365 days.
        const int64_t finPC = debut + 364;
        mettre(p, rp, "NOM2", nomAssure);
        mettre(p, rp, "PRE2", prenomAssure);
        mettre(p, rp, "ADR4", adr1);
        mettre(p, rp, "ADR5", adr2);
        mettre(p, rp, "ADR6", adr3);
        mettre(p, rp, "TEL2", tel);
        mettre(p, rp, "NSS1", np.nir);
        mettre(p, rp, "CLE1", np.cle);
        mettre(p, rp, "OVD1", "O");
        mettre(p, rp, "DAT6", jjmmaaaa(jour(finPC + 180)));
        mettre(p, rp, "CEN1", "0" + std::to_string(entre(g, 100, 999)));
        mettre(p, rp, "CAI1", caisse.caisse);
        mettre(p, rp, "ATT2", attestation);
        mettre(p, rp, "DAT4", jjmmaaaa(jour(debut)));
        mettre(p, rp, "DAT5", jjmmaaaa(jour(finPC)));
        mettre(p, rp, "TPA1", caisse.regime);
        mettre(p, rp, "TAU1", taux);
        mettre(p, rp, "DAT7", jjmmaaaa(jour(debut - entre(g, 5, 40))));
        // This date lies 40 to 90 days before the start and DAT7 5 to 40, so DAT22 cannot be the
        // later of the two.
        mettre(p, rp, "DAT22", jjmmaaaa(jour(debut - entre(g, 40, 90))));
        if (chance(g, 0.05)) mettre(p, rp, "PC31", w("Voir le médecin directeur"));
        c.pc.push_back(std::move(p));
        // Starting on the day after the previous end leaves neither a gap nor an overlap.
        debut = finPC + 1;
    } while (debut <= finN && c.pc.size() < 12);

    if (chance(g, 0.4)) {
        c.memo = w(choisir(g, objetsMemo));
        // A second line comes in 40% of the memos, so in about 16% of cases, and may repeat the
        // first.
        if (chance(g, 0.4)) c.memo += "\r\n" + w(choisir(g, objetsMemo));
    }
    for (int k = 0, n = entre(g, 0, 6); k < n; ++k) {
        std::vector<std::string> l;
        // The length of stay limits the event dates to the time between admission and exit or
        // today. The floor of 0 keeps the bounds in order when the exit comes before the
        // admission. Events are not sorted by date.
        const int duree = int(std::max<int64_t>(0, finN - dates::numeroJour(cas.admission)));
        mettre(l, ctx.dossiers.rubEvenements, "MED1", jjmmaaaa(jour(dates::numeroJour(cas.admission) + entre(g, 0, duree))));
        mettre(l, ctx.dossiers.rubEvenements, "MED2", std::to_string(entre(g, 1, 3)));
        mettre(l, ctx.dossiers.rubEvenements, "MED3", w(choisir(g, objetsEvenement)));
        c.evenements.push_back(std::move(l));
    }
    return c;
}

// Returns 31 characters whatever the month, with '.' for the days it lacks. The first test that
// matches decides the code, so a Saturday in August gives '.' and not 'C', and closing days win
// over the limits of the stay. Random draws are made only for the open days of the stay.
std::string codesMois(std::mt19937_64& g, const Cas& c, int annee, int mois, bool facture)
{
    std::string o(31, ' ');
    const int n = dates::joursDuMois(mois, annee);
    for (int j = 1; j <= 31; ++j) {
        char& x = o[size_t(j - 1)];
        if (j > n) { x = '.'; continue; }
        Date d{annee, mois, j};
        int js = dates::jourSemaine(d); // 1 Sunday .. 7 Saturday
        if (js == 1 || js == 7) { x = '.'; continue; }
        // The closures are 5 to 25 August and from 24 December to the end of the year.
        if ((mois == 8 && j >= 5 && j <= 25) || (mois == 12 && j >= 24)) { x = 'C'; continue; }
        if (d < c.admission) { x = '<'; continue; }
        // The exit day itself already takes '>', whereas the admission day counts as attended.
        if (c.sortie && !(d < *c.sortie)) { x = '>'; continue; }
        // The second draw is made only when the first fails, so its real share is 2% of the
        // remaining 93%. It is made in billed months too, where both outcomes give 'F', so a given
        // seed puts absences on the same days in either mode.
        if (chance(g, 0.07)) x = 'A';
        else if (chance(g, 0.02)) x = facture ? 'F' : 'X'; // the marking bills "X" days too
        else x = facture ? 'F' : 'P';
    }
    return o;
}

// Copies the regular files directly inside source; subfolders are passed over. The target folder
// is created first because the copies go into it.
void installerProgramme(Contexte& ctx, const std::filesystem::path& source)
{
    Disque& d = ctx.fs();
    d.creerDossiers(ctx.cheminAppli);
    for (const auto& e : std::filesystem::directory_iterator(source)) {
        if (!e.is_regular_file()) continue;
        const std::string cible = Disque::joindre(ctx.cheminAppli, cp1252::depuisUtf8(e.path().filename().string()));
        // A file already in place is kept, so running this again adds what is absent and does not
        // replace the rest.
        if (!d.existe(cible)) d.copier(e.path().string(), cible);
    }
}

} // namespace demonstration
