#pragma once
// The cycle guide GUIDEFAC: one 256-byte slot per billing cycle from 501, byte 1 "M" when
// the cycle is marked, bytes 6t-4..6t-2 the first lot number of teletransmission rank t.
// Also the names of a cycle's files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/disque.h"

class Contexte;

namespace guidefac {

constexpr int TailleSlot = 256;
constexpr int PremierCycle = 501;
constexpr int DernierCycle = 999;  // cycle texts and invoice numbers hold three digits
constexpr int MaxRangs = 43;       // ranks whose lot number fits in a slot
constexpr int LotMin = 1, LotMax = 800;

std::string chemin(const Contexte& ctx);        // <data>\guidefac.<extCible>
std::string cheminPreFac(const Contexte& ctx);  // <data>\PreFac.<extCible>
// <data>\factures\FAC<cycle>-<letter>.<extCible>
std::string cheminFacture(const Contexte& ctx, const std::string& cycle, char lettre);

// PreFac: not empty while invoices printed on the official form wait for the marking.
bool preFacEnAttente(Contexte& ctx);
void viderPreFac(Contexte& ctx); // rewritten as an empty file

int64_t positionSlot(int cycle);               // (cycle - 501) * 256 + 1
std::string slotVide();                         // 256 blanks
std::string slotMarque();                       // "M" and 255 blanks
bool estMarque(const std::string& slot);
int premierLot(const std::string& slot, int rang);           // blanks read as 0
void ecrirePremierLot(std::string& slot, int rang, int lot); // right-aligned in 3

enum class EtatCycle { SansSlot, Absent, Ouvert, Marque };
// The state of a cycle in the guide: SansSlot below 501, Absent when its slot starts
// beyond the end of the file (or the guide is missing).
EtatCycle etatCycle(Contexte& ctx, int cycle);
// "Cycle-repère <c> non autorisé", "Cycle-repère <c> déjà marqué"
std::string messageNonAutorise(const std::string& cycle);
std::string messageDejaMarque(const std::string& cycle);

// The slot of a cycle (error 62 when it does not exist), and its rewrite in place.
std::string lireSlot(Contexte& ctx, int cycle, Partage partage = Partage::Aucun);
void ecrireSlot(Contexte& ctx, int cycle, const std::string& slot, Partage partage = Partage::Aucun);

// The proposal of the parameter dialog.
struct Proposition {
    enum Etat { Propose, GuideVide, Epuise } etat = Propose;
    std::string cycle; // Propose: the last three digits of the cycle
};
// Opens the guide (created empty when missing). Empty: GuideVide. Otherwise the first
// slot not marked; when every slot is marked one blank slot is added at the end and
// proposed. A cycle beyond 999 is not proposed (Epuise) and nothing is added.
Proposition proposerCycle(Contexte& ctx);

// One destination as the first set-up shows it: parameters 2, 3 and 9 of its row.
struct RangLot {
    std::string sections, regimes, caisse;
};
std::vector<RangLot> rangsTeletrans(const Contexte& ctx);

// The first billing set-up on an empty guide: asks the first cycle, then each rank's first
// lot number (1..800, asked again otherwise), then writes the guide whole. Returns the
// cycle, or nothing when the first cycle is out of range (guide left empty).
std::optional<std::string> premiereMiseEnPlace(Contexte& ctx, const std::vector<RangLot>& rangs);
std::string messageHorsBornes(); // "Numéro de cycle entre 501 et 999"

} // namespace guidefac
