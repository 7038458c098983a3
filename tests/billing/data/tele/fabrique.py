#!/usr/bin/env python3
"""Writes the teletransmission fixtures of this folder from the record layouts alone:
a B2 file of three lots (KRX501-A), the same file with its lots renumbered after lot 7
(KRX501-A.renumerote), and a NOEMIE return file of four NOEMIE files (XRK501-A.DP3):
rejects, an acknowledgement, payments over two lots, payments of one lot.  Both B2 files
pass the tests' B2 checker (Teletrans.LesFichiersB2DesEssaisSontConformes)."""
import os
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(os.path.dirname(ICI)))
from dispositions_b2 import at, finess_key, nir_key, rec  # noqa: E402


def enreg(zones, longueur=128):
    """zones: (first position from 1, text); the rest is blanks."""
    return at(longueur, zones)


def n(v, w):
    s = str(v)
    assert len(s) <= w
    return "0" * (w - len(s)) + s


# ---- B2: every record composed field by field from its layout, (width, J, value): J = 1
# left and blank-filled, J = 2 right and zero-filled.

FINESS = "29000000" + finess_key("29000000")
assert FINESS == "290000009"
DATE = "260301"      # creation of the file, YYMMDD
NOM_FICHIER = "26 501"
NO_DEST = "000000" + "29100" + "291"   # parameters 15 (its first 5) and 9 of the destination
CAISSE = "291"


def entete_fichier():
    return rec([(3, 2, "000"), (2, 1, "TE"), (14, 2, "00000" + FINESS), (6, 1, ""), (2, 1, "CT"),
                    (14, 2, NO_DEST), (6, 1, ""), (2, 1, "TR"), (6, 1, NOM_FICHIER), (6, 2, DATE), (4, 1, "CP  "),
                    (2, 1, "B2"), (1, 1, ""), (1, 1, ""), (13, 1, ""), (3, 2, "128"), (6, 1, ""),
                    (30, 1, "CMPP DU PORT"), (7, 1, "")])


def entete_lot(lot):
    return rec([(1, 2, "1"), (9, 2, FINESS), (6, 1, "1"), (3, 2, CAISSE), (3, 2, lot), (3, 1, "189"),
                    (2, 1, "60"), (2, 1, "05"), (40, 1, "CMPP DU PORT"), (2, 1, "B2"), (6, 2, DATE), (1, 1, ""),
                    (2, 1, "CP"), (1, 1, ""), (6, 1, "062005"), (1, 1, "U"), (2, 1, ""), (3, 1, ""), (1, 1, ""),
                    (34, 1, "")])


class Ligne:
    """Consecutive days at one daily price: DEBUT, FIN, qte their count."""
    def __init__(self, debut, fin, prix, taux=100, mutuelle_jour=0, marque=" "):
        self.debut, self.fin, self.prix, self.taux = debut, fin, prix, taux
        self.mutj, self.marque = mutuelle_jour, marque
        self.qte = int(fin[4:6]) - int(debut[4:6]) + 1
        self.montant = prix * self.qte
        self.rembour = prix * taux // 100 * self.qte
        self.mutuelle = self.mutj * self.qte
        self.depense = self.montant + self.mutuelle


class Facture:
    """dossier: case number; pc: the care authorisation billed (HEURE); contrat "89" CMU."""
    def __init__(self, numero, dossier, nir, naissance, rang_naiss, pc, lignes, sortie=None, taux=100, contrat="",
                 hosp="230904"):
        self.numero, self.dossier, self.nir, self.naissance = "%09d" % numero, dossier, nir, naissance
        self.rang_naiss, self.pc, self.lignes, self.taux, self.contrat = rang_naiss, pc, lignes, taux, contrat
        self.sortie = sortie or lignes[-1].fin
        self.hosp = hosp
        self.cle = nir_key(nir)

    def tete(self, type_enr):
        """Fields 1 to 6 of the invoice, act-line and totals layouts."""
        return [(1, 2, type_enr), (9, 2, FINESS), (14, 1, " " + self.nir), (2, 2, self.cle), (3, 2, "000"),
                (9, 2, self.numero)]

    def enregistrements(self, complements):
        m = sum(l.montant for l in self.lignes)
        r = sum(l.rembour for l in self.lignes)
        mu = sum(l.mutuelle for l in self.lignes)
        d = sum(l.depense for l in self.lignes)
        zone = "         M" if self.contrat in ("89", "04") else ""
        e = [rec(self.tete("2") + [
            (1, 2, "1"), (9, 2, self.dossier), (2, 2, "01"), (3, 2, CAISSE), (4, 2, "0000"), (1, 2, "3"),
            (6, 2, self.hosp), (6, 2, ""), (3, 2, CAISSE), (3, 2, "000"), (2, 2, "10"),
            (1, 2, "2" if self.taux == 100 else "0"), (6, 2, self.hosp), (9, 2, ""), (1, 1, ""),
            (6, 2, self.naissance), (1, 2, self.rang_naiss), (6, 2, self.hosp), (6, 2, self.sortie), (2, 2, self.pc),
            (2, 2, self.contrat), (10, 1, zone)])]
        for l in self.lignes:
            a = rec(self.tete("3") + [
                (2, 2, "41"), (3, 2, "320"), (6, 2, l.debut), (6, 2, l.fin), (5, 1, "SNS"), (3, 2, l.qte),
                (1, 1, " "), (5, 2, "100"), (1, 1, l.marque), (5, 2, "00000"), (7, 2, l.prix), (8, 2, l.montant),
                (3, 2, l.taux if l.montant else "000"), (8, 2, l.rembour), (8, 2, l.depense), (7, 2, ""),
                (3, 1, ""), (1, 1, ""), (1, 1, ""), (7, 2, l.mutuelle or "")])
            e.append(a)
            if complements:
                # The complement line: the act line's positions 1-38, then "S", "01", the
                # establishment, "S", "31", DEBUT twice and "4" (the dates put digits at 61-63,
                # where an act line has its quantity).
                e.append((a[:38] + "S01" + FINESS + "S31" + l.debut + l.debut + "4").ljust(128))
        e.append(rec(self.tete("5") + [
            (3, 2, len(self.lignes)), (8, 2, m), (8, 2, r), (8, 2, ""), (8, 2, ""), (8, 2, m - r), (8, 2, mu),
            (8, 2, "00000000"), (17, 1, ""), (8, 2, d), (6, 1, "")]))
        self.sommes = (d, r, mu)   # MTFPH, TOT REMB/sej PH, TROC-1
        return e


def fin_lot(lot, factures):
    n = len(factures)
    lignes = sum(len(f.lignes) for f in factures)
    s1, s2, s3 = (sum(f.sommes[i] for f in factures) for i in range(3))
    return rec([(1, 2, "6"), (9, 2, FINESS), (3, 2, n), (4, 2, lignes), (4, 2, n), (3, 2, n), (9, 2, s1),
                    (9, 2, s2), (9, 2, s3), (3, 2, lot), (1, 1, ""), (1, 1, ""), (4, 1, ""), (36, 1, ""),
                    (32, 1, "")])


def fin_fichier(entete, volume, lots):
    return rec([(3, 2, "999"), (52, 1, entete[3:55]), (8, 2, volume), (19, 1, ""), (3, 2, lots),
                    (43, 1, "")])


NIR1, NIR2 = "1850729123456", "2100729654321"


def fichier_b2(lot1):
    """Three lots: two invoices (the second a CMU one, in December 2024); one invoice of
    February 1995; one invoice without act line for care authorisation 17. A file of an
    appliance run: each act line is followed by its complement line."""
    lots = [
        (lot1, [Facture(5010001, 1, NIR1, "150312", 2, 1,
                        [Ligne("260105", "260106", 18125), Ligne("260119", "260121", 18125)]),
                Facture(5010002, 2, NIR2, "180201", 1, 1,
                        [Ligne("241228", "241231", 18125, mutuelle_jour=2000, marque="R")], contrat="89",
                        hosp="240902")]),
        (lot1 + 1, [Facture(5010003, 1, NIR1, "150312", 2, 1,
                            [Ligne("950201", "950201", 15000, taux=80), Ligne("950214", "950215", 15000, taux=80)],
                            taux=80, hosp="940905")]),
        (lot1 + 2, [Facture(5010004, 2, NIR2, "180201", 1, 17, [], sortie="260131")]),
    ]
    r = [entete_fichier()]
    for lot, factures in lots:
        r.append(entete_lot(lot))
        for f in factures:
            r += f.enregistrements(complements=True)
        r.append(fin_lot(lot, factures))
    r.append(fin_fichier(r[0], len(r) + 1, len(lots)))
    return r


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
