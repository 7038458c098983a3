/*
 * Builds the fixed-width texts the marking works with and reads them back by position. cleActe
 * assembles a key from an invoice and one of its act lines, the ...Cle functions cut numbers out
 * of that key, and ligneMarquage puts its head into a log entry. lireJournal splits a log into
 * entries and hands each to lireLigne. Nothing but position separates most parts, so a changed
 * width must be changed in the writer and the readers together.
 */
#include "billing/journalmarquage.h"

#include "billing/fichiersfac.h"
#include "common/nombres.h"
#include "contexte/contexte.h"

namespace marquage {

namespace {

// Copies up to n characters from pos and leaves blanks where s ends early, so a short record
// cannot shift what follows it.
std::string champ(std::string_view s, size_t pos, size_t n)
{
    std::string r(n, ' ');
    for (size_t i = 0; i < n && pos + i < s.size(); ++i) r[i] = s[pos + i];
    return r;
}

// YYMMDD to YYYYMMDD, in the century of the price period's year when it has one.
std::string date8(std::string_view aammjj, int64_t anneePeriode)
{
    int yy = int(valeur(aammjj.substr(0, 2)));
    int annee;
    if (anneePeriode >= 1900 && anneePeriode <= 2099) {
        // For a period in 2000 and YY 99 this gives 2099, 99 years off, and the correction below
        // makes it 1999. For a period in 1999 and YY 00, 1900 becomes 2000.
        annee = int(anneePeriode / 100) * 100 + yy;
        // An act of late December or early January in a period of the neighbouring year.
        if (annee - anneePeriode > 50) annee -= 100;
        else if (anneePeriode - annee > 50) annee += 100;
    } else {
        annee = yy < 30 ? 2000 + yy : 1900 + yy;
    }
    return zeros(annee, 4) + std::string(aammjj.substr(2, 4));
}

} // namespace

std::string cleActe(std::string_view f, std::string_view l)
{
    const int64_t annee = valeur(fac::zone(f, fac::entete::CodePeriodePrix).substr(0, 4));
    std::string c;
    c.reserve(LongCle);
    c += date8(champ(l, 43, 6), annee);
    c += '-';
    c += date8(champ(l, 49, 6), annee);
    c += '-';
    c += champ(l, 1, 9);
    c += '-';
    // Cut to five characters so that the parts after it keep the offsets the ...Cle functions
    // read.
    c += zeros(valeur(champ(f, 167, 9)), 5).substr(0, 5);
    c += '-';
    c += champ(f, 0, 5);
    c += '-';
    c += fac::zone(f, fac::entete::NumeroFacture);
    c += '-';
    c += fac::zone(f, fac::entete::TypeFacture);
    return c;
}

int anneeCle(std::string_view c) { return int(valeur(c.substr(0, 4))); }
int moisCle(std::string_view c) { return int(valeur(c.substr(4, 2))); }
int jourDebutCle(std::string_view c) { return int(valeur(c.substr(6, 2))); }
int jourFinCle(std::string_view c) { return int(valeur(c.substr(15, 2))); }
int64_t enregCle(std::string_view c) { return valeur(c.substr(18, 9)); }
int64_t dossierCle(std::string_view c) { return valeur(c.substr(28, 5)); }

std::string ligneMarquage(std::string_view cle, std::string_view avant, Etat etat)
{
    std::string l;
    l.reserve(LongLigne);
    l += cle.substr(0, 6);
    l += aDroiteCoupe(std::to_string(enregCle(cle)), 4);
    l += champ(avant, 0, 38);
    l += cle.substr(0, 17);
    // Takes the place of the key's 18th character; for Marque it is the same '-'.
    l += char(etat);
    return l;
}

std::optional<LigneMarquage> lireLigne(std::string_view e)
{
    // The length is checked first, so the fixed offsets below, up to e[65], lie inside the entry.
    if (e.size() != LongLigne) return std::nullopt;
    LigneMarquage l;
    if (!chiffres(e.substr(0, 6)) || !chiffres(rogner(e.substr(6, 4)))) return std::nullopt;
    l.annee = int(valeur(e.substr(0, 4)));
    l.mois = int(valeur(e.substr(4, 2)));
    l.enreg = valeur(e.substr(6, 4));
    l.avant = std::string(e.substr(10, 38));
    l.debut = std::string(e.substr(48, 8));
    l.fin = std::string(e.substr(57, 8));
    if (l.mois < 1 || l.mois > 12 || l.enreg < 1 || !chiffres(l.debut) || !chiffres(l.fin) || e[56] != '-')
        return std::nullopt;
    switch (e[65]) {
    case '-': l.etat = Etat::Marque; break;
    case 'V': l.etat = Etat::Vide; break;
    case 'A': l.etat = Etat::AutreDossier; break;
    default: return std::nullopt;
    }
    return l;
}

std::optional<std::vector<LigneMarquage>> lireJournal(std::string_view o)
{
    // An empty log passes and gives an empty list, which is not the same as nothing.
    if (o.size() % LongLigne != 0) return std::nullopt;
    std::vector<LigneMarquage> r;
    r.reserve(o.size() / LongLigne);
    for (size_t p = 0; p < o.size(); p += LongLigne) {
        auto l = lireLigne(o.substr(p, LongLigne));
        if (!l) return std::nullopt;
        r.push_back(std::move(*l));
    }
    return r;
}

std::string cheminJournal(const Contexte& ctx, const std::string& cycle)
{
    return ctx.cheminDonnees + "\\inout" + cycle + "." + ctx.extCible;
}

std::string cheminFilemarq(const Contexte& ctx) { return ctx.cheminDonnees + "\\filemarq." + ctx.extCible; }

} // namespace marquage
