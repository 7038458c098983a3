/*
 * Cuts a return file into fixed-size blocks, joins the blocks back into records ended by "@", and
 * sends the print and trace lines to two callbacks. decouper supplies the blocks that editer
 * walks; editer gathers text until an end block, then hands it to one Edition that lives for the
 * whole call. In the synthesis a record shows little on its own: lot, invoice and person are
 * remembered from earlier records, and amounts wait until a 990 record prints and adds them up, so
 * the order of the records decides what a line shows.
 */
#include "billing/noemie.h"


#include "billing/fichiersfac.h"
#include "common/montants.h"
#include "common/nombres.h"
#include "platform/cp1252.h"

namespace noemie {

namespace {

// Positions count from 1; what lies past the end of a short record reads as blanks.
std::string champ(std::string_view r, int pos, int n) { return fac::zone(r, {pos, n}); }


std::string montant(int64_t c) { return montants::motif(c, "# ### ##0.00"); }

// Writes v over l from column pos, counted from 1. What would pass the end of l is dropped, so a
// print line keeps its width.
void poser(std::string& l, size_t pos, std::string_view v)
{
    for (size_t i = 0; i < v.size() && pos - 1 + i < l.size(); ++i) l[pos - 1 + i] = v[i];
}

struct Entree {
    int64_t centimes;
    // 'N' marks an amount to subtract; whatever else stands here, a blank included, counts as a
    // settlement.
    char signe;
};

class Edition {
public:
    Edition(Mode m, const std::string& nomRetour, const Sortie& s) : mode_(m), nomRetour_(nomRetour), s_(s) {}

    void fichier(const std::string& texte)
    {
        // Records end at each "@"; what follows the last one is no record.
        size_t debut = 0;
        for (size_t p = texte.find('@'); p != std::string::npos; debut = p + 1, p = texte.find('@', debut)) {
            // An end block added by decouper already ends with "@" and editer appends another,
            // which leaves an empty record here.
            if (p == debut) continue;
            std::string r = texte.substr(debut, p - debut);
            if (mode_ == Mode::Totale) totale(r);
            else if (mode_ == Mode::Synthese) synthese(r);
        }
    }

    // The counter in front of the list lines: "1" for the first file, then " 2", " 3"...
    std::string numero() const { return n_ == 1 ? "1" : nombreTexte(n_); }
    int64_t n() const { return n_; }

private:
    void imprimer(const std::string& l) { if (s_.imprimer) s_.imprimer(l); }
    void lister(const std::string& l) { if (s_.liste) s_.liste(numero() + "  " + l); }

    void totale(const std::string& r)
    {
        const std::string type = r.substr(0, 3);
        if (type == "080" || type == "100" || type == "999") imprimer("");
        // substr(3) would throw on a record shorter than 3 characters, hence the length test.
        imprimer(type + "-" + (r.size() > 3 ? r.substr(3) : std::string()));
        if (type == "080") imprimer("");
        if (type == "999") {
            imprimer("");
            imprimer(std::string(113, '-'));
        }
    }

    void totauxLot()
    {
        imprimer("");
        if (lotRegul_ != 0) imprimer("Total du lot :  REGULATION  = " + montant(lotRegul_));
        imprimer("Total du lot :  REGLEMENT   = " + montant(lotRegle_));
        imprimer("");
        // Regulations are summed as negative amounts, so the difference is a plain addition: -1200
        // and 5000 centimes give 3800.
        if (lotRegul_ != 0) imprimer(std::string(17, ' ') + "Difference  = " + montant(sommeBornee(lotRegul_, lotRegle_)));
        imprimer("");
        imprimer("");
        imprimer(std::string(74, '-'));
    }

    void totauxCaisse()
    {
        // The caisse sums are not reset between files, so each 999 record prints the running total
        // up to that point. Without a positive settlement sum nothing is printed, not even the
        // regulations.
        if (caisseRegle_ <= 0) return;
        if (caisseRegul_ != 0) imprimer("Total Caisse :  REGULATION  = " + montant(caisseRegul_));
        imprimer("Total Caisse :  REGLEMENT   = " + montant(caisseRegle_));
        imprimer("");
        if (caisseRegul_ != 0)
            imprimer(std::string(16, ' ') + "Difference  = " + montant(sommeBornee(caisseRegul_, caisseRegle_)));
    }

    // Runs at a 990 record, once the invoice's entries are all gathered. Each entry is printed and
    // added to the lot, caisse and invoice sums in the same pass, so an invoice that is not
    // printed is not in the totals either.
    void details()
    {
        for (const Entree& e : entrees_) {
            imprimer(ligneDetail(lot_, facture_, identite_, nom_, beneficiaire_, e.signe, e.centimes));
            if (e.signe == 'N') {
                lotRegul_ = sommeBornee(lotRegul_, -e.centimes);
                caisseRegul_ = sommeBornee(caisseRegul_, -e.centimes);
                net_ = sommeBornee(net_, -e.centimes);
            } else {
                lotRegle_ = sommeBornee(lotRegle_, e.centimes);
                caisseRegle_ = sommeBornee(caisseRegle_, e.centimes);
                net_ = sommeBornee(net_, e.centimes);
            }
        }
        // Closes the gate tested at 990: a second 990 with no 220 in between neither prints nor
        // adds the same entries again.
        d_ = 0;
        // With a single entry the net would only repeat the line above. Entries of 5000 and 1200
        // 'N' give a difference line of 3800 centimes.
        if (entrees_.size() >= 2) {
            imprimer(ligneDifference(net_));
            imprimer(std::string(88, '-'));
        }
    }

    void synthese(const std::string& r)
    {
        const std::string type = champ(r, 1, 3);
        if (type == "000") {
            const int64_t ref = valeur(champ(r, 62, 4));
            std::string titre;
            if (ref == 900) titre = "REJETS ";
            else if (ref == 930) titre = "ARL ";
            else if (ref == 572 || ref == 573) titre = "REMBOURSEMENTS ";
            if (!titre.empty()) {
                titre += "Fichier " + nomRetour_;
                imprimer(titre);
                lister(titre);
            } else {
                lister("????????????,");
            }
            imprimer("");
            imprimer("Destinataire ....... " + rognerChaine(champ(r, 6, 14)));
            imprimer("Grand régime caisse  "_w + champ(r, 12, 5));
            imprimer("Date ............... " + champ(r, 56, 6));
            imprimer("Référence .......... "_w + champ(r, 62, 4));
            t_ = 0;
        } else if (type == "020" || type == "040" || type == "150" || type == "160" || type == "210") {
            lister(type);
        } else if (type == "070") {
            lister(type);
            imprimer("Date du virement ... " + champ(r, 6, 6));
        } else if (type == "080") {
            // A lot has no closing record of its own: the next 080, or the final 999, prints its
            // totals. This must come before the sums are cleared and before lot_ changes. t_ is
            // zero when no 220 has come since the last 000 or 080, which keeps the first lot from
            // printing totals for nothing before it.
            if (t_ != 0) totauxLot();
            lotRegul_ = lotRegle_ = 0;
            imprimer("");
            imprimer("Début du lot numéro  "_w + champ(r, 12, 3) + " en date du " + champ(r, 6, 6));
            lister(type + "  lot no " + champ(r, 12, 3));
            imprimer("");
            lot_ = champ(r, 12, 3);
            t_ = 0;
        } else if (type == "100") {
            facture_ = champ(r, 6, 9);
            lister(type + "  facture " + facture_);
        } else if (type == "110") {
            identite_ = champ(r, 6, 13) + " " + champ(r, 19, 2);
            nom_ = rognerChaine(champ(r, 22, 25));
            lister(type + "  " + identite_ + "   " + nom_);
        } else if (type == "120") {
            beneficiaire_ = rognerChaine(champ(r, 13, 25)) + " " + rognerChaine(champ(r, 38, 15));
            // A 120 record opens a new set of entries; the 220 records that follow add to it until
            // 990 handles them.
            entrees_.clear();
            net_ = 0;
            d_ = 0;
            lister(type + "   " + beneficiaire_);
        } else if (type == "220") {
            entrees_.push_back({valeur(champ(r, 36, 8)), champ(r, 55, 1)[0]});
            // Both take the amount of the latest 220, not a sum: d_ decides whether 990 prints the
            // invoice, t_ whether the lot's totals are printed.
            d_ = t_ = valeur(champ(r, 47, 8));
            lister(type);
        } else if (type == "290") {
            imprimer("Compte rendu          Facture n° : "_w + facture_);
            lister(type);
        } else if (type == "990") {
            lister(type);
            if (d_ >= 1) details();
        } else if (type == "999") {
            lister(type);
            if (t_ != 0) totauxLot();
            totauxCaisse();
            imprimer("999 " + std::string(60, '-'));
            imprimer("");
            imprimer("");
            ++n_;
        }
    }

    Mode mode_;
    std::string nomRetour_;
    // Held by reference, so the Sortie must outlive the Edition; in editer both last for the call.
    const Sortie& s_;
    int64_t n_ = 1;
    std::string lot_, facture_, identite_, nom_, beneficiaire_;
    std::vector<Entree> entrees_;
    int64_t d_ = 0, t_ = 0;
    int64_t lotRegul_ = 0, lotRegle_ = 0, caisseRegul_ = 0, caisseRegle_ = 0, net_ = 0;
};

} // namespace

Blocs decouper(std::string_view o)
{
    Blocs b;
    for (size_t p = 0; p < o.size(); p += LongBloc) b.blocs.emplace_back(o.substr(p, LongBloc));
    if (o.size() % LongBloc != 0) {
        b.complete = true;
        std::string& dernier = b.blocs.back();
        // The partial block has at most 127 characters, so the "0" fits. For 300 characters the
        // third block holds 44, then "0" and 83 "9". The block added after it starts with "999",
        // which is what makes editer process the text.
        dernier += '0';
        dernier.resize(LongBloc, '9');
        b.blocs.push_back(std::string(LongBloc - 1, '9') + "@");
    }
    return b;
}

std::string messageAnomalie()
{
    return "Grave anomalie !!!\r\nCe fichier n'est pas un multiple de 128\r\nIl manquera surement des règlements\r\n"
           "Une impression partielle sera effectuée.\r\n"
           "Retourner chercher le NOEMIE pour avoir la totalité des règlements\r\n"
           "Attention la transmission NOEMIE recommencera au début"_w;
}

Mode mode(std::string_view reponse)
{
    const std::string m = cp1252::majuscules(rogner(reponse));
    if (m == "T") return Mode::Totale;
    if (m == "S") return Mode::Synthese;
    return Mode::Aucune;
}

void editer(const std::vector<std::string>& blocs, Mode m, const std::string& nomRetour, const Sortie& s)
{
    Edition e(m, nomRetour, s);
    auto lister = [&](const std::string& l) { if (s.liste) s.liste(l); };
    std::string texte;
    for (size_t k = 0; k < blocs.size(); ++k) {
        const std::string& b = blocs[k];
        const std::string_view debut = std::string_view(b).substr(0, 5);
        // Tested before the cases on the first character, since these openings also start with '0'
        // or '1'. An opening block is kept whole, its first characters being the record type, and
        // it replaces any text gathered so far.
        if (debut == "000CP" || debut == "10B10") {
            texte = b + "@";
            lister("Début fichier numéro "_w + nombreTexte(e.n()));
        } else if (!b.empty() && b[0] == '0') {
            // The leading '0' only says that the record goes on in the next block; it is removed
            // and no "@" is added, so the pieces join up.
            texte += b.substr(1);
        } else if (!b.empty() && b[0] == '1') {
            // The last "@" is sought so that earlier ones in the block still separate their
            // records, while the filling after it is dropped: "1ABC@  " adds "ABC@".
            const size_t at = b.rfind('@');
            if (at == std::string::npos || at == 0) {
                // Kept whole rather than lost, and said.
                texte += b.substr(1) + "@";
                lister("Bloc" + nombreTexte(int64_t(k + 1)) + " : fin d'enregistrement sans @, gardée entière"_w);
            } else {
                texte += b.substr(1, at - 1) + "@";
            }
        } else if (b.substr(0, 3) == "999") {
            // The end block is itself a record: added after a text that ends with "@", its first
            // three characters give the 999 that prints the closing totals. It must therefore be
            // appended before fichier runs.
            texte += b + "@";
            lister("FIN 999");
            e.fichier(texte);
        }
    }
}

std::string ligneDetail(const std::string& lot, const std::string& facture, const std::string& identite,
                        const std::string& nom, const std::string& beneficiaire, char signe, int64_t centimes)
{
    std::string l(110, ' ');
    poser(l, 1, aGauche(lot, 3));
    // Going through the number drops leading zeros: "000012345" is printed as 12345, set to the
    // right in columns 5 to 13.
    poser(l, 5, aDroiteCoupe(std::to_string(valeur(facture)), 9));
    poser(l, 16, aGauche(identite, 16));
    poser(l, 34, aGauche(nom, 23));
    poser(l, 59, aGauche(beneficiaire, 37));
    // Index 97 is column 98, just before the amount in columns 99 to 110.
    l[97] = signe;
    // The amount is passed as it was read, its direction being held in signe alone, so the minus
    // has to come from the pattern.
    poser(l, 99, aDroiteCoupe(montants::motif(centimes, signe == 'N' ? "-# ### ##0.00" : "# ### ##0.00"), 12));
    return l;
}

std::string ligneDifference(int64_t centimes)
{
    std::string l(110, ' ');
    poser(l, 87, "Différence "_w);
    // Same columns as the amount in ligneDetail, so that the net stands under the entries it sums
    // up.
    poser(l, 99, aDroiteCoupe(montant(centimes), 12));
    return l;
}

} // namespace noemie
