#pragma once
// The journal of the writes that one action spreads over several files or records: a card
// save (block file, index buckets, fixe, auxil), a case creation (auxil, fixe, block file)
// and the month's "FIN" (the attendance dates of many fixe records). Before its first write
// the action records what it is about to do in a file of its own under
// <data root>\dossier0\journal, held for as long as it runs; after its last write it deletes
// it. A record whose holder has gone (killed, crashed, its workstation switched off) is
// finished by the next start-up of any workstation, by the next save of its case and by the
// rebuild, then deleted.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Contexte;
class Fichier;

namespace journal {

struct Enregistrement {
    enum class Genre { Enregistrement, Creation, FinMois } genre = Genre::Enregistrement;
    int64_t dossier = 0; // the case of a save or a creation
    // A save: the counter record it writes last, the length and fingerprint of the block
    // file it writes (to tell whether that write landed), and per index definition whose key
    // changes, the key as read and the new key (normalised, "" for none).
    std::string auxil;
    int64_t longueurBloc = 0;
    uint64_t empreinteBloc = 0;
    struct Cle {
        int definition = 0;
        std::string ancienne, nouvelle;
        bool operator==(const Cle&) const = default;
    };
    std::vector<Cle> cles;
    // "FIN": per case, the first and last attended day of the month (DDMMYYYY).
    struct Presence {
        int64_t dossier = 0;
        std::string premier, dernier;
        bool operator==(const Presence&) const = default;
    };
    std::vector<Presence> presences;
    bool operator==(const Enregistrement&) const = default;
};

// The record as stored: lines of text ending in CR LF, the last one "FIN".
std::string composer(const Enregistrement& e);
// Nothing when the bytes are not a whole record.
std::optional<Enregistrement> lire(std::string_view octets);

// The fingerprint of a block file's bytes (64-bit FNV-1a).
uint64_t empreinte(std::string_view octets);

// <data root>\dossier0\journal
std::string dossier(const Contexte& ctx);

// The record of one action, made (and its folder, when missing) before the action's first
// write. Without terminer() it stays on disk, for a later workstation to finish.
class Operation {
public:
    Operation(Contexte& ctx, const Enregistrement& e);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    // After the action's last write: the record goes.
    void terminer();

private:
    Contexte& ctx_;
    std::unique_ptr<Fichier> f_;
};

// Finishes the records whose holder has gone, then deletes them. A save is finished from
// the block file as it stands: its summary record and its index entries made to agree with
// it, its counter record written when the new block file landed. A creation gets the
// summary record and the empty block file it lacks; "FIN" widens the dates again. fixe: the
// summary file when the caller holds it (the save), otherwise opened for each record;
// seulDossier: only the saves and creations of that case. A record that cannot be finished
// now stays for the next time; a finished save or creation takes with it the temporaries
// of dead writers beside its block file. Returns how many were finished. Takes no site lock.
int reprendre(Contexte& ctx, Fichier* fixe = nullptr, int64_t seulDossier = 0);

// The start-up's part: the temporaries of dead writers removed from the data root's tree
// (those of the block files beside each case whose record is finished), then, under the site
// lock shared (nothing while a rebuild runs elsewhere), the records finished. Never fails:
// what cannot be done now is done another time.
void reprendreAuDemarrage(Contexte& ctx);

} // namespace journal
