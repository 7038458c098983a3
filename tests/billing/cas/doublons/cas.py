# Two lines of one case in one month (a second transfer): a day is billed once. Line 1
# bills the 2nd to the 4th; its 12th is not billed, line 2 holding it billed (F). Line 2's
# 3rd (billable on line 1 before it) and 9th (billed on line 1) are not billed; its 5th
# and 10th are, each an act line of its own, so that every act line names the month-file
# record its days come from (the 5th never folds into line 1's 2nd to 4th). Each line
# reports the days it holds twice. The invoice's totals name the record of its last act line.
site = Site()
site.dossiers[1] = MARTIN
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[2, 3, 4, 12], F=[9])),
                        ligne_mois(1, 1, jours(P=[3, 5, 9, 10], F=[12]))]

parametres = {5: "501", 6: "15032026"}

lignes = [{**L3_MARTIN, "DEBUT": "260302", "FIN": "260304", "qte": "3", "MONTANT": "13650", "REMBOUR": "13650",
           "DEPENSE": "13650"},
          {**L3_MARTIN, "NO FINESS": "2   ", "DEBUT": "260305", "FIN": "260305"},
          {**L3_MARTIN, "NO FINESS": "2   ", "DEBUT": "260310", "FIN": "260310"}]
cinq = {"TOT BASES PH": "22750", "TOT REMB/sej PH": "22750", "MTFPH": "22750"}

def m(jour, suite, enreg, rc):
    return "00001" + "012" + "202603%02d" % jour + "T" + suite + "  " + enreg + "    " + rc

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**dict(TETE_MARTIN, derniere="3", rembourse="22750")),
                             {**B2_MARTIN, "DATE SORT": "260310"}, {**B5_MARTIN, "NO FINESS": "2   ", "NBRE LIGN": "3", **cinq})],
    "FAC501-C.DRV": [enreg(L3, x) for x in lignes],
    "FAC501-M.DRV": [m(2, "1", "1   ", "01 751"), m(3, "2", "1   ", "1  751"), m(4, "2", "1   ", "1  751"),
                     m(5, "1", "2   ", "1  751"), m(10, "1", "2   ", "1  751")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 5 Journées facturables  ] \r\n [ 5 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "", "Dossier  1 MARTIN Lucas  -  Date de naissance : 15032016  ---  ",
                    "Dossier  1 Jours déjà portés sur une autre ligne non facturés mois 03-2026 : 12",
                    "Dossier  1 Jours déjà portés sur une autre ligne non facturés mois 03-2026 : 3 9",
                    "", "SYNTHESE DES SEANCES FACTUREES", "5 Séances facturées  1 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1')])
