#!/usr/bin/env python3
"""Writes the two drawings of the official invoice form for day-care stays that the
invoices are printed over: installation/11495.wmf (standard form) and 11495a.wmf (the
light form: frames, headings and labels, without the rules of the act table).

The drawings are painted at (200, 100) on the landscape page; every position below is
given in page twips and written relative to that corner. The boxes are laid around the
places where the invoice print writes its fields (Courier 10 bold: 120 twips a
character, 230 a line)."""
import os
import sys

ORIGINE = (200, 100)
LARGEUR, HAUTEUR = 15850, 11200


class Dessin:
    def __init__(self):
        self.lignes = []

    def _p(self, x, y):
        return x - ORIGINE[0], y - ORIGINE[1]

    def cadre(self, x1, y1, x2, y2, e=0):
        a, b = self._p(x1, y1)
        c, d = self._p(x2, y2)
        self.lignes.append(f"C {a} {b} {c} {d} {e}")

    def ligne(self, x1, y1, x2, y2, e=0):
        a, b = self._p(x1, y1)
        c, d = self._p(x2, y2)
        self.lignes.append(f"L {a} {b} {c} {d} {e}")

    def fond(self, x1, y1, x2, y2, gris):
        a, b = self._p(x1, y1)
        c, d = self._p(x2, y2)
        self.lignes.append(f"F {a} {b} {c} {d} {gris}")

    def texte(self, x, y, taille, texte, style="N"):
        a, b = self._p(x, y)
        self.lignes.append(f"T {a} {b} {int(round(taille * 10))} {style} {texte}")

    def commentaire(self, t):
        self.lignes.append("; " + t)

    def octets(self):
        t = f"QONDESSIN 1 {LARGEUR} {HAUTEUR}\r\n" + "".join(l + "\r\n" for l in self.lignes)
        return t.encode("cp1252")


def case(d, x, y, cote=300):
    """A tick box whose inside holds an "X" printed at (x + 50, y + 30)."""
    d.cadre(x, y, x + cote, y + 270)


def formulaire(allege):
    d = Dessin()
    d.commentaire("Facture - frais de séjour en établissement de soins (hospitalisation de jour)")
    d.commentaire("forme " + ("allégée" if allege else "standard"))

    # ---- frame and title
    d.cadre(200, 100, 16000, 11250, 20)
    d.texte(300, 160, 6, "RÉPUBLIQUE FRANÇAISE")
    d.texte(300, 300, 12, "FACTURE - FRAIS DE SÉJOUR", "G")
    d.texte(300, 580, 7, "Soins en établissement : hospitalisation de jour, cure ambulatoire, CMPP, CAMSP")
    d.texte(300, 760, 6, "Tiers payant - à adresser à l'organisme d'assurance maladie")
    d.texte(11600, 160, 7, "cerfa", "I")
    d.texte(12050, 160, 7, "N° 11495", "G")
    d.texte(12050, 300, 6, "S 3404")
    d.ligne(200, 1030, 16000, 1030, 10)

    # destination and nature of the invoice (printed at 6000, 750)
    d.cadre(5950, 640, 13450, 1010)
    d.texte(6000, 480, 6, "ORGANISME DESTINATAIRE - NATURE DES FRAIS - CENTRE")
    # reminder (14100, 450) above the edition date (13600, 750), one box split between them
    d.cadre(13550, 290, 15950, 1010)
    d.ligne(13550, 715, 15950, 715)
    d.texte(13600, 305, 5.5, "Rappel - rectification")
    d.texte(14900, 800, 6, "Établie le")

    # ---- establishment (300 / 4500, 1200..1800) and invoice numbers (11500, 1200..1900)
    if not allege:
        d.fond(210, 1040, 9590, 1180, 235)
        d.fond(9610, 1040, 15990, 1180, 235)
    d.texte(300, 1045, 6, "ÉTABLISSEMENT - nom, adresse, n° FINESS, coordonnées bancaires", "G")
    d.ligne(9600, 1030, 9600, 2200, 10)
    d.texte(9700, 1045, 6, "IDENTIFICATION DE LA FACTURE", "G")
    d.texte(9700, 1250, 7, "N° de lot")
    d.texte(9700, 1480, 7, "N° de facture")
    d.texte(9700, 1715, 7, "N° d'entrée")
    d.texte(9700, 1945, 7, "Nature de l'opération")
    # the four values touch one another: one stack of boxes
    d.cadre(11450, 1195, 13300, 1430)
    d.cadre(11450, 1430, 13300, 1670)
    d.cadre(11450, 1670, 13300, 1900)
    d.cadre(11450, 1900, 11800, 2135)
    d.texte(12150, 1945, 7, "Facture")
    case(d, 12950, 1885)
    d.ligne(200, 2200, 16000, 2200, 10)

    # ---- patient and insured person (2700 / 10500, 2500; 6800 / 10500, 2900; 3000, 3150;
    # 8300, 3500; the "X" of 6900, 4300)
    if not allege:
        d.fond(210, 2210, 15990, 2350, 235)
    d.texte(300, 2215, 6, "MALADE ET ASSURÉ", "G")
    d.texte(300, 2520, 7, "Nom et prénom du malade")
    d.texte(8350, 2520, 7, "Nom et prénom de l'assuré")
    d.texte(4500, 2920, 7, "Date de naissance - rang")
    d.texte(8350, 2920, 7, "N° d'immatriculation")
    d.texte(300, 3170, 7, "Caisse d'affiliation")
    d.texte(6100, 3520, 7, "Adresse de l'assuré")
    if not allege:
        d.ligne(2650, 2745, 8250, 2745)
        d.ligne(10450, 2745, 15900, 2745)
        d.ligne(6750, 3140, 8250, 3140)
        d.ligne(10450, 3140, 15900, 3140)
        d.ligne(2950, 3395, 5900, 3395)
        d.ligne(8250, 3745, 15900, 3745)
    d.ligne(200, 3900, 16000, 3900)
    d.texte(300, 4000, 7, "Exonération du ticket modérateur : voir la justification de la facture")
    d.texte(300, 4330, 7, "Nature de l'assurance :", "G")
    d.texte(5650, 4330, 7, "Maladie")
    case(d, 6850, 4270)
    d.texte(7600, 4330, 7, "Maternité")
    case(d, 8600, 4270)
    d.texte(9350, 4330, 7, "Accident du travail")
    case(d, 10950, 4270)
    d.texte(11700, 4330, 7, "Invalidité")
    case(d, 12600, 4270)
    d.ligne(200, 4650, 16000, 4650, 10)

    # ---- act lines: ten rows from 6000, 250 apart, left part from x 0, right from 7900
    if not allege:
        d.fond(210, 4660, 15990, 4800, 235)
    d.texte(300, 4665, 6, "FRAIS DE SÉJOUR ET ACTES", "G")
    entetes = [(400, "MT", None), (950, "DMT", None), (1400, "Code", "acte"), (2000, "Date", "de début"),
               (3150, "Date", "de fin"), (4600, "Prix", "unitaire"), (5650, "Nbre", "jours"),
               (6900, "Montant", None)]
    separations = [350, 900, 1380, 1990, 3100, 4500, 5600, 6300, 7800]
    for dx in (0, 7900):
        gauche, droite = 300 + dx, 7850 + dx
        d.cadre(gauche, 5450, droite, 8500)
        d.ligne(gauche, 5990, droite, 5990)
        if not allege:
            d.fond(gauche + 10, 5460, droite - 10, 5980, 245)
        for x, haut, bas in entetes:
            d.texte(x + dx, 5530, 6.5, haut, "G")
            if bas:
                d.texte(x + dx, 5720, 6.5, bas, "G")
        if not allege:
            for x in separations[1:-1]:
                d.ligne(x + dx, 5450, x + dx, 8500)
            for k in range(1, 10):
                y = 5990 + 250 * k
                d.ligne(gauche, y, droite, y)
    # column totals (6500 and 14400, 9000)
    d.texte(4900, 9040, 7, "Total de la colonne")
    d.cadre(6450, 8970, 7750, 9250)
    d.texte(12800, 9040, 7, "Total de la colonne")
    d.cadre(14350, 8970, 15650, 9250)
    d.ligne(200, 9330, 16000, 9330, 10)

    # ---- invoice total (6000, 9500), the two marks (9500 and 12200, 9500), signatory
    # (12700, 9550), the caisse's address (3400, 10400), signature (11500, 10625)
    d.texte(300, 9540, 8, "MONTANT TOTAL FACTURÉ", "G")
    d.cadre(5950, 9460, 7550, 9760, 15)
    d.texte(7800, 9550, 7, "Tiers payant")
    case(d, 9450, 9470)
    d.texte(9950, 9550, 7, "Dispense d'avance")
    case(d, 12150, 9470)
    d.texte(12700, 9380, 6, "Nom du signataire")
    d.ligne(200, 9900, 11300, 9900)
    d.texte(300, 10000, 6, "ORGANISME D'ASSURANCE MALADIE DESTINATAIRE", "G")
    d.texte(300, 10430, 7, "Nom et adresse")
    d.cadre(3350, 10340, 11250, 10660)
    d.ligne(11300, 9780, 11300, 11250, 10)
    d.texte(11400, 9850, 6, "Cachet et signature de l'établissement", "G")
    d.texte(11400, 10000, 6, "Je certifie l'exactitude des renseignements portés sur cette facture")
    d.ligne(11450, 10850, 15900, 10850)
    d.texte(300, 10900, 6, "La loi n° 78-17 du 6 janvier 1978 relative à l'informatique, aux fichiers et aux libertés")
    d.texte(300, 11040, 6, "s'applique aux réponses faites sur ce formulaire.")
    return d


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dossier = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "installation")
    for nom, allege in (("11495.wmf", False), ("11495a.wmf", True)):
        with open(os.path.join(dossier, nom), "wb") as f:
            f.write(formulaire(allege).octets())


if __name__ == "__main__":
    main()
