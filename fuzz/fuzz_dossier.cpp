// A case's block file, its summary and counter records and the index buckets, from any bytes:
// the reader, the numbered read and the index search.
#include <cstdint>

#include "banc.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "casefiles/recherche.h"
#include "common/echec.h"
#include "platform/erreurs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    Contexte& c = banc::site(true);
    int choix = data[0] % 4;
    auto o = banc::texte(data + 2, size - 2);
    c.numDossier = "00001";
    c.nbDossiers = c.dossiers.nbDossiersInitial = 1;
    static const int arrets[] = {arretFiche, arretPriseEnCharge, arretTout, 0};
    c.dossiers.typeArret = arrets[data[1] % 4];
    switch (choix) {
    case 0:
        banc::poser(dossiers::cheminBloc(c, "00001"), o);
        BANC_ESSAI(lireDossier(c));
        BANC_ESSAI(LitDossierNum(c));
        break;
    case 1:
        banc::poser(dossiers::cheminAuxil(c), o);
        BANC_ESSAI(compterDossiersDemarrage(c));
        BANC_ESSAI(dossiers::compterDossiers(c));
        break;
    case 2:
        banc::poser(dossiers::cheminFixe(c), o);
        BANC_ESSAI(dossiers::lireFixe(c, 1));
        break;
    case 3: {
        // Every bucket the search may open reads the same bytes.
        for (const char* d : {"invnomen", "invnomas", "invnumss"})
            for (const char* b : {"DUPON", "A", "12345"})
                banc::poser(dossiers::cheminCompartiment(c, d, b), o);
        for (const char* q : {"dupont", "*dupont", "12345", "1"})
            BANC_ESSAI(ChercheIndex(c, q));
        break;
    }
    }
    return 0;
}
