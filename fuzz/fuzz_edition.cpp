// The editions' readers: the form's drawing, and the invoice list and act lines of a cycle
// (FAC-B, FAC-C) through the list's load, the bordereaux and the invoices on the form.
#include <cstdint>
#include <fstream>
#include <sstream>

#include "banc.h"
#include "billing/bordereaux.h"
#include "billing/dessin.h"
#include "billing/edition.h"
#include "billing/formulaire.h"
#include "common/echec.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"

namespace {

std::string installe(const char* nom)
{
    std::ifstream f(std::string(QON_SOURCE_DIR) + "/installation/" + nom, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    auto o = banc::texte(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        auto l = dessin::lire(o);
        // Exactly one of the two must come back: a drawing with an error message traps, and so
        // does neither.
        if (l.dessin.has_value() == !l.erreur.empty()) __builtin_trap();
        if (!l.dessin) return 0;
        for (const auto& e : l.dessin->elements)
            if (e.x1 < 0 || e.x1 > l.dessin->largeur || e.y1 < 0 || e.y1 > l.dessin->hauteur) __builtin_trap();
        ImprimanteEnregistree imp;
        BANC_ESSAI(dessin::peindre(imp, *l.dessin, 200, 100));
        return 0;
    }
    Contexte& c = banc::site(true);
    static const std::string dessin = installe("11495.wmf");
    static bool pret = false;
    if (!pret) {
        banc::poser("C:\\QON\\11495.wmf", dessin);
        pret = true;
    }
    for (int i = 1; i <= 26; ++i) c.tabLettres[size_t(i)] = std::string(1, char('A' + i - 1));
    c.cycleCourant = "505";
    // The first byte's upper bits: where FAC-B ends and FAC-C begins, in whole invoices.
    const size_t factures = std::min<size_t>(data[0] >> 1, o.size() / 384);
    banc::poser("D:\\SITE\\factures\\FAC505-B.ABC", o.substr(0, factures * 384));
    banc::poser("D:\\SITE\\factures\\FAC505-C.ABC", o.substr(factures * 384));
    Grille g;
    // If cal3 ends on an exception this value stays, and the input stops at the test below.
    edition::Chargement ch = edition::Chargement::AucuneFacture;
    BANC_ESSAI(ch = edition::cal3(c, g));
    if (ch != edition::Chargement::Pret) return 0;
    // The grid holds one row more than there are invoices.
    if (g.lignes() != int(factures) + 1) __builtin_trap();
    ImprimanteEnregistree imp;
    c.imprimante = &imp;
    edition::Selection s;
    s.grille = &g;
    // site(true) hands back the same Contexte, so parameters set for an earlier input are cleared
    // before these two are set.
    for (int k = 1; k <= 12; ++k) c.tabParamEdition[size_t(k)].valeur.clear();
    c.tabParamEdition[3].valeur = "V";
    c.tabParamEdition[7].valeur = "OUI";
    BANC_ESSAI(bordereaux::cal5(c, s));
    BANC_ESSAI(formulaire::cal6bis(c, s));
    // The printer is local to this call while the Contexte lives on, so the pointer must not
    // outlast it.
    c.imprimante = nullptr;
    return 0;
}
