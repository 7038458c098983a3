/*
 * Takes the program from its first window to the login list in two steps, chargement and then
 * tick. The first checks the start picture and clears a leftover cmd.exe. The second reads the
 * workstation number, loads the site table and picks the preselected login entry, leaving rows and
 * entries in the Contexte as well as in the returned Issue. System errors show their boxes and
 * then become FinProgramme, the one signal for the end of the program.
 */
#include "shell/demarrage.h"

#include <cstdlib>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"


namespace demarrage {

std::string cheminInstallation(const std::string& cheminAppli)
{
    return Disque::joindre(cheminAppli, "installation.ini");
}

std::filesystem::path racineParDefaut()
{
    // An empty variable counts as unset; an empty XDG_DATA_HOME would otherwise give the relative
    // path "qon". With neither variable the root lies under the current directory:
    // ./.local/share/qon.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "qon";
    const char* h = std::getenv("HOME");
    return std::filesystem::path(h && *h ? h : ".") / ".local/share/qon";
}

std::string chargement(Contexte& ctx)
{
    Disque& d = ctx.fs();
    std::string logo = Disque::joindre(ctx.cheminAppli, "winlogo.bmp");
    try {
        if (!d.estFichier(logo)) throw ErreurSysteme(err::FichierIntrouvable, logo);
        std::string cmd = Disque::joindre(ctx.cheminAppli, "cmd.exe");
        if (d.existe(cmd)) {
            try {
                // Only a refused access is tolerated here; another error number goes on to the
                // outer handler and ends the program.
                d.supprimer(cmd);
            } catch (const ErreurSysteme& e) {
                if (e.numero() != err::AccesChemin) throw;
            }
        }
    } catch (const ErreurSysteme& e) {
        if (e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable)
            ctx.dlg().message(echec::absent(e.chemin(), "Form0_Load"));
        ctx.dlg().message(echec::grave(e.numero(), "Form0_Load"), vb::Critical);
        throw FinProgramme("chargement");
    }
    return logo;
}

int numeroPoste(const std::string& texte)
{
    // Digits are tried in rising order, so the smallest one present wins wherever it stands:
    // "poste 42" gives 2. A 0 is passed over, which leaves 0 free to mean that no number was
    // found.
    for (char c = '1'; c <= '9'; ++c)
        if (texte.find(c) != std::string::npos) return c - '0';
    return 0;
}

namespace {

Issue derouler(Contexte& ctx)
{
    Disque& d = ctx.fs();
    int n = numeroPoste(d.lireTout(sites::cheminPoste(ctx)));
    if (n == 0) {
        ctx.dlg().message("Insérer le fichier poste.bat dans c:\\basic : tél : "_w + telephoneSupport(ctx));
        throw FinProgramme("poste.bat sans chiffre");
    }
    ctx.numPoste = n;

    std::string table = sites::cheminTable(ctx);
    std::string secours = sites::cheminTableSecours(ctx);
    std::string octets;
    bool copie = false;
    // Two passes at most: an empty table is replaced once by its backup, if that holds at least
    // one byte, and read again. The inner block closes the table before the copy overwrites it.
    for (;;) {
        {
            auto f = d.ouvrir(table, Acces::LectureEcriture);
            int64_t l = f->longueur();
            if (l > 0) { octets = f->lireExact(1, size_t(l)); break; }
        }
        if (copie || !d.estFichier(secours) || d.longueur(secours) < 1) break;
        d.copier(secours, table);
        copie = true;
    }

    Issue r;
    // Emptied before the early returns, since tick runs again after the editor has saved and must
    // not leave former rows behind.
    ctx.connexion.tabCibles.clear();
    ctx.connexion.nbCibles = 0;
    ctx.connexion.listeConnexion.clear();
    if (octets.empty()) {
        r.legende = table + "  Initialisation";
        return r;
    }
    sites::TableCibles t = sites::lireTable(octets, table);
    r.cibles = sites::ciblesRetenues(t);
    ctx.connexion.tabCibles = r.cibles;
    ctx.connexion.nbCibles = int(r.cibles.size());
    if (r.cibles.empty()) {
        r.legende = "Initialisation";
        return r;
    }

    r.genre = Issue::Connexion;
    // An entry carries its row's place among the kept rows, so numbers can jump: modes H, X, H
    // give entries 1 and 3.
    for (size_t i = 0; i < r.cibles.size(); ++i)
        if (cp1252::majuscules(rogner(r.cibles[i][sites::Mode])) == "H")
            r.liste.push_back(sites::entreeConnexion(int(i) + 1, r.cibles[i]));
    ctx.connexion.listeConnexion = r.liste;

    std::string dernier = sites::cheminDernierChoix(ctx);
    std::string dernierSecours = sites::cheminDernierChoixSecours(ctx);
    if (!d.existe(dernier) && d.estFichier(dernierSecours)) {
        d.copier(dernierSecours, dernier);
        d.supprimer(dernierSecours);
    }
    std::string choix;
    {
        auto f = d.ouvrir(dernier, Acces::LectureEcriture);
        int64_t l = f->longueur();
        if (l > 0) choix = f->lireExact(1, size_t(l));
    }
    // With no site in mode H the list stays empty: the login still offers "Cibles".
    r.selection = r.liste.empty() ? -1 : 0;
    size_t tiret = choix.find('-');
    // The saved choice is matched by the number before its dash: with entries 1 and 3, a choice
    // starting "3-" selects index 1. No match keeps the first entry.
    if (r.selection == 0 && tiret != std::string::npos) {
        int64_t c = valeur(choix.substr(0, tiret));
        for (size_t i = 0; i < r.liste.size(); ++i)
            if (valeur(r.liste[i].substr(0, r.liste[i].find('-'))) == c) { r.selection = int(i); break; }
    }
    return r;
}

} // namespace

Issue tick(Contexte& ctx)
{
    const std::string proc = "Form0.Timer1_Timer";
    try {
        return derouler(ctx);
    } catch (const FinProgramme&) {
        throw;
    } catch (const ErreurSysteme& e) {
        const std::string miroir = "Installer le disque miroir\r\n" + echec::lignesProgramme(proc);
        switch (e.numero()) {
        case err::FichierIntrouvable:
            ctx.dlg().message(echec::absent(e.chemin(), proc));
            ctx.dlg().message(echec::grave(e.numero(), proc) + "\r\n\r\nDetruire zzpil*.*", vb::Critical);
            break;
        case err::CheminIntrouvable:
            ctx.dlg().message(echec::absent(e.chemin(), proc));
            ctx.dlg().message(miroir);
            break;
        case err::AccesChemin:
            ctx.dlg().message(miroir);
            break;
        default:
            ctx.dlg().message(echec::grave(e.numero(), proc) + "\r\n\r\nDetruire zzpil*.*", vb::Critical);
        }
        throw FinProgramme("démarrage");
    } catch (const std::bad_alloc&) {
        ctx.dlg().message(echec::grave(echec::numeroCourant(), proc) + "\r\n\r\nDetruire zzpil*.*", vb::Critical);
        throw FinProgramme("démarrage");
    } catch (const std::runtime_error&) {
        ctx.dlg().message(echec::grave(echec::numeroCourant(), proc) + "\r\n\r\nDetruire zzpil*.*", vb::Critical);
        throw FinProgramme("démarrage");
    }
}

} // namespace demarrage
