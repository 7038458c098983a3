#!/usr/bin/env python3
# Writes the fixture month, the daily prices and the expected exports of the month
# utilities and controls, straight from the layouts: 38-byte month records, the month
# grid's 38 columns saved as TAB-separated lines, the valuation's rows of six cells.
# Run from this folder: python3 faire_utilitaires.py
import datetime
import os

here = os.path.dirname(os.path.abspath(__file__))

def ad(numero, section, jours):
    assert len(jours) == 31, jours
    return numero.ljust(5) + section.ljust(2) + jours

def ecrire(nom, texte):
    with open(os.path.join(here, nom), "wb") as f:
        f.write(texte.encode("cp1252"))

# March 2024: case 1 twice (sections 1 and 2), case 2, a deleted slot, case 3 (closed).
enregs = [
    ("1", "1", "AAPP" + "P" * 27),                 # 29 present, 2 absent
    ("2", "1", "PPPAAA" + "P" * 25),               # 28 present, 3 absent
    ("0", "0", " " * 31),                          # deleted slot
    ("3", "2", "FFFFA" + "P" * 21 + "XXCGT"),      # 28 present, 2 absent
    ("1", "2", "." * 19 + "AAAA" + "X" * 8),       # 8 present, 4 absent
    ("2", "1", "T" * 31),                          # nothing counted
]
ecrire("util_AD202403", "".join(ad(*e) for e in enregs))

# Daily prices (nsignal2, TAB-separated data rows): the first row holding 1 March 2024
# is the third one, of section 2.
prix = [
    ["1", "2024", "0101", "2902", "70.00", "0"],
    ["2", "2023", "0101", "3112", "60.00", "0"],
    ["2", "2024", "0101", "3112", "72.5", "0"],
    ["1", "2024", "0103", "3112", "75.00", "0"],
]
ecrire("util_nsignal2", "".join("\t".join(l) + "\r\n" for l in prix))

# ---- the month grid as the month screen loads it (mode "A")
noms = {"1": "DUPONT Jean (pc:31122024)", "2": "MARTIN Paul (pc:)", "3": "BERNARD Léa (pc:30062024)"}
presents, absents = set("FXERSGNWP"), set("AC")

def lignes_grille(enregs, premier=datetime.date(2024, 3, 1)):
    lettres = "LMMJVSD"  # Monday first, as weekday() counts
    entete = ["P", "A", "Dossier", "Numéro", "S"]
    for d in range(31):
        entete.append(lettres[(premier.weekday() + d) % 7] + "/" + str(d + 1))
    entete += ["Clé", "TRI"]
    lignes = [entete]
    for k, (n, s, jours) in enumerate(enregs, 1):
        if n == "0":
            lignes.append([""] * 36 + [str(k), ""])
            continue
        p = sum(c in presents for c in jours)
        a = sum(c in absents for c in jours)
        lignes.append([str(p) if p else "", str(a) if a else "", noms[n], n, s] + list(jours) + [str(k), ""])
    return lignes

def texte(lignes):
    assert all(len(l) == len(lignes[0]) for l in lignes)
    return "".join("\t".join(l) + "\r\n" for l in lignes)

# The export of the month as loaded.
ecrire("util_EX202403", texte(lignes_grille(enregs)))

# ---- the valuation at 72,5 a day (decimal comma), grouped by regime and caisse
v = [["Totalisation des absences et valorisation par CAISSES"], [], [],
     ["Caisses", "Nombre de Dossiers", "Nbr Absences", "Montant"], []]
groupes = [
    # regime-caisse, valued rows, absences, amount, (number, name, NIR of the last PC)
    ("0-0", 1, 3, "217,5", [("2", "MARTIN Paul", "1900575000002")]),
    ("1-751", 2, 4, "290", [("1", "DUPONT Jean", "2850775000001"), ("3", "BERNARD Léa", "2100575000003")]),
    ("2-123", 1, 4, "290", [("1", "DUPONT Jean", "2850775000001")]),
]
for rc, n, a, m, dossiers in groupes:
    v.append([rc, str(n), str(a), m])
    v.append(["", "", "N°", "Nom", "NIR"])
    for d in dossiers:
        v.append(["", ""] + list(d))
    v.append([])
v += [[], [], ["TOTAL", "4", "11", "797,5"], [], [], ["imprimé le 15/03/2026 10:00:00"]]
ecrire("util_abs_03_2024.txt", texte([l + [""] * (6 - len(l)) for l in v]))

# A month without absences: the title rows, the headings and a TOTAL of 0.
v0 = [["Totalisation des absences et valorisation par CAISSES"], [], [],
      ["Caisses", "Nombre de Dossiers", "Nbr Absences", "Montant"], [], [], [],
      ["TOTAL", "0", "0", "0"], [], [], ["imprimé le 15/03/2026 10:00:00"]]
ecrire("util_abs_vide.txt", texte([l + [""] * (6 - len(l)) for l in v0]))
