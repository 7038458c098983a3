#include "billing/historique.h"

#include "attendance/fichiermois.h"
#include "billing/facturecas.h"
#include "billing/regles.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace historique {

namespace {

struct TableFacturable {
    bool t[256] = {};
    TableFacturable()
    {
        for (unsigned char c : std::string_view("PXREGSN")) t[c] = true;
    }
};
const TableFacturable facturables;

int64_t numeroJour(int annee, int mois, int jour) { return int64_t(annee) * 10000 + mois * 100 + jour; }

// The case number of a record (bytes 1-5 by value), read at once when it is digits and
// blanks as the month files hold it.
int64_t numeroEnreg(std::string_view e)
{
    int64_t n = 0;
    size_t i = 0;
    while (i < 5 && e[i] == ' ') ++i;
    size_t debut = i;
    for (; i < 5 && e[i] >= '0' && e[i] <= '9'; ++i) n = n * 10 + (e[i] - '0');
    if (i == debut && i < 5) return valeur(e.substr(0, 5)); // a sign, or nothing readable
    return n;
}

} // namespace

bool codeFacturable(char c) { return facturables.t[static_cast<unsigned char>(c)]; }

void examinerMois(const Fenetre& f, Historique& h, int a, int m, std::string chemin, std::string_view contenu)
{
    if (h.retenu.size() != size_t(f.nbDossiers) + 1) h.retenu.assign(size_t(f.nbDossiers) + 1, 0);
    const size_t indice = h.mois.size();
    h.mois.push_back({a, m, std::move(chemin)});
    // The days of the month that the window holds, all of them most often.
    int jusqua = 31;
    if (numeroJour(a, m, 1) < f.dateDebut || numeroJour(a, m, 31) > f.dateLimite) {
        jusqua = 0;
        while (jusqua < 31) {
            int64_t j = numeroJour(a, m, jusqua + 1);
            if (j > f.dateLimite || j < f.dateDebut) break;
            ++jusqua;
        }
    }
    int64_t k = 0;
    for (size_t p = 0; jusqua > 0 && p + TAILLE_AD <= contenu.size(); p += TAILLE_AD) {
        ++k;
        std::string_view e(contenu.data() + p, TAILLE_AD);
        int64_t n = numeroEnreg(e);
        if (n <= 0 || n > f.nbDossiers || n < f.premier || n > f.dernier) continue;
        // A day the month lacks counts too, so that phase 2 reports it.
        const unsigned char* jours = reinterpret_cast<const unsigned char*>(e.data() + 7);
        for (int d = 0; d < jusqua; ++d)
            if (facturables.t[jours[d]]) {
                h.retenu[size_t(n)] = 1;
                h.lignes.push_back({indice, k, std::string(e)});
                break;
            }
    }
}

void phase1(Contexte& ctx, const Fenetre& f, Historique& h, const std::function<void(int)>& moisLu)
{
    h.retenu.assign(size_t(f.nbDossiers) + 1, 0);
    h.mois.clear();
    h.lignes.clear();
    int rang = 0;
    std::string contenu;
    for (int a = f.anneeDebut; a <= f.anneeFin; ++a)
        for (int m = 1; m <= 12; ++m) {
            const std::string chemin = cheminMois(ctx, a, m);
            contenu.clear();
            bool lu = avecAttenteVerrou(ctx, [&] {
                try {
                    // An empty month (the years before the site's first) is not opened.
                    if (ctx.fs().longueur(chemin) > 0) contenu = ctx.fs().lireTout(chemin);
                } catch (const ErreurSysteme& e) {
                    if (e.numero() != err::FichierIntrouvable) throw;
                    ctx.fs().creerSiAbsent(chemin);
                }
            });
            if (!lu) throw facturation::ArretRun("Patientez Fichier ou Dossier réservé !!! "_w + chemin);
            if (!longueurMoisSaine(int64_t(contenu.size()))) throw MoisEndommage(chemin, int64_t(contenu.size()));
            examinerMois(f, h, a, m, chemin, contenu);
            if (moisLu) moisLu(++rang);
        }
}

std::string messageSection(int64_t n, int mois, int annee)
{
    return "Dossier " + nombreTexte(n) + " Code section non valide mois " + zeros(mois, 2) + "-" + zeros(annee, 4);
}

std::string messageJoursInexistants(int64_t n, int mois, int annee, const std::vector<int>& jours)
{
    std::string t = "Dossier " + nombreTexte(n) + " Jours inexistants non facturés mois "_w + zeros(mois, 2) + "-" +
                    zeros(annee, 4) + " :";
    for (int j : jours) t += nombreTexte(int64_t(j));
    return t;
}

void phase2(const Fenetre& f, Historique& h, const std::function<void(int)>& moisLu)
{
    h.jours.assign(h.retenu.size(), {});
    h.anomalies.assign(h.retenu.size(), {});
    int rang = 0;
    for (const Ligne& l : h.lignes) {
        const Mois& mo = h.mois[l.mois];
        while (moisLu && rang < int(l.mois)) moisLu(++rang);
        const int nbJours = dates::joursDuMois(mo.mois, mo.annee);
        const int64_t i = l.enreg;
        std::string_view e(l.octets);
        int64_t n = numeroEnreg(e);
        if (n <= 0 || n > f.nbDossiers || size_t(n) >= h.retenu.size() || !h.retenu[size_t(n)]) continue;
        int dernierGarde = -1;
        bool sectionSignalee = false;
        std::vector<int> inexistants;
        int64_t s = valeur(e.substr(5, 2));
        if (f.nbSections == 1) s = 1;
        const bool sectionValide = s >= 1 && s <= f.nbSections;
        if (!sectionValide) s = 1;
        const bool retenue = regles::sectionRetenue(f.sectionsRetenues, s);
        const std::string section = zeros(s, 2);
        for (int d = 1; d <= 31; ++d) {
            int64_t j = numeroJour(mo.annee, mo.mois, d);
            if (j > f.dateLimite || j < f.dateDebut) break;
            const char c = e[size_t(7 + d - 1)];
            if (!codeFacturable(c)) continue;
            if (!sectionValide && !sectionSignalee) {
                h.anomalies[size_t(n)].push_back(messageSection(n, mo.mois, mo.annee));
                sectionSignalee = true;
            }
            if (!retenue) continue;
            if (d > nbJours) {
                inexistants.push_back(d);
                continue;
            }
            if (i > 9999)
                throw facturation::ArretRun("Dossier " + nombreTexte(n) + " : ligne " + std::to_string(i) + " du fichier " +
                                            mo.chemin + ", au-delà des 9999 lignes qu'une facture peut désigner"_w);
            const std::string& sec = (c == 'S' || c == 'E') && !f.sectionSansForfait.empty() ? f.sectionSansForfait : section;
            h.jours[size_t(n)] += regles::jourHistorique(sec, Date{mo.annee, mo.mois, d}, c, dernierGarde == d - 1, i);
            dernierGarde = d;
        }
        if (!inexistants.empty())
            h.anomalies[size_t(n)].push_back(messageJoursInexistants(n, mo.mois, mo.annee, inexistants));
    }
    while (moisLu && rang < int(h.mois.size())) moisLu(++rang);
}

} // namespace historique
