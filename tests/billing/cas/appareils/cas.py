# An appliance run: the rows of appareil each make an invoice of their own (type 2, no price
# period), with the row's act code and rate, a complement line in FAC-S and nothing in FAC-M.
# The 2001 row is in francs (100 F = 15.24 EUR); a row with a date that does not exist is
# refused with its line.
site = Site()
site.dossiers[1] = (
    dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="1", RAN1="1"),
    [dict(NOM2="MARTIN", PRE2="Paul", NSS1="1800375123456", CLE1="92", OVD1="O", CEN1="12", CAI1="751",
          DAT4="01092025", DAT5="31082026", TPA1="1", TAU1="100", DAT7="01092025")])
site.dossiers[2] = (
    dict(NOM1="DURAND", PRE1="Emma", DAT1="01012001", DAT3="20101998", ANN1="1", RAN1="2"),
    [dict(NOM2="DURAND", PRE2="Marie", NSS1="2100575234567", CLE1="63", OVD1="O", CEN1="5", CAI1="751",
          DAT4="01012001", DAT5="31122026", TPA1="1", TAU1="100")])
site.autres["appareil.DRV"] = grille([
    ("Dossier", "Nom", "Prénom", "Date", "Montant", "Code", "Taux", ""),
    ("1", "MARTIN", "Lucas", "09032026", "12.50", "APP01", "80", ""),
    ("2", "DURAND", "Emma", "15062001", "100,00", "APP02", "100", ""),
    ("1", "MARTIN", "Lucas", "31022026", "5", "APP01", "100", ""),
    ("", "", "", "", "", "", "", ""),
    ("1", "MARTIN", "Lucas", "10032026", "7.00", "APP03", "100", ""),
])

parametres = {5: "501", 6: "15032026", 21: "oui"}

N1, N2 = "1800375123456", "2100575234567"
b2 = {"TYPE ENR": "2", "NO FINESS": "750000001", "NO SS": " " + N1, "CLE": "92", "RANG BEN": "000",
      "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": "1", "GR REG": "1", "ORG GEST": "751",
      "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "250901", "DATE CAS": "000000", "ORIG CAS": "751",
      "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "250901", "DATE NAIS": "160315",
      "RANG NAISS": "1", "DATE ENTR": "250901", "DATE SORT": "260309", "HEURE": "01"}
l = {"TYPE ENR": "3", "NO FINESS": "000000000", "NO SS": " " + N1, "CLE": "92", "RANG": "000",
     "NO FACT": "000000000", "MT": "07", "DMT": "123", "DEBUT": "260309", "FIN": "260309", "COD ACT": "APP01",
     "qte": "1", "COEF GL": "100", "COEF ACT": "00000", "PRIX UNI": "1250", "MONTANT": "1250", "TAUX": "80",
     "REMBOUR": "1000", "DEPENSE": "1250"}
lignes = [l,
          {**l, "NO SS": " " + N2, "CLE": "63", "DEBUT": "010615", "FIN": "010615", "COD ACT": "APP02",
           "PRIX UNI": "1524", "MONTANT": "1524", "TAUX": "100", "REMBOUR": "1524", "DEPENSE": "1524"},
          {**l, "DEBUT": "260310", "FIN": "260310", "COD ACT": "APP03", "PRIX UNI": "700", "MONTANT": "700",
           "TAUX": "100", "REMBOUR": "700", "DEPENSE": "700"}]
b5 = {"TYPE ENR": "5", "NO FINESS": "000000000", "NO SS": " " + N1, "CLE": "92", "RANG": "000",
      "NO FACT": "000000000", "NBRE LIGN": "1", "TOT BASES PH": "1250", "TOT REMB/sej PH": "1000",
      "TOT PART ASS": "250", "ESPACE": " " * 17, "MTFPH": "1250"}
t = dict(regime="01", caisseDest="751", section="01", type="2", periode="00000", taux="100", caisse="751",
         euro="O", nir=N1[1:], dossier="00001", pc="01", mois="03", rang="1", premiere="1", derniere="1",
         nom="MARTIN", prenom="Lucas", un="1", rembourse="1000", passe="1", lettre="A")
factures = [
    facture(tete(**t), b2, b5),
    facture(tete(**dict(t, nir=N2[1:], dossier="00002", mois="06", premiere="2", derniere="2", nom="DURAND",
                        prenom="Emma", rembourse="1524")),
            {**b2, "NO SS": " " + N2, "CLE": "63", "NO ENTREE": "2", "CENT GEST": "5000", "DATE PEC": "010615",
             "DATE HOSP ANT": "010101", "DATE NAIS": "981020", "RANG NAISS": "2", "DATE ENTR": "010101",
             "DATE SORT": "010615"},
            {**b5, "NO SS": " " + N2, "CLE": "63", "TOT BASES PH": "1524", "TOT REMB/sej PH": "1524",
             "TOT PART ASS": "0", "MTFPH": "1524"}),
    facture(tete(**dict(t, premiere="3", derniere="3", rembourse="700")), {**b2, "DATE SORT": "260310"},
            {**b5, "TOT BASES PH": "700", "TOT REMB/sej PH": "700", "TOT PART ASS": "0", "MTFPH": "700"}),
]

def complement(debut):
    s = [" "] * 128
    for p, v in ((39, "S"), (40, "01"), (42, "000000000"), (51, "S"), (52, "31"), (54, debut), (60, debut), (66, "4")):
        s[p - 1:p - 1 + len(v)] = list(v)
    return "".join(s)

attendu = {
    "FAC501-A.DRV": factures,
    "FAC501-C.DRV": [enreg(L3, x) for x in lignes],
    "FAC501-S.DRV": [complement("260309"), complement("010615"), complement("260310")],
    "FAC501-M.DRV": "",
    "FAC501-B.DRV": "", "FAC501-H.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "", "FAC501-F.DRV": "",
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 3 Journées facturables  ] \r\n [ 3 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 3 factures  ] ",
                    "Fichier appareil ligne 4 refusée : date <31022026>",
                    "", "SYNTHESE DES SEANCES FACTUREES", "3 Séances facturées  3 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(1, '1', '1'), (0, '1', '1'), (2, '1', '1')])
