/*
 * Drives the monthly attendance grid: it checks the month and year entered, builds a column per
 * day, loads a row per record of the month file and writes an accepted code back to that file as
 * soon as it is typed. A grid row, the record number in its hidden key column and the entry of
 * ombres_ at the same index belong together; ombres_ keeps the record as last shown, so that
 * changes made by other workstations can be found by comparison. Cursor moves reach surDeplacement
 * through the grid's observer, which carries the yellow highlight. The context must hold the month
 * before construction, AFFICHE fills the grid before entry, and FIN then widens the attendance
 * dates of the summary file.
 */
#include "attendance/ecranmois.h"

#include <cmath>
#include <optional>

#include "attendance/calendrier.h"
#include "attendance/resumes.h"
#include "casefiles/journal.h"
#include "casefiles/magasin.h"
#include "casefiles/verrousite.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/avancement.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

bool dans(std::string_view ensemble, char c) { return ensemble.find(c) != std::string_view::npos; }


std::string deuxChiffres(int64_t n) { return zeros(n, 2); }

// Goes through the code page rather than plain ASCII, so accented letters are raised as well.
std::string majuscule(char c)
{
    return cp1252::majuscules(std::string(1, c));
}

} // namespace

// ---------------------------------------------------------------- month box

BoiteMois Command10_Click(Contexte& ctx, std::string_view texteMois, std::string_view texteAnnee)
{
    int64_t m = valeurArrondie(texteMois);
    if (m < 1 || m > 12) return BoiteMois::MoisRefuse;
    // The month is stored as soon as it passes, before the year is looked at: "7" with "2024"
    // gives "07" and "2024", while "7" with "2009" returns AnneeRefusee with "07" already in the
    // context.
    ctx.moisCourant = deuxChiffres(m);
    int64_t a = valeurArrondie(texteAnnee);
    if (a < 2010 || a > 2030) return BoiteMois::AnneeRefusee;
    ctx.anneeCourante = zeros(a, 4);
    return BoiteMois::Valide;
}

// ---------------------------------------------------------------- the screen

EcranMois::EcranMois(Contexte& ctx) : ctx_(ctx)
{
    // The columns come first because construireColonnes assigns a whole new Grille to grille1; the
    // observer is then registered on the grid that stays.
    construireColonnes();
    jeton_ = grille1.observer({nullptr, [this](int, int) { surDeplacement(); }, nullptr});
}

// The observer's lambda captures this, so it is withdrawn before the screen goes away.
EcranMois::~EcranMois() { grille1.oublier(jeton_); }

void EcranMois::construireColonnes()
{
    grille1 = Grille(1, NbColonnes, 0, 4);
    grille1.taillePolice = 7;
    const double cl = ctx_.coefLargeur;
    const char* entetes[5] = {"P", "A", "Dossier", "Numéro", "S"};
    const int largeurs[5] = {200, 200, 1600, 200, 150};
    for (int c = 0; c < 5; ++c) {
        grille1.setTexte(0, c, cp1252::depuisUtf8(entetes[c]));
        grille1.setLargeurColonne(c, int(std::lround(largeurs[c] * cl)));
        grille1.setAlignementColonne(c, aligne::GaucheCentre);
    }
    ctx_.jourCourant = "01";
    ctx_.presences.dateTmp = "01" + ctx_.moisCourant + ctx_.anneeCourante;
    // The shared weekday names, filled again here: the headers take their first letters.
    ctx_.tabJoursSemaine.assign(9, std::string());
    for (int j = 1; j <= 8; ++j) ctx_.tabJoursSemaine[size_t(j)] = dates::nomJour(j);
    // js is an index from 1 to 7 into the weekday names. It follows the days and wraps with js % 7
    // + 1, so 6 gives 7 and 7 gives 1. The headers cover the full NB_JOURS_AD days whatever the
    // length of the month; AFFICHE hides the columns of days that do not apply.
    int js = jourSemaineDuPremier(int(valeur(ctx_.anneeCourante)), int(valeur(ctx_.moisCourant)));
    for (int d = 1; d <= NB_JOURS_AD; ++d) {
        int c = ColJour1 + d - 1;
        grille1.setTexte(0, c, ctx_.tabJoursSemaine[size_t(js)].substr(0, 1) + "/" + std::to_string(d));
        grille1.setLargeurColonne(c, 670);
        grille1.setAlignementColonne(c, aligne::CentreCentre);
        js = js % 7 + 1;
    }
    grille1.setTexte(0, ColCle, cp1252::depuisUtf8("Clé"));
    // Zero width hides the column, yet its text is live data: cle reads the record number from it
    // for the writes to the file.
    grille1.setLargeurColonne(ColCle, 0);
    grille1.setTexte(0, ColTri, "TRI");
    grille1.setLargeurColonne(ColTri, 0);
    for (int c = 0; c < NbColonnes; ++c) {
        auto& x = grille1.cellule(0, c);
        x.gras = true;
        x.texteCouleur = couleurAD::noir;
    }
    // Worked out once, from the month held by the context at this moment.
    chemin_ = cheminMoisCourant(ctx_);
    // Entry 0 stands for the header row, so that ombres_ can be indexed directly with a grid row.
    ombres_.assign(1, EnregAD());
}

// The record number in the month file, counted from 1. Callers treat a value below 1 as a row
// without a record.
int64_t EcranMois::cle(int ligne) const { return valeur(grille1.texte(ligne, ColCle)); }

// Colours a cell unless it is the one under the cursor. A caller that wants its colour on the
// current cell has to move the cursor away first, as touche does after a blank. The name column is
// never the highlighted column, so absenceMois can paint it directly.
void EcranMois::fond(int ligne, int colonne, int64_t couleur)
{
    // The highlighted cell stays yellow: leaving it turns it white whatever it held.
    if (ligne != surLigne_ || colonne != surColonne_) grille1.cellule(ligne, colonne).fond = couleur;
    grille1.touche();
}

void EcranMois::ajouterLigne(int64_t k, const EnregAD& e, const std::string& nom)
{
    std::vector<std::string> cellules(NbColonnes);
    int r = grille1.lignes();
    if (e.estEmplacementVide()) {
        // An empty slot still gets a row, of height 0 and holding only its key. Leaving it out
        // would shift the rows below it against the record numbers and ombres_.
        cellules[ColCle] = std::to_string(k);
        grille1.ajouterLigne(std::move(cellules));
        grille1.setHauteurLigne(r, 0);
    } else {
        cellules[ColDossier] = nom;
        cellules[ColNumero] = rognerChaine(e.numeroTexte());
        cellules[ColS] = rognerChaine(e.sectionTexte());
        for (int d = 1; d <= NB_JOURS_AD; ++d) cellules[size_t(ColJour1 + d - 1)] = std::string(1, e.code(d));
        cellules[ColCle] = std::to_string(k);
        grille1.ajouterLigne(std::move(cellules));
    }
    ombres_.push_back(e);
}

void EcranMois::ajouterLigneChargee(int64_t k, const EnregAD& e, const std::string& nom,
                                    std::vector<char>& jourPoint)
{
    // Texts, colours and counts of the row in one pass, with the colours couleurChargement
    // gives cell by cell to a row already in the grid.
    std::vector<Grille::Cellule> cellules(NbColonnes);
    // The index the new row will have once added, needed below to compare it with the highlighted
    // cell and to set its height.
    int r = grille1.lignes();
    cellules[ColCle].texte = std::to_string(k);
    if (e.estEmplacementVide()) {
        grille1.ajouterLigneCellules(std::move(cellules));
        grille1.setHauteurLigne(r, 0);
    } else {
        cellules[ColDossier].texte = nom;
        cellules[ColNumero].texte = rognerChaine(e.numeroTexte());
        cellules[ColS].texte = rognerChaine(e.sectionTexte());
        // On loading, absences are red only in entry mode "A"; a code typed in touche turns red in
        // either mode.
        const int64_t couleurAC = ctx_.modeSaisie == "A" ? couleurAD::rouge : couleurAD::noir;
        int p = 0, a = 0;
        for (int d = 1; d <= NB_JOURS_AD; ++d) {
            const int c = ColJour1 + d - 1;
            const char x = e.code(d);
            auto& cel = cellules[size_t(c)];
            cel.texte.assign(1, x);
            switch (x) {
            case 'F': cel.texteCouleur = couleurAD::bleu; ++p; break;
            case 'X': case 'E': case 'R': case 'S': case 'G': case 'N': case 'W': case 'P':
                cel.texteCouleur = couleurAD::noir;
                ++p;
                break;
            case 'A': case 'C': cel.texteCouleur = couleurAC; ++a; break;
            case '.':
                // One row showing "." is enough for AFFICHE to hide that day's column for the
                // whole month. The vector is indexed by day from 1, so it needs NB_JOURS_AD + 1
                // entries.
                jourPoint[size_t(d)] = 1;
                if (r != surLigne_ || c != surColonne_) cel.fond = couleurAD::bleuClair;
                break;
            default: break;
            }
        }
        // A count of zero leaves the cell blank in both columns on loading, whereas compterTouche
        // writes "0" in the presence column.
        if (p) cellules[ColP].texte = std::to_string(p);
        if (a) cellules[ColA].texte = std::to_string(a);
        grille1.ajouterLigneCellules(std::move(cellules));
    }
    ombres_.push_back(e);
}

void EcranMois::couleurChargement(int r, int c)
{
    const std::string& t = grille1.texte(r, c);
    // Cells that do not hold exactly one character keep their colours, as do those holding a blank
    // or a code not listed below.
    if (t.size() != 1) return;
    char x = t[0];
    auto& cel = grille1.cellule(r, c);
    if (x == 'F') cel.texteCouleur = couleurAD::bleu;
    else if (dans("XERSGNWP", x)) cel.texteCouleur = couleurAD::noir;
    else if (x == 'A' || x == 'C') cel.texteCouleur = ctx_.modeSaisie == "A" ? couleurAD::rouge : couleurAD::noir;
    else if (x == '.') fond(r, c, couleurAD::bleuClair);
}

// Recounts the row from the texts on the screen instead of adding or subtracting one. It therefore
// has to run after montrerEnreg and after the typed cell is set, and then also takes in the days
// another workstation has changed.
void EcranMois::compterTouche(int r)
{
    int p = 0, a = 0;
    for (int c = ColJour1; c <= ColJour31; ++c) {
        const std::string& t = grille1.texte(r, c);
        if (t.size() != 1) continue;
        if (dans("XSERPGNW", t[0])) ++p;
        else if (t[0] == 'A' || t[0] == 'C') ++a;
    }
    grille1.setTexte(r, ColP, std::to_string(p));
    grille1.setTexte(r, ColA, a ? std::to_string(a) : std::string());
}

void montrerErreurMois(Contexte& ctx, const ErreurSysteme& e)
{
    ctx.dlg().message("Veuillez noter le message suivant :"_w + "\r\n\r\n" + "Erreur n° "_w +
                           std::to_string(e.numero()) + " " + e.description() +
                           (e.chemin().empty() ? std::string() : "\r\n" + e.chemin()),
                       vb::Information, "Erreur !");
}

bool EcranMois::AFFICHE()
{
    Sablier sablier(*ctx_.avancement);
    grille1.setVisible(false);
    ctx_.avancement->rafraichir();
    std::vector<EnregAD> enregs;
    std::vector<std::string> noms;
    try {
        avecAttenteVerrou(
            ctx_,
            [&] {
                // Emptied inside the body, so that a second run of it starts afresh instead of
                // adding to the records and names of the first.
                enregs.clear();
                noms.clear();
                // The lock against writers stays from the open to the end of the reading.
                FichierMois f(ctx_.fs(), chemin_, Acces::LectureEcriture, Partage::VerrouEcriture);
                enregs = f.lireTout();
                if (enregs.empty()) return;
                std::unique_ptr<Fichier> fixe;
                try {
                    fixe = ctx_.fs().ouvrir(cheminFixe(ctx_), Acces::Lecture, Partage::Partage);
                } catch (const ErreurSysteme& e) {
                    // A missing summary file is not an error here: the names are then built from a
                    // default ResumeDossier. Other failures go on to the handlers below.
                    if (e.numero() != err::FichierIntrouvable) throw;
                }
                std::vector<int64_t> numeros;
                numeros.reserve(enregs.size());
                for (const auto& e : enregs)
                    if (!e.estEmplacementVide()) numeros.push_back(e.numero());
                // The case numbers of the occupied slots are handed over together beforehand; the
                // loop below asks for them in the same order.
                std::optional<LectureResumes> resumes;
                if (fixe) resumes.emplace(*fixe, std::move(numeros));
                noms.reserve(enregs.size());
                for (const auto& e : enregs) {
                    // An empty slot gets an empty name, which keeps noms[i] in step with enregs[i]
                    // when the rows are added.
                    if (e.estEmplacementVide()) { noms.emplace_back(); continue; }
                    // Padded to five digits, so case 123 gives "00123". After the loop the context
                    // is left on the last occupied record of the month.
                    ctx_.numDossier = zeros(e.numero(), 5);
                    ResumeDossier rd = resumes ? resumes->lire(e.numero()) : ResumeDossier{};
                    noms.push_back(rd.nom + " " + rd.prenom + " (pc:" + rd.finPC + ")");
                }
            },
            false);
    } catch (const MoisEndommage& e) {
        ctx_.dlg().message(e.message(), vb::Critical, "Erreur !");
        return false;
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Veuillez noter le message suivant :"_w + "\r\n\r\n" +
                               "SUB AFFICHE Code erreur " + nombreTexte(int64_t(e.numero())) + "\r\n" +
                               e.description(),
                           vb::Information, "Erreur !");
        // A file that cannot be reached leaves the month closed; anything else is fatal.
        if (e.numero() == err::AccesChemin) return false;
        throw FinProgramme("AFFICHE");
    }

    // The grid is rebuilt only once the records and names have been read in full, so a failure
    // above leaves the rows and ombres_ as they were.
    grille1.setLignes(1);
    grille1.setLignesFixes(0);
    ombres_.assign(1, EnregAD());
    grille1.reserverLignes(int(enregs.size()) + 1);
    ombres_.reserve(enregs.size() + 1);
    std::vector<char> jourPoint(NB_JOURS_AD + 1, 0); // a day that some row shows as "."
    for (size_t i = 0; i < enregs.size(); ++i)
        ajouterLigneChargee(int64_t(i) + 1, enregs[i], noms[i], jourPoint);
    // The header becomes a fixed row only when there is a row beneath it; an empty month keeps
    // none.
    if (grille1.lignes() > 1) grille1.setLignesFixes(1);
    titre = "Saisie " + ctx_.moisCourant + "-" + ctx_.anneeCourante;
    grille1.setFusion(Fusion::Libre);
    grille1.setFusionColonne(ColS, ctx_.nbSections == 1);
    for (int d = 1; d <= NB_JOURS_AD; ++d)
        if (jourPoint[size_t(d)]) grille1.setLargeurColonne(ColJour1 + d - 1, 0);
    grille1.setVisible(true);
    // The old position refers to the rows just replaced. It is dropped before the move, otherwise
    // surDeplacement would whiten a cell of the new rows.
    surLigne_ = surColonne_ = -1;
    grille1.ligneHaut = grille1.lignesFixes();
    grille1.colonneGauche = grille1.colonnesFixes();
    allerA(0, ColNumero);
    return true;
}

// ---------------------------------------------------------------- cursor

void sansSurbrillance(Grille& g, int ligne, int colonne)
{
    // The row may have been cut from the grid since it was highlighted, so the position is checked
    // before cells are touched.
    if (ligne < 1 || ligne >= g.lignes() || colonne < EcranMois::ColS || colonne > EcranMois::ColCle) return;
    g.cellule(ligne, colonne).fond = couleurAD::blanc;
    g.cellule(ligne, EcranMois::ColDossier).fond = couleurAD::faceBouton;
    g.cellule(0, colonne).fond = couleurAD::faceBouton;
}

void EcranMois::surDeplacement()
{
    // The old highlight is cleared before the new one is painted because the two can share cells.
    // Going from day 5 to day 6 on one row, the name cell turns button-face and then yellow again;
    // in the other order it would lose its yellow.
    if (surLigne_ >= 0) sansSurbrillance(grille1, surLigne_, surColonne_);
    surLigne_ = surColonne_ = -1;
    int ligne = grille1.ligne, colonne = grille1.colonne;
    if (ligne >= 1 && ligne < grille1.lignes() && colonne >= ColS && colonne <= ColCle) {
        surLigne_ = ligne;
        surColonne_ = colonne;
        grille1.cellule(ligne, colonne).fond = couleurAD::jaune;
        grille1.cellule(ligne, ColDossier).fond = couleurAD::jaune;
        grille1.cellule(0, colonne).fond = couleurAD::jaune;
    }
    grille1.touche();
}

// ---------------------------------------------------------------- entry

void EcranMois::montrerEnreg(int r, const EnregAD& e)
{
    // The record as this row last showed it. Only the differences between it and e are written
    // below, so unchanged cells keep the colours that entry gave them. The totals are not
    // recounted here; touche and absenceMois write them afterwards.
    EnregAD& vu = ombres_.at(size_t(r));
    if (e.estEmplacementVide() && !vu.estEmplacementVide()) {
        // Removed from the month by another workstation meanwhile: a deleted slot.
        for (int c = 0; c <= ColJour31; ++c) grille1.setTexte(r, c, {});
        grille1.setHauteurLigne(r, 0);
        vu = e;
        return;
    }
    for (int d = 1; d <= NB_JOURS_AD; ++d) {
        if (e.code(d) == vu.code(d)) continue;
        int c = ColJour1 + d - 1;
        grille1.setTexte(r, c, std::string(1, e.code(d)));
        couleurChargement(r, c);
    }
    if (e.sectionTexte() != vu.sectionTexte()) grille1.setTexte(r, ColS, rognerChaine(e.sectionTexte()));
    if (e.numeroTexte() != vu.numeroTexte()) grille1.setTexte(r, ColNumero, rognerChaine(e.numeroTexte()));
    vu = e;
}

EnregAD EcranMois::enregDepuisLigne(int r) const
{
    std::vector<std::string> jours(NB_JOURS_AD);
    const EnregAD& vu = ombres_.at(size_t(r));
    for (int d = 1; d <= NB_JOURS_AD; ++d) {
        std::string t = rognerChaine(grille1.texte(r, ColJour1 + d - 1));
        // A "." on the screen has two origins. If ombres_ holds a blank for that day, it is the
        // mark touche shows for a typed blank and is turned back into one; if ombres_ holds ".",
        // it is the real code and is kept.
        if (t == "." && vu.code(d) == ' ') t.clear();
        jours[size_t(d - 1)] = t;
    }
    return EnregAD::depuisLigne(grille1.texte(r, ColNumero), grille1.texte(r, ColS), jours);
}

void EcranMois::viderMois()
{
    grille1.setLignes(1);
    grille1.setLignesFixes(0);
    ombres_.assign(1, EnregAD());
    // The header row outlives the others, so its yellow cell is reset by hand; sansSurbrillance
    // would refuse, the highlighted row being gone.
    if (surColonne_ >= 0) grille1.cellule(0, surColonne_).fond = couleurAD::faceBouton;
    surLigne_ = surColonne_ = -1;
    grille1.allerA(0, ColNumero);
    grille1.touche();
}

bool EcranMois::touche(char caractere)
{
    int r = grille1.ligne, col = grille1.colonne;
    if (col < ColJour1 || col > ColJour31) return false;
    // The header row has no record.
    if (r < 1 || r >= grille1.lignes()) return false;
    std::string u = majuscule(caractere);
    char x = u[0];
    // The codes accepted depend on the entry mode. A refused character returns false before the
    // file is touched.
    if (ctx_.modeSaisie == "P") {
        if (!dans(". ACPF", x)) return false;
    } else if (!dans(" .XAFPSEGNWCT", x)) {
        return false;
    }
    int64_t k = cle(r);
    if (k < 1) return false;
    int d = col - ColJour1 + 1;
    std::optional<EnregAD> e;
    try {
        // Only the typed day is set, on the record as the month file now holds it, so codes
        // entered elsewhere for other days survive. The grid changes only after this has
        // succeeded.
        e = modifierEnreg(ctx_, chemin_, k, [&](EnregAD& enr) { enr.setCode(d, x); });
    } catch (const ErreurSysteme& err) {
        montrerErreur(err);
        return false;
    }
    if (!e) return false;
    // What other workstations changed in the record shows with the loading colours; the
    // day typed takes the colours of the entry below.
    ombres_.at(size_t(r)).setCode(d, x);
    montrerEnreg(r, *e);

    auto& cel = grille1.cellule(r, col);
    if (x == ' ') {
        // The screen shows a typed blank as "."; the file holds the blank. Its button-face
        // background is given once the cursor has left it (below).
        cel.texte = ".";
    } else {
        cel.texte = std::string(1, x);
        if (dans("XPGNW", x)) cel.texteCouleur = couleurAD::noir;
        else if (x == 'F') cel.texteCouleur = couleurAD::bleu;
        else if (x == 'A' || x == 'C') cel.texteCouleur = couleurAD::rouge;
    }
    grille1.touche();
    compterTouche(r);

    if (col < ColJour31) {
        // The cursor skips days shown as ".", whether hidden or typed blank. If day 28 is typed
        // and 29 to 31 show ".", it ends on the key column, where further typing is ignored by the
        // column test above.
        int suivante = ColCle;
        for (int c = col + 1; c <= ColJour31; ++c)
            if (grille1.texte(r, c) != ".") { suivante = c; break; }
        allerA(r, suivante);
    } else {
        // After day 31 the entry goes on at day 1 of the next row; on the last row it returns to
        // day 1 of the same row.
        allerA(r + 1 < grille1.lignes() ? r + 1 : r, ColJour1);
    }
    if (x == ' ') fond(r, col, couleurAD::faceBouton);
    return true;
}

// ---------------------------------------------------------------- double-click

void EcranMois::doubleClic()
{
    if (grille1.lignes() <= 1) return;
    int r = grille1.ligne, c = grille1.colonne;
    // Row 1 serves to close a day for the whole month; from row 2 on, the columns up to day 1
    // offer the absence for the month instead.
    if (r == 1) {
        if (c >= ColJour1 && c <= ColJour31) fermerJour(c);
    } else if (r >= 2 && r < grille1.lignes() && c <= ColJour1) {
        absenceMois(r);
    }
}

void EcranMois::fermerJour(int col)
{
    std::string invite = cp1252::majuscules("!!!!!!  fermeture tous dossier pour ce jour : ?  !!!!!  ") +
                         "\r\n\r\n" + grille1.texte(0, col);
    std::string rep = ctx_.dlg().saisie(invite, "FERMETURE !!!!", "NON");
    // Only "OUI", in either case and with surrounding blanks allowed, goes further; the box is
    // pre-filled with "NON".
    if (cp1252::majuscules(rogner(rep)) != "OUI") return;
    int d = col - ColJour1 + 1;
    grille1.setVisible(false);
    std::optional<std::vector<EnregAD>> v;
    try {
        // Every record as the file holds it now, other workstations' codes included.
        v = modifierMois(ctx_, chemin_, [&](std::vector<EnregAD>& enregs) {
            for (auto& e : enregs) e.setCode(d, ' ');
        });
    } catch (const MoisEndommage& e) {
        ctx_.dlg().message(e.message(), vb::Critical, "Erreur !");
    } catch (const ErreurSysteme& e) {
        montrerErreur(e);
    }
    // v stays empty when the write failed, and the grid then keeps what it showed.
    if (v) {
        for (int r = 1; r < grille1.lignes(); ++r) {
            int64_t k = cle(r);
            // Records are matched by key. One added by another workstation since loading is
            // changed in the file but gets no row here.
            if (k >= 1 && k <= int64_t(v->size())) montrerEnreg(r, (*v)[size_t(k - 1)]);
            // Written even where the code did not change: a blank typed earlier shows as "." while
            // ombres_ already holds a blank, so montrerEnreg would leave that "." in place.
            grille1.setTexte(r, col, " ");
        }
    }
    grille1.setVisible(true);
    grille1.touche();
}

void EcranMois::absenceMois(int r)
{
    fond(r, ColDossier, couleurAD::jaune);
    std::string invite = "Absence tous les jours ?\r\nDossier " + grille1.texte(r, ColDossier);
    std::string rep = ctx_.dlg().saisie(invite, "Absence", "NON");
    if (cp1252::majuscules(rogner(rep)) != "OUI") {
        fond(r, ColDossier, couleurAD::faceBouton);
        return;
    }
    int64_t k = cle(r);
    std::vector<int> changes;
    std::optional<EnregAD> e;
    try {
        if (k >= 1)
            e = modifierEnreg(ctx_, chemin_, k, [&](EnregAD& enr) {
                // Cleared inside the body, so that a second run does not list the same days twice.
                changes.clear();
                for (int d = 1; d <= NB_JOURS_AD; ++d)
                    if (enr.code(d) == 'P') { enr.setCode(d, 'A'); changes.push_back(d); }
            });
    } catch (const ErreurSysteme& err) {
        montrerErreur(err);
    }
    if (e) {
        montrerEnreg(r, *e);
        // Set after montrerEnreg, whose loading colours would make these days black outside entry
        // mode "A".
        for (int d : changes) grille1.cellule(r, ColJour1 + d - 1).texteCouleur = couleurAD::rouge;
        grille1.setTexte(r, ColA, std::to_string(changes.size()));
        grille1.setTexte(r, ColP, "0");
    }
    // The name cell gets its normal colour before the move, because surDeplacement turns it yellow
    // again for the current row.
    fond(r, ColDossier, couleurAD::faceBouton);
    if (e) allerA(r, ColJour1);
}

// ---------------------------------------------------------------- month end

bool EcranMois::FIN()
{
    grille1.setVisible(false);
    Sablier sablier(*ctx_.avancement);
    const std::string an = ctx_.anneeCourante, mois = ctx_.moisCourant;
    // The first and last attended day of every row, before the summary file is locked.
    struct Presence { int64_t c; int premier, dernier; };
    std::vector<Presence> presences;
    // Collected from the screen: days holding X or P count, other codes do not. With X on 3 and 12
    // and P on 25, the row gives 3 and 25; a row with neither adds nothing.
    for (int r = 1; r < grille1.lignes(); ++r) {
        int64_t c = valeur(grille1.texte(r, ColNumero));
        // Hidden rows of empty slots have no case number, so they drop out here.
        if (c < 1) continue;
        Presence p{c, 0, 0};
        for (int d = 1; d <= NB_JOURS_AD; ++d) {
            std::string t = cp1252::majuscules(rogner(grille1.texte(r, ColJour1 + d - 1)));
            if (t == "X" || t == "P") {
                if (!p.premier) p.premier = d;
                p.dernier = d;
            }
        }
        if (p.premier) presences.push_back(p);
    }
    bool fait = true;
    if (!presences.empty()) {
        journal::Enregistrement j;
        j.genre = journal::Enregistrement::Genre::FinMois;
        for (const Presence& p : presences)
            j.presences.push_back({p.c, deuxChiffres(p.premier) + mois + an, deuxChiffres(p.dernier) + mois + an});
        try {
            // Not while a rebuild runs elsewhere: the screen stays open for another try.
            verrousite::Verrou site = verrousite::partage(ctx_);
            // The lock object lives until the end of the try block, so it covers the writing of
            // the dates and the end of the journal operation.
            if (!site) {
                grille1.setVisible(true);
                return false;
            }
            // Declared outside the body so that a second run keeps the operation already opened,
            // and so that it can be ended after the body has finished.
            std::optional<journal::Operation> operation;
            fait = avecAttenteVerrou(ctx_, [&] {
                // Others may read the summary file meanwhile, not write it.
                auto fixe = ctx_.fs().ouvrir(cheminFixe(ctx_), Acces::LectureEcriture,
                                             Partage::VerrouEcriture);
                // Many records are written: a workstation killed among them leaves the rest
                // to the next start-up.
                if (!operation) operation.emplace(ctx_, j);
                // Whole records only: the division drops an incomplete one at the end of the file.
                int64_t n = fixe->longueur() / int64_t(TAILLE_FIXE);
                for (const auto& p : j.presences) {
                    // A case without a summary record is left alone rather than given a
                    // record made of nothing.
                    if (p.dossier > n) continue;
                    // Cases are numbered from 1, so case 3 starts after two records. The 16
                    // characters there have room for two DDMMYYYY dates, such as "03072024" and
                    // "25072024", and are written back in place only if elargirPresences reports a
                    // change.
                    int64_t pos = (p.dossier - 1) * int64_t(TAILLE_FIXE) + POS_PREMIERE_PRESENCE;
                    std::string dates = fixe->lireExact(pos, 16);
                    if (dossiers::elargirPresences(dates, p.premier, p.dernier)) fixe->ecrire(pos, dates);
                }
                // Flushed before terminer is called below, so the operation is not ended while
                // dates are still waiting to be written.
                fixe->vider();
            });
            if (fait && operation) operation->terminer();
        } catch (const ErreurSysteme& e) {
            // The codes are all in the month file already; the dates are recomputed by
            // the rebuild. The screen is not kept open on a file it cannot reach.
            montrerErreur(e);
        }
    }
    grille1.setVisible(true);
    // False keeps the screen open. A system error caught above leaves fait true, so the month
    // still closes.
    return fait;
}
