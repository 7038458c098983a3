# "SAUF TP-CAISSE" 2-381 and the section excluded by an authorisation. Case 2's regime 2,
# caisse 381 is left out; case 3's authorisation excludes section 1, its only section;
# case 4's exclusion reads "RANG 2", which is no section: it is emptied and the day billed.
site = Site()
site.caisses.append(("", "2", "381", "MSA DU NORD", "", "", "", "", "", ""))
site.dossiers[1] = MARTIN
site.dossiers[2] = (DURAND[0], [dict(DURAND[1][0], CAI1="381", TPA1="2")])
site.dossiers[3] = (
    dict(NOM1="BERNARD", PRE1="Léa", DAT1="05012026", DAT3="01022018", ANN1="1", RAN1="1"),
    [dict(NOM2="BERNARD", PRE2="Luc", NSS1="1101099000111", CLE1="37", OVD1="O", CAI1="751",
          DAT4="01012026", DAT5="31122026", TPA1="1", TAU1="100", PC32="1")])
site.dossiers[4] = (
    dict(NOM1="PETIT", PRE1="Noé", DAT1="05012026", DAT3="01022019", ANN1="1", RAN1="1"),
    [dict(NOM2="PETIT", PRE2="Anne", NSS1="2010133444555", CLE1="39", OVD1="O", CAI1="751", CEN1="1234",
          DAT4="01012026", DAT5="31122026", TPA1="1", TAU1="100", PC32="RANG 2")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9])), ligne_mois(2, 1, jours(P=[10])),
                        ligne_mois(3, 1, jours(P=[11])), ligne_mois(4, 1, jours(P=[12]))]

parametres = {5: "501", 6: "15032026", 13: "2-381"}

N4 = "2010133444555"
l4 = {**L3_MARTIN, "NO FINESS": "4   ", "NO SS": " " + N4, "CLE": "39", "DEBUT": "260312", "FIN": "260312"}
f4 = facture(tete(**dict(TETE_MARTIN, nir=N4[1:], dossier="00004", premiere="2", derniere="2", nom="PETIT",
                         prenom="Noé")),
             {**B2_MARTIN, "NO SS": " " + N4, "CLE": "39", "NO ENTREE": "4", "CENT GEST": "1234", "DATE PEC": "260312",
              "DATE HOSP ANT": "260105", "DATE NAIS": "190201", "DATE ENTR": "260105", "DATE SORT": "260312"},
             {**B5_MARTIN, "NO FINESS": "4   ", "NO SS": " " + N4, "CLE": "39"})

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**TETE_MARTIN), B2_MARTIN, B5_MARTIN), f4],
    "FAC501-C.DRV": [enreg(L3, L3_MARTIN), enreg(L3, l4)],
    "FAC501-M.DRV": ["00001" + "012" + "20260309" + "T" + "1  " + "1   " + "    " + "01 751",
                     "00004" + "012" + "20260312" + "T" + "1  " + "4   " + "    " + "01 751"],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 4 Journées facturables  ] \r\n [ 2 Journées facturées ] \r\n [ 2 Journées non facturées ] \r\n [ 2 factures  ] ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "RPC = 1 DR = O LIMITE =  TP = 2 CAISSE = 381 TAUX = 100 DEBUT = 01012026 FIN = 31122026"
                    " SS = 2100575234567 CLE = 63 CENTRE = 5",
                    "Dossier 00002 Liste des actes non facturés (Total = 1 )",
                    "10/03/2026 ",
                    "", "", "Dossier  3 BERNARD Léa  -  Date de naissance : 01022018  ---  ",
                    "RPC = 1 DR = O LIMITE =  TP = 1 CAISSE = 751 TAUX = 100 DEBUT = 01012026 FIN = 31122026"
                    " SS = 1101099000111 CLE = 37 CENTRE = ",
                    "Dossier 00003 Liste des actes non facturés (Total = 1 )",
                    "11/03/2026 ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "2 Séances facturées  2 factures   2 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(1, '1', '1'), (0, '1', '1')], non_factures=["202603\t  \t   2", "Total mois   2"])
