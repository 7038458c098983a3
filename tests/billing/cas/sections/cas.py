# Two sections. Case 1 (section 2 on its card) came in section 1 in February and in
# section 2 in March: one invoice per section, each with its section's act code, MT, DMT,
# price and destination, both under the FINESS of the case's own section. Case 2's March
# line holds a section that does not exist: reported, billed as section 1.
site = Site()
site.codes.insert(1, ("ANN1", "2", "Section B"))
site.sections.append(dict(nom="HJ Les Tilleuls", finess="75 000 000 2", rue="5 rue des Lilas", ville="75012 PARIS",
                          mt="08", dmt="456", acte="PJ", fj="0", diag="5", indicatif="HJ"))
site.prix.append(("2", "2026", "0101", "3112", "120.00", ""))
site.teletrans = [destination(p2="01", p3="01", p5="751", p9="751"),
                  destination(p2="02", p3="01", p5="751", p9="751")]
site.autres["GUIDEFAC.DRV"] = " " + "  1" + "  " + " " + "  1" + " " * 246
site.dossiers[1] = (
    dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="2", RAN1="1"),
    [dict(NOM2="MARTIN", PRE2="Paul", NSS1="1800375123456", CLE1="92", OVD1="O", CEN1="12", CAI1="751",
          DAT4="01092025", DAT5="31082026", TPA1="1", TAU1="100", DAT7="01092025")])
site.dossiers[2] = (
    dict(NOM1="DURAND", PRE1="Emma", DAT1="05012026", DAT3="20102017", ANN1="1", RAN1="2"),
    [dict(NOM2="DURAND", PRE2="Marie", NSS1="2100575234567", CLE1="63", OVD1="O", CEN1="5", CAI1="751",
          DAT4="01012026", DAT5="31122026", TPA1="1", TAU1="100")])
site.mois[(2026, 2)] = [ligne_mois(1, 1, jours(P=[2, 3]))]
site.mois[(2026, 3)] = [ligne_mois(1, 2, jours(P=[2, 3])), ligne_mois(2, 5, jours(P=[4]))]

parametres = {5: "501", 6: "15032026"}

N1, N2 = "1800375123456", "2100575234567"
b2 = {"TYPE ENR": "2", "NO FINESS": "750000002", "NO SS": " " + N1, "CLE": "92", "RANG BEN": "000",
      "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": "1", "GR REG": "1", "ORG GEST": "751",
      "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "250901", "DATE CAS": "000000", "ORIG CAS": "751",
      "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "250901", "DATE NAIS": "160315",
      "RANG NAISS": "1", "DATE ENTR": "250901", "DATE SORT": "260203", "HEURE": "01"}
l1 = {"TYPE ENR": "3", "NO FINESS": "1   ", "NO SS": " " + N1, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "MT": "07", "DMT": "123", "DEBUT": "260202", "FIN": "260203", "COD ACT": "SNS", "qte": "2", "COEF GL": "100",
      "COEF ACT": "00000", "PRIX UNI": "4550", "MONTANT": "9100", "TAUX": "100", "REMBOUR": "9100",
      "DEPENSE": "9100"}
l2 = {**l1, "MT": "08", "DMT": "456", "DEBUT": "260302", "FIN": "260303", "COD ACT": "PJ", "PRIX UNI": "12000",
      "MONTANT": "24000", "REMBOUR": "24000", "DEPENSE": "24000"}
l3 = {**l1, "NO FINESS": "2   ", "NO SS": " " + N2, "CLE": "63", "DEBUT": "260304", "FIN": "260304", "qte": "1",
      "MONTANT": "4550", "REMBOUR": "4550", "DEPENSE": "4550"}
b5 = {"TYPE ENR": "5", "NO FINESS": "1   ", "NO SS": " " + N1, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "NBRE LIGN": "1", "TOT BASES PH": "9100", "TOT REMB/sej PH": "9100", "TOT PART ASS": "0",
      "ESPACE": " " * 17, "MTFPH": "9100"}
t = dict(regime="01", caisseDest="751", section="01", type="2", periode="20261", taux="100", caisse="751",
         euro="O", nir=N1[1:], dossier="00001", pc="01", mois="02", rang="1", premiere="1", derniere="1",
         nom="MARTIN", prenom="Lucas", un="1", rembourse="9100", passe="1", lettre="A")
f1 = facture(tete(**t), b2, b5)
f2 = facture(tete(**dict(t, section="02", mois="03", rang="2", premiere="2", derniere="2", rembourse="24000",
                         lettre="B")),
             {**b2, "DATE SORT": "260303"},
             {**b5, "TOT BASES PH": "24000", "TOT REMB/sej PH": "24000", "MTFPH": "24000"})
f3 = facture(tete(**dict(t, nir=N2[1:], dossier="00002", mois="03", premiere="3", derniere="3", nom="DURAND",
                         prenom="Emma", rembourse="4550")),
             {**b2, "NO FINESS": "750000001", "NO SS": " " + N2, "CLE": "63", "NO ENTREE": "2", "CENT GEST": "5000",
              "DATE PEC": "260304", "DATE HOSP ANT": "260105", "DATE NAIS": "171020", "RANG NAISS": "2",
              "DATE ENTR": "260105", "DATE SORT": "260304"},
             {**b5, "NO FINESS": "2   ", "NO SS": " " + N2, "CLE": "63", "TOT BASES PH": "4550",
              "TOT REMB/sej PH": "4550", "MTFPH": "4550"})

def m(dossier, section, mois, jour, suite, enreg, rc):
    return dossier + section + "2" + "2026%02d%02d" % (mois, jour) + "T" + suite + "  " + enreg + "    " + rc

attendu = {
    "FAC501-A.DRV": [f1, f2, f3],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, l2), enreg(L3, l3)],
    "FAC501-B.DRV": "", "FAC501-H.DRV": "", "FAC501-S.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "",
    "FAC501-F.DRV": "",
    "FAC501-M.DRV": [m("00001", "01", 2, 2, "1", "1   ", "01 751"), m("00001", "01", 2, 3, "2", "1   ", "1  751"),
                     m("00001", "02", 3, 2, "1", "1   ", "01 751"), m("00001", "02", 3, 3, "2", "1   ", "1  751"),
                     m("00002", "01", 3, 4, "1", "2   ", "01 751")],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 5 Journées facturables  ] \r\n [ 5 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 3 factures  ] ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "Dossier  2 Code section non valide mois 03-2026",
                    "", "SYNTHESE DES SEANCES FACTUREES", "5 Séances facturées  3 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(2, '1', '1'), (0, '1', '1'), (1, '2', '7')],
             boites=[("S", question_lot("01", "01", "751", 1), ""), ("S", question_lot("01", "02", "751", 1), "7")])
attendu["GUIDEFAC.DRV"] = " " + "  1" + "  " + " " + "  7" + " " * 246
