#!/usr/bin/env python3
"""The bill of materials of a release file (SPDX 2.3, JSON), and the licence
texts of what is linked into it, made from what the build really used:

- the linker's record of its programs (--trace, cmake/bom.cmake): every
  library and archive member the linker took, static or shared;
- ninja's record of the headers each of the programs' objects read
  (.ninja_deps in the build folder): libraries made of headers only, such
  as CLI11, are compiled in without being linked;
- Debian's package database for whatever lies in a package (its name,
  version, source package and copyright file);
- for the Windows programs, the notes kept beside the static Qt
  (scripts/lib/windows.sh): the exact Debian source that was built, Qt's own
  attribution files of its bundled third-party code, and their licences.
  A bundled library is listed when an object made from its sources was
  linked.

    bom.py --name FILE [--file PATH] --version V [--map MAP]... [--build DIR]
           [--qt-notes DIR --qt-prefix DIR] [--spdx OUT.json] [--licences OUT.txt]

The document's creation time is the release's (SOURCE_DATE_EPOCH), so that
the same build gives the same bill.
"""
import argparse
import datetime
import functools
import hashlib
import json
import os
import re
import struct
import subprocess
import sys
import uuid
from collections import OrderedDict

SOURCE = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))

KENNFIX_NAMESPACE = uuid.UUID("516a57fd-0c5f-4fc7-8058-41886e34603d")

# archive(member), in GNU ld's map (a path relative to the build folder for
# our own libraries) and in wasm-ld's trace; the shared libraries and
# single objects (the C runtime's start files) GNU ld loads, and that
# wasm-ld traces.
ARCHIVE_MEMBER = re.compile(r"((?:/|[\w.+-]+/)[^\s()]*\.(?:a|lib))\(([^()\s]+)\)")
LOADED = re.compile(r"^(?:LOAD\s+)?(/\S+\.(?:so(?:\.[0-9.]+)?|o|obj))$", re.M)
SHARED = re.compile(r".*\.so(?:\.[0-9.]+)?$")


def linked_files(maps, build):
    """{absolute path of a library or object: set of archive members taken}."""
    used = {}
    for path in maps:
        with open(path, encoding="utf-8", errors="replace") as file:
            text = file.read()
        for archive, member in ARCHIVE_MEMBER.findall(text):
            if not os.path.isabs(archive):
                if not build:
                    continue
                archive = os.path.join(build, archive)
            used.setdefault(os.path.realpath(archive), set()).add(member)
        for loaded in LOADED.findall(text):
            used.setdefault(os.path.realpath(loaded), set())
    return used


def ninja_deps(build):
    """{object: [headers]} from ninja's record of what each compilation read
    (.ninja_deps, format 4), read without ninja: a ninja that reads it may
    cut off a record that a running build is still writing."""
    with open(os.path.join(build, ".ninja_deps"), "rb") as file:
        data = file.read()
    if not data.startswith(b"# ninjadeps\n") or struct.unpack_from("<i", data, 12)[0] != 4:
        sys.exit("bom.py: %s/.ninja_deps is not ninja's format 4" % build)
    paths, deps, at = [], {}, 16
    while at + 4 <= len(data):
        (size,) = struct.unpack_from("<I", data, at)
        is_deps, size = size >> 31, size & 0x7FFFFFFF
        record = data[at + 4:at + 4 + size]
        if len(record) < size:
            break  # a record still being written
        if is_deps:
            out = struct.unpack_from("<i", record, 0)[0]
            ids = struct.unpack_from("<%di" % ((size - 12) // 4), record, 12)
            deps[out] = ids
        else:
            paths.append(record[:-4].rstrip(b"\0").decode("utf-8", "replace"))
        at += 4 + size
    return {paths[out]: [paths[i] for i in ids if i < len(paths)] for out, ids in deps.items() if out < len(paths)}


def headers_read(build, maps, used):
    """The headers that the programs' own objects read, by the build's own
    dependency records: the objects named in the traces, and the members
    taken from our own libraries."""
    if not build:
        return set()
    build = os.path.realpath(build)
    direct = set()
    for path in maps:
        with open(path, encoding="utf-8", errors="replace") as file:
            direct.update(os.path.normpath(p) for p in
                          re.findall(r"((?:[\w.+-]+/)*CMakeFiles/[^\s()]+\.(?:obj|o)(?![\w.]))", file.read()))
    ours = {(os.path.basename(archive), member) for archive, members in used.items()
            if archive.startswith(build + "/") for member in members}
    headers = set()
    for name, read_by in ninja_deps(build).items():
        library = re.search(r"CMakeFiles/([^/]+)\.dir/(?:.*/)?([^/]+)$", name)
        if os.path.normpath(name) in direct or (library and ("lib%s.a" % library.group(1), library.group(2)) in ours):
            headers.update(os.path.realpath(h) for h in read_by if os.path.isabs(h))
    # Our own headers, in the sources and the build folder, are Kennfix's.
    return {h for h in headers if not h.startswith((SOURCE + "/", build + "/"))}


_owners = None


def dpkg_owner(path):
    """The packages that install `path`, by dpkg's own lists of each
    package's files (dpkg-query -S matches patterns, far too slowly for a
    thousand headers). usrmerge keeps /lib's files under /lib in them, so
    /usr/lib/x is looked up as /lib/x too."""
    global _owners
    if _owners is None:
        _owners = {}
        info = "/var/lib/dpkg/info"
        for name in os.listdir(info):
            if name.endswith(".list"):
                package = name[:-len(".list")].split(":")[0]
                with open(os.path.join(info, name), encoding="utf-8", errors="replace") as file:
                    for line in file:
                        _owners.setdefault(line.rstrip("\n"), []).append(package)
    owners = _owners.get(path) or []
    if not owners and re.match(r"/usr/(lib|lib64|bin|sbin)/", path):
        owners = _owners.get(path[4:]) or []
    return owners


def debian_package(path, cache={}):
    """(binary package, version, source package, source version) owning
    path, or None. A file that a package's tool made after installing (an
    emscripten library built at first use, in emscripten's cache) belongs to
    the package that owns its folder alone."""
    if path in cache:
        return cache[path]
    owners = dpkg_owner(path) or copied_from(path)
    folder = os.path.dirname(path)
    while not owners and folder.startswith("/usr/") and folder.count("/") > 3:
        owners = dpkg_owner(folder)
        owners = owners if len(owners) == 1 else []
        folder = os.path.dirname(folder)
    cache[path] = package_versions(owners[0]) if owners else None
    return cache[path]


def copied_from(path):
    """The package whose files were copied to a folder of their own (the
    Windows build's CLI11, scripts/lib/windows.sh), as the folder's
    .debian-package names it."""
    folder = os.path.dirname(path)
    while folder not in ("/", ""):
        marker = os.path.join(folder, ".debian-package")
        if os.path.isfile(marker):
            return [read(marker).strip()]
        folder = os.path.dirname(folder)
    return []


@functools.lru_cache(maxsize=None)
def package_versions(package):
    """(package, version, source package, source version) of an installed package."""
    query = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version} ${source:Package} ${source:Version}", package],
                           capture_output=True, text=True, check=True)
    return tuple(query.stdout.split())


def declared_licence(package):
    """The licence of "Files: *" in the package's DEP-5 copyright file, or NOASSERTION."""
    try:
        with open("/usr/share/doc/%s/copyright" % package, encoding="utf-8", errors="replace") as file:
            text = file.read()
    except OSError:
        return "NOASSERTION"
    match = re.search(r"^Files:\s*\*\s*$(?:\n(?!\n).*)*?\nLicense:\s*(\S[^\n]*)", text, re.M)
    if not match:
        return "NOASSERTION"
    # Debian's short names are close to SPDX's; what is not an SPDX
    # expression becomes a LicenseRef.
    licence = match.group(1).strip()
    return spdx_expression(licence)


def spdx_expression(licence):
    known = {"GPL-3+": "GPL-3.0-or-later", "GPL-2+": "GPL-2.0-or-later", "LGPL-3": "LGPL-3.0-only",
             "LGPL-2.1+": "LGPL-2.1-or-later", "BSD-3-clause": "BSD-3-Clause", "BSD-2-clause": "BSD-2-Clause",
             "Expat": "MIT", "zlib": "Zlib", "Apache-2.0": "Apache-2.0", "MIT": "MIT"}
    parts = re.split(r"\s+(or|and|with)\s+", licence, flags=re.I)
    out = []
    for i, part in enumerate(parts):
        if i % 2:
            out.append(part.upper())
        else:
            out.append(known.get(part, "LicenseRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", part)))
    return " ".join(out)


class Bill:
    def __init__(self, name, version):
        self.name = name
        self.version = version
        self.packages = OrderedDict()   # SPDXID: package
        self.relationships = []
        self.licence_texts = OrderedDict()  # title: text
        self.extracted = {}

    def add(self, key, name, version, licence, supplier, comment, purl=None, relation="CONTAINS"):
        spdxid = "SPDXRef-" + re.sub(r"[^A-Za-z0-9.-]", "-", key)
        if spdxid in self.packages:
            return spdxid
        package = OrderedDict([
            ("SPDXID", spdxid), ("name", name), ("versionInfo", version), ("supplier", supplier),
            ("downloadLocation", "NOASSERTION"), ("filesAnalyzed", False),
            ("licenseConcluded", "NOASSERTION"), ("licenseDeclared", licence),
            ("copyrightText", "NOASSERTION"), ("comment", comment)])
        if purl:
            package["externalRefs"] = [OrderedDict([("referenceCategory", "PACKAGE-MANAGER"),
                                                    ("referenceType", "purl"), ("referenceLocator", purl)])]
        self.packages[spdxid] = package
        self.relationships.append(("SPDXRef-Kennfix", relation, spdxid))
        for ref in re.findall(r"LicenseRef-[A-Za-z0-9.-]+", licence):
            self.extracted.setdefault(ref, "See the licence texts shipped with Kennfix.")
        return spdxid

    def document(self, file_path, epoch):
        created = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
        kennfix = OrderedDict([
            ("SPDXID", "SPDXRef-Kennfix"), ("name", "Kennfix"), ("versionInfo", self.version),
            ("supplier", "Organization: Kennfix-Entwickler (entwickler@kennfix.de)"),
            ("downloadLocation", "NOASSERTION"), ("filesAnalyzed", False),
            ("licenseConcluded", "GPL-3.0-or-later"), ("licenseDeclared", "GPL-3.0-or-later"),
            ("copyrightText", "Copyright 2026 Kennfix-Entwickler"), ("packageFileName", self.name)])
        if file_path:
            with open(file_path, "rb") as file:
                kennfix["checksums"] = [OrderedDict([("algorithm", "SHA256"),
                                                     ("checksumValue", hashlib.sha256(file.read()).hexdigest())])]
        namespace_seed = json.dumps([self.name, self.version, list(self.packages)], sort_keys=True)
        doc = OrderedDict([
            ("spdxVersion", "SPDX-2.3"), ("dataLicense", "CC0-1.0"), ("SPDXID", "SPDXRef-DOCUMENT"),
            ("name", self.name),
            ("documentNamespace", "https://kennfix.de/spdx/%s-%s" % (self.name, uuid.uuid5(KENNFIX_NAMESPACE, namespace_seed))),
            ("creationInfo", OrderedDict([("created", created),
                                          ("creators", ["Tool: kennfix scripts/lib/bom.py",
                                                        "Organization: Kennfix-Entwickler"])])),
            ("documentDescribes", ["SPDXRef-Kennfix"]),
            ("packages", [kennfix] + list(self.packages.values())),
            ("relationships", [OrderedDict([("spdxElementId", "SPDXRef-DOCUMENT"), ("relationshipType", "DESCRIBES"),
                                            ("relatedSpdxElement", "SPDXRef-Kennfix")])] +
             [OrderedDict([("spdxElementId", a), ("relationshipType", r), ("relatedSpdxElement", b)])
              for a, r, b in self.relationships])])
        if self.extracted:
            doc["hasExtractedLicensingInfos"] = [
                OrderedDict([("licenseId", ref), ("extractedText", text)]) for ref, text in sorted(self.extracted.items())]
        return doc


def library_name(path):
    base = os.path.basename(path)
    return re.sub(r"(\.dll)?\.(a|lib|so[.0-9]*|o|obj)$", "", base)


def add_debian(bill, owner, libraries, shared, headers_only):
    """One Debian package the programs use: `libraries` linked from it (or
    loaded at run time, when `shared`), or its headers compiled in."""
    package, version, source, source_version = owner
    if headers_only:
        how = "Compiled in from its headers"
    elif shared:
        how = "Loaded at run time: " + ", ".join(sorted(libraries))
    else:
        how = "Linked statically: " + ", ".join(sorted(libraries))
    comment = "%s; Debian package %s %s (source %s %s)" % (how, package, version, source, source_version)
    bill.add(package, source, version, declared_licence(package), "Organization: Debian", comment,
             "pkg:deb/debian/%s@%s" % (package, version), "DEPENDS_ON" if shared else "CONTAINS")
    text = read("/usr/share/doc/%s/copyright" % package)
    if text and not shared:
        bill.licence_texts.setdefault("%s %s (Debian-Paket %s)" % (source, source_version, package), text)


QT_LICENCE = "LGPL-3.0-only OR GPL-2.0-only OR GPL-3.0-only"


def add_qt(bill, path, notes, prefix):
    """A library or plugin of the static Qt, its licence texts with the
    first: Qt's own and Debian's statement of every copyright in it."""
    source = read(os.path.join(notes, "source")).strip() if notes else "NOASSERTION"
    qt_version = read(os.path.join(notes, "version")).strip() if notes else "NOASSERTION"
    comment = "Linked statically: %s, built from Debian's qt6-base source %s" % (os.path.relpath(path, prefix), source)
    # A library or plugin by its name; an object of Qt's own (a plugin's
    # registration, a module's resources) by its folder.
    name = os.path.basename(os.path.dirname(path)) if path.endswith((".o", ".obj")) else library_name(path)
    name = re.sub(r"^lib", "", name)
    bill.add("Qt-" + name, name, qt_version, QT_LICENCE,
             "Organization: The Qt Company (Debian source %s)" % source,
             comment, "pkg:deb/debian/qt6-base@%s?arch=source" % source)
    if notes:
        for licence in re.findall(r"[\w.-]+", QT_LICENCE.replace(" OR ", " ")):
            text = read(os.path.join(notes, "LICENSES", licence + ".txt"))
            if text:
                bill.licence_texts.setdefault("Qt %s: %s" % (qt_version, licence), text)
        text = read(os.path.join(notes, "debian", "copyright"))
        if text:
            bill.licence_texts.setdefault("Qt %s: Debians Aufstellung aller Urheber und Lizenzen (qt6-base %s)"
                                          % (qt_version, source), text)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as file:
            return file.read()
    except OSError:
        return ""


# The folders of Qt's modules, for what they hold only as headers or data.
QT_MODULE_FOLDERS = {"src/corelib/": "Qt6Core", "src/gui/": "Qt6Gui", "src/widgets/": "Qt6Widgets",
                     "src/printsupport/": "Qt6PrintSupport"}


def add_qt_attributions(bill, qt_libraries, qt_members, notes):
    """Qt's bundled third-party code whose objects were linked. What a
    linked module holds only as headers or data (Unicode's locale tables,
    say) cannot be told from the link: it is left out of the bill, and its
    licence is kept all the same."""
    index = json.loads(read(os.path.join(notes, "attributions.json")) or "[]")
    linked = {m.rsplit(".", 1)[0] for m in qt_members}  # foo.c.obj -> foo.c
    for entry in index:
        module = next((lib for folder, lib in QT_MODULE_FOLDERS.items() if (entry["folder"] + "/").startswith(folder)),
                      None)
        for attribution in entry["attributions"]:
            if attribution["Sources"]:
                if not linked.intersection(attribution["Sources"]):
                    continue
                compiled = True
            elif module and "lib%s" % module in qt_libraries:
                compiled = False
            else:
                continue
            name = attribution.get("Name", attribution.get("Id", "?"))
            if compiled:
                licence = attribution.get("LicenseId") or "NOASSERTION"
                licence = re.sub(r"\bor\b", "OR", re.sub(r"\band\b", "AND", licence))
                bill.add("Qt-bundled-" + attribution.get("Id", name), name, attribution.get("Version", "NOASSERTION"),
                         licence, "NOASSERTION",
                         "Bundled in Qt (%s), linked statically; %s" % (entry["folder"],
                                                                       attribution.get("Copyright", "").strip()))
            # Headers or data of a linked module are not in the bill, which
            # lists what is known to be linked, but their licences are kept.
            where = entry["folder"] if compiled else entry["folder"] + ", als Header oder Daten"
            # Its copyright and licence as Qt states them, then the licence's text.
            texts = ["%s\nLizenz: %s" % (attribution.get("Copyright", "").strip(),
                                         attribution.get("License", attribution.get("LicenseId", "")))]
            texts += [read(os.path.join(notes, f)) for f in attribution.get("LicenseFiles", [])]
            bill.licence_texts.setdefault("%s (in Qt, %s)" % (name, where), "\n\n".join(t for t in texts if t))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--name", required=True)
    parser.add_argument("--file")
    parser.add_argument("--version", required=True)
    parser.add_argument("--map", action="append", default=[])
    parser.add_argument("--build")
    parser.add_argument("--qt-notes")
    parser.add_argument("--qt-prefix")
    parser.add_argument("--spdx")
    parser.add_argument("--licences")
    parser.add_argument("--copying", help="Kennfix's own licence text, first in the licences")
    args = parser.parse_args()

    bill = Bill(args.name, args.version)
    used = linked_files(args.map, args.build)
    build = os.path.realpath(args.build) + "/" if args.build else None
    qt_prefix = os.path.realpath(args.qt_prefix) + "/" if args.qt_prefix else None
    qt_members = set()
    qt_libraries = set()
    from_debian = OrderedDict()  # (owner, shared): libraries
    unknown = []
    headers = headers_read(args.build, args.map, used)
    for path in sorted(used):
        shared = bool(SHARED.match(path))
        if qt_prefix and path.startswith(qt_prefix):
            add_qt(bill, path, args.qt_notes, qt_prefix)
            qt_members |= used[path]
            qt_libraries.add(library_name(path))
        elif build and path.startswith(build):
            pass  # ours
        elif debian_package(path):
            from_debian.setdefault((debian_package(path), shared), set()).add(library_name(path))
        else:
            unknown.append(path)
    for (owner, shared), libraries in from_debian.items():
        add_debian(bill, owner, libraries, shared, False)
    # Headers whose source package is linked from add nothing (the C
    # library's, Qt's, the compiler's); the others are compiled in.
    linked_sources = {owner[2] for owner, _ in from_debian}
    for header in sorted(headers):
        owner = None if qt_prefix and header.startswith(qt_prefix) else debian_package(header)
        if owner and owner[2] not in linked_sources:
            add_debian(bill, owner, set(), False, True)
            linked_sources.add(owner[2])
    if args.qt_notes:
        add_qt_attributions(bill, qt_libraries, qt_members, args.qt_notes)
    if unknown:
        sys.exit("bom.py: linked, but neither ours, Qt's nor in a Debian package: " + ", ".join(unknown))

    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "0"))
    if args.spdx:
        with open(args.spdx, "w", encoding="utf-8") as file:
            json.dump(bill.document(args.file, epoch), file, indent=2, ensure_ascii=False)
            file.write("\n")
    if args.licences:
        with open(args.licences, "w", encoding="utf-8", newline="\r\n") as file:
            file.write("Lizenzen von Kennfix %s und allem, was in seine Programme eingebunden ist\n" % args.version)
            file.write("=" * 72 + "\n\n")
            if args.copying:
                file.write("Kennfix %s: GNU General Public License, Version 3 oder später (COPYING.txt)\n\n" % args.version)
            if args.qt_notes:
                file.write("Qt wird aus dem Debian-Quellpaket qt6-base %s gebaut; dessen Quelltext mit "
                           "Debians Änderungen: %s\n\n" % (read(os.path.join(args.qt_notes, "source")).strip(),
                                                           read(os.path.join(args.qt_notes, "where")).strip()))
            for title, text in bill.licence_texts.items():
                file.write("-" * 72 + "\n%s\n" % title + "-" * 72 + "\n\n" + text.rstrip("\n") + "\n\n")


if __name__ == "__main__":
    main()
