#pragma once
// The month controls of the month screen (the pop-up menu of form44) without their window:
// the presence and absence totals per section, the month print, and the valuation of the
// month's absences per regime and caisse with its export abs_<MM>_<YYYY>.txt.
#include <array>
#include <string>
#include <vector>

#include "platform/grille.h"

class Contexte;

// Décompte: the message text of the totals of a month grid (grille1's columns).
// Sections are shown in their order, those beyond nbSections included (records written
// for a section since removed), so that no day goes uncounted.
std::string decompteMois(const Grille& mois);

// Impression: the month grid at the print widths with a total row, landscape, no print
// dialog; then "Impression OK". Printer failures follow the printer convention.
void imprimerMois(Contexte& ctx, Grille& mois);
// The print's document title: "Saisie MM/YYYY(DD-MM-YYYY à HH:MM:SS)".
std::string titreImpressionMois(const Contexte& ctx);

class ValorisationAbsences {
public:
    explicit ValorisationAbsences(Contexte& ctx);

    // The valuation of the month grid: builds Grid1, saves it into abs_<MM>_<YYYY>.txt and
    // opens it in the spreadsheet. Any failure stops it with the error and the step
    // marker in force; false then.
    bool absence(const Grille& mois);

    // <cheminDonnees>\abs_<MM>_<YYYY>.txt
    std::string cheminExport() const;

    // The daily prices of nsignal2 (section, year, start DDMM, end DDMM, price), row n at
    // n (row 0 unused). A missing or empty file leaves the table as it was.
    void LirePJ();
    // The price of the first row whose period holds the day (DD/MM/YYYY), whatever its
    // section; its "." becomes ",". Empty when none.
    std::string GetPJ(const std::string& jour);
    // The care authorisation in force on a day (DD/MM/YYYY) among those of the case last
    // read: the latest one starting on or before it; 0 when none.
    int PCEnVigueur(const std::string& jour);

    std::vector<std::array<std::string, 5>> tabPJ;
    Grille Grid1;
    // The step marker shown with a failure.
    const std::string& marqueur() const { return marqueur_; }

private:
    void ligne(std::vector<std::string> cellules = {});
    std::string marqueur_;
    std::string marqueurPJ_;
    Contexte& ctx_;
};
