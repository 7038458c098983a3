# The family part of the daily charge (a section whose "Facturation Famille du FJ" is 18):
# after the invoices to the fund, a second pass bills the family (regime 8 of "Numéro
# tiers-payant <-> Assuré") the day's charge of the dated table, 20 EUR, as invoices of type
# 3 and pass 2 without a destination; the day coded E is left out of that pass, and no
# caisse numbered after the case joins the caisse table.
site = Site()
site.sections[0]["fj"] = "18"
site.sections[0]["famille"] = "18"
site.dossiers[1] = (MARTIN[0], [dict(MARTIN[1][0], DAT7="01012026")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9, 11], E=[10]))]

parametres = {5: "501", 6: "15032026", 16: "8"}

b2 = {**B2_MARTIN, "DATE PEC": "260101", "DATE SORT": "260311"}
l = {**L3_MARTIN, "MARQUE": "R", "PRIX UNI": "6550", "MONTANT": "6550", "REMBOUR": "6550", "DEPENSE": "6550"}
famille = {**L3_MARTIN, "PRIX UNI": "2000", "MONTANT": "2000", "REMBOUR": "2000", "DEPENSE": "2000"}
lignes = [l, {**l, "DEBUT": "260311", "FIN": "260311"}, {**l, "DEBUT": "260310", "FIN": "260310"},
          famille, {**famille, "DEBUT": "260311", "FIN": "260311"}]
def totaux(n):
    return {"TOT BASES PH": n, "TOT REMB/sej PH": n, "MTFPH": n}
t = dict(TETE_MARTIN, derniere="2", rembourse="13100")
factures = [
    facture(tete(**t), b2, {**B5_MARTIN, "NBRE LIGN": "2", **totaux("13100")}),
    facture(tete(**dict(t, type="7", premiere="3", derniere="3", rembourse="6550")), {**b2, "DATE SORT": "260310"},
            {**B5_MARTIN, **totaux("6550")}),
    facture(tete(**dict(t, regime="08", caisseDest="001", sansDest="000", type="3", caisse="001", rang="0",
                        premiere="4", derniere="5", rembourse="4000", passe="2")),
            {**b2, "GR REG": "00", "ORG GEST": "001", "ORIG CAS": "001"},
            {**B5_MARTIN, "NBRE LIGN": "000", **totaux("4000")}),
]
e9 = "012" + "20260309" + "T" + "1  " + "1   " + "    "
e10 = "017" + "20260310" + "T" + "22 " + "1   " + "    "
e11 = "012" + "20260311" + "T" + "2  " + "1   " + "    "

attendu = {
    **VIDES,
    "FAC501-A.DRV": factures,
    "FAC501-C.DRV": [enreg(L3, x) for x in lignes],
    "FAC501-M.DRV": ["00001" + e9 + "01 751", "00001" + e11 + "1  751", "00001" + e10 + "01 751",
                     "00001" + e9 + "08 001", "00001" + e11 + "1  751"],
    "NEWADR.SSS": grille(site.caisses),
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 3 Journées facturables  ] \r\n [ 3 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 3 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "3 Séances facturées  3 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1'), (1, '1', '1'), (2, '0', '1')])
