#pragma once
// The case card's logic: its six page grids, the memo, the editing rules of the cells, the
// code popup, the in-place editor, the care-authorisation columns, the protected note, the
// slider setting and "Quitter". The window form10 lays it out and routes its events here.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "casefiles/enregistrement.h"
#include "platform/disposition.h"
#include "platform/grille.h"

class Contexte;

namespace fiche {

constexpr int64_t Magenta = couleur::rgb(255, 0, 255);
constexpr int64_t VertQuitter = couleur::rgb(0, 255, 0);
constexpr int64_t RougeQuitter = couleur::rgb(255, 128, 128);
constexpr int64_t RougeClos = couleur::rgb(255, 0, 0);
constexpr int64_t JauneEditeur = couleur::rgb(255, 255, 0);
constexpr int64_t GrisNote = couleur::rgb(224, 224, 224);

// Grids: 0 "1-Fiche", 1 codes, 2 suite, 3 "4-PC", 4 events, 5 "7-Actes".
constexpr int PageFiche = 0, PageCodes = 1, PageSuite = 2, PagePC = 3, PageEvenements = 4, PageActes = 5;
// Rows of the care-authorisation page the card relies on (grid rows, from 0).
constexpr int LigneNSS = 6, LigneDebut = 14, LigneFin = 15, LigneDate20 = 19, LigneDemande = 21,
              LigneNote = 22, LigneRang = 23;
// The reader holds at most this many care authorisations.
constexpr int MaxPC = 50;

// The per-user setting of the slider: application "KRX", section the executable's name.
inline constexpr const char* AppliReglage = "KRX";
inline constexpr const char* CleReglage = "curHorizontal";
std::string sectionReglage();

// The coded display of a value under a rubric keyword: "<code> label", or "<v> ???".
std::string affichageCode(const Contexte& ctx, std::string_view motCle, std::string_view v);
// The NIR grouped 1, 2, 2, 2, 3, 3 from the right when it is all digits; unchanged otherwise.
std::string nirGroupe(std::string_view v);
// Accepted typed characters: 32..125, 145, 146, 160..255.
bool caractereAccepte(int code);

// The note's stored form: "X", 99 blanks, the text; "" for an empty text.
std::string noteStockee(const std::string& texte);
// The text a stored note shows in its frame.
std::string texteNote(const std::string& stocke);
// The longest note text that its stored form allows.
constexpr size_t NoteMax = 9999 - 100;

// The note password: the installation setting holds a salted hash of prefixeNote, never the
// prefix itself (a prefix written there in clear is replaced by its hash at its first use).
// The answer, upper-cased, must be the prefix followed by the case number without its
// leading zeros.
inline constexpr const char* CleReglagePrefixe = "fiche/prefixeNote";
void fixerPrefixeNote(Contexte& ctx, const std::string& prefixe);
bool motDePasseNote(Contexte& ctx, const std::string& reponse);

// Texts of the card.
std::string messageEnregistrer();     // "Souhaitez-vous enregistrer les changements ?"
std::string messageMotDePasse();      // "Mot de passe incorrect !"
std::string messageTropDePC();
std::string messageNoteTropLongue();
std::string messageDossierTropLong();
std::string statutNombreDossiers(int n); // "Nombre de dossiers " + n

} // namespace fiche

class Fiche {
public:
    explicit Fiche(Contexte& ctx);

    Contexte& ctx;
    std::array<Grille, 6> grille1;
    Grille grille9; // the tab strip: one row of 8 cells
    std::string memo; // Text1, never shown
    // The stored note of each care authorisation, oldest first (row 23 holds "X" or "").
    std::vector<std::string> notes;

    // ---- building (once) and filling (each showing)
    // hauteurGrille: the height of the rubric grids in twips.
    void construire(int hauteurGrille);
    // From the reader's tables (subload10); the status label's text and colour.
    void remplir();
    // For a new case (case creation): empty values, one care authorisation, two event lines.
    void preparerNouveau();
    std::string statut() const;
    bool clos() const { return clos_; }

    int nbPC() const { return (grille1[fiche::PagePC].colonnes() - 1) / 2; }
    Grille& page();

    // ---- page switch from the tab strip cell (0 "1-Fiche", 3 "4-PC"; the others do nothing).
    // Closes the editor, the popup and the note without writing. True when the page changed.
    bool changerPage(int cellule);
    void ouvrirPC();
    // The care authorisation that owns the leftmost scrolled column of the PC page.
    int pcEnVue() const;

    // ---- editing (the page on show is ctx.dossiers.pageFiche)
    enum class Action { Rien, Popup, Editeur, Note };
    Action sourisBas(int ligne, int colonne);
    Action entree();
    // An accepted character appended; true when the cell changed.
    bool caractere(int code);
    bool supprimer();
    bool retourArriere();
    void marquer(); // majFiche "maj"
    bool modifiee() const;

    // Code popup (List2).
    std::vector<std::string> entreesPopup;
    int colonneCible = -1;
    bool popupOuvert = false;
    bool ouvrirPopup();
    void choisirPopup(int index);
    void fermerPopup();

    // In-place editor (Text3).
    bool editeurOuvert = false;
    std::string texteEditeur;
    void validerEditeur(const std::string& texte);
    void fermerEditeur();

    // "Colonne plus" (false, after its message, beyond MaxPC) and "Colonne moins".
    bool colonnePlus();
    void colonneMoins();

    // Protected note: the password question; true when the frame opens, texteCadre then
    // holds the note's text. validerNote: "OK" (false, after its message, when too long).
    bool noteOuverte = false;
    std::string texteCadre;
    bool ouvrirNote();
    bool validerNote(const std::string& texte);
    void fermerNote();

    // Slider: its range and the setting.
    int minCurseur() const;
    int maxCurseur() const;
    int reglageCurseur() const;
    void deplacerCurseur(int valeur);

    // The values of the pages as the save takes them.
    ContenuDossier contenu() const;

    // ---- "Quitter"
    struct ActionsQuitter {
        std::function<void(int page, int ligne, int colonne)> montrerFaute;
        std::function<void()> bip;
    };
    enum class Issue { Reste, Ferme };
    Issue quitter(const ActionsQuitter& a);

private:
    void remplirRubriques(int p, const std::array<std::string, 100>* valeurs);
    void formerPC(int n);
    void marqueurPC(int e);
    void remplirEvenements(int lignes);
    std::string motCle(int p, int colonne) const;
    bool celluleNote(int r, int c) const;
    int derniereLigne() const;
    bool clos_ = false;
    int hauteurGrille_ = 0;
    int colonneNote_ = -1;
};
