/*
 * Turns the values of one case into the text of its block file and into its fixed-width summary
 * record, then writes both with the index entries and the counter record. contenuLu collects the
 * values the reader left in the context; texteDossier and enregFixe turn such values into the two
 * stored forms, cleaning coded ones through propre. enregistrerDossier calls both, then does the
 * writes between the opening and the end of one journal operation. tabBlocs ties a save to the
 * read before it: it supplies the block heads and is compared with the file to notice a save made
 * elsewhere.
 */
#include "casefiles/enregistrement.h"

#include <algorithm>

#include "casefiles/journal.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/masque.h"
#include "casefiles/verrousite.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace {

std::string val(const std::vector<std::string>& v, int k)
{
    // Positions count from 1. Position 0 or one past the end gives an empty text, so a page with
    // fewer values than its rubric list is stored with blanks.
    return k >= 1 && size_t(k) <= v.size() ? v[size_t(k - 1)] : std::string();
}

std::string propre(const std::string& v, char nature)
{
    std::string t = rognerChaine(v);
    // Nature '2' marks a coded rubric: "<12> Label" becomes "12". In a rubric of another nature a
    // '>' is ordinary text and stays.
    if (nature == '2' && t.find('>') != std::string::npos) t = codeSeul(t);
    return t;
}

void placer(std::string& r, dossiers::ChampFixe c, const std::string& v)
{
    // Field positions count from 1: a field at position 82 starts at offset 81.
    r.replace(size_t(c.pos - 1), size_t(c.largeur), aGauche(v, size_t(c.largeur)));
}

} // namespace

ContenuDossier contenuLu(const Contexte& ctx)
{
    const auto& d = ctx.dossiers;
    ContenuDossier c;
    auto page = [](const auto& tab, const std::string& liste) {
        std::vector<std::string> v;
        // The reader's tables are filled from index 1, so table entry k becomes vector entry k -
        // 1.
        for (int k = 1; k <= nbRubriques(liste) && size_t(k) < tab.size(); ++k) v.push_back(tab[size_t(k)]);
        return v;
    };
    c.fiche = page(d.tabFiche, d.rubFiche);
    c.codes = page(d.tabFicheCodes, d.rubCodes);
    c.suite = page(d.tabFicheSuite, d.rubSuite);
    // At least one authorisation is handed over even when nbPC is 0. The table is indexed by
    // rubric, then by authorisation; the result is the other way round.
    for (int j = 1; j <= std::clamp(d.nbPC, 1, 50); ++j) {
        std::vector<std::string> p;
        for (int k = 1; k <= nbRubriques(d.rubPC) && k <= 50; ++k) p.push_back(d.tabPriseEnCharge[size_t(k)][size_t(j)]);
        c.pc.push_back(std::move(p));
    }
    c.memo = d.texteMemo;
    // Unlike the authorisations, the event lines may be none at all.
    for (int j = 1; j <= std::clamp(d.nbEvenements, 0, 20); ++j) {
        std::vector<std::string> l;
        for (int k = 1; k <= nbRubriques(d.rubEvenements) && k <= 50; ++k) l.push_back(d.tabEvenements[size_t(k)][size_t(j)]);
        c.evenements.push_back(std::move(l));
    }
    return c;
}

std::string codeSeul(const std::string& v)
{
    size_t f = v.find('>');
    if (f == std::string::npos) return v;
    // With '>' in first place, f - 1 would wrap round to the largest size_t and substr would
    // return the rest of the text; the code is taken as empty instead. For "<12> Label", f is 3
    // and two characters are kept.
    return f >= 1 ? v.substr(1, f - 1) : std::string();
}

std::string enregFixe(const Contexte& ctx, const ContenuDossier& c, const std::string& ancien)
{
    std::string r(dossiers::tailleFixe, ' ');
    // Offset 81 plus 16 bytes ends at 97, hence the size test. A shorter old record leaves these
    // bytes blank.
    if (ancien.size() >= 97) r.replace(81, 16, ancien.substr(81, 16));
    auto fiche = [&](const char* code) {
        // Position 0 means the rubric list does not have this code; its field in the record then
        // stays blank.
        int k = positionRubrique(ctx.dossiers.rubFiche, code);
        return k ? propre(val(c.fiche, k), natureRubrique(ctx.dossiers.natFiche, k)) : std::string();
    };
    const std::vector<std::string> vide;
    // The record has room for one authorisation: the last of the list, the most recent.
    const std::vector<std::string>& dernier = c.pc.empty() ? vide : c.pc.back();
    auto pc = [&](const char* code) {
        int k = positionRubrique(ctx.dossiers.rubPC, code);
        return k ? propre(val(dernier, k), natureRubrique(ctx.dossiers.natPC, k)) : std::string();
    };
    using namespace dossiers;
    placer(r, fixe::nom, fiche("NOM1"));
    placer(r, fixe::prenom, fiche("PRE1"));
    placer(r, fixe::admission, fiche("DAT1"));
    placer(r, fixe::sortie, fiche("DAT2"));
    placer(r, fixe::naissance, fiche("DAT3"));
    placer(r, fixe::sexe, fiche("SEX1"));
    placer(r, fixe::codePostal, fiche("ADR3"));
    placer(r, fixe::referent, fiche("REF1"));
    placer(r, fixe::section, fiche("ANN1"));
    placer(r, fixe::ter, fiche("TER1"));
    placer(r, fixe::therapeute, fiche("THE2"));
    placer(r, fixe::taxi, fiche("TAX1"));
    placer(r, fixe::debutPC, pc("DAT4"));
    placer(r, fixe::finPC, pc("DAT5"));
    placer(r, fixe::codeExo, pc("MAX1"));
    placer(r, fixe::dateDemande, pc("DAT22"));
    placer(r, fixe::regime, pc("TPA1"));
    placer(r, fixe::caisse, pc("CAI1"));
    placer(r, fixe::centre, pc("CEN1"));
    placer(r, fixe::droits, pc("OVD1"));
    placer(r, fixe::finDroits, pc("DAT6"));
    // The record takes 20 codes at most. texteDossier writes the whole list to the block file.
    for (int k = 1; k <= 20 && k <= nbRubriques(ctx.dossiers.rubCodes); ++k)
        placer(r, fixe::code(k), propre(val(c.codes, k), natureRubrique(ctx.dossiers.natCodes, k)));
    // Stored in capitals here, while the block file keeps the value as typed.
    placer(r, fixe::admissionBG, cp1252::majuscules(fiche("DIA1")));
    return r;
}

std::string texteDossier(const Contexte& ctx, ContenuDossier& c)
{
    using namespace dossiers;
    // Trailing empty care authorisations go; one stays.
    auto pcVide = [](const std::vector<std::string>& p) {
        for (auto& v : p)
            if (!rogner(v).empty()) return false;
        return true;
    };
    while (c.pc.size() > 1 && pcVide(c.pc.back())) c.pc.pop_back();
    // The block then holds at least one entry, and enregistrerDossier can call c.pc.back() without
    // a test.
    if (c.pc.empty()) c.pc.emplace_back();

    // Each new block is built with the one in tabBlocs at hand, so the case must have been read or
    // created before this runs.
    auto tete = [&](int w) { return ctx.dossiers.tabBlocs[size_t(w)]; };
    std::string corps;
    const int nf = nbRubriques(ctx.dossiers.rubFiche), nc = nbRubriques(ctx.dossiers.rubCodes), ns = nbRubriques(ctx.dossiers.rubSuite);
    const int np = nbRubriques(ctx.dossiers.rubPC), ne = nbRubriques(ctx.dossiers.rubEvenements);
    std::string texte(tailleEntete, ' ');
    for (int k = 1; k <= nf; ++k) corps += item(codeRubrique(ctx.dossiers.rubFiche, k), propre(val(c.fiche, k), natureRubrique(ctx.dossiers.natFiche, k)));
    texte += bloc(tete(1), 1, 11, corps, nf);
    // Stands where blocks 4 and 6 put their number of entries, on four digits.
    corps = "0001";
    for (int k = 1; k <= nc; ++k) corps += item(codeRubrique(ctx.dossiers.rubCodes, k), propre(val(c.codes, k), natureRubrique(ctx.dossiers.natCodes, k)));
    texte += bloc(tete(2), 2, 55, corps, nc);
    corps.clear();
    for (int k = 1; k <= ns; ++k) corps += item(codeRubrique(ctx.dossiers.rubSuite, k), propre(val(c.suite, k), natureRubrique(ctx.dossiers.natSuite, k)));
    texte += bloc(tete(3), 3, 13, corps, ns);
    // The reader holds 50 care authorisations and 20 event lines: no more is written.
    if (c.pc.size() > 50) throw ErreurSysteme(err::Debordement, {}, "plus de 50 prises en charge");
    // The values go rubric by rubric, not authorisation by authorisation. With two authorisations
    // the text is "0002", the first rubric's code, its value in each of the two, then the second
    // rubric's code and its two values.
    corps = zeros(int64_t(c.pc.size()), 4);
    for (int k = 1; k <= np; ++k) {
        corps += codeRubrique(ctx.dossiers.rubPC, k);
        for (auto& p : c.pc) corps += valeur4(propre(val(p, k), natureRubrique(ctx.dossiers.natPC, k)));
    }
    texte += bloc(tete(4), 4, 53, corps, np);
    // The memo does not go through propre: its spaces and any '>' are kept as typed.
    texte += bloc(tete(5), 5, 23, item(codeRubrique(ctx.dossiers.rubMemo, 1), c.memo), 1);
    // Blank event lines are not dropped as trailing authorisations are, so they count towards the
    // 20.
    if (c.evenements.size() > 20) throw ErreurSysteme(err::Debordement, {}, "plus de 20 événements");
    corps = zeros(int64_t(c.evenements.size()), 4);
    for (int k = 1; k <= ne; ++k) {
        corps += codeRubrique(ctx.dossiers.rubEvenements, k);
        for (auto& l : c.evenements) corps += valeur4(propre(val(l, k), natureRubrique(ctx.dossiers.natEvenements, k)));
    }
    texte += bloc(tete(6), 6, 25, corps, ne);
    return texte;
}

std::vector<std::string> blocsDe(std::string_view fichier)
{
    std::vector<std::string> r;
    size_t pos = dossiers::tailleEntete;
    // tabBlocs is used from 1 to 7, hence the limit of seven blocks.
    while (r.size() < 7 && pos + 21 <= fichier.size()) {
        int64_t l = valeur(fichier.substr(pos + 7, 5));
        // A length of zero would take the same place again and one past the end would read outside
        // the text. Either ends the walk, so a damaged or cut file gives fewer blocks, which the
        // save then sees as a difference.
        if (l <= 0 || pos + size_t(l) > fichier.size()) break;
        r.emplace_back(fichier.substr(pos, size_t(l)));
        pos += size_t(l);
    }
    return r;
}

bool enregistrerDossier(Contexte& ctx, ContenuDossier& c, const std::function<bool()>& remplacer)
{
    using namespace dossiers;
    const std::string occupe = messageFichierOccupe();
    const int64_t n = valeur(ctx.numDossier);
    // Read once, so that the trailer and the auxil record carry the same moment, even when the
    // text is built a second time further down.
    const DateHeure maintenant = ctx.horloge->maintenant();

    // Blocks, all built before any file is touched: a value that cannot be stored fails here.
    std::string texte = texteDossier(ctx, c);
    texte += remorque("oXU", maintenant);

    // A save while a rebuild runs elsewhere would be lost from its indexes.
    verrousite::Verrou site = verrousite::partage(ctx);
    if (!site) return false;

    // fixe stays locked from its read to its write-back.
    std::unique_ptr<Fichier> fixe;
    reessayer(ctx, occupe, [&] {
        fixe = ctx.fs().ouvrir(cheminFixe(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    });
    // A save of this case cut short on some workstation is finished first.
    journal::reprendre(ctx, fixe.get(), n);
    // Records count from 1 and so do file positions: case 3 starts at 2 * tailleFixe + 1.
    std::string ancien = fixe->lire((n - 1) * tailleFixe + 1, tailleFixe);
    std::string enreg = enregFixe(ctx, c, ancien);

    ctx.dossiers.cheminDossier = cheminBloc(ctx, ctx.numDossier);
    // What the file holds now, read under the writers' clause: another workstation's save
    // since this card read the case is not overwritten behind its back.
    std::string actuel;
    reessayer(ctx, occupe, [&] {
        auto f = ctx.fs().ouvrir(ctx.dossiers.cheminDossier, Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        actuel = f->lire(1, size_t(f->longueur()));
    });
    std::vector<std::string> lus;
    for (int w = 1; w <= ctx.dossiers.nbBlocsTmp && w <= 7; ++w) lus.push_back(ctx.dossiers.tabBlocs[size_t(w)]);
    // The blocks are compared byte for byte; the file's header is left out of the comparison.
    if (blocsDe(actuel) != lus) {
        bool oui = remplacer ? remplacer()
                             : ctx.dlg().message(messageModifieAilleurs(ctx.numDossier),
                                                 vb::YesNo + vb::Exclamation + vb::DefaultButton2, "FICHIER") == vb::Yes;
        // This save has written nothing yet. The locks on fixe and on the site go with their
        // objects.
        if (!oui) return false;
        // The entries to move are those of the case as it stands now.
        const int arret = ctx.dossiers.typeArret;
        // The read must go through the whole case whatever stop the caller had set, and that
        // setting is put back afterwards. It refreshes tabBlocs and tabClesIndex, hence the new
        // text with the fresh heads; the values in c are still the card's.
        ctx.dossiers.typeArret = arretTout;
        reessayer(ctx, occupe, [&] { lireDossier(ctx); });
        ctx.dossiers.typeArret = arret;
        texte = texteDossier(ctx, c) + remorque("oXU", maintenant);
    }
    // The file is replaced whole through a temporary: a failure leaves the old one as it
    // was. What lay past the new trailer stays, as the readers never look there.
    std::string nouveau = texte;
    // With an old file of 5000 bytes and a new text of 4800, the last 200 old bytes are added
    // again.
    if (actuel.size() > nouveau.size()) nouveau += actuel.substr(nouveau.size());

    // The keys that change: the old key's entries zeroed, one entry appended for the new key.
    std::string nouvelles[4] = {{}, val(c.fiche, 1), val(c.pc.back(), 1), val(c.pc.back(), 7)};
    std::vector<journal::Enregistrement::Cle> changees;
    for (int d = 1; d <= 3 && d <= ctx.dossiers.nbInverses; ++d) {
        // Both keys are compared in normalised form: an edit that leaves this form unchanged moves
        // no index entry.
        std::string nouv = normaliser(rogner(nouvelles[d]));
        std::string anc = normaliser(rogner(ctx.dossiers.tabClesIndex[size_t(d)]));
        if (nouv != anc) changees.push_back({d, anc, nouv});
    }
    int ks = positionRubrique(ctx.dossiers.rubFiche, "ANN1");
    // Nature '2' is imposed here, so "<3> Label" gives 3 whatever the rubric's declared nature. A
    // list without ANN1 gives "0".
    std::string section = ks ? std::to_string(valeur(propre(val(c.fiche, ks), '2'))) : "0";
    const std::string aux = enregAuxil(section, maintenant);

    // What is about to be written, recorded before the first write.
    journal::Enregistrement j;
    j.dossier = n;
    j.auxil = aux;
    // Length and fingerprint are those of nouveau, old tail included, since that is what goes into
    // the file.
    j.longueurBloc = int64_t(nouveau.size());
    j.empreinteBloc = journal::empreinte(nouveau);
    j.cles = changees;
    journal::Operation operation(ctx, j);

    reessayer(ctx, occupe, [&] { ctx.fs().ecrireTout(ctx.dossiers.cheminDossier, nouveau); });

    for (const auto& ch : changees) {
        const DefinitionIndex def = definitionIndex(ctx, ch.definition);
        // An entry is the case number on five digits, then the key. With a key of 10, entries are
        // 15 bytes long and start at offsets 0, 15 and 30, which are file positions 1, 16 and 31.
        const size_t t = 5 + def.longueurCle;
        // The old entry must go before the new one is added. Both keys can fall in the same
        // compartment, and the loop below matches on the case number alone, so in the other order
        // it would erase the new entry too.
        if (!ch.ancienne.empty()) {
            reessayer(ctx, occupe, [&] {
                auto f = ctx.fs().ouvrir(cheminCompartiment(ctx, def.dossier, def.compartimentDe(ch.ancienne)),
                                         Acces::LectureEcriture, Partage::VerrouLectureEcriture);
                std::string o = f->lire(1, size_t(f->longueur()));
                for (size_t e = 0; e + t <= o.size(); e += t)
                    if (valeur(std::string_view(o).substr(e, 5)) == n) f->ecrire(int64_t(e) + 1, std::string(t, '0'));
                f->vider();
            });
        }
        if (!ch.nouvelle.empty()) {
            reessayer(ctx, occupe, [&] {
                auto f = ctx.fs().ouvrir(cheminCompartiment(ctx, def.dossier, def.compartimentDe(ch.nouvelle)),
                                         Acces::LectureEcriture, Partage::VerrouLectureEcriture);
                f->ajouter(def.entreeDe(ctx.numDossier, ch.nouvelle));
                f->vider();
            });
        }
    }

    // fixe has been held since before the comparison of the blocks, so another save waits at its
    // opening until this record and the index entries are written.
    fixe->ecrire((n - 1) * tailleFixe + 1, enreg);
    fixe->vider();
    fixe.reset();

    reessayer(ctx, occupe, [&] {
        // Locked against writers alone, unlike the other files written here.
        auto f = ctx.fs().ouvrir(cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
        f->ecrire((n - 1) * tailleAuxil + 1, aux);
        f->vider();
    });
    // Ended after the last write: a save that stops before this point is left for
    // journal::reprendre to finish.
    operation.terminer();

    // What this card wrote is now what it read: a second save of the same card finds its
    // own blocks and moves the index entries from the keys it wrote.
    std::vector<std::string> ecrits = blocsDe(texte);
    for (auto& b : ctx.dossiers.tabBlocs) b.clear();
    // blocsDe counts from 0, tabBlocs from 1.
    for (size_t w = 0; w < ecrits.size(); ++w) ctx.dossiers.tabBlocs[w + 1] = ecrits[w];
    ctx.dossiers.nbBlocsTmp = int(ecrits.size());
    // Kept as entered, not normalised: the next save normalises them itself when it compares.
    for (int d = 1; d <= 3; ++d) ctx.dossiers.tabClesIndex[size_t(d)] = rognerChaine(nouvelles[d]);
    return true;
}

std::string messageModifieAilleurs(const std::string& numDossier)
{
    // The number is shown without its leading zeros: "00042" gives 42.
    return "Le dossier "_w + std::to_string(valeur(numDossier)) +
           " a été enregistré sur un autre poste depuis son ouverture."_w + "\r\n" +
           "Remplacer ses changements par les vôtres ?"_w;
}
