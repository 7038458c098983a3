/*
 * Runs the screen that lists the B2 files of a cycle and acts on them. ouvrir fills the grid from
 * the cycle's F file; clic then runs the action of the clicked column on the file of the clicked
 * row: dump, slip, sending, request or printing of the NOEMIE return, diskette copy, or
 * renumbering of the lots. Before an action, the row is checked again against the place where the
 * current cycle's file must be. File and printer work goes mostly through etape, which decides
 * whether a failure means retry, skip or end.
 */
#include "billing/teletrans.h"

#include <algorithm>

#include "billing/b2.h"
#include "billing/destinations.h"
#include "billing/echanges.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/noemie.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace teletrans {

namespace {

const std::string CRLF = "\r\n";
const char* const Procedure = "Form1.Grille6_MouseDown";
constexpr int64_t CouleurLignesNoemie = 0xD9F1FF; // &HBBGGRR: red 255, green 241, blue 217

// A column of the grid; echelle tells whether ouvrir multiplies its width by coefLargeur or takes
// it as it stands.
struct Colonne6 {
    const char* titre;
    int largeur;
    bool echelle;
};
// The order must follow the Col... constants, by which ouvrir fills the cells and executer chooses
// the action. Rang keeps a width of 1, yet its text is needed: a click reads the rank back from
// it.
const Colonne6 colonnes6[NbColonnes] = {
    {"Destinataire", 800, true}, {"Fichier", 1900, true},   {"Vidage", 500, true},
    {"Bordereau", 700, true},    {"Envoi", 500, true},      {"Rang", 1, false},
    {"Disquette", 800, false},   {"Noémie", 600, true},     {"Impression", 700, true},
    {"U", 200, true},
};

// Positions count from 1: champ(r, 52, 3) reads the characters that renumeroter replaces at offset
// 51.
std::string champ(std::string_view r, int pos, int n) { return fac::zone(r, {pos, n}); }

// In capitals, so that "c:" and "C:" count as the same drive when two paths are compared.
char lecteur(const std::string& chemin) { return chemin.empty() ? ' ' : cp1252::majuscule(chemin[0]); }

// The screen's one failure handler around a step: a busy file shows "Dossier réservé" and
// runs the step again; an access error skips it; a printer error asks whether to end; any
// other failure ends the program after the critical box naming the step's context.
// Returns false when the step was skipped.
bool etape(Contexte& ctx, const std::string& contexte, const std::function<void()>& f)
{
    // A retry runs f again from its start, so a step must bear being run more than once: keep
    // steps small and let them assign results rather than add to them.
    for (;;) {
        int n;
        try {
            f();
            return true;
        } catch (const FinProgramme&) {
            // Passed on untouched, otherwise the handler below would take a wanted end of the
            // program for an ordinary failure.
            throw;
        } catch (...) {
            n = echec::numeroCourant();
        }
        switch (echec::reaction(n)) {
        case echec::Reaction::Occupe:
            ctx.dlg().message(echec::messageReserve() + CRLF + echec::lignesProgramme(Procedure), vb::Critical);
            continue;
        case echec::Reaction::Ignorer:
            return false;
        case echec::Reaction::Imprimante:
            ctx.dlg().message("Imprimante !!!!", vb::Critical);
            if (rogner(ctx.dlg().saisie(std::string(echec::InviteImprimanteQuitter))) == "*")
                throw FinProgramme("abandon à l'imprimante");
            continue;
        default:
            // Nothing leaves the loop after this call: the code counts on fatal not returning.
            echec::fatal(ctx.dlg(), echec::graveDecrit(n, Procedure, contexte));
        }
    }
}

// The work of a single click. executer sets f_, preparer sets w_ and lire sets octets_, and the
// actions read them afterwards, so each action must call the set-up it depends on first.
class Clic {
public:
    Clic(Contexte& ctx, Ecran& e) : ctx_(ctx), e_(e) {}

    void executer(int ligne, int colonne)
    {
        // Common steps.
        if (e_.viderTrace) e_.viderTrace();
        ctx_.etatEcran = 51;
        // The layouts and the tables are reloaded at every click, even one on the head row, before
        // the row is looked at.
        const auto* defs = e_.dispositions ? e_.dispositions : &b2::definitions();
        for (const std::string& m : b2::preparerDispositions(ctx_, *defs)) ctx_.dlg().message(m);
        const std::string signal1 = ctx_.cheminDonnees + "\\tables\\signal1.sss";
        etape(ctx_, signal1, [&] { tables::chargerSignaletique(ctx_); });
        if (!e_.grille6 || ligne < 1 || ligne >= e_.grille6->lignes()) return;
        const Grille& g = *e_.grille6;
        Ligne l{rognerChaine(g.texte(ligne, ColDestinataire)), rognerChaine(g.texte(ligne, ColFichier)),
                rognerChaine(g.texte(ligne, ColRang))};
        // Noted before the columns are told apart: a click on the recipient, file or rank column
        // only selects the file and stops just below.
        ctx_.facturation.destinataireFichierB2 = l.destinataire;
        ctx_.facturation.fichierB2Courant = l.fichier;
        if (colonne == ColDestinataire || colonne == ColFichier || colonne == ColRang) return;
        if (colonne < 0 || colonne >= NbColonnes) return;

        // The grid's texts are not used as a path until they match the place computed for the rank
        // and the current cycle.
        auto f = fichierDeLigne(ctx_, l);
        if (!f) {
            ctx_.dlg().message(messageCheminRefuse(l.fichier, ctx_.cycleCourant), vb::Exclamation, "FACTURATION ");
            return;
        }
        f_ = *f;
        switch (colonne) {
        case ColVidage: vidage(); break;
        case ColBordereau: bordereau(); break;
        // The work folder comes first, then the reading of the B2 file. The two NOEMIE actions
        // don't read that file, so they work even when it is missing.
        case ColEnvoi: if (preparer() && b2Lisible()) envoi(); break;
        case ColNoemie: if (preparer()) demandeNoemie(); break;
        case ColImpression: if (preparer()) impressionNoemie(); break;
        case ColDisquette: disquette(); break;
        case ColU: renumerotation(); break;
        default: break;
        }
    }

private:
    void trace(const std::string& t) { if (e_.trace) e_.trace(t); }

    // The B2 file read whole for an action; false after the action's message when it is
    // missing, empty or not a whole number of records.
    bool lire(bool exigerEntier = true)
    {
        bool vide = false;
        // Missing and empty are treated alike; octets_ is filled only when there is something to
        // read.
        etape(ctx_, f_.chemin, [&] {
            vide = !ctx_.fs().estFichier(f_.chemin) || ctx_.fs().longueur(f_.chemin) == 0;
            if (!vide) octets_ = ctx_.fs().lireTout(f_.chemin);
        });
        if (vide) {
            ctx_.dlg().message("Fichier " + f_.chemin + "vide");
            return false;
        }
        // A file of 300 bytes leaves 44 over and gets the message. vidage passes false and still
        // prints its 2 whole records; the other callers stop.
        if (octets_.size() % 128 != 0) {
            ctx_.dlg().message(messageLongueur(f_.chemin, int64_t(octets_.size())), vb::Critical, "FACTURATION ");
            if (exigerEntier) return false;
        }
        return true;
    }
    bool b2Lisible() { return lire(); }

    void imprimer(const std::string& t)
    {
        // One step for each line, so that a retry after a printer error repeats that line and not
        // the whole print.
        etape(ctx_, f_.chemin, [&] { ctx_.imprimante->imprimer(t); });
    }

    void vidage()
    {
        if (!lire(false)) return;
        const int n = int(octets_.size() / 128);
        if (e_.debutVidage) e_.debutVidage(n);
        Sablier sablier(*ctx_.avancement);
        Imprimante& imp = *ctx_.imprimante;
        etape(ctx_, f_.chemin, [&] {
            imp.setOrientation(Orientation::Paysage);
            imp.setTaille(7);
        });
        imprimer("Liste de contrôle (vidage) "_w + "Fichier " + ctx_.facturation.fichierB2Courant);
        imprimer("");
        imprimer(imp.police() + "  " + nombreTexte(imp.taille()));
        imprimer("");
        imprimer("");
        // Kept from one record to the next, because ligneVidage uses the preceding layout for a
        // record type that has none.
        int disposition = 0;
        for (int k = 1; k <= n; ++k) {
            if (e_.vidage) e_.vidage(k, n);
            ctx_.avancement->rafraichir();
            bool vide = false;
            const std::string l = ligneVidage(ctx_, std::string_view(octets_).substr(size_t(k - 1) * 128, 128),
                                              disposition, vide);
            imprimer(l);
            if (vide) imprimer("");
        }
        if (e_.finVidage) e_.finVidage();
        etape(ctx_, f_.chemin, [&] { imp.finDocument(); });
    }

    void bordereau()
    {
        if (!lire()) return;
        // Without a grid from the screen, the slip is built in the member grid, so the action also
        // runs with no display.
        Grille& g = e_.grid1 ? *e_.grid1 : grilleLocale_;
        bordrecap::BordRecap(ctx_, g, e_.suivi, [&] {
            // With no parameter dialog, retourParam is set to 1 and the run goes on as after an
            // accepted dialog.
            return e_.parametres ? e_.parametres("qdx-75", {}) : (ctx_.retourParam = 1);
        });
    }

    // The set-up of columns 4, 7 and 8.
    bool preparer()
    {
        // No work folder for this rank means the action is refused before anything is created.
        auto w = echanges::dossierTravail(ctx_, f_.rang);
        if (!w) {
            ctx_.dlg().message(messageCheminRefuse(f_.relatif, ctx_.cycleCourant), vb::Exclamation, "FACTURATION ");
            return false;
        }
        w_ = *w;
        etape(ctx_, {}, [&] { echanges::creerDossierTravail(ctx_, w_); });
        if (e_.placerTrace) e_.placerTrace();
        return true;
    }

    void envoi()
    {
        // Only the drive letters are compared: a file on the work folder's drive stays where it
        // is, another one is copied into the work folder.
        if (lecteur(w_) != lecteur(f_.chemin)) {
            const std::string cible = w_ + "\\" + f_.nom;
            etape(ctx_, "transfert" + f_.chemin + "  " + cible, [&] { ctx_.fs().copier(f_.chemin, cible); });
            trace("De \t\t" + f_.chemin);
            trace("Vers \t\t" + cible);
            trace("");
        }
        etape(ctx_, {}, [&] { echanges::ecrire(ctx_, f_.rang, w_, f_.nom, echanges::Sens::Envoi, e_.trace); });
        // Trimmed and compared in capitals, so "ftp " in the parameter also starts the sending.
        if (cp1252::majuscules(rognerChaine(destinations::parametre(ctx_, f_.rang, 17))) == "FTP") envoiFtp();
    }

    void envoiFtp()
    {
        const std::string titre = "ENVOI SERVEUR-FTP";
        ftp::Envoi env;
        std::string dernier;
        etape(ctx_, {}, [&] {
            env = ftp::lireReglages(ctx_);
            dernier = ftp::dernierEnvoye(ctx_);
        });
        // Only one name is remembered, so the question comes when this very file was the last one
        // noted. No is the default button, and any answer but Yes sends nothing.
        if (dernier == f_.nom &&
            ctx_.dlg().message(ftp::questionDejaEnvoye(f_.nom), vb::YesNo + vb::DefaultButton2 + vb::Question, titre) != vb::Yes)
            return;
        const std::string code = ftp::codeDestination(ctx_, ctx_.facturation.destinataireFichierB2);
        // The code is appended to the remote path, so a blank, a separator or an accented letter
        // stops the sending. The unsigned char matters: isalnum is undefined for negative values.
        for (unsigned char c : code)
            if (!std::isalnum(c)) {
                ctx_.dlg().message("Code destinataire incorrect : " + code + CRLF + "Rien n'est envoyé."_w, vb::Exclamation, titre);
                return;
            }
        env.nom = f_.nom;
        // The name and the code are appended without a separator, so the two settings must already
        // end as the paths require.
        env.local += f_.nom;
        env.distant += code;
        const ftp::Options o = ftp::options(ctx_);
        // Handed to the screen, which can run it with its own progress function. It holds
        // references to locals of this method, so it must not be kept after envoiFtp returns.
        auto envoyer = [&](const ftp::Envoi& x, const std::function<bool(int64_t, int64_t)>& progres) {
            ftp::Resultat r;
            std::string octets;
            bool present = true;
            etape(ctx_, {}, [&] {
                present = ctx_.fs().estFichier(x.local);
                if (present) octets = ctx_.fs().lireTout(x.local);
            });
            // A missing local file gives a failed result, with its message, and no call to the
            // server.
            if (!present) {
                r.code = -1;
                r.message = "Fichier " + x.local + " absent : rien n'est envoyé."_w;
            } else {
                Sablier s(*ctx_.avancement);
                r = ftp::envoyer(x, octets, o, progres);
            }
            if (r.reussi) {
                // Noted only after a success, so a failed sending can be tried again without the
                // question about a file already sent.
                etape(ctx_, {}, [&] { ftp::noterEnvoye(ctx_, x.nom); });
                trace("Envoi FTP " + x.local);
                trace("Vers \t\t" + x.serveur + "  " + x.distant + "\\" + x.nom);
                ctx_.dlg().message("Le fichier " + x.nom + " a été envoyé au serveur FTP "_w + x.serveur + ".",
                                   vb::Information, titre);
            } else {
                trace("Envoi FTP " + x.nom + " : échec"_w);
                ctx_.dlg().message(r.message, vb::Exclamation, titre);
            }
            return r;
        };
        if (e_.envoiFtp) e_.envoiFtp(env, envoyer);
        else envoyer(env, {});
    }

    void demandeNoemie()
    {
        // The return's name is derived from the B2 file's name; impressionNoemie derives it the
        // same way and so looks for the file requested here.
        const std::string r = echanges::nomRetour(f_.nom);
        ctx_.dlg().message("Nom du fichier NOEMIE à recevoir : "_w + r);
        etape(ctx_, {}, [&] { echanges::ecrire(ctx_, f_.rang, w_, r, echanges::Sens::Reception, e_.trace); });
    }

    void impressionNoemie()
    {
        const std::string r = echanges::nomRetour(f_.nom);
        std::string chemin = w_ + "\\" + r + ".DP3";
        bool absent = false;
        // An empty return counts as not received.
        etape(ctx_, chemin, [&] { absent = !ctx_.fs().estFichier(chemin) || ctx_.fs().longueur(chemin) == 0; });
        if (absent) {
            if (e_.cacherTrace) e_.cacherTrace();
            ctx_.dlg().message("Le fichier Noémie : "_w + CRLF + CRLF + chemin + CRLF + CRLF + "n'existe pas.", vb::Information,
                               "FACTURATION ");
            return;
        }
        // When the work folder is on another drive, the return is copied beside the B2 file and
        // printed from that copy.
        if (lecteur(w_) != lecteur(f_.dossier)) {
            const std::string copie = f_.dossier + "\\" + r + ".dp3";
            etape(ctx_, chemin, [&] { ctx_.fs().copier(chemin, copie); });
            chemin = copie;
        }
        auto colorier = [](Grille& g) {
            // Colours rows 1, 3, 5 and so on, leaving out the head row and column 0.
            for (int l = 1; l < g.lignes(); l += 2)
                if (g.colonnes() > 1) g.setFond(l, 1, l, g.colonnes() - 1, CouleurLignesNoemie);
        };
        // Reset first, so that an earlier dialog's answer doesn't remain; a result of 0 gives up
        // the printing.
        ctx_.retourParam = 0;
        const int ret = e_.parametres ? e_.parametres("znoe-1", colorier) : (ctx_.retourParam = 1);
        if (ret == 0) return;
        // Read after the dialog, which is where the edition parameters can change.
        const noemie::Mode mode = noemie::mode(ctx_.tabParamEdition[5].valeur);
        if (e_.placerTrace) e_.placerTrace();
        ctx_.dlg().message("Fichier à imprimer "_w + chemin);
        std::string octets;
        etape(ctx_, chemin, [&] { octets = ctx_.fs().lireTout(chemin); });
        const noemie::Blocs b = noemie::decouper(octets);
        // Despite its name, complete set to true brings the anomaly message; the printing then
        // goes on with the blocks that were cut.
        if (b.complete) ctx_.dlg().message(noemie::messageAnomalie(), vb::Critical, "Retour NOEMIE");
        ctx_.dlg().message(nombreTexte(int64_t(b.blocs.size())) + "  blocs");
        if (e_.viderTrace) e_.viderTrace();
        // editer knows neither printer nor screen: it hands its lines to these two functions, one
        // for the paper and one for the trace.
        noemie::Sortie s;
        s.imprimer = [&](const std::string& l) { etape(ctx_, chemin, [&] { ctx_.imprimante->imprimer(l); }); };
        s.liste = [&](const std::string& l) {
            trace(l);
            ctx_.avancement->rafraichir();
        };
        {
            Sablier sablier(*ctx_.avancement);
            noemie::editer(b.blocs, mode, r, s);
        }
        etape(ctx_, chemin, [&] { ctx_.imprimante->finDocument(); });
        ctx_.dlg().message("FIN EDITION " + nombreTexte(int64_t(b.blocs.size()) + 1));
    }

    void disquette()
    {
        if (!lire()) return;
        const std::string signal1 = ctx_.cheminDonnees + "\\tables\\signal1.sss";
        ctx_.dlg().message(f_.chemin);
        etape(ctx_, signal1, [&] { ctx_.fs().copier(f_.chemin, "C:\\" + f_.nom); });
        if (ctx_.dlg().message("Le fichier " + f_.nom + " a été copié à la racine C:\\"_w + CRLF + CRLF +
                                   "Souhaitez-vous le copier sur une disquette ?",
                               vb::YesNo + vb::DefaultButton2 + vb::Question) != vb::Yes)
            return;
        ctx_.dlg().message("Inserez une disquette", vb::Information);
        // The installation may name a support that stands for drive A. It is attached before the
        // test below, which would otherwise not see it.
        const std::string support = ctx_.installation ? ctx_.installation->lire("lecteurs/a") : std::string();
        if (!support.empty()) ctx_.fs().associerLecteur('a', support);
        // Tested beforehand, so that a missing diskette gets its own message instead of going
        // through the failure handler.
        if (!ctx_.fs().estDossier("A:\\")) {
            ctx_.dlg().message("Lecteur A:\\ absent : aucune disquette ni aucun support n'y est monté."_w + CRLF +
                                   "Le fichier reste copié à la racine C:\\"_w,
                               vb::Exclamation, "COPIE DE FICHIER");
            return;
        }
        etape(ctx_, signal1, [&] { ctx_.fs().copier(f_.chemin, "A:\\" + f_.nom); });
        ctx_.dlg().message("Le fichier a été copié correctement"_w, vb::Information, "COPIE DE FICHIER");
    }

    void renumerotation()
    {
        if (!lire()) return;
        if (ctx_.dlg().message("Sûr de continuer ?"_w + CRLF + f_.chemin, vb::YesNo + vb::DefaultButton2) != vb::Yes) return;
        // The last letter of the file's name gives its number in the guide, the first letter of
        // the table being 1.
        const size_t p = destinations::alphabetDestinations.find(cp1252::majuscule(f_.nom.back()));
        const int t = int(p) + 1; // the builder's names end with a letter of the table
        // Renumbering is done on a copy in memory; the file is overwritten only after the new
        // first number has been shown.
        std::string octets = octets_;
        const Renumerotation r = renumeroter(octets);
        const std::string tete = f_.chemin + CRLF + "Cycle " + ctx_.cycleCourant + CRLF;
        ctx_.dlg().message(tete + "Nouveau premier numéro de lot "_w + nombreTexte(r.premier));
        etape(ctx_, f_.chemin, [&] { ctx_.fs().ecrireTout(f_.chemin, octets); });
        ctx_.dlg().message(tete + "Nouveau dernier numéro de lot "_w + nombreTexte(r.prochain - 1) + CRLF +
                           "Attention notez prochain n° de lot "_w + nombreTexte(r.prochain));

        // The number that follows this file's last lot becomes the first lot of the next cycle, in
        // that cycle's slot of the guide.
        const int suivant = int(valeur(ctx_.cycleCourant)) + 1;
        bool ecrit = false;
        etape(ctx_, f_.chemin, [&] {
            if (suivant < guidefac::PremierCycle || suivant > guidefac::DernierCycle) return;
            // The lock covers the reading, the change and the writing of the slot, so that another
            // station can't change it in between.
            auto g = ctx_.fs().ouvrir(guidefac::chemin(ctx_), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
            const int64_t pos = guidefac::positionSlot(suivant);
            // Slots are only added at the end: a slot beyond it would leave a hole.
            if (pos - 1 > g->longueur()) return;
            std::string slot = g->lire(pos, guidefac::TailleSlot);
            // A slot just being added reads back short, so it is filled with blanks to its full
            // size before the lot is placed.
            slot.resize(guidefac::TailleSlot, ' ');
            // Taken modulo 1000, as in the B2 file: after lot 999 the number noted is 0.
            guidefac::ecrirePremierLot(slot, t, int(r.prochain % 1000));
            g->ecrire(pos, slot);
            // Set last, so that a slot out of range, a hole or a skipped step leads to the message
            // that nothing was noted.
            ecrit = true;
        });
        if (ecrit) ctx_.dlg().message("Modification terminée"_w);
        else ctx_.dlg().message(guidefac::messageNonAutorise(std::to_string(suivant)) + CRLF +
                                    "Le prochain numéro de lot n'est pas noté dans le guide."_w,
                                vb::Exclamation);
        // The copy goes where the builder put it, so that no older copy stays there.
        etape(ctx_, f_.chemin, [&] {
            ctx_.fs().creerDossiers(f_.copie.substr(0, f_.copie.rfind('\\')));
            ctx_.fs().copier(f_.chemin, f_.copie);
        });
    }

    Contexte& ctx_;
    Ecran& e_;
    FichierB2 f_;
    std::string w_;
    std::string octets_;
    Grille grilleLocale_;
};

} // namespace

// A missing file gives an empty list that is not marked as damaged, and ouvrir reports it as
// empty.
Liste lireListe(Contexte& ctx, const std::string& cycle)
{
    Liste l;
    const std::string c = guidefac::cheminFacture(ctx, cycle, 'F');
    if (!ctx.fs().estFichier(c)) return l;
    const std::string o = ctx.fs().lireTout(c);
    l.longueur = int64_t(o.size());
    l.endommagee = o.size() % fac::LongEntreeF != 0;
    for (size_t p = 0; p + fac::LongEntreeF <= o.size(); p += fac::LongEntreeF) {
        const std::string_view e = std::string_view(o).substr(p, fac::LongEntreeF);
        // An entry that can't be parsed is still listed, from its raw fields, so that the user
        // sees it; a click on it has to pass fichierDeLigne like any other.
        if (auto x = fac::lireEntree(e))
            l.lignes.push_back({rognerChaine(x->regimeCaisse), x->chemin, std::to_string(x->rang)});
        else
            l.lignes.push_back({rognerChaine(fac::zone(e, {1, 5})), rognerChaine(fac::zone(e, {9, 30})),
                                rognerChaine(fac::zone(e, {63, 2}))});
    }
    return l;
}

// Gives the file of a row only when its path is the one computed for its rank in the current
// cycle, so a list left from another cycle or a changed row yields nothing.
std::optional<FichierB2> fichierDeLigne(const Contexte& ctx, const Ligne& l)
{
    // Digits only: valeur alone would not tell an unreadable rank from a real one.
    if (l.rang.empty() || l.rang.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const int rang = int(valeur(l.rang));
    auto p = destinations::placeB2(ctx, rang, ctx.cycleCourant);
    // Case is ignored, but the path kept below is written as in the row.
    if (!p || cp1252::majuscules(l.fichier) != cp1252::majuscules(p->relatif)) return std::nullopt;
    FichierB2 f;
    f.rang = rang;
    f.relatif = l.fichier;
    f.chemin = destinations::racineSite(ctx).racine + l.fichier;
    const size_t s = f.chemin.rfind('\\');
    f.nom = f.chemin.substr(s + 1);
    f.dossier = f.chemin.substr(0, s);
    f.copie = p->copie;
    return f;
}

std::string messageCheminRefuse(const std::string& chemin, const std::string& cycle)
{
    return "Le fichier " + chemin + " de la liste n'est pas un fichier des LOTS B2 du cycle " + cycle + CRLF +
           "Rien n'est fait : reprendre les opérations à LOTS B2"_w;
}

std::string messageLongueur(const std::string& chemin, int64_t longueur)
{
    return "Erreur très grave fichier "_w + chemin + "  non conforme" + CRLF + "longueur" + nombreTexte(longueur) +
           " : pas un multiple de 128" + CRLF + "Reprendre les opérations à LOTS B2"_w;
}

// Writes a record as its fields, each followed by "-". disposition goes in as the layout of the
// preceding record and comes out as this one's, so records must be passed in file order with the
// same variable.
std::string ligneVidage(const Contexte& ctx, std::string_view r, int& disposition, bool& videApres)
{
    const char c = r.empty() ? ' ' : r[0];
    const bool chiffre = c >= '0' && c <= '9';
    // A first character that is not a digit, or an empty record, is treated as type 0 and takes
    // layout 0.
    switch (chiffre ? c : '0') {
    case '0': disposition = 0; break;
    case '1': disposition = 1; break;
    case '2': disposition = 2; break;
    case '3': disposition = 3; break;
    case '5': disposition = 4; break;
    case '6': disposition = 5; break;
    case '9': disposition = 6; break;
    default: break; // 4, 7, 8: none in a B2 file; the layout of the record before
    }
    const char t = chiffre ? c : '0';
    videApres = t == '0' || t == '1' || t == '5' || t == '6' || t == '9';
    std::string l;
    // Type 3 with "S" at position 39 has its own cut, covering positions 1 to 66 without a gap.
    // disposition is already 3 here, so a following record without a layout still finds it.
    if (c == '3' && champ(r, 39, 1) == "S") {
        static const int coupes[][2] = {{1, 1},   {2, 9},  {11, 14}, {25, 2}, {27, 3}, {30, 9}, {39, 1},
                                        {40, 2},  {42, 9}, {51, 1},  {52, 2}, {54, 6}, {60, 6}, {66, 1}};
        for (const auto& z : coupes) l += champ(r, z[0], z[1]) + "-";
        return l;
    }
    const auto& f = ctx.facturation;
    size_t pos = 1;
    for (int k = 1; k <= f.nbChampsB2[size_t(disposition)] && k < int(f.tabLongueursB2[0].size()); ++k) {
        // Keeps a negative or oversized width from the table from moving pos backwards or far past
        // the record.
        const int w = std::clamp(f.tabLongueursB2[size_t(disposition)][size_t(k)], 0, 128);
        // A field beyond the end of the record is empty but still gets its "-", so the number of
        // columns stays the same.
        l += (pos <= r.size() ? std::string(r.substr(pos - 1, size_t(w))) : std::string()) + "-";
        pos += size_t(w);
    }
    return l;
}

std::vector<std::string> lignesVidage(const Contexte& ctx, std::string_view octets)
{
    // Gives the record lines that vidage prints, with the same blank lines, but without a printer;
    // a partial record at the end is left out.
    std::vector<std::string> r;
    int disposition = 0;
    for (size_t p = 0; p + 128 <= octets.size(); p += 128) {
        bool vide = false;
        r.push_back(ligneVidage(ctx, octets.substr(p, 128), disposition, vide));
        if (vide) r.emplace_back();
    }
    return r;
}

Renumerotation renumeroter(std::string& o)
{
    Renumerotation r;
    int64_t dernier = 0;
    // Each type 6 record overwrites the number before it, so the last one in the file counts, even
    // if an earlier one is higher.
    for (size_t p = 0; p + 128 <= o.size(); p += 128)
        if (o[p] == '6') dernier = valeur(champ(std::string_view(o).substr(p, 128), 52, 3));
    // A damaged trailer ("-5") starts the numbering at 1, as a file without any.
    r.premier = r.prochain = std::max<int64_t>(dernier, 0) + 1;
    // With 12 in the last type 6 record and three lots, the lots become 13, 14 and 15 and prochain
    // ends at 16. A second run would start at 16, so each run moves the numbers on.
    for (size_t p = 0; p + 128 <= o.size(); p += 128) {
        // Only the text wraps: 1000 is written "000" while prochain itself goes on counting.
        const std::string lot = zeros(r.prochain % 1000, 3);
        if (o[p] == '1') {
            o.replace(p + 19, 3, lot);
        } else if (o[p] == '6') {
            o.replace(p + 51, 3, lot);
            // Advanced only after the type 6 record, so that it carries the same number as the
            // type 1 record opening its lot.
            ++r.prochain;
        } else if (o.compare(p, 3, "999") == 0) {
            r.etablissement = o.substr(p + 10, 9);
        }
    }
    return r;
}

bool ouvrir(Contexte& ctx, Ecran& e)
{
    if (e.preparer) e.preparer();
    if (e.grille6) {
        Grille& g = *e.grille6;
        // Rebuilt at each opening, so that no row of an earlier cycle remains.
        g = Grille(1, NbColonnes, 1, 0);
        for (int c = 0; c < NbColonnes; ++c) {
            const Colonne6& k = colonnes6[c];
            g.setTexte(0, c, cp1252::depuisUtf8(k.titre));
            g.setLargeurColonne(c, int(k.echelle ? arrondi(k.largeur * ctx.coefLargeur) : k.largeur));
            g.setAlignementColonne(c, aligne::GaucheCentre);
        }
    }
    const std::string chemin = guidefac::cheminFacture(ctx, ctx.cycleCourant, 'F');
    const Liste l = lireListe(ctx, ctx.cycleCourant);
    // With nothing to list, etatEcran stays as it was and the screen is not shown.
    if (l.lignes.empty()) {
        ctx.dlg().message("Fichier  <<" + chemin + ">>  vide", vb::Information, "FACTURATION ");
        ctx.dlg().message("Reprendre les opérations à LOTS B2"_w);
        if (e.logo) e.logo();
        return false;
    }
    // Only a warning: the whole entries are listed all the same.
    if (l.endommagee)
        ctx.dlg().message("Fichier  <<" + chemin + ">>  endommagé : longueur"_w + nombreTexte(l.longueur) +
                              ", pas un multiple de 64" + CRLF + "Seules les entrées entières sont listées."_w,
                          vb::Exclamation, "FACTURATION ");
    if (e.grille6) {
        Grille& g = *e.grille6;
        for (const Ligne& x : l.lignes) {
            // The action columns stay empty; they serve only as places to click.
            std::vector<std::string> cellules(NbColonnes);
            cellules[ColDestinataire] = x.destinataire;
            cellules[ColFichier] = x.fichier;
            cellules[ColRang] = x.rang;
            g.ajouterLigne(std::move(cellules));
        }
        // Row 1 exists here, since an empty list has already returned.
        g.allerA(1, 1);
    }
    ctx.etatEcran = 21;
    if (e.montrer) e.montrer();
    return true;
}

void clic(Contexte& ctx, Ecran& e, int ligne, int colonne)
{
    // A new object for each click, so no path or content of an earlier file can reach this one.
    Clic(ctx, e).executer(ligne, colonne);
}

} // namespace teletrans
