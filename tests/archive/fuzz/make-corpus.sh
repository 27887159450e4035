#!/usr/bin/env bash
# Regenerates the seed corpus from independent writers: tiny archives covering each entry kind the
# engine reads. The malformed seeds (*.bad.zip) are hand-made and kept as they are.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out" "$work/src/Data"
printf 'hello keplo\n' >"$work/src/a.txt"
printf '%s' "$(printf 'row;%.0s' $(seq 1 40))" >"$work/src/Data/b.mdf"
: >"$work/src/empty.dat"
printf 'x' >"$work/src/گزارش.fr3"
cd "$work/src"
7zz a -tzip -mem=AES256 -ppw -bso0 "$out/sevenzip-aes256.zip" .
7zz a -tzip -mem=AES128 -ppw -bso0 "$out/sevenzip-aes128.zip" a.txt
7zz a -tzip -mem=ZipCrypto -ppw -bso0 "$out/sevenzip-zipcrypto.zip" a.txt
7zz a -tzip -mm=Deflate -bso0 "$out/sevenzip-deflate.zip" .
7zz a -tzip -mm=Copy -bso0 "$out/sevenzip-store.zip" a.txt
7zz a -tzip -mm=Deflate64 -bso0 "$out/sevenzip-deflate64.zip" Data
bsdtar --format zip --options zip:encryption=aes256 --passphrase pw -cf "$out/bsdtar-aes.zip" a.txt Data
zip -q -P pw "$out/infozip-traditional.zip" a.txt Data/b.mdf
