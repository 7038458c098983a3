#!/usr/bin/env python3
"""Writes the billing cases of tests/billing/cas: for "Lots B2" (b2-*) the inputs FAC-B, FAC-C,
FAC-S as pre-billing and the numbering leave them, the destinations, and the B2 files and
FAC-F that the run must write, each built field by field from the record layouts below; for
the marking (marquage-*) the invoices, the month files and the guide before, and the month
files, log and guide after, written out day by day.

Every record is one line of the .txt files followed by "|", so that no editor trims its
trailing blanks; the test joins the lines.  Run it from anywhere: python3 ecrire_cas.py
"""
import os
import sys

ICI = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(ICI))
from dispositions_b2 import at, finess_key, fit, nir_key, rec  # noqa: E402


FINESS = '13000123' + finess_key('13000123')
assert FINESS == '130001233'
FINESS_SECTION = '130009999'   # what pre-billing put in block 2: the run replaces it
MESSAGE = 'CMPP DORURIVU'
EXT, CYCLE, DATE = 'DRV', '512', '15032026'
AAMMJJ = DATE[6:8] + DATE[2:4] + DATE[0:2]

# ---- the destinations: parameters 0 to 20
def destination(caisse, regimes='01', ext=EXT, p0=FINESS, p16='TELECNAM', p15='11111111', p20='1'):
    p = [''] * 21
    p[0], p[1], p[2], p[3], p[4], p[5] = p0, ext, '', regimes, '1', caisse
    p[9], p[10], p[11], p[12], p[13] = caisse, 'CMPP', '190', '01', '03'
    p[14], p[15], p[16], p[20] = 'CMPP DES DORURIVU', p15, p16, p20
    return p

# ---- one invoice as pre-billing and the numbering wrote it
class Ligne:
    def __init__(self, debut, fin, montant_jour, taux=100, mutuelle_jour=0, marque=' ', code='SNS', enreg=12,
                 qualif=' '):
        self.debut, self.fin, self.mj, self.taux = debut, fin, montant_jour, taux
        self.mutj, self.marque, self.code, self.enreg, self.qualif = mutuelle_jour, marque, code, enreg, qualif
    def qte(self):
        return int(self.fin[4:6]) - int(self.debut[4:6]) + 1
    def montant(self):
        return self.mj * self.qte()
    def rembour(self):
        one = abs(self.mj) * self.taux // 100
        return (one if self.mj >= 0 else -one) * self.qte()
    def mutuelle(self):
        return self.mutj * self.qte()
    def depense(self):
        return self.montant() + self.mutuelle()

class Facture:
    def __init__(self, dossier, nir, rang, lot, numero, lignes, caisse='751', regime='01', periode='20261',
                 negative=False, bordereau=1, taux=100, contrat='', premiere=None, passe='1', rappel=False,
                 destinataire=None):
        self.dossier, self.nir, self.rang, self.lot, self.numero = dossier, nir, rang, lot, numero
        self.lignes, self.caisse, self.regime, self.periode = lignes, caisse, regime, periode
        self.negative, self.bordereau, self.taux, self.contrat = negative, bordereau, taux, contrat
        self.premiere = premiere  # record number in FAC-C of the first line, set when laid out
        self.passe, self.rappel = passe, rappel
        # The head's caisse (3-5): the destination's, which the invoice's own caisse (the
        # case number's in the family part) need not be.
        self.destinataire = destinataire or caisse
    def famille(self):
        """The family part of the forfait journalier: type 3, NBRE LIGN "000"."""
        return self.passe == '2'
    def nbre(self):
        return 0 if self.famille() else len(self.lignes)
    def sommes(self):
        m = sum(l.montant() for l in self.lignes)
        r = sum(l.rembour() for l in self.lignes)
        mu = sum(l.mutuelle() for l in self.lignes)
        d = sum(l.depense() for l in self.lignes)
        return m, r, mu, d

def no_ss(f):
    return ' ' + f.nir

# Block 2 (layout 2) as pre-billing composes it, with the run's own values where given.
def invoice_fields(f, finess, numero):
    debut = f.lignes[0].debut if f.lignes else '260302'
    sortie = f.lignes[-1].fin if f.lignes else '260302'
    zone = '         M' if f.contrat in ('89', '04') else ''
    return [(1, 2, '2'), (9, 2, finess), (14, 1, no_ss(f)), (2, 2, nir_key(f.nir)), (3, 2, '000'),
            (9, 2, numero), (1, 2, '5' if f.negative else '1'), (9, 2, f.dossier), (2, 2, '01'),
            (3, 2, f.caisse), (4, 2, '1200'), (1, 2, '3'), (6, 2, '250901'), (6, 2, ''), (3, 2, f.caisse),
            (3, 2, '000'), (2, 2, '10'), (1, 2, '2' if f.taux == 100 else '0'), (6, 2, '240115'),
            (9, 2, ''), (1, 1, ''), (6, 2, '150312'), (1, 2, '1'), (6, 2, '240115'), (6, 2, sortie),
            (2, 2, '01'), (2, 2, f.contrat), (10, 1, zone)]

def act_fields(f, l, finess, numero, rang='000'):
    return [(1, 2, '3'), (9, 2, finess), (14, 1, no_ss(f)), (2, 2, nir_key(f.nir)), (3, 2, rang),
            (9, 2, numero), (2, 2, '03'), (3, 2, '450'), (6, 2, l.debut), (6, 2, l.fin), (5, 1, l.code),
            (3, 2, l.qte()), (1, 1, ' '), (5, 2, '100'), (1, 1, l.marque), (5, 2, '00000'), (7, 2, l.mj),
            (8, 2, l.montant()), (3, 2, l.taux if l.montant() != 0 else '000'), (8, 2, l.rembour()),
            (8, 2, l.depense()), (7, 2, ''), (3, 1, ''), (1, 1, l.qualif), (1, 1, ''),
            (7, 2, l.mutuelle() if l.mutuelle() else '')]

def totals_fields(f, finess, numero, nbre=None):
    m, r, mu, d = f.sommes()
    return [(1, 2, '5'), (9, 2, finess), (14, 1, no_ss(f)), (2, 2, nir_key(f.nir)), (3, 2, '000'),
            (9, 2, numero), (3, 2, f.nbre() if nbre is None else nbre), (8, 2, m), (8, 2, r),
            (8, 2, ''), (8, 2, ''), (8, 2, m - r), (8, 2, mu), (8, 2, '00000000'), (17, 1, ''), (8, 2, d),
            (6, 1, '')]

def head(f):
    m, r, mu, d = f.sommes()
    nom = ('ENFANT%05d' % int(f.dossier))[:12]
    der = f.premiere + len(f.lignes) - 1
    return at(128, [(1, f.regime), (3, f.destinataire), (9, '00'), (11, '3' if f.famille() else '2'), (12, f.periode),
                    (17, '%03d' % f.taux), (20, f.caisse), (23, 'O'), (29, f.nir[1:13]),
                    (41, '%05d' % int(f.dossier)), (46, '01'), (48, f.lignes[0].debut[2:4] if f.lignes else '03'),
                    (50, str(f.rang)), (53, str(f.lot)), (56, f.numero), (65, str(f.premiere)), (70, str(der)),
                    (75, nom), (87, 'PRENOM'), (99, '1'), (116, str(r)), (124, f.passe),
                    (125, '%3d' % f.bordereau), (128, 'A')])

def fac_b(f):
    r = head(f) + rec(invoice_fields(f, FINESS_SECTION, '000000000')) + \
        rec(totals_fields(f, fit(str(f.lignes[-1].enreg).ljust(4), 9, 2) if f.lignes else '000000000',
                          '000000000'))
    return r[:383] + 'R' if f.rappel else r

def fac_c(f, l, appareil=False):
    return rec(act_fields(f, l, '000000000' if appareil else fit(str(l.enreg).ljust(4), 9, 2), '000000000'))

def fac_s(l):
    return at(128, [(39, 'S'), (40, '01'), (42, '000000000'), (51, 'S'), (52, '31'), (54, l.debut),
                    (60, l.debut), (66, '4')])

# ---- the B2 file of one destination, from the layouts
def header(p):
    num_dest = '000000' + p[15][:5] + p[9].strip()
    types = {1: 'CT', 2: 'MA', 3: 'SR', 4: 'CF', 5: 'RP', 6: 'EN', 8: 'CM', 10: 'CE'}
    t = int(p[20] or '0')
    td = types.get(t, 'SM' if 91 <= t <= 99 else 'ZZ')
    return rec([(3, 2, '000'), (2, 1, 'TE'), (14, 2, '00000' + FINESS), (6, 1, ''), (2, 1, td),
                (14, 2, num_dest), (6, 1, ''), (2, 1, 'TR'), (6, 1, DATE[6:8] + ' ' + CYCLE), (6, 2, AAMMJJ),
                (4, 1, 'CP  '), (2, 1, 'B2'), (1, 1, ''), (1, 1, ''), (13, 1, ''), (3, 2, '128'), (6, 1, ''),
                (30, 1, MESSAGE), (7, 1, '')])

def lot_header(p, lot, caisse, unite='U'):
    return rec([(1, 2, '1'), (9, 2, FINESS), (6, 1, p[10]), (3, 2, caisse), (3, 2, lot), (3, 1, p[11]),
                (2, 1, p[12]), (2, 1, p[13]), (40, 1, p[14]), (2, 1, 'B2'), (6, 2, AAMMJJ), (1, 1, ''),
                (2, 1, 'CP'), (1, 1, ''), (6, 1, '062005'), (1, 1, unite), (2, 1, ''), (3, 1, ''), (1, 1, ''),
                (34, 1, '')])

def lot_trailer(lot, factures):
    nl = sum(len(f.lignes) for f in factures)
    s1 = sum(f.sommes()[3] for f in factures)
    s2 = sum(f.sommes()[1] for f in factures)
    s3 = sum(f.sommes()[2] for f in factures)
    n = len(factures)
    return rec([(1, 2, '6'), (9, 2, FINESS), (3, 2, n), (4, 2, nl), (4, 2, n), (3, 2, n), (9, 2, s1),
                (9, 2, s2), (9, 2, s3), (3, 2, lot), (1, 1, ''), (1, 1, ''), (4, 1, ''), (36, 1, ''), (32, 1, '')])

def file_trailer(hdr, vol, lots):
    return rec([(3, 2, '999'), (52, 1, hdr[3:55]), (8, 2, vol), (19, 1, ''), (3, 2, lots), (43, 1, '')])

def b2_file(p, factures, complements=False):
    """factures: in FAC-B order; lots as the run cuts them."""
    recs = [header(p)]
    lots = []
    for f in factures:
        if not lots or f.lot > lots[-1][0]:
            lots.append((f.lot, []))
        lots[-1][1].append(f)
    for lot, fs in lots:
        recs.append(lot_header(p, lot, p[9]))
        for f in fs:
            recs.append(rec(invoice_fields(f, FINESS, f.numero)))
            for l in f.lignes:
                a = rec(act_fields(f, l, FINESS, f.numero))
                recs.append(a)
                if complements:
                    s = fac_s(l)
                    recs.append(a[:38] + s[38:41] + FINESS + s[50:])
            recs.append(rec(totals_fields(f, FINESS, f.numero)))
        # the lot's own number is the one the lot was opened with
        recs.append(lot_trailer(lot, fs))
    recs.append(file_trailer(recs[0], len(recs) + 1, len(lots)))
    return recs

def f_entry(f, rel, rang):
    return at(64, [(1, f.regime + f.destinataire), (9, rel[:30]), (63, str(rang))])

# ---- writing a case
def ecrire(dossier, nom, recs, longueur):
    os.makedirs(dossier, exist_ok=True)
    with open(os.path.join(dossier, nom), 'w', encoding='latin-1', newline='\n') as o:
        for r in recs:
            assert len(r) == longueur, (nom, len(r))
            o.write(r + '|\n')

def entrees_cas(nom, dests, factures, appareil=False, sans_s=False):
    """The case's folder with its destinations, FAC-B, FAC-C and (unless sans_s) FAC-S."""
    d = os.path.join(ICI, nom)
    c, s = [], []
    for f in factures:
        f.premiere = len(c) + 1
        for l in f.lignes:
            c.append(fac_c(f, l, appareil))
            if appareil:
                s.append(fac_s(l))
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, 'destinations.txt'), 'w', encoding='latin-1', newline='\n') as o:
        for p in dests:
            o.write('\t'.join(p) + '\n')
    ecrire(d, 'FAC-B.txt', [fac_b(f) for f in factures], 384)
    ecrire(d, 'FAC-C.txt', c, 128)
    if not sans_s:
        ecrire(d, 'FAC-S.txt', s, 128)
    return d

def cas(nom, dests, factures, attendus, appareil=False, entrees=None):
    """attendus: {letter: [invoices in FAC-B order]} for the files that must be written."""
    d = entrees_cas(nom, dests, factures, appareil)
    for lettre, fs in attendus.items():
        rang = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890'.index(lettre) + 1
        ecrire(os.path.join(d, 'attendu'), EXT + CYCLE + '-' + lettre + '.txt', b2_file(dests[rang - 1], fs, appareil),
               128)
    if entrees is None:
        entrees = []
        for lettre, fs in sorted(attendus.items(), key=lambda x: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890'.index(x[0])):
            rang = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890'.index(lettre) + 1
            entrees.append(f_entry(fs[-1], 'TELECNAM\\ZEP\\' + EXT + CYCLE + '-' + lettre, rang))
    ecrire(os.path.join(d, 'attendu'), 'FAC-F.txt', entrees, 64)

NIRS = ['1850375123456', '2900213054321', '1010199123123', '2851075111222', '1920569033044', '202022A123456',
        '1980133987654', '2770692123999', '1660131456123', '2880475001002', '1751299555444', '299122B331234']

def n(k):
    return '00' + str(int(CYCLE) * 10000 + k)

# 1. One destination of the site with two invoices in one lot; a second destination of the
#    site without invoice (its file empty, no copy, no entry); a third of another site.
f1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260306', 4550, enreg=12), Ligne('260309', '260309', 4550, enreg=12)])
f2 = Facture('23', NIRS[1], 1, 7, n(2), [Ligne('260310', '260310', 6550, taux=80, marque='R', enreg=7)], taux=80)
cas('b2-une-destination', [destination('751'), destination('381'), destination('751', ext='XYZ')], [f1, f2],
    {'A': [f1, f2]})

# 2. Two destinations whose invoices interleave in FAC-B; a lot number lower than the lot in
#    progress stays in it.
g1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260302', 4550)])
g2 = Facture('31', NIRS[2], 2, 3, n(2), [Ligne('260303', '260304', 4550)], caisse='381')
g3 = Facture('40', NIRS[3], 1, 8, n(3), [Ligne('260305', '260305', 4550)])
g4 = Facture('52', NIRS[4], 2, 3, n(4), [Ligne('260306', '260306', 4550)], caisse='381')
g5 = Facture('61', NIRS[6], 1, 7, n(5), [Ligne('260309', '260309', 4550)])
cas('b2-entrelacees', [destination('751'), destination('381')], [g1, g2, g3, g4, g5], {'A': [g1, g3, g5], 'B': [g2, g4]})

# 3. An appliance run: complement lines follow each act line.
h1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260302', 1200, code='AP1'), Ligne('260305', '260305', 1200, code='AP1'),
                                         Ligne('260312', '260312', 3000, code='AP2', taux=60)], periode='00000')
h2 = Facture('23', NIRS[1], 1, 7, n(2), [Ligne('260303', '260303', 800, code='AP1')], periode='00000')
cas('b2-complements', [destination('751')], [h1, h2], {'A': [h1, h2]}, appareil=True)

# 4. Negative invoices: amounts "000-4550"; a lot holding a positive and a negative invoice, a
#    lot of a negative invoice alone.
k1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260302', 6550, taux=80, marque='R')], taux=80)
k2 = Facture('23', NIRS[1], 1, 7, n(2), [Ligne('260216', '260216', -4550)], negative=True)
k3 = Facture('31', NIRS[2], 1, 8, n(3), [Ligne('260217', '260217', -4550)], negative=True)
cas('b2-negative', [destination('751')], [k1, k2, k3], {'A': [k1, k2, k3]})

# 5. A lot whose sums pass nine digits: the file is written, the control pass finds the
#    "Ecart grave", and the file is neither listed nor copied.
grosses = [Facture(str(100 + i), NIRS[i], 1, 7, n(i + 1), [Ligne('260302', '260311', 9500000)]) for i in range(11)]
cas('b2-neuf-chiffres', [destination('751')], grosses, {'A': grosses}, entrees=[])

# 6. The family part of the forfait journalier (pass 2): the days of case 17's invoice to the
#    fund billed again, caisse the case number's, NBRE LIGN "000" over its act lines; a
#    destination whose regimes hold the family regime.
p1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260306', 4550, marque='R', enreg=12),
                                         Ligne('260309', '260309', 4550, marque='R', enreg=12)])
p2 = Facture('17', NIRS[0], 1, 7, n(2), [Ligne('260302', '260306', 2000, enreg=12), Ligne('260309', '260309', 2000, enreg=12)],
             caisse='017', destinataire='751', periode='20261', passe='2')
p3 = Facture('23', NIRS[1], 1, 7, n(3), [Ligne('260310', '260310', 6550, taux=80, marque='R', enreg=7)], taux=80)
cas('b2-famille', [destination('751', regimes='0108')], [p1, p2, p3], {'A': [p1, p2, p3]})

# 7. 27 destinations, one invoice each: the 27th is "1".
dests27 = [destination('%03d' % (700 + r)) for r in range(1, 28)]
fs27 = [Facture(str(200 + r), NIRS[r % len(NIRS)], r, r, n(r), [Ligne('260302', '260302', 4550)], caisse='%03d' % (700 + r))
        for r in range(1, 28)]
cas('b2-27-destinations', dests27, fs27, {'ABCDEFGHIJKLMNOPQRSTUVWXYZ1'[r - 1]: [fs27[r - 1]] for r in (1, 26, 27)},
    entrees=[f_entry(fs27[r - 1], 'TELECNAM\\ZEP\\' + EXT + CYCLE + '-' + 'ABCDEFGHIJKLMNOPQRSTUVWXYZ1'[r - 1], r)
             for r in range(1, 28)])

# ---- the marking
def ad(dossier, section, codes):
    assert len(codes) == 31, codes
    return dossier.ljust(5) + section.ljust(2) + codes

def slot(marque, lots):
    s = [' '] * 256
    s[0] = marque
    for t, lot in lots.items():
        v = ('%3d' % lot)
        s[t * 6 - 5:t * 6 - 2] = list(v)
    return ''.join(s)

def ecrire_brut(dossier, nom, octets):
    os.makedirs(dossier, exist_ok=True)
    with open(os.path.join(dossier, nom), 'w', encoding='latin-1', newline='\n') as o:
        o.write(octets)

def cas_marquage(nom, dests, factures, avant, apres, journal, guide_avant, guide_apres):
    d = entrees_cas(nom, dests, factures, sans_s=True)
    for mois, recs in avant.items():
        ecrire(d, 'AD' + mois + '.txt', recs, 38)
    ecrire(d, 'GUIDEFAC.txt', guide_avant, 256)
    a = os.path.join(d, 'attendu')
    for mois, recs in apres.items():
        ecrire(a, 'AD' + mois + '.txt', recs, 38)
    ecrire(a, 'inout' + CYCLE + '.txt', journal, 66)
    ecrire(a, 'GUIDEFAC.txt', guide_apres, 256)

def entree(mois, enreg, avant, cle, etat='-'):
    return mois + ('%4d' % enreg) + avant + cle[:17] + etat

# March 2026 begins on a Sunday, February 2026 too.
mars17 = '.PXPEP..PAPPP..PPPPP..PPPPP..PP'
mars = '.PPPPP..PPPPP..PPPPP..PPPPP..PP'
fev = '.PPPPP..PPPPP..PPPPP..PPPPP....'
janv = '.PPP..PPPPP..PPPPP..PPPPP..PPPP'
m1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260306', 4550, enreg=1), Ligne('260309', '260309', 4550, enreg=1)])
m2 = Facture('23', NIRS[1], 1, 8, n(2), [Ligne('260310', '260310', 4550, enreg=2)])
m3 = Facture('31', NIRS[2], 2, 12, n(3), [Ligne('260216', '260217', 4550, enreg=1)], caisse='381')
m4 = Facture('40', NIRS[3], 0, 1, n(4), [Ligne('260311', '260311', 1800, enreg=3)], passe='2')
m5 = Facture('52', NIRS[4], 1, 8, n(5), [Ligne('260312', '260312', 4550, enreg=4)], rappel=True)
marques = ['M' + ' ' * 255] * 11
cas_marquage(
    'marquage-cycle512', [destination('751'), destination('381')], [m1, m2, m3, m4, m5],
    {'202601': [ad('17', '1', janv)], '202602': [ad('31', '2', fev)],
     '202603': [ad('17', '1', mars17), ad('23', '1', mars), ad('40', '2', mars), ad('52', '1', mars)]},
    {'202601': [ad('17', '1', janv)],
     '202602': [ad('31', '2', '.PPPPP..PPPPP..FFPPP..PPPPP....')],
     '202603': [ad('17', '1', '.FFFFF..FAPPP..PPPPP..PPPPP..PP'), ad('23', '1', '.PPPPP..PFPPP..PPPPP..PPPPP..PP'),
                ad('40', '2', mars), ad('52', '1', mars)]},
    [entree('202602', 1, ad('31', '2', fev), '20260216-20260217-'),
     entree('202603', 1, ad('17', '1', mars17), '20260302-20260306-'),
     entree('202603', 1, ad('17', '1', '.FFFFF..PAPPP..PPPPP..PPPPP..PP'), '20260309-20260309-'),
     entree('202603', 2, ad('23', '1', mars), '20260310-20260310-')],
    marques + [slot(' ', {1: 7, 2: 12})],
    marques + [slot('M', {1: 7, 2: 12}), slot(' ', {1: 9, 2: 13})])

# Keys whose record no longer holds their case: another case's record, one past the end, a
# blank one. Only the first is marked.
s1 = Facture('17', NIRS[0], 1, 7, n(1), [Ligne('260302', '260302', 4550, enreg=1)])
s2 = Facture('23', NIRS[1], 1, 7, n(2), [Ligne('260303', '260303', 4550, enreg=2)])
s3 = Facture('31', NIRS[2], 1, 7, n(3), [Ligne('260304', '260304', 4550, enreg=5)])
s4 = Facture('40', NIRS[3], 1, 7, n(4), [Ligne('260305', '260305', 4550, enreg=3)])
cas_marquage(
    'marquage-cles-sautees', [destination('751')], [s1, s2, s3, s4],
    {'202603': [ad('17', '1', mars), ad('99', '1', mars), ' ' * 38]},
    {'202603': [ad('17', '1', '.FPPPP..PPPPP..PPPPP..PPPPP..PP'), ad('99', '1', mars), ' ' * 38]},
    [entree('202603', 1, ad('17', '1', mars), '20260302-20260302-'),
     entree('202603', 2, ad('99', '1', mars), '20260303-20260303-', 'A'),
     entree('202603', 5, ' ' * 38, '20260304-20260304-', 'V'),
     entree('202603', 3, ' ' * 38, '20260305-20260305-', 'V')],
    marques + [slot(' ', {1: 7})],
    marques + [slot('M', {1: 7}), slot(' ', {1: 8})])
