# Rights. Case 1's rights are not open (OVD1 "N"): nothing billed, the rights message after
# its unbilled days. Case 2's rights end on 10 March (and it left on the 11th, before its
# last day): the 9th and 10th billed, the 11th and 12th listed. Case 3's authorisation has
# no regime: not billed, and the authorisation check warns in the trace list.
site = Site()
site.dossiers[1] = (MARTIN[0], [dict(MARTIN[1][0], OVD1="N")])
site.dossiers[2] = (dict(DURAND[0], DAT2="11032026"), [dict(DURAND[1][0], DAT6="10032026")])
site.dossiers[3] = (
    dict(NOM1="BERNARD", PRE1="Léa", DAT1="05012026", DAT3="01022018", ANN1="1", RAN1="1"),
    [dict(NOM2="BERNARD", PRE2="Luc", NSS1="1101099000111", CLE1="37", OVD1="O", CAI1="751",
          DAT4="01012026", DAT5="31122026", TPA1="0", TAU1="100")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[2, 3])), ligne_mois(2, 1, jours(P=[9, 10, 11, 12])),
                        ligne_mois(3, 1, jours(P=[16]))]

parametres = {5: "501", 6: "15032026"}

def m(jour, suite, rc):
    return "00002" + "012" + "202603%02d" % jour + "T" + suite + "  " + "2   " + "    " + rc

attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**dict(TETE_DURAND, rembourse="9100")),
                             {**B2_DURAND, "DATE PEC": "260309", "DATE SORT": "260310"},
                             {**B5_DURAND, "TOT BASES PH": "9100", "TOT REMB/sej PH": "9100", "MTFPH": "9100"})],
    "FAC501-C.DRV": [enreg(L3, {**L3_DURAND, "FIN": "260310", "qte": "2", "MONTANT": "9100", "REMBOUR": "9100",
                                "DEPENSE": "9100"})],
    "FAC501-M.DRV": [m(9, "1", "01 751"), m(10, "2", "1  751")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 7 Journées facturables  ] \r\n [ 2 Journées facturées ] \r\n [ 5 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "", "Dossier  1 MARTIN Lucas  -  Date de naissance : 15032016  ---  ",
                    "RPC = 1 DR = N LIMITE =  TP = 1 CAISSE = 751 TAUX = 100 DEBUT = 01092025 FIN = 31082026"
                    " SS = 1800375123456 CLE = 92 CENTRE = 12",
                    "Dossier 00001 Liste des actes non facturés (Total = 2 )",
                    "02/03/2026 03/03/2026 ",
                    "2-Dossier 00001  Droits non ouverts ou date limite dépassée. Ouverture = ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "7-Dossier  2 DURAND\tDate de sortie non valide <11032026>  <12032026>",
                    "RPC = 1 DR = O LIMITE = 10032026 TP = 1 CAISSE = 751 TAUX = 100 DEBUT = 01012026 FIN = 31122026"
                    " SS = 2100575234567 CLE = 63 CENTRE = 5",
                    "Dossier 00002 Liste des actes non facturés (Total = 2 )",
                    "11/03/2026 12/03/2026 ",
                    "2-Dossier 00002  Droits non ouverts ou date limite dépassée. Ouverture =  Date limite  20260310",
                    "", "", "Dossier  3 BERNARD Léa  -  Date de naissance : 01022018  ---  ",
                    "RPC = 1 DR = O LIMITE =  TP = 0 CAISSE = 751 TAUX = 100 DEBUT = 01012026 FIN = 31122026"
                    " SS = 1101099000111 CLE = 37 CENTRE = ",
                    "Dossier 00003 Liste des actes non facturés (Total = 1 )",
                    "16/03/2026 ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "2 Séances facturées  1 factures   5 actes non facturés"],
    "liste1.txt": ["6-Dossier  3\t\tVérifier toutes les prises en charge !!!"],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1')], non_factures=["202603\t  \t   5", "Total mois   5"])
