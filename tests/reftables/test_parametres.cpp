/*
 * Drives the parameter dialog without a window: a test picks a set by name, loads it into a
 * two-column grid, edits cells, presses OK and looks at what is left behind. Loading fills the
 * grid from the saved set, the current printer, the date and the guide of billing cycles. OK
 * checks the values, sets up the printer and saves the set, and the return flag becomes 1 only
 * when all of that worked. Grid rows count from 0 and the answers in tabParamEdition from 1, so
 * row 4 is answer 5. Disk, printer and locking failures are provoked on purpose.
 */
#include <gtest/gtest.h>

#include "common/echec.h"
#include "platform/cp1252.h"
#include "platform/imprimante.h"
#include "reftables/parametres.h"
#include "support/support.h"

namespace {

struct SiteParam : essai::Site {
    ImprimanteEnregistree imp{{"Imprimante de test", "Autre imprimante"}};
    SiteParam()
    {
        ctx.cheminAppli = "C:\\QON";
        ctx.cheminDonnees = "D:\\DORURIVU";
        ctx.extCible = "KRX";
        ctx.imprimante = &imp;
        ctx.nbSections = 2;
        // An empty file makes each folder exist before the dialog reads or saves there.
        racine.ecrire("c/QON/.garde", "");
        racine.ecrire("d/DORURIVU/.garde", "");
    }
    // Writes the cycle guide as 256-byte records, one per character of marques, which becomes the
    // first byte of its record. The dialog proposes the first cycle not marked "M", counting from
    // 501: " " gives 501, "M " gives 502 and "MM " gives 503.
    void guide(const std::string& marques) const
    {
        std::string r;
        for (char c : marques) r += std::string(1, c) + std::string(255, ' ');
        racine.ecrire("d/DORURIVU/guidefac.KRX", r);
    }
    // Writes a saved set: a count on five characters, then each value behind its length on three.
    // "    3  11  0  1H" thus holds three values: "1", an empty one and "H".
    void jeu(const std::string& nom, const std::string& o) const { racine.ecrire("c/QON/" + nom + ".KRX", o); }
    std::string jeu(const std::string& nom) const { return racine.lire("c/QON/" + nom + ".KRX"); }
};

// Grid texts are compared as cp1252 bytes, while the literals of this source are UTF-8, so the
// whole list is converted here.
std::vector<std::string> w(std::vector<const char*> v)
{
    std::vector<std::string> r;
    for (auto s : v) r.push_back(cp1252::depuisUtf8(s));
    return r;
}

// Expected first opening of one set; the printer in row 1 is the same for every set and is checked
// apart.
struct Attendu {
    std::string jeu;
    std::vector<std::string> libelles; // every row, fixed rows included
    std::vector<std::string> valeurs;  // rows 0, 2 and 3
};

// The table is built on the first call and then shared by reference. Most sets start at port 1, V
// and size 9; "file95-1" differs, with size 6.5 and an H taken from the saved "file95-4".
const std::vector<Attendu>& attendus()
{
    const char* port = "Port Imprimante (1/2...)";
    const char* impr = "Imprimante par défaut ";
    const char* orV = "Orientation (V/H)";
    const char* orB = "Orientation des Bordereaux (V/H)";
    const char* t = "Taille 7/8...";
    static const std::vector<Attendu> a = {
        {"file95-3",
         w({port, impr, orV, t, "Repère cycle de facturation", "Date", "A partir de quel dossier (facultatif)",
            "Jusqu'à quel dossier (f)", "Rupture lot par section OUI NON", "Délai (mois) pour signaler fin de pc",
            "Date limite ex 31061998", "SI FACTURES NEGATIVES OUI", "SAUF !!!! TP-CAISSE ex 1-381 ",
            "Sélection section (ex 1,2) ", "No section sans forfait journalier (ex 3)",
            "Numéro tiers-payant <-> Assuré (ex 8)", "Sélection TP-CAISSE ex 2-911",
            "Seuil alerte fin pc exemple 15", "Orientation des bordereaux V-H", "", "Facturation appareils (OUI)",
            "SI VERROUILLAGE  INDIQUER  OUI"}),
         {"1", "V", "9"}},
        {"file95-4", w({port, impr, orB, t, "Repère cycle de facturation", "Date", "Modification code exo OUI NON"}),
         {"1", "V", "9"}}, // its own saved file below gives "H"
        {"file95-8", w({port, impr, orV, t, "Repère cycle de facturation", "Date", ""}), {"1", "V", "9"}},
        {"file95-1",
         w({port, impr, orB, t, "", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
            "Définitif (D)  Provisoire (P)"}),
         {"1", "H", "6.5"}},
        {"file95-2",
         w({port, impr, orV, t, "", "Date", "Titre du premier signataire", "Nom", "Titre du second signataire", "Nom",
            "Texte 1 ", "Texte 2"}),
         {"1", "V", "9"}},
        {"file95-U",
         w({port, impr, orV, t, "", "Date", "Formulaire interne standard OUI", "Formulaire interne allégé OUI",
            "Formulaire externe OUI", "Si F.E. Réglage horizontal (+ - ) ex -100",
            "Si F.E. Réglage vertical (+ - ) ex +200", "Nom du signataire"}),
         {"1", "V", "9"}},
        {"qdx-75",
         w({port, impr, orV, t, "Date d'édition", "Nombre d'exemplaire", "Couleur O/N", "Saut de page par lot  O/N"}),
         {"1", "V", "9"}},
        {"znoe-1", w({port, impr, orV, t, "Edition totale (T)  Synthèse (S)"}), {"1", "V", "9"}},
        {"cmd-TRIM",
         w({port, impr, orV, t, "Année", "Début mois", "Fin mois", "Section", "Détails séances Oui / NON",
            "Titre et nom du signataire", "Absence OUI / NON", "Non-facturable OUI / NON", "Double OUI / NON",
            "Couleur OUI / NON", "(1)-nbr seances (2)-nbr dossiers", "Colonne de tri (ex 3,7,5)"}),
         {"1", "V", "9"}},
        {"cmd-STATS", w({port, impr, orV, t, "Année", "jusqu'au mois ? (ex: 6)"}), {"1", "V", "9"}},
        {"oxu-56", w({port, impr, orV, t, "Année", "Mois début", "Mois fin", "N° dossier (facultatif)"}),
         {"1", "V", "9"}},
        {"oxu-57", w({port, impr, orV, t, "Année"}), {"1", "V", "9"}},
    };
    return a;
}

TEST(Parametres, ChaqueJeuMontreSesLignesALaPremiereOuverture)
{
    ASSERT_EQ(param::jeux().size(), 12u);
    for (const auto& a : attendus()) {
        SCOPED_TRACE(a.jeu);
        SiteParam s;
        s.guide(" ");
        s.jeu("file95-4", "    3  11  0  1H"); // the orientation "file95-1" follows
        s.ctx.jeuParam = a.jeu;
        s.ctx.retourParam = 7;
        param::DialogueParam d(s.ctx);
        ASSERT_TRUE(d.charger());
        EXPECT_EQ(s.ctx.retourParam, 0);
        const Grille& g = d.grille();
        ASSERT_EQ(g.lignes(), int(a.libelles.size()));
        ASSERT_EQ(g.colonnes(), 2);
        for (int r = 0; r < g.lignes(); ++r) EXPECT_EQ(g.texte(r, 0), a.libelles[size_t(r)]) << "ligne " << r;
        EXPECT_EQ(g.texte(0, 1), a.valeurs[0]);
        EXPECT_EQ(g.texte(1, 1), "Imprimante de test");
        EXPECT_EQ(g.texte(2, 1), a.jeu == "file95-4" ? "H" : a.valeurs[1]);
        EXPECT_EQ(g.texte(3, 1), a.valeurs[2]);
        // These three sets take row 4 from the guide, whose single unmarked record gives 501, and
        // row 5 from the site's date. The last row of "file95-3" is filled with OUI even on a
        // first opening.
        bool cycle = a.jeu == "file95-3" || a.jeu == "file95-4" || a.jeu == "file95-8";
        for (int r = 4; r < g.lignes(); ++r) {
            std::string v = g.texte(r, 1);
            if (cycle && r == 4) EXPECT_EQ(v, "501");
            else if (cycle && r == 5) EXPECT_EQ(v, "15032026");
            else if (a.jeu == "file95-3" && r == 21) EXPECT_EQ(v, "OUI");
            else EXPECT_EQ(v, "") << "ligne " << r;
        }
        EXPECT_EQ(g.ligne, 4);
        EXPECT_EQ(g.colonne, 1);
        EXPECT_EQ(s.jeu(a.jeu), a.jeu == "file95-4" ? "    3  11  0  1H" : ""); // left empty behind
        // the fixed rows' starting values also go to the answers
        EXPECT_EQ(s.ctx.tabParamEdition[1].valeur, a.valeurs[0]);
        EXPECT_EQ(s.ctx.tabParamEdition[2].valeur, "Imprimante de test");
        EXPECT_EQ(s.ctx.tabParamEdition[3].valeur, a.valeurs[1]);
        EXPECT_EQ(s.ctx.tabParamEdition[4].valeur, a.valeurs[2]);
        s.dialogues->verifierFin();
    }
}

TEST(Parametres, JeuInconnu)
{
    SiteParam s;
    s.ctx.jeuParam = "file95-6";
    s.dialogues->attendMessage("Jeu de paramètres inconnu : file95-6"_w);
    param::DialogueParam d(s.ctx);
    EXPECT_FALSE(d.charger());
    EXPECT_EQ(s.ctx.retourParam, 0);
}

TEST(Parametres, UneSeuleSectionLaisseLaLigneNeufSansLibelle)
{
    SiteParam s;
    s.guide(" ");
    // With one section, row 8 loses its label but keeps its place, so the rows after it do not
    // move and what is typed there still comes back as answer 9.
    s.ctx.nbSections = 1;
    s.ctx.jeuParam = "file95-3";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(8, 0), "");
    d.allerA(8, 1);
    for (char c : std::string("NON")) d.caractere((unsigned char)c);
    d.allerA(9, 1);
    d.caractere('1');
    ASSERT_TRUE(d.valider());
    EXPECT_EQ(s.ctx.tabParamEdition[9].valeur, "NON");
    EXPECT_EQ(s.ctx.tabParamEdition[9].libelle, "");
}

// The checks of "OK": each bad value with its message and where the cursor goes.
TEST(Parametres, ValeursRefuseesParOK)
{
    // item counts from 1 as in tabParamEdition, ligne from 0 as in the grid: item 6 is row 5.
    struct Cas { std::string jeu; int item; std::string valeur; std::string message; int ligne; };
    // "file95-8" ends its messages with this and sends the cursor back to row 0, whereas
    // "file95-3" goes to the refused row.
    const std::string c8 = "\r\n\r\nVeuillez corrigez.";
    const std::vector<Cas> cas = {
        {"file95-3", 1, "4", "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 pour l'imprimante en local"_w, 0},
        {"file95-3", 1, "0", "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 pour l'imprimante en local"_w, 0},
        {"file95-3", 1, "x", "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 pour l'imprimante en local"_w, 0},
        {"file95-3", 2, "  ", "Aucune imprimante n'a été sélectionnée ! "_w, 1},
        {"file95-3", 3, "", "Aucune orientation d'impression n'a été saisie ! "_w, 2},
        {"file95-3", 4, " ", "Aucune taille de police d'impression n'a été saisie ! "_w, 3},
        {"file95-3", 5, "", "Veuillez saisir le cycle de facturation", 4},
        {"file95-3", 6, "1503202", "Veuillez vérifier la date ! "_w, 5},
        {"file95-3", 6, "", "Veuillez vérifier la date ! "_w, 5},
        {"file95-3", 7, "12AB", "Veuillez vérifier la zone ' A partir de quel dossier : '"_w, 6},
        {"file95-3", 8, "fin", "Veuillez vérifier la zone ' Jusqu'à quel dossier : '"_w, 7},
        {"file95-3", 10, "", "Veuillez saisir la zone : ' Délai fin de pc\r\nEn général : 1"_w, 9},
        {"file95-3", 12, "non", "Veuillez vérifier rappel (OUI ou rien)"_w, 11},
        {"file95-8", 1, "4", "Veuillez vérifier le port imprimante ! \r\nEn général, ce doit être : 1 \r\n\r\nVeuillez corrigez."_w, 0},
        {"file95-8", 2, "", "Aucune imprimante n'a été sélectionnée ! "_w + c8, 0},
        {"file95-8", 3, "", "Aucune orientation d'impression n'a été saisie ! "_w + c8, 0},
        {"file95-8", 4, "", "Aucune taille de police d'impression n'a été saisie ! "_w + c8, 0},
        {"file95-8", 5, "", "Veuillez saisir le cycle de facturation" + c8, 0},
        {"file95-8", 6, "15032026 ", "Veuillez vérifier la date ! "_w + c8, 0}, // not trimmed
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.jeu + " item " + std::to_string(c.item) + " '" + c.valeur + "'");
        SiteParam s;
        s.guide(" ");
        s.ctx.jeuParam = c.jeu;
        param::DialogueParam d(s.ctx);
        ASSERT_TRUE(d.charger());
        // Row 9 would be refused empty, so it is filled to leave one wrong value only. The case
        // for item 10 then overwrites it on the next line.
        if (c.jeu == "file95-3") d.grille().setTexte(9, 1, "1");
        d.grille().setTexte(c.item - 1, 1, c.valeur);
        s.dialogues->attendMessage(c.message);
        EXPECT_FALSE(d.valider());
        s.dialogues->verifierFin();
        EXPECT_EQ(s.dialogues->vus().back(), "Saisie incorrecte !|" + c.message);
        EXPECT_EQ(d.grille().ligne, c.ligne);
        EXPECT_EQ(d.grille().colonne, 1);
        // "file95-3" also marks the label of the refused row in yellow; "file95-8" leaves the
        // background at -1.
        EXPECT_EQ(d.grille().cellule(c.ligne, 0).fond, c.jeu == "file95-3" ? param::Jaune : -1);
        EXPECT_EQ(s.ctx.retourParam, 0);
        EXPECT_EQ(s.jeu(c.jeu), ""); // nothing saved
        d.annuler();
        EXPECT_EQ(s.ctx.retourParam, 0);
    }
}

TEST(Parametres, ValeursAccepteesParOK)
{
    struct Cas { std::string jeu; int item; std::string valeur; };
    // The same entry can pass in one set and fail in another. Port 9 passes in "file95-4" while
    // "file95-3" refuses 4, and spaces around the date pass in "file95-3" while a trailing one is
    // refused in "file95-8".
    for (const Cas& c : std::vector<Cas>{{"file95-3", 12, "oui"}, {"file95-3", 12, " OUI "}, {"file95-3", 7, " 12 "},
                                         {"file95-3", 1, " 3"}, {"file95-3", 6, " 15032026 "},
                                         {"file95-8", 1, "2"}, {"file95-8", 7, "libre"},
                                         {"file95-4", 1, "9"}, {"qdx-75", 6, ""}}) {
        SCOPED_TRACE(c.jeu + " item " + std::to_string(c.item));
        SiteParam s;
        s.guide(" ");
        s.ctx.jeuParam = c.jeu;
        param::DialogueParam d(s.ctx);
        ASSERT_TRUE(d.charger());
        if (c.jeu == "file95-3") d.grille().setTexte(9, 1, "1");
        d.grille().setTexte(c.item - 1, 1, c.valeur);
        EXPECT_TRUE(d.valider());
        EXPECT_EQ(s.ctx.retourParam, 1);
        // The checks of "file95-3" trim and ignore case, yet the answer keeps the typed text: "
        // OUI " comes back with its spaces.
        EXPECT_EQ(s.ctx.tabParamEdition[size_t(c.item)].valeur, c.valeur);
    }
}

TEST(Parametres, OKRendLesReponsesEtSauveLeJeuOctetPourOctet)
{
    SiteParam s;
    s.guide("MM ");
    s.ctx.jeuParam = "file95-4";
    // The answers are filled beforehand to tell which ones the dialog touches: those beyond its
    // seven rows must keep the text given here.
    for (int k = 1; k <= 99; ++k) s.ctx.tabParamEdition[size_t(k)] = {"avant", "v" + std::to_string(k)};
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(4, 1), "503");
    EXPECT_EQ(d.grille().cellule(4, 1).texteCouleur, param::Rouge);
    // Typing adds to the cell, so the V already there is deleted first; otherwise the orientation
    // would read Vh.
    d.allerA(2, 1);
    d.supprimer();
    d.caractere('h');
    d.allerA(6, 1);
    for (char c : std::string(" oui ")) d.caractere((unsigned char)c);
    ASSERT_TRUE(d.valider());
    EXPECT_EQ(s.ctx.retourParam, 1);
    EXPECT_EQ(s.jeu("file95-4"), essai::dore("reftables/data/param_file95-4.KRX"));
    EXPECT_EQ(s.ctx.tabParamEdition[3].valeur, "h"); // the answer as typed, the file upper-cased
    EXPECT_EQ(s.ctx.tabParamEdition[5].valeur, "503");
    EXPECT_EQ(s.ctx.tabParamEdition[5].libelle, "Repère cycle de facturation"_w);
    EXPECT_EQ(s.ctx.tabParamEdition[7].valeur, " oui ");
    EXPECT_EQ(s.ctx.tabParamEdition[8].valeur, "v8"); // beyond the set: the earlier dialog's
    EXPECT_EQ(s.ctx.tabParamEdition[99].valeur, "v99");
    EXPECT_EQ(s.imp.orientation(), Orientation::Paysage);
}

TEST(Parametres, JeuSauveRelu)
{
    SiteParam s;
    s.ctx.jeuParam = "cmd-STATS";
    s.jeu("cmd-STATS", essai::dore("reftables/data/param_cmd-STATS.KRX"));
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(0, 1), "2");
    EXPECT_EQ(d.grille().texte(3, 1), "10");
    EXPECT_EQ(d.grille().texte(4, 1), "Année 2025"_w);
    EXPECT_EQ(d.grille().texte(5, 1), "");
    ASSERT_TRUE(d.valider());
    EXPECT_EQ(s.jeu("cmd-STATS"), essai::dore("reftables/data/param_cmd-STATS.KRX"));
}

TEST(Parametres, FichierPlusCourtPlusLongOuAbime)
{
    struct Cas { std::string fichier; std::vector<std::string> valeurs; };
    // oxu-56: 8 rows
    for (const Cas& c : std::vector<Cas>{
             {"    2  2 h   5autre", {"h", "Imprimante de test", "V", "9", "", "", "", ""}},
             {"   10  12  3xyz  1v  19  42025  11  16  242  1Z  5extra",
              {"2", "Imprimante de test", "v", "9", "2025", "1", "6", "42"}},
             {"    8  11 99abc", {"1", "Imprimante de test", "V", "9", "", "", "", ""}}, // cut short
             {"    8  11  1", {"1", "Imprimante de test", "V", "9", "", "", "", ""}},
             {"xx", {"1", "Imprimante de test", "V", "9", "", "", "", ""}}}) {
        SCOPED_TRACE(c.fichier);
        SiteParam s;
        s.ctx.jeuParam = "oxu-56";
        s.jeu("oxu-56", c.fichier);
        param::DialogueParam d(s.ctx);
        ASSERT_TRUE(d.charger());
        for (int r = 0; r < 8; ++r) EXPECT_EQ(d.grille().texte(r, 1), c.valeurs[size_t(r)]) << r;
    }
}

TEST(Parametres, LesValeursReviennentRogneesEtEnMajuscules)
{
    SiteParam s;
    s.ctx.jeuParam = "znoe-1";
    {
        param::DialogueParam d(s.ctx);
        ASSERT_TRUE(d.charger());
        d.grille().setTexte(0, 1, " 2 ");
        d.grille().setTexte(2, 1, "h");
        d.grille().setTexte(4, 1, "  t  ");
        ASSERT_TRUE(d.valider());
    }
    // Saving upper-cases the printer and the orientation but keeps spaces and the small t. Lengths
    // count the spaces, so "  t  " is stored behind a 5.
    EXPECT_EQ(s.jeu("znoe-1"), "    5  3 2  18IMPRIMANTE DE TEST  1H  19  5  t  ");
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    // Trimming happens on loading, which is why the file holds " 2 " and the grid shows 2.
    EXPECT_EQ(d.grille().texte(0, 1), "2");
    EXPECT_EQ(d.grille().texte(2, 1), "H");
    EXPECT_EQ(d.grille().texte(4, 1), "t");
}

TEST(Parametres, ImprimanteDuFichierNeRevientJamais)
{
    SiteParam s;
    s.ctx.jeuParam = "oxu-57";
    s.jeu("oxu-57", "    5  1115Ancienne machine  1V  19  42024");
    // The grid shows the printer currently chosen, whatever name the set was saved with; the other
    // values of the file still count, as 2024 shows.
    s.imp.choisirImprimante("Autre imprimante");
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(1, 1), "Autre imprimante");
    EXPECT_EQ(d.grille().texte(4, 1), "2024");
}

TEST(Parametres, Jeu3ViderRappelEtVerrouillage)
{
    SiteParam s;
    s.guide("M ");
    s.ctx.jeuParam = "file95-3";
    std::string v[22];
    // Each row gets its own text, x1 to x22, so a value put in the wrong row would show. Row 0 is
    // then set to a real port.
    for (int i = 0; i < 22; ++i) v[i] = "x" + std::to_string(i + 1);
    std::vector<std::string> valeurs(v, v + 22);
    valeurs[0] = "1";
    s.jeu("file95-3", param::composerJeu(valeurs));
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    const Grille& g = d.grille();
    EXPECT_EQ(g.texte(4, 1), "502");
    EXPECT_EQ(g.texte(5, 1), "15032026");
    EXPECT_EQ(g.texte(2, 1), "X3");
    EXPECT_EQ(g.texte(6, 1), "x7");
    // Row 11 comes back empty and red although the file held x12, and row 21 is set to OUI over
    // x22, while rows such as 6 and 19 keep their text.
    EXPECT_EQ(g.texte(11, 1), "");
    EXPECT_EQ(g.cellule(11, 1).texteCouleur, param::Rouge);
    EXPECT_EQ(g.texte(21, 1), "OUI");
    EXPECT_EQ(g.texte(19, 1), "x20");
    EXPECT_EQ(d.ligneEdition, std::string(62, '!') + "VERIFIER  LE   NUMERO DU CYCLE " + std::string(91, '!'));
    EXPECT_EQ(d.indication, "Cycle 502");
}

TEST(Parametres, PremiereMiseEnPlaceDepuisLeDialogue)
{
    SiteParam s;
    // Index 0 is unused: the two entries sit at 1 and 2, and columns 2, 3 and 9 supply the
    // section, regime and fund quoted in the prompts.
    s.ctx.tabTeletrans.assign(3, std::vector<std::string>(31));
    s.ctx.nbTeletrans = 2;
    s.ctx.tabTeletrans[1][2] = "1 2";
    s.ctx.tabTeletrans[1][3] = "01";
    s.ctx.tabTeletrans[1][9] = "381";
    s.ctx.tabTeletrans[2][2] = "3";
    s.ctx.tabTeletrans[2][3] = "02";
    s.ctx.tabTeletrans[2][9] = "911";
    s.ctx.jeuParam = "file95-8";
    // No guide exists, so loading asks for the first cycle, then for one first batch number per
    // entry, in this order.
    s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "503")
        .attendSaisie("Télétransmission rang  1\r\nSection1 2\r\nRégime 01\r\nCaisse 381\r\n\r\nPremier numéro de lot"_w, "4")
        .attendSaisie("Télétransmission rang  2\r\nSection3\r\nRégime 02\r\nCaisse 911\r\n\r\nPremier numéro de lot"_w, "9");
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    s.dialogues->verifierFin();
    EXPECT_EQ(d.grille().texte(4, 1), "503");
    EXPECT_EQ(d.grille().texte(5, 1), "15032026");
    std::string g = s.racine.lire("d/DORURIVU/guidefac.KRX");
    // Cycle 503 needs three records: 501 and 502 are written as marked, and the third stays
    // unmarked so that it is proposed. It carries the batch numbers, 4 at byte 3 and 9 at byte 9,
    // six bytes apart.
    ASSERT_EQ(g.size(), 3u * 256);
    EXPECT_EQ(g.substr(0, 256), "M" + std::string(255, ' '));
    EXPECT_EQ(g.substr(256, 256), "M" + std::string(255, ' '));
    EXPECT_EQ(g.substr(512, 12), "   4     9  ");
    EXPECT_EQ(g.substr(524), std::string(244, ' '));
}

TEST(Parametres, PremierCycleRefuseOuvreLeDialogueSansProposition)
{
    SiteParam s;
    s.ctx.jeuParam = "file95-4";
    s.jeu("file95-4", "    7  11  0  1V  19  3512  801012026  0");
    // 400 lies outside 501 to 999, so no guide is written. The dialog still opens, with the cycle
    // and date of the saved set in place of a proposal.
    s.dialogues->attendSaisie("Premier cycle exemple 501, 511,...", "400");
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(4, 1), "512");
    EXPECT_EQ(d.grille().texte(5, 1), "01012026");
    EXPECT_EQ(d.ligneEdition, "Numéro de cycle entre 501 et 999"_w);
    EXPECT_TRUE(d.bip);
    EXPECT_EQ(s.racine.lire("d/DORURIVU/guidefac.KRX"), "");
}

TEST(Parametres, Jeu1SuitLOrientationDesLotsB2)
{
    struct Cas { std::string jeu4; std::string message; };
    // The first two cases have no content to read the orientation from. The third gives X,
    // upper-cased in the message, and the fourth stops after two values, so the message ends
    // without a letter.
    for (const Cas& c : std::vector<Cas>{{"", "Refaire Lots et fichiers omur-b2"},
                                         {"absent", "Refaire Lots et fichiers omur-b2"},
                                         {"    3  11  0  1x", "Erreur orientation V/H  X"},
                                         {"    2  11  0", "Erreur orientation V/H  "}}) {
        SiteParam s;
        if (c.jeu4 != "absent") s.jeu("file95-4", c.jeu4);
        s.ctx.jeuParam = "file95-1";
        s.dialogues->attendMessage(c.message);
        param::DialogueParam d(s.ctx);
        EXPECT_FALSE(d.charger()) << c.jeu4;
        EXPECT_EQ(s.ctx.retourParam, 0);
        s.dialogues->verifierFin();
    }
    SiteParam s;
    // Here " v" is trimmed and upper-cased to V and wins over the H of the set's own file, whose
    // size 6.5 is kept.
    s.jeu("file95-4", "    3  11  0  2 v");
    s.jeu("file95-1", "   11  11  0  1H  36.5");
    s.ctx.jeuParam = "file95-1";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.grille().texte(2, 1), "V");
    EXPECT_EQ(d.grille().texte(3, 1), "6.5");
}

TEST(Parametres, EditionDeLaColonneDesValeurs)
{
    SiteParam s;
    s.ctx.jeuParam = "qdx-75";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(d.ligneEdition, "Pour modifier : Sélectionner, Appuyer sur F2, Valider avec enter"_w);
    // Bytes above 127 are text in cp1252: 0xe9 is é and 145 is 0x91, so both are kept, while 13
    // and 126 add nothing to the cell.
    for (unsigned char c : std::vector<unsigned char>{'1', '2', 0xe9, 13, 126, 145})
        d.caractere(c);
    EXPECT_EQ(d.grille().texte(4, 1), "12\xe9\x91");
    d.retourArriere();
    EXPECT_EQ(d.grille().texte(4, 1), "12\xe9");
    d.entreeGrille();
    EXPECT_EQ(d.grille().ligne, 5);
    // F2 moves typing to an emptied edit line; enter there copies it to the cell and ends the
    // edit, so a second enter has nothing to write to.
    d.f2();
    EXPECT_TRUE(d.focusLigneEdition);
    EXPECT_EQ(d.ligneEdition, "");
    d.ligneEdition = "3";
    d.entreeLigneEdition();
    EXPECT_EQ(d.grille().texte(5, 1), "3");
    EXPECT_FALSE(d.focusLigneEdition);
    d.ligneEdition = "ignoré";
    d.entreeLigneEdition(); // no F2 edit under way
    EXPECT_EQ(d.grille().texte(5, 1), "3");
    d.entreeGrille();
    d.entreeGrille();
    d.entreeGrille();
    EXPECT_EQ(d.grille().ligne, 7); // stays on the last row
    d.supprimer();
    d.allerA(4, 0);
    d.caractere('z'); // labels are never edited
    d.supprimer();
    EXPECT_EQ(d.grille().texte(4, 0), "Date d'édition"_w);
    // Row 2 refuses F2 yet accepts direct typing, as the test that types h there before OK shows.
    d.allerA(2, 1);
    d.f2(); // not on a fixed row
    EXPECT_FALSE(d.focusLigneEdition);
}

TEST(Parametres, ChoixDeLImprimante)
{
    SiteParam s;
    s.ctx.jeuParam = "oxu-57";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    d.choisirImprimante("Autre imprimante");
    EXPECT_EQ(d.grille().ligne, 1);
    EXPECT_EQ(d.grille().texte(1, 1), "Autre imprimante");
    EXPECT_EQ(s.imp.nomImprimante(), "Autre imprimante");
    s.dialogues->attendMessage("L'imprimante Retirée n'existe pas "_w);
    d.choisirImprimante("Retirée"_w);
    EXPECT_EQ(d.grille().texte(1, 1), "Autre imprimante");
    EXPECT_EQ(s.imp.nomImprimante(), "Autre imprimante");
    s.dialogues->verifierFin();
}

TEST(Parametres, EchecDeLaSauvegardeDuJeu)
{
    SiteParam s;
    s.ctx.jeuParam = "oxu-57";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    // Written after loading, so the file holds 2020 while the grid holds 2026; the old bytes found
    // at the end prove that a failed save leaves the former set whole.
    s.jeu("oxu-57", "    5  11  0  1V  19  42020");
    d.grille().setTexte(4, 1, "2026");
    s.ctx.disque->simulerPanneEcriture(3);
    s.dialogues->attendMessageDebut("Dans Form95_Command1_Click\r\nErreur n°  61\r\n"_w);
    EXPECT_FALSE(d.valider());
    s.dialogues->verifierFin();
    EXPECT_NE(s.dialogues->vus().back().find("\r\nFichier : C:\\QON\\oxu-57.KRX\r\nPiege$ = B"), std::string::npos);
    EXPECT_EQ(s.ctx.retourParam, 0);
    EXPECT_EQ(s.jeu("oxu-57"), "    5  11  0  1V  19  42020");
}

} // namespace

namespace {
// Holds the guide the first time the dialog asks for it, as a marking workstation would.
struct Occupant : Dialogues {
    std::unique_ptr<Fichier> verrou;
    std::vector<std::string> vus;
    int message(const std::string& t, int, const std::string&) override
    {
        vus.push_back(t);
        // Closing the handle frees the guide, so the dialog's next attempt after the message
        // succeeds.
        verrou.reset();
        return vb::OK;
    }
    std::string saisie(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string motDePasse(const std::string&, const std::string&) override { return {}; }
};

TEST(Parametres, GuideOccupeParUnMarquage)
{
    SiteParam s;
    s.guide("M ");
    auto o = std::make_unique<Occupant>();
    Occupant* occ = o.get();
    // The full lock is taken before loading, so the opening of the guide inside charger is refused
    // until the message is answered.
    occ->verrou = s.ctx.fs().ouvrir("D:\\DORURIVU\\guidefac.KRX", Acces::LectureEcriture, Partage::VerrouLectureEcriture);
    s.ctx.dialogues = std::move(o);
    s.ctx.jeuParam = "file95-4";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    EXPECT_EQ(occ->vus, std::vector<std::string>{"Fichier occupé "_w});
    EXPECT_EQ(d.grille().texte(4, 1), "502");
}
} // namespace

namespace {
TEST(Parametres, PanneDImprimanteAuMomentDuReglage)
{
    SiteParam s;
    s.ctx.jeuParam = "oxu-57";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    // An open document gives the setting something to send, and the failure strikes there. Since
    // nothing is saved and the flag stays 0, the printer must be set up before the set is written.
    s.imp.imprimer("document en cours");
    s.imp.simulerPanne();
    s.dialogues->attendMessage("Imprimante !!!!  482 Erreur d'imprimante")
        .attendSaisie("Pour ABANDONNER appuyer sur * ", "*");
    EXPECT_THROW(d.valider(), FinProgramme);
    EXPECT_EQ(s.ctx.retourParam, 0);
    EXPECT_EQ(s.jeu("oxu-57"), "");
}

TEST(Parametres, TailleIllisibleRefuseeParOK)
{
    SiteParam s;
    s.ctx.jeuParam = "oxu-57";
    param::DialogueParam d(s.ctx);
    ASSERT_TRUE(d.charger());
    // The check of an empty size lets this text through, and its use as a number raises error 5;
    // that becomes a message and valider returns false instead of throwing.
    d.grille().setTexte(3, 1, "grand");
    s.dialogues->attendMessage("Dans Form95_Command1_Click\r\nErreur n°  5\r\nArgument ou appel de procédure incorrect\r\nFichier : \r\nPiege$ = B"_w);
    EXPECT_FALSE(d.valider());
    s.dialogues->verifierFin();
    EXPECT_EQ(s.dialogues->vus().back().substr(0, 22), "Form95_Command1_Click|");
    EXPECT_EQ(s.jeu("oxu-57"), "");
    // The failure leaves the dialog usable: with a readable size the same object accepts OK.
    d.grille().setTexte(3, 1, "8");
    EXPECT_TRUE(d.valider());
}
} // namespace
