/*
 * Runs the start of the program on screen: Form_Load shows the picture and starts a timer, whose
 * tick leads either to the login or to an "Initialisation" button. That button, like the login's
 * cibles hook, opens the site table editor; saving there restarts the timer, so the table is read
 * again and the login is built from the new rows. The grid shows the data held by editeur_, and
 * the code calls synchroniser after changing it from outside the grid. Work run through proteger
 * turns a FinProgramme into a single call of terminer.
 */
#include "shell/forms/form0.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/forms/grillevue.h"
#include "contexte/contexte.h"
#include "shell/forms/form91.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
int px(double twips) { return disposition::pixels(twips); }
} // namespace

Form0::Form0(Contexte& ctx, std::function<void(Contexte&)> ouvrir, std::function<void()> fin,
             QWidget* parent)
    : QWidget(parent), ctx_(ctx), ouvrirPrincipale_(std::move(ouvrir)), fin_(std::move(fin))
{
    setObjectName("Form0");
    setWindowTitle(QString::fromUtf8(echec::NomProgramme.data(), int(echec::NomProgramme.size())));
    picture1_ = new QLabel(this);
    picture1_->setObjectName("Picture1");
    picture1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    grid1_ = new GrilleVue(editeur_.grille, this);
    grid1_->setObjectName("Grid1");
    // The view only reports that a cell is left or entered; the editor keeps its own state in step
    // through these two hooks.
    grid1_->surSortieCellule = [this] { editeur_.quitterCellule(); };
    grid1_->surEntreeCellule = [this] { editeur_.entrerCellule(); };
    grid1_->surToucheBas = [this](int& code, int) { grid1_KeyDown(code); };
    grid1_->surTouche = [this](int& car) { grid1_KeyPress(car); };
    grid1_->surSourisBas = [this](int, int, int, int) { grid1_MouseDown(); };
    const char* noms[3] = {"Insérer avant", "Insérer après", "Supprimer"};
    for (int i = 0; i < 3; ++i) {
        option1_[i] = new QRadioButton(QString::fromUtf8(noms[i]), this);
        option1_[i]->setObjectName(QString("Option1_%1").arg(i));
        // These radio buttons serve as push buttons. Qt refuses to uncheck the checked button of
        // an exclusive group, so without this the setChecked(false) in optionLigne would have no
        // effect.
        option1_[i]->setAutoExclusive(false);
        connect(option1_[i], &QRadioButton::clicked, this, [this, i] { optionLigne(i); });
    }
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setMaxLength(sites::EditeurCibles::LongueurMax);
    text1_->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so this flag separates real
    // input from text placed by the program.
    connect(text1_, &QLineEdit::textEdited, this, [this] { saisie1_ = true; });
    quitter_ = new QRadioButton("Quitter", this);
    quitter_->setObjectName("Quitter");
    quitter_->setAutoExclusive(false);
    quitter_->setAutoFillBackground(true);
    quitter_->setStyleSheet("QRadioButton { background-color: #00FF00; }");
    connect(quitter_, &QRadioButton::clicked, this, [this] { quitterEditeur(); });
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(500);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

// The view observes the editor's grid: it goes first.
Form0::~Form0() { delete grid1_; }

// Does nothing once the end has begun. Only FinProgramme is taken here; other exceptions go on to
// the caller.
template <class F> void Form0::proteger(F&& f)
{
    if (termine_) return;
    try {
        f();
    } catch (const FinProgramme&) {
        terminer();
    }
}

// Reached from proteger and from the login's annuler and fin hooks. The flag is set before
// anything else, so a second call returns at once and fin_ is called once at most.
void Form0::terminer()
{
    if (termine_) return;
    termine_ = true;
    timer1_->stop();
    if (form91_) form91_->hide();
    hide();
    if (fin_) fin_();
}

void Form0::Form_Load()
{
    proteger([&] {
        QScreen* ecran = QGuiApplication::primaryScreen();
        QRect r = ecran ? ecran->geometry() : QRect(0, 0, 1024, 768);
        // Scale factors against a form of 9600 by 7200 twips, at 15 twips per pixel: a 1024 by 768
        // screen gives 1.6 for both, a 1920 by 1080 one gives 3.0 across and 2.25 down.
        ctx_.coefHauteur = r.height() * 15.0 / 7200.0;
        ctx_.coefLargeur = r.width() * 15.0 / 9600.0;
        std::string logo = demarrage::chargement(ctx_);
        QPixmap image;
        if (!image.load(QString::fromStdString(ctx_.fs().hote(logo).string()))) {
            ctx_.dlg().message(echec::grave(481, "Form0_Load"), vb::Critical);
            throw FinProgramme("image");
        }
        {
            // The block ends the painter before the image is handed to the label; a pixmap should
            // not be copied while it is being painted on.
            QPainter p(&image);
            p.setPen(Qt::black);
            p.drawText(QRect(0, 0, image.width(), 40), Qt::AlignLeft | Qt::AlignTop,
                       QString(18, ' ') + QPrinterInfo::defaultPrinterName() + "\n");
        }
        picture1_->setPixmap(image);
        picture1_->setGeometry(0, 0, image.width(), image.height());
        resize(image.size());
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
        timer1_->start();
        command1_->adjustSize();
        command1_->hide();
        afficherEditeur(false);
        show();
    });
}

void Form0::afficherEditeur(bool v)
{
    grid1_->setVisible(v);
    for (auto* o : option1_) o->setVisible(v);
    text1_->setVisible(v);
    quitter_->setVisible(v);
}

void Form0::Timer1_Timer()
{
    proteger([&] {
        // The timer repeats every 500 ms. Stopping it first gives one tick per start, even if a
        // box shown by tick lets events through.
        timer1_->stop();
        demarrage::Issue issue = demarrage::tick(ctx_);
        if (issue.genre == demarrage::Issue::Initialisation) {
            command1_->setText(q(issue.legende));
            command1_->adjustSize();
            // The caption can hold a whole path, so the width is capped: on a form 640 wide, a
            // button of 700 would want 724 and gets 632. The cap itself is never under 100.
            command1_->resize(std::min(command1_->width() + 24, std::max(width() - 8, 100)), command1_->height() + 8);
            command1_->move((width() - command1_->width()) / 2, (height() - command1_->height()) / 2);
            command1_->show();
            return;
        }
        montrerConnexion(issue);
    });
}

void Form0::montrerConnexion(const demarrage::Issue& issue)
{
    // A login from an earlier tick is replaced after the editor saves. Deferred deletion lets an
    // event still under way in it finish first.
    if (form91_) form91_->deleteLater();
    form91_ = new Form91(ctx_, size(), this);
    form91_->ouvrirPrincipale = ouvrirPrincipale_;
    form91_->annuler = [this] { terminer(); };
    form91_->fin = [this] { terminer(); };
    form91_->cibles = [this] {
        show();
        Command1_Click();
    };
    form91_->Form_Load();
    form91_->setCibles(issue.cibles);
    form91_->remplir(issue.liste, issue.selection);
    form91_->show();
    form91_->raise();
    form91_->utilisateur()->setFocus();
}

void Form0::disposerEditeur()
{
    // Lengths are in twips until px converts them. Below the grid come three rows of 200 * ch, and
    // the height left is shared into four equal gaps h. With a form 480 pixels high and ch = 1.6:
    // H = 7200, the grid ends at 3400, g = 3800 and h = (3800 - 960) / 4 = 710.
    const double ch = ctx_.coefHauteur, cl = ctx_.coefLargeur;
    const double H = height() * 15.0, W = width() * 15.0;
    const double gt = 100 * ch, gl = 100 * cl, gh = 0.45 * H, gw = W - 200 * cl;
    const double g = std::nearbyint(H - (gt + gh));
    const double h = std::nearbyint((g - 600 * ch) / 4);
    grid1_->setGeometry(px(gl), px(gt), px(gw), px(gh));
    const double ot = gt + gh + h, oh = 200 * ch, ow = gw / 3 - 30 * cl;
    option1_[0]->setGeometry(px(gl), px(ot), px(ow), px(oh));
    option1_[1]->setGeometry(px((W - ow) / 2), px(ot), px(ow), px(oh));
    option1_[2]->setGeometry(px(gl + gw - ow), px(ot), px(ow), px(oh));
    const double tt = ot + oh + h;
    text1_->setGeometry(px(gl), px(tt), px(gw), px(oh));
    text1_->setPlaceholderText(QString::fromUtf8("Pour modifier : Sélectionner, F2, Editer , Entrée"));
    quitter_->setGeometry(px(gl), px(tt + oh + h), px(gw), px(oh));
    // Centred horizontally on the form.
    grid1_->move((width() - grid1_->width()) / 2, grid1_->y());
}

void Form0::Command1_Click()
{
    proteger([&] {
        command1_->hide();
        disposerEditeur();
        try {
            // A system error here is not fatal: it is shown and the button comes back. A
            // FinProgramme still passes through to proteger.
            editeur_.ouvrir(ctx_);
        } catch (const ErreurSysteme& e) {
            const std::string proc = "Form0.Command1_Click";
            if (e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable)
                ctx_.dlg().message(echec::absent(sites::cheminTable(ctx_), proc));
            else
                ctx_.dlg().message(echec::grave(e.numero(), proc), vb::Critical);
            // The opening stops; the button stays there to try again.
            if (command1_->text().isEmpty()) {
                // The caption is still empty when the editor was asked for from the login and no
                // tick had set one.
                command1_->setText("Initialisation");
                command1_->adjustSize();
                command1_->move((width() - command1_->width()) / 2, (height() - command1_->height()) / 2);
            }
            command1_->show();
            return;
        }
        grid1_->synchroniser();
        afficherEditeur(true);
        grid1_->setFocus();
    });
}

void Form0::optionLigne(int i)
{
    proteger([&] {
        if (i == 0) editeur_.insererAvant();
        else if (i == 1) editeur_.insererApres();
        else editeur_.supprimer();
        // Unchecked at once, so the option never stays marked as a lasting choice.
        option1_[i]->setChecked(false);
        editeur_.allerA(editeur_.ligne(), 0);
        grid1_->synchroniser();
        grid1_->setFocus();
    });
}

void Form0::quitterEditeur()
{
    proteger([&] {
        quitter_->setChecked(false);
        grid1_->setFocus();
        try {
            // A Lieu off the drives is refused: the edits stay on screen.
            if (!editeur_.enregistrer(ctx_)) return;
        } catch (const ErreurSysteme& e) {
            // The edits stay on screen until the table can be written.
            ctx_.dlg().message(echec::graveDecrit(e.numero(), "Form0.Option2_Click"), vb::Critical);
            return;
        }
        afficherEditeur(false);
        // The next tick reads the saved table again and chooses between the login and the button
        // afresh.
        timer1_->start();
    });
}

// A mouse press while the current column is "INSTALL" creates the row's folder tree.
void Form0::grid1_MouseDown()
{
    proteger([&] {
        if (!editeur_.demandeInstallation()) return;
        // Override cursors stack in Qt, so each one set needs its restore. The handler restores
        // before rethrowing, or the wait cursor would outlast a failed installation.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            sites::installer(ctx_, editeur_.ligneCourante());
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
    });
}

void Form0::grid1_KeyDown(int& code)
{
    if (code == 113) { // F2
        code = 0;
        text1_->setText(q(editeur_.texteCourant()));
        // setText has not raised the flag, so it is set by hand; Enter straight after F2 then
        // writes the same text back instead of being ignored.
        saisie1_ = true;
        text1_->setFocus();
    } else if (code == 46) { // Delete
        code = 0;
        editeur_.effacer();
    }
}

void Form0::grid1_KeyPress(int& car)
{
    if (car == 13) {
        editeur_.entree();
        // When Enter brings the editor to column 0, the grid is scrolled back so that this column
        // is in view.
        if (editeur_.colonne() == 0) editeur_.grille.colonneGauche = 0;
    } else if (car == 8) {
        editeur_.retourArriere();
    } else if (cp1252::imprimable(car)) {
        editeur_.caractere((unsigned char)car);
    } else {
        // Other characters keep their value in car; those handled above are set to 0 for the grid.
        return;
    }
    car = 0;
}

bool Form0::eventFilter(QObject* o, QEvent* e)
{
    // Returning false lets the field treat the key itself; returning true keeps Enter, from either
    // part of the keyboard, away from it.
    if (o == text1_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        proteger([&] {
            // Enter on the hint alone leaves the cell as it was.
            if (saisie1_) editeur_.remplacer(cp1252::depuisUtf8(text1_->text().toStdString()));
            // Lowered once the cell is written, so that another Enter on the emptied field does
            // not replace a cell with empty text.
            saisie1_ = false;
            text1_->clear();
            grid1_->synchroniser();
            grid1_->setFocus();
        });
        return true;
    }
    return QWidget::eventFilter(o, e);
}
