# One case, one care authorisation, five consecutive days and one more in March 2026:
# one invoice of two act lines (the five days folded into one).
site = Site()
site.dossiers[1] = (
    dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="1", RAN1="1"),
    [dict(NOM2="MARTIN", PRE2="Paul", NSS1="1 80 03 75 123 456", CLE1="92", OVD1="O", CEN1="12", CAI1="751",
          DAT4="01092025", DAT5="31082026", TPA1="1", TAU1="100", DAT7="01092025")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[2, 3, 4, 5, 6, 9], A=[10]))]

parametres = {5: "501", 6: "15032026"}

NIR = "1800375123456"
b2 = {"TYPE ENR": "2", "NO FINESS": "750000001", "NO SS": " " + NIR, "CLE": "92", "RANG BEN": "000",
      "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": "1", "GR REG": "1", "ORG GEST": "751",
      "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "250901", "DATE CAS": "000000", "ORIG CAS": "751",
      "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "250901", "DATE NAIS": "160315",
      "RANG NAISS": "1", "DATE ENTR": "250901", "DATE SORT": "260309", "HEURE": "01"}
l1 = {"TYPE ENR": "3", "NO FINESS": "1   ", "NO SS": " " + NIR, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "MT": "07", "DMT": "123", "DEBUT": "260302", "FIN": "260306", "COD ACT": "SNS", "qte": "5", "COEF GL": "100",
      "COEF ACT": "00000", "PRIX UNI": "4550", "MONTANT": "22750", "TAUX": "100", "REMBOUR": "22750",
      "DEPENSE": "22750"}
l2 = dict(l1, DEBUT="260309", FIN="260309", qte="1", MONTANT="4550", REMBOUR="4550", DEPENSE="4550")
b5 = {"TYPE ENR": "5", "NO FINESS": "1   ", "NO SS": " " + NIR, "CLE": "92", "RANG": "000", "NO FACT": "000000000",
      "NBRE LIGN": "2", "TOT BASES PH": "27300", "TOT REMB/sej PH": "27300", "TOT PART ASS": "0",
      "ESPACE": " " * 17, "MTFPH": "27300"}
t = tete(regime="01", caisseDest="751", section="01", type="2", periode="20261", taux="100", caisse="751",
         euro="O", nir=NIR[1:], dossier="00001", pc="01", mois="03", rang="1", premiere="1", derniere="2",
         nom="MARTIN", prenom="Lucas", un="1", rembourse="27300", passe="1", lettre="A")

def m(jour, suite, premier):
    return "00001" + "01" + "2" + "202603%02d" % jour + "T" + suite + "  " + "1   " + "    " + (
        "01 751" if premier else "1  751")

attendu = {
    "FAC501-A.DRV": [facture(t, b2, b5)],
    "FAC501-C.DRV": [enreg(L3, l1), enreg(L3, l2)],
    "FAC501-B.DRV": "", "FAC501-H.DRV": "",
    "FAC501-S.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "", "FAC501-F.DRV": "",
    "FAC501-M.DRV": [m(2, "1", True), m(3, "2", False), m(4, "2", False), m(5, "2", False), m(6, "2", False),
                     m(9, "1", False)],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 6 Journées facturables  ] \r\n [ 6 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 1 factures  ] ",
                    "", "SYNTHESE DES SEANCES FACTUREES", "6 Séances facturées  1 factures   0 actes non facturés"],
    "liste1.txt": [],
}
