// The case summaries read many at once give what the one-by-one read gives, around holes,
// past the end of fixe, and through a range that another workstation has locked.
#include <gtest/gtest.h>

#include "../platform/processus.h"
#include "attendance/resumes.h"
#include "platform/disque.h"
#include "platform/erreurs.h"
#include "support/support.h"

namespace {

const char* CHEMIN = "D:\\VBKRX\\dossier0\\fixe.SSS";
const char* HOTE = "d/VBKRX/dossier0/fixe.SSS";

// Record c: its name, first name and end of authorisation, blanks elsewhere.
std::string enreg(int c)
{
    // Offsets count from 0: the name starts at byte 0, the first name at 20 and the
    // eight-character date at 105. The blanks between them are what the trimmed reads must drop.
    std::string e(TAILLE_FIXE, ' ');
    std::string nom = "NOM" + std::to_string(c), prenom = "Prenom" + std::to_string(c);
    e.replace(0, nom.size(), nom);
    e.replace(20, prenom.size(), prenom);
    // The year cycles through 2000 to 2029, which keeps the date at eight characters for any
    // positive record number; record 2 gets 31122002.
    e.replace(105, 8, "3112" + std::to_string(2000 + c % 30));
    return e;
}

std::string fichier(int n, size_t coupe = 0)
{
    std::string s;
    for (int c = 1; c <= n; ++c) s += enreg(c);
    // Cuts bytes off the end, so that the last record can be left incomplete.
    if (coupe) s.resize(s.size() - coupe);
    return s;
}

// Reads each requested case twice from the same open file, through the grouped reader and on its
// own, and expects equal fields. The requests may go beyond the numbers announced to the
// constructor.
void memes(Fichier& f, const std::vector<int64_t>& numeros, const std::vector<int64_t>& demandes)
{
    LectureResumes l(f, numeros);
    for (int64_t c : demandes) {
        SCOPED_TRACE(c);
        ResumeDossier a = l.lire(c), b = lireResume(f, c);
        EXPECT_EQ(a.nom, b.nom);
        EXPECT_EQ(a.prenom, b.prenom);
        EXPECT_EQ(a.finPC, b.finPC);
    }
}

TEST(LectureResumes, CommeUnParUn)
{
    struct Cas {
        const char* quoi;
        int enregs;
        size_t coupe;
        std::vector<int64_t> numeros;
    };
    // With 30 records less 100 bytes, record 30 is partial while 31 and 500 lie wholly past the
    // end. Numbers 0 and -4 have no record at all. In each case the single read sets the expected
    // answer.
    const Cas cas[] = {
        {"dense, out of order, repeated", 50, 0, {7, 3, 3, 1, 50, 49, 2}},
        {"far apart", 400, 0, {1, 200, 400, 5, 300}},
        {"past the end and cut short", 30, 100, {29, 30, 31, 500, 1}},
        {"zero and negative", 10, 0, {0, -4, 10}},
        {"empty file", 0, 0, {1, 2}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        essai::RacineTemporaire r;
        r.ecrire(HOTE, fichier(c.enregs, c.coupe));
        Disque d(r.chemin());
        auto f = d.ouvrir(CHEMIN, Acces::Lecture, Partage::Partage);
        std::vector<int64_t> demandes = c.numeros;
        demandes.push_back(c.enregs + 1000); // never asked for: read on its own
        memes(*f, c.numeros, demandes);
    }
    // The names as they are stored, trimmed.
    essai::RacineTemporaire r;
    r.ecrire(HOTE, fichier(3));
    Disque d(r.chemin());
    auto f = d.ouvrir(CHEMIN, Acces::Lecture, Partage::Partage);
    LectureResumes l(*f, {2});
    ResumeDossier x = l.lire(2);
    EXPECT_EQ(x.nom, "NOM2");
    EXPECT_EQ(x.prenom, "Prenom2");
    EXPECT_EQ(x.finPC, "31122002");
}

TEST(LectureResumes, PlageVerrouilleeParUnAutrePoste)
{
    essai::RacineTemporaire r;
    r.ecrire(HOTE, fichier(20));
    // A separate process holds the lock, so the reads here meet it as they would one from another
    // workstation.
    essai::Processus p({essai::aide("plateforme_fichier").string(), r.chemin().string()});
    ASSERT_EQ(p.commande(std::string("ouvrir ") + CHEMIN + " LE partage"), "OK");
    // Record 5 is held; records 4 and 6 around it are not.
    ASSERT_EQ(p.commande("verrouiller " + std::to_string(4 * TAILLE_FIXE + 1) + " " +
                         std::to_string(TAILLE_FIXE)),
              "OK");
    Disque d(r.chemin());
    auto f = d.ouvrir(CHEMIN, Acces::Lecture, Partage::Partage);
    // Asking for the locked record among others must not fail here. The error has to wait for
    // lire(5), and the neighbours 4 and 6 must still be readable.
    LectureResumes l(*f, {4, 6, 5, 12});
    EXPECT_EQ(l.lire(4).nom, "NOM4");
    EXPECT_EQ(l.lire(6).nom, "NOM6");
    EXPECT_EQ(l.lire(12).nom, "NOM12");
    try {
        l.lire(5);
        ADD_FAILURE() << "the locked record was read";
    } catch (const ErreurSysteme& e) {
        EXPECT_EQ(e.numero(), 70);
    }
    ASSERT_EQ(p.commande("deverrouiller " + std::to_string(4 * TAILLE_FIXE + 1) + " " +
                         std::to_string(TAILLE_FIXE)),
              "OK");
    // The same reader is used again after the unlock, so the earlier failure must not have been
    // remembered as the result for record 5.
    EXPECT_EQ(l.lire(5).nom, "NOM5");
}

} // namespace
