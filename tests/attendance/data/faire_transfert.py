#!/usr/bin/env python3
# Writes the month file that the transfer of the fixture site into an empty February 2025
# must give, straight from the record layout (38 bytes: number, section, 31 day codes).
# Run from this folder: python3 faire_transfert.py
import os

here = os.path.dirname(os.path.abspath(__file__))

def ad(numero, section, jours):
    assert len(jours) == 31, (numero, len(jours))
    return numero.ljust(5) + section.ljust(2) + jours

# February 2025 has 28 days; 1, 2, 8, 9, 15, 16, 22, 23 are weekends.
# Section 1 calendar: Z 1-2, C 14, S 20 (no forfait: ignored), Z 29-31 (days the month lacks).
# Section 2 calendar: Z 8-9, S 20 (forfait), C 21; 29-31 get "." from the month's length.
enregs = [
    # LEFEBVRE Luc, case 4, section 2, left on the 2nd.
    ad("4", "2", "P" + ">" * 6 + ".." + ">" * 10 + "S" + "C" + ">" * 7 + "..."),
    # MARTINEZ Hugo, case 2, section 2, admitted the 10th, left the 20th.
    ad("2", "2", "<" * 7 + ".." + "P" * 10 + "S" + "C" + ">" * 7 + "..."),
    # MOREAU Ines, case 5, section 2, admitted after the month.
    ad("5", "2", "<" * 7 + ".." + "<" * 10 + "S" + "C" + "<" * 7 + "..."),
    # PETITJEAN Jules, case 1, section 1, open.
    ad("1", "1", ".." + "P" * 11 + "C" + "P" * 14 + "..."),
    # PETIT Zoe, case 8, section 1 (stored as section 0 would be refused: it is 1).
    ad("8", "1", ".." + "P" * 11 + "C" + "P" * 14 + "..."),
]
with open(os.path.join(here, "transfert_AD202502"), "wb") as f:
    f.write("".join(enregs).encode("cp1252"))
