# Negative invoices (nature of operation 5). The day coded N is of type 8: its own invoice,
# negative, at the period's price. From 16 March the period's price is a credit of 45.50:
# the daily charge adds to its size (-65.50 a day), never turning it into a debit.
site = Site()
site.sections[0]["fj"] = "18"
site.prix = [("1", "2026", "0101", "1503", "45.50", ""), ("1", "2026", "1603", "3112", "-45.50", "")]
site.dossiers[1] = (MARTIN[0], [dict(MARTIN[1][0], DAT7="01012026")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9, 16, 17], N=[10]))]

parametres = {5: "501", 6: "15032026"}

b2 = {**B2_MARTIN, "DATE PEC": "260101"}
l = {**L3_MARTIN, "MARQUE": "R", "PRIX UNI": "6550", "MONTANT": "6550", "REMBOUR": "6550", "DEPENSE": "6550"}
lignes = [l,
          {**l, "DEBUT": "260316", "FIN": "260317", "qte": "2", "PRIX UNI": "-6550", "MONTANT": "-13100",
           "REMBOUR": "-13100", "DEPENSE": "-13100"},
          {**l, "DEBUT": "260310", "FIN": "260310"}]
b5 = {**B5_MARTIN, "TOT BASES PH": "6550", "TOT REMB/sej PH": "6550", "MTFPH": "6550"}
t = dict(TETE_MARTIN, rembourse="6550")
factures = [
    facture(tete(**t), b2, b5),
    facture(tete(**dict(t, periode="20262", premiere="2", derniere="2", rembourse="-13100")),
            {**b2, "NAT OPER": "5", "DATE SORT": "260317"},
            {**b5, "TOT BASES PH": "-13100", "TOT REMB/sej PH": "-13100", "MTFPH": "-13100"}),
    facture(tete(**dict(t, type="8", premiere="3", derniere="3")), {**b2, "NAT OPER": "5", "DATE SORT": "260310"}, b5),
]

def m(type_, jour, suite, rc):
    return "00001" + "01" + type_ + "202603%02d" % jour + "T" + suite + "  " + "1   " + "    " + rc

attendu = {
    **VIDES,
    "FAC501-A.DRV": factures,
    "FAC501-C.DRV": [enreg(L3, x) for x in lignes],
    "FAC501-M.DRV": [m("2", 9, "1", "01 751"), m("2", 16, "1", "01 751"), m("2", 17, "2", "1  751"),
                     m("8", 10, "2", "01 751")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 4 Journées facturables  ] \r\n [ 4 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 3 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "4 Séances facturées  3 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1'), (1, '1', '2'), (2, '1', '3')])
