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
#include "support/tableur.h"

namespace essai {

using pilote::clic;
using pilote::frappe;
using pilote::souris;
using pilote::touche;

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
