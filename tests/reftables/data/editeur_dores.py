#!/usr/bin/env python3
# Writes the editors' golden files from the stored layouts, by hand (run from this folder).
def compte(n): return str(n).ljust(5)
def champs(*v):
    return b"".join(b"%03d" % len(x) + x for x in v)
def b(s): return s.encode("cp1252")
def ecrire(nom, o): open(nom, "wb").write(o)

# Establishment sheet: 14 rows, 2 sections, the editor's labels first in each row.
libelles = ["Nom", "No Etablissement ", "Rue", "Suite", "Code postal et ville", "Non utilisé",
            "R.I.B.", "MT", "DMT", "Type d'acte (SNS/PJ/PJE)", "Facturation du FJ (ex 70)",
            "Nombre maxi de diagnostics", "Facturation Famille du FJ (ex 70)", "INDICATIF : CMP, HJP.."]
valeurs = {1: ("CMPP NORD", "HJ SUD"), 2: ("290000002", ""), 3: ("2 rue de Bres", ""),
           5: ("29000 QUIMPER", "29200 BREST")}
o = b(compte(14) + compte(2))
for r in range(1, 15):
    v = valeurs.get(r, ("", ""))
    o += champs(b(libelles[r - 1]), b(v[0]), b(v[1]))
ecrire("editeur_signal1.SSS", o)

# Caisses: ten cells a line, sorted by regime then caisse.
lignes = [["G3", "1", "29", "CPAM QUIMPER", "", "", "", "", "", ""],
          ["G1", " 1", "751", "CPAM PARIS", "RUE X", "", "", "75000 PARIS", "", ""],
          ["G2", "2", "291", "MSA FINISTERE", "", "", "", "", "BQ", ""]]
ecrire("editeur_NEWADR.SSS", b("".join("\t".join(l) + "\r\n" for l in lignes)))

# Teletransmission, current layout: the line without file indicative is gone; @MDP@ stands
# for the protected password carried unchanged.
def dest(**p):
    v = [""] * 28
    for k, x in p.items(): v[int(k[1:])] = x
    return "\t".join(v) + "\r\n"
ecrire("editeur_oxutrans.SSS", b(
    dest(p0="290000001", p1="KRX", p2="1,2", p3=" 1", p4="1", p14="CMPP", p26="IDENT", p27="@MDP@") +
    dest(p0="290000001", p1="KRX", p2="1,2", p3=" 1", p4="1", p14="CMPP BIS", p26="IDENT", p27="@MDP@")))

# Teletransmission, older table converted at opening (upper case, type 3 emptied).
conv = (dest(p0="290000001", p1="KRX", p2="1", p3="1,2", p4="", p14="CMPP") +
        dest(p0="290000002", p1="HJP", p2="2", p3="", p4="2", p14="HÔPITAL"))
ecrire("editeur_oxutrans_conversion.SSS", b(conv))
ecrire("editeur_oxutrans_conversion_modifie.SSS", b(
    dest(p0="290000001", p1="KRX", p2="1,3", p3="1,2", p4="", p14="CMPP") +
    dest(p0="290000002", p1="HJP", p2="2", p3="", p4="2", p14="HÔPITAL")))

# Teletransmission, older layout saved as newtrans: 2 destinations of 28 parameters.
d1 = [b""] * 28; d1[1] = b"ABC"
d2 = [b""] * 28; d2[0] = b"290000004"; d2[1] = b"DEF"
ecrire("editeur_newtrans.SSS", b(compte(2) + compte(28)) + champs(*d1) + champs(*d2))

# Daily prices saved: sorted by section, year, start as MMDD; two empty lines end the table.
prix = [["1", "2024", "0101", "2802", "99"], ["1", "2024", "1502", "2802", "105.5"],
        ["1", "2024", "0103", "3112", "100.50"], ["2", "2024", "0101", "3112", "120.00"]]
ecrire("editeur_nsignal2.SSS", b("".join("\t".join(l) + "\r\n" for l in prix) + "\t\t\t\t\r\n" * 2))

# Daily prices converted from signal2: 98 data rows of the 99-row grid, as converted.
conv = [["1", "1995", "0101", "3112", "80.5"], ["2", "2000", "", "3112", "90"],
        ["1", "2003", "0101", "3112", "100"], ["1", "5", "0101", "3112", "1"]]
conv += [[""] * 5] * (98 - len(conv))
ecrire("editeur_nsignal2_conversion.SSS", b("".join("\t".join(l) + "\r\n" for l in conv)))

# Code table saved: every record sorted by keyword and code, keyword 6 wide, code 3 wide.
recs = [("ANN1  ", "1  ", "CMP"), ("THE1  ", "1  ", "DURAND"), ("THE1  ", "2  ", "DUPONT JEAN"),
        ("THE1  ", "5  ", "NOUVEAU"), ("THE1  ", "10 ", "MARTIN"), ("TPA1  ", "1  ", "CPAM")]
ecrire("editeur_code.SSS", b(compte(len(recs))) + b"".join(champs(b(k), b(c), b(l)) for k, c, l in recs))
