#!/usr/bin/env python3
"""The bill of materials (scripts/lib/bom.py) against the build it describes:
made from the linker's record of the programs in a build folder, it lists
what the programs really link with the versions Debian's package database
gives, follows a changed version, and refuses a linked library it cannot
name. With Windows programs, their bill names the static Qt with its exact
Debian source and its bundled code, and the licence texts cover it.

    bom_test.py BOM_PY BUILD VERSION [WINDOWS_PROGRAMS]
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

BOM, BUILD, VERSION = sys.argv[1:4]
WINDOWS = sys.argv[4] if len(sys.argv) > 4 else ""
PROGRAMS = ("kennfix", "kennfix-liste", "kennfix-batch")


def traces(build):
    return [os.path.join(build, "linkmaps", p + ".txt") for p in PROGRAMS
            if os.path.exists(os.path.join(build, "linkmaps", p + ".txt"))]


def bill(*arguments, env=None):
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "bom.json")
        result = subprocess.run([sys.executable, BOM, "--name", "kennfix-test", "--version", VERSION, "--spdx", out]
                                + list(arguments), capture_output=True, text=True, env=env)
        if result.returncode != 0:
            return None, result.stderr
        with open(out, encoding="utf-8") as file:
            return json.load(file), result.stderr


def dpkg(field, package):
    return subprocess.run(["dpkg-query", "-W", "-f=${%s}" % field, package], capture_output=True, text=True,
                          check=True).stdout


def by_name(document):
    return {p["name"]: p for p in document["packages"]}


class LinuxBill(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        arguments = []
        for trace in traces(BUILD):
            arguments += ["--map", trace]
        cls.arguments = arguments + ["--build", BUILD]
        cls.document, errors = bill(*cls.arguments)
        if cls.document is None:
            raise AssertionError(errors)

    def test_describes_kennfix(self):
        self.assertEqual(self.document["spdxVersion"], "SPDX-2.3")
        kennfix = by_name(self.document)["Kennfix"]
        self.assertEqual(self.document["documentDescribes"], [kennfix["SPDXID"]])
        self.assertEqual(kennfix["versionInfo"], VERSION)
        self.assertEqual(kennfix["licenseDeclared"], "GPL-3.0-or-later")
        ids = {p["SPDXID"] for p in self.document["packages"]}
        for relation in self.document["relationships"]:
            self.assertIn(relation["relatedSpdxElement"], ids)

    def test_qt_and_cli11_with_the_versions_installed(self):
        packages = by_name(self.document)
        # Qt is loaded from Debian's libraries; CLI11 is compiled in from its headers.
        self.assertEqual(packages["qt6-base"]["versionInfo"], dpkg("Version", "libqt6core6"))
        self.assertEqual(packages["qt6-base"]["licenseDeclared"] != "", True)
        self.assertEqual(packages["cli11"]["versionInfo"], dpkg("Version", "libcli11-dev"))
        self.assertEqual(packages["cli11"]["licenseDeclared"], "BSD-3-Clause")
        relations = {(r["relatedSpdxElement"], r["relationshipType"]) for r in self.document["relationships"]}
        self.assertIn((packages["cli11"]["SPDXID"], "CONTAINS"), relations)
        self.assertTrue(any(p["name"] == "qt6-base" and (p["SPDXID"], "DEPENDS_ON") in relations
                            for p in self.document["packages"]))

    def test_follows_a_changed_version(self):
        # dpkg-query as a package of another version would answer it.
        with tempfile.TemporaryDirectory() as fake:
            script = os.path.join(fake, "dpkg-query")
            with open(script, "w") as file:
                file.write('#!/bin/sh\n/usr/bin/dpkg-query "$@" | sed "s/ %s\\( \\|$\\)/ 9.9.9-1\\1/g"\n'
                           % dpkg("Version", "libcli11-dev").replace(".", "\\."))
            os.chmod(script, 0o755)
            env = dict(os.environ, PATH=fake + os.pathsep + os.environ["PATH"])
            changed, errors = bill(*self.arguments, env=env)
        self.assertIsNotNone(changed, errors)
        self.assertEqual(by_name(changed)["cli11"]["versionInfo"], "9.9.9-1")

    def test_same_build_same_bill(self):
        again, _ = bill(*self.arguments)
        self.assertEqual(again, self.document)

    def test_refuses_what_it_cannot_name(self):
        with tempfile.TemporaryDirectory() as work:
            trace = os.path.join(work, "trace.txt")
            with open(trace, "w") as file:
                file.write("/opt/fremd/libgeheim.a(geheim.o)\n")
            document, errors = bill("--map", trace)
        self.assertIsNone(document)
        self.assertIn("/opt/fremd/libgeheim.a", errors)


@unittest.skipUnless(WINDOWS, "no Windows programs given")
class WindowsBill(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(WINDOWS, "kennfix-%s-windows.spdx.json" % VERSION), encoding="utf-8") as file:
            self.document = json.load(file)
        with open(os.path.join(WINDOWS, "Lizenzen.txt"), encoding="utf-8") as file:
            self.licences = file.read()

    def test_names_the_static_qt_and_its_source(self):
        packages = by_name(self.document)
        for module in ("Qt6Core", "Qt6Gui", "Qt6Widgets", "Qt6PrintSupport", "qwindows"):
            self.assertIn(module, packages)
        core = packages["Qt6Core"]
        self.assertEqual(core["versionInfo"], "6.4.2")
        self.assertIn("6.4.2+dfsg-10", core["comment"])
        self.assertIn("6.4.2+dfsg-10", self.licences)
        self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", self.licences)
        self.assertIn("snapshot.debian.org/package/qt6-base/6.4.2+dfsg-10", self.licences)

    def test_names_the_runtimes_and_the_bundled_code(self):
        packages = by_name(self.document)
        self.assertIn("mingw-w64", packages)
        self.assertTrue(any(name.startswith("gcc-mingw-w64") for name in packages), list(packages))
        self.assertIn("cli11", packages)
        # Qt's own copy of HarfBuzz shapes every text; each bundled library
        # listed has its licence in Lizenzen.txt.
        self.assertTrue(any(name.startswith("HarfBuzz") for name in packages), list(packages))
        for package in self.document["packages"]:
            if "Bundled in Qt" in package.get("comment", ""):
                self.assertIn(package["name"], self.licences)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
