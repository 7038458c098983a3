/*
 * Loads the reference tables (establishment sheet, daily prices, teletransmission destinations)
 * from their files into the context, and composes the stored forms that the editors write back.
 * Each loader builds its main table in local variables and moves it into the context late, and the
 * sections, lines and destinations it stores count from 1 with entry 0 set apart. Files with
 * counts and lengths go through the fl functions, whose Forme says how many values make a record.
 * Passwords of destinations are encrypted at rest with a key kept in the installation's settings,
 * and are made readable only in memory, at the end of chargerTeletrans. The small parsers in the
 * middle fix how typed lists and numbers are understood, so a change there reaches several tables.
 */
#include "reftables/tables.h"

#include <sodium.h>

#include <cmath>

#include "common/echec.h"
#include "common/fichierlongueurs.h"
#include "common/nombres.h"
#include "common/textegrille.h"
#include "platform/cp1252.h"
#include "platform/erreurs.h"
#include "platform/grille.h"
#include "contexte/contexte.h"

namespace tables {

const char* const libellesSignaletique[14] = {
    "Nom", "No Etablissement ", "Rue", "Suite", "Code postal et ville", "Non utilis\xe9",
    "R.I.B.", "MT", "DMT", "Type d'acte (SNS/PJ/PJE)", "Facturation du FJ (ex 70)",
    "Nombre maxi de diagnostics", "Facturation Famille du FJ (ex 70)", "INDICATIF : CMP, HJP..",
};

const char* const entetesCaisses[10] = {
    "GR-CAISSE ", "Tiers payant", "Caisse", "ADR 1", "ADR 2", "ADR 3", "ADR 4", "ADR 5",
    "BANQUE", "COMPTE",
};

// Entry i names field i of a destination, so the order is tied to the indexes used in
// chargerTeletrans. An e or b that follows an accented letter is written as an escape too, because
// a hexadecimal escape takes in every hexadecimal digit after it.
const char* const entetesTeletrans[28] = {
    "No Finess", "INDICATIF HJP..", "S\xe9lection section 1,2..", "S\xe9lection tiers-payant 2,...",
    "TYPE CMPP (1) ou HJ-IME.. (2) ", "S\xe9lection caisse (751,..)", "Norme (B2)",
    "Variante B2 (98 OU 00)", "Un seul lot (1) Multi-lots (2)", "Caisse destinataire (ex 751)",
    "Origine", "Cat\xe9gorie", "S.Juridique", "MFT", "Nom Etablissement", "No Dest (8 chiffres)",
    "TELECNAM WTCNAM", "c:\\vbkrxsss\\krx", "Fichier FICHIERS.1", "Fichier CP0116 CP0118 ...",
    "Code R\xe9gime !!!!! (1/99)", "No du port (1/2/3..)", "No prise de ligne", "No t\xe9l\xe9phone ",
    "Adresse r\xe9seau", "Donn\xe9\x65s d'appel", "Identifiant", "Mot de passe",
};

const char* const entetesPrix[5] = {
    "Section", "Ann\xe9\x65 (ex 2000)", "D\xe9\x62ut (ex 0101)", "Fin   (ex 3112)", "Prix  (ex 100.56)",
};

// Tells an encrypted password from one stored in plain text; changing it would make the passwords
// already encrypted read as plain ones.
const char* const marqueProtection = "QONMDP1:";

std::string chemin(const Contexte& ctx, std::string_view nom)
{
    return ctx.cheminDonnees + "\\tables\\" + std::string(nom) + "." + ctx.extTables;
}

std::string messageSansTeletrans()
{
    return "Quittez le programme et Activez l'icône Signalétique pour définir les télétransmissions "_w;
}

// ---------------------------------------------------------------- password at rest

namespace {

const char* const cleReglage = "teletransmission/cle";

// Two capital digits for each byte, the high half first.
std::string hex(const unsigned char* p, size_t n)
{
    static const char* chiffres = "0123456789ABCDEF";
    std::string r;
    for (size_t i = 0; i < n; ++i) {
        r += chiffres[p[i] >> 4];
        r += chiffres[p[i] & 15];
    }
    return r;
}

// Takes both cases of digits. False for an odd length or a character that is no hexadecimal digit,
// in which case the output may hold part of the bytes. An empty text succeeds with no bytes.
bool dehex(std::string_view s, std::vector<unsigned char>& out)
{
    if (s.size() % 2) return false;
    out.clear();
    auto v = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < s.size(); i += 2) {
        int a = v(s[i]), b = v(s[i + 1]);
        if (a < 0 || b < 0) return false;
        out.push_back((unsigned char)(a * 16 + b));
    }
    return true;
}

bool cle(const Contexte& ctx, std::vector<unsigned char>& k)
{
    if (!ctx.installation) return false;
    // The length test also turns down an empty setting, which decodes to zero bytes without error.
    return dehex(ctx.installation->lire(cleReglage), k) && k.size() == crypto_secretbox_KEYBYTES;
}

} // namespace

// An empty password stays empty and gets no marker. Otherwise the result is the marker, then the
// nonce, the authentication tag and the encrypted text in hexadecimal, which is the layout
// motDePasseLisible takes apart.
std::string protegerMotDePasse(Contexte& ctx, std::string_view clair)
{
    if (clair.empty()) return {};
    // A library already initialised returns 1, so only a negative value is a failure.
    if (sodium_init() < 0) throw ErreurSysteme(err::ErreurES, {}, "libsodium");
    std::vector<unsigned char> k;
    if (!cle(ctx, k)) {
        // The installation's key is made the first time a password is stored.
        k.resize(crypto_secretbox_KEYBYTES);
        // A new key makes whatever was encrypted under an earlier one unreadable, so it is drawn
        // only when no usable key is found.
        randombytes_buf(k.data(), k.size());
        ctx.installation->ecrire(cleReglage, hex(k.data(), k.size()));
    }
    // With a nonce of 24 bytes and a tag of 16, a password of 8 characters takes 48 bytes, hence
    // 96 digits after the marker.
    std::vector<unsigned char> sortie(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clair.size());
    unsigned char* nonce = sortie.data();
    // A new nonce for each call, as the cipher requires under one key; the same password stored
    // twice therefore gives two different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clair.data()), clair.size(), nonce,
                          k.data());
    return marqueProtection + hex(sortie.data(), sortie.size());
}

// A text without the marker is returned as it stands, which keeps passwords stored in plain form
// usable. With the marker, a missing key, damaged digits, a text too short or a failed
// authentication all give an empty password and no exception.
std::string motDePasseLisible(const Contexte& ctx, std::string_view stocke)
{
    std::string_view m = marqueProtection;
    if (stocke.substr(0, m.size()) != m) return std::string(stocke);
    std::vector<unsigned char> brut, k;
    if (sodium_init() < 0 || !cle(ctx, k) || !dehex(stocke.substr(m.size()), brut) ||
        brut.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    std::vector<unsigned char> clair(brut.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    // The nonce is at the head of the buffer and the tag with the encrypted text behind it. The
    // call checks the tag first, so altered data or another key is refused instead of giving
    // garbage.
    if (crypto_secretbox_open_easy(clair.data(), brut.data() + crypto_secretbox_NONCEBYTES,
                                   brut.size() - crypto_secretbox_NONCEBYTES, brut.data(), k.data()) != 0)
        return {};
    return std::string(clair.begin(), clair.end());
}

// ---------------------------------------------------------------- helpers

std::string cleSiteDepuis(std::string_view adresse)
{
    // Each pair is a word to look for and the site key it gives. The address must be in capitals.
    // The search does not stop at the first match, so the last matching pair wins: an address with
    // both TOLSAN and GORIN gives GORINVAL. Without a match the key is empty.
    static const char* const mots[16][2] = {
        {"KAVRE", "KAVRE"},       {"TOLSAN", "TOLSAN"},   {"FERVIL", "TOLSAN"},
        {"MOSTRA", "TOLSAN"},     {"LANBREC", "TOLSAN"},  {"QUERSANT", "QUERSANT"},
        {"OSVAR", "OSVAR"},       {"PELDU", "SAINTPELDU"}, {"BRUSIN", "ZEPHANOR"},
        {"ZEPHANOR", "ZEPHANOR"}, {"GORIN", "GORINVAL"},  {"PEVLOR", "PEVLOR"},
        {"USKA", "USKA"},         {"BREMAC", "BREMAC"},   {"TILDO", "TILDO"},
        {"FAROLE", "FAROLE"},
    };
    std::string cle;
    for (const auto& m : mots)
        if (adresse.find(m[0]) != std::string_view::npos) cle = m[1];
    return cle;
}

// Turns a typed list into columns of w characters, each number right-aligned: "1,12" with w = 2
// gives " 112". A longer number keeps its last w digits. Apply it only to typed text, never to its
// own result, because " 112" has no separator left and would come out as "12".
std::string groupes(std::string_view texte, int w)
{
    std::string t(texte);
    // The added comma closes the last number; it also means that an empty text gives one blank
    // column.
    t += ',';
    std::string run, r;
    for (unsigned char c : t) {
        // Blanks and control characters are passed over without ending a number, so "1 2" reads as
        // 12.
        if (c < 33) continue;
        if (c >= '0' && c <= '9') {
            run += char(c);
            continue;
        }
        std::string g = std::string(w, ' ') + run;
        r += g.substr(g.size() - size_t(w));
        run.clear();
    }
    return r;
}

// Reads a number with a decimal point and stops at the first character that does not belong.
// Blanks between digits are skipped, so "1 200.5" gives 1200.5, while "12,5" gives 12 because the
// comma ends it. A text without digits gives 0.
double nombreTexteLu(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negatif = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negatif = s[i++] == '-';
    double v = 0, echelle = 0.1;
    bool point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ' || c == '\t') continue;
        if (c == '.' && !point) { point = true; continue; }
        if (c < '0' || c > '9') break;
        if (!point) v = v * 10 + (c - '0');
        else { v += (c - '0') * echelle; echelle /= 10; }
    }
    return negatif ? -v : v;
}

namespace {

std::string trim(std::string_view s) { return rognerChaine(s); }

// Right-aligned in w characters; a longer text keeps its last w.
std::string aDroiteCoupe(std::string_view s, size_t w)
{
    if (s.size() >= w) return std::string(s.substr(s.size() - w));
    return std::string(w - s.size(), ' ') + std::string(s);
}

// Opens a table as a record file (created empty when absent) and reads it whole.
std::string lireFichierTable(Disque& d, const std::string& p)
{
    auto f = d.ouvrir(p, Acces::LectureEcriture);
    int64_t n = f->longueur();
    return n > 0 ? f->lireExact(1, size_t(n)) : std::string();
}

[[noreturn]] void horsLimites(const std::string& p) { throw ErreurSysteme(err::IndiceHorsLimites, p); }

} // namespace

// ---------------------------------------------------------------- establishment sheet

void chargerSignaletique(Contexte& ctx)
{
    const std::string p = ctx.cheminDonnees + "\\tables\\signal1.sss";
    const int S = ctx.nbSections;
    // Checked before anything in the context is replaced.
    if (S > maxSections) horsLimites(p);
    std::string octets = lireFichierTable(ctx.fs(), p);

    std::vector<std::vector<std::string>> sig(21, std::vector<std::string>(21));
    int64_t R = 0;
    if (!octets.empty()) {
        // The second count gives the sections only, and the 1 adds the label that begins each
        // record.
        fl::Contenu c = fl::lireFlux(octets, fl::Forme{true, 0, 1});
        R = c.compte1;
        const int64_t C = c.compte2;
        if (R > 20) horsLimites(p);
        for (int64_t r = 1; r <= R; ++r)
            for (int64_t k = 0; k <= C; ++k) {
                // The file may hold more sections than the context uses; the extra ones are left
                // out.
                if (k > S) continue;
                std::string v = trim(c.valeurs[size_t((r - 1) * (C + 1) + k)]);
                if (k == 0) v = cp1252::majuscules(v);
                sig[size_t(k)][size_t(r)] = std::move(v);
            }
    }
    ctx.tabSignaletique = std::move(sig);

    ctx.tabEtablissement.assign(size_t(S + 1), std::vector<std::string>(7));
    for (int k = 1; k <= S; ++k)
        for (int r = 1; r <= 6; ++r) ctx.tabEtablissement[size_t(k)][size_t(r)] = ctx.tabSignaletique[size_t(k)][size_t(r)];

    for (int k = 1; k <= S; ++k) {
        int64_t cp = fl::lireNombre(ctx.tabSignaletique[size_t(k)][5]);
        // A code such as 01000 reads as 1000, hence the lower bound. The first section that fails
        // gives the message and ends the loop, so the user sees it once; loading goes on.
        if (cp < 1000 || cp > 99999) {
            ctx.dlg().message("Rectifier l'adresse de l'établissement (code postal au bon endroit)"_w);
            break;
        }
    }

    std::string adresse;
    for (int k = 1; k <= S; ++k)
        for (int r = 3; r <= 5; ++r) adresse += ctx.tabSignaletique[size_t(k)][size_t(r)];
    if (rogner(adresse).empty())
        ctx.dlg().message("Indiquer adresse complète dans fiche signalétique de l'établissement"_w);
    // The address lines of all sections are searched together, in capitals like the words of
    // cleSiteDepuis.
    ctx.cleSite = cleSiteDepuis(cp1252::majuscules(adresse));

    auto n = size_t(S + 1);
    // The tables are emptied and sized anew at each load, so a line absent from a shorter file
    // reads as blank or zero and not as its former value.
    ctx.tabMT.assign(n, {});
    ctx.tabDMT.assign(n, {});
    ctx.tabTypeActeSection.assign(n, {});
    ctx.tabForfaitJournalier.assign(n, 0.0f);
    ctx.tabMaxDiagnostics.assign(n, 0);
    ctx.tabForfaitFamille.assign(n, {});
    for (int64_t r = 1; r <= R; ++r)
        for (int k = 1; k <= S; ++k) {
            const std::string& v = ctx.tabSignaletique[size_t(k)][size_t(r)];
            switch (r) {
            case 8: ctx.tabMT[size_t(k)] = v; break;
            case 9: ctx.tabDMT[size_t(k)] = v; break;
            case 10: ctx.tabTypeActeSection[size_t(k)] = v; break;
            case 11: ctx.tabForfaitJournalier[size_t(k)] = float(nombreTexteLu(v)); break;
            case 12: {
                int64_t m = arrondi(nombreTexteLu(v));
                // The value must fit in 16 bits before it is narrowed; a larger one is an overflow
                // error and not a wrapped number.
                if (m < -32768 || m > 32767) throw ErreurSysteme(err::Debordement, p);
                ctx.tabMaxDiagnostics[size_t(k)] = int16_t(m);
                break;
            }
            case 13: ctx.tabForfaitFamille[size_t(k)] = v; break;
            default: break;
            }
        }
}

// ---------------------------------------------------------------- daily prices

void chargerPrixJournee(Contexte& ctx)
{
    const std::string p = ctx.cheminDonnees + "\\tables\\nsignal2.sss";
    Grille g(1, 5, 1, 0);
    try {
        tg::chargerFichier(ctx.fs(), p, g);
    } catch (const ErreurSysteme& e) {
        // A site without daily prices has an empty price table.
        if (e.numero() != err::FichierIntrouvable) throw;
    }
    // The loaded file may have set another number of columns, and the rows below are read over
    // five.
    g.setColonnes(5);

    std::vector<std::array<std::string, 5>> prix;
    for (int r = g.lignesFixes(); r < g.lignes(); ++r) {
        if (rogner(g.texte(r, 0)).empty()) continue;
        if (int(prix.size()) >= maxPrix) horsLimites(p);
        std::array<std::string, 5> ligne;
        for (int c = 0; c < 5; ++c) ligne[size_t(c)] = g.texte(r, c);
        prix.push_back(std::move(ligne));
    }

    // A copy is changed and handed over at the end together with the prices, so an error on the
    // way leaves the context's price tables as they were.
    auto periodes = ctx.tabPeriodesPrix;
    // Slots 0 to 50 for the years and 0 to 30 for the sections, which is why more than 30 sections
    // are refused.
    periodes.resize(51, std::vector<std::string>(31));
    for (auto& a : periodes) a.resize(31);
    const int S = ctx.nbSections;
    if (S > 30) horsLimites(p);
    for (int k = 1; k <= S; ++k) {
        for (int y = 1; y <= 50; ++y) periodes[size_t(y)][size_t(k)].clear();
        for (auto& ligne : prix) {
            if (fl::lireNombre(ligne[0]) != k) continue;
            int64_t annee = arrondi(nombreTexteLu(ligne[1]));
            // No year means 2000, and 80 to 99 mean the last century: 98 becomes 1998. Other
            // values are taken as written.
            if (annee == 0) annee = 2000;
            else if (annee >= 80 && annee <= 99) annee += 1900;
            // Years before 1990 have no slot; tested before the subtraction, which a wild
            // year would overflow.
            if (annee < 1990) continue;
            // The slot is counted from 1990, so 2000 is slot 10 and 2040, slot 50, is the last one
            // accepted.
            int64_t y = annee - 1990;
            for (int c : {2, 3}) {
                std::string& d = ligne[size_t(c)];
                if (d.size() != 4) {
                    ctx.dlg().message("Voir date repère prix !!!"_w);
                    throw FinProgramme("prix");
                }
                // Day and month change places, 3112 becoming 1231, so that dates within a year
                // sort as text. The row is a reference into prix, so tabPrixJournee receives the
                // swapped form too. A row belongs to a single section and is therefore swapped
                // once.
                d = d.substr(2, 2) + d.substr(0, 2);
            }
            if (y > 50) horsLimites(p);
            // Each period adds 17 characters: start on 4, end on 4 and price on 9. From 0101 to
            // 3112 at 100.56 gives "01011231   100.56". Several periods of one year follow one
            // another in file order.
            periodes[size_t(y)][size_t(k)] +=
                aDroiteCoupe(ligne[2], 4) + aDroiteCoupe(ligne[3], 4) + aDroiteCoupe(ligne[4], 9);
        }
    }
    ctx.tabPrixJournee = std::move(prix);
    ctx.tabPeriodesPrix = std::move(periodes);
}

// ---------------------------------------------------------------- teletransmission

void chargerTeletrans(Contexte& ctx, const std::function<void(int)>& etape)
{
    // The progress callback is optional; an empty one is simply not called.
    auto marquer = [&](int n) { if (etape) etape(n); };
    marquer(15);
    const std::string courant = chemin(ctx, "oxutrans");
    std::vector<std::vector<std::string>> dest;

    // An absent or empty current file leads to the older format below.
    if (ctx.fs().estFichier(courant) && ctx.fs().longueur(courant) > 0) {
        const std::string octets = ctx.fs().lireTout(courant);
        // Lines as stored; a kept line is written back byte for byte.
        std::vector<std::string> lignes;
        size_t pos = 0;
        while (pos < octets.size()) {
            size_t fin = octets.find('\n', pos);
            std::string l = octets.substr(pos, fin == std::string::npos ? std::string::npos : fin - pos);
            // A last line without a line feed is still taken, and the position then moves to the
            // end to stop the loop.
            pos = fin == std::string::npos ? octets.size() : fin + 1;
            if (!l.empty() && l.back() == '\r') l.pop_back();
            lignes.push_back(std::move(l));
        }
        std::vector<std::string> gardees;
        for (const auto& l : lignes) {
            // Starts with every field empty, so a line with fewer tabs leaves its remaining fields
            // blank.
            std::vector<std::string> d(maxParametresTeletrans);
            size_t p = 0;
            for (int c = 0; c < nbParametresTeletrans; ++c) {
                size_t tab = l.find('\t', p);
                d[size_t(c)] = l.substr(p, tab == std::string::npos ? std::string::npos : tab - p);
                if (tab == std::string::npos) break;
                p = tab + 1;
            }
            // A line without its second field is no destination: it is left out of memory and of
            // the file.
            if (d[1].empty()) continue;
            gardees.push_back(l);
            dest.push_back(std::move(d));
        }
        if (int(dest.size()) > maxTeletrans) horsLimites(courant);
        // The file is rewritten only when a line was dropped. The raw lines are used for it, so
        // passwords go back in their stored form, as they are decoded further down.
        if (gardees.size() != lignes.size()) {
            std::string t;
            for (const auto& l : gardees) t += l + "\r\n";
            ctx.fs().ecrireTout(courant, t);
        }
    } else {
        marquer(16);
        const std::string ancien = ctx.cheminDonnees + "\\tables\\NEWTRANS.sss";
        std::string octets = lireFichierTable(ctx.fs(), ancien);
        marquer(17);
        if (octets.empty()) {
            // A new site: its destinations are defined in the editor; billing waits for them.
            ctx.dlg().message(messageSansTeletrans());
        } else {
            fl::Contenu c = fl::lireFlux(octets, fl::Forme{true, 0, 0});
            const int64_t K = c.compte1, P = c.compte2;
            // Both counts are checked before copying, since each destination is a row of fixed
            // size.
            if (K > maxTeletrans || P > maxParametresTeletrans) horsLimites(ancien);
            for (int64_t d = 0; d < K; ++d) {
                std::vector<std::string> a(maxParametresTeletrans);
                for (int64_t q = 0; q < P; ++q)
                    a[size_t(q)] = cp1252::majuscules(trim(c.valeurs[size_t(d * P + q)]));
                a[7] = "98";
                dest.push_back(std::move(a));
            }
        }
    }

    for (auto& d : dest) {
        // Lists become fixed columns, 2 wide for fields 2, 3 and 20 and 3 wide for field 5:
        // "751,12" gives "751 12" there.
        d[3] = groupes(d[3], 2);
        // An empty field 2 has to stay empty, whereas groupes would turn it into two blanks.
        if (!d[2].empty()) d[2] = groupes(d[2], 2);
        d[5] = groupes(d[5], 3);
        d[20] = groupes(d[20], 2);
        // Only a destination with a number in field 0 is checked. A wrong type gives a message and
        // changes the screen state, but loading goes on.
        if (!rogner(d[0]).empty() && d[4] != "1" && d[4] != "2") {
            ctx.dlg().message("Voir fiche signalétique télétransmission type 1/2 (cmpp/autres)"_w);
            ctx.etatEcran = 11;
        }
        // Applied to both formats, so field 7 has this value in memory whatever the file held.
        d[7] = "05";
        d[size_t(parametreMotDePasse)] = motDePasseLisible(ctx, d[size_t(parametreMotDePasse)]);
    }
    ctx.nbTeletrans = int(dest.size());
    // The blank row makes destination 1 sit at index 1. It is added after the count is taken, so
    // nbTeletrans does not include it.
    dest.insert(dest.begin(), std::vector<std::string>(maxParametresTeletrans));
    ctx.tabTeletrans = std::move(dest);
}

// ---------------------------------------------------------------- stored forms

std::string composerSignaletique(const std::vector<std::vector<std::string>>& valeurs, int S)
{
    // Each line is its label followed by S values, with an empty text for a missing cell. Every
    // record then has S + 1 values, on which the index arithmetic of chargerSignaletique depends.
    std::vector<std::string> v;
    for (int r = 0; r < nbLignesSignaletique; ++r) {
        v.push_back(libellesSignaletique[r]);
        for (int k = 0; k < S; ++k) {
            const bool present = size_t(r) < valeurs.size() && size_t(k) < valeurs[size_t(r)].size();
            v.push_back(present ? valeurs[size_t(r)][size_t(k)] : std::string());
        }
    }
    return fl::composer(fl::Variante::A, nbLignesSignaletique, S, v);
}

void ecrireSignaletique(Contexte& ctx, const std::vector<std::vector<std::string>>& valeurs, int S)
{
    ctx.fs().ecrireTout(chemin(ctx, "signal1"), composerSignaletique(valeurs, S));
}

namespace {
// Reads a whole table and cuts it into records. An absent or empty file gives no record, while
// other read errors are passed on.
std::vector<std::vector<std::string>> enregistrements(Disque& d, const std::string& p, fl::Forme f)
{
    std::string o;
    try {
        o = d.lireTout(p);
    } catch (const ErreurSysteme& e) {
        if (e.numero() == err::FichierIntrouvable) return {};
        throw;
    }
    std::vector<std::vector<std::string>> r;
    if (o.empty()) return r;
    fl::Contenu c = fl::lireFlux(o, f);
    // The record width comes from the file when it has two counts, plus the values the form adds,
    // and from the form otherwise: a second count of 3 gives 4 values in lireSignal2, while
    // lireAdresses always takes 8.
    const int64_t n = f.deuxComptes ? c.compte2 + f.ajoutSecondCompte : f.valeursParEnreg;
    for (int64_t i = 0; i < c.compte1; ++i)
        r.emplace_back(c.valeurs.begin() + i * n, c.valeurs.begin() + (i + 1) * n);
    return r;
}
}

std::vector<std::vector<std::string>> lireAdresses(Contexte& ctx)
{
    return enregistrements(ctx.fs(), ctx.cheminDonnees + "\\tables\\adresses.sss", fl::Forme{false, 8, 0});
}

std::vector<std::vector<std::string>> lireSignal2(Contexte& ctx)
{
    return enregistrements(ctx.fs(), ctx.cheminDonnees + "\\tables\\signal2.sss", fl::Forme{true, 0, 1});
}

std::vector<std::vector<std::string>> lireNewtrans(Contexte& ctx)
{
    return enregistrements(ctx.fs(), ctx.cheminDonnees + "\\tables\\newtrans.sss", fl::Forme{true, 0, 0});
}

std::string composerNewtrans(const std::vector<std::vector<std::string>>& destinations, int P)
{
    // Each destination is padded or cut to exactly P fields, because the file stores P once for
    // all the records.
    std::vector<std::string> v;
    for (const auto& d : destinations)
        for (int p = 0; p < P; ++p) v.push_back(size_t(p) < d.size() ? d[size_t(p)] : std::string());
    return fl::composer(fl::Variante::A, int64_t(destinations.size()), P, v);
}

// Reads the digits that follow any leading blanks: " 12a" gives 12, while an empty cell or "-3"
// gives 0. Reading stops once the value reaches 100000000000, which keeps the multiplication far
// from overflowing 64 bits.
int64_t nombreCellule(std::string_view cellule)
{
    size_t i = 0;
    while (i < cellule.size() && cellule[i] == ' ') ++i;
    int64_t n = 0;
    for (; i < cellule.size() && cellule[i] >= '0' && cellule[i] <= '9' && n < 100000000000LL; ++i)
        n = n * 10 + (cellule[i] - '0');
    return n;
}

} // namespace tables
