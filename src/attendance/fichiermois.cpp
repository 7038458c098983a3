/*
 * Maps month files to 38-byte records and runs the attendance writes under a file lock. The three
 * lock writers at the end share one path: avecAttenteVerrou runs a lambda that opens the file with
 * VerrouEcriture, reads what it needs, writes and lets the file go, so a retry starts from a new
 * read. Results leave the lambda through captured variables, and the caller gets an empty optional
 * when the user gave up. MoisEndommage, and system errors other than PermissionRefusee, go
 * straight through to the caller.
 */
#include "attendance/fichiermois.h"

#include <chrono>
#include <thread>

#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

// ---------------------------------------------------------------- EnregAD

EnregAD::EnregAD(std::string_view o) : octets(o.substr(0, TAILLE_AD))
{
    // The substr above cuts a longer input and this pads a shorter one, so 30 bytes get 8 blanks.
    // The fixed offsets of code() and setCode() count on the full length.
    octets.resize(TAILLE_AD, ' ');
}

int64_t EnregAD::numero() const { return valeur(numeroTexte()); }
int64_t EnregAD::section() const { return valeur(sectionTexte()); }

void EnregAD::setSection(std::string_view texte)
{
    // The replace below puts s in the place of two bytes, so s has to be exactly two long: any
    // other length would shift the 31 day codes behind it.
    std::string s = aGauche(texte, 2);
    octets.replace(5, 2, s);
}

EnregAD EnregAD::nouveau(int64_t numero, int64_t section, std::string_view codes)
{
    // Starts from 38 blanks, so days past the end of codes stay blank, and codes beyond the 31st
    // are ignored. Case 123, section 4 and codes "PA" give "123  4 PA" followed by 29 blanks.
    EnregAD e;
    e.octets.replace(0, 5, aGauche(std::to_string(numero), 5));
    e.octets.replace(5, 2, aGauche(std::to_string(section), 2));
    for (size_t i = 0; i < codes.size() && i < size_t(NB_JOURS_AD); ++i) e.octets[7 + i] = codes[i];
    return e;
}

EnregAD EnregAD::depuisLigne(std::string_view numero, std::string_view section,
                             const std::vector<std::string>& jours)
{
    // Going through the numeric value drops leading zeros: "00123" becomes 123 and is stored as
    // "123  ".
    EnregAD e = nouveau(valeur(numero), valeur(section), {});
    // jours[0] is day 1. An empty cell leaves the blank already there, and a longer text gives
    // only its first character.
    for (size_t d = 0; d < jours.size() && d < size_t(NB_JOURS_AD); ++d)
        if (!jours[d].empty()) e.octets[7 + d] = jours[d][0];
    return e;
}

// A number of 0 is what estEmplacementVide tests. The slot keeps its 38 bytes, so the records
// after it keep their numbers.
EnregAD EnregAD::emplacementVide() { return nouveau(0, 0, {}); }

// ---------------------------------------------------------------- errors

MoisEndommage::MoisEndommage(std::string chemin, int64_t longueur)
    : std::runtime_error("month file of damaged length"), chemin_(std::move(chemin)),
      longueur_(longueur)
{
}

std::string MoisEndommage::message(bool avecLongueur) const
{
    std::string m = "Erreur très grave fichier "_w + chemin_;
    if (avecLongueur) m += "  " + std::to_string(longueur_);
    return m;
}

// ---------------------------------------------------------------- paths

std::string dossierDecennie(const Contexte& ctx, int annee)
{
    // The first three digits of the year name the folder: 2024 gives "base202", shared by 2020 to
    // 2029.
    return Disque::joindre(ctx.cheminDonnees, "base" + zeros(annee, 4).substr(0, 3));
}

std::string cheminMois(const Contexte& ctx, int annee, int mois)
{
    // Zero padding keeps the name at a fixed width: year 2024 and month 3 give "AD202403" before
    // the extension.
    return Disque::joindre(dossierDecennie(ctx, annee),
                           "AD" + zeros(annee, 4) + zeros(mois, 2) + "." + ctx.extCible);
}

std::string cheminMoisCourant(const Contexte& ctx)
{
    return cheminMois(ctx, int(valeur(ctx.anneeCourante)), int(valeur(ctx.moisCourant)));
}

// ---------------------------------------------------------------- whole files

std::vector<EnregAD> decouperMois(std::string_view contenu)
{
    std::vector<EnregAD> r;
    r.reserve(contenu.size() / TAILLE_AD);
    // With 80 bytes, records are cut at 0 and 38; then 76 + 38 exceeds 80 and the loop stops.
    for (size_t p = 0; p + TAILLE_AD <= contenu.size(); p += TAILLE_AD)
        r.emplace_back(contenu.substr(p, TAILLE_AD));
    return r;
}

std::string assemblerMois(const std::vector<EnregAD>& enregs)
{
    std::string s;
    s.reserve(enregs.size() * TAILLE_AD);
    for (const auto& e : enregs) s += e.octets;
    return s;
}

FichierMois::FichierMois(Disque& disque, const std::string& chemin, Acces acces, Partage partage)
    : fichier_(disque.ouvrir(chemin, acces, partage))
{
}

void FichierMois::verifierLongueur() const
{
    // Read once, so the length carried by the exception is the one that failed the test.
    int64_t l = longueur();
    if (!longueurMoisSaine(l)) throw MoisEndommage(chemin(), l);
}

std::vector<EnregAD> FichierMois::lireTout()
{
    verifierLongueur();
    return decouperMois(fichier_->lire(1, size_t(longueur())));
}

EnregAD FichierMois::lire(int64_t k)
{
    // Record 0 would start at byte -37, so it is refused before a position is worked out from it.
    if (k < 1) throw ErreurSysteme(err::NomFichierIncorrect, chemin());
    return EnregAD(fichier_->lireEnreg(k, TAILLE_AD));
}

void FichierMois::ecrire(int64_t k, const EnregAD& e)
{
    if (k < 1) throw ErreurSysteme(err::NomFichierIncorrect, chemin());
    fichier_->ecrireEnreg(k, e.octets);
}

int64_t FichierMois::ajouter(const EnregAD& e)
{
    verifierLongueur();
    // The division rounds down: at 80 bytes k would be 3, and its write at byte 77 would land on
    // the 4 stray bytes. The check above throws before that.
    int64_t k = nbEnregs() + 1;
    ecrire(k, e);
    return k;
}

std::vector<EnregAD> lireMois(Disque& disque, const std::string& chemin, bool creer)
{
    FichierMois f(disque, chemin, creer ? Acces::LectureEcriture : Acces::Lecture, Partage::Partage);
    return f.lireTout();
}

// ---------------------------------------------------------------- writes under the lock

bool avecAttenteVerrou(Contexte& ctx, const std::function<void()>& operation, bool avecAbandon)
{
    using horloge = std::chrono::steady_clock;
    // One turn of this loop is one waiting period, and OK in the box starts another with a new
    // time limit. The inner loop tries before it looks at the clock, so the operation runs at
    // least once even with a wait of 0.
    for (;;) {
        auto limite = horloge::now() + std::chrono::milliseconds(ctx.presences.attenteVerrouMs);
        for (;;) {
            try {
                operation();
                return true;
            } catch (const ErreurSysteme& e) {
                // Only a refused permission counts as a busy file; another error would not pass by
                // waiting. Since the operation can run many times, it must be able to start again
                // from its beginning.
                if (e.numero() != err::PermissionRefusee) throw;
            }
            // Another workstation holds the file for one operation: a few milliseconds.
            if (horloge::now() >= limite) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        int r = ctx.dlg().message("Patientez Fichier ou Dossier réservé !!! "_w,
                                  avecAbandon ? vb::OKCancel : vb::OKOnly);
        // Without avecAbandon the answer is not looked at: the loop then ends only by success or
        // by another exception, and false is never returned.
        if (avecAbandon && r != vb::OK) return false;
    }
}

std::optional<EnregAD> modifierEnreg(Contexte& ctx, const std::string& chemin, int64_t k,
                                     const std::function<void(EnregAD&)>& modifier)
{
    EnregAD resultat;
    bool fait = avecAttenteVerrou(ctx, [&] {
        // f lives inside the lambda, so the lock is not held during the pauses between tries or
        // while the message box is open.
        FichierMois f(ctx.fs(), chemin, Acces::LectureEcriture, Partage::VerrouEcriture);
        EnregAD e = f.lire(k);
        // Each try hands modifier a newly read record, so changes from a failed try are not
        // carried over. Anything modifier does outside the record may be done more than once.
        modifier(e);
        f.ecrire(k, e);
        resultat = e;
    });
    if (!fait) return std::nullopt;
    return resultat;
}

std::optional<std::vector<EnregAD>> modifierMois(
    Contexte& ctx, const std::string& chemin,
    const std::function<void(std::vector<EnregAD>&)>& modifier)
{
    std::vector<EnregAD> resultat;
    bool fait = avecAttenteVerrou(ctx, [&] {
        FichierMois f(ctx.fs(), chemin, Acces::LectureEcriture, Partage::VerrouEcriture);
        std::vector<EnregAD> lus = f.lireTout();
        // lus stays as read, to tell below which records modifier changed.
        std::vector<EnregAD> v = lus;
        modifier(v);
        // Records are known by their position, so a changed count would write them under wrong
        // numbers. The throw comes before the first write and leaves the file as it was.
        if (v.size() != lus.size())
            throw std::logic_error("a whole-month change may not add or remove records");
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].octets != lus[i].octets) f.ecrire(int64_t(i) + 1, v[i]);
        resultat = std::move(v);
    });
    if (!fait) return std::nullopt;
    return resultat;
}

std::optional<int64_t> ajouterEnregs(Contexte& ctx, const std::string& chemin,
                                     const std::vector<EnregAD>& enregs)
{
    int64_t premier = 0;
    bool fait = avecAttenteVerrou(ctx, [&] {
        FichierMois f(ctx.fs(), chemin, Acces::LectureEcriture, Partage::VerrouEcriture);
        f.verifierLongueur();
        // With 3 records (114 bytes) premier is 4 and the write starts at byte 115. All the new
        // records go out in one write, numbered premier, premier + 1 and so on. An empty list
        // writes nothing and still returns the next free number.
        premier = f.nbEnregs() + 1;
        std::string tout;
        for (const auto& e : enregs) tout += e.octets;
        if (!tout.empty()) f.fichier().ecrire((premier - 1) * int64_t(TAILLE_AD) + 1, tout);
    });
    if (!fait) return std::nullopt;
    return premier;
}
