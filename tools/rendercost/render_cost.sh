#!/usr/bin/env bash
# What an export costs, in instructions per second of audio, against a second drum renderer.
#
# Renders the light and the dense drum song (see bench/processor/RenderCostBench.cpp and
# make_songs.py beside this script) at 10 s and 40 s through Ovra's own offline render and
# export writer (the BM_RenderCostSong benchmark) and through h2cli, the command-line renderer
# of the `hydrogen` Debian package, each under valgrind's callgrind. The figure is
# (Ir at 40 s - Ir at 10 s) / 30 s: the instructions one second of audio costs, start-up and
# loading left out. It does not depend on the machine's load. The export writer's share is
# the inclusive count of ExportWavWriter::open/write/finish, taken the same way.
#
#   tools/rendercost/render_cost.sh [--bench build/test/bench/ovra_benchmarks] [--work DIR]
#                                   [--only ours|theirs] [--songs "light dense"] [--bits 24|16]
#
# Both renderers write 48 kHz stereo WAVs of 24 bits (or 16); they are kept in DIR (default
# /tmp/ovra-render-cost) as ours-light-40s.wav, theirs-dense-10s.wav ..., so that two runs
# (before and after a change) can be compared byte by byte with cmp.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
bench="$root/build/test/bench/ovra_benchmarks"
work=/tmp/ovra-render-cost
only=""
songs="light dense"
bits=24
while [[ $# -gt 0 ]]; do
    case "$1" in
        --bench) bench="$2"; shift 2 ;;
        --work) work="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        --songs) songs="$2"; shift 2 ;;
        --bits) bits="$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
short=10
long=40
mkdir -p "$work"

command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 1; }
command -v callgrind_annotate >/dev/null || { echo "callgrind_annotate is missing" >&2; exit 1; }

# The total instruction count of a callgrind output file.
total_ir() {
    awk '/^(summary|totals):/ { print $2; exit }' "$1"
}

# The inclusive instructions of the export writer's entry points. Annotated from the root folder:
# started inside the source tree, callgrind_annotate lists a function whose code carries a
# relative file name a second time, with its whole count again.
writer_ir() {
    local file
    file="$(realpath "$1")"
    (cd / && callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$file" 2>/dev/null) |
        awk '/ovra::project::ExportWavWriter::(open|write|finish)\(/ {
                 gsub(",", "", $1); sum += $1 }
             END { printf "%d\n", sum }'
}

ours() { # song seconds -> callgrind file
    local song="$1" seconds="$2" dense=0 out="$work/ours-$1-$2s.callgrind"
    [[ "$song" == dense ]] && dense=1
    rm -rf "$work/ours-wav"
    mkdir -p "$work/ours-wav"
    OVRA_RENDER_COST_OUT="$work/ours-wav" OVRA_RENDER_COST_BITS="$bits" valgrind --tool=callgrind --callgrind-out-file="$out" \
        "$bench" --benchmark_filter="BM_RenderCostSong/dense:$dense/seconds:$seconds/" \
        >"$work/ours-$song-${seconds}s.log" 2>&1 || { cat "$work/ours-$song-${seconds}s.log" >&2; exit 1; }
    mv "$work/ours-wav/$song-${seconds}s.wav" "$work/ours-$song-${seconds}s.wav"
    echo "$out"
}

theirs() { # song seconds -> callgrind file
    local song="$1" seconds="$2" out="$work/theirs-$1-$2s.callgrind"
    command -v h2cli >/dev/null || { echo "h2cli is missing (Debian package hydrogen)" >&2; exit 1; }
    # A fresh home for every run, so that both lengths start up the same way.
    rm -rf "$work/h2home"
    mkdir -p "$work/h2home"
    HOME="$work/h2home" valgrind --tool=callgrind --callgrind-out-file="$out" \
        h2cli -s "$here/$song-${seconds}s.h2song" -o "$work/theirs-$song-${seconds}s.wav" -r 48000 -b "$bits" \
        >"$work/theirs-$song-${seconds}s.log" 2>&1 || { cat "$work/theirs-$song-${seconds}s.log" >&2; exit 1; }
    echo "$out"
}

per_second() { # long short -> per audio second, in millions
    awk -v l="$1" -v s="$2" -v d=$((long - short)) 'BEGIN { printf "%.2f", (l - s) / d / 1e6 }'
}

declare -A figure writer
for song in $songs; do
    if [[ "$only" != theirs ]]; then
        s="$(ours "$song" $short)"
        l="$(ours "$song" $long)"
        figure[ours-$song]="$(per_second "$(total_ir "$l")" "$(total_ir "$s")")"
        writer[$song]="$(per_second "$(writer_ir "$l")" "$(writer_ir "$s")")"
    fi
    if [[ "$only" != ours ]]; then
        s="$(theirs "$song" $short)"
        l="$(theirs "$song" $long)"
        figure[theirs-$song]="$(per_second "$(total_ir "$l")" "$(total_ir "$s")")"
    fi
done

echo "instructions per second of audio (millions), 48 kHz $bits-bit WAV, net of start-up: (Ir ${long}s - Ir ${short}s) / $((long - short)) s"
printf '| song | ours | of it the writer | h2cli | h2cli / ours |\n|---|---|---|---|---|\n'
for song in $songs; do
    o="${figure[ours-$song]:-}"
    t="${figure[theirs-$song]:-}"
    ratio=""
    [[ -n "$o" && -n "$t" ]] && ratio="$(awk -v o="$o" -v t="$t" 'BEGIN { printf "%.2fx", t / o }')"
    printf '| %s | %s | %s | %s | %s |\n' "$song" "${o:--}" "${writer[$song]:--}" "${t:--}" "${ratio:--}"
done
