#pragma once
// Monthly attendance files AD<YYYY><MM>: one 38-byte record EnregAD per line of the month,
// record k at byte (k - 1) * 38 + 1, no header. Records never move; a removed case keeps
// its place as a deleted slot.
//
// Every writer of the attendance screens opens the file read-write denying other writers,
// for one operation, and changes only what that operation concerns in what it has just read
// under that lock: so no workstation's write undoes what another wrote meanwhile.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/disque.h"

class Contexte;

constexpr size_t TAILLE_AD = 38;
constexpr int NB_JOURS_AD = 31;

struct EnregAD {
    std::string octets = std::string(TAILLE_AD, ' ');

    EnregAD() = default;
    // Cut or blank-padded to 38 bytes.
    explicit EnregAD(std::string_view o);

    // Numeric values of bytes 1-5 and 6-7; 0 marks a deleted slot.
    int64_t numero() const;
    int64_t section() const;
    bool estEmplacementVide() const { return numero() == 0; }
    std::string_view numeroTexte() const { return std::string_view(octets).substr(0, 5); }
    std::string_view sectionTexte() const { return std::string_view(octets).substr(5, 2); }

    // Day d = 1..31 at byte 7 + d.
    char code(int jour) const { return octets[size_t(6 + jour)]; }
    void setCode(int jour, char c) { octets[size_t(6 + jour)] = c; }
    std::string_view codes() const { return std::string_view(octets).substr(7, 31); }

    // Bytes 6-7: the section left-aligned, blank-padded ("3 ").
    void setSection(std::string_view texte);

    // The rebuild of a record from a grid row: 38 blanks, the numeric value of the case
    // number at byte 1 and of the section at byte 6, both without leading zeros, then the
    // first character of each non-empty day cell at byte 7 + d.
    static EnregAD depuisLigne(std::string_view numero, std::string_view section,
                               const std::vector<std::string>& jours);
    // "0", "0" and 31 blank days: what removing a case from the month writes.
    static EnregAD emplacementVide();
    // A new record: the case number and section as the rebuild writes them, and its codes.
    static EnregAD nouveau(int64_t numero, int64_t section, std::string_view codes);
};

// A month file whose length is not a multiple of 38. The message is the system's own.
class MoisEndommage : public std::runtime_error {
public:
    MoisEndommage(std::string chemin, int64_t longueur);
    const std::string& chemin() const { return chemin_; }
    int64_t longueur() const { return longueur_; }
    // "Erreur très grave fichier <path>", followed by two blanks and the length when asked.
    std::string message(bool avecLongueur = true) const;

private:
    std::string chemin_;
    int64_t longueur_;
};

// <cheminDonnees>\base<YYY>\AD<YYYY><MM>.<extCible>; annee as four digits, mois 1..12.
std::string cheminMois(const Contexte& ctx, int annee, int mois);
// The month of anneeCourante and moisCourant.
std::string cheminMoisCourant(const Contexte& ctx);
// The decade folder base<YYY> of a year.
std::string dossierDecennie(const Contexte& ctx, int annee);

inline bool longueurMoisSaine(int64_t longueur) { return longueur % int64_t(TAILLE_AD) == 0; }

// Splits a whole file into records; a trailing partial record is left out.
std::vector<EnregAD> decouperMois(std::string_view contenu);
std::string assemblerMois(const std::vector<EnregAD>& enregs);

// One open month file, for readers and writers that manage their own opening.
class FichierMois {
public:
    // Opening for reading and writing creates a missing file empty.
    FichierMois(Disque& disque, const std::string& chemin, Acces acces, Partage partage);
    const std::string& chemin() const { return fichier_->chemin(); }
    int64_t longueur() const { return fichier_->longueur(); }
    int64_t nbEnregs() const { return longueur() / int64_t(TAILLE_AD); }
    // Fails with MoisEndommage when the length is not a multiple of 38.
    void verifierLongueur() const;
    // The whole file in one read; the length is checked first.
    std::vector<EnregAD> lireTout();
    // Record k, 1..nbEnregs (error 62 beyond the end).
    EnregAD lire(int64_t k);
    void ecrire(int64_t k, const EnregAD& e);
    // Appends after the last record; returns the new record's number. The length is
    // checked first, so that a damaged tail is never overwritten.
    int64_t ajouter(const EnregAD& e);
    Fichier& fichier() { return *fichier_; }

private:
    std::unique_ptr<Fichier> fichier_;
};

// Whole-month read, shared: the records, or MoisEndommage. A missing file reads as empty
// when creer is set (the file is then created, as the system's read-write opens do),
// otherwise as error 53.
std::vector<EnregAD> lireMois(Disque& disque, const std::string& chemin, bool creer = true);

// ---- writes of the attendance screens (read-write, denying other writers)

// Runs an operation that may meet a file held by another workstation (error 70): it is
// tried again silently for ctx.presences.attenteVerrouMs, then the user is asked with
// "Patientez Fichier ou Dossier réservé !!! "; OK tries again, Annuler gives up.
// Returns false when the user gave up. With avecAbandon false, the box has OK only.
bool avecAttenteVerrou(Contexte& ctx, const std::function<void()>& operation,
                       bool avecAbandon = true);

// Patches record k: reads it under the lock, lets modifier change it, writes it back.
// Returns the record as written, or nothing when the user gave up on a busy file.
// A record beyond the end of the file is never created here (error 62).
std::optional<EnregAD> modifierEnreg(Contexte& ctx, const std::string& chemin, int64_t k,
                                     const std::function<void(EnregAD&)>& modifier);

// Changes the whole month: reads every record under the lock, lets modifier change them,
// writes back in place those that changed. Returns the records as they now stand.
std::optional<std::vector<EnregAD>> modifierMois(
    Contexte& ctx, const std::string& chemin,
    const std::function<void(std::vector<EnregAD>&)>& modifier);

// Appends records after the last one found under the lock; returns the number of the
// first one written.
std::optional<int64_t> ajouterEnregs(Contexte& ctx, const std::string& chemin,
                                     const std::vector<EnregAD>& enregs);
