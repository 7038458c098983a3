/*
 * Runs the main window's start-up as a numbered sequence and supplies the values and tables behind
 * its menu. demarrer hands the work to Sequence, which drives the screen through EcranPrincipal,
 * calls the replaceable loaders in Appels and leaves the results in the shared Contexte. As it
 * advances it keeps an Etat with the step, labels and path, so that a failure can be reported with
 * its position before FinProgramme ends the run. The other functions serve the running menu:
 * sub-menu captions and spacing, the sorted code list, the way into billing and the handling of
 * errors.
 */
#include "shell/principal.h"

#include <algorithm>
#include <chrono>

#include "billing/prepa.h"
#include "casefiles/journal.h"
#include "casefiles/masque.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/codes.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace principal {

// ---------------------------------------------------------------- start-up values

LegendeSauvegarde legendeSauvegarde(Contexte& ctx)
{
    // The file starts with the last backup date as eight digits, day, month, year. With "01032024"
    // read on 12 March 2024 the age is 11 days, so the caption gains a second line "11 jours" and
    // turns red. An empty file gives the plain caption.
    const std::string p = ctx.cheminDonnees + "\\sauvegarde.txt";
    std::string t;
    {
        // The inner scope releases the file before the date is examined.
        auto f = ctx.fs().ouvrir(p, Acces::LectureEcriture);
        int64_t n = f->longueur();
        if (n > 0) t = f->lireExact(1, size_t(n));
    }
    LegendeSauvegarde l{"&SAUVEGARDE", false};
    if (t.empty()) return l;

    using namespace std::chrono;
    // Reads n digits at pos and refuses short text or any other character, so a damaged date
    // becomes a type error and not a wrong number.
    auto chiffres = [&](size_t pos, size_t n, int& v) {
        if (t.size() < pos + n) return false;
        v = 0;
        for (size_t i = pos; i < pos + n; ++i) {
            if (t[i] < '0' || t[i] > '9') return false;
            v = v * 10 + (t[i] - '0');
        }
        return true;
    };
    int j = 0, m = 0, a = 0;
    if (!chiffres(0, 2, j) || !chiffres(2, 2, m) || !chiffres(4, 4, a))
        throw ErreurSysteme(err::TypeIncompatible, p);
    year_month_day d{year(a), month(unsigned(m)), day(unsigned(j))};
    // ok() rejects days that do not exist, such as 31 February; years below 100 are refused as
    // well.
    if (!d.ok() || a < 100) throw ErreurSysteme(err::TypeIncompatible, p);
    DateHeure h = ctx.horloge->maintenant();
    year_month_day aujourdhui{year(h.annee), month(unsigned(h.mois)), day(unsigned(h.jour))};
    // Subtracting sys_days counts real calendar days across months and leap years. Exactly 7 days,
    // or a date in the future, still gives the plain caption.
    long long jours = (sys_days(aujourdhui) - sys_days(d)).count();
    if (jours > 7) {
        l.texte += "\r\n" + nombreTexte(int64_t(jours)) + " jours";
        l.rouge = true;
    }
    return l;
}

// Finds the greatest year among the files "ad..." of the decade folders: the four characters after
// "AD" are the year, so "ad202403.x" counts as 2024. With no usable file the result is 2023.
int derniereAnnee(Contexte& ctx)
{
    int64_t max = 0;
    for (const auto& dossier : ctx.fs().lister(ctx.cheminDonnees, "base???", Disque::Genre::Dossiers)) {
        // The wildcard also matches letters, so the three last characters must be checked as
        // digits.
        bool decennie = dossier.size() == 7 &&
                        std::all_of(dossier.begin() + 4, dossier.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!decennie) continue;
        const std::string d = Disque::joindre(ctx.cheminDonnees, dossier);
        // Only the greatest year counts: the hundreds of month files need no sorting.
        for (const auto& nom : ctx.fs().lister(d, "ad*.*", Disque::Genre::Tout, false)) {
            std::string n = cp1252::majuscules(nom);
            size_t p = n.find("AD");
            if (p == std::string::npos) continue;
            max = std::max(max, valeur(n.substr(p + 2, 4)));
        }
    }
    return max > 0 ? int(max) : 2023;
}

// Splits the stored working date by position: "01011980" gives day "01", month "01" and year
// "1980". An empty file is first given that date, so the read of eight characters finds them.
void dateTravail(Contexte& ctx)
{
    const std::string p = ctx.cheminDonnees + "\\moulin." + ctx.extCible;
    auto f = ctx.fs().ouvrir(p, Acces::LectureEcriture);
    if (f->longueur() == 0) f->ecrire(1, "01011980");
    std::string d = f->lireExact(1, 8);
    ctx.jourCourant = d.substr(0, 2);
    ctx.moisCourant = d.substr(2, 2);
    ctx.anneeCourante = d.substr(4, 4);
}

std::string rapportFatal(const Etat& e)
{
    return e.chemin + "  Veuillez notez : \r\n\r\n" + "Piège = "_w + e.piege + "\r\nLigneErreur$ = " + e.ligne;
}

Appels appelsParDefaut()
{
    Appels a;
    a.masque = [](Contexte& c) { chargerMasque(c); };
    a.inverse = [](Contexte& c) {
        // FinProgramme goes through Sequence::faire untouched, so the user sees this message alone
        // and no fatal report after it.
        if (!chargerInverse(c)) {
            c.dlg().message(messageInverse());
            throw FinProgramme("inverse");
        }
    };
    a.reprise = [](Contexte& c) { journal::reprendreAuDemarrage(c); };
    a.comptage = [](Contexte& c) { compterDossiersDemarrage(c); };
    a.prepa = [](Contexte& c) { facturation::prepa(c); };
    return a;
}

// ---------------------------------------------------------------- the sequence

namespace {

// Holds references only, so the context, screen, calls and observer must outlive the run. Just the
// progress state e_ belongs to it.
class Sequence {
public:
    Sequence(Contexte& ctx, EcranPrincipal& ecran, const Appels& appels,
             const std::function<void(const Etat&)>& suivi)
        : ctx_(ctx), ecran_(ecran), appels_(appels), suivi_(suivi) {}

    void executer();

private:
    // Leaves the path as it was: a step that touches another file sets e_.chemin itself, otherwise
    // a report names the previous one.
    void etape(int n, const char* piege, const char* ligne)
    {
        e_.etape = n;
        e_.piege = piege;
        e_.ligne = ligne;
        if (suivi_) suivi_(e_);
    }
    void ligne(const char* l)
    {
        // A repeated label does not notify the observer again, which matters for loaders that
        // report the same stage several times.
        if (e_.ligne == l) return;
        e_.ligne = l;
        if (suivi_) suivi_(e_);
    }
    void piege(const char* p)
    {
        e_.piege = p;
        if (suivi_) suivi_(e_);
    }
    // Runs one statement under the sequence's report. A missing file or folder is passed
    // over only where nothing depends on it (absentToleree).
    template <class F>
    void faire(F&& f, bool absentToleree = false)
    {
        // FinProgramme is caught first so that an end already decided passes on without a second
        // report. A path access error abandons the rest of the statement and the sequence
        // continues, whatever absentToleree says; everything else not tolerated is fatal.
        try {
            f();
        } catch (const FinProgramme&) {
            throw;
        } catch (const ErreurSysteme& x) {
            if (x.numero() == err::AccesChemin) return;
            if (absentToleree &&
                (x.numero() == err::FichierIntrouvable || x.numero() == err::CheminIntrouvable))
                return;
            fatal();
        } catch (const std::exception&) {
            fatal();
        }
    }
    [[noreturn]] void fatal()
    {
        // The report shows the state at the moment of failure. The exception thrown next leaves
        // faire, because handlers of the same try block do not catch what one of them throws.
        ctx_.dlg().message(rapportFatal(e_));
        throw FinProgramme("demarrage");
    }

    Contexte& ctx_;
    EcranPrincipal& ecran_;
    const Appels& appels_;
    const std::function<void(const Etat&)>& suivi_;
    Etat e_;
};

void Sequence::executer()
{
    Contexte& c = ctx_;
    c.etatEcran = 11;
    // Path shown by a report until a step replaces it.
    e_.chemin = c.cheminDonnees + "\\methode." + c.extCible;

    etape(1, "a", "2");
    // Comes before step 3, which scans the "base" folders; a missing parent path is passed over.
    faire([&] { c.fs().creerDossier(c.cheminDonnees + "\\base202"); }, true);

    etape(2, "a", "2");
    faire([&] { ecran_.masquerAuxiliaires(); });
    piege("b");
    faire([&] { ecran_.creerOptions(); });

    etape(3, "b", "2");
    faire([&] { c.derniereAnnee = derniereAnnee(c); });

    etape(4, "c", "2");
    // Letters are numbered from 1: entry 1 is "A", entry 26 is "Z", and entry 0 is not set here.
    for (int i = 1; i <= 26; ++i) c.tabLettres[size_t(i)] = std::string(1, char('A' + i - 1));

    etape(5, "c", "2");
    faire([&] { ecran_.placerFenetre(); });
    ligne("4");
    // The path is assigned only once fond() has returned, so a failure inside it is reported with
    // the earlier path.
    faire([&] { e_.chemin = ecran_.fond(); }, true);

    etape(6, "c", "5");
    faire([&] { e_.chemin = ecran_.bandeau(); }, true);

    etape(7, "c", "5");
    // Indexed by month from 1, with a filler at 0. February is always 28 here, so leap years are
    // not covered by the table.
    c.tabJoursMois = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

    etape(8, "d", "5");
    faire([&] { ecran_.zoneTravail(); }, true);

    etape(9, "e", "5");
    faire([&] { ecran_.creerOutilsStatistiques(); });

    etape(10, "e", "6");
    faire([&] { codes::lectcode(c); });

    etape(11, "e", "7");
    c.avancement->pointeurNormal();
    // Nine entries so that the day numbers 1 to 8 index directly; entry 0 stays empty.
    c.tabJoursSemaine.assign(9, "");
    for (int j = 1; j <= 8; ++j) c.tabJoursSemaine[size_t(j)] = dates::nomJour(j);

    etape(12, "e", "7");
    faire([&] { ecran_.sousMenus(); });

    etape(13, "e", "7");
    ligne("8");
    faire([&] {
        // Set before the read, so that a report about a malformed backup date, which ends the
        // start-up, names this file.
        e_.chemin = c.cheminDonnees + "\\sauvegarde.txt";
        LegendeSauvegarde l = legendeSauvegarde(c);
        ecran_.menuPrincipal(l.texte, l.rouge);
    });

    etape(14, "e", "8");
    faire([&] { ecran_.finDisposition(); });

    etape(15, "e", "8");
    if (c.nbSections == 0) c.nbSections = 1;

    etape(16, "e", "9");
    e_.chemin = c.cheminDonnees + "\\tables\\signal1.sss";
    faire([&] { tables::chargerSignaletique(c); });

    etape(17, "e", "9");
    e_.chemin = c.cheminDonnees + "\\tables\\nsignal2.sss";
    ligne("10");
    faire([&] { tables::chargerPrixJournee(c); });
    piege("prix");

    etape(18, "prix", "11");
    e_.chemin = c.cheminReglages + "\\masque." + c.extTables;
    // An empty call skips the work, yet the step has already been announced to the observer.
    if (appels_.masque) faire([&] { appels_.masque(c); });

    etape(19, "prix", "12");
    e_.chemin = c.cheminReglages + "\\inverse." + c.extTables;
    if (appels_.inverse) faire([&] { appels_.inverse(c); });
    // Before anything reads the store: what a killed workstation left half-written.
    if (appels_.reprise) faire([&] { appels_.reprise(c); });

    etape(20, "prix", "13");
    e_.chemin = c.cheminDonnees + "\\dossier0\\auxil." + c.extCible;
    if (appels_.comptage) faire([&] { appels_.comptage(c); });
    // Must follow the count above, since it keeps the number of case files found at start-up.
    c.dossiers.nbDossiersInitial = c.nbDossiers;

    etape(21, "prix", "14");
    faire([&] { ecran_.afficherNombreDossiers(c.nbDossiers); });

    etape(22, "prix", "15");
    faire([&] {
        // The loader announces its stages by number; anything other than 15 or 16 is labelled
        // "17".
        tables::chargerTeletrans(c, [&](int n) { ligne(n == 15 ? "15" : n == 16 ? "16" : "17"); });
    });

    // Steps 23 and 24 change the number only. The trap and line labels stay those left by the
    // teletransmission load, and a report would show them.
    e_.etape = 23;
    if (suivi_) suivi_(e_);
    if (appels_.prepa) faire([&] { appels_.prepa(c); });

    e_.etape = 24;
    if (suivi_) suivi_(e_);
    faire([&] { ecran_.montrer(); });

    etape(25, "prix", "18");
    e_.chemin = c.cheminDonnees + "\\moulin." + c.extCible;
    faire([&] { dateTravail(c); });
    // The later steps read no file named here, so a report should not carry this path.
    e_.chemin.clear();

    etape(26, "prix", "18");
    faire([&] { ecran_.focusMenu(); });
    c.menuCourant = "2";
    ligne("19");
    faire([&] { ecran_.ouvrirRecherche(); });
}

} // namespace

// Returns normally once every step has succeeded or been passed over; otherwise FinProgramme
// reaches the caller after the user has been told.
void demarrer(Contexte& ctx, EcranPrincipal& ecran, const Appels& appels,
              const std::function<void(const Etat&)>& suivi)
{
    Sequence(ctx, ecran, appels, suivi).executer();
}

// ---------------------------------------------------------------- main menu

const char* const legendesMenu[10] = {
    "&NOUVEAU DOSSIER", "DOSSIER &EXISTANT", "TABLES-&CODES", "&AUTRES FICHIERS", "&SAISIE",
    "&FACTURATION", "&STATISTIQUES", "&UTILITAIRES", "&SAUVEGARDE", "&QUITTER",
};

// The argument is an index into legendesMenu, so 5 is "&FACTURATION". A button without a case gets
// no captions. Blank captions hold their place to keep the positions of the others: for button 3
// "Quitter" stays at index 7 although only five entries are visible.
SousMenu sousMenu(int bouton)
{
    SousMenu s;
    switch (bouton) {
    case 3:
        s.legendes = {"", "Etablissement", "Caisses", "Transmissions", "", "", "Prix de journée"_w, "Quitter"};
        s.visibles = {false, true, true, true, false, false, true, true};
        s.pas = 250;
        s.hauteur = 250;
        break;
    case 5:
        s.legendes = {"Préfacturation"_w, "Lots B2", "Edition", "Télétransmission"_w, "Marquage", "Quitter"};
        s.pas = 250;
        s.hauteur = 250;
        break;
    case 6:
        s.legendes = {"Attestation trimestrielle", "Activité par dossier"_w, "Suivi PC", "Stats Année"_w,
                      "Facturation par Dossier/Caisse", "Indicateurs"};
        s.pas = 400;
        s.hauteur = 250;
        break;
    case 7:
        s.legendes = {"Réfection technique"_w, "", "export", "", ""};
        s.pas = 400;
        s.hauteur = 400;
        break;
    default:
        break;
    }
    // A case that lists no visibility shows all its entries, the blank ones of button 7 included.
    if (s.visibles.empty()) s.visibles.assign(s.legendes.size(), true);
    return s;
}

// Tops of n buttons spread evenly under a 100-twip strip, with equal gaps between them and below
// the last. For a height of 3000, 6 buttons, a pitch of 250 and a scale of 1, the gap is (3000 -
// 1500 - 100) / 7 = 200 and the tops are 300, 750, 1200, 1650, 2100 and 2550. A frame that is too
// short gives a negative gap, and the buttons overlap.
std::vector<long long> hautsSousMenu(double hauteurFrame, int n, int pas, double cH)
{
    std::vector<long long> r;
    long long ecart = arrondi((hauteurFrame - n * pas * cH - 100 * cH) / (n + 1));
    long long haut = arrondi(double(ecart) + 100 * cH);
    for (int i = 0; i < n; ++i) {
        r.push_back(haut);
        haut = arrondi(double(ecart) + double(haut) + pas * cH);
    }
    return r;
}

// Each code is padded to six characters. The padding takes part in the comparisons of listeCodes,
// so a new code needs it too.
const char* const codesListe[36] = {
    "SEX1  ", "DAT3  ", "ANN1  ", "C011  ", "C021  ", "C031  ", "C041  ", "C051  ", "C061  ",
    "C071  ", "C081  ", "C091  ", "C101  ", "C111  ", "C121  ", "C131  ", "C141  ", "C151  ",
    "C161  ", "C171  ", "C181  ", "C191  ", "C201  ", "SER1  ", "GRP1  ", "REF1  ", "THE1  ",
    "THE2  ", "TYP1  ", "SPE1  ", "TPA1  ", "TER1  ", "TAX1  ", "RYT1  ", "MED2  ", "NEW1  ",
};

// Builds one row per code: the label, 60 blanks, then the code. The code is therefore the last six
// characters of a row whatever the length of its label.
std::vector<std::string> listeCodes(const Contexte& ctx)
{
    static const std::pair<const char*, const char*> fixes[] = {
        {"SER1  ", "Services"}, {"GRP1  ", "Groupes"}, {"SPE1  ", "Codes spéciaux"},
        {"THE1  ", "Thérapeutes"}, {"TYP1  ", "Types d'acte"}, {"TER1  ", "Assistant (e)"},
        {"MED2  ", "Objet-2"},
    };
    // Searched in this order, and the first list that knows the code supplies the label.
    const std::pair<const std::string*, const std::array<std::string, 51>*> listes[] = {
        {&ctx.dossiers.rubFiche, &ctx.dossiers.tabLibFiche}, {&ctx.dossiers.rubCodes, &ctx.dossiers.tabLibCodes},
        {&ctx.dossiers.rubSuite, &ctx.dossiers.tabLibSuite}, {&ctx.dossiers.rubPC, &ctx.dossiers.tabLibPC},
    };
    std::vector<std::string> r;
    for (const char* code : codesListe) {
        std::string libelle;
        bool trouve = false;
        for (const auto& [rub, lib] : listes) {
            int i = positionRubrique(*rub, code);
            if (i <= 0) continue;
            // A position beyond the label table leaves the label empty, but the code still counts
            // as found and gets no fallback name.
            if (size_t(i) < lib->size()) libelle = (*lib)[size_t(i)];
            trouve = true;
            break;
        }
        if (!trouve) {
            // A code that no list names shows under its own name.
            libelle = rognerChaine(code);
            // The fixed labels replace the bare code; they are converted to Windows-1252 like the
            // rest of the list.
            for (const auto& [c, lib] : fixes)
                if (std::string_view(c) == code) libelle = cp1252::depuisUtf8(lib);
        }
        r.push_back(libelle + std::string(60, ' ') + code);
    }
    // Alphabetical as the users read it: case and accents aside first ("Régime" before
    // "Rythme"), then the bytes of the upper-cased text.
    auto cle = [](const std::string& e) {
        // The key is made from the whole row, so rows with equal labels are ordered by their
        // codes. Upper-casing first means that only capital accented letters need mapping: byte
        // 0xC9 becomes "E".
        std::string m = cp1252::majuscules(e), k;
        // unsigned is needed: as a signed char an accented byte would be negative and match none
        // of the ranges.
        for (unsigned char c : m) {
            if (c >= 0xC0 && c <= 0xC5) k += 'A';
            else if (c == 0xC6) k += "AE";
            else if (c == 0xC7) k += 'C';
            else if (c >= 0xC8 && c <= 0xCB) k += 'E';
            else if (c >= 0xCC && c <= 0xCF) k += 'I';
            else if (c == 0xD1) k += 'N';
            else if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8) k += 'O';
            else if (c == 0x8C) k += "OE";
            else if (c >= 0xD9 && c <= 0xDC) k += 'U';
            else if (c == 0xDD || c == 0x9F) k += 'Y';
            else k += char(c);
        }
        return std::make_pair(k, m);
    };
    std::stable_sort(r.begin(), r.end(), [&](const std::string& a, const std::string& b) { return cle(a) < cle(b); });
    return r;
}

// The installation's setting wins; the default serves when there is no installation or no such
// entry.
std::string racineFacturation(const Contexte& ctx)
{
    std::string defaut = "D:\\DORURIVU";
    return ctx.installation ? ctx.installation->lire("facturation/racine", defaut) : defaut;
}

// True means that the caller goes on with billing in this program. That happens only when the data
// folder is the billing root, compared without regard to case, and the answer is not "OLD" in any
// case.
bool portailFacturation(Contexte& ctx)
{
    ctx.fs().ecrireTout(ctx.cheminAppli + "\\local", "fromoxu");
    if (cp1252::majuscules(ctx.cheminDonnees) == cp1252::majuscules(racineFacturation(ctx))) {
        std::string r = ctx.dlg().saisie("New   Old", {}, "NEW");
        if (cp1252::majuscules(r) != "OLD") return true;
    }
    // Whether or not QDX starts, this program ends here; a failed launch only adds a message.
    if (!ctx.programmes->lancer("QDX", {}))
        ctx.dlg().message("Le programme de facturation QDX n'a pas pu être lancé"_w, vb::Critical);
    throw FinProgramme("facturation");
}

// True means the error is dealt with and the menu goes on: an occupied file is announced, a path
// access error stays silent. Every other error is shown with its path and ends the program, so
// false is never returned.
bool erreurMenu(Contexte& ctx, const ErreurSysteme& e, const std::string& chemin)
{
    if (e.numero() == err::PermissionRefusee) {
        ctx.dlg().message("Fichier occupé "_w);
        return true;
    }
    if (e.numero() == err::AccesChemin) return true;
    ctx.dlg().message(chemin + "   Erreur bloquante " + nombreTexte(e.numero()) + " " + e.description());
    throw FinProgramme("menu");
}

// Both read the clock and not the working date set by dateTravail; March gives "03".
std::string moisSysteme(const Contexte& ctx) { return zeros(ctx.horloge->maintenant().mois, 2); }
std::string anneeSysteme(const Contexte& ctx) { return zeros(ctx.horloge->maintenant().annee, 4); }

} // namespace principal
