#!/usr/bin/env python3
# Writes code_defaut.SSS, the default code table, from its printed list (not from the code).
recs = [("SEX1", "1", "GARCONS"), ("SEX1", "2", "FILLE")]
recs += [("ANA1", str(c), str(1900 + c)) for c in range(81, 106)]
recs += [("ANN1", "1", "")]
recs += [(k, "1", "") for k in "C011 C021 C031 C041 C051 C061 C071 C081 C091 C101 C111 C121 C131 C141 C151 C161 C171 C181 C191".split()]
recs += [(k, "1", "") for k in "SER1 GRP1 REF1 THE1 THE2 TYP1".split()]
recs += [("SPE1", "171", "ABSENCE"), ("SPE1", "191", "NON FACTURABLE"), ("SPE1", "199", "DOUBLE")]
regimes = """1|CPAM REGIME GENERAL
2|MSA
3|AMPI
4|SNCF
5|RATP
6|ENIM
7|MINEURS ET ASSIMILES
8|MILITAIRES
9|BANQUE DE FRANCE
10|NOTAIRES
12|CHAMBRE COMMERCE PARIS
14|ASSEMBLEE NATIONALE
15|SENAT
16|PORT DE BORDEAUX
17|FRANCAIS DE L'ETRANGER
55|MUTUELLES SPECIALES
80|ANCIENS COMBATTANTS
90|CULTES
91|MGEN
92|MG PTT
93|MG POLICE
94|FONCTIONNAIRES SLI
95|MNH
96|MG MARINE
99|AUTRES MUTUELLES"""
recs += [("TPA1",) + tuple(l.split("|")) for l in regimes.splitlines()]
recs += [("TER1", "1", ""), ("TAX1", "1", "")]
rythmes = ["TLS", "TL2S", "TL3S", "TL4S", "Premier du mois", "Deuxième du mois", "Troisième du mois",
           "Quatrième du mois", "Cinquième du mois"]
recs += [("RYT1", str(i + 1), l) for i, l in enumerate(rythmes)]
assert len(recs) == 92
out = str(len(recs)).ljust(5).encode()
for k, c, l in recs:
    for v in (k.ljust(6).encode(), c.ljust(3).encode(), l.encode("cp1252")):
        out += b"%03d" % len(v) + v
open(__file__.replace("code_defaut.py", "code_defaut.SSS"), "wb").write(out)
