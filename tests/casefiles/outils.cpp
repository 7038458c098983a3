/*
 * Builds the site that the case-file tests start from: paths and extensions in the context,
 * folders on its disk and, on request, the shipped dictionary and index definitions. These are
 * copied from the source tree into the settings folder before being loaded from there.
 */
#include "outils.h"

#include <filesystem>

#include "casefiles/masque.h"

namespace essai {

SiteDossiers::SiteDossiers(bool avecInstallation)
{
    ctx.cheminDonnees = "D:\\SITE";
    ctx.extCible = "ABC";
    ctx.extTables = "SSS";
    ctx.cheminReglages = "D:\\VBkodlaf";
    ctx.disque->creerDossiers("D:\\SITE\\dossier0");
    for (const char* d : {"invnomen", "invnomas", "invnumss", "invthera"})
        ctx.disque->creerDossiers(std::string("D:\\SITE\\dossier0\\") + d);
    ctx.disque->creerDossiers("D:\\VBkodlaf");
    if (avecInstallation) {
        std::filesystem::path inst = std::filesystem::path(QON_SOURCE_DIR) / "installation";
        ctx.disque->ecrireTout("D:\\VBkodlaf\\masque.SSS", lireFichier(inst / "masque.SSS"));
        ctx.disque->ecrireTout("D:\\VBkodlaf\\inverse.SSS", lireFichier(inst / "inverse.SSS"));
        chargerMasque(ctx);
        chargerInverse(ctx);
    }
}

std::vector<std::string> ligneMasque(const std::string& type, const std::string& tige,
                                     const std::string& suffixe, const std::string& nature,
                                     const std::string& libelle)
{
    // Fields not named by a parameter stay empty, yet the row keeps its full 16 so that column
    // numbers hold.
    std::vector<std::string> r(16);
    r[0] = type;
    r[2] = tige;
    r[3] = suffixe;
    r[12] = nature;
    r[15] = libelle;
    return r;
}

} // namespace essai
