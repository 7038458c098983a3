# NIR keys. Case 1 was born in Corsica (department 2A, which counts as 19): its stored key 00
# is replaced by the key of the public rule, 82. Case 2's NIR has 12 digits: reported, and
# its stored key is kept, so that its invoice goes to the fund with a key the checker of
# the B2 files finds wrong.
site = Site()
site.dossiers[1] = (dict(MARTIN[0], NOM1="ORSINI", PRE1="Luca"),
                    [dict(MARTIN[1][0], NOM2="ORSINI", NSS1="1 85 02 2A 123 456", CLE1="00")])
site.dossiers[2] = (DURAND[0], [dict(DURAND[1][0], NSS1="210057523456", DAT7="05012026")])
site.mois[(2026, 3)] = [ligne_mois(1, 1, jours(P=[9])), ligne_mois(2, 1, jours(P=[10]))]

parametres = {5: "501", 6: "15032026"}

N1, N2 = "185022A123456", "210057523456"
corse = {"NO SS": " " + N1, "CLE": "82"}
court = {"NO SS": " " + N2}
attendu = {
    **VIDES,
    "FAC501-A.DRV": [facture(tete(**dict(TETE_MARTIN, nir=N1[1:], nom="ORSINI", prenom="Luca")),
                             {**B2_MARTIN, **corse}, {**B5_MARTIN, **corse}),
                     facture(tete(**dict(TETE_DURAND, nir=N2[1:], premiere="2", derniere="2")),
                             {**B2_DURAND, **court, "DATE PEC": "260105", "DATE SORT": "260310"},
                             {**B5_DURAND, **court})],
    "FAC501-C.DRV": [enreg(L3, {**L3_MARTIN, **corse}),
                     enreg(L3, {**L3_DURAND, **court, "DEBUT": "260310", "FIN": "260310"})],
    "FAC501-M.DRV": ["00001" + "012" + "20260309" + "T" + "1  " + "1   " + "    " + "01 751",
                     "00002" + "012" + "20260310" + "T" + "1  " + "2   " + "    " + "01 751"],
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 2 Journées facturables  ] \r\n [ 2 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 2 factures  ] ",
                    "", "", "Dossier  2 DURAND Emma  -  Date de naissance : 20102017  ---  ",
                    "Dossier  2 DURAND\tN° SS de la prise en charge 1 non conforme (13 caractères attendus) : <210057523456>",
                    "", "SYNTHESE DES SEANCES FACTUREES", "2 Séances facturées  2 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# The invoices in sorted order: (record of FAC-A, rank, lot).
numerotation(attendu, [(1, '1', '1'), (0, '1', '1')])
attendu["controleb2.txt"] = "enreg 3 pos 12 : NIR 210057523456  clé 63 : faux\n"
