#include "site.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>

#include "attendance/fichiermois.h"
#include "casefiles/creation.h"
#include "casefiles/enregistrement.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "common/dates.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/grille.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace fs = std::filesystem;

namespace banc {

namespace {

// Any box during a benchmark or the generation is a fault: it would wait for a user.
class DialoguesInterdits : public Dialogues {
public:
    int message(const std::string& texte, int, const std::string& titre) override
    {
        throw std::runtime_error("boîte inattendue : " + titre + " | " + cp1252::versUtf8(texte));
    }
    std::string saisie(const std::string& invite, const std::string&, const std::string&) override
    {
        throw std::runtime_error("saisie inattendue : " + cp1252::versUtf8(invite));
    }
    std::string motDePasse(const std::string& invite, const std::string&) override
    {
        throw std::runtime_error("mot de passe inattendu : " + cp1252::versUtf8(invite));
    }
};

// ------------------------------------------------------------------ names and places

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
const char* const prenomsParents[2][14] = {
    {"Jean", "Pierre", "Philippe", "Michel", "Christophe", "Stéphane", "Frédéric", "David",
     "Olivier", "Laurent", "Yann", "Éric", "Patrick", "Sébastien"},
    {"Isabelle", "Nathalie", "Sylvie", "Sandrine", "Valérie", "Stéphanie", "Céline", "Karine",
     "Sophie", "Anne", "Véronique", "Christelle", "Aurélie", "Françoise"},
};
struct Ville { const char* cp; const char* nom; const char* commune; };
const Ville villes[] = {
    {"29000", "QUIMPER", "232"}, {"29200", "BREST", "019"}, {"29900", "CONCARNEAU", "039"},
    {"29100", "DOUARNENEZ", "046"}, {"29300", "QUIMPERLE", "233"}, {"29120", "PONT L'ABBE", "220"},
    {"29170", "FOUESNANT", "058"}, {"29500", "ERGUE GABERIC", "051"}, {"29700", "PLOMELIN", "170"},
    {"29140", "ROSPORDEN", "241"}, {"29910", "TREGUNC", "293"}, {"29150", "CHATEAULIN", "026"},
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
const char* const therapeutes[] = {"Dr KERGOAT", "Mme LE CORRE", "M. RIOU", "Mme PENNEC",
                                   "Dr SALAUN", "Mme COLLIOU", "M. HASCOET", "Mme BOLLORE"};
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
int entre(std::mt19937_64& g, int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); }
bool chance(std::mt19937_64& g, double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; }

std::string deux(int n) { return zeros(n, 2); }
std::string telephone(std::mt19937_64& g)
{
    return (chance(g, 0.5) ? "02 98 " : "06 ") + deux(entre(g, 10, 99)) + " " + deux(entre(g, 0, 99)) + " " +
           deux(entre(g, 0, 99)) + (chance(g, 0.5) ? "" : " " + deux(entre(g, 0, 99)));
}

// A NIR of 13 digits and its key 97 - (NIR mod 97).
struct Nir { std::string nir, cle; };
Nir nir(std::mt19937_64& g, int sexe, const Date& naissance, const Ville& v)
{
    std::string n = std::to_string(sexe) + deux(naissance.annee % 100) + deux(naissance.mois) + "29" +
                    v.commune + zeros(entre(g, 1, 999), 3);
    int64_t reste = std::stoll(n) % 97;
    return {n, deux(int(97 - reste))};
}

Date jour(int64_t numero) { return dates::depuisNumeroJour(numero); }

// ------------------------------------------------------------------ one case

struct Cas {
    int numero = 0;
    std::string nom, prenom;
    Date admission;
    std::optional<Date> sortie;
    int section = 1;
    std::string cleTri; // the transfer's sort key: five characters of the name, the number
};

void mettre(std::vector<std::string>& v, const std::string& liste, const char* code, std::string valeur)
{
    int k = positionRubrique(liste, code);
    if (k == 0) return;
    if (v.size() < size_t(k)) v.resize(size_t(k));
    v[size_t(k - 1)] = std::move(valeur);
}

ContenuDossier contenu(Contexte& ctx, std::mt19937_64& g, Cas& cas, const Date& aujourdhui)
{
    using dates::jjmmaaaa;
    ContenuDossier c;
    const int sexe = entre(g, 1, 2);
    const Ville& ville = choisir(g, villes);
    const int age = entre(g, 3, 15);
    Date naissance = jour(dates::numeroJour({cas.admission.annee - age, 1, 1}) + entre(g, 0, 364));
    cas.nom = w(choisir(g, noms));
    cas.prenom = w(sexe == 1 ? choisir(g, prenomsGarcons) : choisir(g, prenomsFilles));
    const std::string adr1 = std::to_string(entre(g, 1, 140)) + " " + w(choisir(g, rues));
    const std::string adr2 = chance(g, 0.15) ? "Bat. " + std::string(1, char('A' + entre(g, 0, 5))) : "";
    const std::string adr3 = std::string(ville.cp) + " " + ville.nom;
    const std::string tel = telephone(g);

    auto& f = c.fiche;
    const std::string& rf = ctx.dossiers.rubFiche;
    mettre(f, rf, "NOM1", cas.nom);
    mettre(f, rf, "PRE1", cas.prenom);
    mettre(f, rf, "DAT1", jjmmaaaa(cas.admission));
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
    mettre(f, rf, "THE2", std::to_string(entre(g, 1, 8)));
    mettre(f, rf, "TAX1", std::to_string(entre(g, 1, 2)));
    mettre(f, rf, "ORI1", w(choisir(g, origines)));
    mettre(f, rf, "SCO1", w(choisir(g, classes)));
    mettre(f, rf, "DAT8", jjmmaaaa(jour(dates::numeroJour(cas.admission) - entre(g, 15, 120))));

    for (int k = 1, n = entre(g, 2, 6); k <= n; ++k)
        mettre(c.codes, ctx.dossiers.rubCodes, codeRubrique(ctx.dossiers.rubCodes, k).c_str(), std::to_string(entre(g, 1, 9)));
    mettre(c.suite, ctx.dossiers.rubSuite, "RYT1", std::to_string(entre(g, 1, 9)));
    if (chance(g, 0.3)) mettre(c.suite, ctx.dossiers.rubSuite, "OBS1", w("Suivi hebdomadaire, à revoir en synthèse"));

    // The insured person: one of the parents, with the child's name most often.
    const int sexeParent = entre(g, 1, 2);
    Date naissanceParent = jour(dates::numeroJour(naissance) - entre(g, 20 * 365, 42 * 365));
    Nir np = nir(g, sexeParent, naissanceParent, ville);
    std::string nomAssure = chance(g, 0.8) ? cas.nom : w(choisir(g, noms));
    std::string prenomAssure = w(choisir(g, prenomsParents[sexeParent - 1]));
    const std::string caisse = chance(g, 0.85) ? "291" : std::to_string(entre(g, 220, 560));
    const std::string regime = chance(g, 0.85) ? "1" : std::to_string(entre(g, 2, 4));
    // The attestation code, from the NIR so that the random draws, and the rest of the site,
    // stay as they were.
    uint64_t h = 1469598103934665603u; // FNV-1a
    for (char ch : np.nir) h = (h ^ uint8_t(ch)) * 1099511628211u;
    h %= 100;
    const char* attestation = h < 80 ? "MAL" : h < 90 ? "ALD" : h < 95 ? "CMU" : h < 97 ? "AME" : h < 98 ? "MAT" : "AT";

    // One care authorisation per year of stay, up to today or the exit.
    const Date fin = cas.sortie ? *cas.sortie : aujourdhui;
    int64_t debut = dates::numeroJour(cas.admission);
    const int64_t finN = dates::numeroJour(fin);
    do {
        std::vector<std::string> p;
        const std::string& rp = ctx.dossiers.rubPC;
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
        mettre(p, rp, "CAI1", caisse);
        mettre(p, rp, "ATT2", attestation);
        mettre(p, rp, "DAT4", jjmmaaaa(jour(debut)));
        mettre(p, rp, "DAT5", jjmmaaaa(jour(finPC)));
        mettre(p, rp, "TPA1", regime);
        mettre(p, rp, "TAU1", chance(g, 0.9) ? "100" : "80");
        mettre(p, rp, "DAT7", jjmmaaaa(jour(debut - entre(g, 5, 40))));
        mettre(p, rp, "DAT22", jjmmaaaa(jour(debut - entre(g, 40, 90))));
        if (chance(g, 0.05)) mettre(p, rp, "PC31", w("Voir le médecin directeur"));
        c.pc.push_back(std::move(p));
        debut = finPC + 1;
    } while (debut <= finN && c.pc.size() < 12);

    if (chance(g, 0.4)) {
        c.memo = w(choisir(g, objetsMemo));
        if (chance(g, 0.4)) c.memo += "\r\n" + w(choisir(g, objetsMemo));
    }
    for (int e = 0, n = entre(g, 0, 6); e < n; ++e) {
        std::vector<std::string> l;
        mettre(l, ctx.dossiers.rubEvenements, "MED1",
               jjmmaaaa(jour(dates::numeroJour(cas.admission) + entre(g, 0, int(std::max<int64_t>(0, finN - dates::numeroJour(cas.admission)))))));
        mettre(l, ctx.dossiers.rubEvenements, "MED2", std::to_string(entre(g, 1, 3)));
        mettre(l, ctx.dossiers.rubEvenements, "MED3", w(choisir(g, objetsEvenement)));
        c.evenements.push_back(std::move(l));
    }
    return c;
}

// ------------------------------------------------------------------ reference tables

void tablesReference(Contexte& ctx, int nbSections, int anneeDebut, int anneeFin)
{
    Disque& d = ctx.fs();
    // Code table: the default records, then the site's sections and staff.
    std::vector<EnregCode> t = codes::tableDefaut();
    for (int s = 2; s <= nbSections; ++s) t.push_back({"ANN1", std::to_string(s), ""});
    const char* libSections[] = {"", "CMPP", "CMP", "HJ", "IME", "CAMSP"};
    for (auto& e : t)
        if (e.motCle == "ANN1") e.libelle = libSections[std::min<int64_t>(5, valeur(e.code))];
    for (int k = 1; k <= 8; ++k) t.push_back({"THE1", std::to_string(k), w(therapeutes[k - 1])});
    for (int k = 2; k <= 5; ++k) t.push_back({"REF1", std::to_string(k), "REFERENT " + std::to_string(k)});
    for (int k = 2; k <= 4; ++k) t.push_back({"TER1", std::to_string(k), "ASSISTANTE " + std::to_string(k)});
    t.push_back({"TAX1", "2", "NON"});
    for (auto& e : t)
        if (e.motCle == "TAX1" && e.code == "1") e.libelle = "OUI";
    for (int c = 1; c <= 9; ++c)
        for (int k = 1; k <= 6; ++k) t.push_back({"C" + zeros(k, 2) + "1", std::to_string(c), "CODE " + std::to_string(c)});
    std::vector<std::string> valeurs;
    for (const auto& e : t) {
        valeurs.push_back(aGauche(e.motCle, 6));
        valeurs.push_back(aGauche(e.code, 3));
        valeurs.push_back(e.libelle);
    }
    fl::ecrire(d, codes::cheminCode(ctx), fl::Variante::A, int64_t(t.size()), valeurs);

    // Establishment sheet, one column per section.
    std::vector<std::vector<std::string>> sig(tables::nbLignesSignaletique);
    const char* finess[] = {"290000017", "290000025", "290000033", "290000041", "290000058"};
    for (int s = 1; s <= nbSections; ++s) {
        std::string lib = libSections[std::min(5, s)];
        std::vector<std::string> col = {lib + " DU PORT", finess[(s - 1) % 5], "2 rue de Brest", "",
                                        "29000 QUIMPER", "02 98 55 00 0" + std::to_string(s), "",
                                        "MT", "DMT", "SNS", s == 3 ? "18" : "0", "3", "", lib};
        for (int r = 0; r < tables::nbLignesSignaletique; ++r) sig[size_t(r)].push_back(col[size_t(r)]);
    }
    tables::ecrireSignaletique(ctx, sig, nbSections);

    // Daily prices: one period a year per section.
    Grille prix(0, 5);
    for (int a = anneeDebut; a <= anneeFin; ++a)
        for (int s = 1; s <= nbSections; ++s)
            prix.ajouterLigne({std::to_string(s), std::to_string(a), "0101", "3112",
                               decimalTexte(80.0 + 2.5 * (a - anneeDebut) + 10.0 * (s - 1), '.')});
    tg::sauver(d, tables::chemin(ctx, "nsignal2"), prix, false);

    // Teletransmission destinations: one per section, type 1 for the CMPP, 2 otherwise.
    Grille tele(0, tables::nbParametresTeletrans);
    for (int s = 1; s <= nbSections; ++s) {
        std::vector<std::string> l(tables::nbParametresTeletrans);
        l[0] = finess[(s - 1) % 5];
        l[1] = "KRX";
        l[2] = std::to_string(s);
        l[3] = "1";
        l[4] = s == 1 ? "1" : "2";
        l[5] = "291";
        l[6] = "B2";
        l[7] = "00";
        l[8] = "1";
        l[9] = "291";
        tele.ajouterLigne(l);
    }
    tg::sauver(d, tables::chemin(ctx, "oxutrans"), tele, false);

    // Caisses: the funds the case files use, regime 1.
    Grille caisses(0, 10);
    caisses.ajouterLigne({"", "1", "291", "CPAM DU FINISTERE", "1 rue de Savoie", "", "29200 BREST", "", "", ""});
    for (int c = 220; c <= 560; c += 7)
        caisses.ajouterLigne({"", "1", std::to_string(c), "CPAM " + std::to_string(c), "", "", "", "", "", ""});
    for (int r = 2; r <= 4; ++r)
        caisses.ajouterLigne({"", std::to_string(r), "291", "REGIME " + std::to_string(r), "", "", "", "", "", ""});
    tg::sauver(d, tables::chemin(ctx, "NEWADR"), caisses, false);
}

void arborescence(Contexte& ctx, int anneeFin)
{
    Disque& d = ctx.fs();
    const std::string r = donnees;
    d.creerDossiers(r + "\\dossier0");
    for (int i = 0; i < 100; ++i) d.creerDossiers(r + "\\dossier0\\r" + deux(i));
    for (const char* x : {"invnomen", "invnomas", "invnumss", "invthera"}) d.creerDossiers(r + "\\dossier0\\" + x);
    for (const char* x : {"thera", "tables", "travail", "factures"}) d.creerDossiers(r + "\\" + x);
    for (int dec = 199; dec <= std::max(203, anneeFin / 10); ++dec) d.creerDossiers(r + "\\agend" + std::to_string(dec));
    for (int dec = 198; dec <= std::max(203, anneeFin / 10); ++dec) d.creerDossiers(r + "\\base" + std::to_string(dec));
    d.creerDossiers(reglages);
    d.creerDossiers(appli);
    d.creerDossiers("C:\\basic");
    d.ecrireTout(r + "\\methode." + extension, "");
    d.ecrireTout("C:\\basic\\poste.bat", "SET POSTE=1\r\n");
    const fs::path inst = fs::path(QON_SOURCE_DIR) / "installation";
    for (const char* f : {"masque.SSS", "inverse.SSS"}) {
        std::ifstream in(inst / f, std::ios::binary);
        std::string o((std::istreambuf_iterator<char>(in)), {});
        if (o.empty()) throw std::runtime_error(std::string("fichier d'installation manquant : ") + f);
        d.ecrireTout(std::string(reglages) + "\\" + f, o);
    }
    // The attestation codes, in the program folder as the installation puts them.
    std::ifstream codes(inst / "codAtest.txt", std::ios::binary);
    d.ecrireTout(std::string(appli) + "\\codAtest.txt", std::string((std::istreambuf_iterator<char>(codes)), {}));
}

// The day codes of one case in one month, as the transfer pre-fills them in mode "A" and as
// the entry and the cycle marking then leave them.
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
        if ((mois == 8 && j >= 5 && j <= 25) || (mois == 12 && j >= 24)) { x = 'C'; continue; }
        if (d < c.admission) { x = '<'; continue; }
        if (c.sortie && !(d < *c.sortie)) { x = '>'; continue; }
        if (chance(g, 0.07)) x = 'A';
        else if (chance(g, 0.02)) x = 'X';
        else x = facture ? 'F' : 'P';
    }
    return o;
}

fs::path fichierResume(const fs::path& racine) { return racine / "site-banc.txt"; }

} // namespace

std::unique_ptr<Contexte> contexte(const fs::path& racine, int64_t aujourdhui)
{
    auto ctx = std::make_unique<Contexte>();
    ctx->disque = std::make_unique<Disque>(racine);
    ctx->dialogues = std::make_unique<DialoguesInterdits>();
    ctx->horloge = std::make_unique<Horloge>();
    if (aujourdhui > 0) {
        Date d = dates::depuisAaaammjj(aujourdhui);
        ctx->horloge->fixer({d.annee, d.mois, d.jour, 10, 0, 0});
    }
    ctx->reglages = std::make_unique<Reglages>(racine / "utilisateur.ini");
    ctx->installation = std::make_unique<ReglagesInstallation>(racine / "c" / "qon" / "installation.ini");
    ctx->programmes = std::make_unique<ProgrammesEnregistres>();
    ctx->cheminDonnees = donnees;
    ctx->extCible = extension;
    ctx->extTables = "SSS";
    ctx->cheminReglages = reglages;
    ctx->cheminAppli = appli;
    ctx->modeSaisie = "A";
    ctx->modeDonnees = "1";
    ctx->presences.attenteVerrouMs = 0;
    return ctx;
}

void generer(const Parametres& p)
{
    if (fs::exists(p.racine) && !fs::is_empty(p.racine))
        throw std::runtime_error("la racine n'est pas vide : " + p.racine.string());
    fs::create_directories(p.racine / "c");
    fs::create_directories(p.racine / "d");

    // Today: the last month asked for, or the system date; the clock is fixed so that the
    // dates written by the writers are the same for one seed.
    Date aujourdhui;
    {
        Horloge h;
        aujourdhui = dates::aujourdhui(h);
    }
    if (p.anneeFin > 0) aujourdhui = {p.anneeFin, p.moisFin, std::min(28, dates::joursDuMois(p.moisFin, p.anneeFin))};
    auto ctxp = contexte(p.racine, dates::aaaammjj(aujourdhui));
    Contexte& ctx = *ctxp;
    std::mt19937_64 g(p.graine);

    arborescence(ctx, aujourdhui.annee);
    tablesReference(ctx, p.nbSections, p.anneeDebut, aujourdhui.annee);
    codes::lectcode(ctx);
    chargerMasque(ctx);
    chargerInverse(ctx);
    ctx.fs().ecrireTout(std::string(donnees) + "\\sauvegarde.txt", dates::jjmmaaaa(jour(dates::numeroJour(aujourdhui) - 3)) + "\r\n");
    ctx.fs().ecrireTout(std::string(donnees) + "\\moulin." + extension, dates::jjmmaaaa(aujourdhui));

    // Admissions evenly spread from a year and a half before the first month to two months
    // before today, stays of 6 to 28 months: about 500 open cases in any month.
    const int64_t premier = dates::numeroJour({p.anneeDebut - 2, 7, 1});
    const int64_t dernier = dates::numeroJour(aujourdhui) - 60;
    const int64_t auj = dates::numeroJour(aujourdhui);
    std::vector<Cas> cas(size_t(p.nbDossiers));
    for (int i = 0; i < p.nbDossiers; ++i) {
        Cas& c = cas[size_t(i)];
        c.numero = i + 1;
        c.admission = jour(premier + (dernier - premier) * i / p.nbDossiers + entre(g, 0, 20));
        int64_t s = dates::numeroJour(c.admission) + int64_t(entre(g, 6, 28) * 30.4) + entre(g, -10, 10);
        if (s <= auj) c.sortie = jour(s);
        double u = std::uniform_real_distribution<double>(0, 1)(g);
        c.section = u < 0.6 ? 1 : u < 0.85 ? 2 : 3;
        if (c.section > p.nbSections) c.section = 1;

        if (!creerDossier(ctx)) throw std::runtime_error("création refusée au dossier " + std::to_string(i + 1));
        ContenuDossier cd = contenu(ctx, g, c, aujourdhui);
        enregistrerDossier(ctx, cd);
        c.cleTri = aGauche(std::string(rogner(c.nom)).substr(0, 5), 5) + dossiers::numero(c.numero);
        if (p.bavard && (i + 1) % 1000 == 0) std::cerr << "dossiers : " << i + 1 << "\n";
    }

    // Month files: the open cases of each month, in the transfer's order.
    for (int a = p.anneeDebut; a <= aujourdhui.annee; ++a) {
        for (int m = 1; m <= 12; ++m) {
            if (a == aujourdhui.annee && m > aujourdhui.mois) break;
            const Date debut{a, m, 1}, fin{a, m, dates::joursDuMois(m, a)};
            std::vector<const Cas*> ouverts;
            for (const Cas& c : cas)
                if (!(fin < c.admission) && (!c.sortie || debut < *c.sortie)) ouverts.push_back(&c);
            const int cible = entre(g, p.minParMois, p.maxParMois);
            if (int(ouverts.size()) > cible) {
                std::shuffle(ouverts.begin(), ouverts.end(), g);
                ouverts.resize(size_t(cible));
            }
            std::sort(ouverts.begin(), ouverts.end(), [](const Cas* x, const Cas* y) { return x->cleTri < y->cleTri; });
            const bool facture = (a * 12 + m) < (aujourdhui.annee * 12 + aujourdhui.mois - 1);
            std::vector<EnregAD> e;
            for (const Cas* c : ouverts) e.push_back(EnregAD::nouveau(c->numero, c->section, codesMois(g, *c, a, m, facture)));
            if (!ajouterEnregs(ctx, cheminMois(ctx, a, m), e))
                throw std::runtime_error("mois non écrit : " + cheminMois(ctx, a, m));
        }
        if (p.bavard) std::cerr << "mois : " << a << "\n";
    }

    std::ofstream r(fichierResume(p.racine));
    r << "dossiers " << p.nbDossiers << "\nfin " << aujourdhui.annee << " " << aujourdhui.mois << "\ngraine "
      << p.graine << "\n";
}

Resume lireResume(const fs::path& racine)
{
    std::ifstream f(fichierResume(racine));
    if (!f) throw std::runtime_error("pas de site généré sous " + racine.string() + " (qon-generer)");
    Resume r;
    std::string mot;
    while (f >> mot) {
        if (mot == "dossiers") f >> r.nbDossiers;
        else if (mot == "fin") f >> r.anneeFin >> r.moisFin;
        else f >> mot;
    }
    return r;
}

} // namespace banc
