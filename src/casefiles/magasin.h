#pragma once
// The case-file store under <cheminDonnees>\dossier0: the counter file auxil (11 bytes per
// case), the summary file fixe (260 bytes per case), one block file ZDO<number> per case in
// folder R<nn>, and the three index folders of 10-character entries.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/horloge.h"

class Contexte;

namespace dossiers {

constexpr int tailleFixe = 260;
constexpr int tailleAuxil = 11;
constexpr int tailleTete = 71;
constexpr int tailleRemorque = 83;
constexpr int tailleEntete = 100;
// The case number has five digits: the store holds at most this many cases.
constexpr int maxDossiers = 99999;
// The six block types, in file order.
constexpr int typesBlocs[6] = {11, 55, 13, 53, 23, 25};

// n as five digits with leading zeros: the last five characters of n + 100000.
std::string numero(int64_t n);

std::string cheminFixe(const Contexte& ctx);
std::string cheminAuxil(const Contexte& ctx);
// "<cheminDonnees>\dossier0\R<last two digits>".
std::string dossierBloc(const Contexte& ctx, std::string_view numDossier);
// "<cheminDonnees>\dossier0\R<nn>\ZDO<numDossier>.<extCible>".
std::string cheminBloc(const Contexte& ctx, std::string_view numDossier);
// "<cheminDonnees>\dossier0\<folder>\<bucket>.<extCible>".
std::string cheminCompartiment(const Contexte& ctx, std::string_view dossier, std::string_view compartiment);

// ---- EnregFixe: the fields of a 260-byte summary record (1-based position, width).
struct ChampFixe {
    int pos;
    int largeur;
};
namespace fixe {
inline constexpr ChampFixe nom{1, 20}, prenom{21, 16}, admission{37, 8}, sortie{45, 8}, naissance{53, 8},
    sexe{61, 1}, codePostal{62, 5}, referent{67, 3}, section{70, 3}, ter{73, 3}, therapeute{76, 3},
    taxi{79, 3}, premierePresence{82, 8}, dernierePresence{90, 8}, debutPC{98, 8}, finPC{106, 8},
    codeExo{114, 3}, dateDemande{117, 8}, regime{125, 3}, caisse{128, 3}, centre{131, 4}, droits{135, 1},
    finDroits{136, 8}, admissionBG{256, 1};
// Code rubric k (1..20) of the codes page.
constexpr ChampFixe code(int k) { return {141 + 3 * k, 3}; }
}
// The field as stored (blank-padded; "" past the end of a short record).
std::string champ(std::string_view enreg, ChampFixe c);
// Record n of fixe, the file opened for reading, shared; "" when the file is shorter.
std::string lireFixe(Contexte& ctx, int n);

// ---- EnregAuxil: the section (2 characters), the date DDMMYYYY, "X".
std::string enregAuxil(std::string_view section, const DateHeure& d);

// ---- BlocDossier
// An item: the 6-character code, the 4-digit length, the value (at most 9999 characters).
std::string item(std::string_view code, std::string_view valeur);
// The 4-digit length and the value (entries of blocks 53 and 25, counts of 55, 53, 25).
std::string valeur4(std::string_view valeur);
// P characters "0" with P = 100 - (body length mod 50).
std::string remplissage(size_t longueurCorps);
// A whole block: the head (the first 71 characters of tete, blanks where it is shorter) with
// characters 1-7 the ordinal and type, 8-12 the total length, 18-21 the item count; then the
// body and its padding. Fails with error 6 when the block would pass 99999 characters or the
// count 9999.
std::string bloc(std::string_view tete, int ordinal, int type, std::string_view corps, int64_t nbItems);
// 70 "0", the mark ("OXU" creation, "oXU" card save), the date MM-DD-YYYY.
std::string remorque(std::string_view marque, const DateHeure& d);
// The block file of a new case: 100 blanks, six empty blocks, the trailer (1209 bytes).
std::string dossierVide(const DateHeure& d);
// The six empty blocks of a new case, in file order.
std::string blocVide(int rang);

// ---- EntreeIndex
// Upper case, every character other than A-Z and 0-9 dropped.
std::string normaliser(std::string_view valeur);
// Kind "A": the first k characters, blank-padded; kind "N": the last k, zero-padded.
std::string cleIndex(std::string_view normalise, char genre, size_t k);
// Kind "A": the first b characters; kind "N": "F" followed by the last b characters.
std::string compartiment(std::string_view normalise, char genre, size_t b);
std::string entree(std::string_view numDossier, std::string_view cle);

// Index definition d (1..3) of tabInverses: folder, key kind, bucket-name and key lengths.
struct DefinitionIndex {
    std::string dossier;
    char genre = 'A';
    size_t nomCompartiment = 0, longueurCle = 0;
    // The bucket of a normalised key, and the entry of a case for it.
    std::string compartimentDe(std::string_view normalise) const;
    std::string entreeDe(std::string_view numDossier, std::string_view normalise) const;
};
DefinitionIndex definitionIndex(const Contexte& ctx, int d);

// Bytes 82-97 of a summary record (first and last attendance dates, DDMMYYYY) widened to
// cover the days from premier to dernier; dates compared as YYYYMMDD, an empty first date
// counting as the latest and an empty last date as the earliest. True when they changed.
bool elargirPresences(std::string& dates16, const std::string& premier, const std::string& dernier);

// ---- sharing between workstations
// Runs f, and while it fails because another workstation holds the file, shows the busy
// message and runs it again.
void reessayer(Contexte& ctx, const std::string& messageOccupe, const std::function<void()>& f);
// "Fichier occupé ".
std::string messageFichierOccupe();

// Search panel count: auxil opened read-write shared, created empty when missing; while
// another workstation holds it, "Fichier occupé " and again.
int compterDossiers(Contexte& ctx);

} // namespace dossiers
