/*
 * Builds one filled case and returns it by value, with each list sized before its slots are set,
 * so a slot left out stays an empty string.
 */
#pragma once
// A case as the card hands it to the save, matching the golden files of data/.
#include "casefiles/enregistrement.h"
#include "platform/cp1252.h"

namespace essai {

inline ContenuDossier exempleDossier()
{
    ContenuDossier c;
    c.fiche.assign(22, "");
    c.fiche[0] = " Le Gall ";
    // Accented literals are UTF-8 here and the card holds Windows-1252, so they are converted
    // first.
    c.fiche[1] = cp1252::depuisUtf8("Élise");
    c.fiche[2] = "01092025";
    c.fiche[4] = "12032015";
    c.fiche[5] = cp1252::depuisUtf8("<2> Féminin");
    c.fiche[6] = "3 rue des Lilas";
    c.fiche[8] = "29200 Brest";
    c.fiche[13] = "oui";
    c.fiche[15] = "<1> Section A";
    c.fiche[17] = "<4> Dr Kervella";
    c.codes.assign(20, "");
    c.codes[0] = "<12> Douze";
    c.codes[19] = "<7> Sept";
    c.suite.assign(5, "");
    std::vector<std::string> p1(24), p2(24);
    p1[0] = "Le Gall"; p1[1] = "Yann"; p1[6] = "1850775123456"; p1[12] = "123"; p1[14] = "01092025";
    p1[8] = "O"; p1[17] = "100"; p1[16] = cp1252::depuisUtf8("<1> Régime général");
    // The second entry starts as a copy, so slots not set again below, such as the name, stay
    // equal.
    p2 = p1;
    p2[6] = "1850775123457"; p2[14] = "01092026"; p2[15] = "31082027"; p2[10] = "0521"; p2[18] = "3";
    p2[21] = "15082026"; p2[9] = "31122027";
    // The third entry has its 24 slots but all are empty.
    c.pc = {p1, p2, std::vector<std::string>(24)};
    c.memo = "Note\r\nligne 2 ";
    std::vector<std::string> e(9);
    e[0] = "15032026";
    e[1] = "<3> Bilan";
    c.evenements = {e};
    return c;
}

} // namespace essai
