/*
 * Runs the main window: a ten-button menu in Frame2, a work area in Frame3 that the screens share,
 * and a status strip in Frame6. A click on the menu goes to Command6_Click, which clears the work
 * area with zero(), notes the choice in ctx.menuCourant and opens a screen or a sub-menu. A
 * sub-menu click goes to Command1_Click, which turns menuCourant and the button index into an
 * Action for executer to run from the services table. The constructor fills that table and lends
 * the controls to the screens; the load steps then create the remaining array buttons and place
 * everything.
 */
#include "shell/forms/form1.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>

#include <cmath>

#include "common/echec.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disposition.h"
#include "attendance/forms/cadremois.h"
#include "billing/forms/ecranteletrans.h"
#include "billing/forms/travaux.h"
#include "billing/forms/ecranedition.h"
#include "casefiles/creation.h"
#include "casefiles/forms/form10.h"
#include "casefiles/forms/panneaurecherche.h"
#include "casefiles/refection.h"
#include "platform/erreurs.h"
#include "reftables/forms/editeurtables.h"
#include "reftables/forms/form95.h"
#include "billing/forms/ecranprefacturation.h"
#include "platform/forms/avancementqt.h"
#include "platform/forms/grillevue.h"
#include "platform/forms/qtexte.h"
#include "contexte/contexte.h"
#include "shell/sauvegarde.h"
#include "statistics/forms/ecranstatistiques.h"
#include "statistics/forms/form31.h"
#include "statistics/forms/form32.h"

namespace {

// Texts held by the program are cp1252 bytes, so they pass through here before any widget shows
// them. A CR that no LF follows is kept.
QString q(const std::string& s)
{
    std::string t;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue; // CR LF: one line end
        t += s[i];
    }
    return QString::fromStdString(cp1252::versUtf8(t));
}
// Inverse of q for text read back from a widget, except that a CR LF reduced by q comes back as LF
// alone.
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

int px(double twips) { return disposition::pixels(twips); }
double twips(int pixels) { return disposition::twips(pixels); }

template <class T>
T* cree(QWidget* parent, const char* nom)
{
    // The parent given here owns the control and deletes it. The object name is more than a label:
    // the style sheets of Frame5 and Frame6 select their box by it.
    auto* c = new T(parent);
    c->setObjectName(nom);
    return c;
}

} // namespace

Form1::Form1(Contexte& c, QWidget* parent) : QWidget(parent), ctx(c)
{
    setObjectName("form1");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);

    Frame2 = cree<QGroupBox>(this, "Frame2");
    Frame3 = cree<QGroupBox>(this, "Frame3");
    Frame6 = cree<QGroupBox>(this, "Frame6");
    Image3 = cree<QLabel>(this, "Image3");
    rtb1 = cree<QTextEdit>(this, "rtb1");

    Frame5 = cree<QGroupBox>(Frame3, "Frame5");
    Frame5->setFlat(true);
    Frame5->setStyleSheet("QGroupBox#Frame5 { border: none; }");
    Image4 = cree<QLabel>(Frame3, "Image4");
    Picture4 = cree<QLabel>(Frame3, "Picture4");
    // Siblings stack in creation order, so without this Image4 and Picture4, created after Frame5,
    // would cover the sub-menu, which zoneTravail puts on the same rectangle.
    Frame5->raise();
    Frame1 = new CadreMois(ctx, Frame3);
    Frame1->setObjectName("Frame1");
    Frame8 = cree<QGroupBox>(Frame3, "Frame8");
    // Opaque, as it stands over the invoice list.
    Frame8->setAutoFillBackground(true);

    // Only slot 0 of Command6, Command1, Option1 and Command9 is made in the constructor. The load
    // steps menuPrincipal, sousMenus, creerOptions and creerOutilsStatistiques fill the other
    // slots, using the first button's parent or the same frame.
    Command6[0] = cree<QPushButton>(Frame2, "Command6_0");
    Command1[0] = cree<QPushButton>(Frame5, "Command1_0");
    List1 = cree<QListWidget>(Frame5, "List1");
    List1->setSortingEnabled(true);

    Grid1 = grille(Frame3, "Grid1");
    Grid2 = grille(Frame3, "Grid2");
    Grid91 = grille(Frame3, "Grid91");
    Grid92 = grille(Frame3, "Grid92");
    grille1 = grille(Frame3, "grille1");
    grille4 = grille(Frame3, "grille4");
    grille5 = grille(Frame3, "grille5");
    grille6 = grille(Frame3, "grille6");
    grid9 = grille(this, "grid9");
    grid99 = grille(Frame3, "grid99");
    grid11 = grille(Frame3, "grid11");
    grid21 = grille(Frame3, "grid21");
    List2 = cree<QListWidget>(Frame3, "List2");
    List4 = cree<QListWidget>(Frame3, "List4");
    List9 = cree<QListWidget>(Frame3, "List9");
    List19 = cree<QListWidget>(Frame3, "List19");
    // Hidden in the design: neither the load nor zero touches List9; its subsystem shows it.
    for (QWidget* l : {List2, List4, List9, List19}) l->hide();
    File1 = cree<QListWidget>(this, "File1");
    Text1 = cree<QTextEdit>(Frame3, "Text1");
    Label2 = cree<QLabel>(Frame3, "Label2");
    Bar1 = cree<QProgressBar>(Frame3, "Bar1");
    Command4 = cree<QPushButton>(Frame3, "Command4");
    Picture1 = cree<QLabel>(Frame3, "Picture1");
    Picture2 = cree<QLabel>(Frame3, "Picture2");
    Command2 = cree<QPushButton>(Frame3, "Command2");
    Command3 = cree<QPushButton>(Frame3, "Command3");
    Command5 = cree<QPushButton>(Frame3, "Command5");
    Command8 = cree<QPushButton>(Frame3, "Command8");
    Command19 = cree<QPushButton>(Frame3, "Command19");
    Command9[0] = cree<QPushButton>(Frame3, "Command9_0");
    Option1[0] = cree<QRadioButton>(Frame3, "Option1_0");
    for (int i = 0; i < 3; ++i) {
        Command12[size_t(i)] = cree<QPushButton>(Frame3, ("Command12_" + std::to_string(i)).c_str());
        Option12[size_t(i)] = cree<QPushButton>(Frame3, ("Option12_" + std::to_string(i)).c_str());
    }
    for (int i = 0; i < 2; ++i) {
        Option22[size_t(i)] = cree<QPushButton>(Frame3, ("Option22_" + std::to_string(i)).c_str());
        Option23[size_t(i)] = cree<QPushButton>(Frame3, ("Option23_" + std::to_string(i)).c_str());
    }
    Text12 = cree<QLineEdit>(Frame3, "Text12");

    // Search panel of the case files, with the window's hit list.
    List3 = cree<QListWidget>(Frame3, "List3");
    // These actions run long after the constructor, when the menu buttons exist. subload10 tests
    // ouvrirFiche at the time of the call because that function is only assigned further down.
    PanneauRecherche::Actions recherche;
    recherche.zero = [this] { zero(); };
    recherche.subload10 = [this] { if (ouvrirFiche) ouvrirFiche(); };
    recherche.echap = [this] {
        Picture4->show();
        for (int j = 0; j <= 5; ++j) Command6[size_t(j)]->setIcon(QIcon());
        // Taking the focus also passes through eventFilter, which puts the marker picture back on
        // this button after the icons were cleared.
        Command6[1]->setFocus();
    };
    Frame7 = new PanneauRecherche(ctx, Frame3, List3, recherche);
    // The search fields belong to the panel; these members are aliases to them. They must be set
    // before the teletransmission screen is built below, since it receives Label3 and Text3, and
    // before zero() runs, since it shows both again.
    Text3 = Frame7->Text3;
    Text4 = Frame7->Text4;
    Text5 = Frame7->Text5;
    Label3 = Frame7->Label3;
    Label4 = Frame7->Label4;
    Label5 = Frame7->Label5;
    Label6 = Frame7->Label6;
    direct = [this] { Frame7->direct(); };
    // An end of the program decided on the card (a fatal save) goes on from the card's
    // exec to the event loop.
    ouvrirFiche = [this] { carte()->subload10(); };
    // The creation code reaches the window through these callbacks only. When it reports an
    // existing case file, the window behaves as if the second menu button had been pressed, so
    // zero() runs and menuCourant becomes "2".
    nouveauDossier = [this] {
        ActionsCreation a;
        a.dossierExistant = [this] { Command6_Click(1); };
        a.retirerImage = [this] { Command6[0]->setIcon(QIcon()); };
        a.statut = [this](const std::string& t) {
            Label1->setStyleSheet("background-color: white; color: black; font-size: 14pt;");
            Label1->setText(q(t));
            Label1->show();
        };
        a.ouvrirFiche = [this] { carte()->nouveau(); };
        ::nouveauDossier(ctx, a);
    };
    form95 = [this] {
        // The request travels through ctx: the caller sets jeuParam, hautParam and gaucheParam
        // beforehand and reads retourParam afterwards. Positions and the width are in twips, hence
        // the conversion of the pixel width of Frame3.
        Form95 f(ctx, ctx.jeuParam, ctx.hautParam, ctx.gaucheParam, int(std::lround(twips(Frame3->width()))), this);
        if (preparerParam) preparerParam(f.grille());
        // The preparation serves one opening. Cleared before the form runs, it cannot shade the
        // grid of the next parameter form, which may be for another action.
        preparerParam = nullptr;
        f.executer();
    };

    // "Réfection technique": the rebuild on the work area; its error list stays until "Quitter".
    services[dispatcher::Action::Refection] = [this] {
        // The rebuild knows no widgets: it asks for the layout, the caption, the status and each
        // error line through these callbacks, which draw on the shared Bar1, List2 and Command4.
        refection::Ecran e;
        e.disposer = [this] {
            auto p = refection::disposition(twips(Frame3->width()), twips(Frame3->height()), twips(Command4->width()),
                                            ctx.coefLargeur, ctx.coefHauteur);
            Bar1->setGeometry(px(p.barreGauche), px(p.barreHaut), px(p.barreLargeur), px(p.barreHauteur));
            Bar1->show();
            List2->clear();
            List2->setSortingEnabled(true);
            List2->setGeometry(px(p.listeGauche), px(p.listeHaut), px(p.listeLargeur), px(p.listeHauteur));
            List2->show();
            List2->raise();
            Command4->setText("Quitter");
            Command4->move(px(p.quitterGauche), px(p.quitterHaut));
            Command4->show();
            Command4->raise();
        };
        e.legende = [this](const std::string& t) { Frame3->setTitle(q(t)); };
        e.statut = [this](const std::string& t) {
            Label1->setText(q(t));
            Label1->show();
        };
        e.erreur = [this](const std::string& t) { List2->addItem(q(t)); };
        refection::cal22(ctx, e);
        Bar1->hide();
        List2->setSortingEnabled(false); // the lines stay in order for other users of the list
    };

    // "Préfacturation": the run and its report on the work area, with a trace list of its own.
    services[dispatcher::Action::Prefacturation] = [this] {
        // Built at the first run and kept for later ones. A new screen for each run would add
        // another trace list to Frame3 and to controlesTravail every time.
        if (!prefacturation_) {
            ControlesPrefacturation c;
            c.fenetre = this;
            c.Frame3 = Frame3;
            c.Text1 = Text1;
            c.Grid2 = Grid2;
            c.Label1 = Label1;
            c.Label2 = Label2;
            c.List1 = cree<QListWidget>(Frame3, "List1Prefacturation");
            c.List1->hide();
            // zero() knows the window's own controls by name; a list made for one screen has to be
            // registered here to disappear when the user goes elsewhere.
            controlesTravail.push_back(c.List1);
            c.Command19 = Command19;
            c.Bar1 = Bar1;
            c.Command4 = Command4;
            c.Picture4 = Picture4;
            c.setCouleur = [](QWidget* w, int64_t couleur) { setCouleur(w, couleur); };
            prefacturation_ = new EcranPrefacturation(ctx, c, this);
        }
        prefacturation_->cal1();
    };

    // "Lots B2" and "Marquage" on the work area; the marking ends the program.
    auto zoneFacturation = [this] {
        // Gathers the work-area controls afresh for each run. The two services capture this lambda
        // by copy, because it is a local of the constructor and is gone when they are called.
        facturation::ZoneTravail z;
        z.Frame3 = Frame3;
        z.Text1 = Text1;
        z.Label1 = Label1;
        z.Label2 = Label2;
        z.Bar1 = Bar1;
        z.Command4 = Command4;
        z.Picture4 = Picture4;
        z.couleur = [](QWidget* w, int64_t c) { setCouleur(w, c); };
        return z;
    };
    services[dispatcher::Action::LotsB2] = [this, zoneFacturation] {
        auto z = zoneFacturation();
        facturation::lotsB2(ctx, z);
    };
    services[dispatcher::Action::Marquage] = [this, zoneFacturation] {
        auto z = zoneFacturation();
        // A true result from the marking ends the program, and the exception carries that out of
        // the service and through executer.
        if (facturation::marquage(ctx, z)) throw FinProgramme("marquage");
    };

    // Statistics: the follow-ups of care authorisations and of billing per case and fund.
    services[dispatcher::Action::SuiviPC] = [this] { ::SuiviPC(ctx, this); };
    services[dispatcher::Action::SuiviDossierCaisse] = [this] {
        // The bar gets a margin of 500 twips on both sides, hence the 1000 taken off the width,
        // with zero as the floor for a very narrow frame. Its y and height stay as they are, so
        // they may come from an earlier screen that moved it.
        Bar1->setGeometry(px(500), Bar1->y(), std::max(0, Frame3->width() - px(1000)), Bar1->height());
        ::SuiviDossierCaisse(ctx, int(arrondi(twips(Frame3->y()) + 100 * ctx.coefHauteur)),
                             int(arrondi(twips(Frame3->x()) + 100 * ctx.coefLargeur)),
                             int(std::lround(twips(Frame3->width()))), this);
    };

    // Attendance month box: its OK opens the month screen.
    Text2 = Frame1->Text2();
    // Like Text2, these are aliases to controls owned by the month box; boiteMois writes the
    // proposed month and year through them.
    Text88 = Frame1->Text88();
    Command10 = Frame1->Command10();
    connect(Frame1, &CadreMois::moisFerme, this, [this] {
        Picture4->show();
        activateWindow();
    });

    // Invoice-edition range box.
    Text8 = cree<QLineEdit>(Frame8, "Text8");
    Text9 = cree<QLineEdit>(Frame8, "Text9");
    Label8 = cree<QLabel>(Frame8, "Label8");
    Label9 = cree<QLabel>(Frame8, "Label9");
    Command15 = cree<QPushButton>(Frame8, "Command15");
    Command16 = cree<QPushButton>(Frame8, "Command16");
    Command16->setText("Annuler");

    Label1 = cree<QLabel>(Frame6, "Label1");

    // Design sizes of the controls the load does not place.
    Frame8->setGeometry(px(1500), px(1500), px(4000), px(2000));
    Image4->setGeometry(0, 0, px(570), px(210));
    Bar1->setGeometry(px(500), px(4600), px(6000), px(300));

    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    // zero() leaves Frame8 alone, so the cancel button has to hide the range box itself.
    connect(Command16, &QPushButton::pressed, this, [this] { Frame8->hide(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    setCouleur(Command4, couleur::FaceBouton);

    // Reference-table editors of "&AUTRES FICHIERS" and of the code list.
    ControlesEditeurs ce;
    // The button arrays handed over here must already be filled, which is why Command12, Option12,
    // Option22 and Option23 are created in full in the constructor rather than in a load step.
    ce.fenetre = this;
    ce.Frame2 = Frame2;
    ce.Frame3 = Frame3;
    ce.Frame5 = Frame5;
    ce.Frame6 = Frame6;
    ce.Picture4 = Picture4;
    ce.Grid1 = Grid1;
    ce.grille1 = grille1;
    ce.Command12 = Command12;
    ce.Option12 = Option12;
    ce.Option22 = Option22;
    ce.Option23 = Option23;
    ce.Text12 = Text12;
    ce.zero = [this] { zero(); };
    editeurs = new EditeursTables(ctx, ce, this);
    services[dispatcher::Action::Etablissement] = [this] { editeurs->Etablissement(); };
    services[dispatcher::Action::Caisses] = [this] { editeurs->Caisses(); };
    services[dispatcher::Action::Transmissions] = [this] { editeurs->Transmissions(); };
    services[dispatcher::Action::PrixJournee] = [this] { editeurs->PrixJournee(); };
    // The statistics of the STATISTIQUES sub-menu on the result screen.
    services[dispatcher::Action::AttestTrimestriel] = [this] { statistiques()->AttestTrimestriel(); };
    services[dispatcher::Action::ActiviteDossier] = [this] { statistiques()->ActiviteDossier(); };
    services[dispatcher::Action::StatsAnnee] = [this] { statistiques()->StatsAnnee(); };
    services[dispatcher::Action::Indicateurs] = [this] { statistiques()->Indicateurs(); };
    // "Télétransmission": the B2 files of the cycle and their actions.
    ControlesTeletrans ct;
    ct.fenetre = this;
    ct.Frame3 = Frame3;
    ct.Picture4 = Picture4;
    ct.grille6 = grille6;
    ct.grille5 = grille5;
    ct.Grid1 = Grid1;
    ct.Label2 = Label2;
    ct.Label3 = Label3;
    ct.Text3 = Text3;
    ct.Text1 = Text1;
    ct.Bar1 = Bar1;
    ct.Command4 = Command4;
    ct.couleur = [](QWidget* w, int64_t c) { setCouleur(w, c); };
    teletrans = new EcranTeletrans(ctx, ct, this);
    // These two controls belong to the teletransmission screen and are distinct from the window's
    // own List1 and Label1. Registering them lets zero() hide them with the rest.
    controlesTravail.push_back(teletrans->List1);
    controlesTravail.push_back(teletrans->Label1);
    services[dispatcher::Action::Teletransmission] = [this] { teletrans->ouvrir(); };
    services[dispatcher::Action::Edition] = [this] { ecranEdition()->cal3(); };
    // The code passed in is not used: the editor gets the whole text of the list's current line.
    // With no current line nothing opens.
    editeurCodes = [this](const std::string&) {
        if (QListWidgetItem* i = List1->currentItem()) editeurs->Codes(w(i->text()));
    };
}

Form1::~Form1()
{
    // The views go before the models they show.
    for (GrilleVue* g : {Grid1, Grid2, Grid91, Grid92, grille1, grille4, grille5, grille6, grid9, grid99, grid11, grid21})
        delete g;
}

GrilleVue* Form1::grille(QWidget* parent, const char* nom)
{
    // The view works on the element just added, so modeles_ must be a container that leaves its
    // existing elements in place when it grows. Grids start hidden and appear when a screen shows
    // them.
    modeles_.emplace_back();
    auto* g = new GrilleVue(modeles_.back(), parent);
    g->setObjectName(nom);
    g->hide();
    return g;
}

// tw and th turn design twips into pixels on this screen, with the width and the height factor
// respectively. With coefLargeur at 1.5, tw(200) converts 300 twips. Plain px is for lengths that
// are not scaled.
int Form1::tw(double d) const { return px(d * ctx.coefLargeur); }
int Form1::th(double d) const { return px(d * ctx.coefHauteur); }

QString Form1::chemin(const std::string& fichier) const
{
    // Program paths are written with a backslash and go through ctx.disque to become a path of the
    // host system, so pictures are loaded through here rather than from the raw string.
    return QString::fromStdString(ctx.disque->hote(ctx.cheminAppli + "\\" + fichier).string());
}

void Form1::setCouleur(QWidget* w, int64_t c) { qt::colorer(w, c); }

int64_t Form1::couleur(const QWidget* w)
{
    // A widget without the property counts as having the button-face colour. Command6_Click relies
    // on this reading to tell whether Command4 is marked as busy.
    QVariant v = w->property("couleur");
    return v.isValid() ? int64_t(v.toLongLong()) : couleur::FaceBouton;
}

// ---------------------------------------------------------------- load step

void Form1::charger() { principal::demarrer(ctx, *this); }

void Form1::masquerAuxiliaires()
{
    // Qt shows child widgets with their window unless they were hidden explicitly, so Frame8 and
    // File1 would appear at start. zero() does not touch them or grid9 either.
    Frame8->hide();
    File1->hide();
    grid9->hide();
    grille5->hide();
    grille6->hide();
}

void Form1::creerOptions()
{
    // To be run once: a second pass would create ten more buttons and lose the pointers to the
    // first ones. The hide loop has no null test, so it must come after all slots are filled.
    for (int i = 1; i <= 10; ++i)
        Option1[size_t(i)] = cree<QRadioButton>(Option1[0]->parentWidget(), ("Option1_" + std::to_string(i)).c_str());
    for (auto* o : Option1) o->hide();
}

void Form1::placerFenetre()
{
    grille1->hide();
    Frame1->hide();
    QRect ecran = QGuiApplication::primaryScreen()->geometry();
    // The window takes the full width of the primary screen and leaves a strip at the bottom free.
    // With coefHauteur at 1 that strip is 300 twips.
    setGeometry(0, 0, ecran.width(), ecran.height() - th(300));
    // Without an installation object the contact part of the title is simply empty.
    const std::string adresse = ctx.installation ? ctx.installation->lire("support/contact") : std::string();
    Frame6->setTitle(q(std::string(26, '!') + "   CONTACT PAR MAIL  " + adresse + " "));
    Frame6->setStyleSheet("QGroupBox#Frame6 { color: red; }");
}

std::string Form1::fond()
{
    // The choice is by screen width in twips. The cases match 15 twips to the pixel: a screen 1024
    // pixels wide gives 15360 and so fond1024.jpg, while 1920 pixels give 28800, which has no
    // picture and leaves a white window.
    const int largeur = int(std::lround(twips(QGuiApplication::primaryScreen()->geometry().width())));
    const char* nom = nullptr;
    switch (largeur) {
    case 9600: nom = "fond640.jpg"; break;
    case 12000: nom = "fond800.jpg"; break;
    case 15360: nom = "fond1024.jpg"; break;
    case 17280: nom = "fond1152.jpg"; break;
    case 19200: nom = "fond1280.jpg"; break;
    default: break;
    }
    QPalette p = palette();
    // White goes in before the picture is tried, so a missing or unreadable file still leaves a
    // plain background.
    p.setBrush(QPalette::Window, Qt::white);
    setPalette(p);
    if (!nom) return {};
    const std::string c = ctx.cheminAppli + "\\" + nom;
    QPixmap image(chemin(nom));
    if (!image.isNull()) {
        p.setBrush(QPalette::Window, QBrush(image));
        setPalette(p);
    }
    // The result is the path chosen, not proof of a loaded picture: it is returned even if the
    // image was null. An empty string means that no picture exists for this width.
    return c;
}

std::string Form1::bandeau()
{
    const std::string c = ctx.cheminAppli + "\\bandeau2.bmp";
    QPixmap image(chemin("bandeau2.bmp"));
    rtb1->hide();
    if (!image.isNull()) {
        Image3->setPixmap(image);
        Image3->resize(image.size());
    }
    // Centring uses the label's width and the window's, so it has to come after the resize to the
    // picture and after placerFenetre has sized the window.
    Image3->move((width() - Image3->width()) / 2, px(200));
    return c;
}

void Form1::zoneTravail()
{
    List4->hide();
    grid11->hide();
    grid21->hide();
    Command19->hide();
    QPalette p = palette();
    // A picture set by fond makes the brush a texture, not a solid pattern, and is therefore kept;
    // only a plain colour is replaced by white.
    if (p.brush(QPalette::Window).style() == Qt::SolidPattern) {
        p.setBrush(QPalette::Window, Qt::white);
        setPalette(p);
    }
    Frame2->setGeometry(tw(200), th(600), tw(1750), th(6000));
    Frame2->setTitle({});
    // The work area starts 100 design twips to the right of the menu column: 200 + 1750 + 100 =
    // 2050. With its width of 7250 it ends at 9300, before coefLargeur is applied.
    Frame3->setGeometry(Frame2->x() + Frame2->width() + tw(100), th(600), tw(7250), th(5300));
    Frame3->setTitle({});

    QPixmap logo(chemin("misc11.bmp"));
    if (!logo.isNull()) {
        Image4->setPixmap(logo);
        Image4->resize(logo.size());
    }
    // Image4 has to be sized and centred first, because Picture4 and Frame5 copy its rectangle
    // below. The three lie on one another, and screens switch between them by hiding and showing.
    // If the logo cannot be loaded, the size given in the constructor is what they all get.
    Image4->move((Frame3->width() - Image4->width()) / 2, (Frame3->height() - Image4->height()) / 2);
    Image4->hide();
    Picture4->setGeometry(Image4->geometry());
    Picture4->setStyleSheet("background-color: rgb(0,0,128); color: white; font-size: 14pt;");
    Picture4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture4->setContentsMargins(tw(1200), th(800), 0, 0);
    Picture4->setText("ZOVRENTA");
    Picture4->show();

    Frame6->setGeometry(Frame3->x(), Frame3->y() + Frame3->height() + th(300), Frame3->width(), th(400));
    Text1->setGeometry(tw(100), th(400), Frame3->width() - tw(500), Frame3->height() - th(1000));
    Frame5->setGeometry(Image4->geometry());
    Frame5->setTitle({});
    Label2->setGeometry((Frame3->width() - tw(900)) / 2, th(200), tw(900), Label2->height());
    Label2->setStyleSheet("color: red;");
    Frame2->show();
    Frame3->show();
    Image4->show();
    Frame3->setTitle({});
    Frame2->setTitle(q(ctx.cheminDonnees + " " + ctx.extCible + " (1)"));
}

void Form1::creerOutilsStatistiques()
{
    // Run once, and before statistiques() is first called, since that function hands the Command9
    // buttons to the statistics screen.
    for (int i = 1; i <= 4; ++i)
        Command9[size_t(i)] = cree<QPushButton>(Command9[0]->parentWidget(), ("Command9_" + std::to_string(i)).c_str());
}

void Form1::sousMenus()
{
    // zero() hides Picture4, so the picture has to be shown after it and not before.
    zero();
    Picture4->show();
    for (int i = 0; i < 10; ++i) {
        if (i > 0) Command1[size_t(i)] = cree<QPushButton>(Frame5, ("Command1_" + std::to_string(i)).c_str());
        QPushButton* b = Command1[size_t(i)];
        b->hide();
        // A provisional place: remplirSousMenu sets position, width and height again for each
        // sub-menu it fills. The width of Frame5 must be known by now, so zoneTravail comes first.
        b->setGeometry((Frame5->width() - tw(2500)) / 2, b->y(), tw(2500), th(275));
        b->installEventFilter(this);
        // The index is captured by value, as the loop variable is gone when the click comes. The
        // step must run once only, or Command1_0, which already exists, would be connected twice
        // and act twice for one click.
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    ctx.nbBoutonsSousMenu = 10;
}

void Form1::menuPrincipal(const std::string& legende, bool rouge)
{
    const int g = int(arrondi(80 * ctx.coefHauteur));
    // With coefHauteur at 1 the first button stands at 80 + 100 = 180 twips. The others start 80
    // twips below the real bottom edge of the button before, so pixel rounding cannot make them
    // overlap.
    int haut = px(g + 100 * ctx.coefHauteur);
    for (int k = 0; k < 10; ++k) {
        if (k > 0) {
            Command6[size_t(k)] = cree<QPushButton>(Frame2, ("Command6_" + std::to_string(k)).c_str());
            haut = Command6[size_t(k - 1)]->y() + Command6[size_t(k - 1)]->height() + px(g);
        }
        QPushButton* b = Command6[size_t(k)];
        b->setGeometry(tw(200), haut, tw(1300), th(500));
        b->setText(q(k == 8 ? legende : principal::legendesMenu[k]));
        b->show();
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, k] { Command6_Click(k); });
    }
    setCouleur(Command6[8], rouge ? CouleurOccupe : couleur::FaceBouton);
    // Tab order needs both buttons of a pair to exist, hence a loop of its own after the creation.
    for (size_t k = 1; k < 10; ++k) setTabOrder(Command6[k - 1], Command6[k]);
    ajusterPoliceMenu();
}

// On a small screen the buttons are narrow: one font for the ten, small enough for the
// longest caption (the backup reminder's included).
void Form1::ajusterPoliceMenu()
{
    QStringList legendes;
    for (int k = 0; k < 10; ++k) legendes << principal::legendesMenu[k];
    // The live caption of button 8 may be longer than its entry in legendesMenu, so both callers
    // set it before they come here.
    legendes << Command6[8]->text();
    const QFont f = qt::policeQuiTient(Frame2->font(), legendes, Command6[0]->width() - 8, 6.5);
    for (auto* b : Command6) b->setFont(f);
}

void Form1::majLegendeSauvegarde()
{
    // Caption and colour are worked out again from ctx, so the reminder reflects a backup that has
    // just run. The font is fitted again because the new caption may have another length.
    auto l = principal::legendeSauvegarde(ctx);
    Command6[8]->setText(q(l.texte));
    setCouleur(Command6[8], l.rouge ? CouleurOccupe : couleur::FaceBouton);
    ajusterPoliceMenu();
}

void Form1::finDisposition()
{
    zero();
    // "2" is the number of the second menu button, the search, since Command6_Click stores the
    // index plus one.
    ctx.menuCourant = "2";
    Frame3->show();
    Command4->resize(Command4->width(), th(375));
    Command4->hide();
    Label1->setText({});
    // The status label is sized from Frame6, so zoneTravail must have placed that frame before
    // this step.
    Label1->setGeometry(Label1->x(), th(150), Frame6->width() - tw(200), Frame6->height() - th(200));
}

void Form1::afficherNombreDossiers(int n)
{
    Picture4->show();
    Frame6->show();
    // The whole style is set again each time because a card message may have left the label red.
    Label1->setStyleSheet("background-color: white; color: black; font-size: 14pt;");
    Label1->setText(q("Nombre de dossiers  " + std::to_string(n)));
    Label1->show();
}

void Form1::montrer()
{
    show();
    // The login form has just gone: the main window takes the keyboard at once.
    raise();
    activateWindow();
}

Form10* Form1::carte()
{
    if (form10_) return form10_;
    // One card serves the whole life of the window; the callbacks are therefore attached only
    // here, at its creation.
    form10_ = new Form10(ctx, Frame3, this);
    form10_->statut = [this](const std::string& t, bool rouge) {
        Label1->setStyleSheet(rouge ? "background-color: white; color: rgb(255, 0, 0); font-size: 14pt;"
                                    : "background-color: white; color: black; font-size: 14pt;");
        Label1->setText(q(t));
        Label1->show();
    };
    // After the card closes, the strip goes back from the card's message to the number of case
    // files, and the search panel takes over again.
    form10_->apresFermeture = [this] {
        Label1->setStyleSheet("background-color: white; color: black; font-size: 14pt;");
        Label1->setText(q(fiche::statutNombreDossiers(ctx.nbDossiers)));
        Label1->show();
        Frame7->reprendre();
    };
    return form10_;
}

EcranStatistiques* Form1::statistiques()
{
    if (statistiques_) return statistiques_;
    ControlesStatistiques c;
    c.Frame3 = Frame3;
    c.Label1 = Label1;
    c.Bar1 = Bar1;
    c.Grid2 = Grid2;
    c.Grid91 = Grid91;
    c.Grid92 = Grid92;
    c.List9 = List9;
    c.List19 = List19;
    c.Command9 = Command9;
    c.Command2 = Command2;
    c.Command3 = Command3;
    // Tested and read when the screen asks for it, so a form95 replaced later is the one that
    // opens.
    c.form95 = [this] { if (form95) form95(); };
    c.quitter = [this] {
        zero();
        Picture4->show();
    };
    statistiques_ = new EcranStatistiques(ctx, std::move(c), this);
    return statistiques_;
}

EcranEdition* Form1::ecranEdition()
{
    if (edition_) return edition_;
    // This screen borrows controls that others use as well, among them List1 of the code list,
    // grille5 and the option buttons. What it leaves visible in them is cleared by the next
    // zero().
    ControlesEdition c;
    c.fenetre = this;
    c.Frame3 = Frame3;
    c.grille5 = grille5;
    c.Option1 = Option1;
    c.Frame8 = Frame8;
    c.Label8 = Label8;
    c.Label9 = Label9;
    c.Text8 = Text8;
    c.Text9 = Text9;
    c.Command15 = Command15;
    c.Command16 = Command16;
    c.Command4 = Command4;
    c.Label1 = Label1;
    c.Label2 = Label2;
    c.Bar1 = Bar1;
    c.Text1 = Text1;
    c.List1 = List1;
    c.grille4 = grille4;
    c.Picture4 = Picture4;
    edition_ = new EcranEdition(ctx, c, this);
    return edition_;
}

void Form1::focusMenu() { Command6[1]->setFocus(); }

void Form1::ouvrirRecherche()
{
    if (direct) direct();
}

// ---------------------------------------------------------------- zero

void Form1::zero()
{
    // Puts the work area back to blank; the caller then shows what its screen needs. The status
    // label Label1, the month box Frame1, the range box Frame8 and the sub-menu buttons inside
    // Frame5 are left as they are.
    if (editeurs) editeurs->logique().oublier();
    for (QWidget* c : std::initializer_list<QWidget*>{grille5, grille6, Command19}) c->hide();
    // Slots 1 to 10 stay null until creerOptions has run, hence the test; Command9 is treated
    // likewise below.
    for (auto* o : Option1) if (o) o->hide();
    for (QWidget* c : std::initializer_list<QWidget*>{List19, grid99, Picture1, Picture2, Grid91, Grid92}) c->hide();
    for (auto* b : Command9) if (b) b->hide();
    for (QWidget* c : std::initializer_list<QWidget*>{Grid2, Command3, Command2, grille4, Grid1, List1, Image4,
                                                      Picture4, Frame5, Bar1, Frame7})
        c->hide();
    for (auto* b : Command12) b->hide();
    for (auto* b : Option12) b->hide();
    for (auto* b : Option22) b->hide();
    for (auto* b : Option23) b->hide();
    for (QWidget* c : std::initializer_list<QWidget*>{Text12, List2, Command8, Command5, Label2}) c->hide();
    // Controls that single screens made for themselves and registered in the constructor or at
    // their first run.
    for (QWidget* c : controlesTravail) c->hide();
    // What a screen hid of the search panel (the invoice edition hides its first field)
    // comes back with the panel, whatever screen was left and however.
    Label3->show();
    Text3->show();
    Frame3->setTitle({});
    Text1->hide();
    Command4->hide();
    // The colour of Command4 doubles as the busy mark, so this line releases the main menu.
    setCouleur(Command4, couleur::FaceBouton);
    Command4->setText("Quitter");
}

// ---------------------------------------------------------------- main menu

void Form1::Command6_Click(int index)
{
    // Must come before zero(), which resets the colour being tested. While Command4 carries the
    // busy colour, a click on the menu changes nothing.
    if (couleur(Command4) == CouleurOccupe) return;
    zero();
    // zero leaves the month box alone; another choice must not leave it over its screen.
    Frame1->hide();
    // Command1_Click later routes on this value: button 5 is stored as "6".
    ctx.menuCourant = std::to_string(index + 1);
    // A sub-menu may have fewer entries than the one before, and remplirSousMenu touches only the
    // buttons it fills, so leftovers have to go first.
    for (auto* b : Command1) b->hide();
    try {
        switch (index) {
        case 0:
            if (nouveauDossier) nouveauDossier();
            else Command6_Click(1);
            break;
        case 1:
            if (direct) direct();
            break;
        case 2: listeDesCodes(); break;
        case 3: case 6: case 7: remplirSousMenu(index); break;
        case 4: boiteMois(); break;
        case 5:
            // If the check says no, nothing is filled and the work area stays as zero() left it.
            if (principal::portailFacturation(ctx)) remplirSousMenu(5);
            break;
        case 8: {
            // The backup reports through these two callbacks. The bar is placed and given its
            // range when the work begins, since other screens move the same bar.
            sauvegarde::Progression p;
            p.debut = [this](int mini, int maxi) {
                auto b = sauvegarde::placeBarre(twips(Frame3->width()), twips(Frame3->height()), ctx.coefLargeur,
                                                ctx.coefHauteur);
                Bar1->setGeometry(px(b.gauche), px(b.haut), px(b.largeur), px(b.hauteur));
                Bar1->show();
                Bar1->setRange(mini, maxi);
                Bar1->setValue(mini);
            };
            p.avance = [this](int v) {
                Bar1->setValue(v);
                // repaint draws at once; update would wait for the event loop, which this call is
                // holding up while the backup runs.
                Bar1->repaint();
            };
            const auto r = sauvegarde::sauvegarde(ctx, p);
            Bar1->hide();
            majLegendeSauvegarde();
            // Given up at the letter: the logo picture alone, as before the menu's panel.
            Image4->show();
            if (r != sauvegarde::Resultat::Abandonnee) Picture4->show();
            Frame3->setTitle({});
            break;
        }
        case 9: throw FinProgramme("quitter");
        default: break;
        }
    } catch (const FinProgramme&) {
        throw;
    } catch (const ErreurSysteme& e) {
        principal::erreurMenu(ctx, e, e.chemin());
    } catch (const std::exception&) {
        principal::erreurMenu(ctx, ErreurSysteme(5), {});
    }
}

void Form1::remplirSousMenu(int bouton)
{
    principal::SousMenu s = principal::sousMenu(bouton);
    const int n = int(s.legendes.size());
    // Tops are computed in twips from the height of Frame5 and converted one by one. The number of
    // captions must not exceed the ten buttons made by sousMenus.
    auto hauts = principal::hautsSousMenu(twips(Frame5->height()), n, s.pas, ctx.coefHauteur);
    for (int i = 0; i < n; ++i) {
        QPushButton* b = Command1[size_t(i)];
        const int largeur = tw(2700);
        b->setGeometry((Frame5->width() - largeur) / 2, px(double(hauts[size_t(i)])), largeur, th(s.hauteur));
        b->setText(q(s.legendes[size_t(i)]));
        b->setProperty("tag", q(s.legendes[size_t(i)]));
        // An entry that is not offered stays hidden but keeps its button, so the index of the
        // entries after it, on which the dispatcher routes, does not shift.
        b->setVisible(s.visibles[size_t(i)]);
    }
    Picture4->hide();
    Frame5->show();
    Frame6->show();
    if (bouton != 3) Command1[0]->setFocus();
}

void Form1::listeDesCodes()
{
    // The items need no ordering here, since the list sorts itself as set in the constructor. It
    // fills Frame5 entirely; Command6_Click has already hidden the buttons beneath.
    List1->clear();
    for (const auto& e : principal::listeCodes(ctx)) List1->addItem(q(e));
    List1->setGeometry(0, 0, Frame5->width(), Frame5->height());
    Picture4->hide();
    Frame5->show();
    Frame6->show();
    List1->show();
    List1->setFocus();
}

void Form1::List1_Click()
{
    QListWidgetItem* i = List1->currentItem();
    if (!i) return;
    std::string t = w(i->text());
    // The code is taken as the last six characters of the line: "ABCD 000123" gives "000123". The
    // cut is made on cp1252 bytes, one for each character, so accents earlier in the line do not
    // shift it. A shorter line is used whole.
    std::string code = t.size() >= 6 ? t.substr(t.size() - 6) : t;
    if (editeurCodes) editeurCodes(code);
}

void Form1::boiteMois()
{
    // Picture4 is hidden at this point, but a hidden widget keeps its geometry, so the box takes
    // the picture's place.
    Frame1->disposer(Picture4->geometry());
    Frame1->montrer();
    // The box offers the month of the workstation's date.
    Text2->setText(q(principal::moisSysteme(ctx)));
    Text88->setText(q(principal::anneeSysteme(ctx)));
    Text2->setFocus();
    // With the month selected, typing replaces the proposal instead of adding to it.
    Text2->selectAll();
}

bool Form1::eventFilter(QObject* o, QEvent* e)
{
    auto estEntree = [&] {
        if (e->type() != QEvent::KeyPress) return false;
        int k = static_cast<QKeyEvent*>(e)->key();
        return k == Qt::Key_Return || k == Qt::Key_Enter;
    };
    for (int k = 0; k < 10; ++k) {
        if (o != Command6[size_t(k)]) continue;
        if (e->type() == QEvent::FocusIn) {
            // The marker picture follows the focus: it is taken off the first six buttons before
            // the focused one gets it.
            for (int j = 0; j <= 5; ++j) Command6[size_t(j)]->setIcon(QIcon());
            Command6[size_t(k)]->setIcon(QIcon(QPixmap(chemin("winlogo1.BMP"))));
        } else if (estEntree()) {
            Command6[size_t(k)]->click();
            // Enter acts as a click and is consumed here, so the button does not receive the key
            // as well. Focus events are passed on, as Qt needs them for its own drawing.
            return true;
        }
    }
    for (auto* b : Command1) {
        if (o != b) continue;
        if (e->type() == QEvent::FocusIn) setCouleur(b, couleur::Vert);
        else if (e->type() == QEvent::FocusOut) setCouleur(b, couleur::FaceBouton);
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- dispatcher

void Form1::Command1_Click(int index)
{
    // The caption serves as the title of the work area, and it is set before the action runs so
    // that the screen may replace it.
    Frame3->setTitle(Command1[size_t(index)]->text());
    Picture4->hide();
    Frame5->hide();
    const dispatcher::Action a = dispatcher::route(ctx.menuCourant, index);
    // executer leaves a note here of how far it got, and the guard receives its address; clearing
    // it first keeps the note of an earlier action out.
    tracePiege.clear();
    dispatcher::sousGarde(ctx, [&] { executer(a, index); }, &tracePiege);
}

void Form1::executer(dispatcher::Action a, int)
{
    using dispatcher::Action;
    // The fallback message depends on the order of the Action values: it covers Prefacturation to
    // Indicateurs inclusive. An action outside that range with no service does nothing.
    auto service = [&] {
        auto s = services.find(a);
        if (s != services.end() && s->second) s->second();
        // Billing runs and statistics whose screens this version lacks say so rather than
        // doing nothing.
        else if (a >= Action::Prefacturation && a <= Action::Indicateurs)
            ctx.dlg().message("Fonction non disponible dans cette version"_w, vb::Information);
    };
    // Leaving the sub-menu is handled before the checks below, so it works even when the billing
    // destinations are not defined.
    if (a == Action::Quitter) {
        Frame5->hide();
        Picture4->show();
        Frame3->setTitle({});
        return;
    }
    if (dispatcher::facturation(a) && !dispatcher::destinationsDefinies(ctx)) {
        Picture4->show();
        return;
    }
    if (dispatcher::recompte(a)) dispatcher::recomptageSections(ctx);
    switch (a) {
    case Action::Prefacturation:
    case Action::LotsB2: {
        ctx.jeuParam = a == Action::Prefacturation ? "file95-3" : "file95-4";
        ctx.hautParam = int(arrondi(twips(Frame3->y()) + 100 * ctx.coefHauteur));
        ctx.gaucheParam = int(arrondi(twips(Frame3->x()) + 100 * ctx.coefLargeur));
        // Reset before the form opens, because zero is read below as a refusal. If form95 is
        // empty, the value stays zero and the run does not start.
        ctx.retourParam = 0;
        if (form95) form95();
        if (ctx.retourParam == 0) return;
        service();
        return;
    }
    case Action::Marquage:
        // Command4_Click has no case for 61, so it takes no action while this value stands.
        ctx.etatEcran = 61;
        ctx.jeuParam = "file95-8";
        // Every other row shaded.
        preparerParam = [](Grille& g) {
            // Row 0 and column 0 keep their colour. With 6 rows, rows 1, 3 and 5 are shaded from
            // column 1 to the last; with a single column there is nothing to shade.
            for (int r = 1; r < g.lignes(); r += 2)
                if (g.colonnes() > 1) g.setFond(r, 1, r, g.colonnes() - 1, 0xD9F1FF);
        };
        ctx.hautParam = int(arrondi(twips(Frame3->y()) + 100 * ctx.coefHauteur));
        ctx.gaucheParam = int(arrondi(twips(Frame3->x()) + 100 * ctx.coefLargeur));
        ctx.retourParam = 0;
        if (form95) form95();
        if (ctx.retourParam == 0) {
            Picture4->show();
            return;
        }
        service();
        return;
    case Action::Edition:
        if (!dispatcher::questionCycle(ctx, true)) return;
        // Hidden for this screen only; zero() shows both again whichever way the screen is left.
        Label3->hide();
        Text3->hide();
        Command4->hide();
        // The grid leaves 1900 twips of the frame's height free, and the floor of zero covers a
        // frame lower than that.
        grille5->resize(grille5->width(), std::max(0, Frame3->height() - px(1900)));
        service();
        return;
    case Action::Teletransmission:
        if (!dispatcher::questionCycle(ctx, false)) return;
        service();
        return;
    case Action::AttestTrimestriel:
        // If the service throws, this text is still in place and tells that the failure came
        // during the call; the second text is reached only after a normal return.
        tracePiege = "Avant Call AttestTrimestriel";
        service();
        tracePiege = "Après Call AttestTrimestriel"_w;
        return;
    default:
        service();
        return;
    }
}

void Form1::Command4_Click()
{
    // The screen state decides where "Quitter" leads. State 0 goes back to the picture; the five
    // listed states go back to the sub-menu, whose buttons zero() left visible inside the hidden
    // Frame5. In other states the click is ignored here.
    switch (ctx.etatEcran) {
    case 0:
        zero();
        Picture4->show();
        break;
    case 11: case 12: case 13: case 21: case 51:
        setCouleur(Command4, couleur::FaceBouton);
        zero();
        Frame5->show();
        break;
    default: break;
    }
}

Form1* ouvrirFenetrePrincipale(Contexte& ctx)
{
    auto* f = new Form1(ctx);
    // Qt deletes the window when it closes, so the caller gets a pointer it must not delete.
    f->setAttribute(Qt::WA_DeleteOnClose);
    // The bar is attached before the load so that progress reported during it can be shown. When
    // ctx uses another kind of progress display, the cast gives null and nothing is attached.
    if (auto* a = dynamic_cast<AvancementQt*>(ctx.avancement.get())) a->setBarre(f->Bar1);
    try {
        f->charger();
    } catch (...) {
        // Closing disposes of the half-loaded window through the attribute above; the exception
        // then goes on to the caller, which gets no pointer.
        f->close();
        throw;
    }
    return f;
}
