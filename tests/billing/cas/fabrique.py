#!/usr/bin/env python3
"""Writes the billing cases of this folder from their descriptions (<case>/cas.py).

Each case describes a small site (tables, case files, month files) and the pre-billing
parameters, and states the expected invoice files field by field. This script only lays
the values out in the stored formats, from the record layouts; it never runs the program.
It writes <case>/site/ (the files under the data root), <case>/parametres.txt and
<case>/attendu/ (the expected files, report and trace list).

    python3 tests/billing/cas/fabrique.py
"""
import os
import shutil
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
EXT = "DRV"

# ---------------------------------------------------------------- B2 layouts (name, J, W)

L2 = [("TYPE ENR", 2, 1), ("NO FINESS", 2, 9), ("NO SS", 1, 14), ("CLE", 2, 2), ("RANG BEN", 2, 3),
      ("NO FACT", 2, 9), ("NAT OPER", 2, 1), ("NO ENTREE", 2, 9), ("GR REG", 2, 2), ("ORG GEST", 2, 3),
      ("CENT GEST", 2, 4), ("ORI DROITS", 2, 1), ("DATE PEC", 2, 6), ("DATE CAS", 2, 6), ("ORIG CAS", 2, 3),
      ("REGIME", 2, 3), ("NAT ASSUR", 2, 2), ("JUSTIF", 2, 1), ("DATE HOSP ANT", 2, 6), ("NO AT", 2, 9),
      ("ESPACE", 1, 1), ("DATE NAIS", 2, 6), ("RANG NAISS", 2, 1), ("DATE ENTR", 2, 6), ("DATE SORT", 2, 6),
      ("HEURE", 2, 2), ("TYPE CONTRAT", 2, 2), ("ZONE MUTUELLE", 1, 10)]
L3 = [("TYPE ENR", 2, 1), ("NO FINESS", 2, 9), ("NO SS", 1, 14), ("CLE", 2, 2), ("RANG", 2, 3),
      ("NO FACT", 2, 9), ("MT", 2, 2), ("DMT", 2, 3), ("DEBUT", 2, 6), ("FIN", 2, 6), ("COD ACT", 1, 5),
      ("qte", 2, 3), ("ESPACE", 1, 1), ("COEF GL", 2, 5), ("MARQUE", 1, 1), ("COEF ACT", 2, 5),
      ("PRIX UNI", 2, 7), ("MONTANT", 2, 8), ("TAUX", 2, 3), ("REMBOUR", 2, 8), ("DEPENSE", 2, 8),
      ("TRANSFERT", 2, 7), ("NO PRESCRIPTEUR", 1, 3), ("QUALIF", 1, 1), ("ESPACE2", 1, 1),
      ("MONTANT MUTUELLE", 2, 7)]
L5 = [("TYPE ENR", 2, 1), ("NO FINESS", 2, 9), ("NO SS", 1, 14), ("CLE", 2, 2), ("RANG", 2, 3),
      ("NO FACT", 2, 9), ("NBRE LIGN", 2, 3), ("TOT BASES PH", 2, 8), ("TOT REMB/sej PH", 2, 8),
      ("TOT HON", 2, 8), ("TOT REMB/hon", 2, 8), ("TOT PART ASS", 2, 8), ("TROC-1", 2, 8), ("TROC-2", 2, 8),
      ("ESPACE", 1, 17), ("MTFPH", 2, 8), ("ESPACE2", 1, 6)]
for lay in (L2, L3, L5):
    assert sum(w for _, _, w in lay) == 128


def ajuste(v, j, w):
    v = str(v)
    assert len(v) <= w, (v, w)
    return v.ljust(w) if j == 1 else v.rjust(w, "0")


def enreg(layout, valeurs):
    noms = [n for n, _, _ in layout]
    for k in valeurs:
        assert k in noms, k
    r = "".join(ajuste(valeurs.get(n, ""), j, w) for n, j, w in layout)
    assert len(r) == 128
    return r


# Invoice head: zone name -> (position, width)
TETE = {"regime": (1, 2), "caisseDest": (3, 3), "sansDest": (6, 3), "section": (9, 2), "type": (11, 1),
        "periode": (12, 5), "taux": (17, 3), "caisse": (20, 3), "euro": (23, 1), "nir": (29, 12),
        "dossier": (41, 5), "pc": (46, 2), "mois": (48, 2), "rang": (50, 3), "lot": (53, 3), "numero": (56, 9),
        "premiere": (65, 5), "derniere": (70, 5), "nom": (75, 12), "prenom": (87, 12), "un": (99, 1),
        "rembourse": (116, 8), "passe": (124, 1), "bordereau": (125, 3), "lettre": (128, 1)}


def tete(**zones):
    t = [" "] * 128
    for k, v in zones.items():
        p, w = TETE[k]
        v = str(v)
        assert len(v) <= w, (k, v)
        for i, c in enumerate(v.ljust(w)):
            t[p - 1 + i] = c
    return "".join(t)


def facture(t, b2, b5):
    return t + enreg(L2, b2) + enreg(L5, b5)


def numerote(f, rang, lot, numero, bordereau):
    """The zones the numbering fills: rank at 50, lot at 53, invoice number at 56, bordereau at 125."""
    z = list(f)
    for p, v in ((50, rang.ljust(3)), (53, lot.ljust(3)), (56, numero), (125, bordereau.rjust(3))):
        assert len(v) == {50: 3, 53: 3, 56: 9, 125: 3}[p]
        z[p - 1:p - 1 + len(v)] = list(v)
    return "".join(z)


def copie_h(f):
    return f[:128] + " " * 128


def numerotation(attendu, tri, non_factures=("Total mois   0",), boites=None):
    """The numbering of a case: its invoices in sorted order, each its own bordereau (no
    orientation), numbered 00501 0001 on. tri: (record of FAC-A, rank, lot) in that order;
    non_factures: the rows of the statistic of days not billed, its total last; boites: the
    questions of the first lots (one destination, caisse 751, the proposal kept when none)."""
    a = attendu["FAC501-A.DRV"]
    b = [numerote(a[i], r, l, "00501%04d" % (k + 1), str(k + 1)) for k, (i, r, l) in enumerate(tri)]
    attendu["FAC501-B.DRV"] = b
    attendu["FAC501-H.DRV"] = [copie_h(f) for f in b]
    attendu["rapport.txt"] += ["", "STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)",
                              *non_factures]
    attendu["boites.txt"] = boites if boites is not None else [("S", question_lot("01", "", "751", 1), "")]


def question_lot(regimes, sections, caisse, propose):
    return ("Tiers-payant no " + regimes + "\r\n" + "  section no " + sections + "\r\n" + "  caisse " + caisse +
            "\r\n\r\n" + "Premier numéro de lot = " + (" %d" % propose if propose >= 0 else "%d" % propose))


# ---------------------------------------------------------------- stored formats

def longueurs(valeurs):
    return "".join("%03d%s" % (len(v), v) for v in valeurs)


def table_codes(enregs):
    return "%-5d" % len(enregs) + "".join(longueurs([m.ljust(6), c.ljust(3), l]) for m, c, l in enregs)


LIBELLES = ["NOM", "NO ETABLISSEMENT", "RUE", "SUITE", "CODE POSTAL ET VILLE", "NON UTILISÉ", "R.I.B.", "MT",
            "DMT", "TYPE D'ACTE (SNS/PJ/PJE)", "FACTURATION DU FJ (EX 70)", "NOMBRE MAXI DE DIAGNOSTICS",
            "FACTURATION FAMILLE DU FJ (EX 70)", "INDICATIF : CMP, HJP.."]


def signaletique(sections):
    """sections: one dict per section with the keys of the 14 rows."""
    cles = ["nom", "finess", "rue", "suite", "ville", "inutile", "rib", "mt", "dmt", "acte", "fj", "diag",
            "famille", "indicatif"]
    s = len(sections)
    r = "%-5d%-5d" % (14, s)
    for i, cle in enumerate(cles):
        r += longueurs([LIBELLES[i]] + [sec.get(cle, "") for sec in sections])
    return r


def grille(lignes):
    return "".join("\t".join(l) + "\r\n" for l in lignes)


def item(code, v):
    return code.ljust(6) + "%04d" % len(v) + v


def bloc(ordinal, type_, corps, nb):
    p = 100 - len(corps) % 50
    longueur = 71 + len(corps) + p
    t = ("%05d%02d%05d" % (ordinal, type_, longueur)).ljust(17) + "%04d" % nb
    t = t.ljust(71)
    return t + corps + "0" * p


RUB_FICHE = ["NOM1", "PRE1", "DAT1", "DAT2", "DAT3", "SEX1", "ADR1", "ADR2", "ADR3", "TEL1", "ANC1", "LIE1",
             "RAN1", "DIA1", "REF1", "ANN1", "TER1", "THE2", "TAX1", "ORI1", "SCO1", "DAT8"]
RUB_PC = ["NOM2", "PRE2", "ADR4", "ADR5", "ADR6", "TEL2", "NSS1", "CLE1", "OVD1", "DAT6", "CEN1", "ATT1", "CAI1",
          "ATT2", "DAT4", "DAT5", "TPA1", "TAU1", "MAX1", "DAT7", "ORG1", "DAT22", "PC31", "PC32"]


def dossier(fiche, pcs):
    """A block file: fiche maps rubric codes of page 1 to values, pcs is a list of such maps."""
    c11 = "".join(item(c, fiche.get(c, "")) for c in RUB_FICHE)
    c53 = "%04d" % len(pcs)
    for c in RUB_PC:
        c53 += c.ljust(6) + "".join("%04d" % len(p.get(c, "")) + p.get(c, "") for p in pcs)
    blocs = [bloc(1, 11, c11, len(RUB_FICHE)), bloc(2, 55, "0001", 0), bloc(3, 13, "", 0),
             bloc(4, 53, c53, len(RUB_PC)), bloc(5, 23, "", 0), bloc(6, 25, "0001", 0)]
    return " " * 100 + "".join(blocs) + "0" * 70 + "OXU" + "03-01-2026"


def ligne_mois(numero, section, jours):
    assert len(jours) == 31
    return str(numero).ljust(5) + str(section).ljust(2) + jours


def jours(**codes):
    """jours(P=[2,3,4], A=[5]): 31 day codes, '.' elsewhere."""
    j = ["."] * 31
    for code, liste in codes.items():
        for d in liste:
            j[d - 1] = code
    return "".join(j)


def cle_nir(nir):
    n = nir[:5] + {"2A": "19", "2B": "18"}.get(nir[5:7], nir[5:7]) + nir[7:]
    return "%02d" % (97 - int(n) % 97)


# ---------------------------------------------------------------- a site

def destination(**p):
    """A row of the teletransmission destinations: the emitter (FINESS 130001233), the
    extension, the sections, regimes, type 1, caisse and receiving caisse, then what the
    B2 header takes (origin, category, receiver, software folder)."""
    r = dict(p0="130001233", p1=EXT, p4="1", p10="CMPP", p11="190", p12="01", p13="03",
             p14="CMPP DES DORURIVU", p15="11111111", p16="TELECNAM", p20="1")
    r.update(p)
    return r


class Site:
    def __init__(self):
        self.fichiers = {}
        self.codes = [("ANN1", "1", "Section A"), ("TPA1", "1", "Régime général"), ("TPA1", "2", "Agricole"),
                      ("TPA1", "8", "Famille"), ("TPA1", "91", "MGEN")]
        self.sections = [dict(nom="CMP Les Tilleuls", finess="750000001", rue="3 rue des Lilas",
                              ville="75012 PARIS", rib="", mt="07", dmt="123", acte="SNS", fj="0", diag="5",
                              famille="", indicatif="CMP")]
        self.prix = [("1", "2026", "0101", "3112", "45.50", "")]
        self.caisses = [("", "1", "751", "CPAM DE PARIS", "", "", "", "", "", "")]
        self.teletrans = [destination(p2="", p3="01", p5="751", p9="751")]
        self.dossiers = {}
        self.mois = {}
        # The guide: cycle 501 open, first lot 1 for destination rank 1.
        self.autres = {"GUIDEFAC." + EXT: " " + "  1" + " " * 252}

    def ecrire(self, dossier_site):
        f = {}
        f["tables/code.SSS"] = table_codes(self.codes)
        f["tables/signal1.SSS"] = signaletique(self.sections)
        f["tables/nsignal2.SSS"] = grille(self.prix)
        f["tables/NEWADR.SSS"] = grille(self.caisses)
        lignes = []
        for t in self.teletrans:
            lignes.append([t.get("p%d" % i, "") for i in range(28)])
        f["tables/oxutrans.SSS"] = grille(lignes)
        n = max(self.dossiers) if self.dossiers else 0
        f["dossier0/auxil." + EXT] = ("1 01032026X") * n
        for num, (fiche, pcs) in self.dossiers.items():
            c = "%05d" % num
            f["dossier0/R%s/ZDO%s.%s" % (c[-2:], c, EXT)] = dossier(fiche, pcs)
        for (a, m), lignes in self.mois.items():
            f["base%s/AD%04d%02d.%s" % (str(a)[:3], a, m, EXT)] = "".join(lignes)
        f.update(self.autres)
        for rel, texte in f.items():
            p = os.path.join(dossier_site, rel)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, "wb") as h:
                h.write(texte.encode("cp1252"))


# ---------------------------------------------------------------- the cases most fixtures bill

# Case 1, MARTIN Lucas: section 1, regime 1, caisse 751, rate 100, centre 12, in force from
# 1 September 2025 to 31 August 2026.
N_MARTIN = "1800375123456"
MARTIN = (dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="1", RAN1="1"),
          [dict(NOM2="MARTIN", PRE2="Paul", NSS1=N_MARTIN, CLE1="92", OVD1="O", CEN1="12", CAI1="751",
                DAT4="01092025", DAT5="31082026", TPA1="1", TAU1="100", DAT7="01092025")])
# Case 2, DURAND Emma: admitted 5 January 2026, in force for 2026, centre 5, no rubric 20 date.
N_DURAND = "2100575234567"
DURAND = (dict(NOM1="DURAND", PRE1="Emma", DAT1="05012026", DAT3="20102017", ANN1="1", RAN1="2"),
          [dict(NOM2="DURAND", PRE2="Marie", NSS1=N_DURAND, CLE1="63", OVD1="O", CEN1="5", CAI1="751",
                DAT4="01012026", DAT5="31122026", TPA1="1", TAU1="100")])

# What a one-day March 2026 invoice of MARTIN holds at 45.50, on line 1 of the month file.
B2_MARTIN = {"TYPE ENR": "2", "NO FINESS": "750000001", "NO SS": " " + N_MARTIN, "CLE": "92", "RANG BEN": "000",
             "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": "1", "GR REG": "1", "ORG GEST": "751",
             "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "250901", "DATE CAS": "000000", "ORIG CAS": "751",
             "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "250901", "DATE NAIS": "160315",
             "RANG NAISS": "1", "DATE ENTR": "250901", "DATE SORT": "260309", "HEURE": "01"}
L3_MARTIN = {"TYPE ENR": "3", "NO FINESS": "1   ", "NO SS": " " + N_MARTIN, "CLE": "92", "RANG": "000",
             "NO FACT": "000000000", "MT": "07", "DMT": "123", "DEBUT": "260309", "FIN": "260309", "COD ACT": "SNS",
             "qte": "1", "COEF GL": "100", "COEF ACT": "00000", "PRIX UNI": "4550", "MONTANT": "4550", "TAUX": "100",
             "REMBOUR": "4550", "DEPENSE": "4550"}
B5_MARTIN = {"TYPE ENR": "5", "NO FINESS": "1   ", "NO SS": " " + N_MARTIN, "CLE": "92", "RANG": "000",
             "NO FACT": "000000000", "NBRE LIGN": "1", "TOT BASES PH": "4550", "TOT REMB/sej PH": "4550",
             "TOT PART ASS": "0", "ESPACE": " " * 17, "MTFPH": "4550"}
TETE_MARTIN = dict(regime="01", caisseDest="751", section="01", type="2", periode="20261", taux="100", caisse="751",
                   euro="O", nir=N_MARTIN[1:], dossier="00001", pc="01", mois="03", rang="1", premiere="1",
                   derniere="1", nom="MARTIN", prenom="Lucas", un="1", rembourse="4550", passe="1", lettre="A")
# The same for DURAND on line 2, where the values differ.
B2_DURAND = {**B2_MARTIN, "NO SS": " " + N_DURAND, "CLE": "63", "NO ENTREE": "2", "CENT GEST": "5000",
             "DATE HOSP ANT": "260105", "DATE NAIS": "171020", "RANG NAISS": "2", "DATE ENTR": "260105"}
L3_DURAND = {**L3_MARTIN, "NO FINESS": "2   ", "NO SS": " " + N_DURAND, "CLE": "63"}
B5_DURAND = {**B5_MARTIN, "NO FINESS": "2   ", "NO SS": " " + N_DURAND, "CLE": "63"}
TETE_DURAND = dict(TETE_MARTIN, nir=N_DURAND[1:], dossier="00002", nom="DURAND", prenom="Emma")
# The empty files of a run.
VIDES = {"FAC501-%s.DRV" % l: "" for l in "BHSERF"}


def ecrire_cas(nom):
    dossier_cas = os.path.join(ICI, nom)
    env = dict(Site=Site, enreg=enreg, L2=L2, L3=L3, L5=L5, tete=tete, facture=facture, dossier=dossier,
               ligne_mois=ligne_mois, jours=jours, cle_nir=cle_nir, grille=grille, numerote=numerote,
               copie_h=copie_h, question_lot=question_lot, numerotation=numerotation,
               destination=destination)
    env.update({k: v for k, v in globals().items() if k.isupper() and k.split("_")[0] in
                ("N", "MARTIN", "DURAND", "B2", "L3", "B5", "TETE", "VIDES")})
    with open(os.path.join(dossier_cas, "cas.py"), encoding="utf-8") as h:
        exec(compile(h.read(), os.path.join(dossier_cas, "cas.py"), "exec"), env)
    site, parametres, attendu = env["site"], env["parametres"], env["attendu"]
    for sous in ("site", "attendu"):
        shutil.rmtree(os.path.join(dossier_cas, sous), ignore_errors=True)
    site.ecrire(os.path.join(dossier_cas, "site"))
    with open(os.path.join(dossier_cas, "parametres.txt"), "wb") as h:
        h.write("".join("%d=%s\n" % (k, v) for k, v in sorted(parametres.items())).encode("cp1252"))
    os.makedirs(os.path.join(dossier_cas, "attendu"))
    for nom_fichier, contenu in attendu.items():
        if isinstance(contenu, list):
            if nom_fichier in ("rapport.txt", "liste1.txt"):
                contenu = "".join(l.replace("\r\n", "\\n").replace("\t", "\\t") + "\n" for l in contenu)
            elif nom_fichier == "boites.txt":
                contenu = "".join("%s|%s|%s\n" % (g, t.replace("\r\n", "\\n"), r) for g, t, r in contenu)
            else:
                contenu = "".join(contenu)
        with open(os.path.join(dossier_cas, "attendu", nom_fichier), "wb") as h:
            h.write(contenu.encode("cp1252"))


if __name__ == "__main__":
    noms = sys.argv[1:] or sorted(d for d in os.listdir(ICI) if os.path.isfile(os.path.join(ICI, d, "cas.py")))
    for n in noms:
        ecrire_cas(n)
        print("cas", n)
