/*
 * Cuts a B2 file into its 128-character records and recomputes each lot's totals from its
 * invoices. controler takes the views made by enregistrements and carries three running sums from
 * record to record, so the order of the records in the file decides which invoices count for which
 * lot. Positions are counted from 0 here, so offset 114 is position 115.
 */
#include "billing/fichierb2.h"

#include "billing/fichiersfac.h"
#include "common/nombres.h"
#include "platform/cp1252.h"

namespace fichierb2 {

// The views point into the caller's buffer, which must outlive them. With 300 bytes, two records
// come out and the last 44 bytes are left out.
std::vector<std::string_view> enregistrements(std::string_view o)
{
    std::vector<std::string_view> r;
    r.reserve(o.size() / LongEnreg);
    for (size_t p = 0; p + LongEnreg <= o.size(); p += LongEnreg) r.push_back(o.substr(p, LongEnreg));
    return r;
}

// An empty file passes, since 0 is a multiple of 128.
bool longueurConforme(std::string_view o) { return o.size() % LongEnreg == 0; }

bool Controle::ecartGrave() const
{
    for (const auto& l : lots)
        if (l.ecart()) return true;
    return false;
}

Controle controler(std::string_view o)
{
    Controle c;
    int64_t s1 = 0, s2 = 0, s3 = 0;
    const std::string fin = "\r\n";
    auto nombre = [](std::string_view c) { return fac::montantB2(c); };
    for (std::string_view e : enregistrements(o)) {
        switch (e[0]) {
        // Clearing on the lot header keeps one lot's invoices out of the next lot's comparison.
        case '1':
            s1 = s2 = s3 = 0;
            break;
        case '5':
            s1 += nombre(e.substr(114, 8));
            s2 += nombre(e.substr(49, 8));
            s3 += nombre(e.substr(81, 8));
            break;
        case '6': {
            LotControle l;
            l.lot = valeur(e.substr(51, 3));
            l.facture = s1;
            l.remboursable = s2;
            l.mutuelle = s3;
            // The trailer's amounts are nine characters wide against eight in the invoice totals,
            // so the numbers are compared, not the text.
            l.ecartFacture = s1 != nombre(e.substr(24, 9));
            l.ecartRemboursable = s2 != nombre(e.substr(33, 9));
            l.ecartMutuelle = s3 != nombre(e.substr(42, 9));
            c.texte += "Lot numéro "_w + nombreTexte(l.lot) + fin;
            c.texte += "Montant total facturé "_w + nombreTexte(s1) + fin;
            c.texte += "Montant remboursable caisse " + nombreTexte(s2) + fin;
            c.texte += "Montant mutuelle " + nombreTexte(s3) + fin;
            c.texte += fin;
            if (l.ecartFacture) c.texte += "Ecart grave type 5 zone 115 et type 6 zone 25" + fin;
            if (l.ecartRemboursable) c.texte += "Ecart grave type 5 zone 50 et type 6 zone 34" + fin;
            if (l.ecartMutuelle) c.texte += "Ecart grave type 5 zone 82 et type 6 zone 43" + fin;
            c.lots.push_back(l);
            break;
        }
        default:
            break;
        }
    }
    return c;
}

} // namespace fichierb2
