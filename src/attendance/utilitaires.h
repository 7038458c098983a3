#pragma once
// The month utilities of the month screen (the pop-up menu of form45) without their window:
// the add-case dialog's search and addition, copy and removal of a row, removal of the whole
// month, marking and unmarking of the billed days, the closed-day columns and the month
// export EX<YYYY><MM>. Every write goes through the month file's locked writes, so that
// what another workstation wrote meanwhile is kept.
#include <cstdint>
#include <string>
#include <vector>

class Contexte;
class EcranMois;

class UtilitairesMois {
public:
    UtilitairesMois(Contexte& ctx, EcranMois& ecran);

    // ---- add-case dialog
    struct Recherche {
        enum Genre { Rien, Dossier, Noms } genre = Rien;
        // Dossier: what the number and section boxes show, and whether the case is closed.
        std::string texteNumero, texteSection;
        bool clos = false;
        // Noms: the hit lines of the child-name search.
        std::vector<std::string> noms;
    };
    // rechclient: a leading number above 0 reads that case (nothing for a number above
    // the case count); any other text is a child-name search.
    Recherche rechclient(const std::string& texte);
    // The case that the last search read by its number, 0 when none.
    int64_t dossierChoisi() const { return choisi_; }

    enum class Ajout { Ajoute, SansCalendrier, SansDossier, SectionRefusee, Abandon };
    // OK of the dialog: a record for the case read, with the days of the month's closing
    // calendar for the section typed. SansCalendrier after "Activer Fermeture".
    // SectionRefusee: a section beyond the site's (or below 0), which bytes 6-7 would
    // store cut or as no section of the site; an empty or non-numeric box is section 0.
    Ajout ajouter(const std::string& texteSection);

    // ---- menu entries; true when the month changed
    bool copier();
    bool supprimer();
    bool toutSupprimer();
    bool demarquerSelection();
    bool demarquer();
    bool marquer();
    void voirTout();
    // The whole grid, header row first, into EX<YYYY><MM>, then the spreadsheet launcher.
    bool exporter();

    // <cheminDonnees>\base<YYY>\EX<YYYY><MM>.<extCible>
    std::string cheminExport() const;

    // The confirmation prompt: "NON" proposed, asked again until OUI or NON; true for OUI.
    bool confirmer(const std::string& invite);

private:
    void derniereEnHaut();
    void remplacerMarques(const char* de, char vers, bool ligneSeule);

    Contexte& ctx_;
    EcranMois& ecran_;
    int64_t choisi_ = 0;
    std::string nomChoisi_;
};

// Starts the spreadsheet launcher "volen_excel" on a file (its host path as the one
// argument). A launcher that cannot be started shows the error and returns false.
bool ouvrirTableur(Contexte& ctx, const std::string& chemin);
