# One case, one care authorisation, five consecutive days and one more in March 2026:
# one invoice of two act lines (the five days folded into one). The NIR was typed with
# blanks.
site = Site()
site.dossiers[1] = (MARTIN[0], [dict(MARTIN[1][0], NSS1="1 80 03 75 123 456")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[2, 3, 4, 5, 6, 9], A=[10]))]

parametres = {5: "501", 6: "15032026"}

l1 = {**L3_MARTIN, "DEBUT": "260302", "FIN": "260306", "qte": "5", "MONTANT": "22750", "REMBOUR": "22750",
      "DEPENSE": "22750"}
six = {"TOT BASES PH": "27300", "TOT REMB/sej PH": "27300", "MTFPH": "27300"}

def m(jour, suite, premier):
    return "00001" + "01" + "2" + "202603%02d" % jour + "T" + suite + "  " + "1   " + "    " + (
        "01 751" if premier else "1  751")

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**dict(TETE_MARTIN, derniere="2", rembourse="27300")), B2_MARTIN,
                             {**B5_MARTIN, "NBRE LIGN": "2", **six})],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, L3_MARTIN)],
    "FAC501-M.DRV": [m(2, "1", True), m(3, "2", False), m(4, "2", False), m(5, "2", False), m(6, "2", False),
                     m(9, "1", False)],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 6 Journées facturables  ] \r\n [ 6 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "6 Séances facturées  1 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1')])
