#!/bin/sh
# Writes the golden files of the common layer from their byte layout, without the program.
# Text is Windows-1252: \351 is "é", \260 is "°". Run from this folder: sh fabriquer.sh
set -eu
cd "$(dirname "$0")"
p() { printf '%s' "$@"; }

# Code table: variant A, one count, 3 values per record; a keyword keeps its blanks,
# an empty value is 000.
{
  p '3    '
  p '006ANN1  ' '0011' '015Section enfants'
  p '006THE1  ' '00212' '007M'; printf '\351'; p 'decin'
  p '006ANN1  ' '0012' '000'
} > code.SSS

# Site table: variant A, two counts (2 sites, 10 values per site).
{
  p '2    10   '
  p '009CMPP Nord' '011D:\VBKRXNOR' '003NOR' '000' '001A' '0011' '000' '001H' '000' '000'
  p '007IME Sud' '011E:\VBKRXSUD' '003SUD' '001x' '001P' '0012' '0013' '000' '0019' '000'
} > ZZACCSSS.1

# Establishment sheet: variant A, 3 rubric rows, S = 2 sections: label + 2 values a row.
{
  p '3    2    '
  p '013Etablissement' '006CMPP A' '006CMPP B'
  p '009N'; printf '\260'; p ' FINESS' '009750000001' '000'
  p '002MT' '00212' '00213'
} > signal1.SSS

# Establishment sheet without section: S = 0, each row still holds its label.
{
  p '2    0    '
  p '005Ident' '002MT'
} > signal1_s0.SSS

# Edition-parameter set: variant B, count and lengths right-aligned, blank-padded.
{
  p '    5'
  p '  3501' '  0' '  801012026' ' 12Edition ABCD' '  1O'
} > file95-3.par

# A table without records: the count 0 and four blanks, 5 bytes.
p '0    ' > vide.SSS

# One value of exactly 999 characters: 99 times "abcdefghij", then "xyzxyzxyz".
{
  p '1    999'
  i=0
  while [ $i -lt 99 ]; do p 'abcdefghij'; i=$((i + 1)); done
  p 'xyzxyzxyz'
} > long999.SSS

# Caisse table as grid text: data rows only, 10 cells a row, TAB between, CR LF after
# every line; empty cells keep their TABs.
{
  printf '011\tCPAM de Paris\t21 rue Georges Auric\t\t75019\tPARIS\t751\t1\t\tN\r\n'
  printf '012\tMSA\t\t\t13000\tMARSEILLE\t131\t2\t0\t\r\n'
  printf '020\tCaisse r\351gionale\t3 place d'"'"'Armes\tBP 12\t69000\tLYON\t691\t1\tX\tO\r\n'
} > NEWADR.SSS

# An export: the fixed header row first.
{
  printf 'N\260\tNom\tJours\r\n'
  printf '00012\tDUPONT\t14\r\n'
  printf '00345\tB\311RARD\t3\r\n'
} > export.txt

# general.txt: comma-separated, data rows only; a cell holding a comma or a quote is
# quoted, its quotes doubled.
{
  printf 'DUPONT,00012,14,1850375123456\r\n'
  printf '"MARTIN, Luc",00013,2,\r\n'
  printf '"Dit ""Lulu""",00014,,\r\n'
} > general.txt
