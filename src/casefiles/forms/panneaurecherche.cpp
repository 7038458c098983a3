/*
 * Turns typing, keys and clicks in the panel into an opened case file or an index search whose
 * hits fill List3. Events of the boxes and the list pass through eventFilter, which hands Enter
 * and clicks to the matching method. The kind of search travels in ctx_.dossiers.modeRecherche,
 * set before chercher runs. The constructor leaves the panel hidden and without layout, so direct
 * must run before the first display; reprendre only empties and shows it again.
 */
#include "casefiles/forms/panneaurecherche.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>

#include "casefiles/magasin.h"
#include "casefiles/recherche.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"

namespace {

// The program's strings are in code page 1252 and Qt's in Unicode: q converts towards a widget, w
// back from it.
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// Sets both pairs of roles because a label paints with Window and WindowText, an edit box with
// Base and Text. Without autoFillBackground a label would let its parent show through.
void couleurs(QWidget* w, const QColor& fond, const QColor& texte)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fond);
    p.setColor(QPalette::Base, fond);
    p.setColor(QPalette::WindowText, texte);
    p.setColor(QPalette::Text, texte);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// A list given by the caller is reparented, so the panel owns it from here on and deletes it with
// its other children.
PanneauRecherche::PanneauRecherche(Contexte& ctx, QWidget* frame3, QListWidget* list3, Actions a)
    : QGroupBox(frame3), ctx_(ctx), actions_(std::move(a))
{
    setObjectName("Frame7");
    setFlat(true);
    couleurs(this, QColor(64, 64, 64), Qt::white);
    auto etiquette = [&](const char* nom) {
        auto* l = new QLabel(this);
        l->setObjectName(nom);
        couleurs(l, QColor(64, 64, 64), Qt::white);
        return l;
    };
    Label3 = etiquette("Label3");
    Label4 = etiquette("Label4");
    Label5 = etiquette("Label5");
    Label6 = etiquette("Label6");
    auto boite = [&](const char* nom) {
        auto* t = new QLineEdit(this);
        t->setObjectName(nom);
        t->setFrame(false);
        couleurs(t, Qt::white, Qt::black);
        t->installEventFilter(this);
        return t;
    };
    Text3 = boite("Text3");
    Text4 = boite("Text4");
    Text5 = boite("Text5");
    List3 = list3 ? list3 : new QListWidget;
    List3->setParent(this);
    List3->setObjectName("List3");
    List3->installEventFilter(this);
    // Mouse presses in a list reach its viewport, keys reach the list itself, so both are
    // filtered.
    List3->viewport()->installEventFilter(this);
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setPointSize(10);
    List3->setFont(f);
    List3->hide();
    hide();
}

// Counts 15 twips to the pixel: 4600 twips give 306.67, so 307, with coef 1, and 153 with coef
// 0.5.
int PanneauRecherche::px(double twips, double coef) const
{
    return int(std::lround(twips * coef / 15.0));
}

void PanneauRecherche::direct()
{
    if (actions_.zero) actions_.zero();
    const double cH = ctx_.coefHauteur, cL = ctx_.coefLargeur;
    QWidget* frame3 = parentWidget();
    int larg = px(4600, cL), haut = px(3000, cH);
    int x = frame3 ? (frame3->width() - larg) / 2 : 0;
    int y = frame3 ? (frame3->height() - haut) / 2 : 0;
    setGeometry(x, y, larg, haut);

    Label3->setGeometry(px(100, cL), px(750, cH), px(1500, cL), px(300, cH));
    Label3->setText(q("Numéro ou Nom"_w));
    Text3->setGeometry(px(1800, cL), px(700, cH), px(1800, cL), px(300, cH));
    Text3->clear();
    Label4->setGeometry(px(100, cL), px(1250, cH), px(1500, cL), px(300, cH));
    Label4->setText(q("Nom assuré"_w));
    Text4->setGeometry(px(1800, cL), px(1200, cH), px(1800, cL), px(300, cH));
    Text4->clear();
    Label5->setGeometry(px(100, cL), px(1750, cH), px(1500, cL), px(300, cH));
    Label5->setText("Numéro matricule");
    // Narrow labels on a small screen: a font that holds the longest of the three.
    const QFont f = qt::policeQuiTient(font(), {Label3->text(), Label4->text(), Label5->text()}, Label3->width());
    for (QLabel* l : {Label3, Label4, Label5}) l->setFont(f);
    Text5->setGeometry(px(1800, cL), px(1700, cH), px(1800, cL), px(300, cH));
    Text5->clear();

    // The version line is not scaled.
    Label6->setGeometry(0, haut - px(600, 1), larg, px(400, 1));
    QFileInfo prog(QCoreApplication::applicationFilePath());
    Label6->setText(q(legendeVersion(
        prog.lastModified().toString("dd/MM/yyyy hh:mm:ss").toStdString(), prog.size())));

    int largListe = px(4300, cL);
    List3->setGeometry((larg - largListe) / 2, px(1100, cH), largListe, px(1900, cH));
    List3->clear();
    List3->hide();
    show();
    raise();

    // The title is built from ctx_.nbDossiers, so the count is refreshed first.
    dossiers::compterDossiers(ctx_);
    setTitle(q(legendePanneau(ctx_.nbDossiers)));
    Text3->setFocus();
}

// Returns true for what it has handled, so that it goes no further; other events of the boxes
// return false, which leaves typing and painting to the edit box.
bool PanneauRecherche::eventFilter(QObject* o, QEvent* e)
{
    auto* boite = qobject_cast<QLineEdit*>(o);
    if (boite && (boite == Text3 || boite == Text4 || boite == Text5)) {
        if (e->type() == QEvent::FocusIn) couleurs(boite, Qt::yellow, Qt::black);
        if (e->type() == QEvent::FocusOut) couleurs(boite, Qt::white, Qt::black);
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (boite == Text3) entreeNumeroNom();
                else if (boite == Text4) entreeAssure(Text4, "NOM2", Text5);
                else entreeAssure(Text5, "NSS1", Text3);
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                hide();
                if (actions_.echap) actions_.echap();
                return true;
            }
        }
        return false;
    }
    if (o == List3 || o == List3->viewport()) {
        if (e->type() == QEvent::MouseButtonPress && o == List3->viewport()) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A press beside the lines finds no item and leaves the current row as it was;
            // sublist3 then works on that row.
            if (auto* it = List3->itemAt(m->pos())) List3->setCurrentItem(it);
            sublist3();
            return true;
        }
        if (e->type() == QEvent::KeyPress && o == List3) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                sublist3();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                List3->clear();
                List3->hide();
                Text4->clear();
                Text5->clear();
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(o, e);
}

// actionNumeroNom decides between opening by number and searching by name; another verdict does
// nothing here. It is called for an empty box too, once the focus has gone to Text4.
void PanneauRecherche::entreeNumeroNom()
{
    std::string t = rognerChaine(w(Text3->text()));
    if (t.empty()) Text4->setFocus();
    ActionNumeroNom a = actionNumeroNom(ctx_, t);
    if (a.genre == ActionNumeroNom::Ouvrir) ouvrir(a.numero);
    else if (a.genre == ActionNumeroNom::Chercher) {
        List3->clear();
        ctx_.dossiers.modeRecherche = "NOM1";
        chercher(a.texte);
    }
}

// An empty box passes the focus on: Text4 leads to Text5, and Text5 back to Text3.
void PanneauRecherche::entreeAssure(QLineEdit* boite, const char* mode, QLineEdit* suivante)
{
    std::string t = rognerChaine(w(boite->text()));
    if (t.empty()) {
        suivante->setFocus();
        return;
    }
    List3->clear();
    ctx_.dossiers.modeRecherche = mode;
    chercher(t);
}

void PanneauRecherche::chercher(const std::string& texte)
{
    // Override cursors stack in Qt, so this one needs its own restore on the exception path too,
    // or the wait cursor would stay.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<std::vector<std::string>> r;
    try {
        r = ChercheIndex(ctx_, texte);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // No result leaves the list as the caller emptied it. An empty result ends the same way, since
    // afficherListe shows nothing for zero lines.
    if (!r) return;
    List3->clear();
    for (const std::string& l : *r) List3->addItem(q(l));
    afficherListe();
}

void PanneauRecherche::afficherListe()
{
    if (List3->count() < 1) return;
    List3->resize(List3->width(), px(1900, ctx_.coefHauteur));
    List3->show();
    // The list lies over Text4, Text5 and the version line, so it must be on top of its siblings.
    List3->raise();
    List3->setFocus();
    List3->setCurrentRow(0);
}

void PanneauRecherche::sublist3()
{
    QListWidgetItem* it = List3->currentItem();
    if (!it) return;
    // The number is read before clear, which deletes the items and leaves the pointer dangling. A
    // line without a positive number keeps the list open.
    int n = numeroLigne(w(it->text()));
    if (n <= 0) return;
    List3->hide();
    List3->clear();
    Text3->setFocus();
    ouvrir(n);
}

void PanneauRecherche::ouvrir(int n)
{
    ouvrirDossier(ctx_, n, actions_.subload10);
}

// Unlike direct, does no layout and no recount, so the title keeps the count of the last direct.
void PanneauRecherche::reprendre()
{
    Text3->clear();
    Text4->clear();
    Text5->clear();
    show();
    raise();
    Text3->show();
    Text3->setFocus();
}
