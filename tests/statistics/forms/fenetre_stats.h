/*
 * Runs the main window inside the test process: the constructor ties the inherited ctx to a
 * recording printer, loads and shows Form1, and replaces its parameter dialog with a callback that
 * copies prepared answers. A test fills reponses, usually through trimestre, then calls
 * statistique, whose clicks make the window ask that callback for its parameters. Results are read
 * back from the grids, the sort list or the prints. The steps share ctx, so the answers, or a PDF
 * printer, must be in place before the click that uses them.
 */
#pragma once
// The main window started on the statistics fixture, with a recording printer, and the
// user's clicks on its menus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fins.h"
#include "support/pilote.h"
#include "platform/cp1252.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/imprimanteqt.h"
#include "platform/imprimante.h"
#include "shell/forms/form1.h"
#include "statistics/site_stats.h"

namespace essai {

// Widget text goes from Unicode to cp1252 here, so it can be compared with the grids' strings and
// the _w literals.
inline std::string t(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// A printed PDF as pdftotext lays it out; nothing without the tool.
inline std::optional<QString> textePdf(const std::filesystem::path& pdf)
{
    const QString outil = QStandardPaths::findExecutable("pdftotext");
    if (outil.isEmpty()) return std::nullopt;
    QProcess p;
    p.start(outil, {"-layout", QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}
// Its first page wider than high.
inline bool paysage(const std::filesystem::path& pdf)
{
    QProcess info;
    info.start(QStandardPaths::findExecutable("pdfinfo"), {QString::fromStdString(pdf.string())});
    info.waitForFinished(30000);
    // A line such as "Page size: 842 x 595 pts" captures 842 and 595, so the page counts as
    // landscape; equal sides do not.
    auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    EXPECT_TRUE(m.hasMatch());
    return m.hasMatch() && m.captured(1).toDouble() > m.captured(2).toDouble();
}

struct FenetreStats : AnneeStat {
    ImprimanteEnregistree imprimante;
    std::unique_ptr<Form1> f;
    essai::FinsComptees fins{ctx};
    // The answers the parameter dialog gives, item k at k (from 1); empty: cancelled.
    std::vector<std::string> reponses;
    int dialoguesParametres = 0;
    std::vector<std::string> jeuxMontres;

    FenetreStats()
    {
        ctx.imprimante = &imprimante;
        ctx.presences.attenteVerrouMs = 0;
        f = std::make_unique<Form1>(ctx);
        EXPECT_NO_THROW(f->charger());
        f->resize(1280, 1000);
        f->show();
        // With no answers the callback returns before touching retourParam, which the window takes
        // as a cancelled dialog. The call is counted and the set's name recorded in both cases.
        f->form95 = [this] {
            ++dialoguesParametres;
            jeuxMontres.push_back(ctx.jeuParam);
            if (reponses.empty()) return;
            // Index 0 is a filler, so copying starts at 1; the double bound keeps it inside both
            // vectors when their sizes differ.
            for (size_t k = 1; k < reponses.size() && k < ctx.tabParamEdition.size(); ++k)
                ctx.tabParamEdition[k].valeur = reponses[k];
            ctx.retourParam = 1;
        };
    }
    ~FenetreStats()
    {
        // The window goes first, while the printers still exist: pdf is declared after f and would
        // otherwise be destroyed before it. Deletions posted with deleteLater are then flushed, so
        // none is left for the next test.
        f.reset();
        ctx.imprimante = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Items 1 to 16 of "cmd-TRIM".
    void trimestre(const std::string& debut = "0101", const std::string& fin = "3103", const std::string& couleur = "",
                   const std::string& orientation = "H")
    {
        // The position is the item number: orientation is item 3, the year 5, debut 6, fin 7 and
        // couleur 14. Dates are day then month, so "3103" is 31 March.
        reponses = {"", "1", "Imprimante de test", orientation, "9", "2024", debut, fin, "", "", "Le directeur",
                    "", "", "", couleur, "", ""};
    }
    // "&STATISTIQUES", then the sub-menu's button.
    void statistique(int bouton)
    {
        pilote::clic(f->Command6[6]);
        // A failed ASSERT leaves this method only; the calling test carries on with its next line.
        ASSERT_TRUE(f->Command1[size_t(bouton)]->isVisible());
        pilote::clic(f->Command1[size_t(bouton)]);
        QApplication::processEvents();
    }
    // The prints go to a PDF file of the root, each replacing it.
    std::unique_ptr<ImprimanteQt> pdf;
    std::filesystem::path imprimerEnPdf(const std::string& nom)
    {
        pdf = std::make_unique<ImprimanteQt>();
        const auto fichier = racine.chemin() / nom;
        pdf->setSortiePdf(fichier);
        // From here on prints bypass imprimante, whose documents() no longer grows.
        ctx.imprimante = pdf.get();
        return fichier;
    }
    Grille& grid91() { return f->Grid91->grille(); }
    Grille& grid92() { return f->Grid92->grille(); }
    Grille& grid2() { return f->Grid2->grille(); }
    std::vector<std::string> cles() const
    {
        std::vector<std::string> v;
        for (int i = 0; i < f->List19->count(); ++i) v.push_back(t(f->List19->item(i)->text()));
        return v;
    }
    std::vector<std::string> colonne(const Grille& g, int c) const
    {
        std::vector<std::string> v;
        // Starting at lignesFixes() leaves out the header rows, so element 0 is the first data
        // row.
        for (int l = g.lignesFixes(); l < g.lignes(); ++l) v.push_back(g.texte(l, c));
        return v;
    }
    // A press on an entry of the sort list.
    void trierPar(const std::string& cle)
    {
        for (int i = 0; i < f->List19->count(); ++i)
            if (t(f->List19->item(i)->text()) == cle) {
                QListWidgetItem* it = f->List19->item(i);
                // visualItemRect gives viewport coordinates, which is why the mouse events go to
                // the viewport and not to the list itself.
                const QRect r = f->List19->visualItemRect(it);
                pilote::souris(f->List19->viewport(), QEvent::MouseButtonPress, QPointF(r.center()));
                pilote::souris(f->List19->viewport(), QEvent::MouseButtonRelease, QPointF(r.center()));
                return;
            }
        ADD_FAILURE() << cle;
    }
};

} // namespace essai
