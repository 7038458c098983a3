#include "platform/disque.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <dirent.h>
#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Share modes live as read locks on bytes far past any data.
constexpr off_t BASE = off_t(1) << 62;
constexpr off_t OCT_LIT = BASE + 0;    // holder reads
constexpr off_t OCT_ECRIT = BASE + 1;  // holder writes
constexpr off_t OCT_REFUSE_LECTURE = BASE + 2;
constexpr off_t OCT_REFUSE_ECRITURE = BASE + 3;
constexpr off_t OCT_GARDE = BASE + 4;

std::string bas(std::string_view s)
{
    return cp1252::minuscules(s);
}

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

bool poser(int fd, off_t debut, off_t n, short type, bool attendre)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = debut;
    fl.l_len = n;
    return fcntl(fd, attendre ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0;
}

int numeroErrno(int e, bool dossierManque)
{
    switch (e) {
    case ENOENT: return dossierManque ? err::CheminIntrouvable : err::FichierIntrouvable;
    case ENOTDIR: return err::CheminIntrouvable;
    case ENOSPC:
    case EDQUOT: return err::DisquePlein;
    case EIO: return err::ErreurES;
    case EAGAIN:
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EEXIST:
    default: return err::AccesChemin;
    }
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

} // namespace

// ---------------------------------------------------------------- Fichier

Fichier::Fichier(int fd, int fdVerrou, std::string chemin, Acces acces)
    : fd_(fd), fdVerrou_(fdVerrou), chemin_(std::move(chemin)), acces_(acces)
{
}

Fichier::~Fichier()
{
    if (fdVerrou_ >= 0 && fdVerrou_ != fd_) ::close(fdVerrou_);
    if (fd_ >= 0) ::close(fd_);
}

int64_t Fichier::longueur() const
{
    struct stat st {};
    if (fstat(fd_, &st) != 0) throw ErreurSysteme(err::ErreurES, chemin_);
    return st.st_size;
}

void Fichier::verifierPlage(int64_t pos, int64_t n, bool) const
{
    if (n <= 0) return;
    if (autreTient(fdVerrou_, off_t(pos - 1), off_t(n), F_RDLCK))
        throw ErreurSysteme(err::PermissionRefusee, chemin_);
}

std::string Fichier::lire(int64_t pos, size_t n)
{
    if (pos < 1) throw ErreurSysteme(err::NomFichierIncorrect, chemin_);
    verifierPlage(pos, int64_t(n), false);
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
    return r;
}

std::string Fichier::lireExact(int64_t pos, size_t n)
{
    std::string r = lire(pos, n);
    if (r.size() != n) throw ErreurSysteme(err::FinFichier, chemin_);
    return r;
}

void Fichier::ecrire(int64_t pos, std::string_view octets)
{
    if (acces_ == Acces::Lecture) throw ErreurSysteme(err::ModeFichierIncorrect, chemin_);
    if (pos < 1) throw ErreurSysteme(err::NomFichierIncorrect, chemin_);
    verifierPlage(pos, int64_t(octets.size()), true);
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
    ecrire(longueur() + 1, octets);
}

void Fichier::tronquer(int64_t l)
{
    if (ftruncate(fd_, off_t(l)) != 0) throw ErreurSysteme(numeroErrno(errno, false), chemin_);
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
    off_t debut = n == 0 ? 0 : off_t(pos - 1);
    off_t l = n == 0 ? BASE : off_t(n);
    if (!poser(fdVerrou_, debut, l, F_WRLCK, false) && !poser(fdVerrou_, debut, l, F_RDLCK, false))
        throw ErreurSysteme(err::PermissionRefusee, chemin_);
}

void Fichier::deverrouiller(int64_t pos, int64_t n)
{
    off_t debut = n == 0 ? 0 : off_t(pos - 1);
    off_t l = n == 0 ? BASE : off_t(n);
    poser(fdVerrou_, debut, l, F_UNLCK, false);
}

void Fichier::vider()
{
    ::fsync(fd_);
}

// ---------------------------------------------------------------- Disque

Disque::Disque(fs::path racine) : racine_(std::move(racine)) {}

std::string Disque::joindre(std::string_view a, std::string_view b)
{
    std::string r(a);
    if (!r.empty() && r.back() != '\\' && r.back() != '/') r += '\\';
    size_t i = 0;
    while (i < b.size() && (b[i] == '\\' || b[i] == '/')) ++i;
    r.append(b.substr(i));
    return r;
}

const std::vector<std::string>& Disque::noms(const fs::path& dossier) const
{
    // Listing cached per folder and checked against the folder's change time, so that
    // names created by another workstation are seen.
    struct stat st {};
    std::string cle = dossier.string();
    long long stamp = -1;
    if (::stat(cle.c_str(), &st) == 0)
        stamp = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    auto it = cache_.find(dossier);
    std::string marque = std::to_string(stamp);
    if (it != cache_.end() && !it->second.empty() && it->second.front() == marque) return it->second;
    std::vector<std::string> v{marque};
    if (DIR* d = ::opendir(cle.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") v.push_back(n);
        }
        ::closedir(d);
    }
    return cache_[dossier] = std::move(v);
}

void Disque::oublier(const fs::path& dossier) const
{
    std::lock_guard l(mutex_);
    cache_.erase(dossier);
}

fs::path Disque::resoudre(std::string_view chemin, bool& trouve) const
{
    trouve = true;
    std::string c(chemin);
    if (!c.empty() && c[0] == '/') return fs::path(c); // already a host path
    for (auto& ch : c)
        if (ch == '/') ch = '\\';
    fs::path p = racine_;
    size_t i = 0;
    if (c.size() >= 2 && c[1] == ':') {
        p /= std::string(1, char(std::tolower((unsigned char)c[0])));
        i = 2;
    } else if (!c.empty() && c[0] == '\\') {
        p /= "c";
    }
    std::lock_guard l(mutex_);
    while (i <= c.size()) {
        size_t j = c.find('\\', i);
        if (j == std::string::npos) j = c.size();
        std::string comp = c.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".") continue;
        if (comp == "..") { p = p.parent_path(); continue; }
        std::string hoteComp = cp1252::versUtf8(comp);
        if (trouve) {
            const auto& v = noms(p);
            std::string voulu = bas(comp);
            const std::string* pris = nullptr;
            for (size_t k = 1; k < v.size(); ++k) {
                if (v[k] == hoteComp) { pris = &v[k]; break; }
                if (!pris && bas(cp1252::depuisUtf8(v[k])) == voulu) pris = &v[k];
            }
            if (pris) { p /= *pris; continue; }
            trouve = false;
        }
        p /= hoteComp;
    }
    return p;
}

fs::path Disque::hote(std::string_view chemin) const
{
    bool t;
    return resoudre(chemin, t);
}

bool Disque::existe(std::string_view chemin) const
{
    struct stat st {};
    return ::stat(hote(chemin).c_str(), &st) == 0;
}

bool Disque::estDossier(std::string_view chemin) const
{
    struct stat st {};
    return ::stat(hote(chemin).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Disque::estFichier(std::string_view chemin) const
{
    struct stat st {};
    return ::stat(hote(chemin).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t Disque::longueur(std::string_view chemin) const
{
    fs::path h = hote(chemin);
    struct stat st {};
    if (::stat(h.c_str(), &st) != 0) {
        bool dossier = ::stat(h.parent_path().c_str(), &st) == 0;
        throw ErreurSysteme(numeroErrno(errno == 0 ? ENOENT : ENOENT, !dossier), std::string(chemin));
    }
    return st.st_size;
}

std::string Disque::lireTout(std::string_view chemin) const
{
    auto f = const_cast<Disque*>(this)->ouvrir(chemin, Acces::Lecture, Partage::Partage);
    return f->lire(1, size_t(f->longueur()));
}

void Disque::ecrireTout(std::string_view chemin, std::string_view octets)
{
    std::string c(chemin);
    fs::path h = hote(chemin);
    fs::path dossier = h.parent_path();
    struct stat st {};
    if (::stat(dossier.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw ErreurSysteme(err::CheminIntrouvable, c);
    // A holder that denies writers keeps a whole rewrite out too.
    int fdv = ::open(h.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdv >= 0) {
        bool refuse = autreTient(fdv, OCT_REFUSE_ECRITURE, 1, F_WRLCK);
        ::close(fdv);
        if (refuse) throw ErreurSysteme(err::PermissionRefusee, c);
    }
    fs::path tmp = h;
    tmp += ".~" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw ErreurSysteme(numeroErrno(errno, false), c);
    try {
        if (panneApres_ >= 0) {
            size_t n = std::min<size_t>(size_t(panneApres_), octets.size());
            ecrireToutFd(fd, octets.substr(0, n), c);
            throw ErreurSysteme(err::DisquePlein, c);
        }
        ecrireToutFd(fd, octets, c);
        if (::fsync(fd) != 0) throw ErreurSysteme(numeroErrno(errno, false), c);
    } catch (...) {
        ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), h.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        throw ErreurSysteme(numeroErrno(e, false), c);
    }
    int dfd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) { ::fsync(dfd); ::close(dfd); }
    oublier(dossier);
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
    std::string c(chemin);
    fs::path h = hote(chemin);
    int flags = O_CLOEXEC;
    switch (acces) {
    case Acces::Lecture: flags |= O_RDONLY; break;
    case Acces::Ecriture: flags |= O_WRONLY | O_CREAT; break;
    case Acces::LectureEcriture: flags |= O_RDWR | O_CREAT; break;
    case Acces::Ajout: flags |= O_WRONLY | O_CREAT; break;
    }
    int fd = ::open(h.c_str(), flags, 0666);
    if (fd < 0) {
        int e = errno;
        struct stat st {};
        bool dossier = ::stat(h.parent_path().c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (e == EACCES && acces != Acces::Lecture) e = EACCES;
        throw ErreurSysteme(numeroErrno(e, !dossier), c);
    }
    struct stat st {};
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw ErreurSysteme(err::AccesChemin, c);
    }
    if (flags & O_CREAT) oublier(h.parent_path());
    int fdv = ::open(h.c_str(), O_RDWR | O_CLOEXEC);
    bool garde = fdv >= 0;
    if (fdv < 0) fdv = ::open(h.c_str(), O_RDONLY | O_CLOEXEC);
    if (fdv < 0) fdv = fd;

    bool lit = acces == Acces::Lecture || acces == Acces::LectureEcriture;
    bool ecrit = acces != Acces::Lecture;
    bool refuseLecture = partage == Partage::VerrouLecture || partage == Partage::VerrouLectureEcriture;
    bool refuseEcriture = partage == Partage::VerrouEcriture || partage == Partage::VerrouLectureEcriture;

    // The guard byte makes the test and the taking of the share bytes one step.
    if (garde) poser(fdv, OCT_GARDE, 1, F_WRLCK, true);
    bool conflit = (lit && autreTient(fdv, OCT_REFUSE_LECTURE, 1, F_WRLCK)) ||
                   (ecrit && autreTient(fdv, OCT_REFUSE_ECRITURE, 1, F_WRLCK)) ||
                   (refuseLecture && autreTient(fdv, OCT_LIT, 1, F_WRLCK)) ||
                   (refuseEcriture && autreTient(fdv, OCT_ECRIT, 1, F_WRLCK));
    if (!conflit) {
        if (lit) poser(fdv, OCT_LIT, 1, F_RDLCK, false);
        if (ecrit) poser(fdv, OCT_ECRIT, 1, F_RDLCK, false);
        if (refuseLecture) poser(fdv, OCT_REFUSE_LECTURE, 1, F_RDLCK, false);
        if (refuseEcriture) poser(fdv, OCT_REFUSE_ECRITURE, 1, F_RDLCK, false);
    }
    if (garde) poser(fdv, OCT_GARDE, 1, F_UNLCK, false);
    if (conflit) {
        if (fdv != fd) ::close(fdv);
        ::close(fd);
        throw ErreurSysteme(err::PermissionRefusee, c);
    }
    std::unique_ptr<Fichier> f(new Fichier(fd, fdv, c, acces));
    if (acces == Acces::Ecriture) f->tronquer(0);
    return f;
}

void Disque::creerDossier(std::string_view chemin)
{
    fs::path h = hote(chemin);
    if (::mkdir(h.c_str(), 0777) != 0) {
        int e = errno;
        if (e == EEXIST) throw ErreurSysteme(err::AccesChemin, std::string(chemin));
        throw ErreurSysteme(e == ENOENT ? err::CheminIntrouvable : numeroErrno(e, true), std::string(chemin));
    }
    oublier(h.parent_path());
}

void Disque::creerDossiers(std::string_view chemin)
{
    fs::path h = hote(chemin);
    std::error_code ec;
    fs::create_directories(h, ec);
    if (ec && !fs::is_directory(h)) throw ErreurSysteme(err::CheminIntrouvable, std::string(chemin));
    std::lock_guard l(mutex_);
    cache_.clear();
}

void Disque::supprimer(std::string_view chemin)
{
    fs::path h = hote(chemin);
    if (::unlink(h.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, false), std::string(chemin));
    oublier(h.parent_path());
}

void Disque::supprimerDossier(std::string_view chemin)
{
    fs::path h = hote(chemin);
    if (::rmdir(h.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, true), std::string(chemin));
    oublier(h.parent_path());
}

void Disque::copier(std::string_view source, std::string_view cible)
{
    ecrireTout(cible, lireTout(source));
}

void Disque::renommer(std::string_view ancien, std::string_view nouveau)
{
    fs::path a = hote(ancien), n = hote(nouveau);
    if (::rename(a.c_str(), n.c_str()) != 0) throw ErreurSysteme(numeroErrno(errno, false), std::string(ancien));
    oublier(a.parent_path());
    oublier(n.parent_path());
}

std::vector<std::string> Disque::lister(std::string_view dossier, std::string_view motif) const
{
    fs::path h = hote(dossier);
    std::vector<std::string> r;
    std::string m = bas(motif);
    std::lock_guard l(mutex_);
    const auto& v = noms(h);
    for (size_t k = 1; k < v.size(); ++k) {
        std::string n = cp1252::depuisUtf8(v[k]);
        if (n.find(".~") != std::string::npos) continue; // a rewrite in progress
        if (motifCorrespond(m, bas(n))) r.push_back(n);
    }
    std::sort(r.begin(), r.end());
    return r;
}
