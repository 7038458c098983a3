/*
 * Builds the quarterly attendance statement: a list of cases with their session days, and a
 * synthesis of sessions and cases per code. Parameters and the code list are decoded first; the
 * run then gathers the days inside the date window from the month records, reads the case files
 * that have some, and fills both grids. Code errors found on the way are thrown, while doubtful
 * records go to a report that is stored in the context at the end. The sort functions work
 * afterwards on the finished grids and rely on the row and column layout the run gave them.
 */
#include "statistics/attestation.h"

#include <algorithm>
#include <array>

#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace stats {

namespace {

using namespace colAttest;

std::string majRognee(std::string_view s) { return cp1252::majuscules(rogner(s)); }

bool chiffres(std::string_view s)
{
    // The empty text is refused explicitly, because all_of is true on an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number as a code's official number must read: digits, an optional sign.
bool entier(std::string_view s)
{
    s = rogner(s);
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
    // Eighteen digits fit in a signed 64-bit integer whatever they are; a sign alone fails because
    // nothing is left for chiffres.
    return chiffres(s) && s.size() <= 18;
}

// "NIR and key read as one number": the digits without their leading zeros, "0" for
// nothing; a NIR with letters (Corsica's 2A and 2B) stays as it is typed.
std::string nirEtCle(std::string_view nir, std::string_view cle)
{
    // "0123" with key "45" gives "12345". Inner spaces are dropped for the digit test, but a
    // number with letters is returned from t, which still has them.
    std::string t = rognerChaine(nir) + rognerChaine(cle);
    std::string c;
    for (char ch : t)
        if (ch != ' ') c += ch;
    if (c.empty()) return "0";
    if (!chiffres(c)) return t;
    size_t z = c.find_first_not_of('0');
    return z == std::string::npos ? "0" : c.substr(z);
}

// A number written on n digits at least ("1" -> "01"); a text that is not a number as is.
std::string surChiffres(std::string_view v, size_t n)
{
    // Leading zeros are stripped before padding, so the width does not depend on how the number
    // was typed: on 2 digits "013" gives "13" and "0" gives "00". A longer number is not cut:
    // "1234" on 3 digits stays "1234".
    std::string t = rognerChaine(v);
    if (!chiffres(t)) return t;
    size_t z = t.find_first_not_of('0');
    t = z == std::string::npos ? "" : t.substr(z);
    return t.size() < n ? std::string(n - t.size(), '0') + t : t;
}

constexpr int64_t Gris = couleur::FaceBouton;
const std::string CRLF = "\r\n";

void ligneFusionnee(Grille& g, int r, const std::string& texte, bool gris)
{
    // The text is repeated in each column, including those of zero width, and the row is then
    // flagged for merging so that it reads as one band.
    for (int c = 0; c < g.colonnes(); ++c) {
        Grille::Cellule& x = g.cellule(r, c);
        x.texte = texte;
        x.gras = true;
        if (gris) x.fond = Gris;
    }
    g.setFusionLigne(r, true);
}

// Both grids: Arial 8 in black, the heading in bold over the whole of row 0.
Grille grilleAttest(int fixes, int colonnes, const std::string& entete)
{
    Grille g(fixes, colonnes, fixes, 0);
    g.police = "Arial";
    g.taillePolice = 8;
    g.couleurTexte = couleur::Noir;
    g.setFusion(Fusion::Libre);
    ligneFusionnee(g, 0, entete, false);
    g.setHauteurLigne(0, 1500);
    return g;
}

Grille grilleListe(const std::string& entete, bool detail)
{
    // Row 0 holds the heading, row 1 is kept for the totals written at the end of the run, and row
    // 2 has the column titles. The detail column has zero width when it was not asked for, but the
    // run fills it all the same.
    Grille g = grilleAttest(fixesListe, Nombre, entete);
    g.setHauteurLigne(1, 600);
    struct Titre { const char* texte; int largeur; };
    // The detail's five entries a line, whatever the font draws them with; the sort columns
    // hidden.
    const Titre titres[Nombre] = {{"Régime", 800}, {"Nom Assuré(e)", 2500}, {"Nir et Clé", 1850},
                                  {"Organisme", 950}, {"Nom Prénom Enfant", 2500}, {"N°", 600},
                                  {"Naissance", 900}, {"Séances", 900}, {"Détail", detail ? Grille::LargeurAuto : 0},
                                  {"Centre", 500}, {"Entrée", 900}, {"Sortie", 900}, {"", 0}, {"", 0}, {"", 0}};
    for (int c = 0; c < Nombre; ++c) {
        g.setTexte(2, c, cp1252::depuisUtf8(titres[c].texte));
        g.cellule(2, c).fond = Gris;
        g.setLargeurColonne(c, titres[c].largeur);
        g.setAlignementColonne(c, aligne::GaucheCentre);
    }
    g.retourLigne = detail;
    return g;
}

Grille grilleSynthese(const std::string& entete)
{
    // The fifth column has zero width: it carries the official number, which trierSynthese uses as
    // its second sort key.
    Grille g = grilleAttest(fixesSynthese, 5, entete);
    const char* titres[5] = {"Code", "Libellé", "Séances", "Dossiers", "Tri"};
    const int largeurs[5] = {1000, 4500, 1000, 1000, 0};
    for (int c = 0; c < 5; ++c) {
        g.setTexte(1, c, cp1252::depuisUtf8(titres[c]));
        g.cellule(1, c).fond = Gris;
        g.setLargeurColonne(c, largeurs[c]);
    }
    return g;
}

// What the run keeps of a case file for its row.
struct Cas {
    // Section 1 is also what lireRow gives a case whose section reads as zero or less.
    int section = 1;
    std::string code, assure, nir, organisme, enfant, naissance, centre, entree, sortie;
};

// Takes its values from the case currently loaded in ctx, so a successful lireCas must come just
// before. They are kept as separate strings in the returned Cas.
Cas lireRow(const Contexte& ctx)
{
    const auto& f = ctx.dossiers.tabFiche;
    Cas c;
    int64_t s = valeur(f[16]);
    // The upper bound keeps the conversion from 64 bits to int in range.
    c.section = s <= 0 ? 1 : int(std::min<int64_t>(s, 1000000));
    c.code = rubriquePC(ctx, ctx.cleSite == "OSVAR" ? 12 : 14);
    c.assure = cp1252::majuscules(rubriquePC(ctx, 1)) + " " + rubriquePC(ctx, 2);
    c.nir = nirEtCle(rubriquePC(ctx, 7), rubriquePC(ctx, 8));
    // Fund "1" and centre "45" give "01-045"; the fixed widths let the text sort on this column
    // follow numeric order.
    c.organisme = surChiffres(rubriquePC(ctx, 17), 2) + "-" + surChiffres(rubriquePC(ctx, 13), 3);
    c.enfant = f[1] + " " + f[2];
    c.naissance = dates::versEcran(rogner(f[5]));
    c.centre = rognerChaine(rubriquePC(ctx, 11));
    c.entree = f[3];
    c.sortie = f[4];
    return c;
}

// A day met in the window: month and day.
struct Jour {
    // The year is left out because a run covers a single one.
    uint8_t mois, jour;
};

} // namespace

// ---------------------------------------------------------------- code list

std::string cheminCodesAttest(const Contexte& ctx) { return ctx.cheminAppli + "\\codAtest.txt"; }

// Cuts the text into lines ended by LF or CR LF, the last one with or without its end, then each
// line at its first two semicolons. A blank line in the middle is an error, unlike those at the
// end. The fields are returned as typed: codes are trimmed when compared, and the official number
// is checked in the run.
std::vector<LigneCodeAttest> decoderCodesAttest(const std::string& texte, const std::string& chemin)
{
    std::vector<std::string> lignes;
    size_t p = 0;
    while (p < texte.size()) {
        size_t e = texte.find('\n', p);
        std::string l = texte.substr(p, e == std::string::npos ? std::string::npos : e - p);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lignes.push_back(std::move(l));
        p = e == std::string::npos ? texte.size() : e + 1;
    }
    // Blank lines left at the end of the file by an editor are no codes.
    while (!lignes.empty() && rogner(lignes.back()).empty()) lignes.pop_back();
    if (lignes.empty()) throw CodesAttestIncorrects("Le fichier " + chemin + " ne contient aucun code d'attestation.");
    std::vector<LigneCodeAttest> r;
    for (size_t i = 0; i < lignes.size(); ++i) {
        const std::string& l = lignes[i];
        size_t a = l.find(';');
        // The second search is made only after a first semicolon was found; otherwise b takes the
        // same npos and the one test below covers both cases.
        size_t b = a == std::string::npos ? a : l.find(';', a + 1);
        if (b == std::string::npos)
            throw CodesAttestIncorrects("Le fichier "_w + chemin + " est incorrect : la ligne " + std::to_string(i + 1) +
                                        " n'a pas la forme code;libellé;numéro officiel."_w);
        // The third field takes the rest of the line, further semicolons included.
        r.push_back({l.substr(0, a), l.substr(a + 1, b - a - 1), l.substr(b + 1)});
    }
    return r;
}

// No value means there is no such file; an empty or malformed file throws from decoderCodesAttest
// instead, so callers can tell the two apart.
std::optional<std::vector<LigneCodeAttest>> lireCodesAttest(Contexte& ctx)
{
    const std::string p = cheminCodesAttest(ctx);
    if (!ctx.fs().estFichier(p)) return std::nullopt;
    std::string texte;
    try {
        texte = ctx.fs().lireTout(p);
    } catch (const ErreurSysteme& e) {
        // The file can disappear between the test and the reading, and that counts as absent too.
        // Other system errors go to the caller.
        if (e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable) return std::nullopt;
        throw;
    }
    return decoderCodesAttest(texte, p);
}

// ---------------------------------------------------------------- parameters

std::vector<int> groupesSections(const std::string& texte)
{
    std::vector<int> r;
    std::string chiffres;
    // The added comma closes the last group. Blanks are skipped, not taken as separators, while
    // any other non-digit ends a group: "1 2,103" gives 12 then 3.
    for (char c : texte + ",") {
        if (uint8_t(c) <= 32) continue;
        if (c >= '0' && c <= '9') {
            chiffres += c;
            continue;
        }
        // The last two digits alone count, so "103" is read through "03" as 3.
        std::string g = chiffres.size() > 2 ? chiffres.substr(chiffres.size() - 2) : chiffres;
        r.push_back(int(valeur(g)));
        chiffres.clear();
    }
    return r;
}

std::optional<ParametresAttest> parametresAttest(const Contexte& ctx)
{
    auto item = [&](int k) -> const std::string& { return ctx.tabParamEdition[size_t(k)].valeur; };
    ParametresAttest p;
    p.orientation = majRognee(item(3));
    p.annee = anneeParametre(ctx, item(5));
    // Day and month are cut by position below, which needs exactly four characters. Without them
    // there are no parameters at all.
    if (item(6).size() != 4 || item(7).size() != 4) return std::nullopt;
    p.debut = item(6);
    p.fin = item(7);
    // Turns a ddmm text into a yyyymmdd number and also sets the month through its reference:
    // "0103" in 2024 gives month 3 and key 20240301. Keys of this form compare in date order.
    auto cle = [&](const std::string& jjmm, int& mois) {
        mois = int(valeur(jjmm.substr(2, 2)));
        return int64_t(p.annee) * 10000 + int64_t(mois) * 100 + valeur(jjmm.substr(0, 2));
    };
    p.cleDebut = cle(p.debut, p.moisDebut);
    p.cleFin = cle(p.fin, p.moisFin);
    // Remembers that something was typed, since an absent section list means no filter at all.
    p.sectionsDonnees = std::any_of(item(8).begin(), item(8).end(), [](char c) { return uint8_t(c) > 32; });
    if (p.sectionsDonnees) {
        p.sections = groupesSections(item(8));
        // The heading takes the details of the first section asked for, when it is positive;
        // otherwise sectionEntete keeps its default.
        if (!p.sections.empty() && p.sections[0] > 0) p.sectionEntete = p.sections[0];
    }
    p.detail = majRognee(item(9)) == "OUI";
    p.signataire = rognerChaine(item(10));
    if (p.signataire.empty()) p.signataire = " ";
    std::string abs = majRognee(item(11));
    // Any answer other than a blank or "NON" makes absences count.
    p.absences = !abs.empty() && abs != "NON";
    p.couleur = majRognee(item(14));
    if (p.couleur.empty()) p.couleur = "NON";
    p.colonnesTri = majRognee(item(16));
    return p;
}

std::string enteteAttest(const Contexte& ctx, const ParametresAttest& p)
{
    // A section or item outside the table gives an empty text, so the heading keeps its lines.
    auto sig = [&](int i) -> std::string {
        const size_t s = size_t(p.sectionEntete);
        if (s >= ctx.tabSignaletique.size() || size_t(i) >= ctx.tabSignaletique[s].size()) return {};
        return ctx.tabSignaletique[s][size_t(i)];
    };
    const std::string a = zeros(p.annee, 4);
    return sig(1) + "      (N° finess : "_w + sig(2) + ")" + CRLF + sig(3) + CRLF + sig(4) + CRLF + sig(5) + CRLF +
           "MT : " + sig(8) + "   DMT : " + sig(9) + CRLF + CRLF + "RECAPITULATIF DES SEANCES" + "  De " + p.debut + a +
           " à "_w + p.fin + a;
}

// ---------------------------------------------------------------- the run

ResultatAttest AttestTrimestriel(Contexte& ctx, const ParametresAttest& p, const std::vector<LigneCodeAttest>& codes,
                                 Grille& grid91, Grille& grid92, const Statut& statut)
{
    auto dire = [&](const std::string& t) {
        if (statut) statut(t);
    };
    // Cleared at the start and filled at the very end, so a run stopped by an exception leaves an
    // empty list and not that of the previous run.
    auto& erreurs = ctx.statistiques.erreursAttest;
    erreurs.clear();
    Rapport rapport;

    const std::string entete = enteteAttest(ctx, p);
    Grille liste = grilleListe(entete, p.detail);
    Grille synthese = grilleSynthese(entete);

    const int nb = compterDossiers(ctx);
    ctx.nbDossiers = nb;
    dire("Nombre de dossiers" + nombreTexte(int64_t(nb)));
    Sablier sablier(*ctx.avancement);
    dire("Début lecture historiques"_w);

    // The days met in the window, per case, in the order met: months in order, records in
    // file order, days 1 to 31.
    std::vector<std::vector<Jour>> jours(size_t(nb) + 1);
    for (int m = 1; m <= 12; ++m) {
        dire(std::to_string(m));
        // Earlier months are announced but their files are not read; the loop stops after the last
        // month of the window.
        if (m < p.moisDebut) continue;
        if (m > p.moisFin) break;
        dire(cheminMois(ctx, p.annee, m));
        const std::string enregs = lireOctetsMois(ctx, p.annee, m, rapport);
        // Whole records only: the integer division leaves out a shorter tail.
        const size_t nbEnregs = enregs.size() / TAILLE_AD;
        ctx.avancement->montrerBarre(int(nbEnregs));
        // Adding the day gives the same yyyymmdd form as the window's bounds: for March 2024 the
        // base is 20240300 and day 15 gives 20240315.
        const int64_t base = int64_t(p.annee) * 10000 + m * 100;
        for (size_t i = 0; i < nbEnregs; ++i) {
            // The progress display is updated once every 64 records.
            if ((i & 63) == 0) {
                ctx.avancement->valeurBarre(int(i));
                ctx.avancement->rafraichir();
            }
            const std::string_view e(enregs.data() + i * TAILLE_AD, TAILLE_AD);
            const int64_t n = numeroEnreg(e);
            if (n == 0) continue;
            if (!dansFichier(n, nb, p.annee, m, rapport)) continue;
            // The day slots are all examined whatever the month's length. A day that does not
            // exist, such as 30 February, is kept here and reported once its case file is read.
            for (int d = 1; d <= NB_JOURS_AD; ++d) {
                const int64_t k = base + d;
                if (k < p.cleDebut || k > p.cleFin) continue;
                // Day 1 is at offset 7 of the record.
                const char c = e[size_t(6 + d)];
                // The days before admission and from the exit on are no attended days.
                if (c == ' ' || c == '.' || c == '<' || c == '>') continue;
                if (!p.absences && (c == 'A' || c == 'a' || c == 'C' || c == 'c')) continue;
                jours[size_t(n)].push_back({uint8_t(m), uint8_t(d)});
            }
        }
    }

    // Only the case files with days are read, each once, the next ones read ahead.
    std::vector<int64_t> aLire;
    std::vector<std::string> chemins;
    for (int64_t k = 1; k <= nb; ++k)
        if (!jours[size_t(k)].empty()) {
            // aLire and chemins are filled together in ascending case order. The paths are moved
            // into the read-ahead, so the numbers are what drives the reading loop.
            aLire.push_back(k);
            chemins.push_back(dossiers::cheminBloc(ctx, dossiers::numero(k)));
        }

    // A case's code and the list's codes are compared trimmed and in upper case, both to
    // count the case and to find its official number.
    std::vector<std::string> codesLus;
    // Kept parallel to codes, so a position found here is also an index into codes and the
    // counters. When a code appears twice, the first line wins.
    for (const auto& c : codes) codesLus.push_back(majRognee(c.code));
    auto ligneCode = [&](const std::string& code) -> int {
        auto i = std::find(codesLus.begin(), codesLus.end(), majRognee(code));
        return i == codesLus.end() ? -1 : int(i - codesLus.begin());
    };
    std::array<int, 13> longueurMois{};
    for (int m = 1; m <= 12; ++m) longueurMois[size_t(m)] = dates::joursDuMois(m, p.annee);
    // Three counters in the order of the code list. rencontre tells the codes met from the others,
    // which get blank cells in the synthesis.
    std::vector<int> seances(codes.size()), dossiersCode(codes.size());
    std::vector<bool> rencontre(codes.size());
    ResultatAttest res;
    {
        dossiers::Prelecture avance(ctx, std::move(chemins));
        ctx.avancement->montrerBarre(nb);
        for (int64_t k : aLire) {
            ctx.avancement->valeurBarre(int(k));
            ctx.avancement->rafraichir();
            if (!lireCas(ctx, k, rapport)) continue;
            const Cas cas = lireRow(ctx);
            // The section is known only once the case file is read, so the filter comes after
            // lireCas. It leaves the case out of the rows, the counts and the day checks.
            if (p.sectionsDonnees && std::find(p.sections.begin(), p.sections.end(), cas.section) == p.sections.end())
                continue;
            dire("Dossier n° "_w + std::to_string(k));
            // Raised only when a case has passed the filter, and needed before the fallback to
            // index 0, which would have no counter to use. With no such case an empty list goes
            // through.
            if (codes.empty())
                throw CodesAttestIncorrects("Le fichier " + cheminCodesAttest(ctx) + " ne contient aucun code d'attestation.");
            const int trouve = ligneCode(cas.code);
            // Codes missing from the list are counted under its first line.
            const size_t j = trouve < 0 ? 0 : size_t(trouve);
            int compte = 0;
            std::string detail;
            detail.reserve(jours[size_t(k)].size() * 13);
            for (const Jour& x : jours[size_t(k)]) {
                // A day beyond the month's end, such as the 30th of February, is reported and
                // counted nowhere.
                if (x.jour > longueurMois[x.mois]) {
                    const std::string date = entreeJour(x.jour, x.mois, p.annee).substr(1, 10);
                    rapport.ajouter("Dossier n° "_w + ctx.numDossier + " Acte du " + date + " faux");
                    rapport.ajouter("Dossier " + ctx.numDossier + " Le code " + " n'existe pas ");
                    continue;
                }
                // The break goes before the sixth entry, the eleventh and so on, so the text never
                // ends with an empty line.
                if (compte > 0 && compte % 5 == 0) detail += CRLF;
                detail += entreeJour(x.jour, x.mois, p.annee);
                ++compte;
                ++seances[j];
                // The case is counted under its code at its first valid day, so once however many
                // sessions it has.
                if (compte == 1) ++dossiersCode[j];
                rencontre[j] = true;
            }
            // A case whose days were all impossible gets no row and does not count as a case.
            if (compte == 0) continue;
            // A code missing from the list keeps "0" as its official number, although its sessions
            // are counted under the first line.
            std::string officiel = "0";
            if (trouve >= 0) {
                const std::string& o = codes[size_t(trouve)].officiel;
                // Checked only for codes that a listed case uses: an unused line may hold
                // something else as its official number.
                if (!entier(o))
                    throw CodesAttestIncorrects("Le numéro officiel du code "_w + rognerChaine(codes[size_t(trouve)].code) +
                                                " n'est pas un nombre entier dans le fichier "_w + cheminCodesAttest(ctx) + ".");
                // Rewritten through its value, so that "007" is stored as "7" for the numeric
                // sort.
                officiel = std::to_string(valeur(o));
            }
            ++res.dossiers;
            res.actes += compte;
            std::vector<std::string> l(Nombre);
            l[Regime] = cas.code;
            l[Assure] = cas.assure;
            l[Nir] = cas.nir;
            l[Organisme] = cas.organisme;
            l[Enfant] = cas.enfant;
            l[Numero] = std::to_string(k);
            l[Naissance] = cas.naissance;
            l[Seances] = nombreTexte(int64_t(compte));
            l[Detail] = detail;
            l[Centre] = cas.centre;
            l[Entree] = cas.entree;
            l[Sortie] = cas.sortie;
            l[Officiel] = officiel;
            // The row count before the addition is the index of the new row, needed for its
            // height: 1 to 5 entries give 240, and 12 entries take three lines, 3 * 190 + 50 =
            // 620.
            const int r = liste.lignes();
            liste.ajouterLigne(std::move(l));
            // Five entries to a line of the detail: the row grows with them.
            if (p.detail) liste.setHauteurLigne(r, std::max(240, ((compte + 4) / 5) * 190 + 50));
        }
        ctx.avancement->cacherBarre();
    }

    // Ordered by child, then the totals.
    liste.trier(Enfant, Tri::TexteCroissant);
    // Row 1 was reserved by grilleListe and can be written only now that the counts are final.
    ligneFusionnee(liste, 1,
                   "Nombre de dossiers " + std::to_string(res.dossiers) + "   -   Nombre d'actes " + std::to_string(res.actes),
                   true);

    // The special sort key: the given columns' texts joined, the NIR without its first digit.
    if (!p.colonnesTri.empty()) {
        std::string t = p.colonnesTri;
        // With a comma at the end, the loop below closes the last number like the others.
        if (t.back() != ',') t += ',';
        std::vector<int> cols;
        size_t a = 0;
        for (size_t b = t.find(','); b != std::string::npos; a = b + 1, b = t.find(',', a)) {
            int64_t c = valeur(t.substr(a, b - a));
            // Numbers outside the columns are ignored; a column given twice counts twice in the
            // key.
            if (c >= 0 && c < Nombre) cols.push_back(int(c));
        }
        // The key is written in a column of its own, so the visible cells stay unchanged and
        // trierListe can sort on it again later. Without given columns it stays empty.
        for (int r = fixesListe; r < liste.lignes(); ++r) {
            std::string cle;
            for (int c : cols) {
                const std::string& x = liste.texte(r, c);
                // The empty text is tested first because substr(1) throws on it.
                cle += c == Nir ? (x.empty() ? x : x.substr(1)) : x;
            }
            liste.cellule(r, CleSpeciale).texte = std::move(cle);
        }
        liste.trier(CleSpeciale, Tri::MixteCroissant);
    }

    // The synthesis per code, in the list's order.
    int64_t totalSeances = 0, totalDossiers = 0;
    for (size_t j = 0; j < codes.size(); ++j) {
        // A code not met shows blanks instead of zeros; its counters are zero, so the totals are
        // unaffected.
        synthese.ajouterLigne({codes[j].code, codes[j].libelle, rencontre[j] ? std::to_string(seances[j]) : "",
                               rencontre[j] ? std::to_string(dossiersCode[j]) : "", codes[j].officiel});
        totalSeances += seances[j];
        totalDossiers += dossiersCode[j];
    }
    int r = synthese.lignes();
    // The totals row and the signatory row must stay the last two, in this order: trierSynthese
    // sets aside the last two rows without looking at their contents.
    synthese.ajouterLigne();
    ligneFusionnee(synthese, r,
                   "Total actes" + nombreTexte(totalSeances) + " Total dossiers" + nombreTexte(totalDossiers), true);
    r = synthese.lignes();
    synthese.ajouterLigne();
    ligneFusionnee(synthese, r, p.signataire, false);
    for (int c = 0; c < synthese.colonnes(); ++c) synthese.cellule(r, c).alignement = aligne::GaucheHaut;
    synthese.setHauteurLigne(r, 800);

    // The current cell on the first data row, not on the heading.
    liste.ligne = liste.ligneSel = std::min(fixesListe, liste.lignes() - 1);
    synthese.ligne = synthese.ligneSel = fixesSynthese;
    // The caller's grids are replaced only here, so an exception raised earlier leaves them as
    // they were.
    grid91 = std::move(liste);
    grid92 = std::move(synthese);
    grid91.setVisible(true);
    grid92.setVisible(false);
    erreurs = rapport.lignes();
    // Must agree with the visibility set just above, where the list is shown and the synthesis
    // hidden.
    ctx.statistiques.vueResultat = "LISTE";
    dire({});
    return res;
}

// ---------------------------------------------------------------- sorts

const std::vector<std::string>& clesListe()
{
    // A position here is the k of trierListe, so both tables must keep the same order and length.
    static const std::vector<std::string> c = {"Nom d'assuré"_w, "Nom d'enfant", "NIR", "Organisme",
                                               "N° de dossier"_w, "Code officiel", "Clé de tri spéciale"_w};
    return c;
}

const std::vector<std::string>& clesSynthese()
{
    // Position 0 sorts by code and position 1 by official number in trierSynthese.
    static const std::vector<std::string> c = {"Codes", "Officiel"};
    return c;
}

void trierListe(Grille& g, int k)
{
    struct Cle { int colonne; Tri ordre; };
    // NIRs with letters are sorted as texts after the numbers.
    static const Cle cles[7] = {{Assure, Tri::TexteCroissant},     {Enfant, Tri::TexteCroissant},
                                {Nir, Tri::MixteCroissant},        {Organisme, Tri::TexteCroissant},
                                {Numero, Tri::NumeriqueCroissant}, {Officiel, Tri::NumeriqueCroissant},
                                {CleSpeciale, Tri::MixteCroissant}};
    // An unknown key, or a grid without the list's columns, is left as it is.
    if (k < 0 || k >= 7 || g.colonnes() < Nombre) return;
    // The case number and official number are sorted by value, so that 10 comes after 9 and not
    // after 1.
    g.trier(cles[k].colonne, cles[k].ordre);
}

void trierSynthese(Grille& g, int k)
{
    if (k < 0 || k > 1 || g.colonnes() < 5) return;
    // The total and signatory rows are set aside while the codes are sorted.
    const int fin = std::max(g.lignesFixes(), g.lignes() - 2);
    struct Mise { std::vector<Grille::Cellule> cellules; int hauteur; bool fusion; };
    std::vector<Mise> apart;
    for (int r = fin; r < g.lignes(); ++r) {
        // Height and merging belong to the row and not to its cells, so they are saved beside
        // them.
        Mise m{{}, g.hauteurLigne(r), g.fusionLigne(r)};
        for (int c = 0; c < g.colonnes(); ++c) m.cellules.push_back(g.cellule(r, c));
        apart.push_back(std::move(m));
    }
    // The saved rows are cut off before the sort, which would otherwise mix them with the codes.
    g.setLignes(fin);
    g.trier(k == 0 ? 0 : 4, k == 0 ? Tri::TexteCroissant : Tri::NumeriqueCroissant);
    // Put back in the order they were saved, so the total comes before the signatory again and a
    // further sort finds the same layout.
    for (auto& m : apart) {
        const int r = g.lignes();
        g.ajouterLigneCellules(std::move(m.cellules));
        g.setHauteurLigne(r, m.hauteur);
        g.setFusionLigne(r, m.fusion);
    }
}

} // namespace stats
