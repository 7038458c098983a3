#!/usr/bin/env python3
# Writes the golden files of the case-file store from the byte layouts, independently of
# the program: the block file of a new case, a saved case file, its summary record.
import os

ici = os.path.dirname(os.path.abspath(__file__))

def ecrire(nom, octets):
    with open(os.path.join(ici, nom), 'wb') as f:
        f.write(octets)

def w(s):
    return s.encode('cp1252')

def tete(ordinal, typ, longueur, items):
    t = '%05d%02d%05d' % (ordinal, typ, longueur) + ' ' * 5 + '%04d' % items + ' ' * 50
    assert len(t) == 71
    return t

def bloc(ordinal, typ, corps, items):
    pad = '0' * (100 - len(corps) % 50)
    return tete(ordinal, typ, 71 + len(corps) + len(pad), items) + corps + pad

def remorque(marque, date):
    return '0' * 70 + marque + date

# A new case on the 15th of March 2026.
vide = ' ' * 100
for o, t in enumerate([11, 55, 13, 53, 23, 25], 1):
    vide += bloc(o, t, '0001' if t in (55, 53, 25) else '', 0)
vide += remorque('OXU', '03-15-2026')
assert len(vide) == 1209
ecrire('dossier_vide.ABC', w(vide))

# A saved case with the shipped dictionary.
def item(code, v):
    return code.ljust(6) + '%04d' % len(v) + v

fiche = ['NOM1', 'PRE1', 'DAT1', 'DAT2', 'DAT3', 'SEX1', 'ADR1', 'ADR2', 'ADR3', 'TEL1', 'ANC1',
         'LIE1', 'RAN1', 'DIA1', 'REF1', 'ANN1', 'TER1', 'THE2', 'TAX1', 'ORI1', 'SCO1', 'DAT8']
vfiche = {'NOM1': 'Le Gall', 'PRE1': 'Élise', 'DAT1': '01092025', 'DAT3': '12032015', 'SEX1': '2',
          'ADR1': '3 rue des Lilas', 'ADR3': '29200 Brest', 'DIA1': 'oui', 'ANN1': '1', 'THE2': '4'}
codes = ['C%02d1' % k for k in range(1, 21)]
vcodes = {'C011': '12', 'C201': '7'}
suite = ['RYT1', 'PRP1', 'PRM1', 'CON1', 'OBS1']
pc = ['NOM2', 'PRE2', 'ADR4', 'ADR5', 'ADR6', 'TEL2', 'NSS1', 'CLE1', 'OVD1', 'DAT6', 'CEN1', 'ATT1',
      'CAI1', 'ATT2', 'DAT4', 'DAT5', 'TPA1', 'TAU1', 'MAX1', 'DAT7', 'ORG1', 'DAT22', 'PC31', 'PC32']
vpc = [{'NOM2': 'Le Gall', 'PRE2': 'Yann', 'NSS1': '1850775123456', 'CAI1': '123', 'DAT4': '01092025',
        'OVD1': 'O', 'TAU1': '100', 'TPA1': '1'},
       {'NOM2': 'Le Gall', 'PRE2': 'Yann', 'NSS1': '1850775123457', 'CAI1': '123', 'DAT4': '01092026',
        'DAT5': '31082027', 'OVD1': 'O', 'TAU1': '100', 'TPA1': '1', 'CEN1': '0521', 'MAX1': '3',
        'DAT22': '15082026', 'DAT6': '31122027'}]
memo = 'Note\r\nligne 2 '
evts = ['MED%d' % k for k in range(1, 10)]
vevts = [{'MED1': '15032026', 'MED2': '3'}]

texte = ' ' * 100
texte += bloc(1, 11, ''.join(item(c, vfiche.get(c, '')) for c in fiche), len(fiche))
texte += bloc(2, 55, '0001' + ''.join(item(c, vcodes.get(c, '')) for c in codes), len(codes))
texte += bloc(3, 13, ''.join(item(c, '') for c in suite), len(suite))
corps = '%04d' % len(vpc)
for c in pc:
    corps += c.ljust(6) + ''.join('%04d' % len(p.get(c, '')) + p.get(c, '') for p in vpc)
texte += bloc(4, 53, corps, len(pc))
texte += bloc(5, 23, item('MEM1', memo), 1)
corps = '%04d' % len(vevts)
for c in evts:
    corps += c.ljust(6) + ''.join('%04d' % len(e.get(c, '')) + e.get(c, '') for e in vevts)
texte += bloc(6, 25, corps, len(evts))
texte += remorque('oXU', '03-15-2026')
ecrire('dossier_enregistre.ABC', w(texte))

# Its summary record; bytes 82-97 as the attendance left them.
r = [' '] * 260
def placer(pos, largeur, v):
    v = v[:largeur].ljust(largeur)
    r[pos - 1:pos - 1 + largeur] = list(v)
placer(1, 20, 'Le Gall'); placer(21, 16, 'Élise'); placer(37, 8, '01092025'); placer(53, 8, '12032015')
placer(61, 1, '2'); placer(62, 5, '29200'); placer(70, 3, '1'); placer(76, 3, '4')
placer(82, 16, '0101202615032026')
last = vpc[-1]
placer(98, 8, last['DAT4']); placer(106, 8, last['DAT5']); placer(114, 3, last['MAX1'])
placer(117, 8, last['DAT22']); placer(125, 3, last['TPA1']); placer(128, 3, last['CAI1'])
placer(131, 4, last['CEN1']); placer(135, 1, last['OVD1']); placer(136, 8, last['DAT6'])
placer(144, 3, '12'); placer(144 + 57, 3, '7')
placer(256, 1, 'OUI')
ecrire('fixe_enregistre.ABC', w(''.join(r)))
