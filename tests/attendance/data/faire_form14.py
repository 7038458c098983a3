#!/usr/bin/env python3
# Writes the fixtures and the expected files of the scripted form14 session, straight
# from the byte layouts (38-byte month records, 260-byte summary records).
# Run from this folder: python3 faire_form14.py
import os

here = os.path.dirname(os.path.abspath(__file__))

def ad(numero, section, jours):
    assert len(jours) <= 31
    return numero.ljust(5) + section.ljust(2) + jours.ljust(31)

def fixe(nom, prenom, premier, dernier, fin_pc):
    r = [" "] * 260
    def put(pos, n, v):
        v = v.ljust(n)[:n]
        r[pos - 1:pos - 1 + n] = list(v)
    put(1, 20, nom)
    put(21, 16, prenom)
    put(37, 8, "02092019")     # admission
    put(53, 8, "14052015")     # birth
    put(61, 1, "F")
    put(62, 5, "75011")
    put(70, 3, "1")
    put(82, 8, premier)
    put(90, 8, dernier)
    put(98, 8, "01012024")
    put(106, 8, fin_pc)
    put(125, 3, "01")
    put(128, 3, "751")
    put(144, 6, "A01B02")
    put(256, 1, "O")
    return "".join(r)

def ecrire(nom, enregs):
    with open(os.path.join(here, nom), "wb") as f:
        f.write("".join(enregs).encode("cp1252"))

# March 2024, mode "A": weekends closed ("."), open days present.
mars = "P..PPPPP..PPPPP..PPPPP..PPPPP.."
ecrire("form14_AD202403_avant", [
    ad("1", "1", mars),
    ad("2", "1", mars),
    ad("0", "0", ""),
    ad("3", "2", "P..FFFFF..PPPPP..PPPPP..PPPPP.."),
    ad("4", "1", "A..AAAAA..CCCCC..AAAAA..AAAAA.."),
])
# x on day 1, a on day 4, a blank on day 5 of case 1; day 29 closed for all; case 2
# absent the whole month; g on day 12 of case 3.
ecrire("form14_AD202403_apres", [
    ad("1", "1", "X..A PPP..PPPPP..PPPPP..PPPP .."),
    ad("2", "1", "A..AAAAA..AAAAA..AAAAA..AAAA .."),
    ad("0", "0", ""),
    ad("3", "2", "P..FFFFF..PGPPP..PPPPP..PPPP .."),
    ad("4", "1", "A..AAAAA..CCCCC..AAAAA..AAAA .."),
])

# April 2024, mode "P": open days blank, weekends and day 31 closed.
avril = "     ..     ..     ..     ..  ."
ecrire("form14_AD202404_avant", [ad("1", "1", avril), ad("3", "2", avril)])
# p then a on days 2 and 3 of case 1 (x refused), p on day 30 of case 3, day 3 closed.
ecrire("form14_AD202404_apres", [
    ad("1", "1", " P   ..     ..     ..     ..  ."),
    ad("3", "2", "     ..     ..     ..     .. P."),
])

ecrire("form14_fixe_avant", [
    fixe("DUPONT", "Marie", "", "", "30062024"),
    fixe("MARTIN", "Paul", "15012024", "20022024", ""),
    fixe("BERNARD", "Léa", "05032024", "28032024", "31122024"),
    fixe("PETIT", "Jean", "00000000", "00000000", ""),
])
# After "FIN" on March: case 1 attended 1 to 28, case 3 from the 1st; cases 2 and 4 not.
ecrire("form14_fixe_mars", [
    fixe("DUPONT", "Marie", "01032024", "28032024", "30062024"),
    fixe("MARTIN", "Paul", "15012024", "20022024", ""),
    fixe("BERNARD", "Léa", "01032024", "28032024", "31122024"),
    fixe("PETIT", "Jean", "00000000", "00000000", ""),
])
# After "FIN" on April as well.
ecrire("form14_fixe_avril", [
    fixe("DUPONT", "Marie", "01032024", "02042024", "30062024"),
    fixe("MARTIN", "Paul", "15012024", "20022024", ""),
    fixe("BERNARD", "Léa", "01032024", "30042024", "31122024"),
    fixe("PETIT", "Jean", "00000000", "00000000", ""),
])
