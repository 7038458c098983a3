#pragma once
// "Lots B2" (cal2): the numbered invoices of a cycle (FAC-B, with the act lines of FAC-C
// and the complements of FAC-S) turned into one B2 file per teletransmission destination
// of the site, a copy of each under WINTRANS for the outside sending program, and their
// list FAC-F. Called once Form95 has been validated with the set "file95-4"; it reads the
// cycle, the date and the "code exo" answer from tabParamEdition (items 5, 6, 7).
#include <functional>
#include <string>
#include <vector>

class Contexte;

namespace lotsb2 {

// What the screen shows while the run goes: the status label (Label2).
struct Ecran {
    std::function<void(const std::string&)> statut;
    // The report for Text1, once the files are made (before the box of any failure).
    std::function<void(const std::string&)> rapport;
};

// A destination whose file was not passed on (not listed in FAC-F, nothing under WINTRANS).
struct Echec {
    int rang = 0;
    std::string chemin; // the B2 file
    std::string raison; // the message of the check that failed
};

struct Resultat {
    bool termine = false;               // the run went to its end (etatEcran 12)
    std::vector<std::string> fichiers;  // B2 files built, checked, listed and copied
    std::vector<Echec> echecs;
    std::string texte;                  // the report for Text1, lines ended by CR LF
};

Resultat cal2(Contexte& ctx, const Ecran& ecran = {});

// The installation setting facturation/messageEmetteurB2: the sender message of every file
// header (30 characters at most).
std::string messageEmetteur(const Contexte& ctx);

} // namespace lotsb2
