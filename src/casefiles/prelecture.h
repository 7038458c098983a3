#pragma once
// Reading ahead for the scans of every case (transfer, rebuild, controls): a few threads
// read the next case files while the scan decodes the current one, so that the scan waits
// on the disk (or the server of a shared data root) far less. Each file is read whole
// under the reader's own clause; a file that could not be read ahead, or whose bytes are
// more than a second old when the scan reaches it, is left to the scan, which reads it
// itself and meets any error with its usual messages.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/fils.h"

class Contexte;

namespace dossiers {

class Prelecture {
public:
    // The block files of cases premier..dernier, in that order. Registers itself with
    // the context until it ends (lireDossier then asks it first).
    Prelecture(Contexte& ctx, int64_t premier, int64_t dernier);
    // Any block files, in the order the scan will want them.
    Prelecture(Contexte& ctx, std::vector<std::string> chemins);
    ~Prelecture();
    Prelecture(const Prelecture&) = delete;
    Prelecture& operator=(const Prelecture&) = delete;

    // The bytes of the file if they were read ahead and are fresh; false: read it.
    bool prendre(const std::string& chemin, std::string& octets);

private:
    enum class Etat : uint8_t { Attente, EnCours, Pret, Echec };
    struct Piece {
        std::string chemin;
        std::string octets;
        Etat etat = Etat::Attente;
        std::chrono::steady_clock::time_point quand;
    };
    void demarrer();
    void travailler();

    Contexte& ctx_;
    Prelecture* precedente_;
    std::vector<Piece> pieces_;
    std::unordered_map<std::string, size_t> index_;
    std::mutex m_;
    std::condition_variable cvFils_, cvScan_;
    size_t suivant_ = 0;         // the next piece a thread takes
    size_t consomme_ = 0;        // pieces before it are behind the scan
    size_t attendu_ = SIZE_MAX;  // the piece the scan waits for
    int filsEnAttente_ = 0;
    bool fin_ = false;
    std::vector<Fils::Tache> fils_;
};

} // namespace dossiers
