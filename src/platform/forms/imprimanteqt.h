#pragma once
// The printer through Qt: a real printer of the system's print service, or a PDF file
// (the printer named "PDF", always offered last).
#include "platform/imprimante.h"

#include <QFont>
#include <QFontMetricsF>

#include <filesystem>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

class ImprimanteQt : public Imprimante {
public:
    static constexpr const char* NomPdf = "PDF";

    // The system's default printer is current; without any, the PDF file.
    ImprimanteQt();
    ~ImprimanteQt() override;

    // The PDF printer writes each document to a file of its own in this folder (by default
    // the user's documents folder, "qon" under it), named after the document's title and
    // the time it was started, so that no document replaces an earlier one.
    void setDossierPdf(const std::filesystem::path& dossier);
    const std::filesystem::path& dossierPdf() const { return dossier_; }
    // Documents go to this one PDF file instead, each replacing it (the PDF printer
    // becomes current).
    void setSortiePdf(const std::filesystem::path& fichier);
    // The PDF file of the last document begun; empty before any.
    const std::filesystem::path& dernierPdf() const { return pdf_; }
    // The file name of a document begun at `quand` in `dossier`: its title made fit for a
    // file name, then the date and time; " (2)", " (3)" ... when that file exists.
    static std::filesystem::path fichierDocument(const std::filesystem::path& dossier, const std::string& titre,
                                                 const std::string& quand);

    std::vector<std::string> imprimantes() const override;
    std::string imprimanteParDefaut() const override;
    // "Courier", "Courier New" and "Arial" (drawn with their free equivalents), then the
    // fonts of the workstation.
    std::vector<std::string> polices() const override;
    bool dialogueImpression() override;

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
    double resolution() const;
    // The Qt font of a printer font and its metrics on the printer, made once: each one
    // made afresh asks fontconfig to match it, which took nearly all the time of a print.
    struct PoliceQt {
        PoliceImprimante police;
        QFont font;
        QFontMetricsF metriques;
    };
    const PoliceQt& policeQt(const PoliceImprimante& p) const;
    mutable std::vector<PoliceQt> polices_; // the last used first
    mutable int resolutionPolices_ = 0;     // the printer's resolution when they were made
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path dossier_;
    std::filesystem::path fixe_; // setSortiePdf's file, when given
    std::filesystem::path pdf_;
};
