/*
 * Holds the parameter sets of the edition dialog, checks and saves the answers, and runs the
 * dialog's events on a two-column grid of labels and values. Grid row r is item r + 1 in the
 * context's table and in the saved file, and rows 0 to 3 are the printer settings common to the
 * sets. charger fills the grid in layers, each able to overwrite the one before: defaults, then
 * the saved set, then the proposed billing cycle. valider goes the other way, from the grid to a
 * working copy, through the checks and the printer set-up to the file, and only then to the
 * context. retourParam is 1 only after a validation that succeeded.
 */
#include "reftables/parametres.h"

#include <cstdio>

#include "billing/guidefac.h"
#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "reftables/impression.h"

namespace param {

namespace {

// The labels are written in UTF-8 in the source and converted here to cp1252, the encoding the
// grid and the messages work in.
JeuParam jeu(const char* nom, int lignes, std::vector<const char*> libelles, bool cycle = false)
{
    JeuParam j;
    j.nom = nom;
    j.lignes = lignes;
    for (const char* l : libelles) j.libelles.push_back(cp1252::depuisUtf8(l));
    j.cycle = cycle;
    return j;
}

// Day, month and year without separators: 5 March 2024 gives 05032024, the eight characters that
// verifier asks of item 6.
std::string ddmmyyyy(const DateHeure& d)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d%02d%04d", d.jour, d.mois, d.annee);
    return b;
}

// Accepts an optional sign, digits and at most one point or comma, with blanks around the whole.
// So "+12,5" and ".5" are numbers, while "1 2", "-" and an empty text are not, since at least one
// digit is needed.
bool estNombre(std::string_view t)
{
    t = rogner(t);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    bool chiffres = false, separateur = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') chiffres = true;
        else if ((t[i] == '.' || t[i] == ',') && !separateur) separateur = true;
        else return false;
    }
    return chiffres;
}

} // namespace

const std::vector<JeuParam>& jeux()
{
    // Built once at the first call and kept until the program ends, which is why trouverJeu may
    // return pointers into it. Label k goes to row k + 4, so the row count has to cover four fixed
    // rows plus the labels: file95-3 has 18 labels and 22 rows.
    static const std::vector<JeuParam> j = {
        jeu("file95-3", 22,
            {"Repère cycle de facturation", "Date", "A partir de quel dossier (facultatif)",
             "Jusqu'à quel dossier (f)", "Rupture lot par section OUI NON",
             "Délai (mois) pour signaler fin de pc", "Date limite ex 31061998",
             "SI FACTURES NEGATIVES OUI", "SAUF !!!! TP-CAISSE ex 1-381 ",
             "Sélection section (ex 1,2) ", "No section sans forfait journalier (ex 3)",
             "Numéro tiers-payant <-> Assuré (ex 8)", "Sélection TP-CAISSE ex 2-911",
             "Seuil alerte fin pc exemple 15", "Orientation des bordereaux V-H", "",
             "Facturation appareils (OUI)", "SI VERROUILLAGE  INDIQUER  OUI"},
            true),
        jeu("file95-4", 7, {"Repère cycle de facturation", "Date", "Modification code exo OUI NON"}, true),
        jeu("file95-8", 7, {"Repère cycle de facturation", "Date", ""}, true),
        jeu("file95-1", 11,
            {"", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
             "Définitif (D)  Provisoire (P)"}),
        jeu("file95-2", 12,
            {"", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
             "Texte 1 ", "Texte 2"}),
        jeu("file95-U", 12,
            {"", "Date", "Formulaire interne standard OUI", "Formulaire interne allégé OUI",
             "Formulaire externe OUI", "Si F.E. Réglage horizontal (+ - ) ex -100",
             "Si F.E. Réglage vertical (+ - ) ex +200", "Nom du signataire"}),
        jeu("qdx-75", 8, {"Date d'édition", "Nombre d'exemplaire", "Couleur O/N", "Saut de page par lot  O/N"}),
        jeu("znoe-1", 5, {"Edition totale (T)  Synthèse (S)"}),
        jeu("cmd-TRIM", 16,
            {"Année", "Début mois", "Fin mois", "Section", "Détails séances Oui / NON",
             "Titre et nom du signataire", "Absence OUI / NON", "Non-facturable OUI / NON",
             "Double OUI / NON", "Couleur OUI / NON", "(1)-nbr seances (2)-nbr dossiers",
             "Colonne de tri (ex 3,7,5)"}),
        jeu("cmd-STATS", 6, {"Année", "jusqu'au mois ? (ex: 6)"}),
        jeu("oxu-56", 8, {"Année", "Mois début", "Mois fin", "N° dossier (facultatif)"}),
        jeu("oxu-57", 5, {"Année"}),
    };
    return j;
}

const JeuParam* trouverJeu(const std::string& nom)
{
    for (const auto& j : jeux())
        if (j.nom == nom) return &j;
    return nullptr;
}

std::string cheminJeu(const Contexte& ctx, const std::string& nom)
{
    return ctx.cheminAppli + "\\" + nom + "." + ctx.extCible;
}

std::string instruction() { return "Pour modifier : Sélectionner, Appuyer sur F2, Valider avec enter"_w; }

std::vector<std::string> lireJeu(Disque& d, const std::string& chemin)
{
    // The file is a count on five characters, then for each item a length on three characters and
    // the text itself. For example "    2  3abc  1x" gives the two items "abc" and "x".
    std::vector<std::string> v;
    if (!d.estFichier(chemin)) return v;
    const std::string o = d.lireTout(chemin);
    if (o.size() < 5) return v;
    const int64_t compte = fl::lireNombre(std::string_view(o).substr(0, 5));
    // A set cut short gives the items it holds; the rows after them keep their defaults.
    size_t pos = 5;
    for (int64_t i = 0; i < compte && pos + 3 <= o.size(); ++i) {
        size_t l = size_t(fl::lireNombre(std::string_view(o).substr(pos, 3)));
        pos += 3;
        // An item whose text runs past the end of the file is dropped whole rather than returned
        // in part.
        if (pos + l > o.size()) break;
        v.push_back(rognerChaine(std::string_view(o).substr(pos, l)));
        pos += l;
    }
    return v;
}

std::string composerJeu(const std::vector<std::string>& valeurs)
{
    // Works on a copy, so the caller's answers keep the case they were typed in.
    std::vector<std::string> v = valeurs;
    for (size_t i = 0; i < 3 && i < v.size(); ++i) v[i] = cp1252::majuscules(v[i]);
    return fl::composer(fl::Variante::B, int64_t(v.size()), v);
}

// Runs the checks in item order and returns the first that fails, so the user corrects one answer
// at a time. Only file95-3 and file95-8 are checked; the other sets pass at once. Index k of the
// table is item k, index 0 being unused here.
std::optional<Refus> verifier(const std::string& jeu, const std::array<Contexte::ItemParam, 100>& tab)
{
    bool j3 = jeu == "file95-3", j8 = jeu == "file95-8";
    if (!j3 && !j8) return std::nullopt;
    // file95-3 is judged on trimmed values, file95-8 on the values as typed, so a lone blank
    // counts as an answer in the latter.
    auto val = [&](int k) { return j3 ? rognerChaine(tab[size_t(k)].valeur) : tab[size_t(k)].valeur; };
    const std::string fin = j8 ? "\r\n\r\nVeuillez corrigez." : "";
    auto refus = [&](int item, std::string m) {
        Refus r;
        r.message = std::move(m) + fin;
        // An item sits one row above its number: a refused date, item 6, sends the cursor to row 5
        // and colours its label. For file95-8 the cursor goes to row 0 and nothing is coloured.
        r.ligne = j3 ? item - 1 : 0;
        r.colorer = j3;
        return r;
    };
    int64_t port = valeur(val(1));
    if (port < 1 || port > 3)
        return refus(1, "Veuillez vérifier le port imprimante ! "_w + "\r\n" +
                            (j3 ? "En général, ce doit être : 1 pour l'imprimante en local"_w
                                : "En général, ce doit être : 1 "_w));
    if (val(2).empty()) return refus(2, "Aucune imprimante n'a été sélectionnée ! "_w);
    if (val(3).empty()) return refus(3, "Aucune orientation d'impression n'a été saisie ! "_w);
    if (val(4).empty()) return refus(4, "Aucune taille de police d'impression n'a été saisie ! "_w);
    if (val(5).empty()) return refus(5, "Veuillez saisir le cycle de facturation");
    // The date is judged by its length alone, eight characters as ddmmyyyy writes it.
    if (val(6).size() != 8) return refus(6, "Veuillez vérifier la date ! "_w);
    // The items checked from here on exist only in file95-3; file95-8 has 7 rows.
    if (j8) return std::nullopt;
    // Items 7 and 8, the range of file numbers, are optional: empty is accepted, but what is typed
    // must be a number.
    if (!val(7).empty() && !estNombre(val(7)))
        return refus(7, "Veuillez vérifier la zone ' A partir de quel dossier : '"_w);
    if (!val(8).empty() && !estNombre(val(8)))
        return refus(8, "Veuillez vérifier la zone ' Jusqu'à quel dossier : '"_w);
    if (val(10).empty()) return refus(10, "Veuillez saisir la zone : ' Délai fin de pc"_w + "\r\n" + "En général : 1"_w);
    // The comparison ignores case, so "oui" passes; the answer itself is not changed.
    if (!val(12).empty() && cp1252::majuscules(val(12)) != "OUI")
        return refus(12, "Veuillez vérifier rappel (OUI ou rien)"_w);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------

DialogueParam::DialogueParam(Contexte& ctx) : ctx_(ctx) {}

// Fills rows 0 to 3 with their labels and starting values, in the grid and in the context's table
// alike. A returned text is a message that must stop the build; nothing returned means success.
std::optional<std::string> DialogueParam::construireLignesFixes()
{
    const std::string& nom = ctx_.jeuParam;
    bool bordereaux = nom == "file95-1" || nom == "file95-4";
    std::string lib[4] = {"Port Imprimante (1/2...)", "Imprimante par défaut "_w,
                          bordereaux ? "Orientation des Bordereaux (V/H)" : "Orientation (V/H)",
                          "Taille 7/8..."};
    std::string val[4] = {"1", impression::imprimanteCourante(ctx_), "V", nom == "file95-1" ? "6.5" : "9"};
    if (nom == "file95-1") {
        // file95-1 takes its orientation from the third saved item of file95-4, so that set must
        // have been saved before. No items at all, or an orientation other than V or H, stops the
        // build before any row is written.
        auto v4 = lireJeu(ctx_.fs(), cheminJeu(ctx_, "file95-4"));
        if (v4.empty()) return std::string("Refaire Lots et fichiers omur-b2");
        std::string o = v4.size() >= 3 ? cp1252::majuscules(v4[2]) : std::string();
        if (o != "V" && o != "H") return "Erreur orientation V/H  " + o;
        val[2] = o;
    }
    for (int r = 0; r < 4; ++r) {
        grille_.setTexte(r, 0, lib[r]);
        grille_.setTexte(r, 1, val[r]);
        // The table counts items from 1, so row 0 goes to entry 1.
        ctx_.tabParamEdition[size_t(r) + 1].valeur = val[r];
    }
    return std::nullopt;
}

void DialogueParam::chargerJeuSauve()
{
    const std::string c = cheminJeu(ctx_, ctx_.jeuParam);
    // A set opened for the first time gets an empty file, which reads as no items and leaves the
    // defaults in the grid.
    ctx_.fs().creerSiAbsent(c);
    auto v = lireJeu(ctx_.fs(), c);
    for (size_t i = 1; i <= v.size(); ++i) {
        int r = int(i) - 1;
        // A saved set longer than the grid is cut at the last row.
        if (r >= grille_.lignes()) break;
        if (i == 2) continue;                                   // the printer is the current one
        if (i == 3 && ctx_.jeuParam == "file95-1") continue;     // follows the B2 lots' orientation
        grille_.setTexte(r, 1, v[i - 1]);
    }
}

// Puts the cycle in row 4 and today's date in row 5, over whatever the saved set had placed there.
// The cycle turns red to draw the eye to it.
void DialogueParam::appliquerProposition(const std::string& cycle)
{
    grille_.setTexte(4, 1, cycle);
    grille_.cellule(4, 1).texteCouleur = Rouge;
    grille_.setTexte(5, 1, ddmmyyyy(ctx_.horloge->maintenant()));
    if (ctx_.jeuParam == "file95-3") {
        ligneEdition = std::string(62, '!') + "VERIFIER  LE   NUMERO DU CYCLE " + std::string(91, '!');
        indication = "Cycle " + cycle;
        // Row 11 is the answer on negative invoices and row 21 the one on locking. Both are reset
        // with each proposal, so the saved answers do not carry over to the new cycle.
        grille_.setTexte(11, 1, "");
        grille_.cellule(11, 1).texteCouleur = Rouge;
        grille_.setTexte(21, 1, "OUI");
    }
}

void DialogueParam::proposerCycle()
{
    // The marking holds the guide for a moment: wait for it as the busy convention says.
    guidefac::Proposition p;
    // The call fills p by reference, since the proposal is needed once the busy wrapper has
    // returned.
    echec::avecOccupe(ctx_.dlg(), [&] { p = guidefac::proposerCycle(ctx_); }, echec::messageOccupe());
    if (p.etat == guidefac::Proposition::Propose) {
        appliquerProposition(p.cycle);
    } else if (p.etat == guidefac::Proposition::GuideVide) {
        // With an empty guide the first set-up supplies the cycle, which is then shown like a
        // proposed one. If it gives none, the grid keeps its saved values and only the edit line
        // and the beep tell the user.
        auto c = guidefac::premiereMiseEnPlace(ctx_, guidefac::rangsTeletrans(ctx_));
        if (c) {
            appliquerProposition(*c);
        } else {
            ligneEdition = guidefac::messageHorsBornes();
            bip = true;
        }
    } else {
        ligneEdition = "Plus de cycle disponible après 999"_w;
        bip = true;
    }
}

// The order of the steps matters. The printer is selected before its name is shown, the rows from
// 4 on are cleared before the saved set is laid over them, and the cycle comes last so that it
// replaces the saved one.
bool DialogueParam::charger()
{
    // Set first, so that each early return below reads as a cancelled dialog.
    ctx_.retourParam = 0;
    jeu_ = trouverJeu(ctx_.jeuParam);
    if (!jeu_) {
        ctx_.dlg().message("Jeu de paramètres inconnu : "_w + ctx_.jeuParam, vb::Exclamation);
        return false;
    }
    // When no printer has been chosen yet, this makes the system's default the chosen one, so that
    // row 1 names the printer that will be used.
    impression::selectionner(ctx_, impression::imprimanteCourante(ctx_));
    indication.clear();
    ligneEdition = instruction();
    grille_ = Grille(5, 2);
    std::string chemin;
    try {
        if (auto m = construireLignesFixes()) {
            ctx_.dlg().message(*m);
            return false;
        }
        grille_.setLignes(jeu_->lignes);
        for (size_t k = 0; k < jeu_->libelles.size(); ++k) {
            int r = int(k) + 4;
            std::string l = jeu_->libelles[k];
            // Row 8 is the label about a break by section, which has no meaning when there is only
            // one section. The row stays, so the items after it keep their numbers.
            if (jeu_->nom == "file95-3" && r == 8 && ctx_.nbSections == 1) l.clear();
            grille_.setTexte(r, 0, l);
            grille_.setTexte(r, 1, "");
        }
        chemin = cheminJeu(ctx_, ctx_.jeuParam);
        chargerJeuSauve();
        if (jeu_->cycle) {
            // From here a failure concerns the guide, so the error message names that file unless
            // the exception carries a path of its own.
            chemin = guidefac::chemin(ctx_);
            proposerCycle();
        }
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Dans Form95_Form_Load\r\nErreur n° "_w + nombreTexte(int64_t(e.numero())) + "\r\n" +
                               e.description() + "\r\nFichier : " + (e.chemin().empty() ? chemin : e.chemin()),
                           vb::Information, "Form95_Form_Load");
        return false;
    }
    // The cursor starts on the first answer below the fixed rows.
    allerA(grille_.lignes() > 4 ? 4 : 3, 1);
    return true;
}

void DialogueParam::allerA(int ligne, int colonne)
{
    grille_.allerA(ligne, colonne);
}

void DialogueParam::caractere(unsigned char c)
{
    // Only the value column can be typed in, and a character is added at the end of the text.
    if (!cp1252::imprimable(c) || grille_.colonne != 1) return;
    int r = grille_.ligne;
    grille_.setTexte(r, 1, grille_.texte(r, 1) + char(c));
}

void DialogueParam::supprimer()
{
    if (grille_.colonne == 1) grille_.setTexte(grille_.ligne, 1, "");
}

void DialogueParam::retourArriere()
{
    if (grille_.colonne != 1) return;
    std::string t = grille_.texte(grille_.ligne, 1);
    // The text is in cp1252, one byte for each character, so dropping a byte removes exactly one
    // character.
    if (!t.empty()) t.pop_back();
    grille_.setTexte(grille_.ligne, 1, t);
}

void DialogueParam::f2()
{
    // The four fixed rows cannot be edited in the edit line; entreeLigneEdition applies the same
    // limit.
    if (grille_.ligne < 4) return;
    ligneEdition = grille_.texte(grille_.ligne, 1);
    focusLigneEdition = true;
}

void DialogueParam::entreeLigneEdition()
{
    // Only an edit begun with F2 writes back: the edit line also shows instructions.
    if (!focusLigneEdition || grille_.ligne < 4) return;
    grille_.setTexte(grille_.ligne, 1, ligneEdition);
    // Ends the edit, so another Enter writes nothing until F2 or typing begins a new one.
    focusLigneEdition = false;
}

void DialogueParam::entreeGrille()
{
    // On the last row Enter leaves the cursor where it is.
    if (grille_.ligne + 1 < grille_.lignes()) allerA(grille_.ligne + 1, grille_.colonne);
}

// Returns true only when every step has succeeded. A refusal or an error leaves the dialog open
// with the grid as typed, and the context's table and retourParam unchanged.
bool DialogueParam::valider()
{
    if (!jeu_) return false;
    // Shown in the error message to tell how far the work had gone: A while the grid is read, B
    // from the checks onward.
    std::string piege = "A";
    std::string fichier;
    // The answers are staged: the table keeps the last validated values until this "OK"
    // has checked, set up and saved.
    auto reponses = ctx_.tabParamEdition;
    try {
        const int n = grille_.lignes();
        // The second bound keeps item r + 1 inside the table, whatever the number of rows.
        for (int r = 0; r < n && r + 1 < int(reponses.size()); ++r) {
            reponses[size_t(r) + 1].libelle = grille_.texte(r, 0);
            reponses[size_t(r) + 1].valeur = grille_.texte(r, 1);
        }
        piege = "B";
        if (auto refus = verifier(jeu_->nom, reponses)) {
            ctx_.dlg().message(refus->message, vb::Exclamation, "Saisie incorrecte !");
            if (refus->colorer) grille_.cellule(refus->ligne, 0).fond = Jaune;
            allerA(refus->ligne, 1);
            return false;
        }
        // A printer failure is reported and the set-up tried again from its start, as often as
        // needed. The way out without success is the star, for which signalerErreurImprimante
        // throws FinProgramme. Other errors go to the handler below.
        for (;;) {
            try {
                impression::reglageImpression(ctx_, reponses[3].valeur, reponses[4].valeur);
                break;
            } catch (const ErreurSysteme& e) {
                if (!impression::estErreurImprimante(e.numero())) throw;
                impression::signalerErreurImprimante(ctx_, e);
            }
        }
        fichier = cheminJeu(ctx_, jeu_->nom);
        std::vector<std::string> v;
        // One item for each grid row, fixed rows included, so file95-4 saves 7 items and lireJeu
        // finds them in row order.
        for (int k = 1; k <= n && k < int(reponses.size()); ++k) v.push_back(reponses[size_t(k)].valeur);
        ctx_.fs().ecrireTout(fichier, composerJeu(v));
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Dans Form95_Command1_Click\r\nErreur n° "_w + nombreTexte(int64_t(e.numero())) + "\r\n" +
                               e.description() + "\r\nFichier : " + fichier + "\r\nPiege$ = " + piege,
                           vb::Information, "Form95_Command1_Click");
        return false;
    }
    // Reached only once the file is written, so the table and the saved set change together.
    ctx_.tabParamEdition = reponses;
    ctx_.retourParam = 1;
    return true;
}

void DialogueParam::annuler() { ctx_.retourParam = 0; }

void DialogueParam::choisirImprimante(const std::string& nom)
{
    // The cursor moves to the printer's row even when the choice is refused.
    allerA(1, 1);
    if (impression::selectionner(ctx_, nom)) {
        // The row changes only once the printer has been selected, so the name shown and the
        // printer in use stay the same.
        grille_.setTexte(1, 1, nom);
    } else {
        ctx_.dlg().message("L'imprimante " + nom + " n'existe pas ", vb::OKOnly);
    }
}

void DialogueParam::testPolices()
{
    impression::pageEssaiPolices(ctx_);
}

} // namespace param
