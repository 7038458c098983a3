/*
 * Links the teletransmission logic to the widgets of the work frame. The constructor creates the
 * trace list and the dump's label, then fills e_ with grid pointers and callbacks; ouvrir and clic
 * pass e_ to the teletrans functions, which reach the screen through it. A mouse press on grille6
 * and grille6_MouseDown both end in clic. The callbacks capture this object, so e_ must not be
 * used once the screen is destroyed.
 */
#include "billing/forms/ecranteletrans.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

#include "billing/forms/form5.h"
#include "billing/forms/formftp.h"
#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "platform/forms/grillevue.h"
#include "reftables/forms/form95.h"
#include "contexte/contexte.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
int px(double twips) { return disposition::pixels(twips); }
double twips(int pixels) { return disposition::twips(pixels); }
constexpr int64_t CouleurQuitter = 0x8080FF;
}

EcranTeletrans::EcranTeletrans(Contexte& ctx, ControlesTeletrans c, QObject* parent)
    : QObject(parent), ctx_(ctx), c_(std::move(c))
{
    // Both controls have the frame as parent, so Qt deletes them with the frame, not with this
    // object.
    List1 = new QListWidget(c_.Frame3);
    List1->setObjectName("List1");
    List1->setStyleSheet("QListWidget { background-color: white; color: black; }");
    List1->hide();
    Label1 = new QLabel(c_.Frame3);
    Label1->setObjectName("Label1");
    Label1->setStyleSheet("background-color: white; color: black;");
    Label1->hide();

    // These are plain pointers into the grid views, which must outlive e_. Grid1 is optional and
    // gives a null pointer when absent.
    e_.grille6 = &c_.grille6->grille();
    e_.grid1 = c_.Grid1 ? &c_.Grid1->grille() : nullptr;
    e_.preparer = [this] {
        if (c_.Label3) c_.Label3->hide();
        if (c_.Text3) c_.Text3->hide();
        c_.Command4->hide();
        if (c_.grille5) {
            Grille& g5 = c_.grille5->grille();
            // Cuts the invoice grid down to its fixed rows, or to one row if it has none, and
            // never lengthens it: 40 rows with 1 fixed become 1, and an empty grid stays empty.
            g5.setLignes(std::min(g5.lignes(), std::max(1, g5.lignesFixes())));
        }
        const int largeur = tw(6700);
        c_.grille6->setGeometry((c_.Frame3->width() - largeur) / 2, th(1900), largeur, th(1500));
    };
    e_.montrer = [this] {
        c_.grille6->show();
        c_.grille6->raise();
        c_.grille6->setFocus();
        c_.Command4->setGeometry(c_.grille6->x(), c_.Frame3->height() - th(600), c_.grille6->width(),
                                 c_.Command4->height());
        c_.Command4->setText("Quitter");
        if (c_.couleur) c_.couleur(c_.Command4, CouleurQuitter);
        c_.Command4->show();
        c_.Command4->raise();
    };
    e_.logo = [this] {
        if (c_.couleur) c_.couleur(c_.Command4, couleur::FaceBouton);
        if (c_.Picture4) c_.Picture4->show();
    };
    e_.viderTrace = [this] {
        List1->clear();
        List1->setStyleSheet("QListWidget { background-color: white; color: black; }");
    };
    e_.placerTrace = [this] {
        const QRect t = c_.Text1->geometry();
        // The list starts 200 below the top and ends at a third of the frame's height; the minimum
        // of 300 twips keeps it visible in a very low frame.
        List1->setGeometry(t.x(), th(200), t.width(), std::max(px(300), c_.Frame3->height() / 3 - th(200)));
        List1->show();
        List1->raise();
    };
    e_.cacherTrace = [this] { List1->hide(); };
    e_.trace = [this](const std::string& l) {
        List1->addItem(q(l));
        List1->scrollToBottom();
    };
    // Label1, Label2 and the bar are stacked, each placed from the bottom of the one before, so
    // the order of the setGeometry calls matters.
    e_.debutVidage = [this](int n) {
        const QRect t = c_.Text1->geometry();
        Label1->setText(QString::fromUtf8("Vidage en cours de traitement.\nVeuillez patientez..."));
        Label1->setGeometry(t.x(), t.y(), t.width(), th(500));
        Label1->show();
        Label1->raise();
        c_.Label2->setText({});
        c_.Label2->setGeometry(t.x(), Label1->y() + Label1->height(), t.width(), c_.Label2->height());
        c_.Label2->show();
        c_.Bar1->setGeometry(px(30), c_.Label2->y() + c_.Label2->height(), t.width(), th(300));
        // With n at 0 the range would be 0 to 0, which Qt shows as an endless busy bar; the
        // maximum of at least 1 avoids that.
        c_.Bar1->setRange(0, std::max(1, n));
        c_.Bar1->setValue(0);
        c_.Bar1->show();
        c_.Bar1->raise();
        List1->hide();
        c_.Text1->hide();
        // Lets the new layout be drawn before control goes back to the caller.
        QApplication::processEvents();
    };
    e_.vidage = [this](int k, int n) {
        // QProgressBar ignores a value beyond its range, so a count that overshoots is capped and
        // the bar shows full.
        c_.Bar1->setValue(std::min(k, c_.Bar1->maximum()));
        c_.Label2->setText(q("Traitement : " + std::to_string(k) + " sur " + std::to_string(n)));
    };
    e_.finVidage = [this] {
        c_.Text1->hide();
        c_.Bar1->setValue(0);
        c_.Bar1->hide();
        Label1->hide();
        c_.Label2->hide();
        List1->hide();
    };
    e_.parametres = [this](const std::string& jeu, const std::function<void(Grille&)>& avant) {
        // Form95 receives its position in twips, top before left: the frame's corner within the
        // window plus the window's own position, moved 300 down and 100 right after scaling.
        const QPoint o = c_.Frame3->mapTo(c_.fenetre, QPoint(0, 0)) + c_.fenetre->geometry().topLeft();
        const int haut = int(std::lround(twips(o.y()) + 300 * ctx_.coefHauteur));
        const int gauche = int(std::lround(twips(o.x()) + 100 * ctx_.coefLargeur));
        Form95 f(ctx_, jeu, haut, gauche, int(std::lround(twips(c_.Frame3->width()))), c_.fenetre);
        // A dialog that could not be built answers 0 without being shown. Otherwise avant may
        // still alter its grid before the user sees it.
        if (!f.construit()) return 0;
        if (avant) avant(f.grille());
        return f.executer();
    };
    // This creates Form5 at once, and the callbacks keep its address; form5_ must therefore not be
    // replaced while e_ is in use.
    e_.suivi = form5()->suivi();
    e_.envoiFtp = [this](ftp::Envoi& e, const FormFtp::Envoyeur& envoyer) {
        FormFtp f(ctx_, e, envoyer, c_.fenetre);
        f.exec();
    };

    c_.grille6->surSourisBas = [this](int, int, int ligne, int colonne) {
        // A press on the headings is no choice of a file.
        if (ligne < 1 || colonne < 0) return;
        clic(ligne, colonne);
    };
}

// Defined here because the header only declares Form5, and unique_ptr needs the complete type to
// delete it.
EcranTeletrans::~EcranTeletrans() = default;

Form5* EcranTeletrans::form5()
{
    if (!form5_) form5_ = std::make_unique<Form5>(c_.fenetre);
    return form5_.get();
}

// Unlike px, which converts plain twips, these two first apply the context's scale factors.
int EcranTeletrans::tw(double d) const { return px(d * ctx_.coefLargeur); }
int EcranTeletrans::th(double d) const { return px(d * ctx_.coefHauteur); }

void EcranTeletrans::ouvrir() { teletrans::ouvrir(ctx_, e_); }

// Takes the grid's current cell, whereas a mouse press brings its own row and column.
void EcranTeletrans::grille6_MouseDown()
{
    const Grille& g = c_.grille6->grille();
    clic(g.ligne, g.colonne);
}

// An end of the program decided by an action goes on to the event loop.
void EcranTeletrans::clic(int ligne, int colonne) { teletrans::clic(ctx_, e_, ligne, colonne); }
