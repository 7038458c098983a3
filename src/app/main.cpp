#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "shell/contexte.h"
#include "shell/demarrage.h"
#include "platform/forms/dialoguesqt.h"
#include "shell/forms/form0.h"

namespace {

QString q(const std::string& s) { return QString::fromStdString(cp1252::versUtf8(s)); }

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
    ctx.dialogues = std::make_unique<DialoguesQt>();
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
        principale->setWindowTitle(QString("qon") + " - " + q(c.cheminDonnees));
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
