#include "billing/historique.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "attendance/fichiermois.h"
#include "billing/facturecas.h"
#include "billing/regles.h"
#include "common/dates.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace historique {

static_assert(std::tuple_size_v<decltype(Ligne::octets)> == TAILLE_AD);

namespace {

constexpr std::string_view codesFacturables = "PXREGSN";
struct TableFacturable {
    bool t[256] = {};
    TableFacturable()
    {
        for (unsigned char c : codesFacturables) t[c] = true;
    }
};
const TableFacturable facturables;

// Whether one of the 31 days of a record holds a billable code: sixteen days compared at
// once (most records of a site's history hold none, and phase 1 looks at them all).
static_assert(TAILLE_AD >= 7 + 31);
bool unJourFacturable(const unsigned char* jours)
{
    using Octets = unsigned char __attribute__((vector_size(16)));
    using Masque = signed char __attribute__((vector_size(16)));
    Octets a, b;
    std::memcpy(&a, jours, 16);
    std::memcpy(&b, jours + 15, 16); // days 16 to 31
    Masque m{};
    for (unsigned char c : codesFacturables) m |= (a == c) | (b == c);
    uint64_t mots[2];
    std::memcpy(mots, &m, 16);
    return (mots[0] | mots[1]) != 0;
}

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

// The days of a record that hold a billable code, and those billed ("F").
struct Masques {
    uint32_t facturables = 0, factures = 0;
};
Masques masques(std::string_view e)
{
    Masques m;
    for (int d = 0; d < 31; ++d) {
        const unsigned char c = static_cast<unsigned char>(e[size_t(7 + d)]);
        if (facturables.t[c]) m.facturables |= 1u << d;
        else if (c == 'F') m.factures |= 1u << d;
    }
    return m;
}

// The cases met twice in one month: each billable day of their records that another of
// their records holds too (billed, or billable in an earlier record) is marked on the
// noted line, so that a day is billed once whatever the number of lines.
void marquerDoublons(Historique& h, std::string_view contenu, const std::vector<int64_t>& doubles, size_t premiereLigne)
{
    for (int64_t n : doubles) {
        std::vector<std::pair<int64_t, Masques>> enregs; // (record number, masks) in file order
        uint32_t factures = 0;
        for (size_t p = h.premierEnreg[size_t(n)]; p + TAILLE_AD <= contenu.size(); p += TAILLE_AD) {
            std::string_view e(contenu.data() + p, TAILLE_AD);
            if (numeroEnreg(e) != n) continue;
            enregs.push_back({int64_t(p / TAILLE_AD) + 1, masques(e)});
            factures |= enregs.back().second.factures;
        }
        uint32_t avant = 0;
        for (const auto& [k, m] : enregs) {
            const uint32_t doublons = m.facturables & (avant | factures);
            avant |= m.facturables;
            if (!doublons) continue;
            for (size_t i = premiereLigne; i < h.lignes.size(); ++i)
                if (h.lignes[i].enreg == k) h.lignes[i].doublons = doublons;
        }
    }
}

// The month files of the scan read ahead, one after the other, by one thread while the scan
// examines the months before. A month that could not be read so is left to the scan, which
// reads it with its waits and messages.
class MoisAnticipes {
public:
    MoisAnticipes(Disque& fs, Fils& fils, const std::vector<std::string>& chemins)
        : fs_(fs), chemins_(chemins), octets_(chemins.size()), etats_(chemins.size(), Attente)
    {
        try {
            if (!chemins_.empty()) fil_ = fils.lancer([this] { travailler(); });
        } catch (const std::system_error&) {
            // No thread to be had: the scan reads every month itself.
        }
    }
    ~MoisAnticipes()
    {
        {
            std::lock_guard l(m_);
            fin_ = true;
        }
        cvFil_.notify_all();
        fil_.attendreFin();
    }
    MoisAnticipes(const MoisAnticipes&) = delete;
    MoisAnticipes& operator=(const MoisAnticipes&) = delete;

    // The bytes of month i (taken in increasing order); false: the scan reads it.
    bool prendre(size_t i, std::string& octets)
    {
        if (!fil_.valide()) return false;
        std::unique_lock l(m_);
        consomme_ = i + 1;
        if (!fait(i)) {
            // The thread reads them in order: it comes to this one soon. Woken once a few
            // months are ready, not for each.
            voulu_ = std::min(i + parReveil, chemins_.size()) - 1;
            reveillerFil(l);
            cvScan_.wait(l, [&] { return fait(voulu_) || etats_[i] == Echec; });
            voulu_ = SIZE_MAX;
        }
        const bool pret = etats_[i] == Pret;
        if (pret) octets.swap(octets_[i]);
        std::string().swap(octets_[i]);
        reveillerFil(l);
        return pret;
    }

private:
    enum Etat : char { Attente, EnCours, Pret, Echec };
    static constexpr size_t fenetre = 32;  // months read ahead of the scan at most
    static constexpr size_t parReveil = 8; // months the scan waits for at once

    bool fait(size_t i) const { return etats_[i] == Pret || etats_[i] == Echec; }
    // The thread, stopped by the window, goes on once half of it is free.
    void reveillerFil(std::unique_lock<std::mutex>& l)
    {
        if (attend_ && suivant_ + fenetre / 2 <= consomme_ + fenetre) {
            attend_ = false;
            cvFil_.notify_one();
        }
    }

    void travailler()
    {
        std::string o;
        for (;;) {
            size_t i;
            {
                std::unique_lock l(m_);
                if (!fin_ && suivant_ < chemins_.size() && suivant_ >= consomme_ + fenetre) {
                    attend_ = true;
                    cvFil_.wait(l, [&] { return fin_ || !attend_; });
                }
                if (fin_ || suivant_ >= chemins_.size()) return;
                i = suivant_++;
                etats_[i] = EnCours;
            }
            o.clear();
            bool lu = false;
            try {
                // An empty month (the years before the site's first) is not opened; once
                // the months hold something, the next is opened at once.
                if (plein_ || fs_.longueur(chemins_[i]) > 0) o = fs_.lireTout(chemins_[i]);
                plein_ = !o.empty();
                lu = true;
            } catch (...) {
                // The scan reads it again and meets what this met.
            }
            bool attendu;
            {
                std::lock_guard l(m_);
                octets_[i].swap(o);
                etats_[i] = lu ? Pret : Echec;
                attendu = voulu_ != SIZE_MAX && (i == voulu_ || !lu);
            }
            if (attendu) cvScan_.notify_one();
        }
    }

    Disque& fs_;
    const std::vector<std::string>& chemins_;
    std::vector<std::string> octets_;
    std::vector<Etat> etats_;
    std::mutex m_;
    std::condition_variable cvFil_, cvScan_;
    size_t suivant_ = 0, consomme_ = 0, voulu_ = SIZE_MAX;
    bool fin_ = false, attend_ = false;
    bool plein_ = false; // the thread's own
    Fils::Tache fil_;
};

} // namespace

bool codeFacturable(char c) { return facturables.t[static_cast<unsigned char>(c)]; }

void examinerMois(const Fenetre& f, Historique& h, int a, int m, std::string chemin, std::string_view contenu)
{
    const size_t taille = size_t(f.nbDossiers) + 1;
    if (h.retenu.size() != taille) h.retenu.assign(taille, 0);
    if (h.moisVu.size() != taille) {
        h.moisVu.assign(taille, -1);
        h.moisDouble.assign(taille, -1);
        h.premierEnreg.assign(taille, 0);
    }
    const size_t indice = h.mois.size();
    const size_t premiereLigne = h.lignes.size();
    std::vector<int64_t> doubles;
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
        if (h.moisVu[size_t(n)] != int32_t(indice)) {
            h.moisVu[size_t(n)] = int32_t(indice);
            h.premierEnreg[size_t(n)] = uint32_t(p);
        } else if (h.moisDouble[size_t(n)] != int32_t(indice)) {
            h.moisDouble[size_t(n)] = int32_t(indice);
            doubles.push_back(n);
        }
        // A day the month lacks counts too, so that phase 2 reports it.
        const unsigned char* jours = reinterpret_cast<const unsigned char*>(e.data() + 7);
        bool garde = false;
        if (jusqua == 31) {
            garde = unJourFacturable(jours);
        } else {
            for (int d = 0; d < jusqua && !garde; ++d) garde = facturables.t[jours[d]];
        }
        if (garde) {
            h.retenu[size_t(n)] = 1;
            Ligne& l = h.lignes.emplace_back();
            l.mois = indice;
            l.enreg = k;
            std::copy(e.begin(), e.end(), l.octets.begin());
        }
    }
    if (!doubles.empty()) marquerDoublons(h, contenu, doubles, premiereLigne);
}

void phase1(Contexte& ctx, const Fenetre& f, Historique& h, const std::function<void(int)>& moisLu)
{
    h.retenu.assign(size_t(f.nbDossiers) + 1, 0);
    h.mois.clear();
    h.lignes.clear();
    h.moisVu.clear(); // the marks name months of this scan only
    int rang = 0;
    std::string contenu;
    std::vector<std::string> chemins;
    for (int a = f.anneeDebut; a <= f.anneeFin; ++a)
        for (int m = 1; m <= 12; ++m) chemins.push_back(cheminMois(ctx, a, m));
    MoisAnticipes avance(ctx.fs(), ctx.fils, chemins);
    for (int a = f.anneeDebut; a <= f.anneeFin; ++a)
        for (int m = 1; m <= 12; ++m) {
            const size_t i = size_t((a - f.anneeDebut) * 12 + m - 1);
            const std::string& chemin = chemins[i];
            contenu.clear();
            if (!avance.prendre(i, contenu)) {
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
            }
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

std::string messageJoursDoubles(int64_t n, int mois, int annee, const std::vector<int>& jours)
{
    std::string t = "Dossier " + nombreTexte(n) + " Jours déjà portés sur une autre ligne non facturés mois "_w +
                    zeros(mois, 2) + "-" + zeros(annee, 4) + " :";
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
        std::string_view e(l.octets.data(), l.octets.size());
        int64_t n = numeroEnreg(e);
        if (n <= 0 || n > f.nbDossiers || size_t(n) >= h.retenu.size() || !h.retenu[size_t(n)]) continue;
        int dernierGarde = -1;
        bool sectionSignalee = false;
        std::vector<int> inexistants, doubles;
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
            if (l.doublons & (1u << (d - 1))) {
                doubles.push_back(d);
                continue;
            }
            if (i > 9999)
                throw facturation::ArretRun("Dossier " + nombreTexte(n) + " : ligne " + std::to_string(i) + " du fichier " +
                                            mo.chemin + ", au-delà des 9999 lignes qu'une facture peut désigner"_w);
            const std::string& sec = (c == 'S' || c == 'E') && !f.sectionSansForfait.empty() ? f.sectionSansForfait : section;
            std::string& jours = h.jours[size_t(n)];
            if (jours.empty()) jours.reserve(31 * regles::LongJour); // a month's at once
            regles::ajouterJourHistorique(jours, sec, Date{mo.annee, mo.mois, d}, c, dernierGarde == d - 1, i);
            dernierGarde = d;
        }
        if (!inexistants.empty())
            h.anomalies[size_t(n)].push_back(messageJoursInexistants(n, mo.mois, mo.annee, inexistants));
        if (!doubles.empty()) h.anomalies[size_t(n)].push_back(messageJoursDoubles(n, mo.mois, mo.annee, doubles));
    }
    while (moisLu && rang < int(h.mois.size())) moisLu(++rang);
}

} // namespace historique
