#pragma once
// What the benchmarks share: the generated site, a Contexte started on it as the main
// window starts, and the measure of an operation against the reading of its input files.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/principal.h"
#include "site.h"

class Contexte;
class Disque;

namespace banc {

// The generated site's workstation root: $QON_BANC_RACINE (bench/run sets it).
std::filesystem::path racine();
const Resume& resume();

using EcranNul = EcranSansFenetre;

// A Contexte on the site after the main window's start-up sequence.
std::unique_ptr<Contexte> demarre();

// Bytes an operation reads: a whole file (n = -1), n bytes at pos (1-based), or the names
// of a folder (n = dossier).
struct Morceau {
    static constexpr int64_t dossier = -2;
    std::filesystem::path hote;
    int64_t pos = 1;
    int64_t n = -1;
    std::string chemin; // the Windows path, for the reading through the file API
};
// The host path of a Windows path of the site.
std::filesystem::path hote(Contexte& ctx, const std::string& chemin);
Morceau entier(Contexte& ctx, const std::string& chemin);
Morceau partie(Contexte& ctx, const std::string& chemin, int64_t pos, int64_t n);
Morceau noms(Contexte& ctx, const std::string& chemin);

// The threads of the case files' read-ahead (dossiers::Prelecture).
unsigned filsLectureAnticipee();
// The last whole year of the site.
int anneeEntiere();

// Seconds for one pass that opens each piece's file, reads its bytes and closes it, as
// `cat` would (a folder: its names read as `ls` would): the best of a few passes. With
// several threads, each reads the next file as it goes (an operation that reads ahead on
// as many threads is compared with it).
double tempsLecture(const std::vector<Morceau>& entrees, unsigned fils = 1);
// The same files read through the program's file API (Disque::lireTout, or one open under
// the shared clause for the spans of a file), as every operation must read them; folders
// are listed plainly. Tells the cost of the sharing clause from the operation's own work.
double tempsLectureApi(const std::vector<Morceau>& entrees, unsigned fils = 1);
// One pass of that reading through the given file API, for a benchmark that times its
// reading in turn with the operation's runs.
double passeLectureApi(Disque& disque, const std::vector<Morceau>& entrees, unsigned fils = 1);
// Seconds for writing files of these sizes, each flushed to the disk, in a temporary folder.
double tempsEcriture(const std::vector<int64_t>& tailles);
// The same for files rewritten whole as the file API rewrites them: each written to a new
// temporary beside it, flushed, renamed over the old one, its folder flushed.
double tempsRemplacement(const std::vector<int64_t>& tailles);
// The same as a batch, as Disque::copierTous writes: parLot files written, then flushed,
// then renamed, then their folder flushed once.
double tempsRemplacementParLot(const std::vector<int64_t>& tailles, size_t parLot = 64);

// Runs op in the benchmark's loop (avant, untimed, before each run) and adds the counters
// op_ms (one run, wall clock), op_cpu_ms (its processor time, all threads), lecture_ms (one
// read of the input files), rapport (op / lecture), lecture_api_ms and rapport_api (the same
// reading through the file API). A further reference (ecriture_ms, the
// writes the operation must do) makes rapport_es = op / (lecture + ecriture). fils: the
// threads of the reading (counter fils when above 1, with lecture1_ms, the reading by one).
void mesurer(benchmark::State& st, const std::vector<Morceau>& entrees, const std::function<void()>& op,
             const std::function<void()>& avant = {}, double ecritureS = -1, unsigned fils = 1);

} // namespace banc
