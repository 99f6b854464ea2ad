#!/usr/bin/python3
"""kennfix-batch on workbooks made by openpyxl and by LibreOffice: the same
result as for the same list in CSV, each cell's reading and each refusal.

  workbook_test.py KENNFIX_BATCH SOFFICE

Every workbook is made here, in a temporary folder: by openpyxl, by
LibreOffice headless converting it (its own writer, with the values of
formulas stored), and by hand where a workbook must be hostile.
"""

import datetime
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

import openpyxl
from openpyxl.utils.datetime import CALENDAR_MAC_1904

PROGRAM = None
SOFFICE = None

HEADER = ["Personalnummer", "Familienname", "Vorname", "Geburtsdatum", "Abteilung"]
PEOPLE = [
    [1001, "Müller", "Hans", datetime.date(1980, 2, 1), "Lohn"],
    [1002, "Schön-Schulze", "José María", datetime.date(1952, 2, 28), "Lohn; Gehalt"],
    [1003, "Weiß", "Zoë", datetime.date(1985, 3, 12), "Personal"],
    [1004, "Łukasiewicz", "Åsa", datetime.date(1900, 3, 1), "„Büro“"],
    [1005, "von Otto", "Eva", datetime.date(2000, 2, 29), ""],
]


def csv_of(rows):
    """The list as a CSV list, as the workbook's cells read: dates TT.MM.JJJJ."""
    def text(value):
        if isinstance(value, datetime.date):
            return value.strftime("%d.%m.%Y")
        value = str(value)
        return '"' + value.replace('"', '""') + '"' if any(c in value for c in ';"\n') else value
    return "".join(";".join(text(v) for v in row) + "\r\n" for row in rows).encode()


def make_workbook(path, rows, sheets=(), epoch=None, formats=None):
    workbook = openpyxl.Workbook()
    if epoch is not None:
        workbook.epoch = epoch
    sheet = workbook.active
    sheet.title = "Personal"
    for row in rows:
        sheet.append(row)
    for (row, column), number_format in (formats or {}).items():
        sheet.cell(row=row, column=column).number_format = number_format
    for name, other in sheets:
        extra = workbook.create_sheet(name)
        for row in other:
            extra.append(row)
    workbook.save(path)


def rewrite_zip(source, target, change):
    """Copies a zip, entry by entry through change(name, bytes) -> bytes or None (left out)."""
    with zipfile.ZipFile(source) as zin, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as zout:
        for item in zin.infolist():
            data = change(item.filename, zin.read(item.filename))
            if data is not None:
                zout.writestr(item.filename, data)


def sheet_xml(rows_xml):
    return ('<?xml version="1.0" encoding="UTF-8"?>'
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            f'<sheetData>{rows_xml}</sheetData></worksheet>').encode()


class Workbooks(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="kennfix-workbooks-")
        self.dir = self.folder.name

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_batch(self, *args):
        return subprocess.run([PROGRAM, *args, "--year", "2026"], capture_output=True, timeout=120)

    def result(self, workbook, *options):
        out = self.path("ergebnis.csv")
        if os.path.exists(out):
            os.remove(out)
        done = self.run_batch(workbook, out, *options)
        self.assertIn(done.returncode, (0, 1), done.stderr.decode())
        with open(out, "rb") as f:
            return f.read()

    def csv_result(self, rows):
        source = self.path("liste.csv")
        with open(source, "wb") as f:
            f.write(csv_of(rows))
        return self.result(source)

    def fehler(self, workbook):
        """Each data row's Fehler, the last column."""
        lines = self.result(workbook).decode().split("\r\n")[1:-1]
        return [line.rsplit(";", 1)[1] for line in lines]

    def refused(self, workbook, *options, output="ergebnis.csv"):
        out = self.path(output)
        if os.path.exists(out):
            os.remove(out)
        done = self.run_batch(workbook, out, *options)
        self.assertEqual(done.returncode, 2, done.stderr.decode())
        self.assertFalse(os.path.exists(out), "nothing is written for a refused workbook")
        self.assertEqual(os.listdir(self.dir).count(output), 0)
        return done.stderr.decode()

    def libreoffice(self, source, extension):
        """The workbook as LibreOffice writes it, in its own folder."""
        target = os.path.join(self.dir, "lo")
        done = subprocess.run([SOFFICE, f"-env:UserInstallation=file://{self.dir}/lo-profile", "--headless",
                               "--convert-to", extension, "--outdir", target, source],
                              capture_output=True, timeout=300)
        converted = os.path.join(target, os.path.splitext(os.path.basename(source))[0] + "." + extension)
        self.assertTrue(os.path.exists(converted), done.stderr.decode() + done.stdout.decode())
        return converted

    def test_same_result_as_the_list_in_csv(self):
        rows = [HEADER] + PEOPLE
        expected = self.csv_result(rows)
        workbook = self.path("personal.xlsx")
        make_workbook(workbook, rows, sheets=[("Andere", [["Familienname"], ["nicht diese"]])])
        self.assertEqual(self.result(workbook), expected)
        # The same list in the 1904 date system.
        make_workbook(self.path("mac.xlsx"), rows, epoch=CALENDAR_MAC_1904)
        self.assertEqual(self.result(self.path("mac.xlsx")), expected)
        # And as LibreOffice writes it: its shared strings and styles.
        self.assertEqual(self.result(self.libreoffice(workbook, "xlsx")), expected)

    def test_the_sheet_by_name(self):
        other = [["Familienname", "Vorname", "Geburtsdatum"], ["Lüdtke", "Jürgen", datetime.date(1950, 1, 1)]]
        workbook = self.path("zwei.xlsx")
        make_workbook(workbook, [HEADER] + PEOPLE, sheets=[("Aushilfen", other)])
        self.assertEqual(self.result(workbook, "--sheet", "Aushilfen"), self.csv_result(other))
        message = self.refused(workbook, "--sheet", "Gibt es nicht")
        self.assertIn("kein Blatt „Gibt es nicht“; ihre Blätter: „Personal“, „Aushilfen“", message)
        source = self.path("liste.csv")
        with open(source, "wb") as f:
            f.write(csv_of([HEADER]))
        self.assertIn("keine Arbeitsmappe", self.refused(source, "--sheet", "Personal"))

    def test_formulas_with_values_stored_by_libreoffice(self):
        rows = [HEADER, [1, '="Mül"&"ler"', "Hans", "=DATE(1980;2;1)", "Lohn"]]
        workbook = self.path("formeln.xlsx")
        make_workbook(workbook, [HEADER, [1, '="Mül"&"ler"', "Hans", "=DATE(1980,2,1)", "Lohn"]],
                      formats={(2, 4): "DD.MM.YYYY"})
        # openpyxl stores no values: the row is refused, with the reason.
        self.assertEqual(self.fehler(workbook), ["Spalte „Familienname“: Formel ohne gespeicherten Wert "
                                                 "(die Arbeitsmappe in der Tabellenkalkulation neu berechnen "
                                                 "und speichern)"])
        # LibreOffice computes and stores them: the values count.
        del rows
        expected = self.csv_result([HEADER, [1, "Müller", "Hans", datetime.date(1980, 2, 1), "Lohn"]])
        self.assertEqual(self.result(self.libreoffice(workbook, "xlsx")), expected)

    def test_dates_that_are_refused_row_by_row(self):
        rows = [HEADER,
                [1, "Meier", "Li", 30000, ""],                                   # no date format
                [2, "Meier", "Li", datetime.datetime(1961, 7, 3, 12, 30), ""],   # a time of day
                [3, "Meier", "Li", 60, ""],                                      # 29.02.1900
                [4, "Meier", "Li", 0, ""],                                       # before 1900
                [5, "Meier", "Li", 61, ""],                                      # 01.03.1900
                [6, "Meier", "Li", "03.07.61", ""],                              # text: as in CSV
                [7, "Meier", "Li", "3.7.1961 12:00", ""]]
        formats = {(r, 4): "DD.MM.YYYY" for r in (4, 5, 6)}
        workbook = self.path("daten.xlsx")
        make_workbook(workbook, rows, formats=formats)
        self.assertEqual(self.fehler(workbook), [
            "Geburtsdatum ist eine Zahl ohne Datumsformat: „30000“",
            "Geburtsdatum enthält eine Uhrzeit: „03.07.1961 12:30“",
            "Geburtsdatum 29.02.1900 gibt es nicht (die Tabellenkalkulation zählt ihn dennoch)",
            "Geburtsdatum liegt vor dem 01.01.1900 (Zahl „0“)",
            "",
            "",
            "Geburtsdatum ungültig: „3.7.1961 12:00“",
        ])
        self.assertIn(b"\r\n5;Meier;Li;01.03.1900;", self.result(workbook))

    def test_inline_and_rich_text(self):
        workbook = self.path("text.xlsx")
        make_workbook(workbook, [HEADER, PEOPLE[0]])
        rows = ('<row r="1"><c r="A1" t="inlineStr"><is><t>Familienname</t></is></c>'
                '<c r="B1" t="inlineStr"><is><t>Vorname</t></is></c>'
                '<c r="C1" t="inlineStr"><is><t>Geburtsdatum</t></is></c></row>'
                '<row r="3"><c r="A3" t="inlineStr"><is><r><rPr><b/></rPr><t>Mül</t></r><r><t>ler</t></r>'
                '<rPh sb="0" eb="1"><t>ミュ</t></rPh></is></c>'
                '<c r="B3" t="str"><f>"Hans"</f><v>Hans</v></c><c r="C3" t="inlineStr"><is><t>01.02.80</t></is></c></row>')
        hand = self.path("hand.xlsx")
        rewrite_zip(workbook, hand, lambda name, data: sheet_xml(rows) if name == "xl/worksheets/sheet1.xml" else data)
        expected = self.csv_result([["Familienname", "Vorname", "Geburtsdatum"], [], ["Müller", "Hans", "01.02.80"]])
        self.assertEqual(self.result(hand), expected)

    def test_what_is_no_workbook_gets_a_message(self):
        workbook = self.path("personal.xlsx")
        make_workbook(workbook, [HEADER] + PEOPLE)
        with open(workbook, "rb") as f:
            good = f.read()

        def write(name, data):
            with open(self.path(name), "wb") as f:
                f.write(data)
            return self.path(name)

        cases = {
            "alt.xls": (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + bytes(2000), "alten Excel-Format (.xls)"),
            "kaputt.xlsx": (good[: len(good) // 2], "beschädigt"),
            "leer.xlsx": (None, "leer"),
            "kein.xlsx": (None, "keine Arbeitsmappe"),
            "verschluesselt.xlsx": (None, "Kennwort verschlüsselt"),
        }
        make_workbook(self.path("leer.xlsx"), [])
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as z:
            z.writestr("notiz.txt", "nur Text")
        write("kein.xlsx", buffer.getvalue())
        # Bit 0 of the flags, in the local header and the central directory.
        encrypted = bytearray(good)
        for signature, offset in ((b"PK\x03\x04", 6), (b"PK\x01\x02", 8)):
            at = encrypted.find(signature)
            while at >= 0:
                encrypted[at + offset] |= 1
                at = encrypted.find(signature, at + 4)
        write("verschluesselt.xlsx", bytes(encrypted))
        for name, (data, text) in cases.items():
            with self.subTest(name):
                path = write(name, data) if data is not None else self.path(name)
                self.assertIn(text, self.refused(path))
        # OpenDocument, as LibreOffice writes it.
        self.assertIn("OpenDocument-Tabellen (.ods)", self.refused(self.libreoffice(workbook, "ods")))
        # A workbook asked for as the output is refused before anything is written.
        self.assertIn("nur als CSV", self.refused(workbook, output="ergebnis.xlsx"))

    def test_hostile_workbooks(self):
        workbook = self.path("personal.xlsx")
        make_workbook(workbook, [HEADER] + PEOPLE)
        sheet = "xl/worksheets/sheet1.xml"

        def variant(name, change, extra=()):
            target = self.path(name)
            rewrite_zip(workbook, target, change)
            if extra:
                with zipfile.ZipFile(target, "a", zipfile.ZIP_DEFLATED) as z:
                    for entry, data in extra:
                        z.writestr(entry, data)
            return target

        keep = lambda name, data: data  # noqa: E731
        bomb = variant("bombe.xlsx", lambda name, data: data + b" " * (64 << 20) if name == sheet else data)
        doctype = variant("doctype.xlsx", lambda name, data: data.replace(
            b"<worksheet", b'<!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]><worksheet', 1)
            if name == sheet else data)
        external = variant("xxe.xlsx", lambda name, data: data.replace(
            b"<worksheet", b'<!DOCTYPE w [<!ENTITY x SYSTEM "file:///etc/passwd">]><worksheet', 1)
            if name == sheet else data)
        climbing = variant("pfad.xlsx", keep, extra=[("../../etc/kennfix", "x")])
        many = variant("viele.xlsx", keep, extra=[(f"x/{i}", "") for i in range(10_001)])
        far = variant("weit.xlsx", lambda name, data: sheet_xml(
            '<row r="1048577"><c r="A1048577" t="inlineStr"><is><t>x</t></is></c></row>') if name == sheet else data)
        wide = variant("breit.xlsx", lambda name, data: sheet_xml(
            '<row r="1"><c r="XFE1" t="inlineStr"><is><t>x</t></is></c></row>') if name == sheet else data)
        # Declared larger than any sheet: the central directory says 3.9 GB.
        with open(workbook, "rb") as f:
            declared = bytearray(f.read())
        at = declared.find(b"PK\x01\x02" + bytes(0))
        while at >= 0:
            name_length = struct.unpack_from("<H", declared, at + 28)[0]
            if declared[at + 46:at + 46 + name_length] == sheet.encode():
                struct.pack_into("<I", declared, at + 24, 0xF0000000)
            at = declared.find(b"PK\x01\x02", at + 4)
        with open(self.path("gross.xlsx"), "wb") as f:
            f.write(declared)
        cases = [
            (bomb, "ZIP-Bombe"), (self.path("gross.xlsx"), "ZIP-Bombe"), (doctype, "DOCTYPE"), (external, "DOCTYPE"),
            (climbing, "hinausführt"), (many, "mehr als 10.000 Einträge"), (far, "1.048.576"), (wide, "16.384"),
        ]
        for path, text in cases:
            with self.subTest(os.path.basename(path)):
                self.assertIn(text, self.refused(path))


if __name__ == "__main__":
    PROGRAM, SOFFICE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
