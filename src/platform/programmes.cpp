/*
 * Turns a program name into a command and runs it, either detached or waiting for its exit code. A
 * setting for the name wins over the built-in choices, and a spreadsheet launch may also have its
 * arguments rewritten to import a text file. A second implementation only records the calls and
 * answers with preset results.
 */
#include "platform/programmes.h"
#include "platform/cp1252.h"
#include "platform/reglages.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <filesystem>
#include <fstream>

namespace {
// Arguments are Windows-1252 and QString::fromStdString reads UTF-8, hence the conversion.
QStringList liste(const std::vector<std::string>& a)
{
    QStringList l;
    for (const auto& s : a) l << QString::fromStdString(cp1252::versUtf8(s));
    return l;
}
}

std::string ProgrammesSysteme::trouver(const std::string& executable) const
{
    QStringList dossiers;
    for (const auto& d : recherche_) dossiers << QString::fromStdString(d);
    // With no folder in recherche_, Qt searches the PATH; the result is empty when nothing is
    // found.
    return QStandardPaths::findExecutable(QString::fromStdString(executable), dossiers).toStdString();
}

// LibreOffice's launcher, when its program folder has a display plug-in: the "nogui"
// build a server installs starts and ends at once, showing nothing. The launchers on the
// PATH are links into that folder.
std::string ProgrammesSysteme::calc() const
{
    for (const char* nom : {"soffice", "libreoffice"}) {
        const std::string trouve = trouver(nom);
        if (trouve.empty()) continue;
        // The link is resolved only to find the folder to inspect; the path returned is the one
        // found.
        const QDir dossier = QFileInfo(QFileInfo(QString::fromStdString(trouve)).canonicalFilePath()).dir();
        if (!dossier.entryList({"*vclplug_*"}, QDir::Files).isEmpty()) return trouve;
    }
    return {};
}

std::string ProgrammesSysteme::programme(const std::string& nomDonne) const
{
    // "QDX.exe" and "QDX" are the same program.
    std::string nom = nomDonne;
    // The full name is looked up before the shortened one: "QDX.EXE" tries "programmes/QDX.EXE",
    // then "programmes/QDX".
    if (nom.size() > 4 && cp1252::minuscules(nom.substr(nom.size() - 4)) == ".exe") {
        std::string p = reglages_.lire("programmes/" + nom);
        if (!p.empty()) return p;
        nom.resize(nom.size() - 4);
    }
    std::string p = reglages_.lire("programmes/" + nom);
    if (!p.empty()) return p;
    if (nom == "volen_excel") {
        std::string c = calc();
        // Still empty when xdg-open is not found either, which makes lancer return false.
        return c.empty() ? trouver("xdg-open") : c;
    }
    if (nom == "xcopy") return "cp";
    return nom;
}

std::vector<std::string> ProgrammesSysteme::arguments(const std::string& nom, const std::vector<std::string>& a) const
{
    std::string n = cp1252::minuscules(nom);
    if (n.size() > 4 && n.substr(n.size() - 4) == ".exe") n.resize(n.size() - 4);
    if (n != "volen_excel" || a.size() != 1) return a;
    const std::string p = programme(nom);
    // Import options suit only the launcher calc() finds, so xdg-open or another configured
    // program gets the arguments unchanged. The empty test matters because two empty results would
    // compare equal.
    if (p.empty() || p != calc()) return a;
    // The exports are tab text, the statistics' general.txt comma text: the first line
    // tells. 1 is Windows-1252, 1036 French (decimal comma).
    char separateur = '\t';
    std::ifstream f(std::filesystem::path(cp1252::versUtf8(a[0])), std::ios::binary);
    std::string ligne;
    // A tab wins over a comma, and an unreadable or empty file keeps the tab. "Nom,Total" gives 44
    // in the filter, "a\tb,c" gives 9.
    if (std::getline(f, ligne) && ligne.find('\t') == std::string::npos && ligne.find(',') != std::string::npos)
        separateur = ',';
    return {"--calc", "--infilter=Text - txt - csv (StarCalc):" + std::to_string(int(separateur)) + ",34,1,1,,1036", a[0]};
}

bool ProgrammesSysteme::lancer(const std::string& nom, const std::vector<std::string>& a)
{
    const std::string p = programme(nom);
    if (p.empty()) return false;
    return QProcess::startDetached(QString::fromStdString(cp1252::versUtf8(p)), liste(arguments(nom, a)));
}

// Blocks with no time limit and passes the arguments as given, without the rewriting lancer
// applies. Returns -1 when the program does not start or crashes, otherwise its own exit code.
int ProgrammesSysteme::executer(const std::string& nom, const std::vector<std::string>& a)
{
    QProcess p;
    // Nothing reads what it prints; it must not fill a pipe and stall.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QString::fromStdString(cp1252::versUtf8(programme(nom))), liste(a));
    if (!p.waitForStarted(-1)) return -1;
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit) return -1;
    return p.exitCode();
}

bool ProgrammesEnregistres::lancer(const std::string& nom, const std::vector<std::string>& a)
{
    appels.push_back({nom, a, false});
    // The call is recorded first, so the action finds it already in appels; it runs even when
    // demarre is false.
    if (action) action(appels.back());
    return demarre;
}

int ProgrammesEnregistres::executer(const std::string& nom, const std::vector<std::string>& a)
{
    appels.push_back({nom, a, true});
    if (action) action(appels.back());
    // codeRetour counts only if the start is simulated as successful; -1 matches the real failure
    // result.
    return demarre ? codeRetour : -1;
}
