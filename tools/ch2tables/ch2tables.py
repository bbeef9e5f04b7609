#!/usr/bin/env python3
"""Writes the chart engine's built-in code tables as a C++ source.

ch2tables.py --tables DIR --catalogue DIR --out FILE.cpp

DIR of --tables holds the engine's own table sources (attributes.txt,
classes.txt, class_lists.txt, rule_attributes.txt, value_texts.txt);
--catalogue the S-57 object catalogue as Debian's gdal-data installs it
(s57objectclasses.csv, s57attributes.csv, s57expectedinput.csv).

The class attribute lists: the rows of class_lists.txt as they stand; every
other S-57 class gets uniqid, its catalogue attributes (Attribute_A) that the
encoding table knows, the attributes the drawing and description rules read
for it, then INFORM, sourid, atrb1 and atrb2; the chart format's own classes
the same without catalogue attributes. Any inconsistency between the sources
fails the build.
"""
import argparse
import csv
import os
import sys

ATTRIBUTE_ROWS = 259
CLASS_ROWS = 256
POSITIONS = 64
TEXTS = 2857
FIRST_CLASS_TEXT = 2499
TAIL = ['INFORM', 'sourid', 'atrb1', 'atrb2']
NUMERIC = 'HIJKMNOPF'


class TableError(Exception):
    pass


def lines(path):
    """(line number, text) of the lines that are neither blank nor comments."""
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if line.strip() and not line.lstrip().startswith('#'):
                yield n, line


def write_lines(out, lines):
    """Writes the lines as the file out, whole or not at all."""
    tmp = out + '.tmp'
    with open(tmp, 'w', encoding='ascii') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, out)


def read_attributes(path):
    rows = {}
    for n, line in lines(path):
        parts = line.split()
        if len(parts) != 6:
            raise TableError('%s:%d: code acronym type unit kind divisor' % (path, n))
        code, acronym, kind, unit, measure, divisor = parts
        code = int(code)
        if code != len(rows) + 1 or len(acronym) > 6 or len(kind) != 1 or not 'A' <= kind <= 'T':
            raise TableError('%s:%d: bad row %s' % (path, n, line))
        rows[code] = {'acronym': acronym, 'type': kind, 'unit': int(unit), 'kind': int(measure),
                      'word': int(divisor)}
    if len(rows) != ATTRIBUTE_ROWS - 2:
        raise TableError('%s: %d codes, not %d' % (path, len(rows), ATTRIBUTE_ROWS - 2))
    return rows


def read_classes(path):
    classes = {}
    for n, line in lines(path):
        code, acronym = line.split()
        code = int(code)
        if not (1 <= code <= 159 or 200 <= code <= 217) or code in classes or len(acronym) != 6:
            raise TableError('%s:%d: bad class %s' % (path, n, line))
        classes[code] = acronym
    return classes


def read_value_texts(path):
    """[(acronyms, type, base, [text or None, ...])]"""
    blocks = []
    for n, line in lines(path):
        if line.startswith('@'):
            _, names, kind, base, count = line.split()
            blocks.append((names.split(','), kind, int(base), int(count), []))
            continue
        if not blocks:
            raise TableError('%s:%d: a value before the first block' % (path, n))
        value, _, rest = line.partition(' ')
        texts = blocks[-1][4]
        if int(value) != len(texts) + 1:
            raise TableError('%s:%d: value %s out of order' % (path, n, value))
        if rest == '-':
            texts.append(None)
        elif rest.startswith('"') and rest.endswith('"') and len(rest) >= 2:
            texts.append(rest[1:-1])
        else:
            raise TableError('%s:%d: a text is quoted or "-"' % (path, n))
    for names, _, _, count, texts in blocks:
        if len(texts) != count:
            raise TableError('%s: block %s has %d values, not %d' % (path, ','.join(names), len(texts), count))
    return [(names, kind, base, texts) for names, kind, base, _, texts in blocks]


def read_lists(path):
    fixed = {}
    for n, line in lines(path):
        name, _, rest = line.partition(':')
        fixed[name.strip()] = rest.split()
    return fixed


def read_rules(path):
    """{class acronym: [attribute ...]} and the '*' lines [(attributes, exceptions)]."""
    rules, every = {}, []
    for n, line in lines(path):
        name, _, rest = line.partition(':')
        name = name.strip()
        attributes, _, exceptions = rest.partition(' except ')
        if name == '*':
            every.append((attributes.split(), set(exceptions.split())))
        elif exceptions:
            raise TableError('%s:%d: "except" only on a "*" line' % (path, n))
        else:
            rules.setdefault(name, []).extend(attributes.split())
    return rules, every


def read_catalogue(folder):
    def rows(name):
        with open(os.path.join(folder, name), encoding='latin-1', newline='') as f:
            return list(csv.DictReader(f))
    classes = {r['Acronym']: r for r in rows('s57objectclasses.csv')}
    attributes = {r['Code']: r for r in rows('s57attributes.csv')}
    expected = {}
    for r in rows('s57expectedinput.csv'):
        if r['Code'] in attributes:
            expected.setdefault(attributes[r['Code']]['Acronym'], []).append(int(r['ID']))
    return classes, {r['Acronym']: r for r in attributes.values()}, expected


def class_lists(classes, fixed, rules, every, catalogue, codes):
    """{class code: [attribute acronym ...]}"""
    by_name = {name: code for code, name in classes.items()}
    for name in list(fixed) + list(rules):
        if name not in by_name:
            raise TableError('unknown object class %s' % name)
    for attributes, exceptions in every:
        for name in exceptions:
            if name not in by_name:
                raise TableError('unknown object class %s' % name)
    result = {}
    for code, name in sorted(classes.items()):
        if name in fixed:
            result[code] = fixed[name]
            continue
        listed = ['uniqid']
        if code < 200:
            if name not in catalogue:
                raise TableError('%s is not in the S-57 object catalogue' % name)
            listed += [a for a in catalogue[name]['Attribute_A'].split(';') if a in codes]
        for attributes, exceptions in every:
            if name not in exceptions:
                listed += attributes
        listed += [a for a in rules.get(name, []) if a not in TAIL]
        listed += TAIL
        unique = []
        for a in listed:
            if a not in unique:
                unique.append(a)
        result[code] = unique
    for code, names in result.items():
        if len(names) > POSITIONS:
            raise TableError('class %s has %d attributes, more than %d' % (classes[code], len(names), POSITIONS))
        for a in names:
            if a not in codes:
                raise TableError('class %s: unknown attribute %s' % (classes[code], a))
    return result


def check_catalogue(attributes, catalogue_attributes, blocks, expected):
    for code, row in attributes.items():
        if code <= 151 and row['acronym'] not in catalogue_attributes:
            raise TableError('attribute %d %s is not in the S-57 attribute catalogue' % (code, row['acronym']))
    # Every value the catalogue expects of an enumerated or list attribute
    # has its place in the attribute's block of texts.
    for names, _, base, texts in blocks:
        for name in names:
            for value in expected.get(name, []):
                if not 1 <= value <= len(texts):
                    raise TableError('%s value %d lies outside its %d texts' % (name, value, len(texts)))


def text_bases(attributes, blocks):
    by_name = {row['acronym']: code for code, row in attributes.items()}
    expect = 3
    texts = [None] * TEXTS
    texts[0:3] = ['ERROR TEXT (ENGLISH)', 'Data not available', 'Unknown']
    for names, kind, base, values in blocks:
        if base != expect:
            raise TableError('block %s starts at %d, not %d' % (','.join(names), base, expect))
        expect = base + len(values)
        texts[base:expect] = values
        for name in names:
            row = attributes[by_name[name]]
            if row['type'] != kind or row['type'] not in 'EL':
                raise TableError('%s is not of type %s' % (name, kind))
            row['word'] = base
    if expect != FIRST_CLASS_TEXT:
        raise TableError('the value texts end at %d, not %d' % (expect, FIRST_CLASS_TEXT))
    texts[TEXTS - 2:] = ['Unknown code', 'UNKNOWN S57 CODE']
    for code, row in attributes.items():
        if row['type'] in 'EL' and row['word'] == 0:
            raise TableError('%s has no value texts' % row['acronym'])
        if row['type'] not in 'EL' + NUMERIC and (row['unit'] or row['kind'] or row['word']):
            raise TableError('%s carries numbers its type does not use' % row['acronym'])
    return texts


def c_string(text):
    """A C++ literal of the text in ISO 8859-1; an escaped byte ends its piece,
    so that a following letter is not read as part of the escape."""
    out, piece = [], ''
    for ch in text.encode('latin-1'):
        if ch < 0x20 or ch > 0x7E:
            out.append(piece + '\\x%02X' % ch)
            piece = ''
        elif ch in (0x22, 0x5C):
            piece += '\\' + chr(ch)
        else:
            piece += chr(ch)
    out.append(piece)
    return ' '.join('"%s"' % p for p in out if p or len(out) == 1)


def write(out, attributes, classes, lists, texts):
    codes = {row['acronym']: code for code, row in attributes.items()}
    w = []
    w.append('// Generated by tools/ch2tables/ch2tables.py from CHARTLIB/tables and the S-57')
    w.append('// object catalogue of gdal-data. Do not edit.')
    w.append('#include "CHARTLIB/ch2_tables.h"')
    w.append('')
    w.append('const S57ATTRIBUTEROW2 sglS57AttributeEncodingTable[CH2_ATTRIBUTE_ROWS] = {')
    w.append('    {{0}, 0, 0, 0, 0, 0, 0},')
    for code in range(1, ATTRIBUTE_ROWS - 1):
        r = attributes[code]
        w.append('    {"%s", %d, \'%s\', %d, %d, 0, %d},' % (r['acronym'], code, r['type'], r['unit'], r['kind'],
                                                          r['word']))
    w.append('    {{0}, 0, 0, 0, 0, 0, 0},')
    w.append('};')
    w.append('')
    w.append('const S57OBJECTCLASSROW2 sglS57ObjectClassTable[CH2_OBJECT_CLASS_ROWS] = {')
    for code in range(CLASS_ROWS):
        name = classes.get(code, 'undef ')
        listed = ', '.join(str(codes[a]) for a in lists.get(code, []))
        w.append("    {{%s}, {%s}},  // %d" % (', '.join("'%s'" % c for c in name), listed, code))
    w.append('};')
    w.append('')
    w.append('const char *const cglSystemTextResourcesEnglish[CH2_ENGLISH_TEXTS] = {')
    for i, text in enumerate(texts):
        w.append('    %s,  // %d' % ('nullptr' if text is None else c_string(text), i))
    w.append('};')
    write_lines(out, w)


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--tables', required=True)
    p.add_argument('--catalogue', required=True)
    p.add_argument('--out', required=True)
    a = p.parse_args()
    t = lambda name: os.path.join(a.tables, name)
    try:
        attributes = read_attributes(t('attributes.txt'))
        classes = read_classes(t('classes.txt'))
        blocks = read_value_texts(t('value_texts.txt'))
        catalogue_classes, catalogue_attributes, expected = read_catalogue(a.catalogue)
        check_catalogue(attributes, catalogue_attributes, blocks, expected)
        texts = text_bases(attributes, blocks)
        rules, every = read_rules(t('rule_attributes.txt'))
        codes = {row['acronym'] for row in attributes.values()}
        lists = class_lists(classes, read_lists(t('class_lists.txt')), rules, every, catalogue_classes, codes)
        write(a.out, attributes, classes, lists, texts)
    except (TableError, OSError, KeyError, ValueError) as e:
        print('ch2tables: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
