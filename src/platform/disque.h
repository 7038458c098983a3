#pragma once
// The one file API. Paths are Windows paths ("D:\VBKRX\tables\code.SSS"); each drive
// letter X: is the folder x/ under the workstation root, and each component is matched
// against the existing names without regard to case. Messages show the Windows path.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class Acces { Lecture, Ecriture, LectureEcriture, Ajout };

// The sharing clause of an open, as Windows share modes.
enum class Partage {
    Aucun,                // no clause: shares with everyone, still meets others' denials
    Partage,              // "Shared"
    VerrouLecture,        // "Lock Read": denies readers
    VerrouEcriture,       // "Lock Write": denies writers
    VerrouLectureEcriture // "Lock Read Write": denies everyone
};

class Disque;

// An open file. Positions are 1-based, as in the system's Get and Put.
class Fichier {
public:
    ~Fichier();
    Fichier(const Fichier&) = delete;
    Fichier& operator=(const Fichier&) = delete;

    const std::string& chemin() const { return chemin_; }
    int64_t longueur() const;

    // Reads up to n bytes at pos; fewer at the end of the file. A range that another
    // holder has locked fails with 70; a file opened for output only, with 54.
    std::string lire(int64_t pos, size_t n);
    // Reads exactly n bytes at pos, or fails with error 62.
    std::string lireExact(int64_t pos, size_t n);
    void ecrire(int64_t pos, std::string_view octets);
    void ajouter(std::string_view octets); // opened for append: at the end as it is then
    void tronquer(int64_t longueur);
    // The whole content of a file held open under a clause, written in place through this
    // open (Disque::ecrireTout would meet this very clause). Not proof against a crash:
    // files that are not held are rewritten with Disque::ecrireTout.
    void remplacerTout(std::string_view octets);

    // Fixed-length records: record k (from 1) at (k - 1) * taille + 1; k < 1 fails with 63.
    std::string lireEnreg(int64_t k, size_t taille);
    void ecrireEnreg(int64_t k, std::string_view enreg);

    // Sequential reading: next line without its CR LF; false at the end.
    bool lireLigne(std::string& ligne);
    bool finFichier() const;
    void ecrireLigne(std::string_view ligne); // appends the line and CR LF

    // The system's Lock and Unlock on an open file; n = 0 means the whole file.
    // Fails at once with error 70 when another holder has the range.
    void verrouiller(int64_t pos = 1, int64_t n = 0);
    void deverrouiller(int64_t pos = 1, int64_t n = 0);

    void vider(); // flush to the disk

    // The test hook of Disque::couperAuPas, shared by a Disque and its open files.
    using Coupure = std::shared_ptr<std::atomic<int64_t>>;

private:
    friend class Disque;
    Fichier(int fd, std::string chemin, Acces acces, std::filesystem::path hote, Coupure coupure);
    void verifierPlage(int64_t pos, int64_t n, bool ecriture) const;
    int fd_; // one open file description: it carries the data and the locks
    std::string chemin_;
    std::filesystem::path hote_;
    Coupure coupure_;
    Acces acces_;
    int64_t posLigne_ = 0;
    std::string tampon_;
    size_t posTampon_ = 0;
    bool finAtteinte_ = false;
};

class Disque {
public:
    // racine: the workstation root, where drive X: is the folder x/.
    explicit Disque(std::filesystem::path racine);

    const std::filesystem::path& racine() const { return racine_; }
    // Puts drive X: in another host folder than x/ under the root (a data root mounted
    // from a server, say). Set at start-up, before any file is opened.
    void associerLecteur(char lecteur, std::filesystem::path dossier);

    // The host path of a Windows path: existing components in their stored case,
    // missing ones as written.
    std::filesystem::path hote(std::string_view chemin) const;
    // The same, as Windows-1252 text: what goes into an outside program's argument list
    // (Programmes turns its arguments to the host's text form).
    std::string argumentHote(std::string_view chemin) const;

    bool existe(std::string_view chemin) const;
    bool estDossier(std::string_view chemin) const;
    bool estFichier(std::string_view chemin) const;
    // FileLen: 53 when absent.
    int64_t longueur(std::string_view chemin) const;

    // Whole file in one read; 53 when absent, 76 when its folder is missing.
    // A component with one of < > : " | ? * or a control character fails with 52.
    std::string lireTout(std::string_view chemin) const;
    // Replaces the file whole through a temporary beside it: a failure leaves the old content.
    // 70 while another open (of this program too) writes it, denies writers or has locked
    // a range; a reader that holds it keeps reading the old content.
    void ecrireTout(std::string_view chemin, std::string_view octets);
    // The same for a file that holds a secret: the new content is readable by its owner
    // only from its first byte on, whatever the old file allowed.
    void ecrireToutPrive(std::string_view chemin, std::string_view octets);
    // Several files replaced as ecrireTout replaces one, in two steps so that other work goes
    // on between them: preparerTous writes each content into its temporary (nothing of it is
    // seen yet) and starts writing it out; acheverTous flushes them all, then renames them in
    // order, then flushes their folders once. A failure before the renames, or a batch
    // dropped before acheverTous, leaves every file as it was.
private:
    struct Remplacement;

public:
    class Lot {
    public:
        Lot();
        ~Lot();
        Lot(Lot&&) noexcept;
        Lot& operator=(Lot&&) noexcept;
        size_t taille() const;

    private:
        friend class Disque;
        std::vector<std::unique_ptr<Remplacement>> r_;
    };
    Lot preparerTous(const std::vector<std::pair<std::string_view, std::string_view>>& fichiers);
    // The temporary of the batch's i-th file (in preparerTous's order) flushed ahead, so that
    // acheverTous finds it on the disk. May run on another thread, beside the flushes of the
    // others: it touches nothing but that file's own open.
    void assurer(const Lot& lot, size_t i) const;
    void acheverTous(Lot& lot);
    void ajouter(std::string_view chemin, std::string_view octets);
    // "Open for read-write creates the file": the file exists afterwards.
    void creerSiAbsent(std::string_view chemin);
    // A new file that holds octets whole or does not exist, whenever the process dies, and
    // stays held (read-write, denying everyone) for the life of the Fichier: a record that
    // others see only complete, and whose holder they can tell is alive. 58 when the name
    // exists, 76 when its folder is missing.
    std::unique_ptr<Fichier> creerTenu(std::string_view chemin, std::string_view octets);
    // Deletes a file that this Fichier holds, then closes it.
    void supprimerTenu(std::unique_ptr<Fichier> f);

    // Open with a sharing clause, enforced between processes and hosts. Fails at once with
    // 70 when another open's clause or access conflicts (the caller shows its busy message
    // and retries or skips); 53 or 76 when absent (every access but Lecture creates the
    // file); 75 for a folder or a read-only file opened to write. Ecriture empties the
    // file once the clause is granted; Ajout takes appends only. The clause ends with the
    // Fichier, or with the death of the process.
    std::unique_ptr<Fichier> ouvrir(std::string_view chemin, Acces acces,
                                    Partage partage = Partage::Aucun);

    // MkDir: 75 when it exists, 76 when the parent is missing.
    void creerDossier(std::string_view chemin);
    void creerDossiers(std::string_view chemin); // every missing level, no error
    // Leaves a folder open to its owner only (a working folder that holds secrets).
    void restreindreDossier(std::string_view chemin);
    // Kill: 53 when absent, 70 while another holder has it open, 75 when read-only.
    // A last component with * or ? deletes every matching file (53 when none).
    void supprimer(std::string_view chemin);
    void supprimerDossier(std::string_view chemin); // RmDir: 76 when absent, 75 when not empty
    void copier(std::string_view source, std::string_view cible); // FileCopy
    // Each source copied to its target as copier does, the flushes made as a batch: the
    // copies written, then flushed, then renamed, then their folder flushed once. Whenever
    // the process dies, a target holds its old content or the whole copy; when this
    // returns every copy is on the disk. The copies are renamed a few dozen at a time: a
    // failure leaves the targets not yet renamed as they were.
    void copierTous(const std::vector<std::pair<std::string, std::string>>& copies);
    // Name ... As: 53 when absent, 58 when the new name exists (a change of case only is
    // allowed), 70 while another holder has the file open.
    void renommer(std::string_view ancien, std::string_view nouveau);
    enum class Genre { Tout, Fichiers, Dossiers };
    // Names in a folder matching a pattern with * and ? (case-insensitive; "*.*" is every
    // name), sorted as Windows lists them (trier false: in no order). A missing folder
    // lists nothing. Names that the system cannot have made are never listed (nomsEcartes).
    std::vector<std::string> lister(std::string_view dossier, std::string_view motif = "*",
                                    Genre genre = Genre::Tout, bool trier = true) const;
    // The names of a folder that lister leaves out: a control character or one of
    // \ < > : " | ? *, bytes that are not Windows-1252 text, a blank or a dot at the end,
    // a Windows path longer than 259 characters. Shown with "?" for what cannot be shown.
    std::vector<std::string> nomsEcartes(std::string_view dossier) const;
    // Removes the temporaries of whole-file rewrites whose writer no longer runs (here or on
    // another host), in the folder and, when asked, in its sub-folders. Returns how many.
    int nettoyerTemporairesDans(std::string_view dossier, bool sousDossiers = false);

    // Joins Windows path components with one backslash.
    static std::string joindre(std::string_view a, std::string_view b);

    // For tests: makes the next whole-file writes fail after n bytes; -1 ends it.
    void simulerPanneEcriture(int64_t apresOctets) { panneApres_ = apresOctets; }
    // For tests: lireTout of this one file (or, when longueurSeule, its longueur) fails with
    // the error given; "" ends it.
    void simulerPanneLecture(std::string_view chemin, int numero, bool longueurSeule = false)
    {
        std::lock_guard l(mutex_);
        panneLecture_ = {std::string(chemin), numero, longueurSeule};
        panneLectureActive_ = !chemin.empty();
    }
    // For tests: the process kills itself (SIGKILL) just before its n-th change to the disk
    // through this Disque or its files (a write, an append, a truncation, the two steps of a
    // whole-file rewrite, a deletion, a rename, a new folder); 0 ends it.
    void couperAuPas(int64_t n) { coupure_->store(n); }
    // What names this process in the names it makes (its id).
    static std::string identifiantProcessus();

    // The name part of the temporaries of whole-file rewrites; lister never shows them.
    static constexpr std::string_view marqueTemporaire = ".~qon";

private:
    struct Entree { std::string nom; bool dossier; bool lien = false; };
    struct Liste {
        long long marque = -1;
        std::vector<Entree> entrees; // host names
        const Entree* trouver(const std::string& nomBas) const;
    private:
        mutable bool indexee = false;
        mutable std::unordered_map<std::string, size_t> parNom; // lower-case Windows-1252 name -> entry
    };
    // devine: a file of a folder already walked is returned unchecked and *devine set.
    std::filesystem::path resoudre(std::string_view chemin, bool& trouve, bool* devine = nullptr) const;
    std::filesystem::path hoteNouveauNom(std::string_view chemin) const;
    void oublier(const std::filesystem::path& dossier) const;
    const Liste& liste(const std::filesystem::path& dossier, bool relire, bool* relu = nullptr) const
    {
        return liste(dossier.native(), relire, relu);
    }
    const Liste& liste(const std::string& dossier, bool relire, bool* relu = nullptr) const;
    void supprimerUn(std::string_view chemin);
    void ecrireToutMode(std::string_view chemin, std::string_view octets, bool prive);
    struct Remplacement;
    // A whole-file rewrite up to its temporary written; achever flushes, renames and
    // flushes the folders of a batch of them.
    std::unique_ptr<Remplacement> preparer(std::string_view chemin, std::string_view octets, bool prive);
    void achever(std::vector<std::unique_ptr<Remplacement>>& lot);
    void nettoyerTemporaires(const std::filesystem::path& cible) const;
    static void trierWindows(std::vector<std::string>& noms);
    // Refuses (75) a host path whose real place, links followed, is outside the workstation
    // root and outside the folder of its drive (lecteur, 0 for none).
    void verifierDedans(const std::string& hote, char lecteur, std::string_view chemin) const;
    std::unique_ptr<Fichier> nouveauFichier(int fd, std::string chemin, Acces acces, std::filesystem::path hote) const;
    std::filesystem::path racine_;
    std::map<char, std::filesystem::path> lecteurs_; // drive letter (lower case) -> folder
    mutable std::mutex mutex_;
    mutable std::map<std::string, Liste> cache_; // by the folder's host path as text
    // Folders already walked: lower-case Windows folder path -> host folder. Used only when
    // the file is found under it at once; otherwise the walk runs again.
    mutable std::unordered_map<std::string, std::string> dossiersResolus_;
    int64_t panneApres_ = -1;
    struct PanneLecture {
        std::string chemin;
        int numero = 0;
        bool longueurSeule = false;
    } panneLecture_;
    std::atomic<bool> panneLectureActive_{false};
    void verifierPanneLecture(std::string_view chemin, bool longueur) const;
    Fichier::Coupure coupure_ = std::make_shared<std::atomic<int64_t>>(0);
    // The real places of the root and of the drives' folders, found once each.
    mutable std::mutex mutexBases_;
    mutable std::map<char, std::string> bases_; // 0: the root
};
