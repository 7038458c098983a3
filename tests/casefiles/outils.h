#pragma once
// A case-file site for the tests: data root D:\SITE, extension "ABC", settings in D:\VBkodlaf,
// the folders of a new site's tree, and the shipped dictionary and index definitions.
#include <string>
#include <vector>

#include "support/support.h"

namespace essai {

struct SiteDossiers : Site {
    // avecInstallation: copy the shipped masque and inverse into the settings folder.
    explicit SiteDossiers(bool avecInstallation = true);
    // A file under the data root, through the file API ("dossier0\\fixe.ABC").
    std::string lire(const std::string& souschemin) { return ctx.disque->lireTout("D:\\SITE\\" + souschemin); }
    void ecrire(const std::string& souschemin, const std::string& octets)
    {
        ctx.disque->ecrireTout("D:\\SITE\\" + souschemin, octets);
    }
    bool existe(const std::string& souschemin) { return ctx.disque->existe("D:\\SITE\\" + souschemin); }
};

// A dictionary row of 16 fields: type, stem, suffix, kind, label.
std::vector<std::string> ligneMasque(const std::string& type, const std::string& tige,
                                     const std::string& suffixe, const std::string& nature,
                                     const std::string& libelle);

} // namespace essai
