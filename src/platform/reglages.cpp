#include "platform/reglages.h"
#include "platform/cp1252.h"

#include <QSettings>
#include <QString>

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }
}

Reglages::Reglages(std::filesystem::path fichier) : fichier_(std::move(fichier)) {}
Reglages::~Reglages() = default;

std::string Reglages::lire(const std::string& app, const std::string& section,
                           const std::string& cle, const std::string& defaut) const
{
    std::unique_ptr<QSettings> s;
    if (fichier_.empty()) s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "qon", q(app));
    else s = std::make_unique<QSettings>(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    QString k = fichier_.empty() ? q(section) + "/" + q(cle) : q(app) + "." + q(section) + "/" + q(cle);
    return w(s->value(k, q(defaut)).toString());
}

void Reglages::ecrire(const std::string& app, const std::string& section,
                      const std::string& cle, const std::string& valeur)
{
    std::unique_ptr<QSettings> s;
    if (fichier_.empty()) s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "qon", q(app));
    else s = std::make_unique<QSettings>(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    QString k = fichier_.empty() ? q(section) + "/" + q(cle) : q(app) + "." + q(section) + "/" + q(cle);
    s->setValue(k, q(valeur));
    s->sync();
}

ReglagesInstallation::ReglagesInstallation(std::filesystem::path f) : fichier_(std::move(f)) {}

std::string ReglagesInstallation::lire(const std::string& cle, const std::string& defaut) const
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    return w(s.value(q(cle), q(defaut)).toString());
}

void ReglagesInstallation::ecrire(const std::string& cle, const std::string& valeur)
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    s.setValue(q(cle), q(valeur));
    s.sync();
}

void ReglagesInstallation::supprimer(const std::string& cle)
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    s.remove(q(cle));
    s.sync();
}

std::map<std::string, std::string> ReglagesInstallation::groupe(const std::string& section) const
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    std::map<std::string, std::string> r;
    s.beginGroup(q(section));
    for (const auto& k : s.childKeys()) r[w(k)] = w(s.value(k).toString());
    s.endGroup();
    return r;
}
