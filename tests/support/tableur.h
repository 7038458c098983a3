#pragma once
// Exported files as LibreOffice Calc reads them: the headless Calc opens the file with the
// import settings given (French, Windows-1252), saves it back as CSV, and the cells are
// read back row by row.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "support/support.h"

namespace essai {

inline QString libreOffice()
{
    QString lo = QStandardPaths::findExecutable("libreoffice");
    return lo.isEmpty() ? QStandardPaths::findExecutable("soffice") : lo;
}

// The rows of a CSV text (TAB-separated, text cells in double quotes that may hold line
// ends and doubled quotes).
inline std::vector<std::vector<std::string>> lireCsv(const std::string& t)
{
    std::vector<std::vector<std::string>> lignes;
    std::vector<std::string> cellules;
    std::string c;
    bool guillemets = false, commencee = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char x = t[i];
        if (guillemets) {
            if (x == '"' && i + 1 < t.size() && t[i + 1] == '"') {
                c += '"';
                ++i;
            } else if (x == '"') {
                guillemets = false;
            } else {
                c += x;
            }
            continue;
        }
        if (x == '"' && c.empty()) {
            guillemets = true;
            commencee = true;
        } else if (x == '\t') {
            cellules.push_back(c);
            c.clear();
            commencee = true;
        } else if (x == '\n' || x == '\r') {
            if (x == '\r' && i + 1 < t.size() && t[i + 1] == '\n') ++i;
            cellules.push_back(c);
            lignes.push_back(cellules);
            cellules.clear();
            c.clear();
            commencee = false;
        } else {
            c += x;
            commencee = true;
        }
    }
    if (commencee || !c.empty()) {
        cellules.push_back(c);
        lignes.push_back(cellules);
    }
    return lignes;
}

// The file as Calc reads it, its cells in UTF-8. separateur: the field separator of the
// file (TAB for the tab-text exports, ',' for general.txt).
inline std::vector<std::vector<std::string>> enTableur(const QString& lo, const std::filesystem::path& travail,
                                                       const std::filesystem::path& fichier, char separateur = '\t')
{
    std::vector<std::vector<std::string>> lignes;
    const std::filesystem::path sortie = travail / "csv";
    std::filesystem::create_directories(sortie);
    QProcess p;
    // A profile of its own, so that a running LibreOffice or another test never interferes.
    QString profil = QString::fromStdString("file://" + (travail / "profil").string());
    const QString filtre = QString("--infilter=Text - txt - csv (StarCalc):%1,34,1,1,,1036").arg(int(separateur));
    p.start(lo, {"-env:UserInstallation=" + profil, "--headless", filtre, "--convert-to",
                 "csv:Text - txt - csv (StarCalc):9,34,76,1", "--outdir", QString::fromStdString(sortie.string()),
                 QString::fromStdString(fichier.string())});
    EXPECT_TRUE(p.waitForFinished(240000));
    const std::filesystem::path csv = sortie / (fichier.stem().string() + ".csv");
    EXPECT_TRUE(std::filesystem::exists(csv)) << p.readAllStandardError().toStdString();
    if (!std::filesystem::exists(csv)) return lignes;
    lignes = lireCsv(lireFichier(csv));
    std::filesystem::remove(csv);
    return lignes;
}

} // namespace essai
