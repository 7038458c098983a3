#include "billing/historique.h"

#include "attendance/fichiermois.h"
#include "billing/facturecas.h"
#include "billing/regles.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "contexte/contexte.h"

namespace historique {

bool codeFacturable(char c)
{
    switch (c) {
    case 'P': case 'X': case 'R': case 'E': case 'S': case 'G': case 'N': return true;
    default: return false;
    }
}

namespace {

int64_t numeroJour(int annee, int mois, int jour) { return int64_t(annee) * 10000 + mois * 100 + jour; }

} // namespace

void phase1(Contexte& ctx, const Fenetre& f, Historique& h, const std::function<void(int)>& moisLu)
{
    h.retenu.assign(size_t(f.nbDossiers) + 1, 0);
    h.mois.clear();
    int rang = 0;
    for (int a = f.anneeDebut; a <= f.anneeFin; ++a)
        for (int m = 1; m <= 12; ++m) {
            Mois mo;
            mo.annee = a;
            mo.mois = m;
            mo.chemin = cheminMois(ctx, a, m);
            bool lu = avecAttenteVerrou(ctx, [&] {
                if (ctx.fs().estFichier(mo.chemin)) mo.contenu = ctx.fs().lireTout(mo.chemin);
                else ctx.fs().creerSiAbsent(mo.chemin);
            });
            if (!lu) throw facturation::ArretRun("Patientez Fichier ou Dossier réservé !!! "_w + mo.chemin);
            if (!longueurMoisSaine(int64_t(mo.contenu.size()))) throw MoisEndommage(mo.chemin, int64_t(mo.contenu.size()));

            for (size_t p = 0; p + TAILLE_AD <= mo.contenu.size(); p += TAILLE_AD) {
                std::string_view e(mo.contenu.data() + p, TAILLE_AD);
                int64_t n = valeur(e.substr(0, 5));
                if (n == 0 || n > f.nbDossiers || n < f.premier || n > f.dernier || h.retenu[size_t(n)]) continue;
                for (int d = 1; d <= 31; ++d) {
                    int64_t j = numeroJour(a, m, d);
                    if (j > f.dateLimite || j < f.dateDebut) break;
                    // A day the month lacks retains the case too, so that phase 2 reports it.
                    if (codeFacturable(e[size_t(7 + d - 1)])) {
                        h.retenu[size_t(n)] = 1;
                        break;
                    }
                }
            }
            h.mois.push_back(std::move(mo));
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
    for (const Mois& mo : h.mois) {
        const int nbJours = dates::joursDuMois(mo.mois, mo.annee);
        int64_t i = 0;
        for (size_t p = 0; p + TAILLE_AD <= mo.contenu.size(); p += TAILLE_AD) {
            ++i;
            std::string_view e(mo.contenu.data() + p, TAILLE_AD);
            int64_t n = valeur(e.substr(0, 5));
            if (n == 0 || n > f.nbDossiers || n < 0 || !h.retenu[size_t(n)]) continue;
            int dernierGarde = -1;
            bool sectionSignalee = false;
            std::vector<int> inexistants;
            for (int d = 1; d <= 31; ++d) {
                int64_t j = numeroJour(mo.annee, mo.mois, d);
                if (j > f.dateLimite || j < f.dateDebut) break;
                const char c = e[size_t(7 + d - 1)];
                if (!codeFacturable(c)) continue;
                int64_t s = valeur(e.substr(5, 2));
                if (f.nbSections == 1) s = 1;
                if (s < 1 || s > f.nbSections) {
                    if (!sectionSignalee) h.anomalies[size_t(n)].push_back(messageSection(n, mo.mois, mo.annee));
                    sectionSignalee = true;
                    s = 1;
                }
                if (!regles::sectionRetenue(f.sectionsRetenues, s)) continue;
                if (d > nbJours) {
                    inexistants.push_back(d);
                    continue;
                }
                if (i > 9999)
                    throw facturation::ArretRun("Dossier " + nombreTexte(n) + " : ligne " + std::to_string(i) + " du fichier " +
                                                mo.chemin + ", au-delà des 9999 lignes qu'une facture peut désigner"_w);
                std::string sec = (c == 'S' || c == 'E') && !f.sectionSansForfait.empty() ? f.sectionSansForfait
                                                                                           : zeros(s, 2);
                h.jours[size_t(n)] += regles::jourHistorique(sec, Date{mo.annee, mo.mois, d}, c, dernierGarde == d - 1, i);
                dernierGarde = d;
            }
            if (!inexistants.empty())
                h.anomalies[size_t(n)].push_back(messageJoursInexistants(n, mo.mois, mo.annee, inexistants));
        }
        if (moisLu) moisLu(++rang);
    }
}

} // namespace historique
