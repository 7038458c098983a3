#include "platform/programmes.h"
#include "platform/cp1252.h"
#include "platform/reglages.h"

#include <QProcess>
#include <QStringList>

namespace {
QStringList liste(const std::vector<std::string>& a)
{
    QStringList l;
    for (const auto& s : a) l << QString::fromStdString(cp1252::versUtf8(s));
    return l;
}
}

std::string ProgrammesSysteme::programme(const std::string& nomDonne) const
{
    // "QDX.exe" and "QDX" are the same program.
    std::string nom = nomDonne;
    if (nom.size() > 4 && cp1252::minuscules(nom.substr(nom.size() - 4)) == ".exe") {
        std::string p = reglages_.lire("programmes/" + nom);
        if (!p.empty()) return p;
        nom.resize(nom.size() - 4);
    }
    std::string p = reglages_.lire("programmes/" + nom);
    if (!p.empty()) return p;
    if (nom == "volen_excel") return "xdg-open"; // the desktop's own opener of the file
    if (nom == "xcopy") return "cp";
    return nom;
}

bool ProgrammesSysteme::lancer(const std::string& nom, const std::vector<std::string>& a)
{
    return QProcess::startDetached(QString::fromStdString(cp1252::versUtf8(programme(nom))), liste(a));
}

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
    if (action) action(appels.back());
    return demarre;
}

int ProgrammesEnregistres::executer(const std::string& nom, const std::vector<std::string>& a)
{
    appels.push_back({nom, a, true});
    if (action) action(appels.back());
    return demarre ? codeRetour : -1;
}
