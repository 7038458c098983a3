# Care authorisations in force. Case 1 changes authorisation on 11 March (the new one at
# 80 %): one invoice per authorisation. Case 2 has two that overlap and a third without an
# end date: the later one that holds the day is taken, the one without an end never is;
# its regime has no teletransmission destination.
site = Site()
site.caisses.append(("", "2", "381", "MSA DU NORD", "", "", "", "", "", ""))
pc = MARTIN[1][0]
site.dossiers[1] = (MARTIN[0], [dict(pc, DAT5="10032026"), dict(pc, DAT4="11032026", DAT7="11032026", TAU1="80")])
pc2 = DURAND[1][0]
site.dossiers[2] = (DURAND[0], [pc2, dict(pc2, DAT4="01032026", TPA1="2", CAI1="381"), dict(DAT4="01032026")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9, 10, 11, 12])), ligne_mois(2, 1, jours(P=[2, 3]))]

parametres = {5: "501", 6: "15032026"}

deux = {"qte": "2", "MONTANT": "9100", "REMBOUR": "9100", "DEPENSE": "9100"}
l1 = {**L3_MARTIN, **deux, "FIN": "260310"}
l2 = {**L3_MARTIN, **deux, "DEBUT": "260311", "FIN": "260312", "TAUX": "80", "REMBOUR": "7280"}
l3 = {**L3_DURAND, **deux, "DEBUT": "260302", "FIN": "260303"}
b5 = {**B5_MARTIN, "TOT BASES PH": "9100", "TOT REMB/sej PH": "9100", "MTFPH": "9100"}
t = dict(TETE_MARTIN, rembourse="9100")
f1 = facture(tete(**t), {**B2_MARTIN, "DATE SORT": "260310"}, b5)
f2 = facture(tete(**dict(t, pc="02", taux="080", premiere="2", derniere="2", rembourse="7280")),
             {**B2_MARTIN, "DATE PEC": "260311", "JUSTIF": "0", "DATE SORT": "260312", "HEURE": "02"},
             {**b5, "TOT REMB/sej PH": "7280", "TOT PART ASS": "1820"})
f3 = facture(tete(**dict(TETE_DURAND, regime="02", caisseDest="381", sansDest="000", caisse="381", pc="02",
                         rang="0", premiere="3", derniere="3", rembourse="9100")),
             {**B2_DURAND, "GR REG": "00", "ORG GEST": "381", "DATE PEC": "260302", "ORIG CAS": "381",
              "DATE SORT": "260303", "HEURE": "02"},
             {**B5_DURAND, "TOT BASES PH": "9100", "TOT REMB/sej PH": "9100", "MTFPH": "9100"})

def m(dossier, jour, suite, enreg, rc):
    return dossier + "012" + "202603%02d" % jour + "T" + suite + "  " + enreg + "    " + rc

attendu = {
    **VIDES,
    "FAC501-A.DRV": [f1, f2, f3],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, l2), enreg(L3, l3)],
    "FAC501-M.DRV": [m("00001", 9, "1", "1   ", "01 751"), m("00001", 10, "2", "1   ", "1  751"),
                     m("00001", 11, "2", "1   ", "01 751"), m("00001", 12, "2", "1   ", "1  751"),
                     m("00002", 2, "1", "2   ", "02 381"), m("00002", 3, "2", "2   ", "2  381")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 6 Journées facturables  ] \r\n [ 6 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 3 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "6 Séances facturées  3 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(1, '1', '1'), (0, '1', '1'), (2, '0', '1')])
