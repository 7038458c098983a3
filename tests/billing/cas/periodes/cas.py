# Two price periods in March 2026, with a day between them that no period holds: the
# days of each period make their own invoice, the day without a price is listed unbilled.
site = Site()
site.prix = [("1", "2026", "0101", "1503", "45.50", ""), ("1", "2026", "1703", "3112", "47.00", "")]
site.dossiers[1] = MARTIN
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[12, 13, 14, 15, 16, 17, 18]))]

parametres = {5: "501", 6: "15032026"}

l1 = {**L3_MARTIN, "DEBUT": "260312", "FIN": "260315", "qte": "4", "MONTANT": "18200", "REMBOUR": "18200",
      "DEPENSE": "18200"}
l2 = {**L3_MARTIN, "DEBUT": "260317", "FIN": "260318", "qte": "2", "PRIX UNI": "4700", "MONTANT": "9400",
      "REMBOUR": "9400", "DEPENSE": "9400"}
f1 = facture(tete(**dict(TETE_MARTIN, rembourse="18200")), {**B2_MARTIN, "DATE SORT": "260315"},
             {**B5_MARTIN, "TOT BASES PH": "18200", "TOT REMB/sej PH": "18200", "MTFPH": "18200"})
f2 = facture(tete(**dict(TETE_MARTIN, periode="20262", premiere="2", derniere="2", rembourse="9400")),
             {**B2_MARTIN, "DATE SORT": "260318"},
             {**B5_MARTIN, "TOT BASES PH": "9400", "TOT REMB/sej PH": "9400", "MTFPH": "9400"})

def m(jour, suite, premier):
    return "00001" + "012" + "202603%02d" % jour + "T" + suite + "  " + "1   " + "    " + (
        "01 751" if premier else "1  751")

attendu = {
    **VIDES,
    "FAC501-A.DRV": [f1, f2],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, l2)],
    "FAC501-M.DRV": [m(12, "1", True), m(13, "2", False), m(14, "2", False), m(15, "2", False),
                     m(17, "2", True), m(18, "2", False)],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 7 Journées facturables  ] \r\n [ 6 Journées facturées ] \r\n [ 1 Journées non facturées ] \r\n [ 2 factures  ] ",
                    "", "", "Dossier  1 MARTIN Lucas  -  Date de naissance : 15032016  ---  ",
                    "Dossier  1  Date 20260316Prix non trouvé  Section  1 Année  2026",
                    "RPC = 1 DR = O LIMITE =  TP = 1 CAISSE = 751 TAUX = 100 DEBUT = 01092025 FIN = 31082026"
                    " SS = 1800375123456 CLE = 92 CENTRE = 12",
                    "Dossier 00001 Liste des actes non facturés (Total = 1 )",
                    "16/03/2026 ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "6 Séances facturées  2 factures   1 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1'), (1, '1', '2')], non_factures=["202603\t  \t   1", "Total mois   1"])
