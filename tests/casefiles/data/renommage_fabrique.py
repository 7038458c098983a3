#!/usr/bin/env python3
# Writes the rubric-renaming fixtures from the dictionary's byte layout: a dictionary as an
# older installation left it (count right-aligned, blanks around some fields), the same
# saved without any change, and saved with the new labels of the window test.
import os

ici = os.path.dirname(os.path.abspath(__file__))

def ecrire(nom, texte):
    with open(os.path.join(ici, nom), 'wb') as f:
        f.write(texte.encode('cp1252'))

def champs(valeurs):
    return ''.join('%03d' % len(v) + v for v in valeurs)

def ligne(type_, tige, suffixe, nature, libelle):
    return [type_, '0', tige, suffixe, '1', '0', '0', '0', '0', '0', '0', '0', nature, '0', '00', libelle]

lignes = [
    ligne('11', 'NOM', '1', '1', "Nom de l'enfant"),
    ligne('11', 'PRE', '1', '1', 'Prénom'),
    ligne('53', 'NOM', '2', '1', "Nom de l'assuré"),
    ligne('55', 'C01', '1', '2', 'Code 1'),
]

# As read: the count right-aligned, a few fields with blanks around them.
avant = [list(l) for l in lignes]
avant[0][2] = ' NOM'
avant[1][15] = ' Prénom '
avant[3][15] = 'Code 1 '
avant[2][13] = '0 '
ecrire('renommage_masque_avant.SSS', '    4' + ''.join(champs(l) for l in avant))

# Saved without a change: the count left-aligned, every field trimmed.
ecrire('renommage_masque_identique.SSS', '4    ' + ''.join(champs(l) for l in lignes))

# Saved after the window test: "Nom" for row 1, blanks for row 2 (the old label stays),
# "Assuré" for row 3, row 4 typed then emptied with Delete.
apres = [list(l) for l in lignes]
apres[0][15] = 'Nom'
apres[2][15] = 'Assuré'
ecrire('renommage_masque_apres.SSS', '4    ' + ''.join(champs(l) for l in apres))
