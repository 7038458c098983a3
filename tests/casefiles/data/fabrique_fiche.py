#!/usr/bin/env python3
# Writes the golden files of the card session from the byte layouts, independently of the
# program: the fixture case as it stands before the session (block file, summary and
# counter records, index buckets) and the files the session leaves.
import os

ici = os.path.dirname(os.path.abspath(__file__))

def ecrire(nom, texte):
    with open(os.path.join(ici, nom), 'wb') as f:
        f.write(texte.encode('cp1252'))

def tete(ordinal, typ, longueur, items, libre1=' ' * 5, libre2=' ' * 50):
    t = '%05d%02d%05d' % (ordinal, typ, longueur) + libre1 + '%04d' % items + libre2
    assert len(t) == 71
    return t

def bloc(ordinal, typ, corps, items, **libres):
    pad = '0' * (100 - len(corps) % 50)
    return tete(ordinal, typ, 71 + len(corps) + len(pad), items, **libres) + corps + pad

def item(code, v):
    return code.ljust(6) + '%04d' % len(v) + v

fiche = ['NOM1', 'PRE1', 'DAT1', 'DAT2', 'DAT3', 'SEX1', 'ADR1', 'ADR2', 'ADR3', 'TEL1', 'ANC1',
         'LIE1', 'RAN1', 'DIA1', 'REF1', 'ANN1', 'TER1', 'THE2', 'TAX1', 'ORI1', 'SCO1', 'DAT8']
codes = ['C%02d1' % k for k in range(1, 21)]
suite = ['RYT1', 'PRP1', 'PRM1', 'CON1', 'OBS1']
pc = ['NOM2', 'PRE2', 'ADR4', 'ADR5', 'ADR6', 'TEL2', 'NSS1', 'CLE1', 'OVD1', 'DAT6', 'CEN1', 'ATT1',
      'CAI1', 'ATT2', 'DAT4', 'DAT5', 'TPA1', 'TAU1', 'MAX1', 'DAT7', 'ORG1', 'DAT22', 'PC31', 'PC32']
evts = ['MED%d' % k for k in range(1, 10)]

def dossier(vfiche, vcodes, vsuite, vpc, memo, vevts, marque, date):
    texte = ' ' * 100
    # Block 1 carries bytes in its unused head fields: they must survive the save.
    texte += bloc(1, 11, ''.join(item(c, vfiche.get(c, '')) for c in fiche), len(fiche),
                  libre1='KRX01', libre2='x' * 50)
    texte += bloc(2, 55, '0001' + ''.join(item(c, vcodes.get(c, '')) for c in codes), len(codes))
    texte += bloc(3, 13, ''.join(item(c, vsuite.get(c, '')) for c in suite), len(suite))
    corps = '%04d' % len(vpc)
    for c in pc:
        corps += c.ljust(6) + ''.join('%04d' % len(p.get(c, '')) + p.get(c, '') for p in vpc)
    texte += bloc(4, 53, corps, len(pc))
    texte += bloc(5, 23, item('MEM1', memo), 1)
    corps = '%04d' % len(vevts)
    for c in evts:
        corps += c.ljust(6) + ''.join('%04d' % len(e.get(c, '')) + e.get(c, '') for e in vevts)
    texte += bloc(6, 25, corps, len(evts))
    return texte + '0' * 70 + marque + date

memo = 'Mémo\r\nligne 2'
vsuite = {'OBS1': 'Calme'}
vevts = [{'MED1': '15032026', 'MED2': '3'}]

# ---- before: Le Gall Élise, one care authorisation without the insured person's address.
avant_fiche = {'NOM1': 'Le Gall', 'PRE1': 'Élise', 'DAT1': '01092025', 'DAT3': '12032015', 'SEX1': '2',
               'ADR1': '3 rue des Lilas', 'ADR2': 'Bât. B', 'ADR3': '29200 Brest', 'DIA1': 'oui',
               'ANN1': '1', 'THE2': '4'}
pc1 = {'NOM2': 'Le Gall', 'PRE2': 'Yann', 'NSS1': '1850775123456', 'CLE1': '12', 'OVD1': 'O',
       'CAI1': '123', 'DAT4': '01092025', 'TPA1': '1', 'TAU1': '100'}
ecrire('fiche_avant.ABC', dossier(avant_fiche, {'C011': '12'}, vsuite, [pc1], memo, vevts, 'oXU', '03-14-2026'))

def enreg_fixe(f, p, codes1, presences):
    r = [' '] * 260
    def placer(pos, largeur, v):
        v = v[:largeur].ljust(largeur)
        r[pos - 1:pos - 1 + largeur] = list(v)
    placer(1, 20, f.get('NOM1', '')); placer(21, 16, f.get('PRE1', '')); placer(37, 8, f.get('DAT1', ''))
    placer(45, 8, f.get('DAT2', '')); placer(53, 8, f.get('DAT3', '')); placer(61, 1, f.get('SEX1', ''))
    placer(62, 5, f.get('ADR3', '')); placer(67, 3, f.get('REF1', '')); placer(70, 3, f.get('ANN1', ''))
    placer(73, 3, f.get('TER1', '')); placer(76, 3, f.get('THE2', '')); placer(79, 3, f.get('TAX1', ''))
    placer(82, 16, presences)
    placer(98, 8, p.get('DAT4', '')); placer(106, 8, p.get('DAT5', '')); placer(114, 3, p.get('MAX1', ''))
    placer(117, 8, p.get('DAT22', '')); placer(125, 3, p.get('TPA1', '')); placer(128, 3, p.get('CAI1', ''))
    placer(131, 4, p.get('CEN1', '')); placer(135, 1, p.get('OVD1', '')); placer(136, 8, p.get('DAT6', ''))
    for k, v in codes1.items():
        placer(141 + 3 * k, 3, v)
    placer(256, 1, f.get('DIA1', '').upper())
    return ''.join(r)

presences = '0109202514032026'
ecrire('fiche_fixe_avant.ABC', enreg_fixe(avant_fiche, pc1, {1: '12'}, presences))

# ---- after the session: name Durand, first name Anne, sex 1 from the popup, second address
# line deleted, telephone typed "0298" less one character; the PC page's address fill in
# care authorisation 1; care authorisation 2 added (a third added and removed again) with a
# new start date, a new NIR and a note.
apres_fiche = dict(avant_fiche)
apres_fiche.update({'NOM1': 'Durand', 'PRE1': 'Anne', 'SEX1': '1', 'ADR2': '', 'TEL1': '029'})
pc1a = dict(pc1)
pc1a.update({'ADR4': '3 rue des Lilas', 'ADR6': '29200 Brest'})
pc2 = {k: v for k, v in pc1a.items() if k not in ('DAT4', 'DAT5', 'DAT7', 'DAT22', 'PC31')}
pc2.update({'DAT4': '01092026', 'NSS1': '2850775123450', 'PC31': 'X' + ' ' * 99 + 'Suivi confidentiel'})
ecrire('fiche_apres.ABC', dossier(apres_fiche, {'C011': '12'}, vsuite, [pc1a, pc2], memo, vevts, 'oXU',
                                  '03-15-2026'))
ecrire('fiche_fixe_apres.ABC', enreg_fixe(apres_fiche, pc2, {1: '12'}, presences))
ecrire('fiche_auxil_avant.ABC', '1 14032026X')
ecrire('fiche_auxil_apres.ABC', '1 15032026X')

# Index buckets: case 2 shares the child-name bucket and keeps its entry.
ecrire('fiche_invnomen_L_avant.ABC', '00002LEBRU00001LEGAL')
ecrire('fiche_invnomen_L_apres.ABC', '00002LEBRU0000000000')
ecrire('fiche_invnomen_D_apres.ABC', '00001DURAN')
ecrire('fiche_invnomas_L_avant.ABC', '00001LEGAL')
ecrire('fiche_invnumss_F6_avant.ABC', '0000123456')
ecrire('fiche_invnumss_F6_apres.ABC', '0000000000')
ecrire('fiche_invnumss_F0_apres.ABC', '0000123450')
