#pragma once
// The site-wide lock of the rebuild. The rebuild holds <data root>\refection.<ext> alone for
// its whole run; a card save, a case creation, "FIN" and a month transfer hold it shared for
// theirs: none of them runs while a rebuild runs on another workstation, and a rebuild
// does not start while any of them runs.
#include <memory>
#include <string>

#include "platform/disque.h"

class Contexte;

namespace verrousite {

using Verrou = std::unique_ptr<Fichier>;

std::string chemin(const Contexte& ctx);
// "Réfection technique en cours sur un autre poste"
std::string messageRefection();
// "Enregistrement en cours sur un autre poste : la réfection technique ne peut pas
// commencer"
std::string messageEnregistrement();

// Shared, for one operation. While a rebuild runs elsewhere: messageRefection with Retry and
// Cancel, and again on Retry; nullptr when the user gives up (nothing is to be written).
Verrou partage(Contexte& ctx);
// The same without a box: nullptr at once while a rebuild runs.
Verrou partageSiLibre(Contexte& ctx);
// Alone, for the rebuild. While another workstation rebuilds (messageRefection) or writes
// (messageEnregistrement): the box with Retry and Cancel; nullptr when the user gives up.
Verrou exclusif(Contexte& ctx);

} // namespace verrousite
