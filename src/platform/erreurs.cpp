/*
 * Turns an error number into its French text and builds the exception that carries both. The
 * message is composed once, at construction, from the number, its text and the path. detail stays
 * out of it and is read through its own accessor.
 */
#include "platform/erreurs.h"
#include "platform/cp1252.h"

std::string descriptionErreur(int n)
{
    switch (n) {
    case 5: return "Argument ou appel de procédure incorrect"_w;
    case 6: return "Dépassement de capacité"_w;
    case 7: return "Mémoire insuffisante"_w;
    case 9: return "L'indice n'appartient pas à la sélection"_w;
    case 11: return "Division par zéro"_w;
    case 13: return "Type incompatible"_w;
    case 52: return "Nom ou numéro de fichier incorrect"_w;
    case 53: return "Fichier introuvable"_w;
    case 54: return "Mode d'accès au fichier incorrect"_w;
    case 55: return "Fichier déjà ouvert"_w;
    case 57: return "Erreur d'entrée/sortie de périphérique"_w;
    case 58: return "Fichier déjà existant"_w;
    case 61: return "Disque plein"_w;
    case 62: return "L'entrée dépasse la fin de fichier"_w;
    case 63: return "Numéro d'enregistrement incorrect"_w;
    case 67: return "Trop de fichiers"_w;
    case 68: return "Périphérique non disponible"_w;
    case 70: return "Permission refusée"_w;
    case 71: return "Disque non prêt"_w;
    case 75: return "Erreur d'accès au chemin/fichier"_w;
    case 76: return "Chemin d'accès introuvable"_w;
    case 481: return "Image incorrecte"_w;
    case 482: return "Erreur d'imprimante"_w;
    // A number with no case above, such as 1000, still gets a text, so callers need not check it
    // first.
    default: return "Erreur définie par l'application ou par l'objet"_w;
    }
}

static std::string texteErreur(int n, const std::string& chemin)
{
    // 53 with D:\a.txt gives "Erreur 53 : Fichier introuvable (D:\a.txt)"; an empty path leaves
    // out the parentheses.
    std::string t = "Erreur " + std::to_string(n) + " : " + descriptionErreur(n);
    if (!chemin.empty()) t += " (" + chemin + ")";
    return t;
}

// The base class is initialised before the members, so texteErreur reads chemin before it is moved
// into chemin_.
ErreurSysteme::ErreurSysteme(int numero, std::string chemin, std::string detail)
    : std::runtime_error(texteErreur(numero, chemin)), numero_(numero),
      chemin_(std::move(chemin)), detail_(std::move(detail))
{
}
