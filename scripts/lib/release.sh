# The release files, shared by scripts/release and the test that builds them
# twice. Source it after common.sh, windows.sh and web.sh; do not run it.
#
# Everything is built from the source archive of the commit, unpacked into
# a folder of its own, so that what is released is what anyone can rebuild
# from that archive: no file the work tree holds beside the commit takes
# part, and nothing of the build machine (its clock, umask, locale, time zone,
# the folder) reaches the files.

# Signing (Authenticode) and the signature of SHA256SUMS (GnuPG); faketime
# stops the clock for the MSI's summary.
KENNFIX_RELEASE_PACKAGES=(osslsigncode gnupg faketime git xz-utils)

# The files a user downloads, in the order of SHA256SUMS, for version $1.
release_names() {
    local version=$1
    echo "kennfix_${version}_amd64.deb kennfix-$version-setup.exe kennfix-$version-x64.msi" \
         "kennfix-$version-windows.zip kennfix-$version.html kennfix-$version-src.tar.xz"
}

# The version of the sources in $1: the newest release in CHANGELOG.md,
# which CMakeLists.txt must carry as well.
source_version() {
    sed -n 's/^project(Kennfix VERSION \([0-9.]*\) .*/\1/p' "$1/CMakeLists.txt"
}

# release_source COMMIT OUT: the source archive of COMMIT (git archive, with
# the commit's time on every file) as OUT. xz on one thread gives the same
# bytes on every machine.
release_source() {
    local commit=$1 out=$2 version
    version=$(source_version "$KENNFIX_ROOT")
    git -C "$KENNFIX_ROOT" archive --format=tar --prefix="kennfix-$version/" "$commit" | xz -T1 -9 >"$out.part" &&
        mv "$out.part" "$out"
}

# release_build SOURCE WORK OUT: builds the release files from the unpacked
# sources in SOURCE, in folders under WORK, into OUT (the names of
# release_names but the sources'). Signs the Windows files where
# KENNFIX_SIGNING_CERT is given (scripts/lib/sign-windows).
release_build() {
    local source=$1 work=$2 out=$3 version
    version=$(source_version "$source")
    mkdir -p "$work" "$out"
    (
        # Nothing of the builder's own settings: files readable by all as
        # the package's are, messages and sorting the same everywhere.
        umask 022
        export LC_ALL=C.UTF-8 TZ=UTC
        unset SOURCE_DATE_EPOCH
        set -e

        echo "== Linux: the Debian package"
        logged "$work/linux/configure.log" cmake -S "$source" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DBUILD_TESTING=OFF -DKENNFIX_BUILD_BENCHMARKS=OFF -DKENNFIX_BUILD_APP=ON -DKENNFIX_RELATIVE_PATHS=ON
        logged "$work/linux/build.log" cmake --build "$work/linux" -j "$(nproc)"
        (cd "$work/linux" && logged "$work/linux/cpack.log" cpack)
        cp "$work/linux/kennfix_${version}_amd64.deb" "$out/"

        echo "== Windows: the programs, the installer, the MSI and the zip"
        KENNFIX_WINDOWS_QT=$(ensure_windows_qt)
        ensure_windows_qt_notes "$KENNFIX_WINDOWS_QT"
        KENNFIX_WINDOWS_CLI11=$(ensure_windows_cli11)
        export KENNFIX_WINDOWS_QT KENNFIX_WINDOWS_CLI11
        local sign=()
        if [ -n "${KENNFIX_SIGNING_CERT:-}" ]; then
            sign=(-DKENNFIX_WINDOWS_SIGN="$source/scripts/lib/sign-windows")
        fi
        (cd "$source" && logged "$work/windows/configure.log" cmake --preset windows -B "$work/windows" \
            -DKENNFIX_BUILD_NATIVE_WINDOWS_TESTS=OFF -DKENNFIX_BUILD_BENCHMARKS=OFF "${sign[@]}")
        logged "$work/windows/build.log" cmake --build "$work/windows" -j "$(nproc)"
        local file
        for file in setup.exe x64.msi windows.zip; do
            cp "$work/windows/packaging/windows/kennfix-$version-$file" "$out/"
        done

        echo "== The browser edition"
        export NODE_PATH=/usr/share/nodejs
        logged "$work/web/configure.log" emcmake cmake -S "$source" -B "$work/web" -G Ninja -DCMAKE_BUILD_TYPE=Release
        logged "$work/web/build.log" cmake --build "$work/web" -j "$(nproc)"
        cp "$work/web/kennfix.html" "$out/kennfix-$version.html"

        echo "== The bills of materials"
        SOURCE_DATE_EPOCH=$(release_epoch "$source")
        export SOURCE_DATE_EPOCH
        local bom=(python3 "$source/scripts/lib/bom.py" --version "$version")
        local linux=(--build "$work/linux" --map "$work/linux/linkmaps/kennfix.txt"
                     --map "$work/linux/linkmaps/kennfix-liste.txt" --map "$work/linux/linkmaps/kennfix-batch.txt")
        local windows=(--build "$work/windows" --qt-prefix "$KENNFIX_WINDOWS_QT" --qt-notes "$KENNFIX_WINDOWS_QT/notes"
                       --map "$work/windows/linkmaps/kennfix.txt" --map "$work/windows/linkmaps/kennfix-liste.txt"
                       --map "$work/windows/linkmaps/kennfix-batch.txt")
        local web=(--build "$work/web" --map "$work/web/linkmaps/kennfix_web.txt")
        local name
        for name in $(release_names "$version"); do
            local inputs=()
            case "$name" in
                *.deb) inputs=("${linux[@]}") ;;
                *.exe|*.msi|*.zip) inputs=("${windows[@]}") ;;
                *.html) inputs=("${web[@]}") ;;
            esac
            [ -f "$out/$name" ] || continue
            "${bom[@]}" --name "$name" --file "$out/$name" "${inputs[@]}" --spdx "$out/$name.spdx.json"
        done
    )
}

# release_epoch SOURCE: the date of the newest release in CHANGELOG.md, in
# seconds since 1970, as cmake/releases.cmake takes it.
release_epoch() {
    date -u -d "$(sed -n 's/^## [0-9][0-9.]* (\([0-9-]*\))$/\1/p' "$1/CHANGELOG.md" | head -1)" +%s
}

# release_checksums OUT: SHA256SUMS over the release files in OUT, and its
# detached signature where KENNFIX_GPG_KEY names a key of the user's keyring.
release_checksums() {
    local out=$1 version
    version=$(source_version "$KENNFIX_ROOT")
    local names=() name
    for name in $(release_names "$version"); do
        [ -f "$out/$name" ] && names+=("$name")
        [ -f "$out/$name.spdx.json" ] && names+=("$name.spdx.json")
    done
    (cd "$out" && LC_ALL=C sha256sum "${names[@]}" >SHA256SUMS) || return 1
    rm -f "$out/SHA256SUMS.asc"
    if [ -n "${KENNFIX_GPG_KEY:-}" ]; then
        gpg --batch --yes --armor --local-user "$KENNFIX_GPG_KEY" --detach-sign --output "$out/SHA256SUMS.asc" \
            "$out/SHA256SUMS" || { echo "SHA256SUMS could not be signed with $KENNFIX_GPG_KEY." >&2; return 1; }
    fi
}

# same_files A B NAME...: whether each NAME is the same bytes in folders A
# and B; says which differ and, where Debian's diffoscope is installed, why
# (its report beside B).
same_files() {
    local a=$1 b=$2 name status=0
    shift 2
    for name in "$@"; do
        if [ ! -f "$a/$name" ] || [ ! -f "$b/$name" ]; then
            echo "Missing for the comparison: $a/$name or $b/$name" >&2
            status=1
        elif ! cmp -s "$a/$name" "$b/$name"; then
            echo "Not the same bytes: $a/$name and $b/$name ($(cmp -l "$a/$name" "$b/$name" 2>/dev/null | wc -l) bytes differ)" >&2
            if command -v diffoscope >/dev/null; then
                diffoscope --text "$b/$name.diffoscope.txt" "$a/$name" "$b/$name" >/dev/null 2>&1 || true
                echo "  diffoscope's report: $b/$name.diffoscope.txt" >&2
            fi
            status=1
        fi
    done
    return $status
}

# check_windows_and_web_again: builds the Windows programs, their packages
# and the page a second time, in build-again/, later, with another umask,
# locale and time zone and without the tests, and compares them with what
# build_windows_programs, package_windows_programs and build_web_page made.
# The Debian package is left to scripts/release run twice: a second Linux
# build would cost CI more than it tells.
check_windows_and_web_again() {
    local again=$KENNFIX_ROOT/build-again version
    version=$(source_version "$KENNFIX_ROOT")
    rm -rf "$again"
    mkdir -p "$again/windows" "$again/web"
    (
        set -e
        umask 077
        export LC_ALL=C TZ=Asia/Kathmandu NODE_PATH=/usr/share/nodejs
        (cd "$KENNFIX_ROOT" && logged "$again/windows/configure.log" cmake --preset windows -B "$again/windows" \
            -DKENNFIX_BUILD_NATIVE_WINDOWS_TESTS=OFF -DKENNFIX_BUILD_BENCHMARKS=OFF)
        logged "$again/windows/build.log" cmake --build "$again/windows" -j "$(nproc)"
        logged "$again/web/configure.log" emcmake cmake -S "$KENNFIX_ROOT" -B "$again/web" -G Ninja -DCMAKE_BUILD_TYPE=Release
        logged "$again/web/build.log" cmake --build "$again/web" -j "$(nproc)"
    ) || return 1
    local program built status=0
    for program in kennfix kennfix-liste kennfix-batch; do
        # The build may put a program at the top of its folder already.
        built=$(find "$again/windows" -name "$program.exe" -not -path '*/packaging/*' | head -1)
        [ "$built" -ef "$again/windows/$program.exe" ] || cp "$built" "$again/windows/" || status=1
    done
    cp "$again/windows/packaging/windows/kennfix-$version-"* "$again/windows/" || status=1
    same_files "$KENNFIX_ROOT/build-windows" "$again/windows" kennfix.exe kennfix-liste.exe kennfix-batch.exe \
        "kennfix-$version-setup.exe" "kennfix-$version-x64.msi" "kennfix-$version-windows.zip" || status=1
    same_files "$KENNFIX_WEB_BUILD" "$again/web" kennfix.html || status=1
    return $status
}
