#!/usr/bin/env python3
"""Makes the portable zip from the staged files, the same bytes from the same
files: each entry in the order given, dated EPOCH (the release's date, as
UTC), with the permissions rw-r--r--, and nothing of the build machine
(tar's zip writer adds each file's access and change times).

    make-zip.py EPOCH OUT.zip FILE...   (FILE relative to the current folder)
"""
import sys
import time
import zipfile


def main():
    epoch, out, files = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    date_time = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for name in files:
            entry = zipfile.ZipInfo(name, date_time)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = 0o100644 << 16
            entry.create_system = 3  # Unix, whose permissions these are
            with open(name, "rb") as file:
                archive.writestr(entry, file.read(), compresslevel=9)


if __name__ == "__main__":
    main()
