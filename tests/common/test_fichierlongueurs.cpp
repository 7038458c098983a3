/*
 * Covers files made of counts and length-prefixed values: five characters per count, then for each
 * value a three-character length and its text. Composing and reading are first checked in memory
 * and against golden files, then on damaged input, then through a temporary disk. Two layouts
 * differ only in how the numbers are padded, and both readers must take either. The stream reader
 * stops with an error where data runs out, while the whole-file reader fills the gap with empty
 * values. Writers refuse a value that does not fit before they touch the existing file.
 */
#include <gtest/gtest.h>
#include "common/fichierlongueurs.h"
#include "platform/cp1252.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "support/support.h"

#include <filesystem>

using fl::Variante;
using V = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// Runs the action and turns an ErreurSysteme into its number, or gives 0 when nothing is thrown.
// Other exception types pass through and fail the test.
int numeroErreur(const std::function<void()>& f)
{
    try { f(); } catch (const ErreurSysteme& e) { return e.numero(); }
    return 0;
}

} // namespace

TEST(FichierLongueurs, VariantesDeComptesEtLongueurs)
{
    // Layout A pads counts on the right with blanks and lengths on the left with zeros; layout B
    // pads both on the left with blanks.
    EXPECT_EQ(fl::formatCompte(92, fl::Variante::A), "92   ");
    EXPECT_EQ(fl::formatCompte(0, fl::Variante::A), "0    ");
    EXPECT_EQ(fl::formatCompte(12, fl::Variante::B), "   12");
    EXPECT_EQ(fl::formatValeur("abcdef", fl::Variante::A), "006abcdef");
    // An empty value still writes its length, otherwise the values after it would move up one
    // place.
    EXPECT_EQ(fl::formatValeur("", fl::Variante::A), "000");
    EXPECT_EQ(fl::formatValeur("", fl::Variante::B), "  0");
    EXPECT_EQ(fl::formatValeur("abcdefghijkl", fl::Variante::B), " 12abcdefghijkl");
    EXPECT_EQ(fl::lireNombre("   12"), 12);
    EXPECT_EQ(fl::lireNombre("12   "), 12);
    EXPECT_EQ(fl::lireNombre("abc"), 0);
}

TEST(FichierLongueurs, ChampsAuxBornes)
{
    // Once a number fills its field the two layouts coincide, as 99999 and 999 show.
    struct { int64_t n; std::string a, b; } comptes[] = {
        {0, "0    ", "    0"}, {7, "7    ", "    7"}, {99999, "99999", "99999"}, {10000, "10000", "10000"}};
    for (auto& c : comptes) {
        EXPECT_EQ(fl::formatCompte(c.n, Variante::A), c.a) << c.n;
        EXPECT_EQ(fl::formatCompte(c.n, Variante::B), c.b) << c.n;
    }
    struct { size_t l; std::string a, b; } longueurs[] = {
        {0, "000", "  0"}, {6, "006", "  6"}, {12, "012", " 12"}, {123, "123", "123"}, {999, "999", "999"}};
    for (auto& c : longueurs) {
        std::string t(c.l, 'x');
        // The value follows its length directly, with no separator, so one wrong length shifts
        // everything after it.
        EXPECT_EQ(fl::formatValeur(t, Variante::A), c.a + t) << c.l;
        EXPECT_EQ(fl::formatValeur(t, Variante::B), c.b + t) << c.l;
    }
    // Neither field can carry what does not fit: refused rather than written wrong.
    EXPECT_EQ(numeroErreur([] { fl::formatCompte(100000, Variante::A); }), err::Debordement);
    // A negative count is refused even though -1 would fit in five characters; the reader would
    // take it as 0.
    EXPECT_EQ(numeroErreur([] { fl::formatCompte(-1, Variante::B); }), err::Debordement);
    EXPECT_EQ(numeroErreur([] { fl::formatValeur(std::string(1000, 'x'), Variante::A); }), err::Debordement);
    EXPECT_EQ(numeroErreur([] { fl::formatValeur(std::string(1000, 'x'), Variante::B); }), err::Debordement);
}

TEST(FichierLongueurs, LectureDUnChamp)
{
    // Blanks are skipped wherever they stand, so " 9 2 " reads 92, and reading stops at the first
    // other character: "12a45" gives 12. The minus sign of "-12" comes before any digit, which
    // gives 0.
    struct { const char* champ; int64_t n; } cas[] = {
        {"92   ", 92}, {"   92", 92}, {" 9 2 ", 92}, {"006", 6}, {"  6", 6}, {"000", 0},
        {"  0", 0}, {"     ", 0}, {"", 0}, {"abc", 0}, {"12a45", 12}, {"1-2", 1}, {"-12", 0},
        {"99999", 99999}, {"00012", 12}};
    for (auto& c : cas) EXPECT_EQ(fl::lireNombre(c.champ), c.n) << '"' << c.champ << '"';
    // Longer than any field: saturates instead of wrapping round.
    EXPECT_GT(fl::lireNombre(std::string(40, '9')), int64_t(1) << 40);
}

// ---- golden files: what the writers compose, byte for byte

TEST(FichierLongueurs, ComposeCommeLesFichiersDeReference)
{
    // The count is the number of records, not of values: 3 records of 3 values make the 9 listed.
    // "ANN1  " keeps its trailing blanks and is written with length 006.
    EXPECT_EQ(fl::composer(Variante::A, 3, V{"ANN1  ", "1", "Section enfants", "THE1  ", "12",
                                             "Médecin"_w, "ANN1  ", "2", ""}),
              essai::dore("common/data/code.SSS"));
    // Here the second count is the number of values per record: 2 records of 10 make 20 values.
    EXPECT_EQ(fl::composer(Variante::A, 2, 10,
                           V{"CMPP Nord", "D:\\VBKRXNOR", "NOR", "", "A", "1", "", "H", "", "",
                             "IME Sud", "E:\\VBKRXSUD", "SUD", "x", "P", "2", "3", "", "9", ""}),
              essai::dore("common/data/ZZACCSSS.1"));
    // The second count leaves out the leading label column, so 3 records of 1 + 2 values make 9.
    EXPECT_EQ(fl::composer(Variante::A, 3, 2,
                           V{"Etablissement", "CMPP A", "CMPP B", "N° FINESS"_w, "750000001", "",
                             "MT", "12", "13"}),
              essai::dore("common/data/signal1.SSS"));
    // With a second count of 0 each record is just its label, so two values remain.
    EXPECT_EQ(fl::composer(Variante::A, 2, 0, V{"Ident", "MT"}), essai::dore("common/data/signal1_s0.SSS"));
    EXPECT_EQ(fl::composer(Variante::B, 5, V{"501", "", "01012026", "Edition ABCD", "O"}),
              essai::dore("common/data/file95-3.par"));
    // With no records the file is the count field alone.
    EXPECT_EQ(fl::composer(Variante::A, 0, V{}), essai::dore("common/data/vide.SSS"));
    std::string longue;
    // 99 times 10 characters plus the 9 below makes 999, the longest value a three-digit length
    // can announce.
    for (int i = 0; i < 99; ++i) longue += "abcdefghij";
    longue += "xyzxyzxyz";
    EXPECT_EQ(fl::composer(Variante::A, 1, V{longue}), essai::dore("common/data/long999.SSS"));
}

// ---- golden files: what the readers take out of them, in both reading styles

TEST(FichierLongueurs, LitLesFichiersDeReference)
{
    std::string longue;
    for (int i = 0; i < 99; ++i) longue += "abcdefghij";
    longue += "xyzxyzxyz";
    // The form says how many values a record has. UnCompte(n) fixes it at n, and compte2 stays 0.
    // DeuxComptes(k) adds k to the second count read: for signal1.SSS, 2 + 1 gives 3.
    struct Cas {
        const char* fichier;
        fl::Forme forme;
        int64_t c1, c2, parEnreg;
        V valeurs;
    } cas[] = {
        {"code.SSS", fl::UnCompte(3), 3, 0, 3,
         {"ANN1  ", "1", "Section enfants", "THE1  ", "12", "Médecin"_w, "ANN1  ", "2", ""}},
        {"ZZACCSSS.1", fl::DeuxComptes(0), 2, 10, 10,
         {"CMPP Nord", "D:\\VBKRXNOR", "NOR", "", "A", "1", "", "H", "", "", "IME Sud",
          "E:\\VBKRXSUD", "SUD", "x", "P", "2", "3", "", "9", ""}},
        {"signal1.SSS", fl::DeuxComptes(1), 3, 2, 3,
         {"Etablissement", "CMPP A", "CMPP B", "N° FINESS"_w, "750000001", "", "MT", "12", "13"}},
        {"signal1_s0.SSS", fl::DeuxComptes(1), 2, 0, 1, {"Ident", "MT"}},
        {"file95-3.par", fl::UnCompte(1), 5, 0, 1, {"501", "", "01012026", "Edition ABCD", "O"}},
        {"vide.SSS", fl::UnCompte(3), 0, 0, 3, {}},
        {"long999.SSS", fl::UnCompte(1), 1, 0, 1, {longue}},
    };
    for (const auto& c : cas) {
        std::string o = essai::dore(std::string("common/data/") + c.fichier);
        // Both readers share one signature, so every golden file goes through each and must give
        // the same counts and values.
        for (auto lire : {fl::lireFlux, fl::lireEntier}) {
            fl::Contenu r = lire(o, c.forme);
            EXPECT_EQ(r.compte1, c.c1) << c.fichier;
            EXPECT_EQ(r.compte2, c.c2) << c.fichier;
            EXPECT_EQ(r.parEnreg, c.parEnreg) << c.fichier;
            EXPECT_EQ(r.valeurs, c.valeurs) << c.fichier;
        }
    }
    fl::Contenu s = fl::lireFlux(essai::dore("common/data/signal1.SSS"), fl::DeuxComptes(1));
    EXPECT_EQ(s.nbEnreg(), 3);
    // Record and column count from 0 and the values lie in one flat list: (1, 0) is index 1 * 3 +
    // 0 = 3.
    EXPECT_EQ(s.valeur(1, 0), "N° FINESS"_w);
    EXPECT_EQ(s.valeur(2, 2), "13");
}

TEST(FichierLongueurs, LesDeuxVariantesSeLisentPareil)
{
    // Cut into fields, the first is "2    ", "006", "abcdef", "000" and the second "    2", "  6",
    // "abcdef", "  0".
    const std::string a = "2    006abcdef000";
    const std::string b = "    2  6abcdef  0";
    for (auto lire : {fl::lireFlux, fl::lireEntier}) {
        EXPECT_EQ(lire(a, fl::UnCompte(1)).valeurs, (V{"abcdef", ""}));
        EXPECT_EQ(lire(b, fl::UnCompte(1)).valeurs, (V{"abcdef", ""}));
    }
    // Mixed fields, as a hand-edited file might have them.
    EXPECT_EQ(fl::lireFlux(" 2   0 6abcdef  0", fl::UnCompte(1)).valeurs, (V{"abcdef", ""}));
}

// ---- damaged files

TEST(FichierLongueurs, LectureEnFluxCourtDonneErreur62)
{
    const char* courts[] = {
        "",                     // not even a count
        "1  ",                  // count cut
        "1    ",                // count without its value
        "1    00",              // length cut
        "1    005abc",          // value cut
        "2    003abc",          // second record missing
        "99999003abc",          // wild count
    };
    // Wherever the cut falls, in a count, a length or a value, the stream reader reports the same
    // end-of-file error and returns no partial result.
    for (const char* o : courts)
        EXPECT_EQ(numeroErreur([&] { fl::lireFlux(o, fl::UnCompte(1)); }), err::FinFichier) << '"' << o << '"';
    // A two-count file needs both counts, even without records.
    EXPECT_EQ(numeroErreur([] { fl::lireFlux("0    ", fl::DeuxComptes(0)); }), err::FinFichier);
    // The fields read 99999 records of 99999 + 1 values, then a single value "abc". The error must
    // come at the second value.
    EXPECT_EQ(numeroErreur([] { fl::lireFlux("9999999999003abc", fl::DeuxComptes(1)); }), err::FinFichier);
}

TEST(FichierLongueurs, LectureEntiereAuDelaDeLaFin)
{
    // Read whole, the file yields as many values as its counts announce, and what is missing comes
    // out empty. In the last row the length 4 has nothing behind it, so that value is empty too.
    struct { const char* o; V attendu; } cas[] = {
        {"", {}},
        {"3    003abc", {"abc", "", ""}},
        {"2    005abc", {"abc", ""}},          // a value cut keeps what is there
        {"3    003abc00", {"abc", "", ""}},    // a length cut reads as its digits
        {"2    003abc4", {"abc", ""}},
    };
    for (auto& c : cas) EXPECT_EQ(fl::lireEntier(c.o, fl::UnCompte(1)).valeurs, c.attendu) << '"' << c.o << '"';

    // A wild count over a few bytes: every missing value reads empty, without error and
    // without making billions of them.
    fl::Contenu r = fl::lireEntier("9999999999003abc", fl::DeuxComptes(1));
    // 99999 records of 100000 values is 9,999,900,000, beyond 32 bits, hence the 64-bit product.
    EXPECT_EQ(r.nbValeurs(), int64_t(99999) * 100000);
    // nbValeurs follows the counts, while the list actually stored is capped. Code that walks the
    // announced values must go through valeur, which gives an empty text past the stored end, and
    // not index the list.
    EXPECT_LE(int64_t(r.valeurs.size()), fl::PlafondValeurs);
    EXPECT_EQ(r.valeur(0), "abc");
    EXPECT_EQ(r.valeur(1), "");
    // The last cell announced: record 99998, column 99999, both counted from 0.
    EXPECT_EQ(r.valeur(99998, 99999), "");
    // Within the bound the missing values are there, empty.
    fl::Contenu s = fl::lireEntier("500  2    001x", fl::DeuxComptes(1));
    // 500 records of 2 + 1 values; index 1499 is the last one.
    EXPECT_EQ(s.valeurs.size(), 1500u);
    EXPECT_EQ(s.valeurs[0], "x");
    EXPECT_EQ(s.valeurs[1499], "");
}

TEST(FichierLongueurs, LongueurSansChiffreDecaleLaSuite)
{
    // Meant as "003abc" "002xy" "001z", the first length damaged into "x03": it reads 0, the
    // value is empty, and "abc" is taken as the next length; nothing detects the shift.
    const std::string o = "3    x03abc002xy001z";
    fl::Contenu f = fl::lireFlux(o, fl::UnCompte(1));
    // "x03" stops at once and reads 0, "abc" reads 0 as well, then "002" takes "xy". Three values
    // are then complete, and the remaining "001z" is left unread without an error.
    EXPECT_EQ(f.valeurs, (V{"", "", "xy"}));
    fl::Contenu e = fl::lireEntier(o, fl::UnCompte(1));
    EXPECT_EQ(e.valeurs, f.valeurs);
    // Same on a count field: no digits, no records.
    EXPECT_EQ(fl::lireFlux("abcde003xyz", fl::UnCompte(1)).compte1, 0);
}

TEST(FichierLongueurs, LesDeuxStylesDonnentLeMemeResultat)
{
    V valeurs;
    // Since 7 and 41 share no factor, the lengths run through every value from 0 to 40, so empty
    // texts are included. The 300 values fill 100 records of 1 + 2.
    for (int i = 0; i < 300; ++i) valeurs.push_back(std::string(size_t(i * 7 % 41), char('a' + i % 26)));
    for (auto v : {Variante::A, Variante::B}) {
        std::string o = fl::composer(v, 100, 2, valeurs);
        fl::Contenu f = fl::lireFlux(o, fl::DeuxComptes(1));
        fl::Contenu e = fl::lireEntier(o, fl::DeuxComptes(1));
        EXPECT_EQ(f.valeurs, valeurs);
        EXPECT_EQ(e.valeurs, valeurs);
    }
}

// ---- files on disk

TEST(FichierLongueurs, TableAbsenteCreeeVide)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    // The folder has to exist first: lireTable creates a missing file, not a missing folder.
    d.creerDossiers("D:\\VBKRX\\tables");
    const std::string chemin = "D:\\VBKRX\\tables\\code.SSS";
    // The second pass finds the file left by the first, so it covers an existing table of zero
    // bytes rather than a new one.
    for (auto s : {fl::Style::Flux, fl::Style::Entier}) {
        fl::Contenu c = fl::lireTable(d, chemin, fl::UnCompte(3), s);
        EXPECT_EQ(c.compte1, 0);
        EXPECT_TRUE(c.valeurs.empty());
        EXPECT_TRUE(d.estFichier(chemin));
        // The file created on reading has no bytes at all, not even a count, and still counts as
        // zero records.
        EXPECT_EQ(d.longueur(chemin), 0);
    }
    // The empty table written by a writer is 5 bytes, and reads as no record.
    fl::ecrire(d, chemin, Variante::A, 0, V{});
    EXPECT_EQ(r.lire("d/VBKRX/tables/code.SSS"), "0    ");
    EXPECT_EQ(fl::lireTable(d, chemin, fl::UnCompte(3)).compte1, 0);
    EXPECT_EQ(d.longueur(chemin), 5);
}

TEST(FichierLongueurs, ErreursDesLecturesSurDisque)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    // No folder: the table cannot be created.
    try {
        fl::lireTable(d, "D:\\nulle\\code.SSS", fl::UnCompte(3));
        FAIL();
    } catch (const ErreurSysteme& e) {
        // A missing folder is error 76 and not 53, because the failure comes from trying to create
        // the file.
        EXPECT_EQ(e.numero(), err::CheminIntrouvable);
    }
    // The dictionary is never created: 53, and nothing is left behind.
    d.creerDossiers("D:\\VBkodlaf");
    try {
        // lireExistant differs from lireTable in this: a missing file is an error, and none is
        // created in its place.
        fl::lireExistant(d, "D:\\VBkodlaf\\masque.SSS", fl::UnCompte(16), fl::Style::Entier);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::FichierIntrouvable);
    }
    EXPECT_FALSE(d.existe("D:\\VBkodlaf\\masque.SSS"));
    // A short table: 62, naming the file.
    r.ecrire("d/VBkodlaf/code.SSS", "2    003abc");
    try {
        // The count promises two values and one is there. No style is passed, and the default is
        // the stream reader, so this fails where the whole-file style below does not.
        fl::lireTable(d, "D:\\VBkodlaf\\code.SSS", fl::UnCompte(1));
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::FinFichier);
        // The error carries the path in its drive-letter form, as the caller gave it, and not the
        // temporary folder behind it.
        EXPECT_EQ(e.chemin(), "D:\\VBkodlaf\\code.SSS");
    }
    // Read whole, the same file gives its missing value empty.
    EXPECT_EQ(fl::lireTable(d, "D:\\VBkodlaf\\code.SSS", fl::UnCompte(1), fl::Style::Entier).valeurs,
              (V{"abc", ""}));
}

TEST(FichierLongueurs, ValeurTropLongueRefuseeAvantEcriture)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    d.creerDossiers("D:\\VBKRX\\tables");
    const std::string chemin = "D:\\VBKRX\\tables\\signal1.SSS";
    fl::ecrire(d, chemin, Variante::A, 1, 1, V{"Ident", "CMPP"});
    const std::string avant = r.lire("d/VBKRX/tables/signal1.SSS");

    V valeurs{"Ident", std::string(1000, 'x')};
    // The result is the index of the first value over 999 characters, or -1 when all fit, so a
    // caller can point at the faulty entry before saving.
    EXPECT_EQ(fl::premiereTropLongue(valeurs), 1);
    EXPECT_EQ(fl::premiereTropLongue(V{"a", std::string(999, 'x')}), -1);
    try {
        fl::ecrire(d, chemin, Variante::A, 1, 1, valeurs);
        FAIL();
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), err::Debordement);
        // Composing in memory knows no file; an error out of ecrire must also name the one being
        // written.
        EXPECT_EQ(e.chemin(), chemin);
    }
    // Compares the bytes with those saved earlier: the refusal comes before the old content is
    // touched.
    EXPECT_EQ(r.lire("d/VBKRX/tables/signal1.SSS"), avant);
    // Nothing beside it either (no temporary left over).
    int n = 0;
    // The cast to void only silences the unused-variable warning; the loop just counts the
    // entries.
    for (auto& x : fs::directory_iterator(r.chemin() / "d/VBKRX/tables")) { (void)x; ++n; }
    EXPECT_EQ(n, 1);
    EXPECT_EQ(fl::messageTropLong(), "Texte trop long : 999 caractères au plus !!"_w);
}

TEST(FichierLongueurs, EcritureRemplaceLeFichierEntier)
{
    essai::RacineTemporaire r;
    Disque d(r.chemin());
    d.creerDossiers("C:\\QON");
    const std::string chemin = "C:\\QON\\file95-3.par";
    fl::ecrire(d, chemin, Variante::B, 5, V{"501", "", "01012026", "Edition ABCD", "O"});
    EXPECT_EQ(r.lire("c/QON/file95-3.par"), essai::dore("common/data/file95-3.par"));
    // Shorter content: nothing of the old file stays after it.
    fl::ecrire(d, chemin, Variante::B, 1, V{"x"});
    // Count "    1", length "  1", then "x": 9 bytes in place of a longer file, with no old tail
    // after them.
    EXPECT_EQ(r.lire("c/QON/file95-3.par"), "    1  1x");
    // A failed write leaves the last good file.
    d.simulerPanneEcriture(3);
    EXPECT_EQ(numeroErreur([&] { fl::ecrire(d, chemin, Variante::B, 2, V{"a", "b"}); }), err::DisquePlein);
    // Switches the simulated failure off again before the file is checked.
    d.simulerPanneEcriture(-1);
    EXPECT_EQ(r.lire("c/QON/file95-3.par"), "    1  1x");
}
