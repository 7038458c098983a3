#include "platform/disque.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Windows share modes live as read locks on bytes far past any data; Lock and Unlock of
// the system take ranges below BASE. Every holder takes at least LIT or ECRIT.
constexpr off_t BASE = off_t(1) << 62;
constexpr off_t OCT_LIT = BASE + 0;             // the holder reads
constexpr off_t OCT_ECRIT = BASE + 1;           // the holder writes
constexpr off_t OCT_REFUSE_LECTURE = BASE + 2;  // the holder denies readers
constexpr off_t OCT_REFUSE_ECRITURE = BASE + 3; // the holder denies writers
constexpr off_t OCT_GARDE = BASE + 4;           // makes test-and-take one step

std::atomic<unsigned> compteurTemporaires{0};

std::string bas(std::string_view s) { return cp1252::minuscules(s); }

bool autreTient(int fd, off_t debut, off_t n, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = debut;
    fl.l_len = n;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// Someone else has the file open (any clause).
bool autreOuvert(int fd)
{
    return autreTient(fd, OCT_LIT, 2, F_WRLCK);
}

int poser(int fd, off_t debut, off_t n, short type, bool attendre)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = debut;
    fl.l_len = n;
    for (;;) {
        if (fcntl(fd, attendre ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

int numeroErrno(int e, bool dossierManque)
{
    switch (e) {
    case ENOENT: return dossierManque ? err::CheminIntrouvable : err::FichierIntrouvable;
    case ENOTDIR: return err::CheminIntrouvable;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::DisquePlein;
    case ENAMETOOLONG: return err::NomFichierIncorrect;
    case EMFILE:
    case ENFILE: return err::TropDeFichiers;
    case EAGAIN: return err::PermissionRefusee;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
    case ETXTBSY:
    case EBUSY: return err::AccesChemin;
    default: return err::ErreurES; // never one that the handlers ignore
    }
}

// The Windows path as messages show it.
std::string affiche(std::string_view chemin)
{
    std::string c(chemin);
    if (!c.empty() && c[0] == '/') return c;
    std::replace(c.begin(), c.end(), '/', '\\');
    return c;
}

bool caractereInterdit(unsigned char c)
{
    return c < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*';
}

// Windows drops the blanks and dots that end a name: "moulin " and "moulin." are "moulin".
std::string nomWindows(std::string comp, std::string_view chemin)
{
    while (!comp.empty() && (comp.back() == ' ' || comp.back() == '.')) comp.pop_back();
    if (comp.empty()) throw ErreurSysteme(err::NomFichierIncorrect, affiche(chemin));
    for (unsigned char ch : comp)
        if (caractereInterdit(ch)) throw ErreurSysteme(err::NomFichierIncorrect, affiche(chemin));
    return comp;
}

bool estDossierHote(const fs::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits "a\b\c" into "a\b" and "c".
std::pair<std::string, std::string> separer(std::string_view chemin)
{
    std::string c = affiche(chemin);
    char sep = !c.empty() && c[0] == '/' ? '/' : '\\';
    while (c.size() > 1 && c.back() == sep) c.pop_back();
    size_t k = c.find_last_of(sep);
    if (k == std::string::npos) {
        if (c.size() >= 2 && c[1] == ':') return {c.substr(0, 2), c.substr(2)};
        return {std::string(), c};
    }
    return {c.substr(0, k + 1), c.substr(k + 1)};
}

bool motifCorrespond(std::string_view motif, std::string_view nom)
{
    size_t m = 0, n = 0, etoile = std::string::npos, repli = 0;
    while (n < nom.size()) {
        if (m < motif.size() && (motif[m] == '?' || motif[m] == nom[n])) { ++m; ++n; }
        else if (m < motif.size() && motif[m] == '*') { etoile = m++; repli = n; }
        else if (etoile != std::string::npos) { m = etoile + 1; n = ++repli; }
        else return false;
    }
    while (m < motif.size() && motif[m] == '*') ++m;
    return m == motif.size();
}

// Windows' reading of a pattern: "*.*" is every name, a final dot means "no extension".
bool correspondWindows(std::string_view motifBas, std::string_view nomBas)
{
    if (motifBas == "*.*" || motifBas.empty()) return true;
    if (motifBas.size() > 1 && motifBas.back() == '.') {
        if (nomBas.find('.') != std::string_view::npos) return false;
        return motifCorrespond(motifBas.substr(0, motifBas.size() - 1), nomBas);
    }
    return motifCorrespond(motifBas, nomBas);
}

void ecrireToutFd(int fd, std::string_view octets, const std::string& chemin)
{
    size_t fait = 0;
    while (fait < octets.size()) {
        ssize_t r = ::write(fd, octets.data() + fait, octets.size() - fait);
        if (r < 0) {
            if (errno == EINTR) continue;
            throw ErreurSysteme(numeroErrno(errno, false), chemin);
        }
        fait += size_t(r);
    }
}

bool lectureSeule(const struct stat& st)
{
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

// One change to the disk: the test hook of Disque::couperAuPas ends the process there.
void pas(const Fichier::Coupure& c)
{
    if (c && c->load(std::memory_order_relaxed) > 0 && c->fetch_sub(1) == 1) ::raise(SIGKILL);
}

// The real place of a host path, links followed, as far as it exists; the missing rest as
// written. "" when it cannot be told (a loop of links).
std::string reel(const std::string& p, int profondeur = 0)
{
    if (profondeur > 40) return {};
    if (char* r = ::realpath(p.c_str(), nullptr)) {
        std::string s = r;
        std::free(r);
        return s;
    }
    if (errno != ENOENT && errno != ENOTDIR) return {};
    size_t k = p.rfind('/');
    if (k == std::string::npos) return {};
    std::string parent = k == 0 ? std::string("/") : p.substr(0, k), nom = p.substr(k + 1);
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link to nothing yet: where it leads is where a new file would be made.
        std::string cible(PATH_MAX, '\0');
        ssize_t n = ::readlink(p.c_str(), cible.data(), cible.size());
        if (n <= 0) return {};
        cible.resize(size_t(n));
        if (cible[0] != '/') cible = parent + "/" + cible;
        return reel(cible, profondeur + 1);
    }
    std::string r = reel(parent, profondeur + 1);
    if (r.empty()) return {};
    if (nom.empty() || nom == ".") return r;
    if (nom == "..") {
        size_t j = r.rfind('/');
        return j == std::string::npos || j == 0 ? std::string("/") : r.substr(0, j);
    }
    return r == "/" ? "/" + nom : r + "/" + nom;
}

bool sous(const std::string& base, const std::string& p)
{
    if (base.empty()) return false;
    if (base == "/") return true;
    return p.size() >= base.size() && p.compare(0, base.size(), base) == 0 &&
           (p.size() == base.size() || p[base.size()] == '/');
}

// Bytes that are no character of Windows-1252.
bool indefini(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// Whether the system can have made a host name, and the name as Windows-1252 text.
// longueurDossier: the length of the folder's Windows path, -1 when unknown.
bool nomAdmis(const std::string& hote, long longueurDossier, std::string* texte = nullptr)
{
    bool ascii = true;
    for (unsigned char c : hote)
        if (c >= 0x80) { ascii = false; break; }
    std::string n = ascii ? hote : cp1252::depuisUtf8(hote);
    bool admis = !n.empty() && (ascii || cp1252::versUtf8(n) == hote);
    for (unsigned char c : n)
        if (c < 0x20 || c == 0x7F || c == '\\' || caractereInterdit(c) || indefini(c)) admis = false;
    if (!n.empty() && (n.back() == ' ' || n.back() == '.')) admis = false;
    if (longueurDossier >= 0 && longueurDossier + 1 + long(n.size()) > 259) admis = false;
    if (texte) {
        for (auto& c : n)
            if ((unsigned char)c < 0x20 || c == 0x7F || indefini((unsigned char)c)) c = '?';
        *texte = std::move(n);
    }
    return admis;
}

// The length of a folder's Windows path as names are joined to it; -1 for a host path.
long longueurWindows(std::string_view dossier)
{
    if (!dossier.empty() && dossier[0] == '/') return -1;
    size_t n = dossier.size();
    while (n > 0 && (dossier[n - 1] == '\\' || dossier[n - 1] == '/')) --n;
    return long(n);
}

// Takes the share bytes of a clause on fd; false (nothing kept) when another holder's
// clause or access conflicts, as Windows refuses such an open.
// Takes then tests: of two conflicting openers, the one that tests last sees the other's
// bytes, so both can fail but never both pass.
bool tenterPartage(int fd, bool lit, bool ecrit, bool refuseLecture, bool refuseEcriture)
{
    if (lit) poser(fd, OCT_LIT, 1, F_RDLCK, false);
    if (ecrit) poser(fd, OCT_ECRIT, 1, F_RDLCK, false);
    if (refuseLecture) poser(fd, OCT_REFUSE_LECTURE, 1, F_RDLCK, false);
    if (refuseEcriture) poser(fd, OCT_REFUSE_ECRITURE, 1, F_RDLCK, false);
    bool conflit = (lit && autreTient(fd, OCT_REFUSE_LECTURE, 1, F_WRLCK)) ||
                   (ecrit && autreTient(fd, OCT_REFUSE_ECRITURE, 1, F_WRLCK)) ||
                   (refuseLecture && autreTient(fd, OCT_LIT, 1, F_WRLCK)) ||
                   (refuseEcriture && autreTient(fd, OCT_ECRIT, 1, F_WRLCK));
    if (conflit) poser(fd, OCT_LIT, 4, F_UNLCK, false);
    return !conflit;
}

bool prendrePartage(int fd, bool inscriptible, bool lit, bool ecrit, bool refuseLecture,
                    bool refuseEcriture)
{
    // Without the guard first: an open that meets no conflict is granted in two calls.
    if (tenterPartage(fd, lit, ecrit, refuseLecture, refuseEcriture)) return true;
    // A conflict may be the passing bytes of an opener that is itself failing: under the
    // guard, openers test one at a time. A read-only descriptor cannot take the guard for
    // writing; it takes it for reading, so two such openers can still both fail.
    poser(fd, OCT_GARDE, 1, inscriptible ? F_WRLCK : F_RDLCK, true);
    bool pris = tenterPartage(fd, lit, ecrit, refuseLecture, refuseEcriture);
    poser(fd, OCT_GARDE, 1, F_UNLCK, false);
    return pris;
}

// A new temporary beside h, marked live by a lock on its first byte (a cleaner that unlinked
// it before the lock leaves it unlinked, and another name is taken).
int creerTemporaire(const fs::path& h, fs::path& tmp, const std::string& c, mode_t mode = 0666)
{
    for (int essai = 0;; ++essai) {
        tmp = h;
        tmp += std::string(Disque::marqueTemporaire) + std::to_string(::getpid()) + "." +
               std::to_string(compteurTemporaires++);
        int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST && essai < 100) continue;
            throw ErreurSysteme(numeroErrno(errno, false), c);
        }
        poser(fd, 0, 1, F_WRLCK, false);
        struct stat ts {};
        if (fstat(fd, &ts) == 0 && ts.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return fd;
    }
}

// A rename made durable.
void viderDossier(const fs::path& dossier)
{
    int dfd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace

// ---------------------------------------------------------------- Fichier

Fichier::Fichier(int fd, std::string chemin, Acces acces, fs::path hote, Coupure coupure)
    : fd_(fd), chemin_(std::move(chemin)), hote_(std::move(hote)), coupure_(std::move(coupure)), acces_(acces)
{
}

Fichier::~Fichier()
{
    if (fd_ >= 0) ::close(fd_); // the locks go with the open file description
}

int64_t Fichier::longueur() const
{
    struct stat st {};
    if (fstat(fd_, &st) != 0) throw ErreurSysteme(err::ErreurES, chemin_);
    return st.st_size;
}

void Fichier::verifierPlage(int64_t pos, int64_t n, bool ecriture) const
{
    if (n <= 0) return;
    // Writes meet every lock of another holder; reads only exclusive ones.
    if (autreTient(fd_, off_t(pos - 1), off_t(n), ecriture ? F_WRLCK : F_RDLCK))
        throw ErreurSysteme(err::PermissionRefusee, chemin_);
}

std::string Fichier::lire(int64_t pos, size_t n)
{
    if (acces_ == Acces::Ecriture || acces_ == Acces::Ajout)
        throw ErreurSysteme(err::ModeFichierIncorrect, chemin_);
    if (pos < 1) throw ErreurSysteme(err::NumeroEnregIncorrect, chemin_);
    std::string r(n, '\0');
    size_t fait = 0;
    while (fait < n) {
        ssize_t k = ::pread(fd_, r.data() + fait, n - fait, off_t(pos - 1 + int64_t(fait)));
        if (k < 0) {
            if (errno == EINTR) continue;
            throw ErreurSysteme(numeroErrno(errno, false), chemin_);
        }
        if (k == 0) break;
        fait += size_t(k);
    }
    r.resize(fait);
    verifierPlage(pos, int64_t(fait), false);
    return r;
}

std::string Fichier::lireExact(int64_t pos, size_t n)
{
    std::string r = lire(pos, n);
    if (r.size() != n) throw ErreurSysteme(err::FinFichier, chemin_);
    return r;
}

std::string Fichier::lireEnreg(int64_t k, size_t taille)
{
    if (k < 1) throw ErreurSysteme(err::NumeroEnregIncorrect, chemin_);
    return lireExact((k - 1) * int64_t(taille) + 1, taille);
}

void Fichier::ecrireEnreg(int64_t k, std::string_view enreg)
{
    if (k < 1) throw ErreurSysteme(err::NumeroEnregIncorrect, chemin_);
    ecrire((k - 1) * int64_t(enreg.size()) + 1, enreg);
}

void Fichier::ecrire(int64_t pos, std::string_view octets)
{
    // Input files take no write; append files take only appends.
    if (acces_ == Acces::Lecture || acces_ == Acces::Ajout) throw ErreurSysteme(err::ModeFichierIncorrect, chemin_);
    if (pos < 1) throw ErreurSysteme(err::NumeroEnregIncorrect, chemin_);
    verifierPlage(pos, int64_t(octets.size()), true);
    pas(coupure_);
    size_t fait = 0;
    while (fait < octets.size()) {
        ssize_t k = ::pwrite(fd_, octets.data() + fait, octets.size() - fait,
                             off_t(pos - 1 + int64_t(fait)));
        if (k < 0) {
            if (errno == EINTR) continue;
            throw ErreurSysteme(numeroErrno(errno, false), chemin_);
        }
        fait += size_t(k);
    }
}

void Fichier::ajouter(std::string_view octets)
{
    if (acces_ != Acces::Ajout) {
        ecrire(longueur() + 1, octets);
        return;
    }
    // Opened for append: each write lands at the end as it is then, so that two
    // workstations appending to one log never write over each other's lines.
    verifierPlage(longueur() + 1, int64_t(octets.size()), true);
    pas(coupure_);
    ecrireToutFd(fd_, octets, chemin_);
}

void Fichier::tronquer(int64_t l)
{
    if (acces_ == Acces::Lecture) throw ErreurSysteme(err::ModeFichierIncorrect, chemin_);
    if (autreTient(fd_, off_t(l), BASE - off_t(l), F_WRLCK)) throw ErreurSysteme(err::PermissionRefusee, chemin_);
    pas(coupure_);
    if (ftruncate(fd_, off_t(l)) != 0) throw ErreurSysteme(numeroErrno(errno, false), chemin_);
}

void Fichier::remplacerTout(std::string_view octets)
{
    ecrire(1, octets);
    tronquer(int64_t(octets.size()));
    vider();
}

bool Fichier::lireLigne(std::string& ligne)
{
    ligne.clear();
    for (;;) {
        if (posTampon_ >= tampon_.size()) {
            tampon_ = lire(posLigne_ + 1, 65536);
            posTampon_ = 0;
            if (tampon_.empty()) {
                finAtteinte_ = true;
                return !ligne.empty();
            }
            posLigne_ += int64_t(tampon_.size());
        }
        size_t nl = tampon_.find('\n', posTampon_);
        if (nl == std::string::npos) {
            ligne.append(tampon_, posTampon_, std::string::npos);
            posTampon_ = tampon_.size();
            continue;
        }
        ligne.append(tampon_, posTampon_, nl - posTampon_);
        posTampon_ = nl + 1;
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        return true;
    }
}

bool Fichier::finFichier() const
{
    if (posTampon_ < tampon_.size()) return false;
    return finAtteinte_ || posLigne_ >= longueur();
}

void Fichier::ecrireLigne(std::string_view ligne)
{
    std::string l(ligne);
    l += "\r\n";
    ajouter(l);
}

void Fichier::verrouiller(int64_t pos, int64_t n)
{
    if (n != 0 && pos < 1) throw ErreurSysteme(err::NumeroEnregIncorrect, chemin_);
    off_t debut = n == 0 ? 0 : off_t(pos - 1);
    off_t l = n == 0 ? BASE : off_t(n);
    int e = poser(fd_, debut, l, F_WRLCK, false);
    // A descriptor without write access can only take a shared lock: it still keeps
    // writers out.
    if (e == EBADF) e = poser(fd_, debut, l, F_RDLCK, false);
    if (e != 0) throw ErreurSysteme(err::PermissionRefusee, chemin_);
}

void Fichier::deverrouiller(int64_t pos, int64_t n)
{
    off_t debut = n == 0 ? 0 : off_t(std::max<int64_t>(pos, 1) - 1);
    off_t l = n == 0 ? BASE : off_t(n);
    poser(fd_, debut, l, F_UNLCK, false);
}

void Fichier::vider()
{
    if (::fsync(fd_) != 0 && errno != EINVAL) throw ErreurSysteme(numeroErrno(errno, false), chemin_);
}

// ---------------------------------------------------------------- Disque

Disque::Disque(fs::path racine) : racine_(std::move(racine)) {}

void Disque::associerLecteur(char lecteur, fs::path dossier)
{
    std::lock_guard l(mutex_);
    lecteurs_[char(std::tolower((unsigned char)lecteur))] = std::move(dossier);
    dossiersResolus_.clear();
    std::lock_guard b(mutexBases_);
    bases_.clear();
}

std::string Disque::identifiantProcessus() { return std::to_string(::getpid()); }

std::unique_ptr<Fichier> Disque::nouveauFichier(int fd, std::string chemin, Acces acces, fs::path hote) const
{
    return std::unique_ptr<Fichier>(new Fichier(fd, std::move(chemin), acces, std::move(hote), coupure_));
}

void Disque::verifierDedans(const std::string& hote, char lecteur, std::string_view chemin) const
{
    auto base = [&](char l) {
        std::lock_guard g(mutexBases_);
        auto it = bases_.find(l);
        if (it != bases_.end()) return it->second;
        fs::path dossier = racine_;
        if (l) {
            auto li = lecteurs_.find(l);
            dossier = li != lecteurs_.end() ? li->second : racine_ / std::string(1, l);
        }
        std::error_code ec;
        fs::path a = fs::absolute(dossier, ec);
        std::string b = reel((ec ? dossier : a).lexically_normal().string());
        while (b.size() > 1 && b.back() == '/') b.pop_back();
        // Kept once the folder exists: a drive folder made later is looked at again.
        if (!b.empty() && estDossierHote(b)) bases_[l] = b;
        return b;
    };
    // The drive's own folder may lie elsewhere (a link, or a folder of its own): it is
    // where the workstation keeps that drive.
    const std::string r = reel(hote);
    if (!r.empty() && (sous(base(0), r) || (lecteur && sous(base(lecteur), r)))) return;
    throw ErreurSysteme(err::AccesChemin, affiche(chemin), "lien vers un dossier hors de la racine du poste");
}

std::string Disque::joindre(std::string_view a, std::string_view b)
{
    std::string r(a);
    if (!r.empty() && r.back() != '\\' && r.back() != '/') r += '\\';
    size_t i = 0;
    while (i < b.size() && (b[i] == '\\' || b[i] == '/')) ++i;
    r.append(b.substr(i));
    return r;
}

// The listing of a folder, cached and checked against the folder's change time so that
// names made by another workstation are seen. Called with mutex_ held.
const Disque::Liste& Disque::liste(const std::string& dossier, bool relire, bool* relu) const
{
    struct stat st {};
    auto marqueDe = [](const struct stat& s) { return (long long)s.st_mtim.tv_sec * 1000000000LL + s.st_mtim.tv_nsec; };
    auto it = cache_.find(dossier);
    if (!relire && it != cache_.end() && ::stat(dossier.c_str(), &st) == 0 && it->second.marque == marqueDe(st))
        return it->second;
    if (relu) *relu = true;
    Liste l;
    // The change time is taken before the names are read: a change made meanwhile shows
    // as a newer time at the next look.
    if (DIR* d = ::opendir(dossier.c_str())) {
        if (::fstat(::dirfd(d), &st) == 0) l.marque = marqueDe(st);
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            bool estDossier = e->d_type == DT_DIR, lien = e->d_type == DT_LNK;
            if (e->d_type == DT_UNKNOWN) {
                struct stat ls {};
                lien = ::lstat((fs::path(dossier) / n).c_str(), &ls) == 0 && S_ISLNK(ls.st_mode);
            }
            if (e->d_type == DT_UNKNOWN || lien) estDossier = estDossierHote(fs::path(dossier) / n);
            l.entrees.push_back({n, estDossier, lien});
        }
        ::closedir(d);
    }
    return cache_[dossier] = std::move(l);
}

// The index by name is made on the first search of a name in another case: listings for
// Dir (start-up lists hundreds of month files) never need it.
const Disque::Entree* Disque::Liste::trouver(const std::string& nomBas) const
{
    if (!indexee) {
        for (size_t k = 0; k < entrees.size(); ++k) {
            // Where two names differ only by case, the first in byte order answers.
            auto [it, neuf] = parNom.emplace(bas(cp1252::depuisUtf8(entrees[k].nom)), k);
            if (!neuf && entrees[k].nom < entrees[it->second].nom) it->second = k;
        }
        indexee = true;
    }
    auto it = parNom.find(nomBas);
    return it == parNom.end() ? nullptr : &entrees[it->second];
}

void Disque::oublier(const fs::path& dossier) const
{
    std::lock_guard l(mutex_);
    cache_.erase(dossier.native());
}

fs::path Disque::resoudre(std::string_view chemin, bool& trouve, bool* devine) const
{
    trouve = true;
    if (devine) *devine = false;
    std::string c(chemin);
    if (!c.empty() && c[0] == '/') return fs::path(c); // already a host path
    std::replace(c.begin(), c.end(), '/', '\\');
    size_t i = 0;
    char lecteur = 0;
    if (c.size() >= 2 && c[1] == ':' && std::isalpha((unsigned char)c[0])) {
        lecteur = char(std::tolower((unsigned char)c[0]));
        i = 2;
    } else if (!c.empty() && c[0] == '\\') {
        lecteur = 'c';
    }

    // A file of a folder already walked: one lstat instead of one per component (the walk
    // costs five or six system calls for every case file opened).
    const size_t der = c.rfind('\\');
    bool rapide = der != std::string::npos && der + 1 < c.size();
    for (size_t a = 0; rapide && a < c.size();) {
        size_t b = c.find('\\', a);
        if (b == std::string::npos) b = c.size();
        std::string_view comp(c.data() + a, b - a);
        if (comp == "." || comp == "..") rapide = false;
        a = b + 1;
    }
    std::string cleDossier;
    bool essaye = false; // the folder's file was already looked for under this spelling
    if (rapide) {
        cleDossier = bas(std::string_view(c).substr(0, der));
        std::string nom = cp1252::versUtf8(nomWindows(c.substr(der + 1), chemin));
        std::lock_guard l(mutex_);
        auto it = dossiersResolus_.find(cleDossier);
        if (it != dossiersResolus_.end()) {
            std::string h = it->second + "/" + nom;
            if (devine) { // the caller's own open tells whether the name is there
                *devine = true;
                return fs::path(std::move(h));
            }
            struct stat st {};
            if (::lstat(h.c_str(), &st) == 0) {
                if (S_ISLNK(st.st_mode)) verifierDedans(h, lecteur, chemin);
                return fs::path(std::move(h));
            }
            essaye = true;
        }
    }

    fs::path p = racine_;
    if (lecteur) {
        auto it = lecteurs_.find(lecteur);
        p = it != lecteurs_.end() ? it->second : racine_ / std::string(1, lecteur);
    }
    // Built as text, joined with single slashes: the walk runs for every open.
    std::string h = p.native();
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    const size_t plancher = h.size(); // ".." never climbs above the drive
    size_t profondeur = 0;
    auto joindreHote = [&](std::string& base, const std::string& nom) {
        if (base.empty() || base.back() != '/') base += '/';
        base += nom;
    };
    if (rapide && !essaye) {
        // Spelt as stored, the whole path answers one lstat where the walk makes one per
        // component; the walk's first try of each component is that same spelling.
        std::string direct = h;
        for (size_t a = i; a <= c.size();) {
            size_t b = c.find('\\', a);
            if (b == std::string::npos) b = c.size();
            if (b > a) joindreHote(direct, cp1252::versUtf8(nomWindows(c.substr(a, b - a), chemin)));
            a = b + 1;
        }
        struct stat st {};
        if (::lstat(direct.c_str(), &st) == 0) {
            // The folder is checked once, when it is first met; the name at each look.
            size_t k = direct.rfind('/');
            if (k != std::string::npos && k > 0) verifierDedans(direct.substr(0, k), lecteur, chemin);
            if (S_ISLNK(st.st_mode)) verifierDedans(direct, lecteur, chemin);
            std::lock_guard l(mutex_);
            if (k != std::string::npos && k > 0) dossiersResolus_[cleDossier] = direct.substr(0, k);
            return fs::path(std::move(direct));
        }
    }
    std::lock_guard l(mutex_);
    while (i <= c.size()) {
        size_t j = c.find('\\', i);
        if (j == std::string::npos) j = c.size();
        std::string comp = c.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") {
            if (profondeur > 0) {
                size_t k = h.rfind('/');
                h.resize(k == std::string::npos || k < plancher ? plancher : k);
                --profondeur;
            }
            if (profondeur == 0) h.resize(plancher);
            continue;
        }
        comp = nomWindows(std::move(comp), chemin);
        ++profondeur;
        std::string hoteComp = cp1252::versUtf8(comp);
        if (trouve) {
            const size_t avant = h.size();
            joindreHote(h, hoteComp);
            struct stat st {};
            if (::lstat(h.c_str(), &st) == 0) {
                if (S_ISLNK(st.st_mode)) verifierDedans(h, lecteur, chemin);
                continue;
            }
            h.resize(avant);
            // Not under this spelling: another case, from the cached listing, then from a
            // fresh one, so that a name another workstation has just made is not made twice.
            std::string voulu = bas(comp);
            const Entree* pris = nullptr;
            bool relu = false;
            for (bool relire : {false, true}) {
                if (relire && relu) break;
                if ((pris = liste(h, relire, &relu).trouver(voulu))) break;
            }
            if (pris) {
                joindreHote(h, pris->nom);
                if (pris->lien) verifierDedans(h, lecteur, chemin);
                continue;
            }
            trouve = false;
        }
        joindreHote(h, hoteComp);
    }
    if (rapide && trouve) {
        size_t k = h.rfind('/');
        if (k != std::string::npos && k > 0) dossiersResolus_[cleDossier] = h.substr(0, k);
    }
    return fs::path(std::move(h));
}

fs::path Disque::hote(std::string_view chemin) const
{
    bool t;
    return resoudre(chemin, t);
}

// The host path for a name about to be made or renamed to: its folder as it exists, its
// last component exactly as written.
fs::path Disque::hoteNouveauNom(std::string_view chemin) const
{
    auto [dossier, nom] = separer(chemin);
    if (nom.empty() || nom == "." || nom == "..") return hote(chemin);
    return hote(dossier.empty() ? std::string(".") : dossier) / cp1252::versUtf8(nomWindows(nom, chemin));
}

std::string Disque::argumentHote(std::string_view chemin) const
{
    return cp1252::depuisUtf8(hote(chemin).string());
}

bool Disque::existe(std::string_view chemin) const
{
    struct stat st {};
    return ::stat(hote(chemin).c_str(), &st) == 0;
}

bool Disque::estDossier(std::string_view chemin) const
{
    return estDossierHote(hote(chemin));
}

bool Disque::estFichier(std::string_view chemin) const
{
    struct stat st {};
    return ::stat(hote(chemin).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Disque::verifierPanneLecture(std::string_view chemin, bool longueur) const
{
    if (!panneLectureActive_) return;
    std::lock_guard l(mutex_);
    if (panneLecture_.chemin.empty() || panneLecture_.longueurSeule != longueur) return;
    if (bas(affiche(chemin)) == bas(affiche(panneLecture_.chemin))) throw ErreurSysteme(panneLecture_.numero, affiche(chemin));
}

int64_t Disque::longueur(std::string_view chemin) const
{
    verifierPanneLecture(chemin, true);
    fs::path h = hote(chemin);
    struct stat st {};
    if (::stat(h.c_str(), &st) != 0) {
        int e = errno;
        throw ErreurSysteme(numeroErrno(e, !estDossierHote(h.parent_path())), affiche(chemin));
    }
    return st.st_size;
}

std::string Disque::lireTout(std::string_view chemin) const
{
    verifierPanneLecture(chemin, false);
    auto f = const_cast<Disque*>(this)->ouvrir(chemin, Acces::Lecture, Partage::Partage);
    return f->lire(1, size_t(f->longueur()));
}

void Disque::nettoyerTemporaires(const fs::path& cible) const
{
    // Temporaries left by a writer that died: their lock is free. A live writer holds it.
    fs::path dossier = cible.parent_path();
    std::string prefixe = cible.filename().string() + std::string(marqueTemporaire);
    std::vector<std::string> noms;
    {
        std::lock_guard l(mutex_);
        for (const auto& e : liste(dossier, false).entrees)
            if (e.nom.compare(0, prefixe.size(), prefixe) == 0) noms.push_back(e.nom);
    }
    bool fait = false;
    for (const auto& n : noms) {
        fs::path t = dossier / n;
        int fd = ::open(t.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (poser(fd, 0, 1, F_WRLCK, false) == 0) { ::unlink(t.c_str()); fait = true; }
        ::close(fd);
    }
    if (fait) oublier(dossier);
}

void Disque::ecrireTout(std::string_view chemin, std::string_view octets) { ecrireToutMode(chemin, octets, false); }

void Disque::ecrireToutPrive(std::string_view chemin, std::string_view octets) { ecrireToutMode(chemin, octets, true); }

// A whole-file rewrite between its temporary, written, and its rename. Dropped before the
// rename, it removes its temporary and lets go of the old file.
struct Disque::Remplacement {
    const Disque& disque;
    std::string c;
    fs::path h, tmp;
    int fdv = -1, fd = -1;
    bool renomme = false;
    ~Remplacement()
    {
        if (fd >= 0) {
            if (!renomme) ::unlink(tmp.c_str());
            ::close(fd);
        }
        if (fdv >= 0) ::close(fdv);
        if (!renomme && !tmp.empty()) disque.oublier(h.parent_path());
    }
};

Disque::Lot::Lot() = default;
Disque::Lot::~Lot() = default;
Disque::Lot::Lot(Lot&&) noexcept = default;
Disque::Lot& Disque::Lot::operator=(Lot&&) noexcept = default;

Disque::Lot Disque::preparerTous(const std::vector<std::pair<std::string_view, std::string_view>>& fichiers)
{
    Lot lot;
    for (const auto& [chemin, octets] : fichiers) lot.r_.push_back(preparer(chemin, octets, false));
    return lot;
}

void Disque::assurer(const Lot& lot, size_t i) const
{
    const auto& r = lot.r_.at(i);
    if (::fsync(r->fd) != 0) throw ErreurSysteme(numeroErrno(errno, false), r->c);
}

size_t Disque::Lot::taille() const { return r_.size(); }

void Disque::acheverTous(Lot& lot) { achever(lot.r_); }

void Disque::ecrireToutMode(std::string_view chemin, std::string_view octets, bool prive)
{
    std::vector<std::unique_ptr<Remplacement>> un;
    un.push_back(preparer(chemin, octets, prive));
    achever(un);
}

std::unique_ptr<Disque::Remplacement> Disque::preparer(std::string_view chemin, std::string_view octets, bool prive)
{
    auto r = std::make_unique<Remplacement>(Remplacement{*this, affiche(chemin), hote(chemin), {}});
    const std::string& c = r->c;
    const fs::path& h = r->h;
    fs::path dossier = h.parent_path();
    if (!estDossierHote(dossier)) throw ErreurSysteme(err::CheminIntrouvable, c);
    struct stat st {};
    bool existait = ::stat(h.c_str(), &st) == 0;
    if (existait && S_ISDIR(st.st_mode)) throw ErreurSysteme(err::AccesChemin, c);
    if (existait && lectureSeule(st)) throw ErreurSysteme(err::AccesChemin, c);

    // While the new content is written the old file is held as an open for output that
    // denies writers: nobody writes into a file about to be replaced.
    // A user who may not write the file may not replace it either.
    if (existait) {
        r->fdv = ::open(h.c_str(), O_RDWR | O_CLOEXEC);
        if (r->fdv < 0 && errno != ENOENT) throw ErreurSysteme(numeroErrno(errno, false), c);
        if (r->fdv >= 0) {
            bool libre = prendrePartage(r->fdv, true, false, true, false, true) &&
                         !autreTient(r->fdv, 0, BASE, F_WRLCK); // a range locked by another
            if (!libre) throw ErreurSysteme(err::PermissionRefusee, c);
        }
    }

    r->fd = creerTemporaire(h, r->tmp, c, prive ? 0600 : 0666);
    const int fd = r->fd;
    if (prive) ::fchmod(fd, 0600);
    else if (existait) ::fchmod(fd, st.st_mode & 07777);
    pas(coupure_);
    if (panneApres_ >= 0) {
        size_t n = std::min<size_t>(size_t(panneApres_), octets.size());
        ecrireToutFd(fd, octets.substr(0, n), c);
        throw ErreurSysteme(err::DisquePlein, c);
    }
    ecrireToutFd(fd, octets, c);
    // The writing out starts now; achever waits for it.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    return r;
}

void Disque::achever(std::vector<std::unique_ptr<Remplacement>>& lot)
{
    // Every content on the disk before any name is given: a kill leaves each file whole,
    // old or new.
    for (auto& r : lot)
        if (::fsync(r->fd) != 0) throw ErreurSysteme(numeroErrno(errno, false), r->c);
    for (auto& r : lot) {
        pas(coupure_);
        if (::rename(r->tmp.c_str(), r->h.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, false), r->c);
        r->renomme = true;
    }
    std::vector<fs::path> dossiers;
    for (auto& r : lot) {
        ::close(r->fd);
        r->fd = -1;
        if (std::find(dossiers.begin(), dossiers.end(), r->h.parent_path()) == dossiers.end())
            dossiers.push_back(r->h.parent_path());
    }
    for (const auto& d : dossiers) {
        viderDossier(d);
        oublier(d);
    }
    for (auto& r : lot) nettoyerTemporaires(r->h);
    lot.clear();
}

std::unique_ptr<Fichier> Disque::creerTenu(std::string_view chemin, std::string_view octets)
{
    std::string c = affiche(chemin);
    fs::path h = hoteNouveauNom(chemin);
    fs::path dossier = h.parent_path();
    if (!estDossierHote(dossier)) throw ErreurSysteme(err::CheminIntrouvable, c);
    {
        bool trouve = false;
        resoudre(chemin, trouve);
        if (trouve) throw ErreurSysteme(err::FichierExistant, c);
    }
    // Written whole under a temporary name, then given its own: nobody sees it half-made,
    // and its clause is taken before anybody can open it.
    fs::path tmp;
    int fd = creerTemporaire(h, tmp, c);
    try {
        if (!prendrePartage(fd, true, true, true, true, true)) throw ErreurSysteme(err::PermissionRefusee, c);
        pas(coupure_);
        ecrireToutFd(fd, octets, c);
        if (::fsync(fd) != 0) throw ErreurSysteme(numeroErrno(errno, false), c);
        pas(coupure_);
        if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, h.c_str(), RENAME_NOREPLACE) != 0) {
            int e = errno;
            if (e == EINVAL) { // a host without the no-replace flag
                struct stat sn {};
                if (::lstat(h.c_str(), &sn) == 0) throw ErreurSysteme(err::FichierExistant, c);
                if (::rename(tmp.c_str(), h.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, false), c);
            } else {
                throw ErreurSysteme(e == EEXIST ? err::FichierExistant : numeroErrno(e, false), c);
            }
        }
    } catch (...) {
        ::unlink(tmp.c_str());
        ::close(fd);
        oublier(dossier);
        throw;
    }
    poser(fd, 0, 1, F_UNLCK, false);
    viderDossier(dossier);
    oublier(dossier);
    return nouveauFichier(fd, c, Acces::LectureEcriture, h);
}

void Disque::supprimerTenu(std::unique_ptr<Fichier> f)
{
    if (!f) return;
    pas(coupure_);
    if (::unlink(f->hote_.c_str()) != 0 && errno != ENOENT) throw ErreurSysteme(numeroErrno(errno, false), f->chemin());
    oublier(f->hote_.parent_path());
    f.reset();
}

void Disque::ajouter(std::string_view chemin, std::string_view octets)
{
    auto f = ouvrir(chemin, Acces::Ajout);
    f->ajouter(octets);
}

void Disque::creerSiAbsent(std::string_view chemin)
{
    ouvrir(chemin, Acces::LectureEcriture);
}

std::unique_ptr<Fichier> Disque::ouvrir(std::string_view chemin, Acces acces, Partage partage)
{
    std::string c = affiche(chemin);
    fs::path h;
    bool lit = acces == Acces::Lecture || acces == Acces::LectureEcriture;
    bool ecrit = acces != Acces::Lecture;

    // One descriptor, read-write wherever the host allows it, carries the data and the
    // locks; the access asked for is enforced by Fichier.
    int fd;
    bool inscriptible = true;
    bool existait = true;
    if (ecrit) {
        h = hote(chemin);
        struct stat st {};
        existait = ::stat(h.c_str(), &st) == 0;
        if (existait && lectureSeule(st)) throw ErreurSysteme(err::AccesChemin, c);
        fd = ::open(h.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | (acces == Acces::Ajout ? O_APPEND : 0), 0666);
    } else {
        // A file of a folder already walked is opened where it should be; only a miss
        // walks the path (reading every case opens ten thousand files).
        bool trouve = true, devine = false;
        h = resoudre(chemin, trouve, &devine);
        fd = ::open(h.c_str(), O_RDWR | O_CLOEXEC | (devine ? O_NOFOLLOW : 0));
        if (fd < 0 && devine && (errno == ENOENT || errno == ELOOP)) {
            // Not under the folder's spelling, or a link: the walk, which looks where links lead.
            h = hote(chemin);
            fd = ::open(h.c_str(), O_RDWR | O_CLOEXEC);
        }
        if (fd < 0 && errno != ENOENT && errno != ENOTDIR) {
            fd = ::open(h.c_str(), O_RDONLY | O_CLOEXEC);
            inscriptible = false;
        }
    }
    if (fd < 0) {
        int e = errno;
        throw ErreurSysteme(numeroErrno(e, !estDossierHote(h.parent_path())), c);
    }
    // A folder cannot be opened read-write (EISDIR): only a read-only descriptor may be one.
    struct stat st {};
    if (!inscriptible && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ErreurSysteme(err::AccesChemin, c);
    }
    if (!existait) oublier(h.parent_path()); // this open may have made it

    bool refuseLecture = partage == Partage::VerrouLecture || partage == Partage::VerrouLectureEcriture;
    bool refuseEcriture = partage == Partage::VerrouEcriture || partage == Partage::VerrouLectureEcriture;
    if (!prendrePartage(fd, inscriptible, lit, ecrit, refuseLecture, refuseEcriture)) {
        ::close(fd);
        throw ErreurSysteme(err::PermissionRefusee, c);
    }
    std::unique_ptr<Fichier> f = nouveauFichier(fd, c, acces, h);
    if (acces == Acces::Ecriture) f->tronquer(0); // 70 while another holder has a range locked
    return f;
}

void Disque::creerDossier(std::string_view chemin)
{
    fs::path h = hote(chemin); // an existing name in another case is the same folder
    if (!separer(chemin).second.empty()) hoteNouveauNom(chemin); // checks the new name
    pas(coupure_);
    if (::mkdir(h.c_str(), 0777) != 0) {
        int e = errno;
        throw ErreurSysteme(numeroErrno(e, true), affiche(chemin));
    }
    oublier(h.parent_path());
}

void Disque::creerDossiers(std::string_view chemin)
{
    fs::path h = hote(chemin);
    std::error_code ec;
    if (!estDossierHote(h)) pas(coupure_);
    fs::create_directories(h, ec);
    {
        std::lock_guard l(mutex_);
        cache_.clear();
    }
    if (!estDossierHote(h)) throw ErreurSysteme(ec ? numeroErrno(ec.value(), true) : err::CheminIntrouvable, affiche(chemin));
}

void Disque::restreindreDossier(std::string_view chemin)
{
    fs::path h = hote(chemin);
    if (!estDossierHote(h)) throw ErreurSysteme(err::CheminIntrouvable, affiche(chemin));
    if (::chmod(h.c_str(), 0700) != 0) throw ErreurSysteme(numeroErrno(errno, false), affiche(chemin));
}

void Disque::supprimerUn(std::string_view chemin)
{
    std::string c = affiche(chemin);
    fs::path h = hote(chemin);
    struct stat st {};
    if (::lstat(h.c_str(), &st) != 0)
        throw ErreurSysteme(numeroErrno(errno, !estDossierHote(h.parent_path())), c);
    if (S_ISDIR(st.st_mode)) throw ErreurSysteme(err::FichierIntrouvable, c); // Kill takes files only
    if (lectureSeule(st)) throw ErreurSysteme(err::AccesChemin, c);
    int fd = ::open(h.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        bool ouvert = autreOuvert(fd);
        ::close(fd);
        if (ouvert) throw ErreurSysteme(err::PermissionRefusee, c);
    }
    pas(coupure_);
    if (::unlink(h.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, false), c);
    oublier(h.parent_path());
}

void Disque::supprimer(std::string_view chemin)
{
    auto [dossier, nom] = separer(chemin);
    if (nom.find_first_of("*?") == std::string::npos) {
        supprimerUn(chemin);
        return;
    }
    std::string d = dossier.empty() ? std::string(".") : dossier;
    if (!estDossier(d)) throw ErreurSysteme(err::CheminIntrouvable, affiche(chemin));
    auto noms = lister(d, nom, Genre::Fichiers);
    if (noms.empty()) throw ErreurSysteme(err::FichierIntrouvable, affiche(chemin));
    for (const auto& n : noms) supprimerUn(joindre(dossier, n));
}

void Disque::supprimerDossier(std::string_view chemin)
{
    fs::path h = hote(chemin);
    pas(coupure_);
    if (::rmdir(h.c_str()) == 0) { oublier(h.parent_path()); return; }
    int e = errno;
    if (e == ENOTEMPTY || e == EEXIST) {
        // Left-overs of dead writers do not keep a folder alive.
        std::vector<fs::path> cibles;
        {
            std::lock_guard l(mutex_);
            for (const auto& en : liste(h, true).entrees) {
                size_t k = en.nom.find(marqueTemporaire);
                if (k != std::string::npos && k > 0) cibles.push_back(h / en.nom.substr(0, k));
            }
        }
        for (const auto& t : cibles) nettoyerTemporaires(t);
        if (::rmdir(h.c_str()) == 0) { oublier(h.parent_path()); return; }
        e = errno;
    }
    if (e == ENOTDIR) e = ENOENT;
    throw ErreurSysteme(numeroErrno(e, true), affiche(chemin));
}

void Disque::copier(std::string_view source, std::string_view cible)
{
    std::string octets = lireTout(source);
    ecrireTout(cible, octets);
}

void Disque::copierTous(const std::vector<std::pair<std::string, std::string>>& copies)
{
    // A few dozen at a time: each holds two descriptors until its rename.
    constexpr size_t parLot = 64;
    std::vector<std::unique_ptr<Remplacement>> lot;
    for (size_t i = 0; i < copies.size(); ++i) {
        lot.push_back(preparer(copies[i].second, lireTout(copies[i].first), false));
        if (lot.size() == parLot || i + 1 == copies.size()) achever(lot);
    }
}

void Disque::renommer(std::string_view ancien, std::string_view nouveau)
{
    std::string ca = affiche(ancien), cn = affiche(nouveau);
    fs::path a = hote(ancien);
    struct stat sa {};
    if (::lstat(a.c_str(), &sa) != 0)
        throw ErreurSysteme(numeroErrno(errno, !estDossierHote(a.parent_path())), ca);
    fs::path n = hoteNouveauNom(nouveau);
    if (!estDossierHote(n.parent_path())) throw ErreurSysteme(err::CheminIntrouvable, cn);
    // The new name, whatever its case, must not be another existing file.
    fs::path existant = hote(nouveau);
    struct stat sn {};
    if (::lstat(existant.c_str(), &sn) == 0 && !(sn.st_dev == sa.st_dev && sn.st_ino == sa.st_ino))
        throw ErreurSysteme(err::FichierExistant, cn);
    if (n == a) return;
    if (S_ISREG(sa.st_mode)) {
        int fd = ::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0) {
            bool ouvert = autreOuvert(fd);
            ::close(fd);
            if (ouvert) throw ErreurSysteme(err::PermissionRefusee, ca);
        }
    }
    pas(coupure_);
    int r = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, n.c_str(), RENAME_NOREPLACE);
    if (r != 0 && errno == EINVAL) {
        // A host without the no-replace flag: the check above stands.
        if (::lstat(n.c_str(), &sn) == 0 && !(sn.st_dev == sa.st_dev && sn.st_ino == sa.st_ino))
            throw ErreurSysteme(err::FichierExistant, cn);
        r = ::rename(a.c_str(), n.c_str());
    }
    if (r != 0) {
        int e = errno;
        oublier(a.parent_path());
        oublier(n.parent_path());
        throw ErreurSysteme(e == EEXIST ? err::FichierExistant : numeroErrno(e, false), ca);
    }
    oublier(a.parent_path());
    oublier(n.parent_path());
}

std::vector<std::string> Disque::lister(std::string_view dossier, std::string_view motif, Genre genre,
                                        bool trier) const
{
    // lister("C:\\x\\*.SSS") as Dir takes it.
    auto [parent, dernier] = separer(dossier);
    if (motif == "*" && dernier.find_first_of("*?") != std::string::npos)
        return lister(parent.empty() ? std::string(".") : parent, dernier, genre, trier);
    fs::path h = hote(dossier);
    std::vector<std::string> r;
    std::string m = bas(motif);
    const long lw = longueurWindows(dossier);
    {
        std::lock_guard l(mutex_);
        std::string n;
        for (const auto& e : liste(h, false).entrees) {
            if (e.nom.find(marqueTemporaire) != std::string::npos) continue; // a rewrite under way
            if (genre == Genre::Fichiers && e.dossier) continue;
            if (genre == Genre::Dossiers && !e.dossier) continue;
            if (!nomAdmis(e.nom, lw, &n)) continue;
            if (correspondWindows(m, bas(n))) r.push_back(std::move(n));
        }
    }
    if (!trier) return r;
    trierWindows(r);
    return r;
}

std::vector<std::string> Disque::nomsEcartes(std::string_view dossier) const
{
    fs::path h = hote(dossier);
    std::vector<std::string> r;
    const long lw = longueurWindows(dossier);
    {
        std::lock_guard l(mutex_);
        std::string n;
        for (const auto& e : liste(h, false).entrees) {
            if (e.nom.find(marqueTemporaire) != std::string::npos) continue;
            if (!nomAdmis(e.nom, lw, &n)) r.push_back(n);
        }
    }
    trierWindows(r);
    return r;
}

int Disque::nettoyerTemporairesDans(std::string_view dossier, bool sousDossiers)
{
    std::function<int(const fs::path&, int)> balayer = [&](const fs::path& d, int profondeur) {
        int faits = 0;
        std::vector<fs::path> sous;
        std::vector<std::string> temporaires;
        if (DIR* rep = ::opendir(d.c_str())) {
            while (dirent* e = ::readdir(rep)) {
                std::string n = e->d_name;
                if (n == "." || n == "..") continue;
                size_t k = n.find(marqueTemporaire);
                if (k != std::string::npos && k > 0) temporaires.push_back(n);
                else if (sousDossiers && e->d_type == DT_DIR) sous.push_back(d / n);
                else if (sousDossiers && e->d_type == DT_UNKNOWN) {
                    struct stat st {};
                    if (::lstat((d / n).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) sous.push_back(d / n);
                }
            }
            ::closedir(rep);
        }
        for (const auto& n : temporaires) {
            fs::path t = d / n;
            int fd = ::open(t.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0) continue;
            // A live writer holds its temporary's first byte; a dead one holds nothing.
            if (poser(fd, 0, 1, F_WRLCK, false) == 0 && ::unlink(t.c_str()) == 0) ++faits;
            ::close(fd);
        }
        if (!temporaires.empty()) oublier(d);
        if (profondeur < 8)
            for (const auto& s : sous) faits += balayer(s, profondeur + 1);
        return faits;
    };
    return balayer(hote(dossier), 0);
}

void Disque::trierWindows(std::vector<std::string>& r)
{
    // Each name upper-cased once, not once per comparison: folders of month files hold
    // hundreds of names.
    std::vector<std::pair<std::string, std::string>> cles;
    cles.reserve(r.size());
    for (auto& n : r) cles.emplace_back(cp1252::majuscules(n), std::move(n));
    std::sort(cles.begin(), cles.end());
    for (size_t i = 0; i < cles.size(); ++i) r[i] = std::move(cles[i].second);
}
