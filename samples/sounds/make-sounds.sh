#!/bin/sh
# Writes the demo cue sounds of this folder: key click and route-set chime
# (WAV), step chime (MP3), three step motifs (MIDI, written byte by byte)
# and three pre-broadcast chimes (WAV). Needs sox with its MP3 format (packages-test.txt).
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
wav="-r 22050 -c 1 -b 16"

# Key click: a short plucked tick.
sox -n $wav click.wav synth 0.03 pluck 1800 fade q 0.001 0.03 0.02 gain -3

# Route-set chime: two bell tones, high then low ("pin-pon").
sox -n $wav "$tmp/hi.wav" synth 1.0 sine 1318.5 synth 1.0 sine mix 2637 fade l 0.005 1.0 0.95 gain -6
sox -n $wav "$tmp/lo.wav" synth 1.2 sine 1046.5 synth 1.2 sine mix 2093 fade l 0.005 1.2 1.15 gain -6
sox "$tmp/lo.wav" "$tmp/lo-late.wav" pad 0.4 0
sox -m "$tmp/hi.wav" "$tmp/lo-late.wav" routeset.wav gain -n -3

# Step chime: one soft bell tone.
sox -n $wav "$tmp/step.wav" synth 0.7 sine 880 synth 0.7 sine mix 1760 fade l 0.005 0.7 0.65 gain -4
sox "$tmp/step.wav" -C 48 step.mp3 gain -n -3

# Pre-broadcast chimes for the tape's sound flags 1, 2 and 3: a rising
# two-tone, one soft tone, and a falling three-tone before the last stop.
tone() { sox -n $wav "$1" synth "$3" sine "$2" synth "$3" sine mix "$(($2 * 2))" fade l 0.005 "$3" "$4" gain -6; }
tone "$tmp/a1.wav" 784 0.45 0.4
tone "$tmp/a2.wav" 988 0.8 0.75
sox "$tmp/a1.wav" "$tmp/a2.wav" announce1.wav gain -n -3
tone "$tmp/b.wav" 659 0.6 0.55
sox "$tmp/b.wav" announce2.wav gain -n -6
tone "$tmp/c1.wav" 1047 0.35 0.3
tone "$tmp/c2.wav" 880 0.35 0.3
tone "$tmp/c3.wav" 698 0.7 0.65
sox "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" announce3.wav gain -n -3

# A byte written from its decimal value.
byte() { printf "\\$(printf %03o "$1")"; }

# midi OUT PROGRAM NOTE...: one track, 480 ticks a quarter at 120 bpm; each
# note sounds for an eighth (240 ticks) at velocity 100.
midi() {
    out=$1; program=$2; shift 2
    track="$tmp/track"
    { byte 0; byte 192; byte "$program"
      for note; do
          byte 0; byte 144; byte "$note"; byte 100
          byte 129; byte 112; byte 128; byte "$note"; byte 64
      done
      byte 0; byte 255; byte 47; byte 0
    } > "$track"
    len=$(wc -c < "$track")
    { printf 'MThd'; byte 0; byte 0; byte 0; byte 6
      byte 0; byte 0; byte 0; byte 1; byte 1; byte 224
      printf 'MTrk'
      byte $((len >> 24 & 255)); byte $((len >> 16 & 255)); byte $((len >> 8 & 255)); byte $((len & 255))
      cat "$track"
    } > "$out"
}

# Step motifs for the fare-data values 1, 2 and 3 (vibraphone).
midi step1.mid 11 76
midi step2.mid 11 76 72
midi step3.mid 11 72 76 79
