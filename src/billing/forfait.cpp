/*
 * Parses the dated table of daily charges and looks up the amount for a day. lire accepts the
 * table whole or not at all, charger stores the result in the context, and montant relies on the
 * increasing dates that lire has enforced.
 */
#include "billing/forfait.h"

#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/dialogues.h"
#include "platform/erreurs.h"

namespace forfait {

std::string chemin(const Contexte& ctx) { return ctx.cheminAppli + "\\forfait.txt"; }

namespace {

// Runs of blanks and tabs count as one separator, and those at either end give no empty field.
std::vector<std::string> champs(const std::string& ligne)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && (ligne[i] == ' ' || ligne[i] == '\t')) ++i;
        size_t j = i;
        while (j < ligne.size() && ligne[j] != ' ' && ligne[j] != '\t') ++j;
        if (j > i) r.push_back(ligne.substr(i, j - i));
        i = j;
    }
    return r;
}

// Nine characters at most keep the amount well within the range of the later stoll.
bool montantLisible(const std::string& s) { return s.size() <= 9 && chiffres(s); }

} // namespace

Lecture lire(const std::string& texte)
{
    Lecture l;
    size_t debut = 0;
    int numero = 0;
    while (debut < texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos) fin = texte.size();
        std::string ligne = texte.substr(debut, fin - debut);
        debut = fin + 1;
        // Counted before blank and comment lines are skipped, so the number in the message is the
        // line's place in the text.
        ++numero;
        if (!ligne.empty() && ligne.back() == '\r') ligne.pop_back();
        auto c = champs(ligne);
        if (c.empty() || c[0][0] == ';') continue;
        std::optional<Date> d = c.size() == 2 ? dates::lireJJMMAAAA(c[0]) : std::nullopt;
        // d is empty unless the line has exactly two fields, so c[1] is read only when it exists.
        // The comparison is strict: a repeated date is refused like an earlier one.
        if (!d || !montantLisible(c[1]) || (!l.periodes.empty() && !(l.periodes.back().debut < *d))) {
            l.periodes.clear();
            l.erreur = "Table du forfait journalier : ligne "_w + std::to_string(numero) +
                       " incorrecte (date JJMMAAAA croissante et montant en centimes)";
            return l;
        }
        l.periodes.push_back({*d, std::stoll(c[1])});
    }
    return l;
}

void charger(Contexte& ctx)
{
    // Cleared first, so a missing or damaged file leaves no earlier amounts in use.
    ctx.facturation.tabForfaits.clear();
    const std::string c = chemin(ctx);
    if (!ctx.fs().estFichier(c)) return;
    Lecture l = lire(ctx.fs().lireTout(c));
    if (!l.erreur.empty()) {
        ctx.dlg().message(l.erreur + "\r\n" + c, vb::Exclamation);
        return;
    }
    ctx.facturation.tabForfaits = std::move(l.periodes);
}

// With periods starting on 1 January and 1 July, a day in March takes the first amount, and 1 July
// itself already takes the second. The early exit needs the table in date order.
std::optional<int64_t> montant(const std::vector<Periode>& table, const Date& jour)
{
    std::optional<int64_t> r;
    for (const auto& p : table) {
        if (jour < p.debut) break;
        r = p.centimes;
    }
    return r;
}

} // namespace forfait
