#!/usr/bin/env bash
# Signing as scripts/release signs where a certificate is given
# (scripts/lib/sign-windows), with a code-signing certificate made here:
# the signed program verifies against it, starts under Wine and says its
# version, gives the same bytes when signed again, and without its signature
# is the unsigned program's bytes again, so that anyone can still compare
# a signed release with their own build. A PKCS#12 file with a password
# signs as well, and so does the MSI.
#
#   signing_test.sh SIGN_WINDOWS WINE_RUN PREFIX PROGRAMS VERSION
set -uo pipefail
sign=$1 wine_run=$2 prefix=$3 programs=$4 version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

openssl req -x509 -newkey rsa:3072 -nodes -sha256 -days 2 -subj "/CN=Kennfix Testsignatur/O=Kennfix-Entwickler" \
    -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>"$work/openssl.log" || { cat "$work/openssl.log"; fail "openssl made no certificate"; }

# sign_as NAME [VARIABLES...]: a copy of kennfix-batch.exe signed with VARIABLES set, as NAME.
sign_as() {
    local name=$1
    shift
    cp "$programs/kennfix-batch.exe" "$work/$name"
    env "$@" SOURCE_DATE_EPOCH=1700000000 "$sign" "$work/$name" || fail "sign-windows failed for $name"
}
sign_as pem.exe KENNFIX_SIGNING_CERT="$work/cert.pem" KENNFIX_SIGNING_KEY="$work/key.pem"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/pem.exe" >"$work/verify.log" 2>&1 ||
    { cat "$work/verify.log"; fail "the signed program does not verify"; }
grep -q "Kennfix Testsignatur" "$work/verify.log" || { cat "$work/verify.log"; fail "the signature names another signer"; }
cmp -s "$work/pem.exe" "$programs/kennfix-batch.exe" && fail "signing changed nothing"

sign_as again.exe KENNFIX_SIGNING_CERT="$work/cert.pem" KENNFIX_SIGNING_KEY="$work/key.pem"
cmp "$work/pem.exe" "$work/again.exe" || fail "the same program signed twice with the same key differs"

osslsigncode remove-signature -in "$work/pem.exe" -out "$work/removed.exe" >/dev/null ||
    fail "osslsigncode could not remove the signature"
cmp "$work/removed.exe" "$programs/kennfix-batch.exe" || fail "without its signature the program is not the unsigned one"

openssl pkcs12 -export -passout pass:geheim -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/test.p12" ||
    fail "openssl made no PKCS#12 file"
sign_as p12.exe KENNFIX_SIGNING_CERT="$work/test.p12" KENNFIX_SIGNING_PASSWORD=geheim
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/p12.exe" >/dev/null 2>&1 || fail "signed from PKCS#12, it does not verify"

cp "$programs/kennfix-$version-x64.msi" "$work/kennfix.msi"
KENNFIX_SIGNING_CERT="$work/cert.pem" KENNFIX_SIGNING_KEY="$work/key.pem" "$sign" "$work/kennfix.msi" ||
    fail "the MSI could not be signed"
osslsigncode verify -CAfile "$work/cert.pem" -in "$work/kennfix.msi" >/dev/null 2>&1 || fail "the signed MSI does not verify"

# A bad key is refused and leaves the file as it was.
echo "kein Schlüssel" >"$work/bad.pem"
cp "$programs/kennfix-batch.exe" "$work/bad.exe"
KENNFIX_SIGNING_CERT="$work/cert.pem" KENNFIX_SIGNING_KEY="$work/bad.pem" "$sign" "$work/bad.exe" 2>/dev/null &&
    fail "a key that is none signed"
cmp -s "$work/bad.exe" "$programs/kennfix-batch.exe" || fail "a refused signing changed the program"

shown=$("$wine_run" "$prefix" "$work/pem.exe" --version 2>&1) || fail "the signed program did not start under Wine: $shown"
[[ "$shown" == *"$version"* ]] || fail "the signed program said \"$shown\", not its version $version"
echo "signed, verified, started under Wine, removed: the unsigned bytes"
