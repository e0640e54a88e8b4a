#!/bin/sh
# Makes the README's survey report examples: one PDF per template from simulated recordings,
# and the first page of each as a PNG.
#   tools/report_examples/make.sh build/src/cli/tessaro-cli docs/pictures
# Needs poppler-utils (pdftoppm). The recordings end now, so the dates are today's.
set -eu
cli=$(realpath "$1")
out=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$cli" --simulate=sound download -o sound.TRec >/dev/null
"$cli" --simulate=light download -o light.TRec >/dev/null
# Marks inside the recordings: the second hour excluded, an event in the fifth.
first=$("$cli" info sound.TRec | sed -n 's/^First Time,//p' | head -1)
at() { # at MINUTES: the sound recording's start plus MINUTES, as --exclude takes it
    d=$(echo "$first" | awk -F'[/ :]' '{ printf "%s-%s-%s %s:%s:%s", $3, $2, $1, $4, $5, $6 }')
    date -d "$d $1 minutes" '+%Y-%m-%d %H:%M:%S'
}
cat > sound.TRec.marks.json <<JSON
{"format": "tessaro-marks", "version": 1, "marks": [
  {"from": "$(at 240)", "to": "$(at 255)", "kind": "event",
   "note": "Delivery lorry idling at the gate", "author": "A. Tester", "created": ""}]}
JSON
"$cli" report sound.TRec -o "$out/report_environmental.pdf" --force --template environmental \
    --title "Harbour Road depot" --site "Harbour Road depot, north fence" \
    --position "1.5 m above ground, 3 m from the fence" --operator "A. Tester" \
    --weather "dry, wind 2 m/s from the west" --note "Forklift traffic from 06:00." \
    --cal-before 94.0 --cal-after 94.3 --exclude "$(at 60)/$(at 120)"
"$cli" report sound.TRec -o "$out/report_workplace.pdf" --force --template workplace \
    --title "Press shop, line 3" --site "Press shop" --position "Operator's ear, press 3" \
    --operator "A. Tester" --cal-before 94.0 --cal-after 95.2 --exposure 7.5
"$cli" report light.TRec -o "$out/report_lighting.pdf" --force --template lighting \
    --paper letter --title "Office, second floor" --site "Office, second floor, desk 14" \
    --operator "A. Tester"
"$cli" report sound.TRec -o "$out/report_plain.pdf" --force
for t in environmental workplace lighting plain; do
    pdftoppm -r 60 -png -singlefile -f 1 -l 1 "$out/report_$t.pdf" "$out/report_${t}_page1"
done
