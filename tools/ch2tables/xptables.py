#!/usr/bin/env python3
"""Writes the object-text engine's word and code tables as a C++ source.

xptables.py --tables DIR --out FILE.cpp

DIR holds the chart engine's table sources: attributes.txt and
value_texts.txt (shared with ch2tables.py), classes.txt, and the catalogue of
the object descriptions in UTF-8: xp_words.txt (the phrase words),
xp_attribute_names.txt, xp_system_texts.txt, xp_unit_labels.txt and
xp_point_layers.txt. Every text becomes ISO 8859-1 bytes (a character outside
ISO 8859-1 fails the build); a language without its own text takes the
English one, which among the phrase words only those that nothing reads may
do.

The code tables are made from the system texts' keys: the text numbers of
the enumerated and list attributes (codes 1 to 226) run in blocks from 3 on,
in the order of value_texts.txt, one number per value up to the highest value
that has a row; the class descriptions follow at 1,332 + 2c (classes below
200) and 1,252 + 2c (from 200 on). Any inconsistency fails the build.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ch2tables  # noqa: E402

LANGUAGES = ['en', 'fr', 'es', 'de', 'it']
NAMES = {'en': 'English', 'fr': 'French', 'es': 'Spanish', 'de': 'German', 'it': 'Italian'}
WORDS = 198
# The phrase words that no constructor reads: the English text serves.
UNREAD_WORDS = {2, 143, 144, 145, 146, 147, 148, 149, 198}
WORD_BYTES = 49
ATTRIBUTE_NAMES = 228
SYSTEM_TEXTS = 1512
CODES = 1686
ATTRIBUTE_ROWS = 261
LAST_ATTRIBUTE = 226
FIRST_VALUE_TEXT = 3
FIRST_CLASS_TEXT = 1332
UNIT_LABELS = 13

ROW = re.compile(r'^(\d+)\s+(.*?)\s*"(.*)"$')
OTHER = re.compile(r'^=\s+([a-z]{2})\s+"(.*)"$')


class TableError(Exception):
    pass


def latin1(path, n, text):
    """The text, when every character of it is one of ISO 8859-1."""
    for c in text:
        if ord(c) > 0xFF:
            raise TableError('%s:%d: "%s" has %s (U+%04X), a character outside ISO 8859-1' % (path, n, text, c, ord(c)))
    return text


def read_rows(path, count):
    """[(key, {language: text})] for rows 1 to count, in order."""
    rows = []
    for n, line in ch2tables.lines(path):
        other = OTHER.match(line)
        if other:
            language, text = other.groups()
            if not rows or language not in LANGUAGES[1:] or language in rows[-1][1]:
                raise TableError('%s:%d: a language line belongs under a row, once per language' % (path, n))
            rows[-1][1][language] = latin1(path, n, text)
            continue
        row = ROW.match(line)
        if not row or int(row.group(1)) != len(rows) + 1:
            raise TableError('%s:%d: not row %d' % (path, n, len(rows) + 1))
        rows.append((row.group(2), {'en': latin1(path, n, row.group(3))}))
    if len(rows) != count:
        raise TableError('%s: %d rows, not %d' % (path, len(rows), count))
    return rows


def check_words(path, words):
    """Every phrase word that the constructors read is given in each language
    (the rows nothing reads keep the English text), and no word is longer
    than the 49 bytes a constructor copies."""
    for number, (_, texts) in enumerate(words, 1):
        missing = [language for language in LANGUAGES if language not in texts]
        if number not in UNREAD_WORDS and missing:
            raise TableError('%s: word %d has no text in %s' % (path, number, ', '.join(missing)))
        if number in UNREAD_WORDS and len(texts) > 1:
            raise TableError('%s: word %d is read by nothing and keeps the English text' % (path, number))
        for language, text in texts.items():
            if len(text.encode('latin-1')) > WORD_BYTES:
                raise TableError('%s: word %d in %s is longer than %d bytes' % (path, number, language, WORD_BYTES))


def language_table(rows, language):
    return [texts.get(language, texts['en']) for _, texts in rows]


def code_tables(attributes, blocks, classes, system_rows):
    """The first text number of each attribute code, xp_SystemTextResourcesLL."""
    by_name = {row['acronym']: code for code, row in attributes.items()}
    class_codes = {name: code for code, name in classes.items()}
    class_codes['0'] = 0
    value_rows, class_rows = {}, {}
    for number, (key, _) in enumerate(system_rows, 1):
        parts = key.split()
        if key == '-':
            continue
        if len(parts) == 2 and parts[0] == 'class' and parts[1] in class_codes:
            if class_codes[parts[1]] in class_rows:
                raise TableError('system text %d: class %s named twice' % (number, parts[1]))
            class_rows[class_codes[parts[1]]] = number
        elif len(parts) == 2 and parts[0] in by_name and parts[1].isdigit() and int(parts[1]) >= 1:
            code = by_name[parts[0]]
            if code > LAST_ATTRIBUTE or attributes[code]['type'] not in 'EL':
                raise TableError('system text %d: %s is no enumerated or list attribute' % (number, parts[0]))
            value_rows.setdefault(parts[0], {})
            if int(parts[1]) in value_rows[parts[0]]:
                raise TableError('system text %d: %s named twice' % (number, key))
            value_rows[parts[0]][int(parts[1])] = number
        else:
            raise TableError('system text %d: unknown key "%s"' % (number, key))

    first = {code: 0 for code in attributes}
    codes = [0] * CODES
    codes[0:3] = [1, 2, 3]
    number = FIRST_VALUE_TEXT
    for names, _, _, _ in blocks:
        rows = {}
        for name in names:
            if by_name[name] <= LAST_ATTRIBUTE:
                if rows and value_rows.get(name):
                    raise TableError('%s shares its block but has rows of its own' % name)
                rows = rows or value_rows.pop(name, {})
        if not rows:
            continue
        for name in names:
            if by_name[name] <= LAST_ATTRIBUTE:
                first[by_name[name]] = number
        for value, row in rows.items():
            codes[number + value - 1] = row
        number += max(rows)
    if value_rows:
        raise TableError('value rows of attributes without a block: %s' % ', '.join(sorted(value_rows)))
    if number > FIRST_CLASS_TEXT:
        raise TableError('the value texts take numbers up to %d, past %d' % (number - 1, FIRST_CLASS_TEXT - 1))
    for code, row in class_rows.items():
        base = FIRST_CLASS_TEXT + 2 * code if code < 200 else 1252 + 2 * code
        if base + 1 >= CODES:
            raise TableError('class %d lies beyond the code table' % code)
        codes[base] = codes[base + 1] = row
    return first, codes


def read_simple(path, count):
    """{number: text} of "N "TEXT"" lines, numbers 0 to count - 1."""
    out = {}
    for n, line in ch2tables.lines(path):
        row = ROW.match(line)
        if not row or row.group(2) or int(row.group(1)) != len(out):
            raise TableError('%s:%d: not entry %d' % (path, n, len(out)))
        out[len(out)] = latin1(path, n, row.group(3))
    if len(out) != count:
        raise TableError('%s: %d entries, not %d' % (path, len(out), count))
    return [out[i] for i in range(count)]


def read_point_layers(path, classes):
    by_name = {name: code for code, name in classes.items()}
    layers = [255] * 256
    for n, line in ch2tables.lines(path):
        parts = line.split()
        if len(parts) != 2 or parts[0] not in by_name or not parts[1].isdigit() or int(parts[1]) % 4 != 0:
            raise TableError('%s:%d: "CLASS CODE" with a point layer code' % (path, n))
        layers[by_name[parts[0]]] = int(parts[1])
    return layers


class Pool:
    """Every distinct text once, as a named array."""

    def __init__(self):
        self.names, self.lines = {}, []

    def name(self, text):
        if text not in self.names:
            self.names[text] = 'kText%d' % len(self.names)
            self.lines.append('const char %s[] = %s;' % (self.names[text], ch2tables.c_string(text)))
        return self.names[text]


def write(out, words, attribute_names, system_texts, units, attributes, first, codes, layers):
    pool = Pool()
    body = []

    def table(kind, name, texts):
        body.append('%s %s[%d] = {' % (kind, name, len(texts)))
        for i, text in enumerate(texts):
            body.append('    %s,  // %d' % (pool.name(text), i + 1))
        body.append('};')
        body.append('')

    for language in LANGUAGES:
        n = NAMES[language]
        table('const char *const', 'xp_%sTable' % n, language_table(words, language))
        table('const char *const', 'xp_%sAttributeTable' % n, language_table(attribute_names, language))
        table('const char *const', 'xp_%sSystemTextResourcesTable' % n, language_table(system_texts, language))
    body.append('const S32 xp_SystemTextResourcesLL[XP_SYSTEM_TEXT_CODES] = {')
    for i in range(0, CODES, 16):
        body.append('    %s,' % ', '.join(str(v) for v in codes[i:i + 16]))
    body.append('};')
    body.append('')
    body.append('const XP_ATTRIBUTEROW xp_sglAttributeEncodingTable[XP_ATTRIBUTE_ROWS] = {')
    for code in range(ATTRIBUTE_ROWS):
        if 1 <= code <= LAST_ATTRIBUTE:
            r = attributes[code]
            body.append('    {"%s", %d, \'%s\', {%d, %d, 0}, %d},' % (r['acronym'], code, r['type'], r['unit'], r['kind'],
                                                                   first[code]))
        else:
            body.append('    {{0}, 0, 0, {0, 0, 0}, 0},  // %d' % code)
    body.append('};')
    body.append('')
    names = [code + 1 if 1 <= code <= LAST_ATTRIBUTE else 1 for code in range(ATTRIBUTE_ROWS)]
    body.append('const U32 LLextendS57AttributeEncodingTextTable[XP_ATTRIBUTE_ROWS] = {')
    for i in range(0, ATTRIBUTE_ROWS, 16):
        body.append('    %s,' % ', '.join(str(v) for v in names[i:i + 16]))
    body.append('};')
    body.append('')
    body.append('const char sPlUnitLabel[XP_UNIT_LABELS][8] = {%s};' % ', '.join(ch2tables.c_string(u) for u in units))
    body.append('')
    body.append('const U8 xp_PointLayerCodes[256] = {')
    for i in range(0, 256, 16):
        body.append('    %s,' % ', '.join(str(v) for v in layers[i:i + 16]))
    body.append('};')
    w = ['// Generated by tools/ch2tables/xptables.py from CHARTLIB/tables. Do not edit.',
         '#include "CHARTLIB/xp_tables.h"', '', 'namespace {', ''] + pool.lines + ['', '}  // namespace', ''] + body
    ch2tables.write_lines(out, w)


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    p.add_argument('--tables', required=True)
    p.add_argument('--out', required=True)
    a = p.parse_args()
    t = lambda name: os.path.join(a.tables, name)
    try:
        attributes = ch2tables.read_attributes(t('attributes.txt'))
        blocks = ch2tables.read_value_texts(t('value_texts.txt'))
        classes = ch2tables.read_classes(t('classes.txt'))
        words = read_rows(t('xp_words.txt'), WORDS)
        check_words(t('xp_words.txt'), words)
        attribute_names = read_rows(t('xp_attribute_names.txt'), ATTRIBUTE_NAMES)
        for number, (key, _) in enumerate(attribute_names, 1):
            wanted = attributes[number - 1]['acronym'] if 2 <= number <= LAST_ATTRIBUTE + 1 else '-'
            if key != wanted:
                raise TableError('attribute name %d is not of %s' % (number, wanted))
        system_texts = read_rows(t('xp_system_texts.txt'), SYSTEM_TEXTS)
        first, codes = code_tables(attributes, blocks, classes, system_texts)
        units = read_simple(t('xp_unit_labels.txt'), UNIT_LABELS)
        for unit in units:
            if len(unit.encode('latin-1')) > 7:
                raise TableError('unit label "%s" is longer than 7 bytes' % unit)
        layers = read_point_layers(t('xp_point_layers.txt'), classes)
        write(a.out, words, attribute_names, system_texts, units, attributes, first, codes, layers)
    except (TableError, ch2tables.TableError, OSError, KeyError, ValueError, UnicodeError) as e:
        print('xptables: %s' % e, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
