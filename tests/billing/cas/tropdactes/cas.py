# 601 billable days from June 2024: more acts than a case may have; nothing of the case is
# billed or counted, and the report says so.
import datetime
site = Site()
site.prix = [("1", str(a), "0101", "3112", "45.50", "") for a in (2024, 2025, 2026)]
site.dossiers[1] = (
    dict(NOM1="MARTIN", PRE1="Lucas", DAT1="01092023", DAT3="15032016", ANN1="1", RAN1="1"),
    [dict(NOM2="MARTIN", PRE2="Paul", NSS1="1800375123456", CLE1="92", OVD1="O", CEN1="12", CAI1="751",
          DAT4="01012024", DAT5="31122026", TPA1="1", TAU1="100")])
d = datetime.date(2024, 6, 1)
mois = {}
for _ in range(601):
    mois.setdefault((d.year, d.month), []).append(d.day)
    d += datetime.timedelta(days=1)
for (a, mo), j in mois.items():
    site.mois[(a, mo)] = [ligne_mois(1, 1, jours(P=j))]

parametres = {5: "501", 6: "15032026"}

attendu = {
    "FAC501-A.DRV": "", "FAC501-C.DRV": "", "FAC501-M.DRV": "",
    "FAC501-B.DRV": "", "FAC501-H.DRV": "", "FAC501-S.DRV": "", "FAC501-E.DRV": "", "FAC501-R.DRV": "",
    "FAC501-F.DRV": "",
    "rapport.txt": ["PRE-FACTURATION Cycle 501\r\nRéalisée le 15-03-2026 à 10:00:00",
                    " [ 0 Journées facturables  ] \r\n [ 0 Journées facturées ] \r\n [ 0 Journées non facturées ] \r\n [ 0 factures  ] ",
                    "", "", "Dossier  1 MARTIN Lucas  -  Date de naissance : 15032016  ---  ",
                    "Trop d'actes à facturer maxi= 600 dossier  1",
                    "", "SYNTHESE DES SEANCES FACTUREES", "0 Séances facturées  0 factures   0 actes non facturés"],
    "liste1.txt": [],
}

# No invoice: nothing to number.
attendu["rapport.txt"] += ["", "STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)", "Total mois   0"]
