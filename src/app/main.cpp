#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/echec.h"
#include "platform/forms/application.h"
#include "platform/forms/avancementqt.h"
#include "platform/forms/dialoguesqt.h"
#include "platform/forms/imprimanteqt.h"
#include "contexte/contexte.h"
#include "shell/demarrage.h"
#include "shell/forms/form0.h"
#include "shell/forms/fin.h"
#include "shell/forms/form1.h"

namespace {

void usage()
{
    std::fprintf(stderr, "usage: qon [--racine DOSSIER]\n");
}

} // namespace

int main(int argc, char** argv)
{
    Application app(argc, argv);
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
    ctx.avancement = std::make_unique<AvancementQt>();
    ctx.horloge = std::make_unique<Horloge>();
    ctx.reglages = std::make_unique<Reglages>();
    ctx.installation = std::make_unique<ReglagesInstallation>(
        ctx.disque->hote(demarrage::cheminInstallation(ctx.cheminAppli)));
    ctx.programmes = std::make_unique<ProgrammesSysteme>(*ctx.installation);
    // The system's printers, and a PDF file when there is none.
    ImprimanteQt imprimante;
    ctx.imprimante = &imprimante;
    // What an event handler lets out ends here: the report box, then the end. The
    // treatment goes before the Contexte it shows its box with.
    fin::installer(app, ctx);
    struct SansTraitement {
        Application& app;
        ~SansTraitement() { app.setTraitement({}); }
    } sansTraitement{app};

    int code = 0;
    bool fini = false;
    auto fin = [&] {
        fini = true;
        code = 1;
        QCoreApplication::exit(code);
    };
    // The login's success loads the main window; its own load step reports and ends the
    // program when the site cannot be opened.
    auto ouvrir = [](Contexte& c) { ouvrirFenetrePrincipale(c); };

    Form0 form0(ctx, ouvrir, fin);
    form0.Form_Load();
    if (fini || form0.termine()) return code;
    return app.exec();
}
