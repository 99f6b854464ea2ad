#!/usr/bin/env python3
"""Notes on the Qt that the Windows programs link, kept beside it
(scripts/lib/windows.sh), for their bill of materials and licence texts
(scripts/lib/bom.py): which Debian source was built and where anyone gets it,
Qt's own attribution files of the third-party code it bundles, with the
sources each covers (bom.py lists a bundled library when an object made from
one of them was linked; what is only included as a header or data cannot be
told that way and is left out) and their licence texts, Qt's licences and Debian's
copyright file.

    qt-notes.py SOURCE_FOLDER DSC_FILE VERSION SOURCE_VERSION NOTES_FOLDER
"""
import glob
import json
import os
import shutil
import sys

SOURCES = (".c", ".cc", ".cpp", ".cxx", ".mm")


def main():
    source, dsc, version, source_version, notes = sys.argv[1:6]
    os.makedirs(notes, exist_ok=True)
    with open(os.path.join(notes, "version"), "w") as file:
        file.write(version + "\n")
    with open(os.path.join(notes, "source"), "w") as file:
        file.write(source_version + "\n")
    with open(os.path.join(notes, "where"), "w") as file:
        file.write("https://snapshot.debian.org/package/qt6-base/%s/ "
                   "(apt-get source qt6-base=%s; die Prüfsummen stehen in %s)\n"
                   % (source_version, source_version, os.path.basename(dsc)))
    shutil.copy(dsc, notes)
    for name in ("debian/copyright", "debian/patches/series"):
        if os.path.exists(os.path.join(source, name)):
            target = os.path.join(notes, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(os.path.join(source, name), target)
    for licence in glob.glob(os.path.join(source, "LICENSES", "*")):
        os.makedirs(os.path.join(notes, "LICENSES"), exist_ok=True)
        shutil.copy(licence, os.path.join(notes, "LICENSES"))

    index = []
    for path in sorted(glob.glob(os.path.join(source, "src", "**", "qt_attribution.json"), recursive=True)):
        folder = os.path.dirname(path)
        relative = os.path.relpath(folder, source)
        with open(path, encoding="utf-8") as file:
            data = json.loads(file.read(), strict=False)
        attributions = data if isinstance(data, list) else [data]
        sources = sorted({name for _, _, names in os.walk(folder) for name in names if name.endswith(SOURCES)})
        for attribution in attributions:
            # The files it covers, where it names them (a file of a module
            # such as QtCore), else every source of its folder.
            named = attribution.get("Files") or attribution.get("Path", "")
            named = named.split() if isinstance(named, str) else named
            named = [n for n in named if os.path.isfile(os.path.join(folder, n))]
            attribution["Sources"] = sorted(os.path.basename(n) for n in named if n.endswith(SOURCES)) \
                if named else sources
            files = []
            for key in ("LicenseFile", "LicenseFiles"):
                value = attribution.get(key)
                for name in ([value] if isinstance(value, str) else value or []):
                    origin = os.path.join(folder, name)
                    if os.path.isfile(origin):
                        target = os.path.join("licences", relative, name)
                        os.makedirs(os.path.join(notes, os.path.dirname(target)), exist_ok=True)
                        shutil.copy(origin, os.path.join(notes, target))
                        files.append(target)
            attribution["LicenseFiles"] = files
        index.append({"folder": relative, "attributions": attributions})
    with open(os.path.join(notes, "attributions.json"), "w", encoding="utf-8") as file:
        json.dump(index, file, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
