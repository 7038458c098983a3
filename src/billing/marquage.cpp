/*
 * Marks the invoiced days in the attendance month files with 'F' and prepares the guide for the
 * next cycle. marquer locks the guide before it reads the invoices, turns their act lines into
 * keys, sorts them, and patches the month files one by one, with a log of what the records held.
 * It then writes the current and the next guide slot, reports on screen and printer, and copies
 * the month files to the cycle's backup folder. A run of reminders skips the marking and the log
 * but still updates the guide, reports and copies.
 */
#include "billing/marquage.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "attendance/fichiermois.h"
#include "billing/destinations.h"
#include "billing/fichiersfac.h"
#include "billing/guidefac.h"
#include "billing/journalmarquage.h"
#include "common/echec.h"
#include "common/nombres.h"
#include "contexte/contexte.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/imprimante.h"

namespace marquage {

namespace {

const std::string CRLF = "\r\n";

std::string deux(int n) { return zeros(n, 2); }

// The guide held for the whole run: a second marking meets it and is refused.
std::unique_ptr<Fichier> prendreGuide(Contexte& ctx)
{
    using horloge = std::chrono::steady_clock;
    // attenteVerrouMs bounds the wait. The clock is compared after a failed attempt, so there is
    // at least one attempt even with a wait of 0, and a change of the system time does not affect
    // a steady clock.
    auto limite = horloge::now() + std::chrono::milliseconds(ctx.presences.attenteVerrouMs);
    for (;;) {
        try {
            return ctx.fs().ouvrir(guidefac::chemin(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        } catch (const ErreurSysteme& e) {
            // Only a refused lock is worth another try; other errors, and a refusal past the
            // limit, go to the caller.
            if (e.numero() != err::PermissionRefusee || horloge::now() >= limite) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

std::string slot(Fichier& g, int cycle)
{
    std::string s = g.lire(guidefac::positionSlot(cycle), guidefac::TailleSlot);
    // If the guide ends before the slot does, the blanks give it full width, which the access to
    // its first character and the lot reads depend on.
    s.resize(guidefac::TailleSlot, ' ');
    return s;
}

// One key and what became of it.
struct Acte {
    std::string cle;
    std::string numero; // invoice number
    std::string regimeCaisse;
    int jours = 0;
    std::string raison; // empty when marked
};

std::string descriptionCle(const std::string& cle)
{
    return "Dossier " + cle.substr(28, 5) + " enreg." + nombreTexte(enregCle(cle)) + " mois " + cle.substr(0, 6) +
           " jours " + cle.substr(6, 2) + " à "_w + cle.substr(15, 2);
}

} // namespace

std::string dossierSauvegarde(const Contexte& ctx, const std::string& cycle)
{
    // The trailing backslash is dropped first so that it is not doubled: root X:\, extCible abc
    // and cycle 612 give X:\vbabc612.
    std::string r = destinations::racineSite(ctx).racine;
    if (!r.empty() && r.back() == '\\') r.pop_back();
    return r + "\\vb" + ctx.extCible + cycle;
}

// The order matters: the refusals come first, then a check of the month files, then the writes.
// Month files are changed before the guide, so a run stopped while marking has not yet put its
// mark on the slot. refus and an empty cycle return with termine false; FinProgramme is thrown for
// states that must not go on.
Resultat marquer(Contexte& ctx, const Ecran& ecran)
{
    Resultat res;
    auto& dlg = ctx.dlg();
    auto& fs = ctx.fs();
    auto statut = [&](const std::string& t) {
        if (ecran.statut) ecran.statut(t);
    };
    ctx.cycleCourant = ctx.tabParamEdition[5].valeur;
    const std::string cycle = rognerChaine(ctx.tabParamEdition[5].valeur);
    auto refus = [&](const std::string& m) {
        dlg.message(m);
        ctx.etatEcran = 11;
        return res;
    };
    // The cycle names files: digits only.
    if (!chiffres(cycle)) return refus(guidefac::messageNonAutorise(cycle));
    // Bounded before the cast so that a large cycle number cannot overflow int; 99999 is then
    // tested against the guide like another cycle.
    const int numCycle = int(std::min<int64_t>(valeur(cycle), 99999));
    // Cycle 500 has no slot: its days are marked and the guide is left alone.
    const bool avecGuide = numCycle != 500;
    if (avecGuide && numCycle < guidefac::PremierCycle) return refus(guidefac::messageNonAutorise(cycle));

    std::unique_ptr<Fichier> guide;
    try {
        // Taken for cycle 500 too: there the guide is not written, but its lock still keeps out a
        // second marking.
        guide = prendreGuide(ctx);
    } catch (const ErreurSysteme& e) {
        if (e.numero() != err::PermissionRefusee) throw;
        return refus(echec::messageOccupe() + guidefac::chemin(ctx) + CRLF +
                     "Un marquage est en cours sur un autre poste : attendez qu'il soit terminé."_w);
    }
    if (avecGuide) {
        // Positions count from 1, so a slot starting past the file's length does not exist and the
        // cycle is refused.
        if (guidefac::positionSlot(numCycle) > guide->longueur()) return refus(guidefac::messageNonAutorise(cycle));
        // A cycle already marked gives a message and the run goes on.
        if (guide->lire(guidefac::positionSlot(numCycle), 1) == "M") dlg.message(guidefac::messageDejaMarque(cycle));
    }

    res.detail = Grille(1, 8, 1, 0);
    for (int c = 0; c < 8; ++c) res.detail.setLargeurColonne(c, 1300);
    {
        const char* titres[] = {"Dossier", "Mois", "Enreg.", "Du", "Au", "Jours", "Facture", "Etat"};
        for (int c = 0; c < 8; ++c) res.detail.setTexte(0, c, titres[c]);
    }

    const std::string cheminB = guidefac::cheminFacture(ctx, cycle, 'B');
    const std::string cheminC = guidefac::cheminFacture(ctx, cycle, 'C');
    std::vector<std::string> tabB, tabC;
    try {
        // A pre-billing run of another workstation holds them while it writes them.
        fac::surReserve(ctx, [&] { tabB = fac::lireEnregistrements(ctx, cheminB, fac::LongFacture); });
        fac::surReserve(ctx, [&] { tabC = fac::lireEnregistrements(ctx, cheminC, 128); });
    } catch (const ErreurSysteme& e) {
        if (e.numero() != fac::ErrLongueurEnreg) throw;
        return refus("Erreur très grave fichier "_w + e.chemin() + "  " + e.detail());
    }
    if (tabB.empty()) {
        dlg.message("Cycle de facturation numéro "_w + cycle + CRLF + "Rien à marquer "_w, vb::Information, "FACTURATION ");
        return res;
    }
    Sablier sablier(*ctx.avancement);
    ctx.avancement->montrerBarre(int(tabB.size()));

    const int nbRangs = std::min(ctx.nbTeletrans, guidefac::MaxRangs);
    const std::string cheminM = guidefac::cheminFacture(ctx, cycle, 'M');
    fac::surReserve(ctx, [&] {
        // The existence test comes first, so an absent FAC-M means no reminder run instead of an
        // open error.
        res.rappel = fs.estFichier(cheminM) && fs.ouvrir(cheminM, Acces::Lecture)->lire(1, 6) == "RAPPEL";
    });

    // Stays empty for a reminder run, which makes the later loops over it do nothing.
    std::vector<Acte> actes;
    if (!res.rappel) {
        int nonRappels = 0;
        for (size_t k = 0; k < tabB.size(); ++k) {
            const std::string& f = tabB[k];
            if (k % 64 == 0) {
                statut("Marquage facture " + std::to_string(k + 1) + " sur " + std::to_string(tabB.size()));
                ctx.avancement->valeurBarre(int(k + 1));
                ctx.avancement->rafraichir();
            }
            if (f[383] == 'R') continue;
            // Counted before the Passe test: a cycle is taken for reminders when each of its
            // invoices has 'R', not when none has a Passe of 1.
            ++nonRappels;
            if (valeur(fac::zone(f, fac::entete::Passe)) != 1) continue;
            int64_t premiere = valeur(fac::zone(f, fac::entete::PremiereLigne));
            int64_t derniere = valeur(fac::zone(f, fac::entete::DerniereLigne));
            for (int64_t a = premiere; a <= derniere; ++a) {
                // Refusing here is still without effect on the month files, as marking starts
                // after the whole list is built.
                if (a < 1 || a > int64_t(tabC.size()))
                    return refus("Erreur très grave fichier "_w + cheminC + CRLF + "Ligne d'acte "_w + std::to_string(a) +
                                 " absente (facture " + fac::zone(f, fac::entete::NumeroFacture) + ")");
                const std::string& l = tabC[size_t(a - 1)];
                // The same nine characters become the record number in the key; 0 would point at
                // no record.
                if (valeur(l.substr(1, 9)) == 0) {
                    dlg.message("Anomalie très grave "_w + telephoneSupport(ctx), vb::Critical);
                    throw FinProgramme("marquage");
                }
                actes.push_back({cleActe(f, l), fac::zone(f, fac::entete::NumeroFacture), f.substr(0, 5), 0, {}});
            }
        }
        if (nonRappels == 0) {
            dlg.message("Pour information : il s'agit de rappels ");
            res.rappel = true;
        }
    }
    // Keys start with YYYYMMDD, so sorting brings the acts of a month together for the loop below,
    // and equal keys keep their invoice order.
    std::stable_sort(actes.begin(), actes.end(), [](const Acte& a, const Acte& b) { return a.cle < b.cle; });

    if (!res.rappel) {
        // Every month file the keys need, checked before any is written.
        std::map<std::string, std::string> mois; // YYYYMM -> path
        for (const Acte& a : actes)
            mois.emplace(a.cle.substr(0, 6), cheminMois(ctx, anneeCle(a.cle), moisCle(a.cle)));
        std::string defauts;
        for (const auto& [m, chemin] : mois) {
            std::string d;
            if (!fs.estFichier(chemin)) d = "Fichier ou répertoire "_w + chemin + " absent.";
            else if (int64_t l = fs.longueur(chemin); l == 0)
                d = "Le mois de " + m + "." + ctx.extCible + " est vide !";
            else if (!longueurMoisSaine(l)) d = "Erreur très grave fichier "_w + chemin + "  " + std::to_string(l);
            // Collected and shown in one box, so that one run names all the months to put right.
            if (!d.empty()) defauts += d + CRLF;
        }
        if (!defauts.empty()) {
            dlg.message(defauts + "Marquage abandonné : aucun mois n'a été marqué."_w, vb::Critical, "Facturation");
            throw FinProgramme("marquage");
        }

        ctx.avancement->montrerBarre(int(actes.size()));
        std::string journal;
        journal.reserve(actes.size() * LongLigne);
        size_t i = 0;
        while (i < actes.size()) {
            // [i, j) is the run of acts with the same YYYYMM: keys 20050228..., 20050301... and
            // 20050315... give a group of one, then a group of two.
            size_t j = i;
            while (j < actes.size() && actes[j].cle.compare(0, 6, actes[i].cle, 0, 6) == 0) ++j;
            const std::string chemin = mois.at(actes[i].cle.substr(0, 6));
            statut("Marquage " + actes[i].cle.substr(4, 2) + "/" + actes[i].cle.substr(0, 4));
            ctx.avancement->valeurBarre(int(j));
            ctx.avancement->rafraichir();
            // Read, patched and written back under one lock, so that what another workstation
            // types into the month in the meantime waits for it and is kept. The month is
            // taken again whole while another workstation holds it: nothing of it is written
            // before the lock is had, so its log lines say what the records held before.
            std::string journalMois;
            // Working copy of the group; actes itself is updated after the lock has been had and
            // the month written.
            std::vector<Acte> faits;
            int jours = 0;
            try {
                fac::surReserve(
                    ctx,
                    [&] {
                        // The function can run again from the top, so its results are reset first;
                        // otherwise log lines and day counts could be doubled.
                        journalMois.clear();
                        faits.assign(actes.begin() + long(i), actes.begin() + long(j));
                        jours = 0;
                        FichierMois f(fs, chemin, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
                        std::vector<EnregAD> lus = f.lireTout();
                        // lus stays as read and is compared with v at the end, so that just the
                        // changed records are written back.
                        std::vector<EnregAD> v = lus;
                        for (Acte& a : faits) {
                            const int64_t r = enregCle(a.cle);
                            // Record numbers count from 1. Those over 9999 are skipped too, since
                            // the log has four characters for them.
                            if (r < 1 || r > int64_t(v.size()) || r > 9999) {
                                a.raison = "enregistrement au-delà de la fin du mois"_w;
                                journalMois += ligneMarquage(a.cle, {}, Etat::Vide);
                                continue;
                            }
                            EnregAD& e = v[size_t(r - 1)];
                            if (rogner(e.octets).empty()) {
                                a.raison = "enregistrement vide";
                                journalMois += ligneMarquage(a.cle, {}, Etat::Vide);
                                continue;
                            }
                            // The record belongs to another case, so it is left alone; its content
                            // goes to the log as found.
                            if (e.numero() != dossierCle(a.cle)) {
                                a.raison = "enregistrement du dossier"_w + nombreTexte(e.numero());
                                journalMois += ligneMarquage(a.cle, e.octets, Etat::AutreDossier);
                                continue;
                            }
                            // Logged before setCode, which changes the record. When two acts share
                            // a record, the second entry already shows the first one's 'F'.
                            journalMois += ligneMarquage(a.cle, e.octets, Etat::Marque);
                            // Both ends count: days 5 to 7 give three marks. A day that already
                            // had 'F' is counted again.
                            for (int d = jourDebutCle(a.cle); d <= jourFinCle(a.cle); ++d) {
                                if (d < 1 || d > NB_JOURS_AD) continue;
                                e.setCode(d, 'F');
                                ++a.jours;
                                ++jours;
                            }
                        }
                        // k is an index and ecrire takes a record number from 1, the same shift as
                        // r - 1 above.
                        for (size_t k = 0; k < v.size(); ++k)
                            if (v[k].octets != lus[k].octets) f.ecrire(int64_t(k) + 1, v[k]);
                    });
            } catch (const MoisEndommage& e) {
                dlg.message(e.message(), vb::Critical, "Facturation");
                throw FinProgramme("marquage");
            }
            // Taken over once surReserve has returned, so an attempt that was interrupted adds
            // nothing to the totals.
            journal += journalMois;
            res.joursMarques += jours;
            for (size_t k = 0; k < faits.size(); ++k) actes[i + k] = faits[k];
            i = j;
        }
        // Holds skipped acts as well as marked ones, in key order.
        fac::surReserve(ctx, [&] { fs.ecrireTout(cheminJournal(ctx, cycle), journal); });

        for (const Acte& a : actes) {
            if (!a.raison.empty()) res.sautees.push_back({a.cle, a.raison});
            res.detail.ajouterLigne({a.cle.substr(28, 5), a.cle.substr(4, 2) + "/" + a.cle.substr(0, 4),
                                     std::to_string(enregCle(a.cle)),
                                     a.cle.substr(6, 2) + "/" + a.cle.substr(4, 2) + "/" + a.cle.substr(0, 4),
                                     a.cle.substr(15, 2) + "/" + a.cle.substr(13, 2) + "/" + a.cle.substr(9, 4),
                                     std::to_string(a.jours), a.numero, a.raison.empty() ? "marqué"_w : a.raison});
        }
    }

    // Next first lots.
    statut("Mise à jour fichier guidefac"_w);
    std::string textesRangs;
    if (avecGuide) {
        // -1 stands for a rank without invoices; 0 could not, as it can be read as a lot number.
        std::vector<int64_t> dernierLot(size_t(nbRangs) + 1, -1);
        for (const std::string& f : tabB) {
            if (f[383] == 'R' || valeur(fac::zone(f, fac::entete::Passe)) != 1) continue;
            int64_t r = valeur(fac::zone(f, fac::entete::RangDestination));
            if (r < 1 || r > nbRangs) continue;
            // The largest lot: a destination whose invoices came back after another one
            // may have numbered its lots again from the guide.
            dernierLot[size_t(r)] = std::max(dernierLot[size_t(r)], valeur(fac::zone(f, fac::entete::Lot)));
        }
        std::string actuel = slot(*guide, numCycle);
        // Changes the first character alone; the rest of the slot, with its first lots, is written
        // back as read.
        actuel[0] = 'M';
        guide->ecrire(guidefac::positionSlot(numCycle), actuel);
        // A slot of the next cycle already there keeps its mark and any larger first lot
        // (a renumbering of the teletransmission screen is never undone).
        const bool suivantExiste = guidefac::positionSlot(numCycle + 1) <= guide->longueur();
        const std::string existant = suivantExiste ? slot(*guide, numCycle + 1) : guidefac::slotVide();
        // Built from an empty slot: just the mark and the first lots of ranks 1 to nbRangs are
        // filled in.
        std::string suivant = guidefac::slotVide();
        if (guidefac::estMarque(existant)) suivant[0] = 'M';
        for (int t = 1; t <= nbRangs; ++t) {
            // Highest lot 12 gives 13. A rank without invoices goes on from this cycle's first
            // lot: 8 gives 9.
            int64_t lot = dernierLot[size_t(t)] >= 0 ? dernierLot[size_t(t)] + 1 : guidefac::premierLot(actuel, t) + 1;
            // With 13 computed and 20 already in the next slot, 20 is kept.
            lot = std::max<int64_t>(lot, guidefac::premierLot(existant, t));
            // Three characters: past 999 the numbering starts again from 1.
            if (lot > 999) lot = 1;
            guidefac::ecrirePremierLot(suivant, t, int(lot));
            res.prochainsLots.push_back(int(lot));
            auto p = [&](int k) { return destinations::parametre(ctx, t, k); };
            textesRangs += "Tiers-payant " + p(3) + CRLF + "Section " + p(2) + CRLF + "Caisse " + p(9) + CRLF +
                           "---> " + nombreTexte(lot) + CRLF;
        }
        guide->ecrire(guidefac::positionSlot(numCycle + 1), suivant);
    }

    ctx.avancement->cacherBarre();
    const DateHeure m = ctx.horloge->maintenant();
    // Month first here: 15 March 2005 gives 03-15-2005, whereas aujourdhui below, for the printed
    // page, gives 15-03-2005.
    const std::string filemarq = deux(m.mois) + "-" + deux(m.jour) + "-" + zeros(m.annee, 4);
    fac::surReserve(ctx, [&] { fs.ecrireTout(cheminFilemarq(ctx), filemarq); });

    std::string& t = res.texte;
    if (res.joursMarques > 0) t += std::to_string(res.joursMarques) + " actes marqués"_w + CRLF;
    std::vector<std::string> lignesSautees;
    for (const auto& s : res.sautees) lignesSautees.push_back(descriptionCle(s.cle) + " : " + s.raison);
    if (!res.sautees.empty()) {
        t += "ATTENTION : " + std::to_string(res.sautees.size()) + " acte(s) non marqué(s) :"_w + CRLF;
        for (const auto& l : lignesSautees) t += l + CRLF;
        t += "Ces jours n'ont pas été marqués : vérifiez-les avant la prochaine facturation."_w + CRLF + CRLF;
    } else {
        t += "OK pour prochaine facturation" + CRLF + CRLF;
    }
    t += "Veuillez noter sur votre cahier de bord :" + CRLF + "Le numéro du cycle "_w + CRLF +
         "Les prochains premiers numéros de lots !!!! "_w + CRLF + textesRangs;
    // Shown before printing, so a printer failure does not hold back the report.
    if (ecran.rapport) ecran.rapport(t);

    const std::string aujourdhui = deux(m.jour) + "-" + deux(m.mois) + "-" + zeros(m.annee, 4);
    echec::avecImprimante(dlg, [&] {
        // Raised as a system error so that avecImprimante gets a missing printer in the same form
        // as a failing one.
        if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
        Imprimante& p = *ctx.imprimante;
        p.setTaille(10);
        for (int k = 0; k < 10; ++k) p.imprimer("!!!");
        p.imprimer();
        p.imprimer(ctx.extCible + "    Marquage terminé le "_w + aujourdhui + "   Prochain cycle-repère "_w +
                   nombreTexte(int64_t(numCycle) + 1));
        if (res.joursMarques > 0) {
            p.imprimer();
            p.imprimer(nombreTexte(int64_t(res.joursMarques)) + " Actes ");
        }
        if (!lignesSautees.empty()) {
            p.imprimer();
            p.imprimer("ATTENTION :" + nombreTexte(int64_t(lignesSautees.size())) + " acte(s) non marqué(s)"_w);
            for (const auto& l : lignesSautees) p.imprimer(l);
        }
        p.imprimer();
        p.imprimer("Prochains premiers numéros de lots"_w);
        p.imprimer(textesRangs);
        p.imprimer();
        for (int k = 0; k < 10; ++k) p.imprimer("!!!");
        p.finDocument();
    });

    if (!res.rappel) {
        std::string r = dlg.saisie("Voulez vous imprimer le détail des actes marqués"_w, {}, "NON");
        if (cp1252::majuscules(rognerChaine(r)) == "OUI") {
            echec::avecImprimante(dlg, [&] {
                if (!ctx.imprimante) throw ErreurSysteme(err::Imprimante, {}, "aucune imprimante");
                res.detail.imprimer(*ctx.imprimante,
                                    "MARQUAGE  cycle " + cycle + "  " + nombreTexte(int64_t(res.joursMarques)) + " Actes ",
                                    OrientationGrille::Portrait, 100, 500);
            });
        }
    }

    // The month files as they now stand, copied beside the data root for this cycle.
    const std::string dossier = dossierSauvegarde(ctx, cycle);
    fs.creerDossiers(dossier);
    dlg.message("Sauvegarde dans le répertoire "_w + dossier);
    int derniere = ctx.derniereAnnee;
    // An act may fall in a year after derniereAnnee; with 2004 there and an act of 2005, the copy
    // runs to 2005.
    for (const Acte& a : actes) derniere = std::max(derniere, anneeCle(a.cle));
    std::vector<std::pair<std::string, std::string>> copies;
    for (int annee = 1998; annee <= derniere; ++annee)
        for (int mm = 1; mm <= 12; ++mm) {
            std::string source = cheminMois(ctx, annee, mm);
            // Months without a file are passed over, so the range of years need not be complete.
            if (!fs.estFichier(source)) continue;
            copies.emplace_back(std::move(source), dossier + "\\AD" + zeros(annee, 4) + deux(mm) + "." + ctx.extCible);
        }
    // Flushed as a batch (one flush of the folder, not one per month); a file held elsewhere
    // has the whole copy made again, which changes nothing of the copies already made.
    fac::surReserve(ctx, [&] { fs.copierTous(copies); });

    // Comes after the copies and while the guide is still held, so it is not reached when a copy
    // fails.
    fac::surReserve(ctx, [&] { guidefac::viderPreFac(ctx); });
    guide.reset(); // held to the end: a second marking is refused while this one runs
    res.termine = true;
    std::string fin = "Maquage terminé"_w;
    if (!res.sautees.empty())
        fin += CRLF + "ATTENTION : " + std::to_string(res.sautees.size()) +
               " acte(s) non marqué(s), voir le compte rendu."_w;
    dlg.message(fin);
    return res;
}

} // namespace marquage
