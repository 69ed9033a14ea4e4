#!/usr/bin/env bash
# Rewrites the seed corpora in fuzz/corpus/ from the program's own builders and writers: the
# help sources, the help files and printer forms the build makes, Korva.cfg as the reader creates it and as the
# settings tool writes its presets, generated characters saved in data files; and small damaged
# copies of each. Needs the fuzz build (see scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVA_FUZZ_BUILD:-$root/build-fuzz}
run=$build/run
corpus=$root/fuzz/corpus
ninja -C "$build" fuzz_seeds help_files printer_forms korvacfg korvanpc >/dev/null

rm -rf "$corpus"
mkdir -p "$corpus"/{config_fuzz,storage_fuzz,help_window_fuzz,help_source_fuzz,print_form_fuzz,program_fuzz}
mkdir -p "$corpus"/{json_import_fuzz,data_file_read_fuzz,help_source_read_fuzz,form_source_fuzz}
"$build/fuzz/fuzz_seeds" "$corpus" "$run"

cfg=$corpus/config_fuzz
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for preset in escp pcl plain; do
  "$run/korvacfg" --file "$tmp/$preset.cfg" --preset "$preset" --drive D >/dev/null
  cp "$tmp/$preset.cfg" "$cfg/$preset.cfg"
done
"$run/korvacfg" --file "$tmp/colours.cfg" --colors 14,11,1,0,3 --graphics Y --double-strike Y \
  >/dev/null
cp "$tmp/colours.cfg" "$cfg/colours.cfg"
head -c 10 "$cfg/escp.cfg" >"$cfg/short_no_colours.cfg"
printf '%s' '1E5-3.5 +7D1 99 x ' >"$cfg/odd_numbers.cfg"
head -c 300 "$cfg/pcl.cfg" | tr ' ' '9' >"$cfg/digits_everywhere.cfg"

help=$corpus/help_window_fuzz
for ed in 02 01; do
  cp "$run/KORVA$ed.HL" "$help/korva$ed.hl"
  head -c 320 "$run/KORVA$ed.HL" >"$help/korva${ed}_index_only.hl"
done
cp "$root"/data/help/korva0[12].txt "$corpus/help_source_fuzz/"

# An index whose first entry points far past the end of the file.
{ head -c 8 "$run/KORVA02.HL"; printf '\xff\xff'; tail -c +11 "$run/KORVA02.HL" | head -c 2000; } \
  >"$help/far_text_position.hl"

# The whole program: configuration, data file, help file and printer forms of each edition.
for ed in 02 01; do
  tag=ed${ed:1}0
  {
    cat "$cfg/escp.cfg"
    printf '@@@@'
    cat "$corpus/storage_fuzz/${tag}_three.dat"
    printf '@@@@'
    cat "$run/KORVA$ed.HL"
    printf '@@@@'
    cat "$run/Korva$ed.FRM"
    printf '@@@@'
    cat "$run/Korva$ed.VAR"
  } >"$corpus/program_fuzz/${tag}_shipped"
done
# The same files with a key script of their own: retrieve the last character, type on the
# sheet, save, page down, leave; generate a Cop, print it, leave without saving; quit.
{
  cat "$corpus/program_fuzz/ed20_shipped"
  printf '@@@@O\007\000Fuzz\013\022\005\001C\015\022\001\024\001'
} >"$corpus/program_fuzz/ed20_keys"

# The fast readers: the same data files and help sources, the form sources and the built form
# files (text and field list), and JSON exports of each edition, both in one document, and a
# name at, past and outside its field.
cp "$corpus"/storage_fuzz/* "$corpus/data_file_read_fuzz/"
cp "$root"/data/help/korva0[12].txt "$corpus/help_source_read_fuzz/"
head -c 320 "$run/KORVA02.HL" >"$corpus/help_source_read_fuzz/korva02_index_only.hl"
cp "$root"/data/forms/Korva0[12].form "$corpus/form_source_fuzz/"
for ed in 02 01; do
  { cat "$run/Korva$ed.FRM"; printf '@@@@'; cat "$run/Korva$ed.VAR"; } \
    >"$corpus/form_source_fuzz/korva${ed}_files"
done
# Field list format codes a source holds as code page characters, ones it cannot hold (a last
# blank, a brace, a zero byte), and a field list whose fingerprint is of another form text.
forms=$corpus/form_source_fuzz
frm='Name \xe7        \r\n@@@@  2 0 0'
printf "${frm}X " >"$forms/format_ends_in_a_blank"
printf "${frm}X\r" >"$forms/format_holds_a_carriage_return"
printf "${frm}\x87X" >"$forms/format_outside_ascii"
printf "${frm}}X" >"$forms/format_holds_a_brace"
printf "${frm}X\x00" >"$forms/format_holds_a_zero_byte"
printf "${frm}\x01\xe7" >"$forms/format_of_control_and_mark_bytes"
printf "${frm}XX#F0123456789ABCDEF" >"$forms/field_list_of_another_form_text"
json=$corpus/json_import_fuzz
"$run/korvanpc" generate --edition 2.0 --role solo --role netrunner --count 2 --seed 7 \
  --format json --output "$json/ed20.json"
"$run/korvanpc" generate --edition 1.0 --count 2 --seed 8 --format json --output "$json/ed10.json"
python3 - "$json" <<'PY'
import json, sys
out = sys.argv[1]
a = open(out + "/ed20.json").read().rstrip()
b = open(out + "/ed10.json").read().strip()
open(out + "/mixed.json", "w").write(a[:-1].rstrip() + ",\n" + b[1:])
first = json.loads(a)[0]
for tag, name in (("name_at_width", "x" * 25), ("name_too_long", "x" * 26),
                  ("name_outside_code_page", "\u0141ukasz")):
    entry = dict(first)
    entry["name"] = name
    open(f"{out}/{tag}.json", "w").write(json.dumps([entry], ensure_ascii=False, indent=1))
# Whole numbers written as floats, and an edition 1.0 skill label changed.
floats = b.replace('"age": 22', '"age": 22.0', 1).replace('"seed": 8', '"seed": 8e0', 1)
open(out + "/numbers_as_floats.json", "w").write(floats.replace('"INT": 10', '"INT": 1E1', 1) + "\n")
open(out + "/label_changed.json", "w").write(b.replace('"Brawl"', '"Juggling"', 1) + "\n")
PY
