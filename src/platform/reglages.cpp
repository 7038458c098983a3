/*
 * Reads and writes text settings in INI files through QSettings, by application in Reglages and
 * for the installation in ReglagesInstallation. Callers work in Windows-1252 text, which q and w
 * convert on the way to and from Qt. Reads pass through texte, which undoes Qt's splitting of
 * values at commas; writes and removals end in verifier, which turns a failed store into
 * ErreurSysteme. The objects keep just a path, and each call opens its own QSettings.
 */
#include "platform/reglages.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"

#include <QSettings>
#include <QString>

#include <QFile>
#include <QStringList>

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// A value written by hand with commas and no quotes, such as an address, comes out of
// Qt as a list: the line of the file itself gives it back as typed.
QString ligneBrute(const QString& fichier, const QString& cle)
{
    // The key is cut at its last slash: "a/b/c" is looked for as c in group a/b, and a key without
    // a slash in General.
    QString groupe = "General", nom = cle;
    int k = cle.lastIndexOf('/');
    if (k >= 0) { groupe = cle.left(k); nom = cle.mid(k + 1); }
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString courant = "General";
    for (const QByteArray& brut : f.readAll().split('\n')) {
        QString l = QString::fromUtf8(brut).trimmed();
        if (l.startsWith('[') && l.endsWith(']')) { courant = l.mid(1, l.size() - 2); continue; }
        int e = l.indexOf('=');
        // The first matching line wins. The cut is at the first equals sign, so the value may hold
        // others.
        if (e > 0 && courant == groupe && l.left(e).trimmed() == nom) return l.mid(e + 1).trimmed();
    }
    return {};
}

// A setting that could not be stored is a failure, never a silent success.
void verifier(QSettings& s)
{
    // setValue and remove act on the settings in memory; sync writes them out, so the status can
    // tell of a failed write after it and not before.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw ErreurSysteme(err::AccesChemin, cp1252::depuisUtf8(s.fileName().toStdString()));
}

QString texte(const QVariant& v, const QString& fichier, const QString& cle)
{
    if (v.typeId() == QMetaType::QStringList) {
        // When no raw line is found, the parts are joined again with a comma and a space: "a,b"
        // then comes back as "a, b".
        QString l = fichier.isEmpty() ? QString() : ligneBrute(fichier, cle);
        return l.isEmpty() ? v.toStringList().join(", ") : l;
    }
    return v.toString();
}
}

Reglages::Reglages(std::filesystem::path fichier) : fichier_(std::move(fichier)) {}
Reglages::~Reglages() = default;

std::string Reglages::lire(const std::string& app, const std::string& section,
                           const std::string& cle, const std::string& defaut) const
{
    std::unique_ptr<QSettings> s;
    if (fichier_.empty()) s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "qon", q(app));
    else s = std::make_unique<QSettings>(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    // A single file serves several applications, so the application joins the group name, as in
    // [app.section]. ecrire builds its key the same way; if the two differed, a stored value would
    // not be found again.
    QString k = fichier_.empty() ? q(section) + "/" + q(cle) : q(app) + "." + q(section) + "/" + q(cle);
    return w(texte(s->value(k, q(defaut)), s->fileName(), k));
}

void Reglages::ecrire(const std::string& app, const std::string& section,
                      const std::string& cle, const std::string& valeur)
{
    std::unique_ptr<QSettings> s;
    if (fichier_.empty()) s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "qon", q(app));
    else s = std::make_unique<QSettings>(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    QString k = fichier_.empty() ? q(section) + "/" + q(cle) : q(app) + "." + q(section) + "/" + q(cle);
    s->setValue(k, q(valeur));
    verifier(*s);
}

ReglagesInstallation::ReglagesInstallation(std::filesystem::path f) : fichier_(std::move(f)) {}

std::string ReglagesInstallation::lire(const std::string& cle, const std::string& defaut) const
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    return w(texte(s.value(q(cle), q(defaut)), s.fileName(), q(cle)));
}

void ReglagesInstallation::ecrire(const std::string& cle, const std::string& valeur)
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    s.setValue(q(cle), q(valeur));
    verifier(s);
}

void ReglagesInstallation::supprimer(const std::string& cle)
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    s.remove(q(cle));
    verifier(s);
}

std::map<std::string, std::string> ReglagesInstallation::groupe(const std::string& section) const
{
    QSettings s(QString::fromStdString(fichier_.string()), QSettings::IniFormat);
    std::map<std::string, std::string> r;
    s.beginGroup(q(section));
    // Inside beginGroup, value takes the short key, while the search in the raw file needs the
    // section in front of it.
    for (const auto& k : s.childKeys()) r[w(k)] = w(texte(s.value(k), s.fileName(), q(section) + "/" + k));
    s.endGroup();
    return r;
}
