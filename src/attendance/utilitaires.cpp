/*
 * Carries out the menu actions on a month: adding, copying and removing cases, marking days,
 * hiding closed days and exporting. Actions that change the month write the file first, through
 * ecrireMois, and update the grid only when that succeeded. For an added case, rechclient must
 * first have found it by number: it leaves the case in choisi_ and nomChoisi_, which ajouter then
 * uses. Removed cases keep their record and their grid row, so loops over rows must expect empty
 * ones.
 */
#include "attendance/utilitaires.h"

#include "attendance/calendrier.h"
#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/recherche.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

using C = EcranMois::Colonne;



// Runs a write of the month; its failures are shown. False when nothing was written.
template <class F> bool ecrireMois(Contexte& ctx, F&& f)
{
    // The callback returns whether it wrote, so false covers both a write given up by the user and
    // an exception whose message has been shown here. Callers may read their optional result only
    // after true.
    try {
        return f();
    } catch (const MoisEndommage& e) {
        ctx.dlg().message(e.message(), vb::Critical, "Erreur !");
    } catch (const ErreurSysteme& e) {
        montrerErreurMois(ctx, e);
    }
    return false;
}

} // namespace

// A missing launcher and a failed launch end in the same message, a file-not-found error that
// names the program.
bool ouvrirTableur(Contexte& ctx, const std::string& chemin)
{
    if (ctx.programmes && ctx.programmes->lancer("volen_excel", {ctx.fs().argumentHote(chemin)}))
        return true;
    montrerErreurMois(ctx, ErreurSysteme(err::FichierIntrouvable, "volen_excel"));
    return false;
}

UtilitairesMois::UtilitairesMois(Contexte& ctx, EcranMois& ecran) : ctx_(ctx), ecran_(ecran) {}

std::string UtilitairesMois::cheminExport() const
{
    return Disque::joindre(dossierDecennie(ctx_, int(valeur(ctx_.anneeCourante))),
                           "EX" + ctx_.anneeCourante + ctx_.moisCourant + "." + ctx_.extCible);
}

// Asks until the answer is clear. An empty answer counts as no, "oui" in small letters is
// accepted, and anything other than OUI or NON asks again.
bool UtilitairesMois::confirmer(const std::string& invite)
{
    for (;;) {
        std::string r = ctx_.dlg().saisie(invite, {}, "NON");
        if (r.empty()) return false;
        r = cp1252::majuscules(r);
        if (r == "NON") return false;
        if (r == "OUI") return true;
    }
}

void UtilitairesMois::derniereEnHaut()
{
    // Scrolls the last row to the top and keeps the current row, moving only the column back to
    // the name.
    Grille& g = ecran_.grille1;
    g.defilerA(g.lignes() - 1, g.colonneGauche);
    g.allerA(g.ligne, C::ColDossier);
}

// ---------------------------------------------------------------- add-case dialog

UtilitairesMois::Recherche UtilitairesMois::rechclient(const std::string& texte)
{
    // A text that starts with a positive number is looked up as a case number, anything else as a
    // name. choisi_ is cleared on both paths before the search, so a failed search cannot leave an
    // earlier case ready to be added.
    Recherche r;
    int64_t n = valeurArrondie(texte);
    if (n > 0) {
        choisi_ = 0;
        const int64_t nb = dossiers::compterDossiers(ctx_);
        if (n > nb) return r;
        ctx_.numDossier = dossiers::numero(n);
        // Up to the current count: a case created since the start goes into the month too.
        std::optional<bool> clos = LitDossierNum(ctx_, nb);
        if (!clos) return r;
        choisi_ = n;
        nomChoisi_ = ctx_.dossiers.tabFiche[1] + " " + ctx_.dossiers.tabFiche[2];
        r.genre = Recherche::Dossier;
        r.clos = *clos;
        // Case 12 shows as "<12>" followed directly by its name.
        r.texteNumero = "<" + std::to_string(n) + ">" + nomChoisi_;
        r.texteSection = rognerChaine(ctx_.dossiers.tabFiche[16]);
        return r;
    }
    // The search reads other cases: OK no longer has a case to add.
    choisi_ = 0;
    ctx_.dossiers.modeRecherche = "NOM1";
    std::optional<std::vector<std::string>> lignes = ChercheIndex(ctx_, texte);
    if (!lignes || lignes->empty()) return r;
    r.genre = Recherche::Noms;
    r.noms = std::move(*lignes);
    return r;
}

UtilitairesMois::Ajout UtilitairesMois::ajouter(const std::string& texteSection)
{
    // A list of names leaves choisi_ at 0, so one of them has to be looked up by its number before
    // it can be added.
    if (choisi_ < 1) return Ajout::SansDossier;
    Grille calendrier;
    const std::string cal = cheminCalendrierCourant(ctx_);
    try {
        if (!lireCalendrier(ctx_, cal, calendrier)) {
            ctx_.dlg().message("Activer Fermeture");
            return Ajout::SansCalendrier;
        }
    } catch (const ErreurSysteme& e) {
        // When the error carries no path, the calendar's path stands in, so that the message still
        // names a file.
        montrerErreurMois(ctx_, ErreurSysteme(e.numero(), e.chemin().empty() ? cal : e.chemin()));
        return Ajout::SansCalendrier;
    }

    const std::string section = rognerChaine(texteSection);
    const int64_t s = valeurArrondie(section);
    // Section 0, which an empty box also gives, is accepted: the record then has no section, and
    // no day is taken as closed.
    if (s < 0 || s > ctx_.nbSections) return Ajout::SectionRefusee;
    std::string codes(NB_JOURS_AD, ' ');
    // One element more than there are days, so that it is indexed by the day itself, while codes
    // starts at 0 for day 1.
    std::vector<bool> ferme(NB_JOURS_AD + 1, false);
    for (int d = 1; d <= NB_JOURS_AD; ++d) {
        // Only the closing code "Z" is looked at here; the admission and exit dates play no part.
        // In mode "A" the other days start as 'P', otherwise blank.
        bool z = s >= 1 && codeCalendrier(calendrier, int(s), d) == "Z";
        ferme[size_t(d)] = z;
        codes[size_t(d - 1)] = z ? '.' : ctx_.modeSaisie == "A" ? 'P' : ' ';
    }
    EnregAD e = EnregAD::nouveau(choisi_, s, codes);
    std::optional<int64_t> k;
    // k is set inside the callback and read below only because a false result has already
    // returned.
    if (!ecrireMois(ctx_, [&] {
            k = ajouterEnregs(ctx_, ecran_.chemin(), {e});
            return bool(k);
        }))
        return Ajout::Abandon;

    Grille& g = ecran_.grille1;
    int r = g.lignes();
    ecran_.ajouterLigne(*k, e, nomChoisi_);
    // With a case row under the header, the header can be held in place when the grid scrolls.
    if (g.lignesFixes() == 0) g.setLignesFixes(1);
    g.setTexte(r, C::ColS, section);
    for (int d = 1; d <= NB_JOURS_AD; ++d)
        g.cellule(r, C::ColJour1 + d - 1).fond = ferme[size_t(d)] ? couleurAD::rose : couleurAD::blanc;
    g.touche();
    derniereEnHaut();
    return Ajout::Ajoute;
}

// ---------------------------------------------------------------- rows

bool UtilitairesMois::copier()
{
    // Copies the current row, provided that it still has a case number; the row of a removed case
    // has none. The new record is built from what the grid shows, not read again from the file.
    Grille& g = ecran_.grille1;
    int r = g.ligne;
    if (r < 1 || r >= g.lignes() || rogner(g.texte(r, C::ColNumero)).empty()) return false;
    EnregAD e = ecran_.enregDepuisLigne(r);
    std::optional<int64_t> k;
    if (!ecrireMois(ctx_, [&] {
            k = ajouterEnregs(ctx_, ecran_.chemin(), {e});
            return bool(k);
        }))
        return false;
    // Taken before the row is added, this count is the index of the new row.
    int n = g.lignes();
    ecran_.ajouterLigne(*k, e, g.texte(r, C::ColDossier));
    // The texts are copied cell by cell afterwards, so the new row reads exactly like its model up
    // to day 31.
    for (int c = 0; c <= C::ColJour31; ++c) g.setTexte(n, c, g.texte(r, c));
    derniereEnHaut();
    return true;
}

// Empties the record and hides the row instead of taking them out. The record numbers held by the
// other rows, here and on other workstations, therefore stay valid.
bool UtilitairesMois::supprimer()
{
    Grille& g = ecran_.grille1;
    int r = g.ligne;
    if (r < 1 || r >= g.lignes()) return false;
    std::string invite = "Confirmez la suppression de\r\n" + g.texte(r, C::ColDossier) + " " +
                         g.texte(r, C::ColNumero) + "\r\nOUI:NON";
    if (!confirmer(invite)) return false;
    int64_t k = ecran_.cle(r);
    if (k < 1) return false;
    std::optional<EnregAD> e;
    if (!ecrireMois(ctx_, [&] {
            // The record keeps its place: numbers never move.
            e = modifierEnreg(ctx_, ecran_.chemin(), k, [](EnregAD& x) { x = EnregAD::emplacementVide(); });
            return bool(e);
        }))
        return false;
    ecran_.montrerEnreg(r, *e);
    for (int c = 0; c <= C::ColJour31; ++c) g.setTexte(r, c, {});
    // A height of 0 hides the row; it still counts in lignes() and is met by loops over the grid.
    g.setHauteurLigne(r, 0);
    g.allerA(r, C::ColDossier);
    return true;
}

bool UtilitairesMois::toutSupprimer()
{
    if (!confirmer("Confirmez la suppression de toutes les données de ce mois OUI:NON"_w)) return false;
    if (!ecrireMois(ctx_, [&] {
            return avecAttenteVerrou(ctx_, [&] {
                try {
                    ctx_.fs().supprimer(ecran_.chemin());
                } catch (const ErreurSysteme& e) {
                    // A month file that is already gone is the wanted result. Other errors pass on
                    // to ecrireMois, which shows them.
                    if (e.numero() != err::FichierIntrouvable) throw;
                }
            });
        }))
        return false;
    // Reached only when the file is gone, so the screen is not emptied for a month that still
    // exists.
    ecran_.viderMois();
    return true;
}

// Replaces each day code found in de, read as a set of characters, by vers: "PX" with 'F' turns
// both P and X into F. F does not tell which of the two it replaced, so removing the marks gives P
// for both.
void UtilitairesMois::remplacerMarques(const char* de, char vers, bool ligneSeule)
{
    Grille& g = ecran_.grille1;
    auto changer = [&](EnregAD& x) {
        for (int d = 1; d <= NB_JOURS_AD; ++d)
            if (std::string_view(de).find(x.code(d)) != std::string_view::npos) x.setCode(d, vers);
    };
    if (ligneSeule) {
        // The single-row case takes the selected row, ligneSel, not the current row that copier
        // and supprimer use.
        int r = g.ligneSel;
        if (r < 1 || r >= g.lignes()) return;
        int64_t k = ecran_.cle(r);
        if (k < 1) return;
        std::optional<EnregAD> e;
        if (!ecrireMois(ctx_, [&] {
                e = modifierEnreg(ctx_, ecran_.chemin(), k, changer);
                return bool(e);
            }))
            return;
        ecran_.montrerEnreg(r, *e);
    } else {
        // The records of this grid's rows, as the file holds them now; records that
        // another workstation added since the month was opened are left alone.
        std::optional<std::vector<EnregAD>> v;
        if (!ecrireMois(ctx_, [&] {
                v = modifierMois(ctx_, ecran_.chemin(), [&](std::vector<EnregAD>& enregs) {
                    for (int r = 1; r < g.lignes(); ++r) {
                        int64_t k = ecran_.cle(r);
                        // The file may hold fewer records than this grid knows if another
                        // workstation deleted the month, hence the upper bound. Record k is
                        // element k - 1.
                        if (k >= 1 && k <= int64_t(enregs.size())) changer(enregs[size_t(k - 1)]);
                    }
                });
                return bool(v);
            }))
            return;
        // The rows are redrawn from the records just written, so changes made elsewhere to these
        // cases show as well.
        for (int r = 1; r < g.lignes(); ++r) {
            int64_t k = ecran_.cle(r);
            if (k >= 1 && k <= int64_t(v->size())) ecran_.montrerEnreg(r, (*v)[size_t(k - 1)]);
        }
    }
    g.touche();
    derniereEnHaut();
}

bool UtilitairesMois::demarquerSelection()
{
    // The result tells whether the user confirmed; remplacerMarques shows its own write errors.
    if (!confirmer("Confirmez le démarquage de ce dossier   OUI:NON"_w)) return false;
    remplacerMarques("F", 'P', true);
    return true;
}

bool UtilitairesMois::demarquer()
{
    if (!confirmer("Confirmez le démarquage   OUI:NON"_w)) return false;
    remplacerMarques("F", 'P', false);
    return true;
}

bool UtilitairesMois::marquer()
{
    if (!confirmer("Confirmez le marquage   OUI:NON")) return false;
    remplacerMarques("PX", 'F', false);
    return true;
}

// Works as a switch for the closed days, those blank or "." in the reference row. A visible closed
// column gets width 0; at the next call it comes back at 700 with a grey background. The other
// columns are set to 700 each time.
void UtilitairesMois::voirTout()
{
    Grille& g = ecran_.grille1;
    // The first row of a case tells the closed days; a removed case's row has none.
    int ref = 0;
    for (int r = 1; r < g.lignes() && !ref; ++r)
        if (!rogner(g.texte(r, C::ColNumero)).empty()) ref = r;
    // Without a case row nothing tells which days are closed, so the columns stay as they are.
    if (!ref) return;
    g.setVisible(false);
    for (int c = C::ColJour1; c <= C::ColJour31; ++c) {
        std::string_view t = rogner(g.texte(ref, c));
        bool ferme = t == "." || t.empty();
        if (g.colonneVisible(c) && ferme) {
            g.setLargeurColonne(c, 0);
        } else {
            g.setLargeurColonne(c, 700);
            if (ferme) g.setFond(1, c, g.lignes() - 1, c, couleurAD::faceBouton);
        }
    }
    g.setVisible(true);
}

bool UtilitairesMois::exporter()
{
    const std::string chemin = cheminExport();
    try {
        tg::sauver(ctx_.fs(), chemin, ecran_.grille1, true);
    } catch (const ErreurSysteme& e) {
        montrerErreurMois(ctx_, ErreurSysteme(e.numero(), e.chemin().empty() ? chemin : e.chemin()));
        return false;
    }
    // The export counts as done once the file is saved; if the spreadsheet cannot be started,
    // ouvrirTableur reports it and the file remains.
    ouvrirTableur(ctx_, chemin);
    return true;
}
