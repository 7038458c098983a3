/*
 * Carries a login from the form's OK button to the main form: it checks the account, records the
 * choice, finds the chosen target and derives the site's paths and modes from it. The context
 * receives those values through fixer only once all checks have passed, just before the form is
 * closed and the next one opened. A refusal or a reported failure returns Issue::Reste, while
 * FinProgramme goes on to the caller.
 */
#include "shell/connexion.h"

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "shell/comptes.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"

namespace connexion {

std::string refusCompte() { return "Connexion refusée : utilisateur ou mot de passe incorrect."_w; }
std::string aucunCompte()
{
    return "Connexion refusée : aucun compte n'est défini, créez-en un avec la commande qon-compte."_w;
}

std::string reglagesDe(const std::string& donnees)
{
    // The search runs on an upper-case copy but the cut is made in the original. The first "\VB"
    // counts: "C:\VB12SSS" has it at 2, so 5 characters are kept and the result is "C:\VBkodlaf".
    // Without it, "D:\DATA" gives "D:\DATA\kodlaf".
    std::string maj = cp1252::majuscules(donnees);
    size_t p = maj.find("\\VB");
    if (p == std::string::npos) return donnees + "\\kodlaf";
    return donnees.substr(0, p + 3) + "kodlaf";
}

std::string racineDonnees(const sites::Cible& c)
{
    std::string lieu = rognerChaine(c[sites::Lieu]);
    // A single character is a drive letter and gets its colon here: "C" with site "12" gives
    // "C:\vb12SSS", while "D:\SITES" gives "D:\SITES\vb12SSS".
    return lieu + (lieu.size() == 1 ? ":\\vb" : "\\vb") + c[sites::Site] + "SSS";
}

Derives deriver(const sites::Cible& c)
{
    Derives d;
    d.cheminDonnees = cp1252::majuscules(racineDonnees(c));
    d.extCible = cp1252::majuscules(c[sites::Extension]);
    d.modeSaisie = cp1252::majuscules(rogner(c[sites::PA]));
    // A blank column means "A". Any other value is kept as it is, for valider to accept or refuse.
    if (d.modeSaisie.empty()) d.modeSaisie = "A";
    d.modeDonnees = cp1252::majuscules(c[sites::Mode]);
    d.cheminReglages = reglagesDe(d.cheminDonnees);
    d.extTables = "SSS";
    return d;
}

void fixer(Contexte& ctx, const Derives& d)
{
    ctx.cheminDonnees = d.cheminDonnees;
    ctx.extCible = d.extCible;
    ctx.modeSaisie = d.modeSaisie;
    ctx.modeDonnees = d.modeDonnees;
    ctx.cheminReglages = d.cheminReglages;
    ctx.extTables = d.extTables;
}

namespace {
// The OK handler's report of the failure in flight; the form stays open. A file or folder
// not found is named as the failure names it (the folder of the site that could not be
// made), else by the first marker.
void rapporter(Contexte& ctx, const Marqueurs& m, const std::string& chemin = {})
{
    // Reads the number of the exception being handled, so rapporter must be called from inside a
    // catch block.
    const int numero = echec::numeroCourant();
    if (numero == err::FichierIntrouvable || numero == err::CheminIntrouvable)
        ctx.dlg().message("Fichier ou répertoire "_w + (chemin.empty() ? m.etape : chemin) +
                          " absent.\r\n- Programme : qon.exe\r\n- Procedure : form91.Command1_Click");
    else
        ctx.dlg().message(m.etape + "  Veuillez noter : \r\n\r\nErreur grave n° : "_w +
                          nombreTexte(int64_t(numero)) + "  piege **> " + m.appel + "\r\nLigneErreur$ = " + m.ligne);
}

} // namespace

Issue valider(Contexte& ctx, const std::vector<sites::Cible>& cibles, const Saisie& s,
              const std::function<void()>& fermer, const std::function<void(Contexte&)>& ouvrir,
              Marqueurs* sortie)
{
    Marqueurs m;
    // Hands the markers to the caller, who may pass null. Each return path calls it; FinProgramme
    // leaves without it.
    auto rendre = [&] { if (sortie) *sortie = m; };
    try {
        // The selection only tells whether a row is chosen; the target itself comes from the
        // number in the entry's text.
        if (s.selection < 0) {
            ctx.dlg().message("Sélectionner une cible"_w);
            rendre();
            return Issue::Reste;
        }
        // The account comes before anything that this button changes on disk.
        switch (comptes::verifier(*ctx.installation, s.utilisateur, s.motDePasse)) {
        case comptes::Verdict::Accepte: break;
        case comptes::Verdict::Refuse:
            ctx.dlg().message(refusCompte(), vb::Exclamation);
            rendre();
            return Issue::Reste;
        case comptes::Verdict::AucunCompte:
            ctx.dlg().message(aucunCompte(), vb::Exclamation);
            rendre();
            return Issue::Reste;
        }

        std::string dernier = sites::cheminDernierChoix(ctx);
        // The markers are set before the write so that a failure is reported with this file's
        // name.
        m.etape = dernier;
        m.ligne = "1";
        // The choice is saved before it is parsed, so an entry refused further down has still been
        // recorded.
        ctx.fs().ecrireTout(dernier, s.entree + "\r\n");

        size_t tiret = s.entree.find('-');
        if (tiret == std::string::npos) {
            ctx.dlg().message("Erreur manque -");
            throw FinProgramme("entrée sans tiret");
        }
        // The number before the first dash counts from 1: "3-12" gives n = 3 and cibles[2]. A
        // number outside the list raises an error that the handler below reports, leaving the form
        // open.
        int64_t n = valeur(s.entree.substr(0, tiret));
        if (n < 1 || n > int64_t(cibles.size())) throw ErreurSysteme(err::IndiceHorsLimites);
        const sites::Cible& c = cibles[size_t(n - 1)];
        std::string lieu = rognerChaine(c[sites::Lieu]);
        if (lieu.empty()) {
            ctx.dlg().message("Site absent C E ????");
            throw FinProgramme("site absent");
        }
        // Nothing is made outside the drives of the workstation.
        if (!sites::lieuValide(lieu)) {
            ctx.dlg().message(sites::messageLieu(lieu), vb::Exclamation);
            rendre();
            return Issue::Reste;
        }

        // The parent comes first because the data folder lies inside it. For a lone drive letter
        // nothing is created, so the data folder must already exist for the test on "methode." to
        // pass.
        if (lieu.size() > 1) {
            sites::creerSiManque(ctx.fs(), lieu);
            sites::creerSiManque(ctx.fs(), racineDonnees(c));
        }
        // The values stay in a local until fixer, so the refusals below leave the context
        // unchanged.
        Derives d = deriver(c);
        if (d.modeSaisie != "A" && d.modeSaisie != "P") {
            ctx.dlg().message("Voir dans cibles dernière colonne option A-P"_w);
            rendre();
            return Issue::Reste;
        }
        if (d.modeDonnees != "H") {
            ctx.dlg().message("VOIR LETTRE  H ");
            rendre();
            return Issue::Reste;
        }

        // This one file stands for the whole data folder; its absence ends the program instead of
        // returning to the form.
        if (!ctx.fs().existe(Disque::joindre(d.cheminDonnees, "methode." + d.extCible))) {
            ctx.dlg().message("La base de données : "_w + d.cheminDonnees + " est inaccessible !!",
                              vb::Exclamation);
            throw FinProgramme("methode absent");
        }

        // The site's values are fixed from here on.
        fixer(ctx, d);

        // From here each marker is moved on around a call, so a failure while opening is reported
        // with "form91 déchargée" and "appel form1".
        m.etape = "déchargement de form91"_w;
        if (fermer) fermer();
        m.etape = "form91 déchargée"_w;
        m.appel = "appel form1 ";
        if (ouvrir) ouvrir(ctx);
        m.etape = "form1 chargée"_w;
        rendre();
        return Issue::Ouverte;
    } catch (const FinProgramme&) {
        // Placed first so that no later handler can turn the end of the program into a message.
        throw;
    } catch (const ErreurSysteme& e) {
        // This is the handler that has a path to pass on; the others leave it empty and rapporter
        // falls back on m.etape.
        rapporter(ctx, m, e.chemin());
    } catch (const std::bad_alloc&) {
        // bad_alloc does not derive from runtime_error and needs its own clause.
        rapporter(ctx, m);
    } catch (const std::runtime_error&) {
        rapporter(ctx, m);
    }
    rendre();
    return Issue::Reste;
}

} // namespace connexion
