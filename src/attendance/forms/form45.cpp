/*
 * Gives the month screen its utilities menu and the dialog that adds a case to the month. Most
 * entries call one method of the shared UtilitairesMois object and then refresh the grid view;
 * "ajout" opens the dialog instead. There, Enter in the number box starts a search, which fills
 * both boxes or shows a list of names, and OK then adds the case with the typed section. The event
 * filter drives these moves between the boxes, the list and OK. As with Form44, a form marked by
 * decharge_ is not reused while it waits for deletion.
 */
#include "attendance/forms/form45.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

#include "attendance/ecranmois.h"
#include "attendance/forms/form14.h"
#include "casefiles/recherche.h"
#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"

namespace {

struct Entree {
    const char* nom;
    const char* legende;
};
// The first string becomes the action's object name, by which entree() finds it again when the
// signals are connected. A name changed here must change there too, or the lookup gives null and
// the entry does nothing.
const Entree entrees[] = {
    {"ajout", "Ajouter un nouveau dossier"},
    {"copier", "Copier-Coller le dossier sélectionné"},
    {"supprimer", "Supprimer le dossier sélectionné"},
    {"tout", "Supprimer TOUT"},
    {"exp", "Export"},
    {"dem_sel", "Démarquer le dossier sélectionné"},
    {"dem", "Démarquage"},
    {"Expand", "Voir TOUT"},
    {"marq", "Marquage"},
    {"quitter", "Quitter"},
};

std::string octets(const QLineEdit* t) { return qt::octets(t->text()); }


} // namespace

// One form serves a screen as long as it is not unloaded, so util_ keeps its state from one menu
// use to the next.
Form45* Form45::charger(Contexte& ctx, Form14& ecran)
{
    for (Form45* f : ecran.findChildren<Form45*>(QString(), Qt::FindDirectChildrenOnly))
        if (!f->decharge_) return f;
    return new Form45(ctx, ecran);
}

void Form45::menuSur(Contexte& ctx, Form14& ecran)
{
    Form45* f = charger(ctx, ecran);
    QPoint p(disposition::pixelsX(5000, ctx.coefLargeur), disposition::pixelsY(4000, ctx.coefHauteur));
    f->menu_->popup(ecran.mapToGlobal(p));
}

Form45::Form45(Contexte& ctx, Form14& ecran)
    : QWidget(&ecran, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      ctx_(ctx), ecran_(ecran), util_(std::make_unique<UtilitairesMois>(ctx, ecran.ecran()))
{
    setObjectName("form45");
    // Closing by the title bar deletes the form through this attribute, without passing through
    // decharger().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());

    menu_ = new QMenu(this);
    menu_->setObjectName("menu");
    for (const Entree& e : entrees) {
        QAction* a = menu_->addAction(QString::fromUtf8(e.legende));
        a->setObjectName(e.nom);
    }
    connect(entree("ajout"), &QAction::triggered, this, [this] { ajout_Click(); });
    struct Lien { const char* nom; bool (UtilitairesMois::*action)(); };
    // Entries that need just one call are bound by a table of member pointers. The returned bool
    // is not used: the view is refreshed whatever the outcome.
    const Lien liens[] = {
        {"copier", &UtilitairesMois::copier},          {"supprimer", &UtilitairesMois::supprimer},
        {"tout", &UtilitairesMois::toutSupprimer},     {"exp", &UtilitairesMois::exporter},
        {"dem_sel", &UtilitairesMois::demarquerSelection}, {"dem", &UtilitairesMois::demarquer},
        {"marq", &UtilitairesMois::marquer},
    };
    for (const Lien& l : liens) {
        // The lambda takes a copy of the pointer, since the table is local and gone when the menu
        // is used.
        auto action = l.action;
        connect(entree(l.nom), &QAction::triggered, this, [this, action] {
            (util_.get()->*action)();
            apresEntree();
        });
    }
    connect(entree("Expand"), &QAction::triggered, this, [this] {
        util_->voirTout();
        apresEntree();
    });
    connect(entree("quitter"), &QAction::triggered, this, [this] { decharger(); });

    label1_ = new QLabel("No de dossier (puis faire ENTREE au clavier !)", this);
    label1_->setObjectName("Label1");
    label1_->setWordWrap(true);
    label2_ = new QLabel("Section", this);
    label2_->setObjectName("Label2");
    text3_ = new QLineEdit(this);
    text3_->setObjectName("Text3");
    text4_ = new QLineEdit(this);
    text4_->setObjectName("Text4");
    command1_ = new QPushButton("OK", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("Annuler", this);
    command2_->setObjectName("Command2");
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    // The list orders its lines by text, so their order on screen can differ from that of the
    // search result.
    list1_->setSortingEnabled(true);
    list1_->setFont(qt::police("Courier New", 8.25));
    text3_->installEventFilter(this);
    text4_->installEventFilter(this);
    list1_->installEventFilter(this);
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command2_, &QPushButton::clicked, this, &Form45::Command2_Click);
    // A double click is turned into an Enter key on the list, so both ways of choosing a hit run
    // the same branch of eventFilter().
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        eventFilter(list1_, &e);
    });

    // The load: nothing of the dialog shows, so that the menu opens without a window.
    for (QWidget* w : std::initializer_list<QWidget*>{label1_, label2_, text3_, text4_, command1_, command2_, list1_})
        w->hide();
    // OK stays disabled until Enter has been pressed in the number box.
    command1_->setEnabled(false);
    setAutoFillBackground(true);
    hide();
}

QAction* Form45::entree(const char* nom) const
{
    return menu_->findChild<QAction*>(nom);
}

void Form45::apresEntree()
{
    if (decharge_) return;
    GrilleVue* v = ecran_.grille1();
    v->synchroniser();
    v->setFocus();
}

void Form45::decharger()
{
    decharge_ = true;
    hide();
    deleteLater();
}

// Green marks a closed case. The other branch restores the application's button colour, which also
// removes the green left by an earlier search.
void Form45::fondDialogue(bool clos)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, clos ? QColor(192, 255, 192) : QApplication::palette().color(QPalette::Button));
    setPalette(p);
}

// ---------------------------------------------------------------- add-case dialog

void Form45::ajout_Click()
{
    const double cl = ctx_.coefLargeur, ch = ctx_.coefHauteur;
    auto px = [&](double d) { return disposition::pixelsX(d, cl); };
    auto py = [&](double d) { return disposition::pixelsY(d, ch); };
    const int w = px(4000), h = py(2000);
    resize(w, h);
    setWindowTitle(QString());
    const int wb = px(1000), hb = py(275);
    // Boxes and Annuler share this left edge, three quarters of the way into the free width:
    // before scaling, (4000 - 1000) * 0.75 = 2250.
    const int xBoite = int((w - wb) * 0.75), xLabel = px(150);
    int y = py(200);
    text3_->setGeometry(xBoite, y, wb, hb);
    // The number box's label is a whole sentence: it takes the room up to the box and
    // down to the next line, top-aligned, so that it reads whole instead of cut.
    label1_->setGeometry(xLabel, y, std::max(px(1000), xBoite - xLabel - px(50)), hb + py(150));
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    {
        // The font shrinks by half a point until the wrapped sentence fits the label. The limit is
        // tested before each step, so the last size can fall just under 6: from 8.25 the steps are
        // 7.75, 7.25, 6.75, 6.25 and at the lowest 5.75.
        QFont f = font();
        auto hauteur = [&] {
            return QFontMetrics(f).boundingRect(QRect(0, 0, label1_->width(), 100000), Qt::TextWordWrap, label1_->text()).height();
        };
        while (hauteur() > label1_->height() && f.pointSizeF() > 6.0) f.setPointSizeF(f.pointSizeF() - 0.5);
        label1_->setFont(f);
    }
    y += hb + py(150);
    text4_->setGeometry(xBoite, y, wb, hb);
    label2_->setGeometry(xLabel, y, px(1000), py(200));
    y += hb + py(150);
    command1_->setGeometry(xLabel, y, wb, hb);
    command2_->setGeometry(xBoite, y, wb, hb);
    QRect e = ecran_.geometry();
    move(e.x() + (e.width() - w) / 2, e.y() + (e.height() - h) / 2);
    text3_->clear();
    text4_->clear();
    list1_->hide();
    for (QWidget* x : std::initializer_list<QWidget*>{label1_, label2_, text3_, text4_, command1_, command2_})
        x->show();
    show();
    raise();
    activateWindow();
    text3_->setFocus();
}

void Form45::rechclient()
{
    // The search result chooses the next step: nothing found leaves the dialog as it is, a case
    // fills both boxes and moves on to the section, several names open the list over the dialog.
    UtilitairesMois::Recherche r = util_->rechclient(octets(text3_));
    switch (r.genre) {
    case UtilitairesMois::Recherche::Rien:
        break;
    case UtilitairesMois::Recherche::Dossier:
        fondDialogue(r.clos);
        text3_->setText(qt::texte(r.texteNumero));
        text4_->setText(qt::texte(r.texteSection));
        text4_->setFocus();
        break;
    case UtilitairesMois::Recherche::Noms: {
        list1_->clear();
        for (const std::string& l : r.noms) list1_->addItem(qt::texte(l));
        int lw = disposition::pixelsX(4000, ctx_.coefLargeur), lh = disposition::pixelsY(2000, ctx_.coefHauteur);
        list1_->setGeometry((width() - lw) / 2, int((height() - lh) * 0.4), lw, lh);
        list1_->show();
        list1_->raise();
        list1_->setFocus();
        // Done after filling, so that it selects the first line in sorted order and Enter can take
        // it at once.
        list1_->setCurrentRow(0);
        break;
    }
    }
}

bool Form45::eventFilter(QObject* o, QEvent* ev)
{
    if (ev->type() != QEvent::KeyPress) return QWidget::eventFilter(o, ev);
    auto* k = static_cast<QKeyEvent*>(ev);
    bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == text3_ && entree) {
        rechclient();
        // OK is enabled after the search whatever it found; without a case, ajouter() answers
        // SansDossier and the focus returns to the number box.
        command1_->setEnabled(true);
        return true;
    }
    if (o == text4_ && qt::codeCaractere(k) != 0) {
        // The key goes into the box, then the focus to OK.
        text4_->removeEventFilter(this);
        QApplication::sendEvent(text4_, k);
        text4_->installEventFilter(this);
        command1_->setFocus();
        return true;
    }
    if (o == list1_ && (entree || k->key() == Qt::Key_Escape)) {
        // The hits hide the boxes: leaving the list gives them back, the number of the
        // chosen hit in the number box.
        if (entree && list1_->currentItem()) {
            // A line that yields no positive number leaves the box as it was, and so does Escape.
            // The number taken over is not looked up yet: the focus goes back to the box, where
            // Enter starts a new search.
            int n = numeroLigne(qt::octets(list1_->currentItem()->text()));
            if (n > 0) text3_->setText(QString::number(n));
        }
        list1_->hide();
        text3_->setFocus();
        text3_->selectAll();
        return true;
    }
    return QWidget::eventFilter(o, ev);
}

void Form45::Command1_Click()
{
    // The section is the only text passed on; the number box is not read again here, so a number
    // changed after the search counts only once Enter has been pressed on it.
    switch (util_->ajouter(octets(text4_))) {
    case UtilitairesMois::Ajout::Ajoute:
        // The form is hidden and marked first, but its deletion is only queued, so ecran_ can
        // still be used on the following lines.
        decharger();
        ecran_.grille1()->synchroniser();
        ecran_.grille1()->setFocus();
        break;
    case UtilitairesMois::Ajout::SansDossier:
        text3_->setFocus();
        break;
    case UtilitairesMois::Ajout::SectionRefusee:
        text4_->setFocus();
        text4_->selectAll();
        break;
    // In these two cases the dialog stays open with its entries unchanged.
    case UtilitairesMois::Ajout::SansCalendrier:
    case UtilitairesMois::Ajout::Abandon:
        break;
    }
}

void Form45::Command2_Click() { decharger(); }
