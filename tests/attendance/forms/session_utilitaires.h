#pragma once
// The month screen opened on the utilities fixture, with the user's mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>

#include "attendance/forms/form14.h"
#include "attendance/forms/form44.h"
#include "attendance/forms/form45.h"
#include "support/pilote.h"
#include "attendance/site_utilitaires.h"
#include "platform/forms/grillevue.h"
#include "platform/imprimante.h"

namespace essai {

using pilote::clic;
using pilote::frappe;
using pilote::souris;
using pilote::touche;

inline QString libreOffice()
{
    QString lo = QStandardPaths::findExecutable("libreoffice");
    return lo.isEmpty() ? QStandardPaths::findExecutable("soffice") : lo;
}

// A TAB-separated Windows-1252 file as LibreOffice Calc reads it (French settings), saved
// back as CSV and cut into rows of cells.
inline std::vector<std::vector<std::string>> enTableur(const QString& lo, const std::filesystem::path& travail,
                                                       const std::filesystem::path& fichier)
{
    std::vector<std::vector<std::string>> lignes;
    const std::filesystem::path sortie = travail / "csv";
    std::filesystem::create_directories(sortie);
    QProcess p;
    // A profile of its own, so that a running LibreOffice or another test never interferes.
    QString profil = QString::fromStdString("file://" + (travail / "profil").string());
    p.start(lo, {"-env:UserInstallation=" + profil, "--headless", "--infilter=Text - txt - csv (StarCalc):9,34,1,1,,1036",
                 "--convert-to", "csv:Text - txt - csv (StarCalc):9,34,76,1", "--outdir",
                 QString::fromStdString(sortie.string()), QString::fromStdString(fichier.string())});
    EXPECT_TRUE(p.waitForFinished(240000));
    const std::filesystem::path csv = sortie / (fichier.stem().string() + ".csv");
    EXPECT_TRUE(std::filesystem::exists(csv)) << p.readAllStandardError().toStdString();
    if (!std::filesystem::exists(csv)) return lignes;
    std::string t = lireFichier(csv);
    // UTF-8, TAB-separated, text cells in double quotes.
    size_t pos = 0;
    while (pos < t.size()) {
        size_t fin = t.find('\n', pos);
        std::string l = t.substr(pos, fin == std::string::npos ? std::string::npos : fin - pos);
        pos = fin == std::string::npos ? t.size() : fin + 1;
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::vector<std::string> cellules;
        size_t q = 0;
        for (;;) {
            size_t tab = l.find('\t', q);
            std::string c = l.substr(q, tab == std::string::npos ? std::string::npos : tab - q);
            if (c.size() >= 2 && c.front() == '"' && c.back() == '"') {
                std::string u;
                for (size_t i = 1; i + 1 < c.size(); ++i) {
                    u += c[i];
                    if (c[i] == '"') ++i;
                }
                c = u;
            }
            cellules.push_back(c);
            if (tab == std::string::npos) break;
            q = tab + 1;
        }
        lignes.push_back(cellules);
    }
    return lignes;
}

struct SessionMois : SiteUtilitaires {
    ImprimanteEnregistree imprimante;
    std::unique_ptr<Form14> f;

    SessionMois() { ctx.imprimante = &imprimante; }
    ~SessionMois()
    {
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Form14* ouvrir()
    {
        f = std::make_unique<Form14>(ctx);
        EXPECT_TRUE(f->charger());
        return f.get();
    }
    Grille& g() { return f->ecran().grille1; }
    // A click on a cell of the month grid, scrolled into view first.
    void cliquer(int ligne, int colonne)
    {
        pilote::cliquer(f->grille1(), ligne, colonne);
        EXPECT_EQ(g().ligne, ligne);
    }
    // "Utilitaires" pressed: its menu pops up; then the entry chosen in it.
    Form45* utilitaires()
    {
        souris(f->option(6), QEvent::MouseButtonPress);
        souris(f->option(6), QEvent::MouseButtonRelease);
        Form45* u = f->findChild<Form45*>();
        EXPECT_TRUE(u && u->menu()->isVisible());
        EXPECT_FALSE(u->isVisible());
        return u;
    }
    void utilitaire(const char* entree)
    {
        Form45* u = utilitaires();
        ASSERT_TRUE(u);
        QAction* a = u->entree(entree);
        ASSERT_TRUE(a) << entree;
        u->menu()->hide();
        a->trigger();
        f->grille1()->synchroniser();
    }
    Form44* controles()
    {
        souris(f->option(4), QEvent::MouseButtonPress);
        souris(f->option(4), QEvent::MouseButtonRelease);
        Form44* c = f->findChild<Form44*>();
        EXPECT_TRUE(c && c->menu()->isVisible());
        EXPECT_FALSE(c->isVisible());
        return c;
    }
    void controle(const char* entree)
    {
        Form44* c = controles();
        ASSERT_TRUE(c);
        QAction* a = c->entree(entree);
        ASSERT_TRUE(a) << entree;
        c->menu()->hide();
        a->trigger();
        f->grille1()->synchroniser();
    }
    // A form unloaded by its handler is gone once the deferred deletions have run.
    template <class F> bool charge()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return f->findChild<F*>() != nullptr;
    }
};

} // namespace essai
