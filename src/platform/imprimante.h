#pragma once
// The system printer, as the system draws on it: positions in twips from the top-left
// corner of the page's printable area, a current position (CurrentX/CurrentY) that
// printing a text moves, a current font whose size reads back as the size obtained,
// lines, boxes, pictures, new page and end of document. A document starts with the first
// thing drawn and is sent by finDocument. Texts are Windows-1252.
// Back ends: ImprimanteEnregistree (below, for tests) and ImprimanteQt (platform/forms).
// Any failure of the printer raises ErreurSysteme(482).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

enum class Orientation { Portrait = 1, Paysage = 2 };

struct PoliceImprimante {
    std::string nom;
    double taille = 10;
    bool gras = false;
    bool italique = false;
    bool souligne = false;
    bool operator==(const PoliceImprimante&) const = default;
};

// One thing drawn on a page.
struct Trace {
    enum Genre { Texte, Ligne, Rectangle, Image } genre = Texte;
    // Text: top-left corner, then bottom-right of its box; line: both ends; box: corners;
    // picture: top-left corner and bottom-right.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string texte;         // the text, or the picture's host path
    PoliceImprimante police;   // texts
    int64_t couleur = 0;       // text or line colour, &HBBGGRR
    int64_t remplissage = -1;  // box fill colour, -1 = not filled
    int epaisseur = 0;         // line width in twips, 0 = the thinnest
};

// Family names of the Windows fonts the system asks for, mapped to the metric-compatible
// free fonts: "Courier..." -> "Liberation Mono", "Arial..." -> "Liberation Sans",
// "Times..." -> "Liberation Serif"; any other name is returned unchanged.
std::string familleLibre(std::string_view nom);

class Imprimante {
public:
    virtual ~Imprimante() = default;

    // ---- printers
    // Device names of the installed printers, in the system's order.
    virtual std::vector<std::string> imprimantes() const = 0;
    virtual std::string imprimanteParDefaut() const = 0;
    const std::string& nomImprimante() const { return nom_; }
    // Makes an installed printer current (a document in progress is sent first);
    // 482 when no installed printer bears the name.
    void choisirImprimante(const std::string& nom);
    // The current printer's fonts, in its order.
    virtual std::vector<std::string> polices() const = 0;

    // ---- page
    Orientation orientation() const { return orientation_; }
    // Takes effect at the next page when a page is being drawn.
    void setOrientation(Orientation o) { orientation_ = o; }
    // Printable width and height in twips (ScaleWidth, ScaleHeight) of the current page.
    double largeurPage() const;
    double hauteurPage() const;

    // ---- font and pen
    const std::string& police() const { return police_.nom; }
    void setPolice(const std::string& nom);
    // The size the printer gives, which may differ from the one asked.
    double taille() const { return police_.taille; }
    void setTaille(double points);
    bool gras() const { return police_.gras; }
    void setGras(bool g) { police_.gras = g; }
    bool italique() const { return police_.italique; }
    void setItalique(bool i) { police_.italique = i; }
    bool souligne() const { return police_.souligne; }
    void setSouligne(bool s) { police_.souligne = s; }
    const PoliceImprimante& policeCourante() const { return police_; }
    int64_t couleur() const { return couleur_; }
    void setCouleur(int64_t bgr) { couleur_ = bgr; }
    int epaisseur() const { return epaisseur_; }
    void setEpaisseur(int twips) { epaisseur_ = twips < 0 ? 0 : twips; }

    // ---- drawing
    double x = 0, y = 0; // CurrentX, CurrentY

    // Print: the text at (x, y), then x back to 0 and y one line lower. A text holding line
    // ends prints as several lines. A line that would pass the page's bottom starts a new
    // page first, as the system printer does.
    void imprimer(std::string_view texte = {});
    // Print with ";": the text at (x, y), then x moves past it and y stays.
    void imprimerSuite(std::string_view texte);
    // TextWidth and TextHeight in the current font.
    double largeurTexte(std::string_view texte) const;
    double hauteurTexte() const;
    // The longest start of the text that fits the width in the current font.
    std::string_view debutQuiTient(std::string_view texte, double largeur) const;
    // Line from (x1, y1) to (x2, y2) in the current colour and width; (x, y) moves to the end.
    void ligne(double x1, double y1, double x2, double y2);
    // Box with the current colour; filled with remplissage unless it is -1.
    void rectangle(double x1, double y1, double x2, double y2, int64_t remplissage = -1);
    // A picture file (any format the platform reads, decided by its content) with its top-left
    // corner at (x, y), at its own size unless one is given; 53 when the file is missing,
    // 481 when it is not a picture.
    void image(const std::filesystem::path& fichier, double x, double y, double largeur = -1,
               double hauteur = -1);
    void nouvellePage();
    // EndDoc: sends the document; nothing when nothing was drawn.
    void finDocument();
    // KillDoc: drops the document in progress.
    void annulerDocument();
    bool documentEnCours() const { return enCours_; }
    int page() const { return enCours_ ? page_ : 1; }
    // Title of the next document (the print job's name).
    void setTitreDocument(std::string titre) { titre_ = std::move(titre); }
    const std::string& titreDocument() const { return titre_; }
    // The print dialog before a grid print; false when the user cancels.
    virtual bool dialogueImpression() { return true; }

protected:
    // Twips of the printable area for an orientation.
    virtual void dimensionsPage(Orientation o, double& largeur, double& hauteur) const = 0;
    virtual double tailleObtenue(const std::string& police, double demandee) const = 0;
    // Width and height of a text in twips.
    virtual void mesurer(const PoliceImprimante& p, std::string_view texte, double& largeur,
                         double& hauteur) const = 0;
    virtual void selectionner(const std::string& nom) = 0; // 482 when unknown
    virtual void ouvrir() = 0;        // first page of a document, in orientation()
    virtual void feuilleSuivante() = 0; // next page, in orientation()
    virtual void dessiner(const Trace& t) = 0;
    virtual void fermer() = 0;        // end of document: send it
    virtual void abandonner() = 0;
    // For the constructors of back ends: the current printer's name and font.
    void initialiser(const std::string& nom, PoliceImprimante police);

private:
    void commencer();
    void ligneTexte(std::string_view texte, bool finLigne);
    std::string nom_;
    PoliceImprimante police_;
    Orientation orientation_ = Orientation::Portrait;
    Orientation orientationPage_ = Orientation::Portrait;
    int64_t couleur_ = 0;
    int epaisseur_ = 0;
    bool enCours_ = false;
    int page_ = 1;
    std::string titre_;
};

// A printer that keeps what is drawn, for tests and for a preview.
// Metrics: every character is 0.6 of the size wide and a line is 1.15 of the size high
// (twips = points x 20), rounded to whole twips; the printable A4 page is 11426 x 16358
// twips in portrait.
class ImprimanteEnregistree : public Imprimante {
public:
    struct Page {
        Orientation orientation = Orientation::Portrait;
        std::vector<Trace> traces;
    };
    struct Document {
        std::string titre;
        std::string imprimante;
        std::vector<Page> pages;
    };

    explicit ImprimanteEnregistree(std::vector<std::string> imprimantes = {"Imprimante de test"},
                                   std::vector<std::string> polices = {"Arial", "Courier", "Courier New",
                                                                       "Times New Roman"});

    std::vector<std::string> imprimantes() const override { return imprimantes_; }
    std::string imprimanteParDefaut() const override { return imprimantes_.empty() ? "" : imprimantes_[0]; }
    std::vector<std::string> polices() const override { return polices_; }

    // A font that only comes in some sizes: the nearest is given (the smaller on a tie).
    void taillesFixes(const std::string& police, std::vector<double> tailles);
    void setPolices(std::vector<std::string> p) { polices_ = std::move(p); }
    // Makes every following operation that reaches the printer fail with 482.
    void simulerPanne(bool panne = true) { panne_ = panne; }
    void setReponseDialogue(bool r) { reponseDialogue_ = r; }
    bool dialogueImpression() override;
    int dialoguesMontres() const { return dialogues_; }

    // Documents sent, in order; the one being drawn.
    const std::vector<Document>& documents() const { return documents_; }
    const Document& enCours() const { return courant_; }
    int documentsAbandonnes() const { return abandons_; }
    // The texts of a page of a sent document, in drawing order.
    std::vector<std::string> textes(size_t document, size_t page) const;

protected:
    void dimensionsPage(Orientation o, double& largeur, double& hauteur) const override;
    double tailleObtenue(const std::string& police, double demandee) const override;
    void mesurer(const PoliceImprimante& p, std::string_view texte, double& largeur,
                 double& hauteur) const override;
    void selectionner(const std::string& nom) override;
    void ouvrir() override;
    void feuilleSuivante() override;
    void dessiner(const Trace& t) override;
    void fermer() override;
    void abandonner() override;

private:
    void verifier() const;
    std::vector<std::string> imprimantes_;
    std::vector<std::string> polices_;
    std::map<std::string, std::vector<double>> tailles_;
    std::vector<Document> documents_;
    Document courant_;
    bool panne_ = false;
    bool reponseDialogue_ = true;
    int dialogues_ = 0;
    int abandons_ = 0;
};
