/*
 * Works on the loaded grid of a month's attendance, one row per case under a header row: it counts
 * the days of each section, prints the grid with a total row, and values the absences by caisse.
 * The valuation runs from absence: it loads the daily prices, reads the case file of each row with
 * absences into the shared Contexte, picks the care authorisation and the price for that month,
 * and sums by regime and caisse before writing and opening the report. PCEnVigueur depends on the
 * case read last, and GetPJ on LirePJ having run.
 */
#include "attendance/controles.h"

#include <map>

#include "attendance/ecranmois.h"
#include "attendance/fichiermois.h"
#include "casefiles/lecture.h"
#include "common/dates.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"
#include "reftables/tables.h"
#include "contexte/contexte.h"

namespace {

using C = EcranMois::Colonne;

std::string deux(int n) { return zeros(n, 2); }

// The numeric prefix of a cell, rounded as the system rounds a count.
int64_t valeurCellule(std::string_view t)
{
    return arrondi(valeurDecimale(rogner(t)));
}

// A text turned into a number with the workstation's regional settings (a decimal comma,
// a point also taken): an empty or non-numeric text is a type mismatch.
double nombreRegional(std::string_view texte)
{
    std::string_view t = rogner(texte);
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t chiffres = 0;
    bool separateur = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9') ++chiffres;
        else if ((t[i] == ',' || t[i] == '.') && !separateur) separateur = true;
        else break;
    }
    // All of the text must have been used: "12,5" and "12.5" pass, "1.234,5" stops at its second
    // separator and "," has no digit, so both are refused.
    if (chiffres == 0 || i != t.size()) throw ErreurSysteme(err::TypeIncompatible);
    return valeurDecimale(t);
}

// A number turned back into text with the same settings.
std::string texteRegional(double x) { return decimalTexte(x, ','); }

// A day "DD/MM/YYYY" built from its parts, as a date; a two-digit year is read as the
// system reads one. A part that makes no date is a type mismatch.
Date dateDe(std::string_view jj, std::string_view mm, std::string_view aaaa)
{
    auto chiffres = [](std::string_view s) {
        s = rogner(s);
        if (s.empty()) return false;
        for (char c : s)
            if (c < '0' || c > '9') return false;
        return true;
    };
    if (!chiffres(jj) || !chiffres(mm) || !chiffres(aaaa)) throw ErreurSysteme(err::TypeIncompatible);
    Date d{int(valeur(aaaa)), int(valeur(mm)), int(valeur(jj))};
    // The length of the text decides, not its value: "24" is completed to four digits, "0024" is
    // not.
    if (rogner(aaaa).size() <= 2) d.annee = dates::anneeSur4(d.annee, 30);
    if (!dates::valide(d)) throw ErreurSysteme(err::TypeIncompatible);
    return d;
}

Date dateEcran(const std::string& jjmmaaaa)
{
    std::string s = jjmmaaaa;
    // Padding keeps the substr calls below within bounds; a text that is too short then gives a
    // blank part, which dateDe refuses as a type mismatch.
    s.resize(10, ' ');
    return dateDe(std::string_view(s).substr(0, 2), std::string_view(s).substr(3, 2),
                  std::string_view(s).substr(6, 4));
}

std::string maintenantTexte(const Contexte& ctx)
{
    DateHeure m = ctx.horloge->maintenant();
    return deux(m.jour) + "/" + deux(m.mois) + "/" + zeros(m.annee, 4) + " " + deux(m.heure) + ":" +
           deux(m.minute) + ":" + deux(m.seconde);
}


} // namespace

// ---------------------------------------------------------------- Décompte

std::string decompteMois(const Grille& g)
{
    std::map<int64_t, std::pair<int64_t, int64_t>> totaux;
    int64_t n = 0;
    for (int r = 1; r < g.lignes(); ++r) {
        if (rogner(g.texte(r, C::ColNumero)).empty()) continue;
        int64_t p = valeur(g.texte(r, C::ColP)), a = valeur(g.texte(r, C::ColA));
        // Rows without a day counted are left out of n too. Two rows of section 1 with 18 + 2 and
        // 20 + 0 give 40 jours, 38 present, 2 absent and 2 dossiers.
        if (p + a <= 0) continue;
        auto& t = totaux[valeur(g.texte(r, C::ColS))];
        t.first += p;
        t.second += a;
        ++n;
    }
    std::string m;
    for (const auto& [s, t] : totaux) {
        if (s < 1 || (t.first == 0 && t.second == 0)) continue;
        m += "Section " + nombreTexte(s) + " = " + nombreTexte(t.first + t.second) + " jours\r\n";
        m += "Présents "_w + nombreTexte(t.first) + "\r\n";
        m += "Absents " + std::to_string(t.second) + "\r\n";
    }
    m += "\r\nNombre de dossiers = " + std::to_string(n);
    return m;
}

// ---------------------------------------------------------------- Impression

std::string titreImpressionMois(const Contexte& ctx)
{
    DateHeure m = ctx.horloge->maintenant();
    return "Saisie " + ctx.moisCourant + "/" + ctx.anneeCourante + "(" + deux(m.jour) + "-" + deux(m.mois) +
           "-" + zeros(m.annee, 4) + " à "_w + deux(m.heure) + ":" + deux(m.minute) + ":" + deux(m.seconde) +
           ")";
}

void imprimerMois(Contexte& ctx, Grille& mois)
{
    mois.setVisible(false);
    // The print is laid out on a copy: the screen keeps its widths and rows whatever happens,
    // and the print has no cursor highlight.
    Grille g = mois;
    sansSurbrillance(g, g.ligne, g.colonne);
    g.taillePolice = 7;
    for (int c = 0; c < g.colonnes(); ++c) {
        // The first five days get 330 and the later ones 400; a column past ColJour31 that no test
        // names keeps width 0.
        int w = 0;
        if (c <= 1) w = 300;
        else if (c == C::ColDossier) w = 1700;
        else if (c == C::ColNumero) w = 500;
        else if (c == C::ColS) w = 300;
        else if (c <= C::ColJour1 + 4) w = 330;
        else if (c <= C::ColJour31) w = 400;
        g.setLargeurColonne(c, w);
    }
    const std::string titre = titreImpressionMois(ctx);
    int64_t p = 0, a = 0;
    for (int r = 1; r < g.lignes(); ++r) {
        p += valeur(g.texte(r, C::ColP));
        a += valeur(g.texte(r, C::ColA));
    }
    int t = g.lignes();
    g.ajouterLigne();
    const std::string total =
        "Total = " + nombreTexte(p) + " Journées  /  "_w + nombreTexte(a) + " Absences";
    // The same text in each cell from ColS on lets the row's free merge join them into one wide
    // cell.
    for (int c = C::ColS; c < g.colonnes(); ++c) {
        g.setTexte(t, c, total);
        g.cellule(t, c).fond = couleurAD::blanc;
    }
    g.setHauteurLigne(t, 800);
    g.setFusion(Fusion::Libre);
    g.setFusionLigne(t, true);
    try {
        echec::avecImprimante(ctx.dlg(), [&] {
            if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante);
            g.imprimer(*ctx.imprimante, titre, OrientationGrille::Paysage, 200, 500, false);
        });
    } catch (...) {
        // The screen grid was hidden at the start and has to come back on a failure too, before
        // the error goes on to the caller.
        mois.setVisible(true);
        throw;
    }
    ctx.dlg().message("Impression OK", vb::Information);
    mois.setVisible(true);
}

// ---------------------------------------------------------------- absence valuation

ValorisationAbsences::ValorisationAbsences(Contexte& ctx) : tabPJ(1000), ctx_(ctx) {}

std::string ValorisationAbsences::cheminExport() const
{
    return Disque::joindre(ctx_.cheminDonnees, "abs_" + ctx_.moisCourant + "_" + ctx_.anneeCourante + ".txt");
}

void ValorisationAbsences::LirePJ()
{
    const std::string chemin = tables::chemin(ctx_, "nsignal2");
    // Without a table the prices already in tabPJ stay as they are.
    if (!ctx_.fs().estFichier(chemin) || ctx_.fs().longueur(chemin) == 0) return;
    Grille g(0, 5);
    tg::chargerFichier(ctx_.fs(), chemin, g);
    // Rows past the table are emptied, so that a shorter table leaves no price of the last.
    for (size_t j = 1; j < tabPJ.size(); ++j) {
        tabPJ[j] = {};
        int r = int(j) - 1;
        if (r >= g.lignes()) continue;
        for (int c = 0; c < 5; ++c) tabPJ[j][size_t(c)] = c < g.colonnes() ? g.texte(r, c) : std::string();
        int64_t an = valeur(tabPJ[j][1]);
        // An empty or zero year becomes 2000 and 98 becomes 1998; 24 stays as it is and is
        // completed by dateDe.
        if (an == 0) an = 2000;
        else if (an >= 90 && an <= 99) an += 1900;
        tabPJ[j][1] = std::to_string(an);
    }
}

// Gives the price of the first period that holds the day, both ends included, or "" when there is
// none. A failure also gives "", after a box with the last step reached. absence cannot add up an
// empty price, so either case ends the valuation.
std::string ValorisationAbsences::GetPJ(const std::string& jour)
{
    marqueurPJ_ = "A";
    try {
        marqueurPJ_ = "b";
        Date d = dateEcran(jour);
        for (size_t j = 1; j <= 998; ++j) {
            auto& l = tabPJ[j];
            // The first row without a price ends the table; rows after it are not looked at.
            if (rogner(l[4]).empty()) break;
            std::string deb = rognerChaine(l[2]), fin = rognerChaine(l[3]);
            deb.resize(4, ' ');
            fin.resize(4, ' ');
            // Both ends take the year of the row, so a period cannot run over New Year: 0112 to
            // 3101 holds no day.
            Date d1 = dateDe(deb.substr(0, 2), deb.substr(2, 2), l[1]);
            Date d2 = dateDe(fin.substr(0, 2), fin.substr(2, 2), l[1]);
            if (d1 <= d && d <= d2) {
                marqueurPJ_ = "c";
                marqueurPJ_ = "d";
                size_t pt = l[4].find('.');
                if (pt != std::string::npos) l[4][pt] = ',';
                marqueurPJ_ = "h";
                return l[4];
            }
        }
        marqueurPJ_ = "c";
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message("Erreur PJ" + std::to_string(e.numero()) + "\r\n" + marqueurPJ_);
    }
    return {};
}

// Searches from the last authorisation back and returns the first that starts on or before the
// day; its end is not tested. With starts 01012023 and 01012024, the day 15/06/2023 gives 1. 0
// means none, or a start date that could not be read.
int ValorisationAbsences::PCEnVigueur(const std::string& jour)
{
    std::string deb;
    try {
        Date d = dateEcran(jour);
        for (int p = ctx_.dossiers.nbPC; p >= 1; --p) {
            std::string s = ctx_.dossiers.tabPriseEnCharge[15][size_t(p)];
            s.resize(8, ' ');
            deb = s.substr(0, 2) + "/" + s.substr(2, 2) + "/" + s.substr(4, 4);
            if (dateEcran(deb) <= d) return p;
        }
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message(std::to_string(e.numero()) + "   " + "     deb : " + deb);
    }
    return 0;
}

void ValorisationAbsences::ligne(std::vector<std::string> cellules)
{
    cellules.resize(6);
    Grid1.ajouterLigne(std::move(cellules));
}

bool ValorisationAbsences::absence(const Grille& mois)
{
    const std::string mm = ctx_.moisCourant, aaaa = ctx_.anneeCourante;
    struct Groupe {
        std::vector<std::string> dossiers;
        std::string montant;
        int64_t absences = 0, lignes = 0;
    };
    // By regime then caisse, as the tables 0..99 x 0..999 are walked.
    std::map<std::pair<int64_t, int64_t>, Groupe> groupes;
    try {
        marqueur_ = "A";
        LirePJ();
        Grid1 = Grille(0, 6);
        marqueur_ = "b";
        for (int i = 1; i < mois.lignes(); ++i) {
            const std::string n = std::to_string(i);
            // The marker names the step and the row, for the error box: "z2   5" means that row 5
            // had its case file read.
            marqueur_ = "z   " + n;
            int64_t a = valeurCellule(mois.texte(i, C::ColA));
            marqueur_ = "z1   " + n;
            if (a <= 0) continue;
            std::string k = mois.texte(i, C::ColNumero);
            // lireDossier is given only the Contexte, so the case number has to be set there
            // first.
            ctx_.numDossier = zeros(valeur(k), 5);
            ctx_.dossiers.typeArret = arretPriseEnCharge;
            // Giving up on a busy case file ends the whole valuation, so that no total comes out
            // short of a case.
            if (!avecAttenteVerrou(ctx_, [&] { lireDossier(ctx_); }))
                throw ErreurSysteme(err::PermissionRefusee, ctx_.dossiers.cheminDossier);
            marqueur_ = "z2   " + n;
            // The authorisation is looked up on the first day coded F, P, A or G: with "<" up to
            // the 11th and "P" on the 12th, that is the 12th. Without such a day the 1st serves.
            std::string reference = "01/" + mm + "/" + aaaa;
            for (int d = 1; d <= NB_JOURS_AD; ++d) {
                std::string t = cp1252::majuscules(rogner(mois.texte(i, C::ColJour1 + d - 1)));
                if (t == "F" || t == "P" || t == "A" || t == "G") {
                    reference = deux(d) + "/" + mm + "/" + aaaa;
                    break;
                }
            }
            int p = PCEnVigueur(reference);
            marqueur_ = "z3   " + n;
            // A case without an authorisation in force goes to the group 0-0.
            int64_t r = p ? valeur(ctx_.dossiers.tabPriseEnCharge[17][size_t(p)]) : 0;
            int64_t c = p ? valeur(ctx_.dossiers.tabPriseEnCharge[13][size_t(p)]) : 0;
            if (r < 0 || r > 99 || c < 0 || c > 999) throw ErreurSysteme(err::IndiceHorsLimites);
            Groupe& g = groupes[{r, c}];
            g.dossiers.push_back(k);
            marqueur_ = "z4   " + n;
            ++g.lignes;
            marqueur_ = "z5  " + n;
            g.absences += a;
            marqueur_ = "z6   " + n;
            // All absences of the row take the price of the 1st of the month, even when the
            // reference day is later.
            std::string prix = GetPJ("01/" + mm + "/" + aaaa);
            marqueur_ = "z7   " + n;
            // nombreRegional refuses an empty text, so a new group starts at "0".
            if (g.montant.empty()) g.montant = "0";
            marqueur_ = "z8   " + n + "   " + prix;
            marqueur_ = "z83   " + std::to_string(a) + " " + prix;
            marqueur_ = "z84  " + std::to_string(a) + " " + prix;
            // The sum is the same with either separator, since nombreRegional takes both; the
            // change shows only in the marker.
            if (ctx_.cleSite == "BREMAC" && !ExisteMarqueur(ctx_)) {
                size_t v = prix.find(',');
                if (v != std::string::npos) prix[v] = '.';
            }
            marqueur_ = "z85  " + std::to_string(a) + " " + prix;
            // Two absences at 100,5 bring "0" to 201; three more at that price bring it to 502,5.
            g.montant = texteRegional(nombreRegional(g.montant) + nombreRegional(prix) * double(a));
            marqueur_ = "z9   " + n;
        }

        marqueur_ = "c";
        ligne({"Totalisation des absences et valorisation par CAISSES"});
        marqueur_ = "d";
        ligne();
        ligne();
        ligne({"Caisses", "Nombre de Dossiers", "Nbr Absences", "Montant"});
        ligne();
        int64_t totLignes = 0, totAbsences = 0;
        double totMontant = 0;
        for (auto& [rc, g] : groupes) {
            ligne({std::to_string(rc.first) + "-" + std::to_string(rc.second), std::to_string(g.lignes),
                   std::to_string(g.absences), g.montant});
            ligne({"", "", "N°"_w, "Nom", "NIR"});
            // The Contexte holds one case at a time, so each file is read again for the name and
            // the NIR.
            for (const std::string& k : g.dossiers) {
                ctx_.numDossier = zeros(valeur(k), 5);
                ctx_.dossiers.typeArret = arretPriseEnCharge;
                if (!avecAttenteVerrou(ctx_, [&] { lireDossier(ctx_); }))
                    throw ErreurSysteme(err::PermissionRefusee, ctx_.dossiers.cheminDossier);
                // The NIR comes from the last authorisation, which need not be the one that chose
                // the group.
                ligne({"", "", k, ctx_.dossiers.tabFiche[1] + " " + ctx_.dossiers.tabFiche[2],
                       ctx_.dossiers.nbPC >= 1 ? ctx_.dossiers.tabPriseEnCharge[7][size_t(ctx_.dossiers.nbPC)] : std::string()});
            }
            ligne();
            totLignes += g.lignes;
            totAbsences += g.absences;
            totMontant += nombreRegional(g.montant);
        }
        ligne();
        ligne();
        ligne({"TOTAL", std::to_string(totLignes), std::to_string(totAbsences), texteRegional(totMontant)});
        marqueur_ = "e";
        ligne();
        ligne();
        ligne({"imprimé le "_w + maintenantTexte(ctx_)});

        // Saved before the launch, which is given the path; a failed launch leaves the file in
        // place.
        tg::sauver(ctx_.fs(), cheminExport(), Grid1, true);
        marqueur_ = "f";
        marqueur_ = "g";
        if (!ctx_.programmes || !ctx_.programmes->lancer("volen_excel", {ctx_.fs().argumentHote(cheminExport())}))
            throw ErreurSysteme(err::FichierIntrouvable, "volen_excel");
        marqueur_ = "h";
        return true;
    } catch (const MoisEndommage&) {
        // Passed on to the caller, with no box and no false from here.
        throw;
    } catch (const ErreurSysteme& e) {
        ctx_.dlg().message(std::to_string(e.numero()) + "\t" + e.description() + "\r\n" + marqueur_);
        return false;
    }
}
