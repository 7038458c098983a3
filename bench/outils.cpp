/*
 * Times an operation and sets it against plain reads, and optionally writes, of the same files.
 * The inputs are a list of pieces in which those of one file must be adjacent: a change of host
 * path is what opens, closes, counts and shares out files. mesurer runs the operation first, then
 * reads the list with system calls and again through the file API, and turns the best times into
 * counters. The write references work on files of their own in a temporary folder, never on the
 * site. The site's root comes from the environment and its summary is read once.
 */
#include "outils.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <thread>

#include "platform/disque.h"
#include "contexte/contexte.h"

namespace fs = std::filesystem;
using horloge = std::chrono::steady_clock;

namespace banc {

fs::path racine()
{
    const char* r = std::getenv("QON_BANC_RACINE");
    if (!r || !*r) throw std::runtime_error("QON_BANC_RACINE n'est pas défini (lancer bench/run)");
    return r;
}

// Kept between 1 and 4: 16 processors give 4, and the 0 that hardware_concurrency may return when
// it does not know gives 1.
unsigned filsLectureAnticipee() { return std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency())); }

// A site ending in 2024/12 gives 2024; one ending in 2025/06 also gives 2024, as 2025 is not
// complete.
int anneeEntiere()
{
    const Resume& r = resume();
    return r.moisFin == 12 ? r.anneeFin : r.anneeFin - 1;
}

const Resume& resume()
{
    // Read at the first call and kept for the process; if the reading throws, the next call tries
    // again.
    static Resume r = lireResume(racine());
    return r;
}

std::unique_ptr<Contexte> demarre()
{
    auto ctx = contexte(racine());
    EcranNul e;
    principal::demarrer(*ctx, e);
    return ctx;
}

fs::path hote(Contexte& ctx, const std::string& chemin) { return ctx.fs().hote(chemin); }
Morceau entier(Contexte& ctx, const std::string& chemin) { return {hote(ctx, chemin), 1, -1, chemin}; }
Morceau partie(Contexte& ctx, const std::string& chemin, int64_t pos, int64_t n)
{
    return {hote(ctx, chemin), pos, n, chemin};
}
Morceau noms(Contexte& ctx, const std::string& chemin) { return {hote(ctx, chemin), 1, Morceau::dossier, chemin}; }

namespace {

// Pieces debut..fin-1, those of one file in a row read through one open, as the operations do.
void lireMorceaux(const std::vector<Morceau>& entrees, size_t debut, size_t fin, std::vector<char>& tampon)
{
    // The open descriptor is carried from piece to piece of the same file and is -1 between files.
    // A file that does not open contributes no bytes.
    int fd = -1;
    for (size_t i = debut; i < fin; ++i) {
        const Morceau& m = entrees[i];
        if (m.n == Morceau::dossier) {
            if (DIR* d = ::opendir(m.hote.c_str())) {
                while (dirent* e = ::readdir(d)) benchmark::DoNotOptimize(e->d_name[0]);
                ::closedir(d);
            }
            continue;
        }
        if (i == debut || m.hote != entrees[i - 1].hote) fd = ::open(m.hote.c_str(), O_RDONLY);
        if (fd >= 0) {
            // With a negative n the end of the file stops the loop, not the count. Positions start
            // at 1, hence the offset pos - 1.
            int64_t reste = m.n < 0 ? INT64_MAX : m.n;
            off_t pos = off_t(m.pos - 1);
            while (reste > 0) {
                // A piece goes through the buffer in parts: with 65536 bytes, 150000 are read as
                // 65536, 65536 and 18928.
                ssize_t k = ::pread(fd, tampon.data(), size_t(std::min<int64_t>(reste, int64_t(tampon.size()))), pos);
                if (k <= 0) break;
                benchmark::DoNotOptimize(tampon[0]);
                reste -= k;
                pos += k;
            }
        }
        // Closed when the next piece is of another file or lies beyond this range, which may
        // belong to another thread.
        if (fd >= 0 && (i + 1 == fin || entrees[i + 1].hote != m.hote)) {
            ::close(fd);
            fd = -1;
        }
    }
}

// Pieces debut..fin-1 read through the file API: a whole file by lireTout, the spans of
// one file through one open under the shared clause.
void lireMorceauxApi(Disque& disque, const std::vector<Morceau>& entrees, size_t debut, size_t fin, std::vector<char>& tampon)
{
    // Empty between files: the first span of a file opens it and the last one drops it.
    std::unique_ptr<Fichier> f;
    for (size_t i = debut; i < fin; ++i) {
        const Morceau& m = entrees[i];
        if (m.n == Morceau::dossier) {
            lireMorceaux(entrees, i, i + 1, tampon);
            continue;
        }
        // True when neither neighbour in the range is of the same file; such a piece, if whole,
        // takes the lireTout path.
        const bool seul = (i == debut || m.hote != entrees[i - 1].hote) && (i + 1 == fin || entrees[i + 1].hote != m.hote);
        if (seul && m.n < 0 && m.pos == 1) {
            benchmark::DoNotOptimize(disque.lireTout(m.chemin).size());
            continue;
        }
        if (!f) f = disque.ouvrir(m.chemin, Acces::Lecture, Partage::Partage);
        // For a negative n the file's full length is asked for.
        benchmark::DoNotOptimize(f->lire(m.pos, m.n < 0 ? size_t(f->longueur()) : size_t(m.n)).size());
        if (i + 1 == fin || entrees[i + 1].hote != m.hote) f.reset();
    }
}

using Lecteur = std::function<void(size_t debut, size_t fin, std::vector<char>& tampon)>;

// One pass; on several threads each takes the next file (its pieces in a row) as it goes.
// The threads are started before the clock, as the operations' read-ahead threads are.
double unePasse(const std::vector<Morceau>& entrees, std::vector<char>& tampon, unsigned fils, const Lecteur& lecteur)
{
    // Without extra threads the caller reads the whole list with its own buffer, and no start
    // signal or sharing enters the time.
    if (fils <= 1) {
        auto t0 = horloge::now();
        lecteur(0, entrees.size(), tampon);
        return std::chrono::duration<double>(horloge::now() - t0).count();
    }
    // Index of the first piece of each file, with the list's size as end mark: for pieces A A B it
    // holds 0, 2, 3, so the shares are 0..1 and 2..2.
    std::vector<size_t> debuts;
    for (size_t i = 0; i < entrees.size(); ++i)
        if (i == 0 || entrees[i].hote != entrees[i - 1].hote) debuts.push_back(i);
    debuts.push_back(entrees.size());
    std::atomic<size_t> suivant{0};
    std::atomic<bool> depart{false};
    auto lire = [&] {
        // A buffer per thread, allocated before the signal; the caller's tampon is not used on
        // this path.
        std::vector<char> t(1 << 16);
        while (!depart.load(std::memory_order_acquire)) std::this_thread::yield();
        // The atomic increment hands each share to one thread. With the marks 0, 2, 3, g = 0 and 1
        // are read and g = 2 ends the thread.
        for (size_t g; (g = suivant++) + 1 < debuts.size();) lecteur(debuts[g], debuts[g + 1], t);
    };
    std::vector<std::thread> autres;
    // One thread fewer than fils, since the caller reads too.
    for (unsigned k = 1; k < fils; ++k) autres.emplace_back(lire);
    auto t0 = horloge::now();
    depart.store(true, std::memory_order_release);
    lire();
    // The joins are inside the timing: the pass ends when the slowest thread has finished its last
    // file.
    for (auto& f : autres) f.join();
    return std::chrono::duration<double>(horloge::now() - t0).count();
}

double meilleurePasse(const std::vector<Morceau>& entrees, unsigned fils, const Lecteur& lecteur)
{
    std::vector<char> tampon(1 << 16);
    double meilleur = unePasse(entrees, tampon, fils, lecteur); // also brings the files into the cache
    double total = 0;
    // Up to 20 more passes, stopped once they add up to half a second; the first pass is not in
    // the total. Passes of 30 ms stop after 17.
    for (int i = 0; i < 20 && total < 0.5; ++i) {
        double t = unePasse(entrees, tampon, fils, lecteur);
        total += t;
        meilleur = std::min(meilleur, t);
    }
    return meilleur;
}

} // namespace

double tempsLecture(const std::vector<Morceau>& entrees, unsigned fils)
{
    return meilleurePasse(entrees, fils, [&](size_t debut, size_t fin, std::vector<char>& t) {
        lireMorceaux(entrees, debut, fin, t);
    });
}

double passeLectureApi(Disque& disque, const std::vector<Morceau>& entrees, unsigned fils)
{
    // A single pass with no warm-up, on the caller's Disque, so whatever state that object keeps
    // carries over between calls.
    std::vector<char> tampon(1 << 16);
    return unePasse(entrees, tampon, fils, [&](size_t debut, size_t fin, std::vector<char>& t) {
        lireMorceauxApi(disque, entrees, debut, fin, t);
    });
}

double tempsLectureApi(const std::vector<Morceau>& entrees, unsigned fils)
{
    // A file API of its own on the site's root, as a workstation that starts has.
    Disque disque(racine());
    return meilleurePasse(entrees, fils, [&](size_t debut, size_t fin, std::vector<char>& t) {
        lireMorceauxApi(disque, entrees, debut, fin, t);
    });
}

namespace {

// The best of a few passes writing files of these sizes, each flushed; replaced: each
// written to a new temporary, renamed over the old one, its folder flushed.
// remplace: each file written to a temporary, parLot of them at a time flushed, then
// renamed, then their folder flushed once (one at a time: as the file API rewrites a file).
double tempsFichiers(const std::vector<int64_t>& tailles, bool remplace, size_t parLot = 1)
{
    // The process number in the name keeps two benchmarks running together out of each other's
    // folder.
    fs::path d = fs::temp_directory_path() / ("qon-banc-ecriture-" + std::to_string(::getpid()));
    fs::create_directories(d);
    double meilleur = 1e9;
    for (int passe = 0; passe < 5; ++passe) {
        auto t0 = horloge::now();
        // 150 files with parLot 64 go as 64, 64 and 22. parLot is the step of the loop and must be
        // at least 1.
        for (size_t debut = 0; debut < tailles.size(); debut += parLot) {
            const size_t fin = std::min(tailles.size(), debut + parLot);
            std::vector<int> fds;
            for (size_t i = debut; i < fin; ++i) {
                std::string o(size_t(tailles[i]), 'x');
                const fs::path cible = d / std::to_string(i), tmp = d / (std::to_string(i) + ".tmp");
                // O_EXCL wants a temporary that does not exist, which holds in later passes
                // because the rename has taken it away. Without replacement, later passes write
                // over the files of the first.
                int fd = remplace ? ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644)
                                  : ::open(cible.c_str(), O_WRONLY | O_CREAT, 0644);
                if (fd < 0) throw std::runtime_error("écriture impossible dans " + d.string());
                if (::pwrite(fd, o.data(), o.size(), 0) < 0) throw std::runtime_error("écriture");
                fds.push_back(fd);
            }
            // The whole batch is written before the first flush and flushed before the first
            // rename, so a final name never points to unflushed contents.
            for (int fd : fds)
                if (::fsync(fd) != 0) throw std::runtime_error("écriture");
            for (size_t i = debut; i < fin; ++i) {
                ::close(fds[i - debut]);
                const fs::path cible = d / std::to_string(i), tmp = d / (std::to_string(i) + ".tmp");
                if (remplace && ::rename(tmp.c_str(), cible.c_str()) != 0) throw std::runtime_error("renommage");
            }
            // Files written in place need no rename, so their folder is not flushed.
            if (!remplace) continue;
            int dfd = ::open(d.c_str(), O_RDONLY | O_DIRECTORY);
            if (dfd >= 0) {
                ::fsync(dfd);
                ::close(dfd);
            }
        }
        meilleur = std::min(meilleur, std::chrono::duration<double>(horloge::now() - t0).count());
    }
    fs::remove_all(d);
    return meilleur;
}

} // namespace

double tempsEcriture(const std::vector<int64_t>& tailles) { return tempsFichiers(tailles, false); }
double tempsRemplacement(const std::vector<int64_t>& tailles) { return tempsFichiers(tailles, true); }

double tempsRemplacementParLot(const std::vector<int64_t>& tailles, size_t parLot)
{
    return tempsFichiers(tailles, true, parLot);
}

void mesurer(benchmark::State& st, const std::vector<Morceau>& entrees, const std::function<void()>& op,
             const std::function<void()>& avant, double ecritureS, unsigned fils)
{
    // The operation's best run against the reading's best pass: both warm, both spared
    // the other builds' noise as far as one run can be.
    double opS = 1e9, cpuS = 1e9;
    // Processor time of the whole process: with several threads working, it can exceed the wall
    // clock time.
    auto cpu = [] {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    for (auto _ : st) {
        // Both the library's clock and the two read below leave avant out.
        if (avant) {
            st.PauseTiming();
            avant();
            st.ResumeTiming();
        }
        auto t0 = horloge::now();
        const double c0 = cpu();
        op();
        // The two minimums are kept separately and may come from different runs.
        cpuS = std::min(cpuS, cpu() - c0);
        opS = std::min(opS, std::chrono::duration<double>(horloge::now() - t0).count());
    }
    st.counters["op_cpu_ms"] = cpuS * 1e3;
    if (fils > 1) st.counters["lecture1_ms"] = tempsLecture(entrees) * 1e3;
    // Timed after the loop, so the files are read as the last run left them.
    const double lectureS = tempsLecture(entrees, fils);
    int64_t octets = 0;
    for (const Morceau& m : entrees) {
        std::error_code ec;
        // The error code form does not throw: a whole file whose size cannot be had counts for 0
        // bytes, and folders are skipped.
        auto t = fs::file_size(m.hote, ec);
        if (m.n == Morceau::dossier) continue;
        octets += m.n >= 0 ? m.n : ec ? 0 : int64_t(t);
    }
    st.counters["op_ms"] = opS * 1e3;
    st.counters["lecture_ms"] = lectureS * 1e3;
    // An operation of 120 ms over a reading of 80 ms gives 1.5; 1 would mean it costs no more than
    // the reading.
    st.counters["rapport"] = opS / lectureS;
    const double apiS = tempsLectureApi(entrees, fils);
    st.counters["lecture_api_ms"] = apiS * 1e3;
    st.counters["rapport_api"] = opS / apiS;
    size_t fichiers = 0;
    // Counts rows of pieces, not distinct paths: the order A A B A would give 3.
    for (size_t i = 0; i < entrees.size(); ++i)
        if (entrees[i].n != Morceau::dossier && (i == 0 || entrees[i].hote != entrees[i - 1].hote)) ++fichiers;
    st.counters["fichiers"] = double(fichiers);
    st.counters["octets"] = double(octets);
    if (fils > 1) st.counters["fils"] = fils;
    // A negative value means no write reference. With 150 ms for the operation, 80 for the reading
    // and 20 for the writes, rapport_es is 1.5.
    if (ecritureS >= 0) {
        st.counters["ecriture_ms"] = ecritureS * 1e3;
        st.counters["rapport_es"] = opS / (lectureS + ecritureS);
    }
}

} // namespace banc
