/*
 * Makes an action that writes to several files recoverable: what it will write is stored first,
 * and what was cut short is completed later. Operation keeps the text made by composer in an open
 * file until terminer deletes it. reprendre goes through the files left in that folder, parses
 * each with lire and passes the result to finir, which picks the routine for its kind. Those
 * routines look at what is on disk to decide what is still to be written. A parsed record is
 * deleted only after its routine has returned, so a failure midway leaves it for another pass.
 */
#include "casefiles/journal.h"

#include <cctype>
#include <set>

#include "casefiles/enregistrement.h"
#include "casefiles/lecture.h"
#include "casefiles/magasin.h"
#include "casefiles/verrousite.h"
#include "common/nombres.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "contexte/contexte.h"

namespace journal {

namespace {

// lire compares this line exactly, so changing it makes records already on disk unreadable, and
// reprendre then leaves them where they are.
constexpr std::string_view Entete = "QON JOURNAL 1";
// The order is that of the enum Genre: composer indexes this table with the enum value and lire
// casts the index found back to it, so both must change together.
const char* const Genres[] = {"ENREGISTREMENT", "CREATION", "FIN"};

// An empty key would leave an empty word that lire refuses. "-" cannot be mistaken for a key,
// since cleValide admits only letters and digits.
std::string cleTexte(const std::string& c) { return c.empty() ? "-" : c; }

bool chiffres(std::string_view s, size_t min, size_t max)
{
    if (s.size() < min || s.size() > max) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A normalised key: letters A-Z and digits only.
bool cleValide(std::string_view s)
{
    if (s.empty() || s.size() > 9999) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Splits at each blank and keeps empty words, so two blanks in a row change the word count and the
// strict size tests in lire refuse the line.
std::vector<std::string_view> mots(std::string_view l)
{
    std::vector<std::string_view> r;
    size_t i = 0;
    // The bound includes l.size(): an empty line still gives one empty word, which is why lire may
    // read m[0] without a test, and a trailing blank gives a last empty word.
    while (i <= l.size()) {
        size_t j = l.find(' ', i);
        if (j == std::string_view::npos) j = l.size();
        r.push_back(l.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

} // namespace

std::string composer(const Enregistrement& e)
{
    const std::string fin = "\r\n";
    std::string t = std::string(Entete) + fin;
    t += "GENRE " + std::string(Genres[int(e.genre)]) + fin;
    // The month's record has no case of its own; lire refuses a DOSSIER line there and requires
    // one in the two other kinds.
    if (e.genre != Enregistrement::Genre::FinMois) t += "DOSSIER " + dossiers::numero(e.dossier) + fin;
    if (e.genre == Enregistrement::Genre::Enregistrement) {
        // The width must stay 11: lire accepts this line only at 17 characters, 6 for the word and
        // its blank and 11 for the value.
        t += "AUXIL " + aGauche(e.auxil, 11) + fin;
        static const char* hex = "0123456789ABCDEF";
        std::string h(16, '0');
        // The lowest four bits go to the last place, so the text reads from the highest digit down
        // with its leading zeros: 0x2F gives fourteen zeros, then 2F. lire insists on all 16
        // digits.
        for (int i = 0; i < 16; ++i) h[size_t(15 - i)] = hex[(e.empreinteBloc >> (4 * i)) & 0xF];
        t += "BLOC " + std::to_string(e.longueurBloc) + " " + h + fin;
        for (const auto& c : e.cles)
            t += "CLE " + std::to_string(c.definition) + " " + cleTexte(c.ancienne) + " " + cleTexte(c.nouvelle) + fin;
    }
    // Written whatever the kind, but lire accepts these lines only in a "FIN" record, so the list
    // must be empty for a save or a creation.
    for (const auto& p : e.presences)
        t += "PRESENCE " + dossiers::numero(p.dossier) + " " + p.premier + " " + p.dernier + fin;
    // The closing line shows that the text is whole: a record cut before it is refused by lire.
    return t + "FIN" + fin;
}

std::optional<Enregistrement> lire(std::string_view o)
{
    std::vector<std::string_view> lignes;
    size_t i = 0;
    while (i < o.size()) {
        size_t j = o.find("\r\n", i);
        if (j == std::string_view::npos) return std::nullopt; // every line ends in CR LF
        lignes.push_back(o.substr(i, j - i));
        i = j + 2;
    }
    // Three lines are the least possible: heading, kind and closing line. A month's record without
    // any attendance passes with just these.
    if (lignes.size() < 3 || lignes[0] != Entete || lignes.back() != "FIN") return std::nullopt;
    Enregistrement e;
    auto g = mots(lignes[1]);
    if (g.size() != 2 || g[0] != "GENRE") return std::nullopt;
    int genre = -1;
    for (int k = 0; k < 3; ++k)
        if (g[1] == Genres[k]) genre = k;
    if (genre < 0) return std::nullopt;
    e.genre = Enregistrement::Genre(genre);
    bool dossier = false, auxil = false, bloc = false;
    // Only the lines between the kind and the closing one. They may come in any order, but one
    // that is unknown, malformed or foreign to the kind refuses the whole record, so nothing is
    // finished from a half-understood text.
    for (size_t k = 2; k + 1 < lignes.size(); ++k) {
        std::string_view l = lignes[k];
        auto m = mots(l);
        if (m[0] == "DOSSIER" && m.size() == 2 && chiffres(m[1], 5, 5) && !dossier &&
            e.genre != Enregistrement::Genre::FinMois) {
            e.dossier = valeur(m[1]);
            dossier = e.dossier > 0;
            if (!dossier) return std::nullopt;
        } else if (l.substr(0, 6) == "AUXIL " && l.size() == 17 && !auxil &&
                   e.genre == Enregistrement::Genre::Enregistrement) {
            // Taken from the raw line and not from its words, because the value may contain blanks
            // that must come back unchanged.
            e.auxil = std::string(l.substr(6));
            auxil = true;
        } else if (m[0] == "BLOC" && m.size() == 3 && chiffres(m[1], 1, 12) && m[2].size() == 16 && !bloc &&
                   e.genre == Enregistrement::Genre::Enregistrement) {
            e.longueurBloc = valeur(m[1]);
            uint64_t h = 0;
            for (char c : m[2]) {
                int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
                if (v < 0) return std::nullopt;
                // Each digit pushes the earlier ones up by four bits, so the 16 digits required
                // above fill the 64 bits exactly. Small letters are refused, as composer writes
                // capitals.
                h = h << 4 | uint64_t(v);
            }
            e.empreinteBloc = h;
            bloc = true;
        } else if (m[0] == "CLE" && m.size() == 4 && chiffres(m[1], 1, 1) && e.genre == Enregistrement::Genre::Enregistrement) {
            Enregistrement::Cle c;
            c.definition = int(valeur(m[1]));
            if (c.definition < 1 || c.definition > 3) return std::nullopt;
            // Pairs each word with the field it fills; "-" leaves the field empty, the form in
            // which the record holds the absence of a key.
            for (auto [mot, cible] : {std::pair{m[2], &c.ancienne}, std::pair{m[3], &c.nouvelle}}) {
                if (mot == "-") continue;
                if (!cleValide(mot)) return std::nullopt;
                *cible = std::string(mot);
            }
            // One line per index definition: a second one for the same number would leave two
            // versions of its keys.
            for (const auto& autre : e.cles)
                if (autre.definition == c.definition) return std::nullopt;
            e.cles.push_back(std::move(c));
        } else if (m[0] == "PRESENCE" && m.size() == 4 && chiffres(m[1], 5, 5) && chiffres(m[2], 8, 8) &&
                   chiffres(m[3], 8, 8) && e.genre == Enregistrement::Genre::FinMois) {
            Enregistrement::Presence p{valeur(m[1]), std::string(m[2]), std::string(m[3])};
            if (p.dossier < 1) return std::nullopt;
            e.presences.push_back(std::move(p));
        } else {
            return std::nullopt;
        }
    }
    if (e.genre != Enregistrement::Genre::FinMois && !dossier) return std::nullopt;
    // A save cannot be finished without its counter record and the length and fingerprint of its
    // block file, while the key lines are optional since a save may change no key.
    if (e.genre == Enregistrement::Genre::Enregistrement && !(auxil && bloc)) return std::nullopt;
    return e;
}

uint64_t empreinte(std::string_view o)
{
    // The product wraps modulo 2^64, as the algorithm intends. Bytes are taken unsigned so that
    // accented characters are not sign-extended, and empty input returns this starting value.
    // Records on disk hold the result, so the computation must not change.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : o) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string dossier(const Contexte& ctx) { return Disque::joindre(ctx.cheminDonnees, "dossier0\\journal"); }

// ---------------------------------------------------------------- the record of an action

Operation::Operation(Contexte& ctx, const Enregistrement& e) : ctx_(ctx)
{
    const std::string d = dossier(ctx);
    if (!ctx.fs().estDossier(d)) ctx.fs().creerDossiers(d);
    const std::string texte = composer(e);
    // Workstation, process and a counter make the name, so that workstations with different
    // numbers do not meet on one file. The extension added below is the one reprendre lists.
    const std::string debut = "P" + std::to_string(ctx.numPoste) + "_" + Disque::identifiantProcessus() + "_";
    // A name of this process may remain from an action that did not end: the next one.
    for (int k = 0;; ++k) {
        try {
            f_ = ctx.fs().creerTenu(Disque::joindre(d, debut + std::to_string(k) + "." + ctx.extCible), texte);
            return;
        } catch (const ErreurSysteme& x) {
            // Only a name already taken leads to the next number; any other error reaches the
            // caller before its action has written anything. The search ends after number 1000.
            if (x.numero() != err::FichierExistant || k >= 1000) throw;
        }
    }
}

// Defined here because journal.h only declares Fichier, and the unique_ptr needs the whole type to
// destroy it.
Operation::~Operation() = default;

void Operation::terminer()
{
    if (f_) ctx_.fs().supprimerTenu(std::move(f_));
}

// ---------------------------------------------------------------- finishing a record

namespace {

// The reader's outputs of the card being saved, kept while another case is read.
class ReaderGarde {
public:
    // Copies are needed because lireDossier overwrites ctx.dossiers in place. The destructor puts
    // them back even when the finishing throws, which matters since reprendre catches system
    // errors and carries on.
    explicit ReaderGarde(Contexte& ctx) : ctx_(ctx), etat_(ctx.dossiers), num_(ctx.numDossier) {}
    ~ReaderGarde()
    {
        ctx_.dossiers = std::move(etat_);
        ctx_.numDossier = std::move(num_);
    }

private:
    Contexte& ctx_;
    EtatDossiers etat_;
    std::string num_;
};

// The entries of case n in one index made to agree with its key k: none in the buckets of
// the keys a and b, one, for k, in k's bucket.
void accorderIndex(Contexte& ctx, int d, int64_t n, const std::string& a, const std::string& b, const std::string& k)
{
    using namespace dossiers;
    const DefinitionIndex def = definitionIndex(ctx, d);
    // An entry is the case number in 5 digits followed by the key: with a key length of 10,
    // entries take 15 characters and start at offsets 0, 15, 30.
    const size_t t = 5 + def.longueurCle;
    const std::string num = numero(n);
    // Without garder, blanks out the case's entries in the bucket of cle; with it, keeps the first
    // identical entry, blanks the others and appends one if none was found. Each retry reads the
    // bucket again, hence gardee is set inside.
    auto traiter = [&](const std::string& cle, const std::string* garder) {
        reessayer(ctx, messageFichierOccupe(), [&] {
            auto f = ctx.fs().ouvrir(cheminCompartiment(ctx, def.dossier, def.compartimentDe(cle)),
                                     Acces::LectureEcriture, Partage::VerrouLectureEcriture);
            const std::string o = f->lire(1, size_t(f->longueur()));
            bool gardee = false;
            for (size_t p = 0; p + t <= o.size(); p += t) {
                if (valeur(std::string_view(o).substr(p, 5)) != n) continue;
                if (garder && !gardee && o.compare(p, t, *garder) == 0) {
                    gardee = true;
                    continue;
                }
                // Overwritten with zeros rather than cut out, so the other entries keep their
                // places. The number then reads as 0, which belongs to no case. File positions
                // count from 1, hence the + 1.
                f->ecrire(int64_t(p) + 1, std::string(t, '0'));
            }
            if (garder && !gardee) f->ajouter(*garder);
            f->vider();
        });
    };
    // The two keys may fall in the same bucket, which is then cleaned once. The bucket of k is
    // left to the last step, which cleans it while keeping the right entry.
    std::set<std::string> vus;
    for (const std::string* x : {&a, &b}) {
        if (x->empty()) continue;
        const std::string c = def.compartimentDe(*x);
        if ((!k.empty() && c == def.compartimentDe(k)) || !vus.insert(c).second) continue;
        traiter(*x, nullptr);
    }
    if (!k.empty()) {
        const std::string e = def.entreeDe(num, k);
        traiter(k, &e);
    }
}

void finirEnregistrement(Contexte& ctx, const Enregistrement& e, Fichier& fixe)
{
    using namespace dossiers;
    ReaderGarde garde(ctx);
    const std::string occupe = messageFichierOccupe();
    ctx.numDossier = numero(e.dossier);
    // lireBlocs stops after the block of this type, so it is set before reading; otherwise a value
    // left by another read, such as the one LitDossierNum sets, would apply.
    ctx.dossiers.typeArret = arretTout;
    std::string bloc;
    reessayer(ctx, occupe, [&] {
        bloc = ctx.fs().lireTout(cheminBloc(ctx, ctx.numDossier));
        lireDossier(ctx);
    });
    for (const auto& c : e.cles) {
        if (c.definition > ctx.dossiers.nbInverses) continue;
        // The key comes from the block file as it stands, not from the record: if the save stopped
        // before writing that file, k is still the former key and its entry is the one kept. The
        // recorded keys only tell which buckets to clean.
        const std::string k = normaliser(rogner(ctx.dossiers.tabClesIndex[size_t(c.definition)]));
        accorderIndex(ctx, c.definition, e.dossier, c.ancienne, c.nouvelle, k);
    }
    const int64_t pos = (e.dossier - 1) * tailleFixe + 1;
    const std::string ancien = fixe.lire(pos, tailleFixe);
    fixe.ecrire(pos, enregFixe(ctx, contenuLu(ctx), ancien));
    fixe.vider();
    // The counter record comes last in a save: written when the new block file is there.
    if (int64_t(bloc.size()) == e.longueurBloc && empreinte(bloc) == e.empreinteBloc) {
        reessayer(ctx, occupe, [&] {
            auto f = ctx.fs().ouvrir(cheminAuxil(ctx), Acces::LectureEcriture, Partage::VerrouEcriture);
            // Written only where the file already reaches this case's record, so it is not
            // lengthened here: finirCreation takes its length as the number of cases.
            if (f->longueur() >= e.dossier * tailleAuxil) f->ecrire((e.dossier - 1) * tailleAuxil + 1, aGauche(e.auxil, 11));
            f->vider();
        });
    }
}

void finirCreation(Contexte& ctx, const Enregistrement& e, Fichier& fixe)
{
    using namespace dossiers;
    int64_t compte = 0;
    try {
        compte = ctx.fs().longueur(cheminAuxil(ctx)) / tailleAuxil;
    } catch (const ErreurSysteme& x) {
        if (x.numero() != err::FichierIntrouvable) throw;
    }
    if (compte < e.dossier) return; // the case was never counted: nothing was written
    const int64_t debut = tailleFixe * (e.dossier - 1), l = fixe.longueur();
    if (l < debut + tailleFixe) {
        // Blanks start at the end of the file or of the record, whichever comes first. For case 3,
        // a file holding one record gets records 2 and 3 blank, while one that stops inside record
        // 3 has that record blanked whole.
        const int64_t depuis = std::min(l, debut);
        fixe.ecrire(depuis + 1, std::string(size_t(debut + tailleFixe - depuis), ' '));
        fixe.vider();
    }
    const std::string num = numero(e.dossier), chemin = cheminBloc(ctx, num);
    // An empty block file counts as missing; one with content is kept, so finishing a creation
    // does not overwrite a case already filled in.
    if (!ctx.fs().estFichier(chemin) || ctx.fs().longueur(chemin) == 0) {
        if (!ctx.fs().estDossier(dossierBloc(ctx, num))) ctx.fs().creerDossiers(dossierBloc(ctx, num));
        reessayer(ctx, messageFichierOccupe(), [&] { ctx.fs().ecrireTout(chemin, dossierVide(ctx.horloge->maintenant())); });
    }
}

void finirMois(const Enregistrement& e, Fichier& fixe)
{
    using namespace dossiers;
    const int64_t n = fixe.longueur() / tailleFixe;
    for (const auto& p : e.presences) {
        if (p.dossier > n) continue;
        // The two dates, 8 digits each, start at character 82 of the record: case 1 is read at 82,
        // case 2 at tailleFixe + 82. Cases beyond the last whole record are skipped above.
        const int64_t pos = (p.dossier - 1) * tailleFixe + 82;
        std::string dates = fixe.lireExact(pos, 16);
        if (elargirPresences(dates, p.premier, p.dernier)) fixe.ecrire(pos, dates);
    }
    fixe.vider();
}

void finir(Contexte& ctx, const Enregistrement& e, Fichier* fixe)
{
    // Keeps the summary file open and locked until finir returns when the caller brought none; it
    // is then released between two records.
    std::unique_ptr<Fichier> propre;
    if (!fixe) {
        dossiers::reessayer(ctx, dossiers::messageFichierOccupe(), [&] {
            propre = ctx.fs().ouvrir(dossiers::cheminFixe(ctx), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
        });
        fixe = propre.get();
    }
    switch (e.genre) {
    case Enregistrement::Genre::Enregistrement: finirEnregistrement(ctx, e, *fixe); break;
    case Enregistrement::Genre::Creation: finirCreation(ctx, e, *fixe); break;
    case Enregistrement::Genre::FinMois: finirMois(e, *fixe); break;
    }
}

} // namespace

int reprendre(Contexte& ctx, Fichier* fixe, int64_t seulDossier)
{
    int faits = 0;
    const std::string d = dossier(ctx);
    std::vector<std::string> noms;
    try {
        if (!ctx.fs().estDossier(d)) return 0;
        noms = ctx.fs().lister(d, "*." + ctx.extCible, Disque::Genre::Fichiers);
    } catch (const ErreurSysteme&) {
        return 0;
    }
    for (const auto& nom : noms) {
        std::unique_ptr<Fichier> f;
        std::optional<Enregistrement> e;
        try {
            // Held: its action is running.
            f = ctx.fs().ouvrir(Disque::joindre(d, nom), Acces::LectureEcriture, Partage::VerrouLectureEcriture);
            const std::string o = f->lire(1, size_t(f->longueur()));
            // An empty file holds no description of an action, and the record comes before the
            // action's first write, so it is deleted without being counted.
            if (o.empty()) {
                ctx.fs().supprimerTenu(std::move(f));
                continue;
            }
            e = lire(o);
        } catch (const ErreurSysteme&) {
            continue;
        }
        // A file that is no record is left as it is: nothing can be done from it.
        if (!e) continue;
        // The month's records are passed over too when one case is asked for. The file is closed
        // at the end of the turn and stays for a wider pass.
        if (seulDossier && (e->genre == Enregistrement::Genre::FinMois || e->dossier != seulDossier)) continue;
        try {
            // f stays open under its lock during this call, which keeps another workstation in the
            // same loop from finishing the record at the same time.
            finir(ctx, *e, fixe);
            // What the cut block-file write left beside the case's file goes with it.
            if (e->genre != Enregistrement::Genre::FinMois)
                ctx.fs().nettoyerTemporairesDans(dossiers::dossierBloc(ctx, dossiers::numero(e->dossier)));
            ctx.fs().supprimerTenu(std::move(f));
            ++faits;
        } catch (const ErreurSysteme&) {
            // Stays for another time (a file out of reach, a link refused, a full disk).
        }
    }
    return faits;
}

namespace {

// R00 to R99: only a save or a creation rewrites a file there, and each is in the journal.
bool dossierDeBlocs(const std::string& nom)
{
    return nom.size() == 3 && (nom[0] == 'R' || nom[0] == 'r') && std::isdigit((unsigned char)nom[1]) &&
           std::isdigit((unsigned char)nom[2]);
}

// The temporaries of dead writers, from the whole data root but the hundred folders of block
// files (ten thousand names that reprendre looks at only where a record says so).
void nettoyerSite(Contexte& ctx)
{
    Disque& d = ctx.fs();
    const std::string& racine = ctx.cheminDonnees;
    d.nettoyerTemporairesDans(racine);
    for (const auto& s : d.lister(racine, "*", Disque::Genre::Dossiers)) {
        const std::string p = Disque::joindre(racine, s);
        if (cp1252::minuscules(s) != "dossier0") {
            d.nettoyerTemporairesDans(p, true);
            continue;
        }
        // This folder is cleaned alone and its subfolders taken one by one, so that those of the
        // block files can be left out.
        d.nettoyerTemporairesDans(p);
        for (const auto& t : d.lister(p, "*", Disque::Genre::Dossiers))
            if (!dossierDeBlocs(t)) d.nettoyerTemporairesDans(Disque::joindre(p, t), true);
    }
}

} // namespace

void reprendreAuDemarrage(Contexte& ctx)
{
    // Two separate attempts: a failure while cleaning must not prevent the records from being
    // finished.
    try {
        nettoyerSite(ctx);
    } catch (const ErreurSysteme&) {
    }
    try {
        // v lives until the end of this block, so the shared lock covers the whole of reprendre.
        verrousite::Verrou v = verrousite::partageSiLibre(ctx);
        if (v) reprendre(ctx);
    } catch (const ErreurSysteme&) {
    }
}

} // namespace journal
