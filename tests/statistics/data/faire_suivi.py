#!/usr/bin/env python3
# Writes the expected export of the billing follow-up on the fixture of site_suivis.h,
# worked out by hand from its month records, care authorisations and daily prices:
# January 2024 at 70.00 (section 1, none for section 2), February at 72.50 (section 1)
# and 100.00 (section 2). Counted present: P X R E S G N and F, any case; billed: F.
# Run from this folder: python3 faire_suivi.py
import os

here = os.path.dirname(os.path.abspath(__file__))

entete = ["N°", "Nom", "Caisse", "Présences", "Montant", "Facturés", "Montant", "Reste", "Montant"]
lignes = [
    # case 4, closed, January 1-4 under 03-321: 4 x 70
    ["4", "ARNAUD Zoé", "03-321", "4", "280", "", "", "4", "280"],
    # case 3, its authorisation has no end: January 1-3 without a price, February 5-6 at 100
    ["3", "BERNARD Léa", "", "5", "200", "", "", "5", "200"],
    # case 1: January record 1 (P P F F X E R G N S p) and record 8 (day 20) under 01-751
    ["1", "DUPONT Jean", "01-751", "12", "840", "2", "140", "10", "700"],
    # case 1: February 1-3 (P F P) under 02-123 at 72.50
    ["1", "DUPONT Jean", "02-123", "3", "217,5", "1", "72,5", "2", "145"],
    # case 2: January 10-14, before its first authorisation
    ["2", "MARTIN Paul", "", "5", "350", "", "", "5", "350"],
    # case 2: January 15-21 (21 billed) under 11-75
    ["2", "MARTIN Paul", "11-75", "7", "490", "1", "70", "6", "420"],
    # case 2: February 1-2, both billed, under 01-175: nothing left
    ["2", "MARTIN Paul", "01-175", "2", "145", "2", "145", "", ""],
    # case 5: January 2 (P) and 3 (F) at 70, February 1 at 72.50, all under its first
    ["5", "martin Alice", "01-751", "3", "212,5", "1", "70", "2", "142,5"],
    # totals: 41 days, 7 billed, 34 left; 2735.00, 497.50, 2237.50
    ["", "", "", "41", "2 735,00", "7", "497,50", "34", "2 237,50"],
]
texte = "".join("\t".join(l) + "\r\n" for l in [entete] + lignes)
with open(os.path.join(here, "suivi_dossier_caisse.txt"), "wb") as f:
    f.write(texte.encode("cp1252"))
