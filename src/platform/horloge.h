#pragma once
// The date and time of the workstation; tests set it.
#include <chrono>
#include <optional>

struct DateHeure {
    int annee = 2000, mois = 1, jour = 1, heure = 0, minute = 0, seconde = 0;
};

class Horloge {
public:
    DateHeure maintenant() const;
    void fixer(DateHeure d) { fixe_ = d; }
    void liberer() { fixe_.reset(); }

private:
    std::optional<DateHeure> fixe_;
};
