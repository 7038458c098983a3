/*
 * Runs a pre-billing: checks the parameters, picks the cases from the attendance history or from
 * the list of appareils, bills them one by one, and passes the invoices on to be numbered. cal1
 * builds a Run, whose executer goes through verifierParametres, derouler and deroulerSuite, and
 * turns the failures it handles into a message and a report row. Each Ecrivain holds one invoice
 * file and passes its pieces to the single writing thread of Ecritures, while Vidages carries
 * emptyings and flushes. The order matters: files are locked, then empty, then written, then
 * flushed, and only then is the numbered file put in place. etape_ and cheminCourant_ follow the
 * work so that an error can name its step and file.
 */
#include "billing/prefacturation.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "attendance/fichiermois.h"
#include "billing/appareils.h"
#include "billing/guidefac.h"
#include "billing/historique.h"
#include "billing/numerotation.h"
#include "billing/prepa.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/prelecture.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "reftables/codes.h"

namespace prefacturation {

using facturation::ArretRun;
using facturation::LigneRapport;

// Indices are the same on both sides, so k(19) is entry 19 of the table. Entries 0 to 4 are not
// copied and keep their default.
Parametres Parametres::depuis(const std::array<Contexte::ItemParam, 100>& tab)
{
    Parametres p;
    for (size_t i = 5; i < p.k.size(); ++i) p.k[i] = tab[i].valeur;
    return p;
}

// Everything except "NON", in either case, counts as yes, an empty parameter included.
bool ruptureSection(const std::string& k9) { return cp1252::majuscules(rogner(k9)) != "NON"; }

// An empty parameter gives 99999999, above every eight-digit date, so nothing is cut off. 31
// December 2024 becomes 20241231, which lets dates be compared as numbers. nullopt means the text
// is no date, and the run is then refused.
std::optional<int64_t> dateLimite(const std::string& k11)
{
    if (k11.empty()) return 99999999;
    auto d = dates::lireJJMMAAAA(k11);
    if (!d) return std::nullopt;
    return dates::aaaammjj(*d);
}

// Keeps the last two characters after padding with zeros: "5" gives "05", "12" stays "12". Empty
// stays empty and does not become "00", because the caller takes empty as no such section.
std::string sectionSansForfait(const std::string& k15)
{
    if (k15.empty()) return {};
    std::string t = "00" + k15;
    return t.substr(t.size() - 2);
}

std::string enteteRapport(const std::string& cycle, const std::string& date, const DateHeure& h)
{
    return "PRE-FACTURATION Cycle " + cycle + "\r\n" + "Réalisée le "_w + dates::versEcran(date, '-') + " à "_w +
           zeros(h.heure, 2) + ":" + zeros(h.minute, 2) + ":" + zeros(h.seconde, 2);
}

std::string resume(int64_t facturables, int64_t factures, int64_t nonFactures, int64_t nbFactures)
{
    return " [ " + std::to_string(facturables) + " Journées facturables "_w + " ] " + "\r\n" + " [ " +
           std::to_string(factures) + " Journées facturées"_w + " ] " + "\r\n" + " [ " + std::to_string(nonFactures) +
           " Journées non facturées"_w + " ] " + "\r\n" + " [ " + std::to_string(nbFactures) + " factures " + " ] ";
}

std::string synthese(int64_t factures, int64_t nbFactures, int64_t nonFactures)
{
    return std::to_string(factures) + " Séances facturées "_w + nombreTexte(nbFactures) + " factures  " +
           nombreTexte(nonFactures) + " actes non facturés"_w;
}

std::string questionPrefacturation(const std::string& cycle)
{
    return "Attention !!!!!!!" + std::string("\r\n\r\n") + "Le marquage du cycle " + cycle + " n'a pas été fait !!!"_w +
           "\r\n" + "Etes-vous sur de vouloir continuer la préfacturation ?"_w + "\r\n" +
           "Celle-ci va effacer les factures  !!" + "\r\n" + "!!!!!!!!!!!!!!!!!!!!!!!" + "\r\n" +
           "Dernier cycle marqué "_w;
}

namespace {

std::string reserve(const Contexte& ctx) { return "   Dossier réservé par un autre utilisateur "_w + ctx.numDossier; }

// The invoice files' bytes written by a thread of their own, in the order given, while the
// cases go on being billed. The first failure is rethrown by the next call; the writes after
// it are dropped (the run stops on it).
class Ecritures {
public:
    // No thread starts here; the first call to ecrire starts it. Queued pieces hold plain pointers
    // to the files, so this object must be stopped before the files are closed.
    explicit Ecritures(Fils& fils) : fils_(fils) {}
    ~Ecritures() { arreter(); }
    // Gives back an empty buffer for the next piece: one written before, its room kept, so
    // that the pieces are not fresh pages each time.
    std::string ecrire(Fichier& f, int64_t pos, std::string octets)
    {
        std::unique_lock l(m_);
        rendreErreur();
        // The thread is started once. If that fails, sansFil_ remembers it and each later piece is
        // written by the caller.
        if (!fil_.valide() && !sansFil_) {
            try {
                fil_ = fils_.lancer([this] { travailler(); });
            } catch (const std::system_error&) {
                sansFil_ = true;
            }
        }
        if (sansFil_) {
            // Nothing else uses the queue without a thread, so the write needs no lock, and its
            // error goes straight to the caller.
            l.unlock();
            f.ecrire(pos, octets);
            octets.clear();
            return octets;
        }
        // A few megabytes ahead at most.
        cvPlace_.wait(l, [&] { return taches_.size() < 64; });
        // Only the address of f is kept: the file must stay open until attendre or arreter has
        // returned.
        taches_.push_back({&f, pos, std::move(octets)});
        // Woken for a few pieces at once: waking a thread costs as much as writing a piece.
        if (taches_.size() >= parReveil) cvFil_.notify_one();
        std::string libre;
        if (!rendus_.empty()) {
            libre = std::move(rendus_.back());
            rendus_.pop_back();
        }
        return libre;
    }
    // Every byte given so far written.
    void attendre()
    {
        std::unique_lock l(m_);
        cvFil_.notify_one();
        // An empty queue is not enough: the piece being written has already left it, and only
        // enCours_ tells that it is unfinished. With no thread both are clear and this returns at
        // once.
        cvPlace_.wait(l, [&] { return taches_.empty() && !enCours_; });
        rendreErreur();
    }
    // Pieces still queued are dealt with before the thread ends. A failure kept in erreur_ is not
    // reported here; only ecrire and attendre do that. It is called by executer before the files
    // are closed, and again by the destructor.
    void arreter()
    {
        {
            std::lock_guard l(m_);
            // Set under the lock, so the thread cannot test its condition and fall asleep between
            // the change and the wake-up.
            fin_ = true;
        }
        cvFil_.notify_all();
        fil_.attendreFin();
    }

private:
    // With fewer than eight pieces queued the thread may stay asleep; attendre and arreter wake it
    // for the rest. This must not exceed the 64 at which ecrire waits for room, or the caller
    // would wait on a thread that nobody wakes.
    static constexpr size_t parReveil = 8;
    struct Tache {
        Fichier* f;
        int64_t pos;
        std::string octets;
    };
    void rendreErreur()
    {
        // The exchange makes a failure reported once. echoue_ stays set, so later pieces are still
        // dropped after the report.
        if (erreur_) std::rethrow_exception(std::exchange(erreur_, nullptr));
    }
    // Takes a piece under the lock but writes it without, so that ecrire can go on queuing
    // meanwhile.
    void travailler()
    {
        std::unique_lock l(m_);
        for (;;) {
            cvFil_.wait(l, [&] { return fin_ || !taches_.empty(); });
            // The wait also ends on fin_, so an empty queue here means a stop was asked for; with
            // pieces left, the loop goes on until they are gone.
            if (taches_.empty()) return;
            Tache t = std::move(taches_.front());
            taches_.pop_front();
            enCours_ = true;
            // After a failure the pieces are still taken off the queue, only not written;
            // otherwise a caller waiting for room or for the end would never be released.
            const bool ecrire = !erreur_ && !echoue_;
            l.unlock();
            std::exception_ptr e;
            if (ecrire) {
                try {
                    t.f->ecrire(t.pos, t.octets);
                } catch (...) {
                    e = std::current_exception();
                }
            }
            t.octets.clear();
            l.lock();
            // At most 16 emptied buffers are kept for reuse; the others are freed.
            if (rendus_.size() < 16) rendus_.push_back(std::move(t.octets));
            if (e) erreur_ = e, echoue_ = true;
            enCours_ = false;
            // Both waits, the one for room in ecrire and the one for the end in attendre, depend
            // on this signal after each piece.
            cvPlace_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable cvFil_, cvPlace_;
    std::deque<Tache> taches_;
    std::vector<std::string> rendus_; // written, emptied, given again
    std::exception_ptr erreur_;
    bool enCours_ = false, fin_ = false, sansFil_ = false, echoue_ = false;
    Fils& fils_;
    Fils::Tache fil_;
};

// One invoice file held for the run, written through its open.
class Ecrivain {
public:
    // Held from now on; emptied by effacer, before anything is written into it.
    Ecrivain(Contexte& ctx, std::string chemin, Ecritures& ecritures) : chemin_(std::move(chemin)), ecritures_(ecritures)
    {
        // The file is opened with a lock on both reading and writing, and that open is kept for
        // the whole run: it is what keeps other users off the cycle's files.
        dossiers::reessayer(ctx, reserve(ctx),
                            [&] { f_ = ctx.fs().ouvrir(chemin_, Acces::LectureEcriture, Partage::VerrouLectureEcriture); });
    }
    // May run on another thread: it touches nothing but the open file.
    void effacer() { f_->tronquer(0); }
    void ajouter(std::string_view o)
    {
        // The buffer given back by Ecritures can be a new, empty one, so the room is checked at
        // each call. It holds 65536 bytes and is handed over from 32768, so an addition of up to
        // half a piece never makes it grow.
        if (tampon_.capacity() < Piece) tampon_.reserve(Piece);
        tampon_ += o;
        if (tampon_.size() >= Piece / 2) vider();
    }
    // Handed to the writing thread; written once Ecritures::attendre returns.
    void vider()
    {
        if (tampon_.empty()) return;
        // The size is taken before the buffer is moved away, and pos_ advances only once the call
        // has returned.
        const int64_t n = int64_t(tampon_.size());
        tampon_ = ecritures_.ecrire(*f_, pos_, std::move(tampon_));
        pos_ += n;
    }
    // On the disk before anything is numbered from it, once its bytes are written. The flush
    // alone may run on another thread: it touches nothing but the open file.
    void assurerDisque()
    {
        // Nothing was ever handed over while pos_ is 1, so there is nothing to flush.
        if (pos_ > 1) f_->vider();
    }
    const std::string& chemin() const { return chemin_; }

private:
    static constexpr size_t Piece = 1u << 16;
    std::string chemin_;
    Ecritures& ecritures_;
    std::unique_ptr<Fichier> f_;
    // Positions in the file count from 1: after a first piece of 40000 bytes the next goes to
    // 40001.
    int64_t pos_ = 1;
    std::string tampon_;
};

// Work on open files (flushes, emptyings) made on threads of their own; attendre rethrows
// the first that failed. Each is waited for before this ends, whatever happens meanwhile.
class Vidages {
public:
    explicit Vidages(Fils& fils) : fils_(fils) {}
    void lancer(std::function<void()> vidage)
    {
        try {
            // A copy is passed, so vidage can still be called below when no thread starts. In that
            // case its error leaves lancer directly and does not wait for attendre.
            taches_.push_back(fils_.lancer(vidage));
        } catch (const std::system_error&) {
            vidage(); // no thread to be had: made here
        }
    }
    void attendre()
    {
        for (auto& t : taches_) t.attendre();
    }

private:
    Fils& fils_;
    std::vector<Fils::Tache> taches_;
};

LigneRapport rangee(std::string t, bool gras = false, bool rouge = false, int hauteur = -1, float taille = 0)
{
    LigneRapport l;
    l.texte = std::move(t);
    l.gras = gras;
    l.rouge = rouge;
    l.hauteur = hauteur;
    l.taille = taille;
    return l;
}

// The raw identity and care-authorisation blocks of a case, as the last case read holds
// them (until the next is read) or as a copy kept of them holds them.
struct Blocs {
    std::string_view identite, priseEnCharge;
};
// Owns what Blocs only points to. The views from vues last as long as this object stays in place,
// so they are taken once the vector holding it no longer grows.
struct BlocsGardes {
    std::string identite, priseEnCharge;
    explicit BlocsGardes(const Blocs& b) : identite(b.identite), priseEnCharge(b.priseEnCharge) {}
    Blocs vues() const { return {identite, priseEnCharge}; }
};

// The state of a single run: executer moves the report and the lists out at the end, so another
// run needs another Run. The context, the parameters and the callbacks are held by reference and
// must outlive it.
class Run {
public:
    Run(Contexte& ctx, const Parametres& p, const Suivi& s) : ctx_(ctx), p_(p), s_(s) {}
    Resultat executer();

private:
    Contexte& ctx_;
    const Parametres& p_;
    const Suivi& s_;
    Resultat res_;
    // Shown as the phase in the message of a system error, so it is set before the work it names.
    std::string etape_ = "0";
    // The file named in that message when the exception carries no path of its own.
    std::string cheminCourant_;
    facturation::ParametresCas pc_;
    historique::Fenetre fenetre_;
    facturation::EtatRun run_;
    std::vector<std::unique_ptr<Ecrivain>> fichiers_; // A C S E M R
    Ecritures ecritures_{ctx_.fils}; // ends before fichiers_
    // The records of the A file kept in memory as well, so the numbering does not read the file
    // back.
    std::vector<std::string> facturesA_;
    facturation::DonneesCas donnees_; // of the case billed, kept from one to the next
    Grille grid1_;

    const std::string& k(int i) const { return p_.k[size_t(i)]; }
    void label1(const std::string& t) { if (s_.label1) s_.label1(t); }
    void label2(const std::string& t) { if (s_.label2) s_.label2(t); }
    bool verifierParametres();
    bool confirmer(const std::string& cycle);
    void derouler();
    void deroulerSuite(const std::function<void()>& finirEffacements);
    Ecrivain& fichier(char lettre);
    Blocs lireBlocs(int64_t n);
    void facturer(int64_t n, const Blocs& b, std::vector<std::string> anomalies, std::string historique,
                  const std::optional<facturation::ActeAppareil>& appareil);
    void ecrireFactures();
    void interrompre(const std::string& pourquoi);
};

Ecrivain& Run::fichier(char lettre)
{
    // This order must match the one in which derouler opens the files, since a letter's place here
    // is its index in fichiers_. A letter outside the list has no entry.
    static const std::string lettres = "ACSEMR";
    return *fichiers_[lettres.find(lettre)];
}

// "NON" is filled in beforehand and only "OUI", in either case, goes on; every other answer, an
// empty one included, ends the run as Refusee.
bool Run::confirmer(const std::string& cycle)
{
    std::string r = ctx_.dlg().saisie(questionPrefacturation(cycle), "PREFACTURATION", "NON");
    if (cp1252::majuscules(rogner(r)) == "OUI") return true;
    res_.fin = Fin::Refusee;
    return false;
}

bool Run::verifierParametres()
{
    // Official-form invoices printed and not marked since: the next run would lose them.
    if (guidefac::preFacEnAttente(ctx_) && !confirmer(ctx_.cycleCourant)) return false;
    const std::string ssf = sectionSansForfait(k(15));
    if (!ssf.empty()) ctx_.dlg().message("Section sans forfait journalier " + ssf);

    res_.cycle = rognerChaine(k(5));
    // Changed only now: the first question above must name the cycle that was current until this
    // run.
    ctx_.cycleCourant = res_.cycle;
    // Cycle 500 is not looked up in the guide; each other cycle must be open there.
    if (res_.cycle != "500") {
        const int64_t c = valeur(res_.cycle);
        if (!ctx_.fs().existe(guidefac::chemin(ctx_))) ctx_.fs().creerSiAbsent(guidefac::chemin(ctx_));
        // A number past the last cycle is taken as Absent without being looked up, and is refused
        // below like every state but Ouvert.
        auto etat = c > guidefac::DernierCycle ? guidefac::EtatCycle::Absent : guidefac::etatCycle(ctx_, int(c));
        if (etat == guidefac::EtatCycle::Marque) {
            ctx_.dlg().message(guidefac::messageDejaMarque(res_.cycle));
            res_.fin = Fin::CycleRefuse;
            return false;
        }
        if (etat != guidefac::EtatCycle::Ouvert) {
            ctx_.dlg().message(guidefac::messageNonAutorise(res_.cycle));
            res_.fin = Fin::CycleRefuse;
            return false;
        }
    }
    // B2 files already built from this cycle's invoices: they would no longer match.
    const std::string f = guidefac::cheminFacture(ctx_, res_.cycle, 'F');
    // Skipped when preFacEnAttente holds, because the operator has then already answered "OUI" at
    // the top and would be asked twice.
    if (!guidefac::preFacEnAttente(ctx_) && ctx_.fs().estFichier(f) && ctx_.fs().longueur(f) > 0 &&
        !confirmer(res_.cycle))
        return false;
    // Returns false so that a check can refuse and leave in one statement.
    auto refus = [&](std::string t) {
        res_.texte2 = std::move(t);
        res_.fin = Fin::ParametreRefuse;
        return false;
    };
    if (k(6).size() != 8) return refus("Erreur de date " + k(6));
    if (!rogner(k(13)).empty()) {
        pc_.paireExclue = regles::lirePaire(k(13));
        if (!pc_.paireExclue) return refus("Sauf Sélection tp-caisse mal renseignée"_w);
    }
    if (!rogner(k(17)).empty()) {
        pc_.paireSelection = regles::lirePaire(k(17));
        if (!pc_.paireSelection) return refus("Sélection tp-caisse mal renseignée"_w);
    }
    fenetre_.sectionsRetenues = regles::sectionsRetenues(k(14));
    pc_.regimeFamille = valeur(k(16));
    auto limite = dateLimite(k(11));
    if (!limite) return refus("Erreur de date !!!   " + k(11));
    fenetre_.dateLimite = *limite;
    fenetre_.dateDebut = 0;
    fenetre_.sectionSansForfait = ssf;
    return true;
}

// The views returned point into the context's block table, which the next read overwrites; a
// caller that needs them longer makes a BlocsGardes.
Blocs Run::lireBlocs(int64_t n)
{
    Blocs b;
    ctx_.numDossier = dossiers::numero(n);
    ctx_.dossiers.typeArret = arretPriseEnCharge;
    // Only a refused permission is tried again, after a message and for as long as it lasts. A
    // path that cannot be reached gives empty blocks and the run goes on; other system errors stop
    // the run.
    for (;;) {
        try {
            ::lireBlocs(ctx_, false); // the raw blocks: decoded when the case is billed
            break;
        } catch (const ErreurSysteme& e) {
            if (e.numero() == err::AccesChemin) return b;
            if (e.numero() != err::PermissionRefusee) {
                cheminCourant_ = ctx_.dossiers.cheminDossier;
                throw ArretRun(ctx_.dossiers.cheminDossier + " PHASE I OLD " + e.description());
            }
        }
        ctx_.dlg().message(ctx_.numDossier + "   Dossier réservé par un autre utilisateur "_w, vb::Critical);
    }
    // The block tables count from 1. Of several blocks of type 11 the first non-empty one is kept,
    // while of type 53 the last one wins.
    for (int i = 1; i <= ctx_.dossiers.nbBlocsTmp; ++i) {
        if (ctx_.dossiers.tabTypesBloc[size_t(i)] == 11 && b.identite.empty()) b.identite = ctx_.dossiers.tabBlocs[size_t(i)];
        if (ctx_.dossiers.tabTypesBloc[size_t(i)] == 53) b.priseEnCharge = ctx_.dossiers.tabBlocs[size_t(i)];
    }
    return b;
}

// Decodes the blocks into the context, copies the result into donnees_, bills it and writes its
// invoices at once, so that run_ holds only one case's output at a time.
void Run::facturer(int64_t n, const Blocs& b, std::vector<std::string> anomalies, std::string historique,
                   const std::optional<facturation::ActeAppareil>& appareil)
{
    // Set again because, for appareils, every case was read before the first is billed, and the
    // context still names the last one read.
    ctx_.numDossier = dossiers::numero(n);
    std::vector<std::pair<int, std::string_view>> blocs;
    if (!b.identite.empty()) blocs.emplace_back(11, b.identite);
    if (!b.priseEnCharge.empty()) blocs.emplace_back(53, b.priseEnCharge);
    try {
        decoderBlocs(ctx_, blocs);
    } catch (const ErreurSysteme& e) {
        throw ArretRun(ctx_.dossiers.cheminDossier + " " + ctx_.numDossier + "   CAL1 Erreur " + nombreTexte(e.numero()) +
                       "  " + e.description());
    }
    if (ctx_.dossiers.nbPCBloc > ctx_.dossiers.nbPC)
        run_.liste1.push_back("Dossier  " + ctx_.numDossier + " " + ctx_.dossiers.tabFiche[1] + "\t" +
                              "Prise en charge colonnes inutiles   " + nombreTexte(int64_t(ctx_.dossiers.nbPCBloc)) +
                              "  " + nombreTexte(int64_t(ctx_.dossiers.nbPC)));
    facturation::DonneesCas& c = donnees_;
    c.numero = n;
    for (size_t i = 1; i < c.fiche.size(); ++i) c.fiche[i] = ctx_.dossiers.tabFiche[i];
    // There is at least one row, even when the case has no care authorisation; it is then filled
    // from column 1 of the table.
    c.pcs.resize(size_t(std::max(1, ctx_.dossiers.nbPC)));
    // The context's table is indexed by field, then column, with columns from 1; pcs holds one
    // entry per column from 0, hence j - 1.
    for (size_t j = 1; j <= c.pcs.size(); ++j)
        for (size_t r = 1; r <= 24; ++r) c.pcs[j - 1].r[r] = ctx_.dossiers.tabPriseEnCharge[r][j];
    c.nbPCBloc = ctx_.dossiers.nbPCBloc;
    c.historique = std::move(historique);
    c.appareil = appareil;
    c.anomalies = std::move(anomalies);
    facturation::facturerCas(ctx_, pc_, c, run_);
    ecrireFactures();
}

void Run::ecrireFactures()
{
    // The record goes into file A before it is moved to facturesA_; the other way round, an empty
    // text would be written.
    for (auto& f : run_.factures) {
        fichier('C').ajouter(f.lignesC);
        fichier('S').ajouter(f.lignesS);
        fichier('A').ajouter(f.enreg);
        facturesA_.push_back(std::move(f.enreg));
    }
    // facturerCas is given the same run_ for each case, so what has been written is removed, or it
    // would go out again with the next case.
    run_.factures.clear();
    fichier('M').ajouter(run_.facM);
    run_.facM.clear();
}

// Fills row 1 of the report, which executer pushes empty before derouler starts; on success the
// summary takes the same row.
void Run::interrompre(const std::string& pourquoi)
{
    res_.fin = Fin::Interrompue;
    run_.rapport[1] = rangee(" [ PRE-FACTURATION NON TERMINEE : AUCUNE FACTURE NUMEROTEE ] \r\n" + pourquoi, true, true,
                             1200, 10);
}

void Run::derouler()
{
    etape_ = "2";
    ctx_.fs().creerDossiers(ctx_.cheminDonnees + "\\factures");
    // All six files are held before anything is emptied, so a file in use elsewhere is met while
    // the old invoices are still there.
    for (char l : std::string("ACSEMR"))
        fichiers_.push_back(std::make_unique<Ecrivain>(ctx_, guidefac::cheminFacture(ctx_, res_.cycle, l), ecritures_));
    // The numbered files and the B2 list emptied too: none of them matches the new invoices.
    std::vector<std::unique_ptr<Fichier>> aVider;
    for (char l : std::string("BHF")) {
        cheminCourant_ = guidefac::cheminFacture(ctx_, res_.cycle, l);
        dossiers::reessayer(ctx_, reserve(ctx_), [&] {
            aVider.push_back(ctx_.fs().ouvrir(cheminCourant_, Acces::LectureEcriture, Partage::VerrouLectureEcriture));
        });
    }
    // Each held from now on, emptied by a thread of its own while the phases go (freeing a
    // file's pages takes the system a while); all empty before the first invoice is written,
    // and in any case before the run ends.
    Vidages effacements(ctx_.fils);
    // The task uses fichiers_ and aVider by reference. effacements is declared after aVider and so
    // is destroyed first, waiting for the task even when an exception leaves this method.
    effacements.lancer([&] {
        for (auto& e : fichiers_) e->effacer();
        for (auto& f : aVider) f->tronquer(0);
    });
    auto finirEffacements = [&] {
        const std::string etape = etape_;
        // A failed emptying shows up only here, perhaps much later, so the step is set back to "2"
        // for the message; the current step returns when all went well.
        etape_ = "2";
        effacements.attendre();
        // Closes B, H and F. Their locks must be gone before suitecal1 puts new B and H files in
        // place.
        aVider.clear();
        etape_ = etape;
    };
    deroulerSuite(finirEffacements);
    // Needed for the early returns of deroulerSuite, when there is nothing to bill; after a normal
    // run the emptyings are already done.
    finirEffacements();
}

void Run::deroulerSuite(const std::function<void()>& finirEffacements)
{
    grid1_ = Grille();

    cheminCourant_ = dossiers::cheminAuxil(ctx_);
    int64_t nbDossiers = 0;
    dossiers::reessayer(ctx_, reserve(ctx_),
                        [&] { nbDossiers = int64_t(ctx_.fs().lireTout(cheminCourant_).size()) / dossiers::tailleAuxil; });
    fenetre_.nbDossiers = nbDossiers;
    // Zero, negative or absent bounds widen the range to every case: from 1, and up to nbDossiers.
    fenetre_.premier = valeur(k(7));
    if (fenetre_.premier <= 0) fenetre_.premier = 1;
    fenetre_.dernier = valeur(k(8));
    if (fenetre_.dernier <= 0) fenetre_.dernier = nbDossiers;
    fenetre_.nbSections = ctx_.nbSections;

    // The cases to bill, in increasing order, with what each brings.
    struct Entree {
        int64_t n;
        // Index into blocs, or aLire when the case is read at billing time.
        size_t blocs;
        std::optional<facturation::ActeAppareil> appareil;
    };
    std::vector<Entree> liste;
    std::vector<BlocsGardes> blocs;
    constexpr size_t aLire = SIZE_MAX; // blocks read when the case is billed
    std::optional<dossiers::Prelecture> avance;
    historique::Historique h;
    if (pc_.appareils) {
        if (s_.form4) s_.form4();
        cheminCourant_ = appareils::chemin(ctx_);
        std::string texte;
        if (ctx_.fs().estFichier(cheminCourant_))
            dossiers::reessayer(ctx_, reserve(ctx_), [&] { texte = ctx_.fs().lireTout(cheminCourant_); });
        appareils::Lecture a = appareils::lire(texte, nbDossiers);
        for (const auto& e : a.erreurs) run_.rapport.push_back(rangee(e));
        grid1_ = std::move(a.grille);
        if (a.lignes.empty()) {
            ctx_.dlg().message("Aucun appareil à facturer"_w);
            res_.fin = Fin::AucunAppareil;
            return;
        }
        // A case with several lines is read once and its lines share the index: cases 7, 9, 7 give
        // 0, 1, 0. The size passed to emplace is the place the new blocks are about to take.
        std::map<int64_t, size_t> dejaLus;
        for (const auto& l : a.lignes) {
            auto [it, nouveau] = dejaLus.emplace(l.dossier, blocs.size());
            // A copy is needed here: the views from lireBlocs would be overwritten when the next
            // case is read.
            if (nouveau) blocs.emplace_back(lireBlocs(l.dossier));
            facturation::ActeAppareil acte;
            acte.date = l.date;
            acte.centimes = l.centimes;
            acte.code = l.code;
            acte.taux = l.taux;
            liste.push_back({l.dossier, it->second, acte});
        }
    } else {
        fenetre_.anneeDebut = 1980;
        // The last year of the attendance files was taken at start-up: a year whose first
        // month was typed since then is scanned all the same.
        fenetre_.anneeFin = std::max({ctx_.derniereAnnee, dates::aujourdhui(*ctx_.horloge).annee, 1980});
        // One step of the bar per month: with 2024 as the last year, (2024 - 1980 + 1) x 12 = 540.
        const int nbMois = (fenetre_.anneeFin - fenetre_.anneeDebut + 1) * 12;
        etape_ = "1";
        label2("Phase I");
        ctx_.avancement->montrerBarre(nbMois);
        historique::phase1(ctx_, fenetre_, h, [&](int r) {
            ctx_.avancement->valeurBarre(r);
            ctx_.avancement->rafraichir();
        });
        // Read ahead while phase 2 goes and the cases are billed, each taken as it is billed;
        // set up beside phase 2 (which touches neither the case files nor their read-ahead).
        auto lancerAvance = [&] {
            // May run on another thread while the list below is built, which is possible because
            // both only read h.retenu. Case numbers start at 1, so entry 0 is skipped.
            std::vector<std::string> chemins;
            for (int64_t n = 1; n < int64_t(h.retenu.size()); ++n)
                if (h.retenu[size_t(n)]) chemins.push_back(dossiers::cheminBloc(ctx_, dossiers::numero(n)));
            avance.emplace(ctx_, std::move(chemins));
        };
        Fils::Tache miseEnPlace;
        try {
            miseEnPlace = ctx_.fils.lancer(lancerAvance);
        } catch (const std::system_error&) {
            lancerAvance();
        }
        for (int64_t n = 1; n < int64_t(h.retenu.size()); ++n)
            if (h.retenu[size_t(n)]) liste.push_back({n, aLire, std::nullopt});
        label2("Lecture des historiques");
        ctx_.avancement->montrerBarre(nbMois);
        historique::phase2(fenetre_, h, [&](int r) {
            ctx_.avancement->valeurBarre(r);
            ctx_.avancement->rafraichir();
        });
        // avance is filled by that task, so it must have ended before the cases are billed or this
        // method returns.
        miseEnPlace.attendre();
        // The last month found becomes the current one. It is read before the list is emptied,
        // which gives its memory back before the billing.
        if (!h.mois.empty()) {
            ctx_.anneeCourante = zeros(h.mois.back().annee, 4);
            ctx_.moisCourant = zeros(h.mois.back().mois, 2);
        }
        h.mois.clear();
        h.mois.shrink_to_fit();
        if (liste.empty()) {
            ctx_.dlg().message("Rien à facturer  !!!!"_w);
            res_.fin = Fin::RienAFacturer;
            return;
        }
    }

    // Must come before the first case: an emptying still under way would wipe out invoices already
    // written.
    finirEffacements();
    etape_ = "4";
    ctx_.avancement->montrerBarre(int(liste.size()));
    // Sets the path first, so that an error inside plus names this file and not the last one
    // opened.
    run_.ajouterCaisse = [&](int64_t regime, int64_t caisse) {
        cheminCourant_ = facturation::cheminNewadr(ctx_);
        facturation::plus(ctx_, int(regime), int(caisse));
    };
    for (size_t r = 0; r < liste.size(); ++r) {
        const Entree& e = liste[r];
        ctx_.avancement->valeurBarre(int(r + 1));
        if (s_.label2) // the text is not made for nobody
            label2("3-Dossier" + nombreTexte(e.n) + " rang : " + nombreTexte(int64_t(r + 1)) + " sur " +
                   std::to_string(liste.size()));
        ctx_.avancement->rafraichir();
        etape_ = "4-" + std::to_string(e.n);
        // The history is moved out, not copied. That works because on this side each case is in
        // the list once; lines of appareils, where a case can come back, get empty values.
        const bool normal = !e.appareil && size_t(e.n) < h.jours.size();
        facturer(e.n, e.blocs == aLire ? lireBlocs(e.n) : blocs[e.blocs].vues(),
                 normal ? std::move(h.anomalies[size_t(e.n)]) : std::vector<std::string>(),
                 normal ? std::move(h.jours[size_t(e.n)]) : std::string(), e.appareil);
    }
    // Ends the read-ahead once the last case has been read.
    avance.reset();

    etape_ = "4s";
    // FAC-B will name these lines: they reach the disk first. Their four flushes and the
    // saving of the work grid go side by side while the invoices are numbered.
    for (char l : std::string("ACSM")) fichier(l).vider();
    // Every piece must be in the files before the flushes start, since a flush does not cover
    // bytes still queued. A failed write also comes out here, before anything is numbered.
    ecritures_.attendre();
    Vidages vidages(ctx_.fils);
    // E and R are left out: nothing is added to them after they are emptied.
    for (char l : std::string("ACSM")) vidages.lancer([f = &fichier(l)] { f->assurerDisque(); });
    cheminCourant_ = ctx_.cheminDonnees + "\\filemoxa." + ctx_.extCible;
    // The path is copied into the task because cheminCourant_ changes below while it may still be
    // running.
    vidages.lancer([this, chemin = cheminCourant_] { grid1_.sauverFichier(ctx_.fs(), chemin); });

    // A flush that fails is reported as the step it belongs to.
    auto finirVidages = [&] {
        const std::string etape = etape_;
        etape_ = "4s";
        vidages.attendre();
        etape_ = etape;
    };
    // Without invoices there is nothing to number, but the flushes are still waited for, so that
    // their errors are reported.
    if (facturesA_.empty()) {
        finirVidages();
        return;
    }
    etape_ = "5";
    cheminCourant_ = guidefac::cheminFacture(ctx_, res_.cycle, 'B');
    // finirVidages is passed as avantEcriture, so it runs after the numbering and before the
    // guide, B or H changes. It is called again below because suitecal1 returns without calling it
    // when the numbering stops.
    auto n = numerotation::suitecal1(
        ctx_, facturesA_, res_.cycle, k(19), [&](const std::string& t) { label2(t); }, [&] { finirVidages(); });
    finirVidages();
    if (n.fin != numerotation::Fin::Numerotee) interrompre(n.message);
}

Resultat Run::executer()
{
    // The sections, counted again from the code table.
    ctx_.nbSections = codes::compterSections(ctx_.fs(), codes::cheminCode(ctx_));
    // This is thrown outside the try below, so it leaves executer without a report.
    if (ctx_.nbSections < 1) {
        ctx_.dlg().message("Voir tables des sections (mot-clé ANN1 ....)"_w);
        throw FinProgramme("sections");
    }
    pc_.ruptureSection = ruptureSection(k(9));
    pc_.forcageNegatif = cp1252::majuscules(rogner(k(20))) == "OUIOUI";
    pc_.appareils = cp1252::majuscules(rogner(k(21))) == "OUI";

    // A refusal returns before any invoice file is opened, so the previous invoices stay as they
    // are and the report is empty.
    if (!verifierParametres()) return res_;

    label1("Pré-facturation en cours de traitement."_w + "Veuillez patientez...");
    Sablier sablier(*ctx_.avancement);
    run_.rapport.push_back(rangee(enteteRapport(res_.cycle, k(6), ctx_.horloge->maintenant()), true, false, 600, 10));
    // This empty row is index 1, kept for the summary or for the reason of an interruption. Both
    // write to it directly, so these two rows must be pushed before derouler.
    run_.rapport.push_back(rangee({}));
    try {
        derouler();
    } catch (const FinProgramme&) {
        throw;
    } catch (const ArretRun& a) {
        ctx_.dlg().message(a.message(), vb::OKOnly + a.icone(), a.titre());
        interrompre(a.message());
    } catch (const MoisEndommage& m) {
        ctx_.dlg().message(m.message(false), vb::Critical);
        interrompre(m.message(false));
    } catch (const ErreurSysteme& e) {
        // The exception's own path is preferred, because cheminCourant_ may have moved on when the
        // failure comes from work done on a thread.
        std::string chemin = e.chemin().empty() ? cheminCourant_ : e.chemin();
        std::string t = "<" + chemin + ">   CAL1 Erreur " + nombreTexte(e.numero()) + "  phase " + etape_;
        ctx_.dlg().message(t, vb::Critical);
        interrompre(t + " " + e.description());
    }
    // The writing thread is stopped first since it holds pointers to the files; closing them then
    // releases their locks. Runs that were interrupted come through here too.
    ecritures_.arreter();
    fichiers_.clear();
    ctx_.avancement->cacherBarre();
    res_.liste1 = std::move(run_.liste1);
    res_.nbJoursFacturables = run_.nbJoursFacturables;
    res_.nbJoursFactures = run_.nbJoursFactures;
    res_.nbJoursNonFactures = run_.nbJoursNonFactures;
    res_.nbFactures = run_.nbFacturesRun;
    res_.clesNonFacturees = run_.clesNonFacturees;
    if (res_.fin == Fin::Terminee) {
        auto& r = run_.rapport;
        r[1] = rangee(resume(res_.nbJoursFacturables, res_.nbJoursFactures, res_.nbJoursNonFactures, res_.nbFactures),
                      true, true, 1200, 10);
        // Each billable day must end up either billed or not billed: 120 must be, for example, 115
        // + 5. A difference is only shown; the files are already written and the report is still
        // completed.
        if (res_.nbJoursFacturables != res_.nbJoursFactures + res_.nbJoursNonFactures)
            ctx_.dlg().message("Grave anomalie Téléphone "_w + telephoneSupport(ctx_) + " !", vb::Critical, "ERREUR GRAVE");
        r.push_back(rangee({}));
        r.push_back(rangee("SYNTHESE DES SEANCES FACTUREES"));
        r.push_back(rangee(synthese(res_.nbJoursFactures, res_.nbFactures, res_.nbJoursNonFactures)));
        for (auto& l : numerotation::extra(res_.clesNonFacturees)) r.push_back(std::move(l));
    }
    res_.rapport = std::move(run_.rapport);
    return res_;
}

} // namespace

Resultat cal1(Contexte& ctx, const Parametres& p, const Suivi& suivi)
{
    Run r(ctx, p, suivi);
    return r.executer();
}

} // namespace prefacturation
