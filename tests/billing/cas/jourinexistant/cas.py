# Days the month does not have: 29 to 31 February 2026 coded P are never billed and are
# reported once for the line; case 2's only code falls on 30 February: reported, nothing
# billed.
site = Site()
site.dossiers[1] = MARTIN
site.dossiers[2] = DURAND
site.mois[(2026, 2)] = [ligne_mois(1, 1, jours(P=[26, 27, 28, 29, 30, 31])), ligne_mois(2, 1, jours(X=[30]))]

parametres = {5: "501", 6: "15032026"}

trois = {"TOT BASES PH": "13650", "TOT REMB/sej PH": "13650", "MTFPH": "13650"}

def m(jour, suite, rc):
    return "00001" + "012" + "202602%02d" % jour + "T" + suite + "  " + "1   " + "    " + rc

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**dict(TETE_MARTIN, mois="02", rembourse="13650")),
                             {**B2_MARTIN, "DATE SORT": "260228"}, {**B5_MARTIN, **trois})],
    "FAC501-C.DRV": [enreg(L3, {**L3_MARTIN, "DEBUT": "260226", "FIN": "260228", "qte": "3", "MONTANT": "13650",
                                "REMBOUR": "13650", "DEPENSE": "13650"})],
    "FAC501-M.DRV": [m(26, "1", "01 751"), m(27, "2", "1  751"), m(28, "2", "1  751")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 3 Journées facturables  ] \r\n [ 3 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "", "Dossier  1 MARTIN Lucas  -  Date de naissance : 15032016  ---  ",
                    "Dossier  1 Jours inexistants non facturés mois 02-2026 : 29 30 31",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "Dossier  2 Jours inexistants non facturés mois 02-2026 : 30",
                    "", "SYNTHESE DES SEANCES FACTUREES", "3 Séances facturées  1 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1')])
