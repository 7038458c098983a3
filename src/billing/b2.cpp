/*
 * Turns the layout texts into width and alignment tables held in the context, then uses these
 * tables to write fixed-width records. preparerDispositions must run first, because composer,
 * tropLongs and Enregistrement read the tables and not the texts. Layouts are indexed from 0 and
 * fields from 1, so field f of a table is champs[f - 1] of a parse. Field names are not kept in
 * the tables: they are parsed again from definitions() when a message needs one.
 */
#include "billing/b2.h"

#include <algorithm>
#include <charconv>

#include "common/nombres.h"
#include "contexte/contexte.h"

namespace b2 {

const std::array<std::string, NbDispositions>& definitions()
{
    // The position in this array is the layout index t used everywhere else. Each text must end
    // with a comma, since analyser drops what follows the last one.
    static const std::array<std::string, NbDispositions> d = {
        // "000" file header
        "TYPE ENR,2,3,TYPE EMETTEUR,1,2,NO EMETTEUR,2,14,filler,1,6,TYPE DESTINATAIRE,1,2,"
        "NO DEST,2,14,filler,1,6,APPLI,1,2,NOM FICHIER,1,6,DATE CREATION,2,6,NORME CP,1,4,"
        "VERSION B2,1,2,COMPACTAGE,1,1,CRYPTAGE,1,1,ESPACE,1,13,LONGUEUR ENREG,2,3,filler,1,6,"
        "MESSAGE,1,30,ESPACE,1,7,",
        // "1" lot header
        "TYPE ENR,2,1,NO FINESS,2,9,ORIGINE,1,6,NO CAISSE,2,3,NO LOT,2,3,CATEGORIE,1,3,"
        "STATUT JURID,1,2,MF TARIF (MT),1,2,NOM ETABLISSEMENT,1,40,VERSION NORME B2,1,2,"
        "DATE LOT,2,6,ESPACE,1,1,CODE NORME CP,1,2,TOP,1,1,DATE NORME,1,6,UNITE,1,1,FILLER,1,2,"
        "filler,1,3,filler,1,1,filler,1,34,",
        // "2" invoice
        "TYPE ENR,2,1,NO FINESS,2,9,NO SS,1,14,CLE,2,2,RANG BEN,2,3,NO FACT,2,9,NAT OPER,2,1,"
        "NO ENTREE,2,9,GR REG,2,2,ORG GEST,2,3,CENT GEST,2,4,ORI DROITS,2,1,DATE PEC,2,6,"
        "DATE CAS,2,6,ORIG CAS,2,3,REGIME,2,3,NAT ASSUR,2,2,JUSTIF,2,1,DATE HOSP ANT,2,6,"
        "NO AT,2,9,ESPACE,1,1,DATE NAIS,2,6,RANG NAISS,2,1,DATE ENTR,2,6,DATE SORT,2,6,"
        "HEURE,2,2,TYPE CONTRAT,2,2,ZONE MUTUELLE,1,10,",
        // "3" act line
        "TYPE ENR,2,1,NO FINESS,2,9,NO SS,1,14,CLE,2,2,RANG,2,3,NO FACT,2,9,MT,2,2,DMT,2,3,"
        "DEBUT,2,6,FIN,2,6,COD ACT,1,5,qte,2,3,ESPACE,1,1,COEF GL,2,5,ESPACE,1,1,COEF ACT,2,5,"
        "PRIX UNI,2,7,MONTANT,2,8,TAUX,2,3,REMBOUR,2,8,DEPENSE,2,8,TRANSFERT,2,7,"
        "NO PRESCRIPTEUR,1,3,QUALIF,1,1,ESPACE,1,1,MONTANT MUTUELLE,2,7,",
        // "5" invoice totals
        "TYPE ENR,2,1,NO FINESS,2,9,NO SS,1,14,CLE,2,2,RANG,2,3,NO FACT,2,9,NBRE LIGN,2,3,"
        "TOT BASES PH,2,8,TOT REMB/sej PH,2,8,TOT HON,2,8,TOT REMB/hon,2,8,TOT PART ASS,2,8,"
        "TROC-1,2,8,TROC-2,2,8,ESPACE,1,17,MTFPH,2,8,ESPACE,1,6,",
        // "6" lot trailer
        "TYPE ENR,2,1,NO FINESS,2,9,NBRE FACTURES,2,3,NBRE LIGNES,2,4,Z18-21,2,4,Z22-24,2,3,"
        "Z25-33,2,9,Z34-42,2,9,Z43-51,2,9,Z52-54,2,3,Z55,1,1,z56,1,1,z57-60,1,4,z61-96,1,36,"
        "z97-128,1,32,",
        // "999" file trailer
        "TYPE ENR,2,3,TY EM,1,2,NO E,2,14,PG,1,6,TD,1,2,ND,2,14,pgd,1,6,ap,1,2,fichier,1,6,"
        "vol,2,8,esp,1,19,nbre lot,2,3,esp,1,43,",
    };
    return d;
}

std::vector<Champ> analyser(const std::string& def)
{
    std::vector<std::string> morceaux;
    size_t p = 0;
    // An empty piece between two commas is kept, so the pieces after it stay in their name,
    // alignment, width places. "TYPE ENR,2,3,NO LOT,2,3," gives six pieces and two fields.
    for (size_t v; (v = def.find(',', p)) != std::string::npos; p = v + 1)
        morceaux.push_back(def.substr(p, v - p));
    std::vector<Champ> champs;
    for (size_t i = 0; i < morceaux.size(); i += 3) {
        Champ c;
        c.nom = morceaux[i];
        // A field cut short at the end of the text gets 0 for the pieces it lacks, not the default
        // alignment of Champ.
        c.justif = i + 1 < morceaux.size() ? int(valeur(morceaux[i + 1])) : 0;
        c.largeur = i + 2 < morceaux.size() ? int(valeur(morceaux[i + 2])) : 0;
        champs.push_back(std::move(c));
    }
    return champs;
}

int sommeLargeurs(const std::vector<Champ>& champs)
{
    int s = 0;
    for (const auto& c : champs) s += c.largeur;
    return s;
}

std::vector<std::string> preparerDispositions(Contexte& ctx, const std::array<std::string, NbDispositions>& defs)
{
    std::vector<std::string> messages;
    for (int t = 0; t < NbDispositions; ++t) {
        auto champs = analyser(defs[size_t(t)]);
        // The tables hold 28 fields; a longer text keeps its first 28 (and is then reported
        // by the width check when its widths no longer add up).
        if (champs.size() > size_t(MaxChamps)) champs.resize(MaxChamps);
        ctx.facturation.nbChampsB2[size_t(t)] = int(champs.size());
        // Both rows are cleared first so that a layout shorter than the one loaded before leaves
        // no old widths behind its last field.
        ctx.facturation.tabJustifB2[size_t(t)].fill(0);
        ctx.facturation.tabLongueursB2[size_t(t)].fill(0);
        for (size_t f = 0; f < champs.size(); ++f) {
            ctx.facturation.tabJustifB2[size_t(t)][f + 1] = champs[f].justif;
            ctx.facturation.tabLongueursB2[size_t(t)][f + 1] = champs[f].largeur;
        }
    }
    // The sum is taken from the tables, after the cut to 28 fields, so it tests what the records
    // will really use. A layout with a wrong sum stays loaded; it is only reported.
    for (int t = 0; t < NbDispositions; ++t) {
        int somme = 0;
        for (int f = 1; f <= ctx.facturation.nbChampsB2[size_t(t)]; ++f) somme += ctx.facturation.tabLongueursB2[size_t(t)][size_t(f)];
        if (somme != LongueurEnreg)
            messages.push_back("ERREUR DE LONGUEUR " + nombreTexte(int64_t(t)) + nombreTexte(int64_t(somme)));
    }
    return messages;
}

std::string ajuster(const std::string& v, int justif, int largeur)
{
    if (largeur <= 0) return {};
    size_t w = size_t(largeur);
    if (justif == 2) {
        // Zeros go in front and the last w characters are kept: "7" in width 3 becomes "0007",
        // then "007", and "12345" becomes "345".
        std::string s = std::string(w, '0') + v;
        return s.substr(s.size() - w);
    }
    // Any alignment other than 2 comes here: "AB" in width 3 becomes "AB ", and "ABCD" becomes
    // "ABC".
    std::string s = v + std::string(w, ' ');
    return s.substr(0, w);
}

std::string composeEnregB2(Contexte& ctx, int t)
{
    // The values in the context are replaced by their fitted forms. Composing again without
    // changing them gives the same record, because a fitted value has exactly the width of its
    // field.
    return composer(ctx, t, ctx.facturation.tabValeursB2);
}

std::string composer(const Contexte& ctx, int t, std::array<std::string, MaxChamps + 1>& valeurs)
{
    Enregistrement e(ctx, t);
    for (int f = 1; f <= ctx.facturation.nbChampsB2[size_t(t)]; ++f) {
        e.texte(f, valeurs[size_t(f)]);
        // champ returns a view into the buffer of e, so the characters are copied out before e
        // goes away. Values beyond the last field of the layout are left as they were.
        valeurs[size_t(f)].assign(e.champ(f));
    }
    return e.enreg();
}

// Call this before composer on the same values: once fitted, a value no longer exceeds its field
// and nothing would be found.
std::vector<std::string> tropLongs(const Contexte& ctx, int t, const std::array<std::string, MaxChamps + 1>& valeurs)
{
    std::vector<std::string> r;
    std::vector<Champ> champs;
    for (int f = 1; f <= ctx.facturation.nbChampsB2[size_t(t)]; ++f) {
        if (valeurs[size_t(f)].size() <= size_t(std::max(0, ctx.facturation.tabLongueursB2[size_t(t)][size_t(f)]))) continue;
        // The layout text is parsed at the first long value only, so a record that fits costs no
        // parse.
        if (champs.empty()) champs = analyser(definitions()[size_t(t)]);
        r.push_back(size_t(f) <= champs.size() ? rognerChaine(champs[size_t(f) - 1].nom) : std::to_string(f));
    }
    return r;
}

std::string nomChamp(int t, int f)
{
    auto champs = analyser(definitions()[size_t(t)]);
    // A field number outside the layout text comes back as the number itself. t is not checked and
    // must be a valid layout index.
    return f >= 1 && size_t(f) <= champs.size() ? rognerChaine(champs[size_t(f) - 1].nom) : std::to_string(f);
}

Enregistrement::Enregistrement(const Contexte& ctx, int t) : nb_(ctx.facturation.nbChampsB2[size_t(t)])
{
    int p = 0;
    for (int f = 1; f <= nb_; ++f) {
        // Offsets count from 0: in layout 0 the widths 3, 2 and 14 put fields 1, 2 and 3 at 0, 3
        // and 5.
        debut_[size_t(f)] = p;
        largeur_[size_t(f)] = std::max(0, ctx.facturation.tabLongueursB2[size_t(t)][size_t(f)]);
        justif_[size_t(f)] = ctx.facturation.tabJustifB2[size_t(t)][size_t(f)];
        // The empty record is built once, zeros for right-aligned fields and blanks for the
        // others, so that effacer only has to copy it.
        vide_.append(size_t(largeur_[size_t(f)]), justif_[size_t(f)] == 2 ? '0' : ' ');
        p += largeur_[size_t(f)];
    }
    r_ = vide_;
}

} // namespace b2
