#pragma once
// The printer through Qt: a real printer of the system's print service, or a PDF file
// (the printer named "PDF", always offered last).
#include "platform/imprimante.h"

#include <filesystem>
#include <memory>

class QPainter;
class QPrinter;

class ImprimanteQt : public Imprimante {
public:
    static constexpr const char* NomPdf = "PDF";

    // The system's default printer is current; without any, the PDF file.
    ImprimanteQt();
    ~ImprimanteQt() override;

    // Documents go to this PDF file (the PDF printer becomes current); each document
    // replaces it.
    void setSortiePdf(const std::filesystem::path& fichier);
    const std::filesystem::path& sortiePdf() const { return pdf_; }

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
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::filesystem::path pdf_;
};
