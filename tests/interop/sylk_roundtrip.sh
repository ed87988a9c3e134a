#!/bin/sh
# A spreadsheet program reads the file that "tavrel-cli export" writes: the title
# row holds the column titles, memory positions arrive as numbers, and comments with
# ";" and Czech letters keep their text.
# usage: sylk_roundtrip.sh BIN_DIR   (BIN_DIR holds tavrel-cli and the data files)
# Exit 77 means skipped: no spreadsheet converter, no python3, or no export yet.
set -eu

bin=${1:?usage: sylk_roundtrip.sh BIN_DIR}

skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}

if command -v ssconvert >/dev/null 2>&1; then
    converter=ssconvert
elif command -v libreoffice >/dev/null 2>&1; then
    converter=libreoffice
else
    skip "neither ssconvert (gnumeric) nor libreoffice is installed"
fi
command -v python3 >/dev/null 2>&1 || skip "python3 is needed to read the converted sheet"
[ -x "$bin/tavrel-cli" ] || skip "no tavrel-cli in $bin"
[ -f "$bin/Sample.tvd" ] || skip "no Sample.tvd in $bin"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/sylk_roundtrip.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT TERM

status=0
"$bin/tavrel-cli" --dir "$bin" export "$bin/Sample.tvd" -o "$tmp/out.xls" >"$tmp/cli.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    cat "$tmp/cli.log"
    # Exit code 1 is a usage error: a tavrel-cli that does not know "export" yet.
    if [ "$status" -eq 1 ] && [ ! -e "$tmp/out.xls" ] && grep -qi 'usage\|unknown' "$tmp/cli.log"; then
        skip "tavrel-cli has no export command"
    fi
    fail "tavrel-cli export exited with $status"
fi
[ -s "$tmp/out.xls" ] || fail "tavrel-cli export wrote no file"
[ "$(head -c 11 "$tmp/out.xls")" = "ID;PWXL;N;E" ] || fail "out.xls does not start with the SYLK ID record"

typed=""
case "$converter" in
ssconvert)
    ssconvert -I Gnumeric_sylk:sylk "$tmp/out.xls" "$tmp/out.csv" >"$tmp/convert.log" 2>&1 \
        || { cat "$tmp/convert.log"; fail "ssconvert could not read out.xls"; }
    # The native format keeps the cell types, which CSV loses.
    ssconvert -I Gnumeric_sylk:sylk "$tmp/out.xls" "$tmp/out.gnumeric" >>"$tmp/convert.log" 2>&1 \
        || { cat "$tmp/convert.log"; fail "ssconvert could not convert out.xls"; }
    typed="$tmp/out.gnumeric"
    ;;
libreoffice)
    libreoffice -env:UserInstallation="file://$tmp/profile" --headless --infilter=SYLK \
        --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir "$tmp" "$tmp/out.xls" \
        >"$tmp/convert.log" 2>&1 || { cat "$tmp/convert.log"; fail "libreoffice could not read out.xls"; }
    ;;
esac
[ -s "$tmp/out.csv" ] || { cat "$tmp/convert.log"; fail "$converter wrote no CSV"; }

python3 - "$tmp/out.csv" "$typed" "$bin/Sample.tvd" "$bin/US.lng" <<'PY'
import csv, gzip, os, re, sys

csv_path, typed_path, sample_path, lng_path = sys.argv[1:5]
failures = []

with open(csv_path, encoding="utf-8-sig", errors="replace", newline="") as f:
    rows = list(csv.reader(f))
if len(rows) < 2:
    sys.exit("FAIL: the sheet has no data rows")
header = rows[0]
if not any(cell.strip() for cell in header):
    failures.append("the title row is empty")
if any(re.fullmatch(r"-?\d+(\.\d+)?", cell) for cell in header):
    failures.append("the title row holds numbers: %r" % header)

# The memory position column, found by its title (language entry 27).
position_title = None
if os.path.exists(lng_path):
    with open(lng_path, "rb") as f:
        for line in f.read().split(b"\n")[1:]:
            if line[:3] == b"027":
                position_title = line[4:].rstrip(b"\r").decode("cp1250")
column = None
if position_title is not None:
    if position_title not in header:
        failures.append("no column titled %r in %r" % (position_title, header))
    else:
        column = header.index(position_title)
else:
    print("note: no US.lng; the position column is not checked")

if column is not None:
    values = [row[column] for row in rows[1:] if column < len(row) and row[column] != ""]
    if not values:
        failures.append("the position column is empty")
    for v in values:
        if not re.fullmatch(r"\d+", v):
            failures.append("position %r is not a plain number" % v)
    if typed_path:
        with gzip.open(typed_path, "rt", encoding="utf-8") as f:
            xml = f.read()
        cells = re.findall(r'<gnm:Cell Row="(\d+)" Col="%d" ValueType="(\d+)"' % column, xml)
        texts = [row for row, kind in cells if int(row) > 0 and kind != "40"]
        if texts:
            failures.append("positions stored as text in sheet rows %s" % texts)

# Comments of the sample data file (records: comment line, then type line).
with open(sample_path, "rb") as f:
    lines = f.read().split(b"\r\n")
count = int(lines[1])
wanted = set()
for i in range(count):
    fields = lines[3 + 2 * i].split(b"#")
    for comment in fields[1:5]:
        comment = comment.rstrip(bytes(range(0x21)))
        if b";" in comment or any(b >= 0x80 for b in comment):
            wanted.add(comment)
if not wanted:
    print("note: Sample.tvd has no comment with ';' or non-ASCII letters")
cells = {cell for row in rows for cell in row}
for comment in sorted(wanted):
    exact = comment.decode("cp1250")
    # Gnumeric reads SYLK bytes as Latin-1 whatever it is told; that reading also
    # proves that the bytes arrived unchanged. Some readers drop the C1 controls.
    latin1 = comment.decode("latin-1")
    readings = {exact, latin1, "".join(c for c in latin1 if not 0x80 <= ord(c) <= 0x9F)}
    if not readings & cells:
        failures.append("comment %r is not in the sheet" % exact)

for failure in failures:
    print("FAIL:", failure)
if failures:
    sys.exit(1)
print("ok: %d rows, %d comments checked" % (len(rows), len(wanted)))
PY
