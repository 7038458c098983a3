/*
 * Backs up the data root onto another drive by running an outside copy program, after checking the
 * monthly files. sauvegarde() drives the rest in a fixed order: month check, drive letter, message
 * to insert the medium, copy, then the date and the letter stored. The context supplies paths,
 * dialogs, settings and the file system, and the target differs from the source by its drive
 * letter alone. A stop at one step leaves the later ones undone, so the recorded date changes only
 * after a copy that returned 0.
 */
#include "shell/sauvegarde.h"

#include <cstdio>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace sauvegarde {

const char* const applicationReglages = "qon";

namespace {
constexpr int TailleEnregAD = 38;

// The decade folder takes the first three digits of the year: 1995 and month 3 give
// \base199\AD199503 plus the extension.
std::string cheminMois(const Contexte& ctx, int annee, int mois)
{
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d", annee, mois);
    std::string a = std::to_string(annee);
    return ctx.cheminDonnees + "\\base" + a.substr(0, 3) + "\\AD" + b + "." + ctx.extCible;
}

// The bar of the check: the caller's, or the progress service's (hidden again at the end).
struct Barre {
    Contexte& ctx;
    // Kept as a pointer, so the caller's Progression must outlive the bar. Either of its functions
    // may be empty; the progress service then does that part.
    const Progression* p;
    Barre(Contexte& c, const Progression* pr, int maximum) : ctx(c), p(pr)
    {
        if (p && p->debut) p->debut(1, maximum);
        else ctx.avancement->montrerBarre(maximum);
    }
    void valeur(int v)
    {
        if (p && p->avance) p->avance(v);
        else {
            ctx.avancement->valeurBarre(v);
            ctx.avancement->rafraichir();
        }
    }
    // Runs when the check throws as well, so the service's bar does not stay on the screen.
    ~Barre()
    {
        if (!(p && p->debut)) ctx.avancement->cacherBarre();
    }
};

void verifierMois(Contexte& ctx, const Progression* p)
{
    // One step per year: a last year of 2023 gives 44 steps. Before 1980 the bar gets a maximum of
    // 1 and the loop opens no file.
    int n = ctx.derniereAnnee - 1979;
    Barre barre(ctx, p, n < 1 ? 1 : n);
    for (int annee = 1980; annee <= ctx.derniereAnnee; ++annee) {
        barre.valeur(annee - 1979);
        for (int mois = 1; mois <= 12; ++mois) {
            std::string c = cheminMois(ctx, annee, mois);
            int64_t l;
            try {
                auto f = ctx.fs().ouvrir(c, Acces::LectureEcriture, Partage::Partage);
                l = f->longueur();
            } catch (const ErreurSysteme& e) {
                if (e.numero() == err::PermissionRefusee) {
                    ctx.dlg().message(echec::messageOccupe(), vb::Exclamation);
                    continue;
                }
                // A path access error skips the month without a message.
                if (e.numero() == err::AccesChemin) continue;
                throw;
            }
            // 76 bytes pass as two records and 77 do not; an empty file passes, its remainder
            // being 0.
            if (l % TailleEnregAD != 0) {
                ctx.dlg().message("Erreur très grave fichier "_w + c, vb::Critical);
                throw FinProgramme("sauvegarde");
            }
        }
    }
}

bool estLecteur(const std::string& c)
{
    return c.size() >= 2 && c[1] == ':' &&
           ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}

// The letter typed, or 0 when the user gave up.
char demanderLettre(Contexte& ctx, const std::string& stockee)
{
    const std::string invite = "Quelle est la lettre qui désigne le support"_w + "\r\n" + "A---> Disquette" +
                               "\r\n" + stockee + "---> pour ZIP (ou autre lettre)";
    // Taking the first character relies on sauvegarde() having checked with estLecteur that the
    // root starts with a drive letter.
    const char source = char(cp1252::majuscules(ctx.cheminDonnees.substr(0, 1))[0]);
    for (;;) {
        std::string r = ctx.dlg().saisie(invite, "SAUVEGARDE", stockee);
        // An empty answer gives up, while one made of blanks is asked again.
        if (r.empty()) return 0;
        std::string t = cp1252::majuscules(rogner(r));
        if (t.empty()) continue;
        char l = t[0];
        // The letter becomes part of a path: only a drive letter is taken.
        if (l < 'A' || l > 'Z') {
            ctx.dlg().message("La lettre du support doit être une lettre de A à Z"_w, vb::Exclamation, "SAUVEGARDE");
            continue;
        }
        // With the same letter dossierCible would return the data root itself, and the copy would
        // have its source as its target.
        if (l == source) {
            ctx.dlg().message("Le support doit être un autre lecteur que celui des données"_w, vb::Exclamation,
                              "SAUVEGARDE");
            continue;
        }
        return l;
    }
}
} // namespace

PlaceBarre placeBarre(double largeur, double hauteur, double L, double H)
{
    auto a = [](double x) { return int(arrondi(x)); };
    return {a(hauteur - 300 * H), a(100 * L), a(largeur - 200 * L), a(250 * H)};
}

std::string cheminDate(const Contexte& ctx) { return ctx.cheminDonnees + "\\sauvegarde.txt"; }

std::string texteDate(const DateHeure& d)
{
    char b[32];
    // 5 March 2024 gives 05032024; the century is the fixed text 20.
    std::snprintf(b, sizeof b, "%02d%02d20%02d\r\n", d.jour, d.mois, d.annee % 100);
    return b;
}

std::string dossierCible(const std::string& cheminDonnees, char lettre)
{
    // substr(1) would throw on an empty path. Otherwise D:\DORURIVU with the letter E gives
    // E:\DORURIVU.
    if (cheminDonnees.empty()) return {};
    return std::string(1, lettre) + cheminDonnees.substr(1);
}

std::string commandeAffichee(const std::string& donnees, const std::string& cible)
{
    return "xcopy " + donnees + "\\*.*" + " " + cible + "\\*.*/s";
}

std::vector<std::string> argumentsCopie(Contexte& ctx, const std::string& donnees, const std::string& cible)
{
#ifdef _WIN32
    // Empty folders, hidden files and attributes too, never a question on the console.
    return {donnees + "\\*.*", cible + "\\", "/s", "/e", "/h", "/k", "/i", "/y"};
#else
    // Mode and times, not owners: several workstations own the files of a shared root.
    return {"-R", "--preserve=mode,timestamps", ctx.fs().hote(donnees).string() + "/.", ctx.fs().hote(cible).string()};
#endif
}

Resultat sauvegarde(Contexte& ctx) { return sauvegarde(ctx, Progression{}); }

Resultat sauvegarde(Contexte& ctx, const Progression& progression)
{
    verifierMois(ctx, &progression);

    // The target is made by replacing the first character, which has a meaning only for a path
    // that begins with a drive.
    if (!estLecteur(ctx.cheminDonnees)) {
        ctx.dlg().message("Les données ne sont pas sur un lecteur : "_w + ctx.cheminDonnees, vb::Exclamation,
                          "SAUVEGARDE");
        return Resultat::Abandonnee;
    }
    std::string stockee = cp1252::majuscules(ctx.reglages->lire(applicationReglages, "Save", "Lettre"));
    char lettre = demanderLettre(ctx, stockee);
    if (!lettre) return Resultat::Abandonnee;

    const std::string cible = dossierCible(ctx.cheminDonnees, lettre);
    const std::string commande = commandeAffichee(ctx.cheminDonnees, cible);
    ctx.dlg().message("Insérer le support dans le lecteur"_w + "\r\n\r\n" + commande, vb::Information, "SAUVEGARDE");

    // The folders above the copy on a drive that is there (the copy makes the last one).
    const std::string racineLecteur = std::string(1, lettre) + ":\\";
    size_t dernier = cible.find_last_of('\\');
    // For E:\A\B the last backslash is at 4 and E:\A is created; for E:\A it is at 2, where only
    // the drive root stands above.
    if (ctx.fs().estDossier(racineLecteur) && dernier != std::string::npos && dernier > 2)
        ctx.fs().creerDossiers(cible.substr(0, dernier));

    int code = ctx.programmes->executer("xcopy", argumentsCopie(ctx, ctx.cheminDonnees, cible));
    if (code != 0) {
        ctx.dlg().message("La copie de sauvegarde a échoué"_w + "\r\n\r\n" + commande + "\r\n\r\n" +
                              (code < 0 ? "Le programme de copie n'a pas pu être lancé."_w
                                        : "Code retour :"_w + nombreTexte(int64_t(code))),
                          vb::Critical, "SAUVEGARDE");
        return Resultat::Echouee;
    }

    // Written after the copy, so the copy itself carries the previous state of this file.
    ctx.fs().ecrireTout(cheminDate(ctx), texteDate(ctx.horloge->maintenant()));
    ctx.reglages->ecrire(applicationReglages, "Save", "Lettre", std::string(1, lettre));
    return Resultat::Faite;
}

} // namespace sauvegarde
