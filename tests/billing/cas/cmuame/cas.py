# The daily charge (a section with a forfait journalier, 20 EUR in 2026) and the
# attestations. Case 1: no attestation, rate 80: price and charge in the amount. Case 2:
# CMU: the charge goes to the complementary amount. Case 3: CMU and over twenty: marker
# "A". Case 4: AME, of a caisse the table lacks (added, the caisse file rewritten): the
# whole amount is the complementary one, rate 000, qualifier N.
site = Site()
site.sections[0]["fj"] = "18"
pc = dict(OVD1="O", CEN1="12", CAI1="751", DAT4="01012026", DAT5="31122026", TPA1="1", TAU1="100", DAT7="01012026")
site.dossiers[1] = (dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092025", DAT3="15032016", ANN1="1", RAN1="1"),
                    [dict(pc, NOM2="MARTIN", NSS1="1800375123456", CLE1="92", TAU1="80")])
site.dossiers[2] = (dict(NOM1="DURAND", PRE1="Emma", DAT1="05012026", DAT3="20102017", ANN1="1", RAN1="1"),
                    [dict(pc, NOM2="DURAND", NSS1="2100575234567", CLE1="63", ATT1="cmu")])
site.dossiers[3] = (dict(NOM1="BERNARD", PRE1="Hugo", DAT1="05012026", DAT3="01012000", ANN1="1", RAN1="1"),
                    [dict(pc, NOM2="BERNARD", NSS1="1000175111222", CLE1="15", ATT1="CMU")])
site.dossiers[4] = (dict(NOM1="LEROY", PRE1="Inès", DAT1="05012026", DAT3="01022019", ANN1="1", RAN1="1"),
                    [dict(pc, NOM2="LEROY", NSS1="2010133444555", CLE1="39", ATT1="AME", CAI1="752")])
site.mois[(2026, 3)] = [ligne_mois(n, 1, jours(P=[9])) for n in (1, 2, 3, 4)]

parametres = {5: "501", 6: "15032026"}

def b2(nir, cle, n, naissance, **autres):
    r = {"TYPE ENR": "2", "NO FINESS": "750000001", "NO SS": " " + nir, "CLE": cle, "RANG BEN": "000",
         "NO FACT": "000000000", "NAT OPER": "1", "NO ENTREE": str(n), "GR REG": "1", "ORG GEST": "751",
         "CENT GEST": "1200", "ORI DROITS": "3", "DATE PEC": "260101", "DATE CAS": "000000", "ORIG CAS": "751",
         "REGIME": "000", "NAT ASSUR": "10", "JUSTIF": "2", "DATE HOSP ANT": "260105", "DATE NAIS": naissance,
         "RANG NAISS": "1", "DATE ENTR": "260105", "DATE SORT": "260309", "HEURE": "01"}
    r.update({k.replace("_", " "): v for k, v in autres.items()})
    return r

def ligne(nir, cle, n, **v):
    r = {"TYPE ENR": "3", "NO FINESS": "%-4d" % n, "NO SS": " " + nir, "CLE": cle, "RANG": "000",
         "NO FACT": "000000000", "MT": "07", "DMT": "123", "DEBUT": "260309", "FIN": "260309", "COD ACT": "SNS",
         "qte": "1", "COEF GL": "100", "MARQUE": "R", "COEF ACT": "00000"}
    r.update({k.replace("_", " "): x for k, x in v.items()})
    return r

def b5(nir, cle, n, bases, remb, troc, mtfph):
    return {"TYPE ENR": "5", "NO FINESS": "%-4d" % n, "NO SS": " " + nir, "CLE": cle, "RANG": "000",
            "NO FACT": "000000000", "NBRE LIGN": "1", "TOT BASES PH": bases, "TOT REMB/sej PH": remb,
            "TOT PART ASS": str(int(bases) - int(remb)), "TROC-1": troc, "ESPACE": " " * 17, "MTFPH": mtfph}

def t(nir, n, nom, prenom, rembourse, **v):
    z = dict(regime="01", caisseDest="751", section="01", type="2", periode="20261", taux="100", caisse="751",
             euro="O", nir=nir[1:], dossier="%05d" % n, pc="01", mois="03", rang="1", premiere=str(n),
             derniere=str(n), nom=nom, prenom=prenom, un="1", rembourse=rembourse, passe="1", lettre="A")
    z.update(v)
    return tete(**z)

N = ["1800375123456", "2100575234567", "1000175111222", "2010133444555"]
C = ["92", "63", "15", "39"]
lignes = [
    ligne(N[0], C[0], 1, PRIX_UNI="6550", MONTANT="6550", TAUX="80", REMBOUR="5240", DEPENSE="6550"),
    ligne(N[1], C[1], 2, PRIX_UNI="4550", MONTANT="4550", TAUX="100", REMBOUR="4550", DEPENSE="6550",
          MONTANT_MUTUELLE="2000"),
    ligne(N[2], C[2], 3, MARQUE="A", PRIX_UNI="4550", MONTANT="4550", TAUX="100", REMBOUR="4550", DEPENSE="6550",
          MONTANT_MUTUELLE="2000"),
    ligne(N[3], C[3], 4, PRIX_UNI="0", MONTANT="0", TAUX="000", REMBOUR="0", DEPENSE="6550", QUALIF="N",
          MONTANT_MUTUELLE="6550"),
]
factures = [
    facture(t(N[0], 1, "MARTIN", "Lucas", "5240", taux="080"),
            b2(N[0], C[0], 1, "160315", JUSTIF="0", DATE_HOSP_ANT="250901", DATE_ENTR="250901"),
            b5(N[0], C[0], 1, "6550", "5240", "0", "6550")),
    facture(t(N[1], 2, "DURAND", "Emma", "4550"),
            b2(N[1], C[1], 2, "171020", TYPE_CONTRAT="89", ZONE_MUTUELLE=" " * 9 + "M"),
            b5(N[1], C[1], 2, "4550", "4550", "2000", "6550")),
    facture(t(N[2], 3, "BERNARD", "Hugo", "4550"),
            b2(N[2], C[2], 3, "000101", TYPE_CONTRAT="89", ZONE_MUTUELLE=" " * 9 + "M"),
            b5(N[2], C[2], 3, "4550", "4550", "2000", "6550")),
    facture(t(N[3], 4, "LEROY", "Inès", "0", caisseDest="752", sansDest="000", caisse="752", rang="0"),
            b2(N[3], C[3], 4, "190201", ORG_GEST="752", ORIG_CAS="752", TYPE_CONTRAT="04",
               ZONE_MUTUELLE=" " * 9 + "M"),
            b5(N[3], C[3], 4, "0", "0", "6550", "6550")),
]

def m(n, rc):
    return "%05d" % n + "012" + "20260309" + "T" + "1  " + "%-4d" % n + "    " + rc

attendu = {
    "FAC501-A.DRV": factures,
    "FAC501-C.DRV": [enreg(L3, l) for l in lignes],
    "FAC501-B.DRV": "", "FAC501-H.DRV": "", "FAC501-S.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "",
    "FAC501-F.DRV": "",
    "FAC501-M.DRV": [m(1, "01 751"), m(2, "01 751"), m(3, "01 751"), m(4, "01 752")],
    "NEWADR.SSS": grille([("", "1", "751", "CPAM DE PARIS", "", "", "", "", "", ""),
                          ("", "1", "752", "?", "?", "?", "", "", "", "")]),
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 4 Journées facturables  ] \r\n [ 4 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 4 factures  ] ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "CMU type de contrat 89  DOSSIER --> 00002",
                    "", "", "Dossier  3 BERNARD Hugo  -  Date de naissance : 01012000  ---  ",
                    "CMU type de contrat 89  DOSSIER --> 00003",
                    "", "", "Dossier  4 LEROY Inès  -  Date de naissance : 01022019  ---  ",
                    "Dossier  4 LEROYTiers payant  1 Caisse  752 ajouté dans fichier auxiliaires des caisses"
                    " renseigner nom et adresse",
                    "AME type de contrat 04  DOSSIER --> 00004",
                    "", "SYNTHESE DES SEANCES FACTUREES", "4 Séances facturées  4 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(0, '1', '1'), (2, '1', '1'), (1, '1', '1'), (3, '0', '1')])
