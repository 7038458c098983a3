#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "shell/contexte.h"
#include "shell/demarrage.h"
#include "shell/forms/form0.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }
std::string w(const QString& s) { return cp1252::depuisUtf8(s.toStdString()); }

// Plain modal boxes, until the shared Qt dialogs take their place.
class DialoguesSimples : public Dialogues {
public:
    int message(const std::string& texte, int boutons, const std::string& titre) override
    {
        QMessageBox b;
        b.setWindowTitle(titre.empty() ? QString(NomProgramme) : q(titre));
        b.setText(q(texte).replace("\r\n", "\n"));
        switch (boutons & 0x70) {
        case vb::Critical: b.setIcon(QMessageBox::Critical); break;
        case vb::Question: b.setIcon(QMessageBox::Question); break;
        case vb::Exclamation: b.setIcon(QMessageBox::Warning); break;
        case vb::Information: b.setIcon(QMessageBox::Information); break;
        }
        struct B { QMessageBox::StandardButton q; int v; };
        std::vector<B> l;
        switch (boutons & 7) {
        case vb::OKCancel: l = {{QMessageBox::Ok, vb::OK}, {QMessageBox::Cancel, vb::Cancel}}; break;
        case vb::AbortRetryIgnore:
            l = {{QMessageBox::Abort, vb::Abort}, {QMessageBox::Retry, vb::Retry}, {QMessageBox::Ignore, vb::Ignore}};
            break;
        case vb::YesNoCancel:
            l = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}, {QMessageBox::Cancel, vb::Cancel}};
            break;
        case vb::YesNo: l = {{QMessageBox::Yes, vb::Yes}, {QMessageBox::No, vb::No}}; break;
        case vb::RetryCancel: l = {{QMessageBox::Retry, vb::Retry}, {QMessageBox::Cancel, vb::Cancel}}; break;
        default: l = {{QMessageBox::Ok, vb::OK}};
        }
        for (auto& x : l) b.addButton(x.q);
        size_t def = (boutons & vb::DefaultButton3) ? 2 : (boutons & vb::DefaultButton2) ? 1 : 0;
        if (def < l.size()) b.setDefaultButton(l[def].q);
        b.exec();
        for (auto& x : l)
            if (b.clickedButton() == b.button(x.q)) return x.v;
        return l.back().v;
    }
    std::string saisie(const std::string& invite, const std::string& titre, const std::string& defaut) override
    {
        bool ok = false;
        QString r = QInputDialog::getText(nullptr, titre.empty() ? QString(NomProgramme) : q(titre), q(invite),
                                          QLineEdit::Normal, q(defaut), &ok);
        return ok ? w(r) : std::string();
    }
    std::string motDePasse(const std::string& invite, const std::string& titre) override
    {
        bool ok = false;
        QString r = QInputDialog::getText(nullptr, titre.empty() ? QString(NomProgramme) : q(titre), q(invite),
                                          QLineEdit::Password, {}, &ok);
        return ok ? w(r) : std::string();
    }
};

void usage()
{
    std::fprintf(stderr, "usage: qon [--racine DOSSIER]\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::filesystem::path racine = demarrage::racineParDefaut();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--racine") == 0 && i + 1 < argc) racine = argv[++i];
        else { usage(); return 2; }
    }
    if (!std::filesystem::is_directory(racine)) {
        std::fprintf(stderr, "qon: %s n'est pas un dossier\n", racine.c_str());
        return 2;
    }

    Contexte ctx;
    ctx.disque = std::make_unique<Disque>(racine);
    ctx.dialogues = std::make_unique<DialoguesSimples>();
    ctx.horloge = std::make_unique<Horloge>();
    ctx.reglages = std::make_unique<Reglages>();
    ctx.installation = std::make_unique<ReglagesInstallation>(
        ctx.disque->hote(demarrage::cheminInstallation(ctx.cheminAppli)));
    ctx.programmes = std::make_unique<ProgrammesSysteme>(*ctx.installation);

    int code = 0;
    bool fini = false;
    auto fin = [&] {
        fini = true;
        code = 1;
        QCoreApplication::exit(code);
    };
    std::unique_ptr<QWidget> principale;
    // Until the main window takes this place: a window that says the site is open.
    auto ouvrir = [&](Contexte& c) {
        principale = std::make_unique<QWidget>();
        principale->setWindowTitle(QString(NomProgramme) + " - " + q(c.cheminDonnees));
        auto* l = new QVBoxLayout(principale.get());
        l->addWidget(new QLabel(QString::fromUtf8("Site ouvert : ") + q(c.cheminDonnees), principale.get()));
        auto* b = new QPushButton("&QUITTER", principale.get());
        QObject::connect(b, &QPushButton::clicked, [] { QCoreApplication::exit(0); });
        l->addWidget(b);
        principale->resize(640, 200);
        principale->show();
    };

    Form0 form0(ctx, ouvrir, fin);
    form0.Form_Load();
    if (fini || form0.termine()) return code;
    try {
        return app.exec();
    } catch (const FinProgramme&) {
        return 1;
    }
}
