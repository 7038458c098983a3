"""What the billing fixture scripts share to lay B2 records from their layouts, without the
program's code: fitting a value to its field, composing a record field by field, and the
keys of a FINESS number and of a NIR."""


def fit(v, w, j):
    """J = 1: left-aligned and blank-filled, cut on the right; J = 2: right-aligned and
    zero-filled, cut on the left."""
    v = str(v)
    if j == 1:
        return (v + ' ' * w)[:w]
    return ('0' * w + v)[-w:]


def rec(fields):
    """fields: (width, J, value) in order; the record must come to 128."""
    r = ''.join(fit(v, w, j) for (w, j, v) in fields)
    assert len(r) == 128, (len(r), fields)
    return r


def at(length, zones):
    """A record of blanks with values at given positions: (pos from 1, value)."""
    r = [' '] * length
    for pos, v in zones:
        assert pos - 1 + len(v) <= length, (pos, v)
        for i, ch in enumerate(v):
            r[pos - 1 + i] = ch
    return ''.join(r)


def finess_key(d8):
    """From the right, digits of odd rank doubled, the digits of the products added, the
    complement to 10 of the units."""
    s = 0
    for rang, ch in enumerate(reversed(d8), start=1):
        d = int(ch) * (2 if rang % 2 == 1 else 1)
        s += d // 10 + d % 10
    return str((10 - s % 10) % 10)


def nir_key(nir):
    """97 - NIR mod 97, Corsica's 2A and 2B read as 19 and 18."""
    n = nir.replace('2A', '19', 1) if nir[5:7] == '2A' else nir.replace('2B', '18', 1) if nir[5:7] == '2B' else nir
    return '%02d' % (97 - int(n) % 97)
