/*
 * Chooses the printer, sets its orientation and font, and prints the font samples, always through
 * the one printer that the context may hold. Listing and selecting accept a context without a
 * printer and give an empty or false result, while the functions that set up or print go through
 * imp, which throws. Font names are compared in upper case, so callers turn a name into capitals
 * before looking for a word in it. reglageImpression tries fonts in order and keeps the first one
 * whose real size suits; a printer failure leaves it as an exception, whereas pageEssaiPolices
 * hands each pass to the shared printer convention.
 */
#include "reftables/impression.h"

#include <algorithm>
#include <cstdio>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "contexte/contexte.h"

namespace impression {

namespace {

Imprimante& imp(Contexte& ctx)
{
    if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
    return *ctx.imprimante;
}

bool contient(const std::string& majuscule, const char* mot)
{
    // Case-sensitive search: the text must already be in capitals, as must the word looked for.
    return majuscule.find(mot) != std::string::npos;
}

// The first font of the list that the filter takes, or "".
template <class Filtre>
std::string premiere(const std::vector<std::string>& polices, Filtre f)
{
    for (const auto& p : polices)
        if (f(cp1252::majuscules(p))) return p;
    return {};
}

} // namespace

std::vector<std::string> imprimantes(Contexte& ctx)
{
    return ctx.imprimante ? ctx.imprimante->imprimantes() : std::vector<std::string>{};
}

std::string imprimanteCourante(Contexte& ctx)
{
    // Until a printer has been chosen its name is empty, and the system's default stands in for
    // it.
    if (!ctx.imprimante) return {};
    const std::string& n = ctx.imprimante->nomImprimante();
    return n.empty() ? ctx.imprimante->imprimanteParDefaut() : n;
}

bool selectionner(Contexte& ctx, const std::string& nom)
{
    if (!ctx.imprimante || nom.empty()) return false;
    auto l = ctx.imprimante->imprimantes();
    // The name must match an installed one exactly; otherwise the printer in use stays as it was.
    if (std::find(l.begin(), l.end(), nom) == l.end()) return false;
    ctx.imprimante->choisirImprimante(nom);
    return true;
}

void reglageImpression(Contexte& ctx, const std::string& orientation, const std::string& taille)
{
    Imprimante& p = imp(ctx);
    // The document under way is closed before the settings change, so they apply to the next one.
    if (p.documentEnCours()) p.finDocument();
    p.setGras(false);
    const std::string o = cp1252::majuscules(orientation);
    p.setOrientation(o == "H" ? Orientation::Paysage : Orientation::Portrait);
    const double demandee = valeurDecimale(taille);
    // A size the printer cannot take is the user's typing, not a printer failure.
    if (!(demandee > 0)) throw ErreurSysteme(5, {}, "taille de police");

    const auto polices = p.polices();
    double obtenue = 0;
    // Sets the font and size, then reads back the size the printer really gives. The limit counts
    // only when the size asked for is within it: upright with a limit of 7, asking 6.5 and getting
    // 7.2 is refused, while asking 9 is accepted whatever comes back. An orientation other than V
    // or H has no limit at all.
    auto essayer = [&](const std::string& police, double seuilV, double seuilH) {
        if (police.empty()) return false;
        p.setPolice(police);
        p.setTaille(demandee);
        obtenue = p.taille();
        if (o == "V" && demandee <= seuilV && obtenue > seuilV) return false;
        if (o == "H" && demandee <= seuilH && obtenue > seuilH) return false;
        return true;
    };
    std::string simple = premiere(polices, [](const std::string& u) {
        return contient(u, "COURIER") && !contient(u, "NEW") && !contient(u, "EURO");
    });
    // Success leaves the printer set with this font and size, so there is nothing more to do.
    if (essayer(simple, 7, 8)) return;
    std::string nouvelle = premiere(polices, [](const std::string& u) {
        return contient(u, "COURIER") && contient(u, "NEW") && !contient(u, "EURO");
    });
    // Courier New is allowed half a point more than the plain Courier in both orientations.
    if (essayer(nouvelle, 7.5, 8.5)) return;
    // The size obtained is that of the last font tried; it is still 0 when neither kind of Courier
    // is installed.
    ctx.dlg().message("Police " + p.police() + " Taille demandée "_w + texteTaille(demandee) + "  Taille obtenue " +
                          texteTaille(obtenue) + " Aucune police courier adaptée !!!!!!!"_w,
                      vb::OKOnly);
}

namespace {

void echantillon(Imprimante& p, const std::string& police)
{
    p.setPolice(police);
    p.imprimer(p.nomImprimante());
    p.imprimer();
    p.imprimer("Police " + police);
    p.imprimer();
    // Ten sizes, half a point apart: i = 0 gives 6 and i = 9 gives 10.5.
    for (int i = 0; i < 10; ++i) {
        double t = 6 + 0.5 * i;
        p.setTaille(t);
        p.imprimer("Taille " + texteTaille(t) + std::string(70, '+'));
        p.imprimer();
    }
}

void troisLignes(Imprimante& p)
{
    for (int i = 0; i < 3; ++i) p.imprimer();
}

void passe(Imprimante& p, Orientation o)
{
    p.setOrientation(o);
    for (const auto& police : p.polices()) {
        std::string u = cp1252::majuscules(police);
        bool courier = contient(u, "COURIER"), nouveau = contient(u, "NEW");
        // A plain Courier prints its sample and then three blank lines, a Courier New the blank
        // lines first. A font with NEW but no COURIER in its name, such as Times New Roman, adds
        // only the blank lines.
        if (courier && !nouveau) {
            echantillon(p, police);
            troisLignes(p);
        } else if (courier && nouveau) {
            troisLignes(p);
            echantillon(p, police);
        } else if (nouveau) {
            troisLignes(p);
        }
    }
    p.finDocument();
}

} // namespace

void pageEssaiPolices(Contexte& ctx)
{
    Imprimante& p = imp(ctx);
    if (p.documentEnCours()) p.finDocument();
    // Each pass is a document of its own (a PDF file each).
    p.setTitreDocument("Essai des polices");
    for (Orientation o : {Orientation::Portrait, Orientation::Paysage}) {
        // Each orientation has its own call, so a failure in landscape does not print the portrait
        // pass again.
        echec::avecImprimante(ctx.dlg(), [&] {
            try {
                passe(p, o);
            } catch (const ErreurSysteme&) {
                // the pass starts again from a clean document
                try { p.annulerDocument(); } catch (const ErreurSysteme&) {}
                // Rethrown so that avecImprimante learns of the failure. The inner catch has
                // already ended, so this is the first error and not one raised by the cancelling.
                throw;
            }
        });
    }
}

bool estErreurImprimante(int n) { return echec::estErreurImprimante(n); }

void signalerErreurImprimante(Contexte& ctx, const ErreurSysteme& e)
{
    ctx.dlg().message(echec::imprimante(e.numero()), vb::OKOnly + vb::Critical);
    std::string r = ctx.dlg().saisie(std::string(echec::InviteImprimante));
    // The answer is trimmed first, so a star typed with blanks around it also ends the program.
    if (rognerChaine(r) == "*") throw FinProgramme("abandon à l'imprimante");
}

std::string texteTaille(double t) { return nombreTexte(t); }

} // namespace impression
