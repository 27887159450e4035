#!/usr/bin/env bash
# Builds the demo payload: a ZIP archive laid out like the product's payload, its file entries encrypted
# with WinZip AES-256 under the built-in archive password.
#   make-demo-payload.sh OUT.zip PROGRAMS_DIR [ENGINE_DIR]
# PROGRAMS_DIR holds the small programs (the host's, or Windows ones) named as in the payload; ENGINE_DIR,
# when given and holding SQL64E.zip and SQL32E.zip, supplies the engine packages (placeholders otherwise).
# The same packages are also left as download/SQL64.zip and download/SQL32.zip beside OUT.zip: what the
# download mode fetches when that folder is served, and what keplo-pack lists in the payload's manifest.
set -euo pipefail
out=$1
programs=$2
engine=${3:-}
password='QZXNB7373rtwqp_greenLantern#'

tree=$(dirname "$out")/payload-tree
rm -rf "$tree" "$out"
mkdir -p "$tree"/{Data,Tools,Reports,Remote,xml}

# Settings file of the application (Windows line ends, as the product ships it).
printf '[ServerName]\r\nServerName=.\r\n[Application]\r\nLanguage=fa\r\nCalendar=Persian\r\n[Database]\r\nMain=Keplo\r\nConfig=KeploConfig\r\n' \
  >"$tree/ConStr.ini"

cp "$programs/Keplo.exe" "$programs/KeploFonts.exe" "$programs/ReplaceApp.exe" "$tree/"
cp "$programs/SmallProgram.exe" "$tree/Remote/AnyDesk.exe"
cp "$programs/SmallProgram.exe" "$tree/Remote/Supremo.exe"

# Database files: page-structured and compressible, like real data files.
db_file() { # name pages
  awk -v name="$1" -v pages="$2" 'BEGIN {
    for (p = 0; p < pages; p++) {
      printf "PAGE %08d %s ", p, name
      for (r = 0; r < 60; r++) printf "row%05d|%s|%010d|%s;", r, name, (p * 7919 + r * 104729) % 1000000007, "حساب"
      printf "\n"
    } }' >"$tree/Data/$1"
}
db_file Keplo.mdf 1500
db_file Keplo_log.ldf 300
db_file KeploConfig.mdf 600
db_file KeploConfig_log.ldf 120

# ActiveX controls. The Windows demo has both; the Linux one a loadable 64-bit module and, for the 32-bit
# control, a file this host cannot load.
cp "$programs/ARM_ActiveX_X64.ocx" "$tree/Tools/"
if [ -f "$programs/ARM_ActiveX_X86.ocx" ]; then
  cp "$programs/ARM_ActiveX_X86.ocx" "$tree/Tools/"
else
  printf 'MZ\x90\x00 32-bit control placeholder: not loadable by a 64-bit process\n' >"$tree/Tools/ARM_ActiveX_X86.ocx"
fi

# Fonts with Persian coverage from the system, under the names the product ships.
fonts=/usr/share/fonts/truetype/noto
cp "$fonts/NotoKufiArabic-Bold.ttf" "$tree/Tools/BalootBold.ttf"
cp "$fonts/NotoSansArabic-Regular.ttf" "$tree/Tools/BYekan.ttf"
cp "$fonts/NotoNaskhArabic-Regular.ttf" "$tree/Tools/BZar.ttf"

# Report templates: 12 with Latin names, 68 with Persian names.
report() { # file title
  printf '<?xml version="1.0" encoding="utf-8"?>\n<Report title="%s" paper="A4" orientation="portrait">\n  <Band kind="title"><Text>%s</Text></Band>\n  <Band kind="data" source="Keplo"/>\n</Report>\n' \
    "$2" "$2" >"$tree/Reports/$1.fr3"
}
for name in Factor1 Factor2 MainReport Invoice Cheque Ledger Journal TrialBalance BalanceSheet ProfitLoss Inventory Payroll; do
  report "$name" "$name"
done
bases=("فاکتور فروش" "فاکتور خرید" "دفتر روزنامه" "دفتر کل" "ترازنامه" "سود و زیان" "چک های دریافتی"
  "چک های پرداختی" "کارت حساب" "موجودی کالا" "لیست حقوق" "فیش حقوقی" "صورتحساب مشتری" "گردش حساب"
  "تراز آزمایشی" "سند حسابداری" "رسید انبار")
suffixes=("" " - خلاصه" " - تفصیلی" " - ماهانه")
for b in "${bases[@]}"; do
  for s in "${suffixes[@]}"; do
    report "$b$s" "$b$s"
  done
done

# Calendar event files.
calendar() { # file kind
  printf '<?xml version="1.0" encoding="utf-8"?>\n<Events calendar="%s">\n  <Event month="1" day="1" holiday="true">نوروز</Event>\n  <Event month="1" day="13" holiday="true">روز طبیعت</Event>\n</Events>\n' \
    "$2" >"$tree/xml/$1"
}
calendar IranEventsGregorian.xml gregorian
calendar IranEventsHijri.xml hijri
calendar IranEventsMisc.xml misc
calendar IranEventsPersian.xml persian

# Engine packages for both editions.
if [ -n "$engine" ] && [ -f "$engine/SQL64E.zip" ] && [ -f "$engine/SQL32E.zip" ]; then
  cp "$engine/SQL64E.zip" "$engine/SQL32E.zip" "$tree/"
else
  placeholder=$(mktemp -d)
  echo "engine package placeholder" >"$placeholder/README.txt"
  (cd "$placeholder" && 7zz a -tzip -bd -bso0 -bsp0 "$tree/SQL64E.zip" README.txt && cp "$tree/SQL64E.zip" "$tree/SQL32E.zip")
  rm -rf "$placeholder"
fi

downloads=$(dirname "$out")/download
mkdir -p "$downloads"
cp "$tree/SQL64E.zip" "$downloads/SQL64.zip"
cp "$tree/SQL32E.zip" "$downloads/SQL32.zip"

out_abs=$(cd "$(dirname "$out")" && pwd)/$(basename "$out")
(cd "$tree" && 7zz a -tzip -mem=AES256 -mcu=on -mx=5 -bd -bso0 -bsp0 -p"$password" "$out_abs" .)
