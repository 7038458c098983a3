# Two lines of one case in one month (a second transfer): 32 acts in March, same
# authorisation and period. The 32nd opens a second invoice (31 acts at most); the 2nd
# March of the second line never folds into the first line's days, so that each act line
# names the month-file record its days come from.
site = Site()
site.dossiers[1] = MARTIN
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=list(range(1, 32)))), ligne_mois(1, 1, jours(P=[2]))]

parametres = {5: "501", 6: "31032026", 11: "31032026"}

lignes = [{**L3_MARTIN, "DEBUT": "260301", "FIN": "260301"},
          {**L3_MARTIN, "NO FINESS": "2   ", "DEBUT": "260302", "FIN": "260302"},
          {**L3_MARTIN, "DEBUT": "260302", "FIN": "260330", "qte": "29", "MONTANT": "131950", "REMBOUR": "131950",
           "DEPENSE": "131950"},
          {**L3_MARTIN, "DEBUT": "260331", "FIN": "260331"}]
factures = [
    facture(tete(**dict(TETE_MARTIN, derniere="3", rembourse="141050")), {**B2_MARTIN, "DATE SORT": "260330"},
            {**B5_MARTIN, "NBRE LIGN": "3", "TOT BASES PH": "141050", "TOT REMB/sej PH": "141050", "MTFPH": "141050"}),
    facture(tete(**dict(TETE_MARTIN, premiere="4", derniere="4")), {**B2_MARTIN, "DATE SORT": "260331"}, B5_MARTIN),
]

def m(jour, suite, enreg, rc):
    return "00001" + "012" + "202603%02d" % jour + "T" + suite + "  " + enreg + "    " + rc

mm = [m(1, "1", "1   ", "01 751"), m(2, "1", "2   ", "1  751")]
mm += [m(j, "2", "1   ", "1  751") for j in range(2, 31)]
mm += [m(31, "2", "1   ", "01 751")]

attendu = {
    **VIDES,
    "FAC501-A.DRV": factures,
    "FAC501-C.DRV": [enreg(L3, x) for x in lignes],
    "FAC501-M.DRV": mm,
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 31-03-2026 à 10:00:00",
                    " [ 32 Journées facturables  ] \r\n [ 32 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 2 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "32 Séances facturées  2 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1'), (1, '1', '1')])
