// Writes the shipped field dictionary and index definitions (installation/masque.SSS and
// installation/inverse.SSS) with the project's length-prefixed writer.
//   casefiles_installation <folder>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/fichierlongueurs.h"
#include "platform/cp1252.h"

namespace {

// One entry of the dictionary below. Order matters: main numbers entries by their place within a
// run of equal types, so inserting one in the middle shifts the position of those after it in the
// block.
struct Rubrique {
    const char* type;
    // Stem and suffix together form the rubric name the index definitions use: "NOM" and "2" give
    // NOM2. No pair repeats in the table, even across blocks, which is why the DAT suffixes are
    // shared out between 11 and 53.
    const char* tige;
    const char* suffixe;
    const char* nature;
    // UTF-8 as in the source, converted only when written. An empty label still takes a position
    // in its block.
    const char* libelle;
};

// Block 11 positions 1..22, block 55 1..20, block 53 1..24 are the positions the programs rely on.
const Rubrique dictionnaire[] = {
    {"11", "NOM", "1", "1", "Nom de l'enfant"},
    {"11", "PRE", "1", "1", "Prénom"},
    {"11", "DAT", "1", "1", "Date d'admission"},
    {"11", "DAT", "2", "1", "Date de sortie"},
    {"11", "DAT", "3", "1", "Date de naissance"},
    {"11", "SEX", "1", "2", "Sexe"},
    {"11", "ADR", "1", "1", "Adresse"},
    {"11", "ADR", "2", "1", "Adresse (suite)"},
    {"11", "ADR", "3", "1", "Code postal et ville"},
    {"11", "TEL", "1", "1", "Téléphone"},
    {"11", "ANC", "1", "1", "Ancien numéro de dossier"},
    {"11", "LIE", "1", "1", "Lien avec l'assuré"},
    {"11", "RAN", "1", "1", "Rang de naissance"},
    {"11", "DIA", "1", "1", "Admission BG (OUI)"},
    {"11", "REF", "1", "2", "Référent"},
    {"11", "ANN", "1", "2", "Section"},
    {"11", "TER", "1", "2", "Assistant (e)"},
    {"11", "THE", "2", "2", "Thérapeute"},
    {"11", "TAX", "1", "2", "Taxi"},
    {"11", "ORI", "1", "1", "Origine de la demande"},
    {"11", "SCO", "1", "1", "Scolarité"},
    {"11", "DAT", "8", "1", "Date de première demande"},
    {"55", "C01", "1", "2", "Code 1"},
    {"55", "C02", "1", "2", "Code 2"},
    {"55", "C03", "1", "2", "Code 3"},
    {"55", "C04", "1", "2", "Code 4"},
    {"55", "C05", "1", "2", "Code 5"},
    {"55", "C06", "1", "2", "Code 6"},
    {"55", "C07", "1", "2", "Code 7"},
    {"55", "C08", "1", "2", "Code 8"},
    {"55", "C09", "1", "2", "Code 9"},
    {"55", "C10", "1", "2", "Code 10"},
    {"55", "C11", "1", "2", "Code 11"},
    {"55", "C12", "1", "2", "Code 12"},
    {"55", "C13", "1", "2", "Code 13"},
    {"55", "C14", "1", "2", "Code 14"},
    {"55", "C15", "1", "2", "Code 15"},
    {"55", "C16", "1", "2", "Code 16"},
    {"55", "C17", "1", "2", "Code 17"},
    {"55", "C18", "1", "2", "Code 18"},
    {"55", "C19", "1", "2", "Code 19"},
    {"55", "C20", "1", "2", "Code 20"},
    {"13", "RYT", "1", "2", "Rythme"},
    {"13", "PRP", "1", "1", ""},
    {"13", "PRM", "1", "1", ""},
    {"13", "CON", "1", "1", ""},
    {"13", "OBS", "1", "1", "Observations"},
    {"53", "NOM", "2", "1", "Nom de l'assuré"},
    {"53", "PRE", "2", "1", "Prénom de l'assuré"},
    {"53", "ADR", "4", "1", "Adresse de l'assuré"},
    {"53", "ADR", "5", "1", "Adresse (suite)"},
    {"53", "ADR", "6", "1", "Code postal et ville"},
    {"53", "TEL", "2", "1", "Téléphone de l'assuré"},
    {"53", "NSS", "1", "1", "Numéro de sécurité sociale"},
    {"53", "CLE", "1", "1", "Clé"},
    {"53", "OVD", "1", "1", "Ouverture des droits (O/N)"},
    {"53", "DAT", "6", "1", "Fin des droits"},
    {"53", "CEN", "1", "1", "Centre de paiement"},
    {"53", "ATT", "1", "1", "Code attestation (CMU/AME)"},
    {"53", "CAI", "1", "1", "Caisse"},
    {"53", "ATT", "2", "1", "Code attestation"},
    {"53", "DAT", "4", "1", "Début de prise en charge"},
    {"53", "DAT", "5", "1", "Fin de prise en charge"},
    {"53", "TPA", "1", "2", "Régime tiers payant"},
    {"53", "TAU", "1", "1", "Taux"},
    {"53", "MAX", "1", "1", "Code EXO spécial"},
    {"53", "DAT", "7", "1", "Date d'accord"},
    {"53", "ORG", "1", "1", "Organisme complémentaire"},
    {"53", "DAT", "22", "1", "Date demande"},
    {"53", "PC3", "1", "1", "Texte"},
    {"53", "PC3", "2", "1", "Exclure section exemple 2"},
    {"23", "MEM", "1", "1", "Mémo"},
    {"25", "MED", "1", "1", "Date"},
    {"25", "MED", "2", "2", "Objet-1"},
    {"25", "MED", "3", "1", "Objet-2"},
    {"25", "MED", "4", "1", "Objet-3"},
    {"25", "MED", "5", "1", "Objet-4"},
    {"25", "MED", "6", "1", "Objet-5"},
    {"25", "MED", "7", "1", "Objet-6"},
    {"25", "MED", "8", "1", "Objet-7"},
    {"25", "MED", "9", "1", "Objet-8"},
};

// Replaces the whole file, and ends the program with code 1 on a detected failure. Binary mode
// keeps the bytes as composed, since a line-end translation would upset the stored lengths.
void ecrire(const std::string& chemin, const std::string& octets)
{
    std::ofstream f(chemin, std::ios::binary);
    f.write(octets.data(), std::streamsize(octets.size()));
    // A failed open leaves the stream in error and makes write do nothing, so this test catches it
    // as well.
    if (!f) { std::perror(chemin.c_str()); std::exit(1); }
}

} // namespace

int main(int argc, char** argv)
{
    // The folder must already exist, because opening a file for writing does not create
    // directories.
    if (argc != 2) { std::fprintf(stderr, "usage: %s <folder>\n", argv[0]); return 2; }
    std::string dossier = argv[1];

    // One flat list without row marks: entry k, from 0, fills m[16k] to m[16k + 15].
    std::vector<std::string> m;
    int n = 0, rang = 0;
    std::string typePrecedent;
    for (const Rubrique& r : dictionnaire) {
        // Compares text, not pointers, because typePrecedent is a std::string. It starts empty, so
        // the first entry gets 1. Block 11 runs up to 22 with DAT 8, then C01 of block 55 starts
        // again at 1. Entries of one block must stay together, or the numbering would restart.
        rang = r.type == typePrecedent ? rang + 1 : 1;
        typePrecedent = r.type;
        // All 16 fields are written, the unset ones as empty strings, to keep each entry the same
        // width.
        std::vector<std::string> champs(16);
        champs[0] = r.type;
        champs[1] = std::to_string(rang);
        champs[2] = r.tige;
        champs[3] = r.suffixe;
        champs[12] = r.nature;
        champs[15] = cp1252::depuisUtf8(r.libelle);
        m.insert(m.end(), champs.begin(), champs.end());
        ++n;
    }
    // n counts entries, not strings: 81 entries here for 1296 strings in m.
    ecrire(dossier + "/masque.SSS", fl::composer(fl::Variante::A, n, m));

    // folder, rubric, block, kind, bucket-name length, -, key length, -, -, -, -
    std::vector<std::string> inv = {
        "invnomen", "NOM1", "11", "A", "1", "", "5", "", "", "", "",
        "invnomas", "NOM2", "53", "A", "1", "", "5", "", "", "", "",
        "invnumss", "NSS1", "53", "N", "1", "", "5", "", "", "", "",
    };
    // The 3 is the number of rows above, 11 strings each, and must change with them. Each row's
    // rubric and block also have to match a dictionary entry, as NSS1 does in block 53.
    ecrire(dossier + "/inverse.SSS", fl::composer(fl::Variante::A, 3, inv));
    return 0;
}
