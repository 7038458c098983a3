#!/usr/bin/env python3
"""Writes the teletransmission fixtures of this folder from the record layouts alone:
a B2 file of three lots (KRX501-A), the same file with its lots renumbered after lot 7
(KRX501-A.renumerote), and a NOEMIE return file of four NOEMIE files (XRK501-A.DP3):
rejects, an acknowledgement, payments over two lots, payments of one lot."""
import os

ICI = os.path.dirname(os.path.abspath(__file__))


def enreg(zones, longueur=128):
    """zones: (first position from 1, text); the rest is blanks."""
    r = [" "] * longueur
    for pos, texte in zones:
        for i, c in enumerate(texte):
            assert pos - 1 + i < longueur, (pos, texte)
            r[pos - 1 + i] = c
    return "".join(r)


def n(v, w):
    s = str(v)
    assert len(s) <= w
    return "0" * (w - len(s)) + s


FINESS = "290000001"
TETE_4_55 = [(4, "TE"), (6, "00000" + FINESS), (26, "CT"), (28, "00000029100291"), (48, "TR"), (50, "26 501")]


def entete_fichier():
    return enreg([(1, "000")] + TETE_4_55 + [(56, "260301"), (62, "CP  "), (66, "B2"), (83, "128"),
                                               (92, "CMPP DU PORT")])


def entete_lot(lot):
    return enreg([(1, "1"), (2, FINESS), (11, "1"), (17, "291"), (20, n(lot, 3)), (23, "189"), (26, "60"),
                  (28, "05"), (30, "CMPP DU PORT"), (70, "B2"), (72, "260301"), (79, "CP"), (82, "062005"),
                  (88, "U")])


def facture(numero, dossier, nir, cle, fin, pc):
    # NO SS: the invoice type then the NIR (13); DATE SORT 109-114; HEURE 115-116: the care
    # authorisation billed.
    return enreg([(1, "2"), (2, FINESS), (11, "1" + nir), (25, cle), (27, "000"), (30, n(numero, 9)), (39, "0"),
                  (40, n(dossier, 9)), (49, "01"), (51, "291"), (54, "0000"), (59, "260101"), (74, "000"),
                  (77, "10"), (109, fin), (115, n(pc, 2))])


def acte(numero, nir, cle, debut, fin, qte):
    return enreg([(1, "3"), (2, FINESS), (11, "1" + nir), (25, cle), (27, "000"), (30, n(numero, 9)), (39, "41"),
                  (41, "320"), (44, debut), (50, fin), (56, "SNS  "), (61, n(qte, 3)), (65, "00100"),
                  (71, "00000"), (76, "0018125"), (83, n(qte * 18125, 8)), (91, "100")])


def complement(numero, nir, cle):
    # "S" at 39; the dates of the appliance at 54-59 and 60-65 put digits at 61-63.
    return enreg([(1, "3"), (2, FINESS), (11, "1" + nir), (25, cle), (27, "000"), (30, n(numero, 9)), (39, "S"),
                  (40, "01"), (42, FINESS), (51, "1"), (52, "02"), (54, "260105"), (60, "260131"), (66, "X")])


def totaux(numero, nir, cle, lignes, amo, amc, tot):
    return enreg([(1, "5"), (2, FINESS), (11, "1" + nir), (25, cle), (27, "000"), (30, n(numero, 9)),
                  (39, n(lignes, 3)), (42, n(tot, 8)), (50, n(amo, 8)), (58, n(0, 8)), (66, n(0, 8)),
                  (74, n(0, 8)), (82, n(amc, 8)), (90, n(0, 8)), (115, n(tot, 8))])


def fin_lot(lot, factures, lignes, mtfph, remb, troc):
    return enreg([(1, "6"), (2, FINESS), (11, n(factures, 3)), (14, n(lignes, 4)), (18, n(factures, 4)),
                  (22, n(factures, 3)), (25, n(mtfph, 9)), (34, n(remb, 9)), (43, n(troc, 9)), (52, n(lot, 3))])


def fin_fichier(volume, lots):
    return enreg([(1, "999")] + TETE_4_55 + [(56, n(volume, 8)), (83, n(lots, 3))])


def b2(lots):
    """lots: [(lot number, [invoice as (records, (amo, amc, tot), act lines)])]"""
    r = [entete_fichier()]
    for lot, factures in lots:
        r.append(entete_lot(lot))
        lignes = 0
        s = [0, 0, 0]
        for enrs, (amo, amc, tot), nb in factures:
            r += enrs
            lignes += nb
            s[0] += tot
            s[1] += amo
            s[2] += amc
        r.append(fin_lot(lot, len(factures), lignes, s[0], s[1], s[2]))
    r.append(fin_fichier(len(r) + 1, len(lots)))
    return r


NIR1, NIR2 = "1850729123456", "2100729654321"


def facture_complete(numero, dossier, nir, cle, fin, pc, actes, amo, amc, tot, complements=False):
    enrs = [facture(numero, dossier, nir, cle, fin, pc)]
    for debut, fin_acte, qte in actes:
        enrs.append(acte(numero, nir, cle, debut, fin_acte, qte))
        if complements:
            enrs.append(complement(numero, nir, cle))
    enrs.append(totaux(numero, nir, cle, len(actes), amo, amc, tot))
    return (enrs, (amo, amc, tot), len(actes))


def fichier_b2(lot1):
    return b2([
        (lot1, [facture_complete(5010001, 1, NIR1, "45", "260131", 1,
                                 [("260105", "260114", 2), ("260119", "260128", 3)], 12345, 0, 12345),
                facture_complete(5010002, 2, NIR2, "12", "241231", 1, [("241202", "241231", 4)],
                                 1234550, 50, 1234600)]),
        (lot1 + 1, [facture_complete(5010003, 1, NIR1, "45", "950228", 1,
                                     [("950201", "950214", 1), ("950215", "950228", 2)], 72500, 0, 72500,
                                     complements=True)]),
        (lot1 + 2, [facture_complete(5010004, 2, NIR2, "12", "260131", 17, [], 0, 0, 0)]),
    ])


def ecrire(nom, octets):
    with open(os.path.join(ICI, nom), "wb") as f:
        f.write(octets.encode("cp1252"))


# ---- NOEMIE: a logical record per "@"; blocks of 128.

def blocs_enreg(texte):
    """One logical record: continuation blocks "0" + 127 characters, then an end block "1",
    the rest, "@" and blanks."""
    r = []
    while len(texte) > 126:
        r.append("0" + texte[:127])
        texte = texte[127:]
    r.append(("1" + texte + "@").ljust(128))
    return r


def noemie(reference, enregistrements):
    tete = enreg([(1, "000CP"), (6, "29000000129100"), (56, "260310"), (62, n(reference, 4))])
    r = [tete]
    for e in enregistrements:
        r += blocs_enreg(e)
    r.append(enreg([(1, "999"), (4, "FIN")]))
    return r


def r070(date):
    return enreg([(1, "070"), (6, date)], 20).rstrip()


def r080(lot, date):
    return enreg([(1, "080"), (6, date), (12, lot)], 20).rstrip()


def r100(facture):
    return enreg([(1, "100"), (6, facture)], 20).rstrip()


def r110(immat, cle, nom, suite=""):
    return enreg([(1, "110"), (6, immat), (19, cle), (22, nom), (50, suite)], 50 + len(suite)).rstrip()


def r120(nom, prenom):
    return enreg([(1, "120"), (13, nom), (38, prenom)], 60).rstrip()


def r220(centimes, detail, signe):
    return enreg([(1, "220"), (36, n(centimes, 8)), (47, n(detail, 8)), (55, signe)], 60).rstrip()


def facture_noemie(facture, immat, cle, nom, benef, entrees, suite=""):
    r = [r100(facture), r110(immat, cle, nom, suite), r120(*benef)]
    r += [r220(*e) for e in entrees]
    r.append("990")
    return r


DP3 = []
# 1. rejects: one invoice whose entry allows no detail line
DP3 += noemie(900, ["020"] + facture_noemie("005010002", "2100729654321", "12", "MARTIN PAUL",
                                           ("MARTIN", "LEA"), [(1234600, 0, " ")]) + ["290"])
# 2. acknowledgement
DP3 += noemie(930, ["040", "150"])
# 3. payments over two lots, a regulation in the second
DP3 += noemie(572, [r070("260315"), r080("005", "260314")]
              + facture_noemie("005010001", "1850729123456", "45", "LE GALL YANN", ("LE GALL", "ELISE"),
                               [(12345, 1, " ")])
              + facture_noemie("005010003", "1850729123456", "45", "LE GALL YANN", ("LE GALL", "ELISE"),
                               [(72500, 1, " "), (2500, 1, "N")], suite="SUITE " * 30)
              + [r080("006", "260314")]
              + facture_noemie("005010002", "2100729654321", "12", "MARTIN PAUL", ("MARTIN", "LEA"),
                               [(1234600, 2, " ")]))
# 4. payments of one lot, the caisse totals go on from file 3
DP3 += noemie(573, [r080("007", "260320")]
              + facture_noemie("005010004", "2100729654321", "12", "MARTIN PAUL", ("MARTIN", "LEA"),
                               [(500, 1, " ")]))

if __name__ == "__main__":
    ecrire("KRX501-A", "".join(fichier_b2(5)))
    ecrire("KRX501-A.renumerote", "".join(fichier_b2(8)))
    ecrire("XRK501-A.DP3", "".join(DP3))
