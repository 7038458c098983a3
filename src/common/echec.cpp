/*
 * Sorts error numbers into reactions, builds the texts of the failure boxes and runs steps that
 * may have to be repeated. avecImprimante and avecOccupe each catch only their own kind of
 * ErreurSysteme and rethrow the others, so a step can fail for another reason without being
 * retried. Ending the program is itself an exception, FinProgramme, which passes through handlers
 * written for ErreurSysteme. Any step handed to these loops starts again from its beginning and
 * must stand being run more than once.
 */
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"

#include <chrono>
#include <new>
#include <thread>

namespace echec {

Reaction reaction(int n)
{
    switch (n) {
    case err::FichierIntrouvable:
    case err::CheminIntrouvable: return Reaction::Absent;
    case err::AccesChemin: return Reaction::Ignorer;
    case err::PermissionRefusee: return Reaction::Occupe;
    // Uses the same test as avecImprimante, so both agree on what a printer failure is.
    default: return estErreurImprimante(n) ? Reaction::Imprimante : Reaction::Fatal;
    }
}

bool estErreurImprimante(int n)
{
    return n == 24 || n == 25 || n == 27 || n == err::ErreurES || n == err::Imprimante;
}

int numeroDe(std::exception_ptr e)
{
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. A null pointer throws
        // nothing and, like an unknown type, ends at the 5 below.
        if (e) std::rethrow_exception(e);
    } catch (const ErreurSysteme& x) {
        return x.numero();
    } catch (const std::bad_alloc&) {
        return 7;
    } catch (...) {
    }
    return 5;
}

int numeroCourant()
{
    return numeroDe(std::current_exception());
}

namespace {
// A string_view cannot be joined to a std::string with +, hence this short conversion.
std::string s(std::string_view v) { return std::string(v); }
}

std::string lignesProgramme(std::string_view procedure, std::string_view nom)
{
    return "- Programme : " + s(nom) + ".exe" + s(CRLF) + "- Procedure : " + s(procedure);
}

std::string absent(std::string_view chemin, std::string_view procedure, std::string_view nom)
{
    return "Fichier ou répertoire "_w + s(chemin) + " absent." + s(CRLF) + lignesProgramme(procedure, nom);
}

std::string grave(int n, std::string_view procedure, std::string_view nom)
{
    return "Veuillez noter : " + s(CRLF) + s(CRLF) + "Erreur grave n° : "_w + nombreTexte(int64_t(n)) +
           s(CRLF) + lignesProgramme(procedure, nom);
}

std::string graveDecrit(int n, std::string_view procedure, std::string_view contexte,
                        std::string_view nom)
{
    std::string debut = contexte.empty() ? "Veuillez noter : " : s(contexte) + "  Veuillez noter : ";
    return debut + s(CRLF) + s(CRLF) + "Erreur grave n° : "_w + nombreTexte(int64_t(n)) + s(CRLF) +
           descriptionErreur(n) + s(CRLF) + lignesProgramme(procedure, nom);
}

std::string bloquante(int n)
{
    return "Erreur bloquante " + nombreTexte(int64_t(n)) + " " + descriptionErreur(n);
}

std::string bloquante(std::string_view contexte, int n)
{
    return s(contexte) + "   Erreur bloquante " + nombreTexte(int64_t(n)) + " " + descriptionErreur(n);
}

std::string marqueurs(std::string_view piege, std::string_view ligne)
{
    return "Piège = "_w + s(piege) + s(CRLF) + "LigneErreur$ = " + s(ligne);
}

std::string etapes(std::string_view chemin, std::string_view piege, std::string_view ligne)
{
    return s(chemin) + "  Veuillez notez : " + s(CRLF) + s(CRLF) + marqueurs(piege, ligne);
}

std::string imprimante(int n)
{
    return "Imprimante !!!! " + nombreTexte(int64_t(n)) + " " + descriptionErreur(n);
}

void fatal(Dialogues& d, const std::string& texte, const std::string& titre)
{
    d.message(texte, vb::OKOnly + vb::Critical, titre);
    // Thrown only once the box has been closed. The box takes the text in Windows-1252, while the
    // exception carries it in UTF-8.
    throw FinProgramme(cp1252::versUtf8(texte));
}

void avecImprimante(Dialogues& d, const std::function<void()>& etape, std::string_view invite,
                    bool avecErreur)
{
    for (;;) {
        try {
            etape();
            return;
        } catch (const ErreurSysteme& e) {
            if (!estErreurImprimante(e.numero())) throw;
            d.message(avecErreur ? imprimante(e.numero()) : std::string("Imprimante !!!!"),
                      vb::OKOnly + vb::Critical);
            std::string r = d.saisie(std::string(invite));
            // Blanks around the star are ignored, and an empty answer means another try. Thrown
            // inside the handler, FinProgramme is not caught by this loop and goes straight to the
            // caller.
            if (rogner(r) == "*") throw FinProgramme("abandon à l'imprimante");
        }
    }
}

std::string messageOccupe() { return "Fichier occupé "_w; }
std::string messageReserve() { return "Dossier réservé"_w; }

void avecOccupe(Dialogues& d, const std::function<void()>& etape, const std::string& message,
                int boutons, int attenteMs)
{
    using horloge = std::chrono::steady_clock;
    for (;;) {
        // Each box is followed by a fresh waiting period. The steady clock keeps it right even if
        // the workstation's time is changed.
        const auto limite = horloge::now() + std::chrono::milliseconds(attenteMs);
        for (;;) {
            try {
                etape();
                return;
            } catch (const ErreurSysteme& e) {
                if (e.numero() != err::PermissionRefusee) throw;
            }
            // Tested after an attempt, so the step runs at least once, and with attenteMs at 0 the
            // box follows the first refusal. With 100 ms and pauses of 15 ms, there are at most 8
            // attempts before a box.
            if (horloge::now() >= limite) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        // The answer is not looked at: whatever the buttons, the loop goes on until the step
        // passes or fails with another error.
        d.message(message, boutons);
    }
}

} // namespace echec
