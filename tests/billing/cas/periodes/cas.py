# Two price periods in March 2026, with a day between them that no period holds: the
# days of each period make their own invoice, the day without a price is listed unbilled.
site = Site()
site.prix = [("1", "2026", "0101", "1503", "45.50", ""), ("1", "2026", "1703", "3112", "47.00", "")]
site.dossiers[1] = (
    dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="1", RAN1="1"),
    [dict(NOM2="MARTIN", PRE2="Paul", NSS1="1800375123456", CLE1="92", OVD1="O", CEN1="12", CAI1="751",
          DAT4="01092025", DAT5="31082026", TPA1="1", TAU1="100", DAT7="01092025")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[12, 13, 14, 15, 16, 17, 18]))]

parametres = {5: "501", 6: "15032026"}

NIR = "1800375123456"
b2 = {"TYPE ENR": "2", "NO FINESS": "750000001", "NO SS": " " + NIR, "CLE": "92", "RANG BEN": "000",
      "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": "1", "GR REG": "1", "ORG GEST": "751",
      "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "250901", "DATE CAS": "000000", "ORIG CAS": "751",
      "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "250901", "DATE NAIS": "160315",
      "RANG NAISS": "1", "DATE ENTR": "250901", "DATE SORT": "260315", "HEURE": "01"}
l1 = {"TYPE ENR": "3", "NO FINESS": "1   ", "NO SS": " " + NIR, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "MT": "07", "DMT": "123", "DEBUT": "260312", "FIN": "260315", "COD ACT": "SNS", "qte": "4", "COEF GL": "100",
      "COEF ACT": "00000", "PRIX UNI": "4550", "MONTANT": "18200", "TAUX": "100", "REMBOUR": "18200",
      "DEPENSE": "18200"}
l2 = {**l1, "DEBUT": "260317", "FIN": "260318", "qte": "2", "PRIX UNI": "4700", "MONTANT": "9400",
      "REMBOUR": "9400", "DEPENSE": "9400"}
b5 = {"TYPE ENR": "5", "NO FINESS": "1   ", "NO SS": " " + NIR, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "NBRE LIGN": "1", "TOT BASES PH": "18200", "TOT REMB/sej PH": "18200", "TOT PART ASS": "0",
      "ESPACE": " " * 17, "MTFPH": "18200"}
t = dict(regime="01", caisseDest="751", section="01", type="2", periode="20261", taux="100", caisse="751",
         euro="O", nir=NIR[1:], dossier="00001", pc="01", mois="03", rang="1", premiere="1", derniere="1",
         nom="MARTIN", prenom="Lucas", un="1", rembourse="18200", passe="1", lettre="A")
f1 = facture(tete(**t), b2, b5)
f2 = facture(tete(**dict(t, periode="20262", premiere="2", derniere="2", rembourse="9400")),
             {**b2, "DATE SORT": "260318"},
             {**b5, "TOT BASES PH": "9400", "TOT REMB/sej PH": "9400", "MTFPH": "9400"})

def m(jour, suite, premier):
    return "00001" + "012" + "202603%02d" % jour + "T" + suite + "  " + "1   " + "    " + (
        "01 751" if premier else "1  751")

attendu = {
    "FAC501-A.DRV": [f1, f2],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, l2)],
    "FAC501-B.DRV": "", "FAC501-H.DRV": "", "FAC501-S.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "",
    "FAC501-F.DRV": "",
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
