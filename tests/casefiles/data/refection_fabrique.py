#!/usr/bin/env python3
# Writes the rebuild's fixture site and what the rebuild must give back, from the byte
# layouts alone: five case files, two month files, the summary file and the index buckets
# of the undamaged site.
import os

ici = os.path.dirname(os.path.abspath(__file__))

def ecrire(nom, octets):
    with open(os.path.join(ici, nom), 'wb') as f:
        f.write(octets)

def w(s):
    return s.encode('cp1252')

# ---- case files, in the order of the shipped dictionary
def tete(ordinal, typ, longueur, items):
    return '%05d%02d%05d' % (ordinal, typ, longueur) + ' ' * 5 + '%04d' % items + ' ' * 50

def bloc(ordinal, typ, corps, items):
    pad = '0' * (100 - len(corps) % 50)
    return tete(ordinal, typ, 71 + len(corps) + len(pad), items) + corps + pad

def item(code, v):
    return code.ljust(6) + '%04d' % len(v) + v

fiche = ['NOM1', 'PRE1', 'DAT1', 'DAT2', 'DAT3', 'SEX1', 'ADR1', 'ADR2', 'ADR3', 'TEL1', 'ANC1',
         'LIE1', 'RAN1', 'DIA1', 'REF1', 'ANN1', 'TER1', 'THE2', 'TAX1', 'ORI1', 'SCO1', 'DAT8']
codes = ['C%02d1' % k for k in range(1, 21)]
suite = ['RYT1', 'PRP1', 'PRM1', 'CON1', 'OBS1']
pc = ['NOM2', 'PRE2', 'ADR4', 'ADR5', 'ADR6', 'TEL2', 'NSS1', 'CLE1', 'OVD1', 'DAT6', 'CEN1', 'ATT1',
      'CAI1', 'ATT2', 'DAT4', 'DAT5', 'TPA1', 'TAU1', 'MAX1', 'DAT7', 'ORG1', 'DAT22', 'PC31', 'PC32']
evts = ['MED%d' % k for k in range(1, 10)]

def dossier(vfiche, vcodes, vpc):
    t = ' ' * 100
    t += bloc(1, 11, ''.join(item(c, vfiche.get(c, '')) for c in fiche), len(fiche))
    t += bloc(2, 55, '0001' + ''.join(item(c, vcodes.get(c, '')) for c in codes), len(codes))
    t += bloc(3, 13, ''.join(item(c, '') for c in suite), len(suite))
    corps = '%04d' % len(vpc)
    for c in pc:
        corps += c.ljust(6) + ''.join('%04d' % len(p.get(c, '')) + p.get(c, '') for p in vpc)
    t += bloc(4, 53, corps, len(pc))
    t += bloc(5, 23, item('MEM1', ''), 1)
    t += bloc(6, 25, '0001' + ''.join(item(c, '')[:6] + '0000' for c in evts), len(evts))
    return t + '0' * 70 + 'oXU' + '03-15-2026'

# 1: two care authorisations; the second leaves the insured name and the caisse to be carried.
ecrire('refection_ZDO00001.ABC', w(dossier(
    {'NOM1': 'Le Gall', 'PRE1': 'Élise', 'DAT1': '01092025', 'DAT3': '12032015', 'SEX1': '2',
     'ADR1': '3 rue des Lilas', 'ADR3': '29200 Brest', 'DIA1': 'oui', 'REF1': '12', 'ANN1': '1',
     'TER1': '3', 'THE2': '4', 'TAX1': '1'},
    {'C011': '12', 'C051': '5', 'C201': '7'},
    [{'NOM2': 'Le Gall', 'PRE2': 'Yann', 'NSS1': '1850775123456', 'CAI1': '123', 'DAT4': '01092025',
      'OVD1': 'O', 'TPA1': '1'},
     {'NSS1': '1850775123457', 'DAT4': '01092026', 'DAT5': '31082027', 'CEN1': '0521', 'MAX1': '3',
      'DAT22': '15082026', 'DAT6': '31122027'}])))
# 2: a name starting with a digit, an insured name with an apostrophe and a hyphen, a NIR
# typed with blanks and a trailing blank, "y" for the admission flag.
ecrire('refection_ZDO00002.ABC', w(dossier(
    {'NOM1': '1ABC', 'PRE1': 'Test', 'DAT2': '31122011', 'DIA1': 'y', 'ANN1': '2'},
    {},
    [{'NOM2': "D'Arc-Élise", 'NSS1': '2 85 07 75 123 456 ', 'DAT4': '01012012'}])))
# 3: a case file of 0 bytes.
ecrire('refection_ZDO00003.ABC', b'')
# 4: a case file as created, never saved.
vide = ' ' * 100
for o, t in enumerate([11, 55, 13, 53, 23, 25], 1):
    vide += bloc(o, t, '0001' if t in (55, 53, 25) else '', 0)
vide += '0' * 70 + 'OXU' + '03-15-2026'
assert len(vide) == 1209
ecrire('refection_ZDO00004.ABC', w(vide))
# 5: a NIR of three digits.
ecrire('refection_ZDO00005.ABC', w(dossier(
    {'NOM1': 'Martin', 'ANN1': '2'}, {}, [{'NOM2': 'martin', 'NSS1': '123'}])))

# ---- month files
def ad(numero, section, jours):
    codes = [' '] * 31
    for d, c in jours.items():
        codes[d - 1] = c
    r = str(numero).ljust(5) + section.ljust(2) + ''.join(codes)
    assert len(r) == 38
    return r

ecrire('refection_AD201203.ABC', w(
    ad(1, '1', {3: 'P', 17: 'X'}) +
    ad(0, '0', {1: 'P'}) +          # a removed slot
    ad(9, '1', {2: 'P'}) +          # above the case count
    ad(2, '1', {20: '.'}) +
    ad(3, '1', {4: 'P'})))
ecrire('refection_AD201204.ABC', w(
    ad(1, '1', {2: 'F'}) +
    ad(5, '2', {30: 'p'}) +
    ad(2, '1', {1: 'A'}) +
    ad(4, '1', {10: 'P'})))

# ---- the summary file of the undamaged site
def enreg(champs):
    r = [' '] * 260
    for pos, v in champs:
        r[pos - 1:pos - 1 + len(v)] = list(v)
    return ''.join(r)

fixe = enreg([(1, 'Le Gall'), (21, 'Élise'), (37, '01092025'), (53, '12032015'), (61, '2'),
              (62, '29200'), (67, '12'), (70, '1'), (73, '3'), (76, '4'), (79, '1'),
              (82, '03032012'), (90, '02042012'), (98, '01092026'), (106, '31082027'), (114, '3'),
              (117, '15082026'), (125, '1'), (128, '123'), (131, '0521'), (135, 'O'),
              (136, '31122027'), (144, '12'), (156, '5'), (201, '7'), (256, 'O')])
fixe += enreg([(1, '1ABC'), (21, 'Test'), (45, '31122011'), (70, '2'), (82, '20032012'),
               (90, '01042012'), (98, '01012012'), (256, 'O')])
fixe += enreg([])
fixe += enreg([(82, '10042012'), (90, '10042012')])
fixe += enreg([(1, 'Martin'), (70, '2'), (82, '30042012'), (90, '30042012')])
assert len(fixe) == 5 * 260
ecrire('refection_fixe.ABC', w(fixe))

# ---- the index buckets that hold entries; every other letter bucket is empty
ecrire('refection_invnomen_L.ABC', b'00001LEGAL')
ecrire('refection_invnomen_M.ABC', b'00005MARTI')
ecrire('refection_invnomas_L.ABC', b'00001LEGAL')
ecrire('refection_invnomas_D.ABC', b'00002DARCL')
ecrire('refection_invnomas_M.ABC', b'00005MARTI')
ecrire('refection_invnumss_F7.ABC', b'0000123457')
ecrire('refection_invnumss_F6.ABC', b'0000223456')
ecrire('refection_invnumss_F3.ABC', b'0000500123')
