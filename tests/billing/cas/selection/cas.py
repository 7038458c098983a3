# "Sélection TP-CAISSE" 1-751: only the authorisations of regime 1, caisse 751 are billed;
# case 2 (regime 2, caisse 381) is listed unbilled.
site = Site()
site.caisses.append(("", "2", "381", "MSA DU NORD", "", "", "", "", "", ""))
site.dossiers[1] = MARTIN
site.dossiers[2] = (DURAND[0], [dict(DURAND[1][0], CAI1="381", TPA1="2")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9])), ligne_mois(2, 1, jours(P=[10]))]

parametres = {5: "501", 6: "15032026", 17: "1-751"}

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**TETE_MARTIN), B2_MARTIN, B5_MARTIN)],
    "FAC501-C.DRV": [enreg(L3, L3_MARTIN)],
    "FAC501-M.DRV": ["00001" + "012" + "20260309" + "T" + "1  " + "1   " + "    " + "01 751"],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 2 Journées facturables  ] \r\n [ 1 Journées facturées ] \r\n [ 1 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "RPC = 1 DR = O LIMITE =  TP = 2 CAISSE = 381 TAUX = 100 DEBUT = 01012026 FIN = 31122026"
                    " SS = 2100575234567 CLE = 63 CENTRE = 5",
                    "Dossier 00002 Liste des actes non facturés (Total = 1 )",
                    "10/03/2026 ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "1 Séances facturées  1 factures   1 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1')], non_factures=["202603\t  \t   1", "Total mois   1"])
