/*
 * Login window that gathers a user, a password and a site and submits them to connexion::valider.
 * The constructor builds and wires the controls, Form_Load sizes and places them, and remplir and
 * setCibles supply the sites that the OK handler passes on. Command1_Click is the single path for
 * OK, whether reached by the button or by Return in the password field. What happens next is left
 * to the hooks annuler, cibles and fin, each tested before it is called, and to ouvrirPrincipale,
 * which is handed to the validation.
 */
#include "shell/forms/form91.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "common/echec.h"
#include "platform/disposition.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"

namespace {
// The program's own strings are Windows-1252 bytes while Qt holds Unicode, so text crosses between
// the two only through q and w, by way of UTF-8.
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }
int px(double twips) { return disposition::pixels(twips); }
} // namespace

Form91::Form91(Contexte& ctx, QSize debut, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool), ctx_(ctx), debut_(debut)
{
    setObjectName("Form91");
    setWindowTitle("Connexion");
    setWindowModality(Qt::ApplicationModal);
    // Closing only hides the form; the object stays valid and can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);

    lUtilisateur_ = new QLabel("Utilisateur :", this);
    lMotDePasse_ = new QLabel("Mot de passe :", this);
    lCible_ = new QLabel("Cible :", this);
    utilisateur_ = new QLineEdit(this);
    utilisateur_->setObjectName("utilisateur");
    motDePasse_ = new QLineEdit(this);
    motDePasse_->setObjectName("motDePasse");
    motDePasse_->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk.
    motDePasse_->setStyleSheet("lineedit-password-character: 42;");
    combo_ = new QComboBox(this);
    combo_->setObjectName("cible");
    combo_->setEditable(false);
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    ok_->setStyleSheet("QPushButton:focus { background-color: #00FF00; }");
    annuler_ = new QPushButton("Annuler", this);
    annuler_->setObjectName("Annuler");
    cibles_b_ = new QPushButton(this);
    cibles_b_->setObjectName("Cibles");
    barre_ = new QProgressBar(this);
    barre_->hide();
    for (QLabel* l : {lUtilisateur_, lMotDePasse_, lCible_}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet("QLabel { background: transparent; font-weight: bold; }");
    }

    utilisateur_->installEventFilter(this);
    motDePasse_->installEventFilter(this);
    // This filter takes the mouse press on the button and consumes it, so the clicked signal below
    // serves keyboard and programmatic activation and the hook does not run twice for one press.
    cibles_b_->installEventFilter(this);
    connect(ok_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cibles_b_, &QPushButton::clicked, this, [this] {
        hide();
        if (cibles) cibles();
    });
    connect(annuler_, &QPushButton::clicked, this, [this] {
        QGuiApplication::restoreOverrideCursor();
        if (annuler) annuler();
    });
}

// Takes the start form's size less 200 design twips on each axis, scaled to the screen, but never
// under 200 by 150 pixels. The picture is loaded before the centring and the layout, and any
// failure there ends the method at that point.
void Form91::Form_Load()
{
    cibles_b_->setText("Cibles");
    resize(std::max(200, debut_.width() - px(200 * ctx_.coefLargeur)),
           std::max(150, debut_.height() - px(200 * ctx_.coefHauteur)));
    std::string image = Disque::joindre(ctx_.cheminAppli, "winlogo1.bmp");
    try {
        if (!ctx_.fs().estFichier(image)) throw ErreurSysteme(err::FichierIntrouvable, image);
        // QPixmap::load only returns false on failure; throwing here sends an unreadable picture
        // through the same reporting as a missing file.
        if (!fond_.load(QString::fromStdString(ctx_.fs().hote(image).string())))
            throw ErreurSysteme(481, image);
    } catch (const ErreurSysteme& e) {
        // A missing file or folder is reported with its path, a path access error is passed over
        // in silence, and any other number gets a critical message.
        if (e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable)
            ctx_.dlg().message(echec::absent(e.chemin(), "Form91_Load"));
        else if (e.numero() != err::AccesChemin)
            ctx_.dlg().message(echec::graveDecrit(e.numero(), "form91_load"), vb::Critical);
        return;
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    barre_->hide();
    // Everything derives from the final size in whole pixels. With 400 by 320: fields are 200 wide
    // from x 100 and 22 high, rows start at y 115, 148 and 181, and the buttons, 58 wide, stand at
    // y 225 from x 100, 171 and 242.
    const int W = width(), H = height();
    const int largeur = W / 2, gauche = W / 4, haut = std::max(22, H / 16);
    auto ligne = [&](QLabel* l, QWidget* champ, int y) {
        l->setGeometry(8, y, gauche - 16, haut);
        champ->setGeometry(gauche, y, largeur, haut);
    };
    ligne(lUtilisateur_, utilisateur_, H * 36 / 100);
    ligne(lMotDePasse_, motDePasse_, H * 36 / 100 + haut * 3 / 2);
    ligne(lCible_, combo_, H * 36 / 100 + haut * 3);
    const int yb = H * 36 / 100 + haut * 5, lb = largeur / 3 - 8;
    ok_->setGeometry(gauche, yb, lb, haut + 4);
    annuler_->setGeometry(gauche + largeur / 2 - lb / 2, yb, lb, haut + 4);
    cibles_b_->setGeometry(gauche + largeur - lb, yb, lb, haut + 4);
    barre_->setGeometry(gauche, yb + haut * 2, largeur, haut / 2);
}

// A selection of -1 leaves no site chosen, because setCurrentIndex overrides the first row that Qt
// selects by itself when filling an empty combo.
void Form91::remplir(const std::vector<std::string>& liste, int selection)
{
    combo_->clear();
    for (const auto& e : liste) combo_->addItem(q(e));
    combo_->setCurrentIndex(selection);
}

// The picture is stretched to the whole form at each repaint without keeping its proportions; when
// none was loaded the palette's window colour fills the background.
void Form91::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (!fond_.isNull()) p.drawPixmap(rect(), fond_);
    else p.fillRect(rect(), palette().window());
    QWidget::paintEvent(e);
}

// Returns true only for Issue::Ouverte. On any other outcome the form is shown again if the
// validation had already hidden it, and only the password has to be retyped.
bool Form91::Command1_Click()
{
    connexion::Saisie s;
    s.utilisateur = w(utilisateur_->text());
    s.motDePasse = w(motDePasse_->text());
    s.selection = combo_->currentIndex();
    // Without a selected row the entry text stays empty and the index goes on as -1.
    if (s.selection >= 0) s.entree = w(combo_->currentText());
    try {
        auto issue = connexion::valider(
            ctx_, cibles_, s, [this] { hide(); }, ouvrirPrincipale, &marqueurs_);
        if (issue == connexion::Issue::Ouverte) return true;
        if (!isVisible()) show(); // a failure once the form was hidden: it stays open
        // A refused password is typed again; the user and the site stay.
        motDePasse_->clear();
        motDePasse_->setFocus();
        return false;
    } catch (const FinProgramme&) {
        // The end of the program is passed on through the hook instead of the exception, because
        // this method also runs from a Qt signal and exceptions must not cross Qt's event
        // dispatch.
        hide();
        if (fin) fin();
        return false;
    }
}

// Return moves from the user to the password, then presses OK. The form is a plain QWidget, so it
// has none of the Return key handling that a QDialog gives its default button.
bool Form91::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == utilisateur_) { motDePasse_->setFocus(); return true; }
            if (o == motDePasse_) { ok_->click(); return true; }
        }
    }
    if (o == cibles_b_ && e->type() == QEvent::MouseButtonPress) {
        hide();
        if (cibles) cibles();
        return true;
    }
    return QWidget::eventFilter(o, e);
}
