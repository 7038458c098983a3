/*
 * Fills a month from the case files in two passes. The first reads every case and keeps the sort
 * key and number of those that belong to the marked sections; the second reads the kept cases
 * again in sorted order and builds their records and pre-filled days. All records are appended to
 * the month file in one call, and only then are the grid rows added. piege_ is moved on at each
 * stage so that OK can name the stage in its error message.
 */
#include "attendance/transfert.h"

#include <algorithm>
#include <memory>

#include "attendance/calendrier.h"
#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "casefiles/lecture.h"
#include "casefiles/prelecture.h"
#include "casefiles/magasin.h"
#include "casefiles/verrousite.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

// Year, month and day as one number, so that dates compare as integers: 15 March 2024 is 20240315,
// the same form as dates::aaaammjj is compared in.
int64_t dateDuJour(int annee, int mois, int jour) { return int64_t(annee) * 10000 + mois * 100 + jour; }

// A blank date and one made of zeros both count as not given.
bool renseignee(std::string_view date) { return valeur(date) != 0; }

// The progress bar for the life of the reading, hidden even when it fails.
class Barre {
public:
    Barre(Avancement& a, int maximum) : a_(a) { a_.montrerBarre(maximum); }
    ~Barre() { a_.cacherBarre(); }
    Barre(const Barre&) = delete;
    Barre& operator=(const Barre&) = delete;

private:
    Avancement& a_;
};

// The grid hidden while it is filled, shown again however the transfer ends.
class GrilleCachee {
public:
    explicit GrilleCachee(Grille& g) : g_(g) { g_.setVisible(false); }
    ~GrilleCachee() { g_.setVisible(true); }
    GrilleCachee(const GrilleCachee&) = delete;
    GrilleCachee& operator=(const GrilleCachee&) = delete;

private:
    Grille& g_;
};

// Only the key and the number are kept from the first pass; the rest of the case is read again
// when its record is built.
struct Choisi {
    std::string cle;
    int64_t numero;
};

} // namespace

// The first matching rule wins, so the calendar goes before the dates: a closed day shows "." in
// pink even before the admission. For an admission on the 10th and an exit on the 20th, with no
// calendar code, days 1 to 9 get "<", 10 to 19 "P", and 20 onwards ">".
std::array<JourTransfere, 31> preRemplir(const CasPreRemplissage& c)
{
    std::array<JourTransfere, 31> jours;
    const int n = joursDansMois(c.annee, c.mois);
    const int64_t admission = dates::aaaammjj(c.admission), sortie = dates::aaaammjj(c.sortie);
    for (int d = 1; d <= 31; ++d) {
        JourTransfere& j = jours[size_t(d - 1)];
        std::string cal = c.calendrier ? codeCalendrier(*c.calendrier, c.section, d) : std::string();
        // Without a forfait journalier the "S" of the calendar has no effect, and the day follows
        // the rules of an ordinary one.
        if (cal == "S" && !c.forfait) cal.clear();
        if (cal == "Z") {
            j = {".", true};
        } else if (cal == "C") {
            j = {"C", true};
        } else if (cal == "S" && c.modeA) {
            j = {"S", false};
        } else if (!c.modeA) {
            // Outside mode "A" an ordinary day starts empty, to be typed in; the dates are not
            // looked at.
            j = {};
        } else if (d > n) {
            // Days past the end of the month, such as 30 and 31 in February, still have a cell and
            // get "." without pink.
            j = {"."};
        } else if (renseignee(c.admission) && admission > dateDuJour(c.annee, c.mois, d)) {
            j = {"<"};
        } else if (renseignee(c.sortie)) {
            // The comparison is strict, so the day of exit itself is already ">".
            j = {sortie > dateDuJour(c.annee, c.mois, d) ? "P" : ">"};
        } else {
            j = {"P"};
        }
    }
    return jours;
}

// An exit on the 1st leaves no day of presence in the month, so that case is not taken; an exit on
// the 2nd is.
bool presentDansMois(std::string_view sortie, int annee, int mois)
{
    return !renseignee(sortie) || dates::aaaammjj(sortie) > dateDuJour(annee, mois, 1);
}

// "DUPONT" with number 42 gives "DUPON00042". Names alike in their first five characters are
// therefore ordered by case number.
std::string cleTri(std::string_view nom, int64_t numero)
{
    std::string n(rogner(nom).substr(0, 5));
    n.resize(5, ' ');
    return n + zeros(numero, 5);
}

std::string messageSansSection(int64_t numero)
{
    return "Dossier No " + nombreTexte(numero) + "  Code Section-Annexe non renseigné"_w;
}

// ---------------------------------------------------------------- the choice

TransfertMois::TransfertMois(Contexte& ctx, EcranMois& ecran) : ctx_(ctx), ecran_(ecran) {}

// Row s stands for section s; transferer relies on this when it takes the row index as the section
// number.
void TransfertMois::preparer()
{
    grille3 = Grille(1 + ctx_.nbSections, 2, 1, 1);
    grille3.setTexte(0, 0, "Sections");
    grille3.setTexte(0, 1, "Click(X)");
    for (int s = 1; s <= ctx_.nbSections; ++s) grille3.setTexte(s, 0, std::to_string(s));
    if (ctx_.nbSections == 1) grille3.setTexte(1, 1, "X");
    if (grille3.lignes() > 1) grille3.allerA(1, 1);
}

void TransfertMois::basculer(int ligne)
{
    if (ligne < 1 || ligne >= grille3.lignes()) return;
    grille3.setTexte(ligne, 1, rogner(grille3.texte(ligne, 1)) == "X" ? std::string() : std::string("X"));
}

// ---------------------------------------------------------------- the transfer

TransfertMois::Issue TransfertMois::OK()
{
    // Results of an earlier run are cleared first, so the accessors speak of the last transfer
    // only. The errors are caught here, outside transferer, so its local guards have already
    // hidden the bar and shown the grid again when the message box opens. FinProgramme is not
    // caught and goes on to the caller.
    nbTransferes_ = 0;
    illisibles_.clear();
    try {
        return transferer();
    } catch (const MoisEndommage& e) {
        ctx_.dlg().message(e.message(), vb::Critical, "Form15");
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Erreur n° "_w + std::to_string(e.numero()) + " " + e.description() +
                               "\r\nPiege = " + piege_,
                           vb::Critical, "Form15");
    }
    return Issue::Erreur;
}

// Reads case n into ctx_.dossiers. A busy file is announced and tried again until it can be read;
// another system error notes the case in illisibles_ and returns false.
bool TransfertMois::lireCas(int64_t n)
{
    ctx_.numDossier = dossiers::numero(n);
    for (;;) {
        try {
            lireDossier(ctx_);
            return true;
        } catch (const ErreurSysteme& e) {
            if (e.numero() != err::PermissionRefusee) {
                // A damaged or missing case file is left out; the others go on.
                illisibles_.push_back(ctx_.numDossier + " : Erreur n° "_w + std::to_string(e.numero()) +
                                      " " + e.description());
                return false;
            }
        }
        ctx_.dlg().message("Dossier " + ctx_.numDossier + "  occupé "_w, vb::OKOnly);
    }
}

TransfertMois::Issue TransfertMois::transferer()
{
    piege_ = "A";
    std::vector<int> sections;
    for (int r = 1; r < grille3.lignes(); ++r) {
        std::string t = rognerChaine(grille3.texte(r, 1));
        // The trimmed mark is written back, so the grid shows what was compared.
        grille3.setTexte(r, 1, t);
        if (t == "X") sections.push_back(r);
    }
    if (sections.empty()) return Issue::RienChoisi;

    piege_ = "B";
    const int annee = int(valeur(ctx_.anneeCourante)), mois = int(valeur(ctx_.moisCourant));
    Grille calendrier;
    if (!lireCalendrier(ctx_, cheminCalendrierCourant(ctx_), calendrier)) {
        ctx_.dlg().message("Activer Fermeture");
        return Issue::CalendrierVide;
    }

    piege_ = "C";
    Grille& g = ecran_.grille1;
    // Row 0 is the header, so more than one row means that the month already shows cases. "No" is
    // the default button because a second transfer appends the same cases again.
    if (g.lignes() > 1) {
        int r = ctx_.dlg().message("Il y a déjà des dossiers saisis ! Voulez-vous continuer ?"_w +
                                       "\r\n\r\nCela risque de doubler tous les dossiers !!!!",
                                   vb::YesNo + vb::Exclamation + vb::DefaultButton2, "Attention");
        if (r != vb::Yes) return Issue::Abandon;
    }

    piege_ = "D";
    // Not while a rebuild runs elsewhere, until the records are written.
    verrousite::Verrou site = verrousite::partage(ctx_);
    if (!site) return Issue::Abandon;
    ecran_.allerA(g.lignes() - 1, EcranMois::ColDossier);
    std::string auxil;
    avecAttenteVerrou(ctx_, [&] {
        auto f = ctx_.fs().ouvrir(dossiers::cheminAuxil(ctx_), Acces::LectureEcriture, Partage::Partage);
        f->verrouiller();
        auxil = f->longueur() ? f->lire(1, size_t(f->longueur())) : std::string();
        f->deverrouiller();
    }, false);
    // The division drops an incomplete record at the end of the file.
    const int64_t nb = int64_t(auxil.size()) / dossiers::tailleAuxil;
    ctx_.nbDossiers = int(nb);
    GrilleCachee cachee(g);
    Sablier sablier(*ctx_.avancement);
    ctx_.dossiers.typeArret = arretFiche;

    // This block ends the life of the bar and of the read-ahead before the sorting and the writing
    // begin.
    std::vector<Choisi> choisis;
    {
        Barre barre(*ctx_.avancement, int(nb));
        dossiers::Prelecture avance(ctx_, 1, nb);
        for (int64_t n = 1; n <= nb; ++n) {
            piege_ = "E  (iil = " + std::to_string(n) + ")";
            ctx_.avancement->valeurBarre(int(n));
            ctx_.avancement->rafraichir();
            if (!lireCas(n)) continue;
            // Fields of tabFiche used in this function: 1 the name, 2 the text shown after it, 3
            // the admission, 4 the exit, 16 the section. The exit and the empty name are tested
            // before the section, so a case that has left or has no name cannot cause the fatal
            // stop below.
            if (!presentDansMois(ctx_.dossiers.tabFiche[4], annee, mois)) continue;
            int64_t section = valeur(ctx_.dossiers.tabFiche[16]);
            if (rogner(ctx_.dossiers.tabFiche[1]).empty()) continue;
            // With a single section there is no doubt where the case belongs, so a missing code is
            // read as 1. The second pass repeats this rule and must stay in step with it.
            if (ctx_.nbSections == 1 && section == 0) section = 1;
            bool choisi = false;
            for (int s : sections) {
                if (section == 0) {
                    ctx_.dlg().message(messageSansSection(n), vb::OKOnly);
                    // Nothing has been appended yet at this point, so the program ends with the
                    // month file unchanged by the transfer.
                    throw FinProgramme("transfert");
                }
                if (s == section) choisi = true;
            }
            if (choisi) choisis.push_back({cleTri(ctx_.dossiers.tabFiche[1], n), n});
        }
    }

    piege_ = "F";
    // Bytes are compared as unsigned, so accented letters, which lie above 127, come after the
    // plain ones whatever the sign of char.
    std::sort(choisis.begin(), choisis.end(), [](const Choisi& a, const Choisi& b) {
        return std::lexicographical_compare(a.cle.begin(), a.cle.end(), b.cle.begin(), b.cle.end(),
                                            [](char x, char y) { return uint8_t(x) < uint8_t(y); });
    });

    piege_ = "G";
    struct Nouveau {
        EnregAD enreg;
        std::string nom;
        std::array<JourTransfere, 31> jours;
    };
    std::vector<Nouveau> nouveaux;
    std::vector<EnregAD> enregs;
    for (const Choisi& c : choisis) {
        // A file may have become unreadable since the first pass. Skipping it before either
        // push_back keeps enregs and nouveaux in the same order and of the same length.
        if (!lireCas(c.numero)) continue;
        int64_t section = valeur(ctx_.dossiers.tabFiche[16]);
        if (ctx_.nbSections == 1 && section == 0) section = 1;
        CasPreRemplissage p;
        p.calendrier = &calendrier;
        p.section = int(section);
        // The table is indexed by section number; the size test covers a section that has no
        // entry.
        p.forfait = section >= 1 && size_t(section) < ctx_.tabForfaitJournalier.size() &&
                    ctx_.tabForfaitJournalier[size_t(section)] != 0;
        p.modeA = ctx_.modeSaisie == "A";
        p.annee = annee;
        p.mois = mois;
        p.admission = ctx_.dossiers.tabFiche[3];
        p.sortie = ctx_.dossiers.tabFiche[4];
        Nouveau x;
        x.jours = preRemplir(p);
        std::string codes;
        // Exactly one character per day, with a blank for an empty cell, so that position d - 1
        // stays day d.
        for (const auto& j : x.jours) codes += j.code.empty() ? ' ' : j.code[0];
        x.enreg = EnregAD::nouveau(c.numero, section, codes);
        x.nom = ctx_.dossiers.tabFiche[1].substr(0, 8) + " " + ctx_.dossiers.tabFiche[2].substr(0, 4);
        enregs.push_back(x.enreg);
        nouveaux.push_back(std::move(x));
    }

    piege_ = "H";
    // The records go after the last one the file holds, whoever wrote it.
    std::optional<int64_t> premier = ajouterEnregs(ctx_, ecran_.chemin(), enregs);
    // No row has been added yet, so giving up here leaves the grid without cases that the file
    // lacks.
    if (!premier) return Issue::Abandon;
    for (size_t i = 0; i < nouveaux.size(); ++i) {
        const Nouveau& x = nouveaux[i];
        int r = g.lignes();
        // The records were appended together, so the i-th new row has the record number premier +
        // i.
        ecran_.ajouterLigne(*premier + int64_t(i), x.enreg, x.nom);
        int p = 0, a = 0;
        for (int d = 1; d <= 31; ++d) {
            const JourTransfere& j = x.jours[size_t(d - 1)];
            auto& cel = g.cellule(r, EcranMois::ColJour1 + d - 1);
            cel.texte = j.code;
            cel.fond = j.rose ? couleurAD::rose : couleurAD::blanc;
            // Empty cells are passed over. Of the codes that preRemplir gives, "P" and "S" count
            // as presences and "C" as an absence; ".", "<" and ">" count in neither.
            if (j.code.size() == 1) {
                char k = j.code[0];
                if (std::string_view("XSERP").find(k) != std::string_view::npos) ++p;
                else if (k == 'A' || k == 'C') ++a;
            }
        }
        g.setTexte(r, EcranMois::ColP, std::to_string(p));
        g.setTexte(r, EcranMois::ColA, a ? std::to_string(a) : std::string());
    }
    // Striping covers the odd rows of the whole grid, including those there before, and leaves
    // pink cells alone so that the closings stay visible.
    for (int r = 1; r < g.lignes(); r += 2)
        for (int c = EcranMois::ColJour1; c < g.colonnes(); ++c)
            if (g.cellule(r, c).fond != couleurAD::rose) g.cellule(r, c).fond = couleurAD::creme;
    nbTransferes_ = int(nouveaux.size());

    piege_ = "J";
    if (g.lignes() > 1) {
        g.setLignesFixes(1);
        g.defilerA(1, g.colonnesFixes());
        // Row 1 alone decides: a day column that is blank or "." there is hidden for all rows by
        // setting its width to 0.
        for (int c = EcranMois::ColJour1; c <= EcranMois::ColJour31; ++c) {
            if (!g.colonneVisible(c)) continue;
            std::string t = rognerChaine(g.texte(1, c));
            if (t.empty() || t == ".") g.setLargeurColonne(c, 0);
        }
    }

    piege_ = "K";
    if (g.lignes() > 1) ecran_.allerA(1, EcranMois::ColDossier);
    g.touche();

    piege_ = "L";
    if (!illisibles_.empty()) {
        std::string t = "Dossiers illisibles, non transférés :"_w;
        size_t n = 0;
        for (const auto& l : illisibles_) {
            // The box lists at most 20 cases, then "..."; illisibles_ itself keeps them all.
            if (++n > 20) { t += "\r\n..."; break; }
            t += "\r\n" + l;
        }
        ctx_.dlg().message(t, vb::Exclamation, "Form15");
    }
    return Issue::Fait;
}
