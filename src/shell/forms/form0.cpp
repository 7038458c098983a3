#include "shell/forms/form0.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "shell/contexte.h"
#include "shell/forms/form91.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
int px(double twips) { return int(twips / 15.0 + 0.5); }
QColor couleur(int64_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
} // namespace

Form0::Form0(Contexte& ctx, std::function<void(Contexte&)> ouvrir, std::function<void()> fin,
             QWidget* parent)
    : QWidget(parent), ctx_(ctx), ouvrirPrincipale_(std::move(ouvrir)), fin_(std::move(fin))
{
    setObjectName("Form0");
    setWindowTitle(NomProgramme);
    picture1_ = new QLabel(this);
    picture1_->setObjectName("Picture1");
    picture1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    command1_ = new QPushButton(this);
    command1_->setObjectName("Command1");
    grid1_ = new QTableWidget(this);
    grid1_->setObjectName("Grid1");
    grid1_->horizontalHeader()->hide();
    grid1_->verticalHeader()->hide();
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1_->installEventFilter(this);
    grid1_->viewport()->installEventFilter(this);
    const char* noms[3] = {"Insérer avant", "Insérer après", "Supprimer"};
    for (int i = 0; i < 3; ++i) {
        option1_[i] = new QRadioButton(QString::fromUtf8(noms[i]), this);
        option1_[i]->setObjectName(QString("Option1_%1").arg(i));
        option1_[i]->setAutoExclusive(false);
        connect(option1_[i], &QRadioButton::clicked, this, [this, i] { optionLigne(i); });
    }
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setMaxLength(sites::EditeurCibles::LongueurMax);
    text1_->installEventFilter(this);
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
    connect(grid1_, &QTableWidget::currentCellChanged, this, [this](int r, int c, int, int) {
        if (majVue_ || r < 0 || c < 0) return;
        editeur_.allerA(std::max(r, 1), c);
        rafraichir();
    });
}

Form0::~Form0() = default;

template <class F> void Form0::proteger(F&& f)
{
    if (termine_) return;
    try {
        f();
    } catch (const FinProgramme&) {
        terminer();
    }
}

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
        ctx_.coefHauteur = r.height() * 15.0 / 7200.0;
        ctx_.coefLargeur = r.width() * 15.0 / 9600.0;
        std::string logo = demarrage::chargement(ctx_);
        QPixmap image;
        if (!image.load(QString::fromStdString(ctx_.fs().hote(logo).string()))) {
            ctx_.dlg().message(boites::grave(481, "Form0_Load"), vb::Critical);
            throw FinProgramme("image");
        }
        {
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
        timer1_->stop();
        demarrage::Issue issue = demarrage::tick(ctx_);
        if (issue.genre == demarrage::Issue::Initialisation) {
            command1_->setText(q(issue.legende));
            command1_->adjustSize();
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
            editeur_.ouvrir(ctx_);
        } catch (const ErreurSysteme& e) {
            const std::string proc = "Form0.Command1_Click";
            if (e.numero() == err::FichierIntrouvable || e.numero() == err::CheminIntrouvable)
                ctx_.dlg().message(boites::absent(sites::cheminTable(ctx_), proc));
            else
                ctx_.dlg().message(boites::grave(e.numero(), proc), vb::Critical);
            // The opening stops; the button stays there to try again.
            command1_->show();
            return;
        }
        rafraichir();
        afficherEditeur(true);
        grid1_->setFocus();
    });
}

void Form0::rafraichir()
{
    const Grille& g = editeur_.grille;
    majVue_ = true;
    grid1_->setRowCount(g.lignes());
    grid1_->setColumnCount(g.colonnes());
    for (int c = 0; c < g.colonnes(); ++c) {
        int l = g.largeurColonne(c);
        if (l > 0) grid1_->setColumnWidth(c, px(l * ctx_.coefLargeur));
    }
    for (int r = 0; r < g.lignes(); ++r)
        for (int c = 0; c < g.colonnes(); ++c) {
            const auto& cel = g.cellule(r, c);
            QTableWidgetItem* it = grid1_->item(r, c);
            if (!it) { it = new QTableWidgetItem; grid1_->setItem(r, c, it); }
            it->setText(q(cel.texte));
            if (r == 0) {
                it->setBackground(QColor(0xC0, 0xC0, 0xC0));
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            } else {
                it->setBackground(cel.fond >= 0 ? QBrush(couleur(cel.fond)) : QBrush());
            }
            it->setForeground(cel.texteCouleur >= 0 ? QBrush(couleur(cel.texteCouleur)) : QBrush());
        }
    if (g.ligne < g.lignes() && g.colonne < g.colonnes()) grid1_->setCurrentCell(g.ligne, g.colonne);
    majVue_ = false;
}

void Form0::optionLigne(int i)
{
    proteger([&] {
        if (i == 0) editeur_.insererAvant();
        else if (i == 1) editeur_.insererApres();
        else editeur_.supprimer();
        option1_[i]->setChecked(false);
        editeur_.allerA(editeur_.ligne(), 0);
        rafraichir();
        grid1_->setFocus();
    });
}

void Form0::quitterEditeur()
{
    proteger([&] {
        quitter_->setChecked(false);
        grid1_->setFocus();
        try {
            editeur_.enregistrer(ctx_);
        } catch (const ErreurSysteme& e) {
            // The edits stay on screen until the table can be written.
            ctx_.dlg().message(boites::grave(e.numero(), "Form0.Option2_Click", true), vb::Critical);
            return;
        }
        afficherEditeur(false);
        timer1_->start();
    });
}

void Form0::cliquerGrille(int r, int c)
{
    proteger([&] {
        editeur_.allerA(std::max(r, 1), c);
        rafraichir();
        if (!editeur_.demandeInstallation()) return;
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

bool Form0::eventFilter(QObject* o, QEvent* e)
{
    if (o == grid1_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        QModelIndex i = grid1_->indexAt(m->position().toPoint());
        if (i.isValid()) cliquerGrille(i.row(), i.column());
        grid1_->setFocus();
        return true;
    }
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == text1_) {
        if (!entree) return false;
        proteger([&] {
            editeur_.remplacer(cp1252::depuisUtf8(text1_->text().toStdString()));
            text1_->clear();
            rafraichir();
            grid1_->setFocus();
        });
        return true;
    }
    if (o != grid1_) return QWidget::eventFilter(o, e);
    bool pris = true;
    proteger([&] {
        if (k->key() == Qt::Key_F2) {
            text1_->setText(q(editeur_.texteCourant()));
            text1_->setFocus();
            return;
        }
        if (k->key() == Qt::Key_Delete) editeur_.effacer();
        else if (k->key() == Qt::Key_Backspace) editeur_.retourArriere();
        else if (entree) {
            editeur_.entree();
            if (editeur_.colonne() == 0) grid1_->scrollToItem(grid1_->item(editeur_.ligne(), 0));
        } else if (!k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            std::string t = cp1252::depuisUtf8(k->text().toStdString());
            bool un = false;
            for (unsigned char c : t)
                if (sites::EditeurCibles::imprimable(c)) { editeur_.caractere(c); un = true; }
            if (!un) { pris = false; return; }
        } else {
            pris = false;
            return;
        }
        rafraichir();
    });
    return pris;
}
