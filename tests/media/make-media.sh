#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the media fixtures of the tests into $1 (skips files that already exist).
# Real signal: two tones plus a little noise, so encoders and decoders have work to do.
set -euo pipefail
out=${1:?usage: make-media.sh OUTDIR}
mkdir -p "$out"; cd "$out"
ff() { ffmpeg -hide_banner -loglevel error -nostdin -y "$@"; }
signal() { # seconds rate channels
    local expr='0.3*sin(2*PI*440*t)+0.2*sin(2*PI*1250*t)+0.05*(random(0)*2-1)'
    [ "$3" = 2 ] && expr="$expr|0.3*sin(2*PI*660*t)+0.2*sin(2*PI*880*t)+0.05*(random(1)*2-1)"
    echo "aevalsrc=$expr:s=$2:d=$1"
}
make() { local f=$1; shift; [ -s "$f" ] || "$@"; }

make stereo44.wav   ff -f lavfi -i "$(signal 10 44100 2)" -c:a pcm_s16le stereo44.wav
make mono22.wav     ff -f lavfi -i "$(signal 6 22050 1)" -c:a pcm_s16le mono22.wav
make cbr.mp3        ff -i stereo44.wav -c:a libmp3lame -b:a 128k cbr.mp3
make vbr.mp3        ff -i stereo44.wav -c:a libmp3lame -q:a 4 vbr.mp3
make tone.flac      ff -f lavfi -i "$(signal 8 48000 2)" -c:a flac tone.flac
make tone.m4a       ff -i stereo44.wav -c:a aac -b:a 128k tone.m4a
# HE-AAC, which no free encoder makes: an LC stream at 22.05 kHz whose configuration says SBR is
# present (the flag after the sync extension FFmpeg's encoder writes), decoded as HE-AAC is.
he_aac() { # output
    ff -i stereo44.wav -ar 22050 -c:a aac -b:a 64k "$1" || return 1
    local at; at=$(LC_ALL=C grep -obUaP '\x05\x80\x80\x80\x05\x13\x90\x56\xe5\x00' "$1" | head -1 | cut -d: -f1)
    [ -n "$at" ] || { rm -f "$1"; echo "no LC configuration with a sync extension in $1" >&2; return 1; }
    printf '\240' | dd of="$1" bs=1 seek=$((at + 9)) conv=notrunc status=none
}
make tone-he.m4a    he_aac tone-he.m4a
# Without an edit list every packet is played, the priming too.
make tone-no-edit-list.m4a ff -i stereo44.wav -c:a aac -b:a 128k -use_editlist 0 tone-no-edit-list.m4a
make tone.ogg       ff -i stereo44.wav -c:a libvorbis -q:a 4 tone.ogg
make cover.png      ff -f lavfi -i "color=c=orange:s=64x64:d=1" -frames:v 1 cover.png
make tagged.mp3     ff -i stereo44.wav -i cover.png -map 0:a -map 1:v -c:a libmp3lame -b:a 128k -c:v png \
                       -disposition:v attached_pic -id3v2_version 3 \
                       -metadata title="Test Title" -metadata artist="Test Artist" -metadata album="Test Album" tagged.mp3
make video.m4a      ff -f lavfi -i "testsrc=s=160x120:r=10:d=4" -f lavfi -i "$(signal 4 44100 2)" \
                       -c:v mpeg4 -c:a aac -shortest -f mp4 video.m4a
make wav-named.MP3  cp stereo44.wav wav-named.MP3
make aac-named.mp3  cp tone.m4a aac-named.mp3
make long10min.mp3  ff -f lavfi -i "$(signal 600 44100 2)" -c:a libmp3lame -b:a 128k long10min.mp3
make long60s.flac   ff -f lavfi -i "$(signal 60 44100 2)" -c:a flac long60s.flac

# Broken files: nothing, noise, and an MP3 cut off after its first frames.
: > empty.mp3
make random.mp3     head -c 65536 /dev/urandom > random.mp3
make truncated.mp3  head -c 3000 cbr.mp3 > truncated.mp3

# Engine: other codecs under an .mp3 name, and a container whose time line starts at 1.2 s.
make mp2-named.mp3  ff -i stereo44.wav -t 3 -c:a mp2 -f mp2 mp2-named.mp3
make flac-named.mp3 cp tone.flac flac-named.mp3
make offset.mka     ff -i stereo44.wav -c:a flac -output_ts_offset 1.2 offset.mka
# A rate and a layout LAME cannot encode: a join whose last file this is must fit them to MP3.
make hi96-51.wav    ff -f lavfi -i "sine=f=440:r=96000:d=1" -af "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0" \
                       -c:a pcm_s16le hi96-51.wav
# Preview player: a 200 s silent file for anchor and seek arithmetic, a 1.5 s file for end of play.
make silence200.flac ff -f lavfi -i "anullsrc=r=8000:cl=mono" -t 200 -c:a flac silence200.flac
make short1s.wav     ff -i stereo44.wav -t 1.5 -c:a pcm_s16le short1s.wav
# Copy cuts: the same constant-bit-rate MP3 without its Info header.
make long10min-noheader.mp3 ff -i long10min.mp3 -c copy -write_xing 0 long10min-noheader.mp3
# Fine peaks: a short MP3 without a Xing/Info header, so a seek has neither a TOC nor a byte count;
# and 8 kbit/s mono at 22.05 kHz, whose frames reach back over the most frames for their data.
make cbr-noheader.mp3 ff -i cbr.mp3 -c copy -write_xing 0 cbr-noheader.mp3
make mono22-8k.mp3  ff -f lavfi -i "$(signal 10 22050 1)" -c:a libmp3lame -b:a 8k mono22-8k.mp3
# AAC without perceptual noise substitution, whose noise a decoder draws afresh after a seek.
make tone-nopns.m4a ff -i stereo44.wav -c:a aac -aac_pns 0 -b:a 128k tone-nopns.m4a
# Peaks: a tone at 0.2, silence from 4 s to 6 s, the tone again, and at 0.8 from 9 s to 12 s.
gap_signal='if(between(t\,4\,6)\,0\,if(gte(t\,9)\,0.8\,0.2))*sin(2*PI*440*t)'
make gap.flac        ff -f lavfi -i "aevalsrc=$gap_signal|$gap_signal:s=44100:d=12" -c:a flac gap.flac
make gap.mp3         ff -i gap.flac -c:a libmp3lame -b:a 128k gap.mp3
# Splitting at pauses: four tones of 6 s with a second of silence between them (middles at
# 6.5, 13.5 and 20.5 s), so the default shortest part of 5 s keeps every pause.
tones_signal='0.5*sin(2*PI*(440+110*floor(t/7))*t)*lt(mod(t\,7)\,6)'
make split-tones.mp3  ff -f lavfi -i "aevalsrc=$tones_signal:s=44100:d=27" -c:a libmp3lame -b:a 128k split-tones.mp3

# Tags: the same title, artist, album, track, date, genre, comment and front cover in each
# container, in scripts a player must not garble; chapters at 0-4 s, 4-7 s and 7-10 s.
tags=(-metadata "title=夜の歌 Ночь" -metadata "artist=Артист Café" -metadata "album=专辑 Été"
      -metadata track=3/12 -metadata date=2021 -metadata genre=Podcast -metadata "comment=Коммент 评论")
[ -s chapters.txt ] || printf '%s\n' ';FFMETADATA1' \
    '[CHAPTER]' 'TIMEBASE=1/1000' 'START=0' 'END=4000' 'title=Вступление' \
    '[CHAPTER]' 'TIMEBASE=1/1000' 'START=4000' 'END=7000' 'title=本編' \
    '[CHAPTER]' 'TIMEBASE=1/1000' 'START=7000' 'END=10000' 'title=Outro' > chapters.txt
# Inputs: the signal, the cover, the chapters.
with_cover=(-i stereo44.wav -i cover.png -f ffmetadata -i chapters.txt -map 0:a -map 1:v -c:v png
            -disposition:v attached_pic)
# LAME's own tag is ID3v2.3 with a real COMM frame and, here, a TLEN that a cut makes wrong.
make tagged-v23.mp3  lame --quiet -b 128 --id3v2-only --id3v2-utf16 --tt "夜の歌 Ночь" --ta "Артист Café" \
                        --tl "专辑 Été" --tn 3/12 --ty 2021 --tg Podcast --id3v2-latin1 --tc "Notes café" \
                        --ti cover.png --tv TLEN=10000 stereo44.wav tagged-v23.mp3
make tagged-v24.mp3  ff "${with_cover[@]}" -map_chapters 2 -c:a libmp3lame -b:a 128k \
                        -id3v2_version 4 "${tags[@]}" tagged-v24.mp3
make tagged.flac     ff "${with_cover[@]}" -map_chapters -1 -c:a flac "${tags[@]}" tagged.flac
make tagged.m4a      ff "${with_cover[@]}" -map_chapters 2 -c:a aac -b:a 128k "${tags[@]}" tagged.m4a
# Ogg keeps its cover as a METADATA_BLOCK_PICTURE comment: a FLAC picture block in base64.
be32() { local n=$1; printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n>>24&255)) $((n>>16&255)) $((n>>8&255)) $((n&255)))"; }
picture_block() { { be32 3; be32 9; printf 'image/png'; be32 0; be32 64; be32 64; be32 0; be32 0
                    be32 "$(stat -c %s cover.png)"; cat cover.png; } | base64 -w0; }
make tagged.ogg      ff -i stereo44.wav -c:a libvorbis "${tags[@]}" -metadata "METADATA_BLOCK_PICTURE=$(picture_block)" tagged.ogg
make tagged.opus     ff -i stereo44.wav -c:a libopus "${tags[@]}" -metadata "METADATA_BLOCK_PICTURE=$(picture_block)" tagged.opus
# Re-encoded cuts: the tags come from the container under the .mp3 name.
make tagged-aac-named.mp3  cp tagged.m4a tagged-aac-named.mp3
make tagged-flac-named.mp3 cp tagged.flac tagged-flac-named.mp3
# Damaged headers: 5 s MP3s whose Info (CBR) or Xing (VBR) frame count claims 0x7FFFFFFF frames,
# about 15 years; whatever reads them must stay bounded by the audio really there.
claim_frames() { # file: the first Info/Xing tag's frame count becomes 0x7FFFFFFF
    local at; at=$(grep -obUa -m1 -e Info -e Xing "$1" | head -1 | cut -d: -f1)
    printf '\x7f\xff\xff\xff' | dd of="$1" bs=1 seek=$((at + 8)) conv=notrunc status=none
}
make huge-info.mp3   eval 'ff -i stereo44.wav -t 5 -c:a libmp3lame -b:a 128k huge-info.mp3 && claim_frames huge-info.mp3'
make huge-xing.mp3   eval 'ff -i stereo44.wav -t 5 -c:a libmp3lame -q:a 4 huge-xing.mp3 && claim_frames huge-xing.mp3'
# Time stamps that jump forward after 5 s: by 2 s (a real gap) and by ten hours (a damaged stamp).
make gap2s.mka       ff -i stereo44.wav -af "asetpts='if(gte(T,5),PTS+2/TB,PTS)'" -c:a flac gap2s.mka
make jump10h.mka     ff -i stereo44.wav -af "asetpts='if(gte(T,5),PTS+36000/TB,PTS)'" -c:a flac jump10h.mka
