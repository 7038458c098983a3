/*
 * Loads the field dictionary into a grid, takes new labels typed into its last column, and writes
 * the whole dictionary back. Keystrokes change only the grid, so nothing reaches the file until
 * enregistrer runs, and composer relies on rows already filled by charger. sousGarde runs any step
 * handed to it under common failure handling, while placement works out the window geometry on its
 * own.
 */
#include "casefiles/renommage.h"

#include "casefiles/masque.h"
#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace renommage {

DialogueRenommage::DialogueRenommage(Contexte& ctx) : ctx_(ctx), g_(1, NbColonnes, 1, 0)
{
    g_.setTexte(0, ColonneRubrique, "Rubrique");
    g_.setTexte(0, ColonneRemplacee, "Remplacée par"_w);
    const int l = disposition::largeur(2500, ctx_.coefLargeur);
    // Width 0 hides fields 0 to 14, but they must stay in the grid because composer writes them
    // back.
    for (int c = 0; c < ColonneRubrique; ++c) g_.setLargeurColonne(c, 0);
    g_.setLargeurColonne(ColonneRubrique, l);
    g_.setLargeurColonne(ColonneRemplacee, l);
}

void DialogueRenommage::charger()
{
    const std::string chemin = cheminMasque(ctx_);
    std::string octets;
    {
        auto f = ctx_.fs().ouvrir(chemin, Acces::Lecture, Partage::Partage);
        octets = f->lire(1, size_t(f->longueur()));
    }
    fl::Contenu c;
    try {
        c = fl::lireFlux(octets, fl::UnCompte(16));
    } catch (const ErreurSysteme& e) {
        // The parser sees only bytes, so the path is added here; the number is kept because
        // sousGarde chooses its message by it.
        throw ErreurSysteme(e.numero(), chemin, "dictionnaire tronqué");
    }
    // Back to the header row alone, so that loading again does not duplicate rows.
    g_.setLignes(1);
    for (int64_t r = 0; r < c.nbEnreg(); ++r) {
        std::vector<std::string> ligne;
        ligne.reserve(NbColonnes);
        for (int i = 0; i < 16; ++i) ligne.push_back(rognerChaine(c.valeur(r, i)));
        // The blank seventeenth cell means "keep the current label".
        ligne.emplace_back();
        g_.ajouterLigne(std::move(ligne));
    }
    if (g_.lignes() > 1) g_.allerA(1, ColonneRemplacee);
}

bool DialogueRenommage::dansColonne() const
{
    // With only the header row present no ligne satisfies both bounds, so keys do nothing.
    return g_.colonne == ColonneRemplacee && g_.ligne >= 1 && g_.ligne < g_.lignes();
}

void DialogueRenommage::toucheBas(int code)
{
    // 46 is Delete as a key code, whereas in caractere the same number is a typed full stop.
    if (code == 46 && dansColonne()) g_.setTexte(g_.ligne, g_.colonne, {});
}

void DialogueRenommage::caractere(int code)
{
    if (!dansColonne()) return;
    std::string t = g_.texte(g_.ligne, g_.colonne);
    if (code == 8) {
        // One byte is one character here, so dropping a byte never splits an accented letter.
        if (!t.empty()) t.pop_back();
    } else if (code == 13) {
        if (g_.ligne < g_.lignes() - 1) g_.allerA(g_.ligne + 1, ColonneRemplacee);
        return;
    } else if ((code >= 32 && code <= 125) || code == 145 || code == 146 || (code >= 160 && code <= 255)) {
        if (t.size() >= LongueurMax) return;
        t += char(code);
    } else {
        return;
    }
    g_.setTexte(g_.ligne, g_.colonne, std::move(t));
}

std::string DialogueRenommage::composer() const
{
    const int n = g_.lignes() - 1;
    std::vector<std::string> valeurs;
    valeurs.reserve(size_t(n) * 16);
    for (int r = 1; r <= n; ++r) {
        for (int c = 0; c < ColonneRubrique; ++c) valeurs.push_back(rognerChaine(g_.texte(r, c)));
        std::string nouveau = rognerChaine(g_.texte(r, ColonneRemplacee));
        // A new label of spaces counts as blank: "Nom" with "  " stays "Nom", with " Titre " it
        // becomes "Titre".
        valeurs.push_back(nouveau.empty() ? rognerChaine(g_.texte(r, ColonneRubrique)) : nouveau);
    }
    return fl::composer(fl::Variante::A, n, valeurs);
}

void DialogueRenommage::enregistrer()
{
    // Composed in full before the file is touched.
    const std::string texte = composer();
    ctx_.fs().ecrireTout(cheminMasque(ctx_), texte);
}

void sousGarde(Contexte& ctx, std::string_view procedure, const std::function<void()>& etape)
{
    try {
        // A busy file makes the step run again, so it must bear repetition.
        echec::avecOccupe(ctx.dlg(), etape, echec::messageOccupe(), vb::OKOnly + vb::Exclamation);
    } catch (const FinProgramme&) {
        // Without this the last handler would report a requested exit as a grave error.
        throw;
    } catch (const ErreurSysteme& e) {
        if (echec::reaction(e.numero()) == echec::Reaction::Absent)
            echec::fatal(ctx.dlg(), echec::absent(e.chemin().empty() ? cheminMasque(ctx) : e.chemin(), procedure));
        echec::fatal(ctx.dlg(), echec::grave(e.numero(), procedure));
    } catch (...) {
        echec::fatal(ctx.dlg(), echec::grave(echec::numeroCourant(), procedure));
    }
}

Placement placement(double largeur, double hauteur, double L, double H)
{
    auto a = [](double x) { return int(arrondi(x)); };
    Placement p{};
    p.grilleGauche = 200;
    p.grilleHaut = 200;
    p.grilleLargeur = a(largeur - 1000);
    p.grilleHauteur = a(hauteur - 2000);
    p.boutonLargeur = a(1500 * L);
    p.boutonHauteur = a(250 * H);
    // For 12000 by 9000 with both factors 1, the grid is 11000 by 7000, the buttons sit at 200 +
    // 7000 + 250 = 7450, the first at (12000 - 1500) / 2 = 5250 and the second at 6950.
    p.boutonsHaut = p.grilleHaut + p.grilleHauteur + a(250 * H);
    p.enregistrerGauche = a((largeur - p.boutonLargeur) / 2);
    p.annulerGauche = p.enregistrerGauche + p.boutonLargeur + 200;
    p.largeurColonne = disposition::largeur(2500, L);
    return p;
}

} // namespace renommage
