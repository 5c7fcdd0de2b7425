<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="mp3jq">
        <extracomment>view switch: cutter segment</extracomment>
        <source>Cutter</source>
        <translation>Cutter</translation>
    </message>
    <message id="mp3hb">
        <extracomment>view switch: joiner segment</extracomment>
        <source>Joiner</source>
        <translation>Joiner</translation>
    </message>
    <message id="nykyzjsr">
        <extracomment>tooltip of the start and end time fields</extracomment>
        <source>You can type a time here (hh:mm:ss.mmm)</source>
        <translation>You can type a time here (hh:mm:ss.mmm)</translation>
    </message>
    <message id="bf">
        <extracomment>tooltip of the play button</extracomment>
        <source>Play (Space)</source>
        <translation>Play (Space)</translation>
    </message>
    <message id="zanting">
        <extracomment>tooltip of the play button while playing</extracomment>
        <source>Pause (Space)</source>
        <translation>Pause (Space)</translation>
    </message>
    <message id="bftz">
        <extracomment>tooltip of the stop button</extracomment>
        <source>Stop playback</source>
        <translation>Stop playback</translation>
    </message>
    <message id="szksjqd">
        <extracomment>tooltip of the set-start button</extracomment>
        <source>Set the start point at the play position (I; [ jumps to it)</source>
        <translation>Set the start point at the play position (I; [ jumps to it)</translation>
    </message>
    <message id="szjsjqd">
        <extracomment>tooltip of the set-end button</extracomment>
        <source>Set the end point at the play position (O; ] jumps to it)</source>
        <translation>Set the end point at the play position (O; ] jumps to it)</translation>
    </message>
    <message id="bfjqdl">
        <extracomment>tooltip of the play-span button</extracomment>
        <source>Play the marked span (P; Shift+P plays across the cut)</source>
        <translation>Play the marked span (P; Shift+P plays across the cut)</translation>
    </message>
    <message id="ksjq">
        <extracomment>tooltip of the cutter's convert button</extracomment>
        <source>Cut the marked span into a new file (with split points: write every ticked part)</source>
        <translation>Cut the marked span into a new file (with split points: write every ticked part)</translation>
    </message>
    <message id="tjspwj">
        <extracomment>tooltip of the add buttons</extracomment>
        <source>Add audio files (Ctrl+O)</source>
        <translation>Add audio files (Ctrl+O)</translation>
    </message>
    <message id="sc">
        <extracomment>tooltip of the remove buttons</extracomment>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="bz">
        <extracomment>tooltip of the cutter's help button</extracomment>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="cssz">
        <extracomment>tooltip of the settings button; title of the settings dialog</extracomment>
        <source>Output settings</source>
        <translation>Output settings</translation>
    </message>
    <message id="hbcygwj">
        <extracomment>tooltip of the joiner's convert button</extracomment>
        <source>Join all files of the list into one file</source>
        <translation>Join all files of the list into one file</translation>
    </message>
    <message id="szscml">
        <extracomment>tooltip of the browse button</extracomment>
        <source>Choose the output folder</source>
        <translation>Choose the output folder</translation>
    </message>
    <message id="dkml">
        <extracomment>tooltip of the reveal button</extracomment>
        <source>Show the output folder</source>
        <translation>Show the output folder</translation>
    </message>
    <message id="tfwjdzl">
        <extracomment>tooltip of the joiner list and the drop picture</extracomment>
        <source>Drag audio files here</source>
        <translation>Drag audio files here</translation>
    </message>
    <message id="djsbzj">
        <extracomment>tooltip of the waveform strip</extracomment>
        <source>Click to move the play position (Left and Right: 1 s, with Shift 10 ms; Home, End); Ctrl+wheel, Ctrl+= and Ctrl+- zoom, Ctrl+0 shows the whole file; drop an audio file here to open it</source>
        <translation>Click to move the play position (Left and Right: 1 s, with Shift 10 ms; Home, End); Ctrl+wheel, Ctrl+= and Ctrl+- zoom, Ctrl+0 shows the whole file; drop an audio file here to open it</translation>
    </message>
    <message id="bxmc">
        <extracomment>accessible name of the waveform strip</extracomment>
        <source>Waveform</source>
        <translation>Waveform</translation>
    </message>
    <message id="bxsm">
        <extracomment>accessible description of the waveform strip: playhead, duration, span start and end, first and last time in view</extracomment>
        <source>Playhead %1 of %2; span from %3 to %4; showing %5 to %6</source>
        <translation>Playhead %1 of %2; span from %3 to %4; showing %5 to %6</translation>
    </message>
    <message id="kssj">
        <extracomment>accessible name of the start field</extracomment>
        <source>Start of the span</source>
        <translation>Start of the span</translation>
    </message>
    <message id="jssj">
        <extracomment>accessible name of the end field</extracomment>
        <source>End of the span</source>
        <translation>End of the span</translation>
    </message>
    <message id="pdcd">
        <extracomment>accessible name of the span length field</extracomment>
        <source>Length of the span</source>
        <translation>Length of the span</translation>
    </message>
    <message id="bfsj">
        <extracomment>accessible name of the played-time field</extracomment>
        <source>Play position</source>
        <translation>Play position</translation>
    </message>
    <message id="zsc">
        <extracomment>accessible name of the total-time field</extracomment>
        <source>Length of the file</source>
        <translation>Length of the file</translation>
    </message>
    <message id="jqjp">
        <extracomment>accessible description of the cutter view: its keys</extracomment>
        <source>Keys: Space play or pause; Home and End to the start and end of the file; Left and Right move the play position by 1 s, with Shift by 10 ms; I and O set the start and end of the span at the play position; [ and ] jump to them; P plays the span; Shift+P plays across the cut; Ctrl+= and Ctrl+- zoom the waveform, Ctrl+0 shows the whole file</source>
        <translation>Keys: Space play or pause; Home and End to the start and end of the file; Left and Right move the play position by 1 s, with Shift by 10 ms; I and O set the start and end of the span at the play position; [ and ] jump to them; P plays the span; Shift+P plays across the cut; Ctrl+= and Ctrl+- zoom the waveform, Ctrl+0 shows the whole file</translation>
    </message>
    <message id="up">
        <extracomment>tooltip of the move-up button</extracomment>
        <source>Move up</source>
        <translation>Move up</translation>
    </message>
    <message id="down">
        <extracomment>tooltip of the move-down button</extracomment>
        <source>Move down</source>
        <translation>Move down</translation>
    </message>
    <message id="start">
        <extracomment>title of both convert buttons</extracomment>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="url">
        <extracomment>address of the help page</extracomment>
        <source>https://splicer.example/help</source>
        <translation>https://splicer.example/help</translation>
    </message>
    <message id="wx">
        <extracomment>alert: a file that cannot be opened</extracomment>
        <source>This file cannot be opened. It is not an audio file that Splicer can read, or its length is unknown.</source>
        <translation>This file cannot be opened. It is not an audio file that Splicer can read, or its length is unknown.</translation>
    </message>
    <message id="drms">
        <extracomment>tooltip: the cutter's fade-in field</extracomment>
        <source>Fade in: seconds the cut rises from silence at its start (MP3 stays a copy; WAV, AIFF, FLAC, ALAC and WavPack fade sample by sample)</source>
        <translation>Fade in: seconds the cut rises from silence at its start (MP3 stays a copy; WAV, AIFF, FLAC, ALAC and WavPack fade sample by sample)</translation>
    </message>
    <message id="dcms">
        <extracomment>tooltip: the cutter's fade-out field</extracomment>
        <source>Fade out: seconds the cut falls to silence at its end</source>
        <translation>Fade out: seconds the cut falls to silence at its end</translation>
    </message>
    <message id="dr">
        <extracomment>accessible name: the fade-in field</extracomment>
        <source>Fade in</source>
        <translation>Fade in</translation>
    </message>
    <message id="dc">
        <extracomment>accessible name: the fade-out field</extracomment>
        <source>Fade out</source>
        <translation>Fade out</translation>
    </message>
    <message id="zyms">
        <extracomment>tooltip: the cutter's gain field</extracomment>
        <source>Gain in dB laid on the cut. An MP3 cut stays a copy: its granules' gains move by whole steps of 1.5 dB. WAV, AIFF, FLAC, ALAC and WavPack are scaled sample by sample. A raise can clip the loudest parts.</source>
        <translation>Gain in dB laid on the cut. An MP3 cut stays a copy: its granules' gains move by whole steps of 1.5 dB. WAV, AIFF, FLAC, ALAC and WavPack are scaled sample by sample. A raise can clip the loudest parts.</translation>
    </message>
    <message id="zy">
        <extracomment>accessible name: the gain field</extracomment>
        <source>Gain</source>
        <translation>Gain</translation>
    </message>
    <message id="qcfdzy">
        <extracomment>alert: fades or a gain are set while split points would write parts</extracomment>
        <source>Fades and a gain are laid on one cut, not on parts. Set them back to 0, or remove the split points to cut one span.</source>
        <translation>Fades and a gain are laid on one cut, not on parts. Set them back to 0, or remove the split points to cut one span.</translation>
    </message>
    <message id="qcfdl">
        <extracomment>alert: the fades last longer than the cut</extracomment>
        <source>The fades are longer than the cut: the fade-in and the fade-out together must fit inside the span.</source>
        <translation>The fades are longer than the cut: the fade-in and the fade-out together must fit inside the span.</translation>
    </message>
    <message id="qcxsr">
        <extracomment>alert: invalid cut times</extracomment>
        <source>The cut times are not valid. Enter times as hh:mm:ss.mmm, with the start before the end and both within the length of the file.</source>
        <translation>The cut times are not valid. Enter times as hh:mm:ss.mmm, with the start before the end and both within the length of the file.</translation>
    </message>
    <message id="mlbcz">
        <extracomment>alert: no output folder chosen</extracomment>
        <source>Please choose an output folder first.</source>
        <translation>Please choose an output folder first.</translation>
    </message>
    <message id="zslgwj">
        <extracomment>alert: fewer than two files to join</extracomment>
        <source>Add at least two files to join.</source>
        <translation>Add at least two files to join.</translation>
    </message>
    <message id="wjgd">
        <extracomment>alert: more files than one join takes (the limit follows)</extracomment>
        <source>Too many files for one join.</source>
        <translation>Too many files for one join.</translation>
    </message>
    <message id="zb">
        <extracomment>joiner status: ready</extracomment>
        <source>Ready</source>
        <translation>Ready</translation>
    </message>
    <message id="xrbz">
        <extracomment>report of a cut or part that was written but plays less than its span; where and how much follow</extracomment>
        <source>Written, shorter than asked</source>
        <translation>Written, shorter than asked</translation>
    </message>
    <message id="qsy">
        <extracomment>in that report: %1 seconds of audio missing at %2 (a time in the source)</extracomment>
        <source>%1 s missing at %2</source>
        <translation>%1 s missing at %2</translation>
    </message>
    <message id="qsnb">
        <extracomment>in that report: %1 seconds missing somewhere inside the span</extracomment>
        <source>%1 s missing inside the span</source>
        <translation>%1 s missing inside the span</translation>
    </message>
    <message id="wc">
        <extracomment>joiner status: converted; title of the success report</extracomment>
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <message id="sb">
        <extracomment>joiner status: failed</extracomment>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message id="yqx">
        <extracomment>joiner status: the run was cancelled after this file went through, so nothing was written</extracomment>
        <source>Cancelled</source>
        <translation>Cancelled</translation>
    </message>
    <message id="dqwj">
        <extracomment>progress: before the current file's name</extracomment>
        <source>Converting </source>
        <translation>Converting </translation>
    </message>
    <message id="wjwc">
        <extracomment>progress: after the current file's percentage</extracomment>
        <source>done</source>
        <translation>done</translation>
    </message>
    <message id="wjwczg">
        <extracomment>progress: between the finished count and the total</extracomment>
        <source>of</source>
        <translation>of</translation>
    </message>
    <message id="wj1">
        <extracomment>progress: after the total</extracomment>
        <source>files finished</source>
        <translation>files finished</translation>
    </message>
    <message id="jqcg">
        <extracomment>message of the success report</extracomment>
        <source>The conversion finished successfully.</source>
        <translation>The conversion finished successfully.</translation>
    </message>
    <message id="jqsb">
        <extracomment>message of the failure report</extracomment>
        <source>The conversion failed.</source>
        <translation>The conversion failed.</translation>
    </message>
    <message id="task">
        <extracomment>question before cancelling a conversion</extracomment>
        <source>Cancel the conversion in progress?</source>
        <translation>Cancel the conversion in progress?</translation>
    </message>
    <message id="qx">
        <extracomment>the progress window's Cancel button</extracomment>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="qxz">
        <extracomment>progress window: shown while a cancelled run winds down</extracomment>
        <source>Cancelling, finishing the current step…</source>
        <translation>Cancelling, finishing the current step…</translation>
    </message>
    <message id="fgdjg">
        <extracomment>progress of a split: the part running and the number of parts</extracomment>
        <source>Part %1 of %2</source>
        <translation>Part %1 of %2</translation>
    </message>
    <message id="fgqbwc">
        <extracomment>report of a split whose parts were all written; the folder follows</extracomment>
        <source>All %1 parts were written to this folder:</source>
        <translation>All %1 parts were written to this folder:</translation>
    </message>
    <message id="fgdsb">
        <extracomment>report of a split stopped by a part that failed; the reason follows</extracomment>
        <source>Part %1 of %2 could not be written.</source>
        <translation>Part %1 of %2 could not be written.</translation>
    </message>
    <message id="fgybl">
        <extracomment>a split that stopped short: the parts written before stay</extracomment>
        <source>%1 of %2 parts were written before it stopped and stay in the output folder.</source>
        <translation>%1 of %2 parts were written before it stopped and stay in the output folder.</translation>
    </message>
    <message id="fgyqx">
        <extracomment>report of a split cancelled after some parts were written</extracomment>
        <source>The split was cancelled.</source>
        <translation>The split was cancelled.</translation>
    </message>
    <message id="audioFiles">
        <extracomment>file type filter of the open panels</extracomment>
        <source>Audio files</source>
        <translation>Audio files</translation>
    </message>
    <message id="szgs">
        <extracomment>settings dialog: label of the format box</extracomment>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message id="szbmq">
        <extracomment>settings dialog: label of the encoder box</extracomment>
        <source>Encoder</source>
        <translation>Encoder</translation>
    </message>
    <message id="szbtl">
        <extracomment>settings dialog: label of the bit rate box</extracomment>
        <source>Bit rate</source>
        <translation>Bit rate</translation>
    </message>
    <message id="szcyl">
        <extracomment>settings dialog: label of the sample rate box</extracomment>
        <source>Sample rate</source>
        <translation>Sample rate</translation>
    </message>
    <message id="szid3">
        <extracomment>settings dialog: label of the box choosing the ID3v2 version of the joined MP3</extracomment>
        <source>ID3v2 tag</source>
        <translation>ID3v2 tag</translation>
    </message>
    <message id="szid3y">
        <extracomment>settings dialog: ID3v2 box, the choice that keeps the first file's version</extracomment>
        <source>Same as the first file</source>
        <translation>Same as the first file</translation>
    </message>
    <message id="szxd">
        <extracomment>settings dialog: label of the box that evens the joined files' loudness</extracomment>
        <source>Even loudness</source>
        <translation>Even loudness</translation>
    </message>
    <message id="szxdg">
        <extracomment>settings dialog: loudness box, the choice that leaves each file's level as it is</extracomment>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="szxdp">
        <extracomment>settings dialog: loudness box, the podcast preset</extracomment>
        <source>Podcast −16 LUFS</source>
        <translation>Podcast −16 LUFS</translation>
    </message>
    <message id="szxda">
        <extracomment>settings dialog: loudness box, the audiobook preset (RMS −20 dB, peaks under −3 dB, checked after the join)</extracomment>
        <source>Audiobook (ACX)</source>
        <translation>Audiobook (ACX)</translation>
    </message>
    <message id="szxdn">
        <extracomment>settings dialog: loudness box, the choice that takes the number of LUFS beside it</extracomment>
        <source>Target</source>
        <translation>Target</translation>
    </message>
    <message id="szsd">
        <extracomment>settings dialog: label of the channel box</extracomment>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message id="hbwj">
        <extracomment>joiner table: title of the file column</extracomment>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="hbks">
        <extracomment>joiner table: title of the begin time column</extracomment>
        <source>Begin</source>
        <translation>Begin</translation>
    </message>
    <message id="hbjs">
        <extracomment>joiner table: title of the end time column</extracomment>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="hbzt">
        <extracomment>joiner table: title of the status column</extracomment>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message id="hbxd">
        <extracomment>joiner table: title of the column of each file's integrated loudness (LUFS)</extracomment>
        <source>Loudness</source>
        <translation>Loudness</translation>
    </message>
    <message id="scmlbcz">
        <extracomment>alert: the output folder does not exist</extracomment>
        <source>The output folder does not exist.</source>
        <translation>The output folder does not exist.</translation>
    </message>
    <message id="scmlbsml">
        <extracomment>alert: the output folder names a file</extracomment>
        <source>The output folder is a file, not a folder.</source>
        <translation>The output folder is a file, not a folder.</translation>
    </message>
    <message id="scmlbkx">
        <extracomment>alert: the output folder cannot be written</extracomment>
        <source>The output folder cannot be written to.</source>
        <translation>The output folder cannot be written to.</translation>
    </message>
    <message id="wjmbky">
        <extracomment>alert: no free output name could be looked up in the folder</extracomment>
        <source>No name can be found for the output file in this folder.</source>
        <translation>No name can be found for the output file in this folder.</translation>
    </message>
    <message id="wjmgc">
        <extracomment>alert: the output name does not fit the file system</extracomment>
        <source>The output file's name does not fit this folder's file system.</source>
        <translation>The output file's name does not fit this folder's file system.</translation>
    </message>
    <message id="bhyj">
        <extracomment>alert: every numbered output name is taken</extracomment>
        <source>Every numbered name for the output file is already taken in this folder.</source>
        <translation>Every numbered name for the output file is already taken in this folder.</translation>
    </message>
    <message id="fgfs">
        <extracomment>alert: split into N parts, N not usable</extracomment>
        <source>The number of parts must be at least 2 and fit the file's length.</source>
        <translation>The number of parts must be at least 2 and fit the file's length.</translation>
    </message>
    <message id="fgjg">
        <extracomment>alert: split every T, T not inside the file's length</extracomment>
        <source>The interval must be longer than zero and shorter than the file.</source>
        <translation>The interval must be longer than zero and shorter than the file.</translation>
    </message>
    <message id="fgdyj">
        <extracomment>alert: a split point at or outside the file's ends</extracomment>
        <source>A split point lies outside the file.</source>
        <translation>A split point lies outside the file.</translation>
    </message>
    <message id="fgsx">
        <extracomment>alert: split points or cue sheet times not rising</extracomment>
        <source>The split times are not in rising order.</source>
        <translation>The split times are not in rising order.</translation>
    </message>
    <message id="fgdd">
        <extracomment>alert: a part shorter than one frame of the codec</extracomment>
        <source>A part would be shorter than one frame of the file's codec.</source>
        <translation>A part would be shorter than one frame of the file's codec.</translation>
    </message>
    <message id="fgtdfs">
        <extracomment>alert: a split into more parts than one plan holds or the file's length fits</extracomment>
        <source>The split would make too many parts.</source>
        <translation>The split would make too many parts.</translation>
    </message>
    <message id="fgwx">
        <extracomment>alert: every part of the split unticked</extracomment>
        <source>No part is chosen to be written.</source>
        <translation>No part is chosen to be written.</translation>
    </message>
    <message id="fgwtd">
        <extracomment>alert: split at pauses found none</extracomment>
        <source>No pause was found that divides the file.</source>
        <translation>No pause was found that divides the file.</translation>
    </message>
    <message id="cuedq">
        <extracomment>alert: the cue sheet cannot be read or decoded</extracomment>
        <source>The cue sheet cannot be read.</source>
        <translation>The cue sheet cannot be read.</translation>
    </message>
    <message id="cueqt">
        <extracomment>alert: the cue sheet names another file than the one open</extracomment>
        <source>The cue sheet describes another file.</source>
        <translation>The cue sheet describes another file.</translation>
    </message>
    <message id="cuewg">
        <extracomment>alert: the cue sheet holds no track</extracomment>
        <source>The cue sheet holds no tracks.</source>
        <translation>The cue sheet holds no tracks.</translation>
    </message>
    <message id="cuecc">
        <extracomment>alert: a cue sheet track starts past the file's end</extracomment>
        <source>A track of the cue sheet starts past the end of the file.</source>
        <translation>A track of the cue sheet starts past the end of the file.</translation>
    </message>
    <message id="scfgd">
        <extracomment>context menu of a split point on the strip</extracomment>
        <source>Remove split point</source>
        <translation>Remove split point</translation>
    </message>
    <message id="fgbh">
        <extracomment>split list column: tick and part number</extracomment>
        <source>Part</source>
        <translation>Part</translation>
    </message>
    <message id="fgks">
        <extracomment>split list column: start of the part</extracomment>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="fgjs">
        <extracomment>split list column: end of the part</extracomment>
        <source>End</source>
        <translation>End</translation>
    </message>
    <message id="fgcd">
        <extracomment>split list column: length of the part</extracomment>
        <source>Length</source>
        <translation>Length</translation>
    </message>
    <message id="fgbt">
        <extracomment>split list column: title of the part (editable)</extracomment>
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="fgfx">
        <extracomment>title of the dialog of the ways of placing split points; tooltip of its button</extracomment>
        <source>Split points</source>
        <translation>Split points</translation>
    </message>
    <message id="fgfxm">
        <extracomment>menu item: opens the dialog of the ways of placing split points</extracomment>
        <source>Place split points…</source>
        <translation>Place split points…</translation>
    </message>
    <message id="bccue">
        <extracomment>menu item: saves the split points as a cue sheet</extracomment>
        <source>Save as cue sheet…</source>
        <translation>Save as cue sheet…</translation>
    </message>
    <message id="fglb">
        <extracomment>tooltip of the list of parts</extracomment>
        <source>Tick the parts to write; double-click a title or a time to edit it; Delete removes the point before the selected part; X marks the span from the start to the end mark for removal</source>
        <translation>Tick the parts to write; double-click a title or a time to edit it; Delete removes the point before the selected part; X marks the span from the start to the end mark for removal</translation>
    </message>
    <message id="tjfgd">
        <extracomment>tooltip of the add-split-point button</extracomment>
        <source>Add a split point at the play position (M; Ctrl+Z undoes)</source>
        <translation>Add a split point at the play position (M; Ctrl+Z undoes)</translation>
    </message>
    <message id="fgdfs">
        <extracomment>way of placing split points: equal parts</extracomment>
        <source>Equal parts</source>
        <translation>Equal parts</translation>
    </message>
    <message id="fgmg">
        <extracomment>way of placing split points: a part every so long</extracomment>
        <source>A part every…</source>
        <translation>A part every…</translation>
    </message>
    <message id="fgzsj">
        <extracomment>way of placing split points: at typed times</extracomment>
        <source>At given times</source>
        <translation>At given times</translation>
    </message>
    <message id="fgtd">
        <extracomment>way of placing split points: at the pauses</extracomment>
        <source>At pauses</source>
        <translation>At pauses</translation>
    </message>
    <message id="fgcue">
        <extracomment>way of placing split points: from a cue sheet</extracomment>
        <source>From a cue sheet</source>
        <translation>From a cue sheet</translation>
    </message>
    <message id="fgsl">
        <extracomment>label: number of equal parts</extracomment>
        <source>Number of parts</source>
        <translation>Number of parts</translation>
    </message>
    <message id="fgjgsj">
        <extracomment>label: length of each part (HH:MM:SS.mmm)</extracomment>
        <source>Length of each part</source>
        <translation>Length of each part</translation>
    </message>
    <message id="fgsjlb">
        <extracomment>label: split times, separated by commas</extracomment>
        <source>Times (HH:MM:SS.mmm, separated by commas)</source>
        <translation>Times (HH:MM:SS.mmm, separated by commas)</translation>
    </message>
    <message id="tdmx">
        <extracomment>label: the level below which the audio counts as quiet</extracomment>
        <source>Quiet below (dBFS)</source>
        <translation>Quiet below (dBFS)</translation>
    </message>
    <message id="tdzd">
        <extracomment>label: the shortest pause that divides</extracomment>
        <source>Shortest pause (s)</source>
        <translation>Shortest pause (s)</translation>
    </message>
    <message id="fgzd">
        <extracomment>label: the shortest part a pause may leave</extracomment>
        <source>Shortest part (s)</source>
        <translation>Shortest part (s)</translation>
    </message>
    <message id="xzcue">
        <extracomment>tooltip of the button that chooses a cue sheet</extracomment>
        <source>Choose a cue sheet</source>
        <translation>Choose a cue sheet</translation>
    </message>
    <message id="cuewj">
        <extracomment>label: the cue sheet file</extracomment>
        <source>Cue sheet</source>
        <translation>Cue sheet</translation>
    </message>
    <message id="cuebm">
        <extracomment>label: the encoding the cue sheet is read in; the detected one comes first</extracomment>
        <source>Encoding (pick another if the titles look wrong)</source>
        <translation>Encoding (pick another if the titles look wrong)</translation>
    </message>
    <message id="zztd">
        <extracomment>progress panel while the pauses are searched</extracomment>
        <source>Finding the pauses…</source>
        <translation>Finding the pauses…</translation>
    </message>
    <message id="tdsb">
        <extracomment>alert: the file could not be searched for pauses</extracomment>
        <source>The file could not be searched for pauses.</source>
        <translation>The file could not be searched for pauses.</translation>
    </message>
    <message id="cuebx">
        <extracomment>alert: the cue sheet could not be saved (or the name chosen is the audio file's); the reason follows</extracomment>
        <source>The cue sheet cannot be written.</source>
        <translation>The cue sheet cannot be written.</translation>
    </message>
    <message id="fgxrms">
        <extracomment>caption on the waveform strip while there are split points</extracomment>
        <source>Start writes the ticked parts, not the marked span</source>
        <translation>Start writes the ticked parts, not the marked span</translation>
    </message>
    <message id="xryfd">
        <extracomment>title of the cutter's Start button while one part is ticked</extracomment>
        <source>Write 1 part</source>
        <translation>Write 1 part</translation>
    </message>
    <message id="xrdfd">
        <extracomment>title of the cutter's Start button while split points exist; %1 is the number of ticked parts</extracomment>
        <source>Write %1 parts</source>
        <translation>Write %1 parts</translation>
    </message>
    <message id="fgyl1">
        <extracomment>split dialog preview of a plan of one part; %1 is where it begins</extracomment>
        <source>1 part: %1</source>
        <translation>1 part: %1</translation>
    </message>
    <message id="fgyln">
        <extracomment>split dialog preview: %1 is the number of parts, %2 where the first ones begin</extracomment>
        <source>%1 parts: %2</source>
        <translation>%1 parts: %2</translation>
    </message>
    <message id="fgtdyl">
        <extracomment>split dialog preview of the way at pauses, which are searched only after OK</extracomment>
        <source>The pauses are found after OK; the parts then show on the strip.</source>
        <translation>The pauses are found after OK; the parts then show on the strip.</translation>
    </message>
    <message id="fgdgwj">
        <extracomment>choice of what the cutter's Start writes with split points: every ticked part into its own file</extracomment>
        <source>Each part as a file</source>
        <translation>Each part as a file</translation>
    </message>
    <message id="gxyggwj">
        <extracomment>choice of what the cutter's Start writes with split points: the ticked parts, in order, into one file</extracomment>
        <source>Ticked parts as one file</source>
        <translation>Ticked parts as one file</translation>
    </message>
    <message id="fgxrfs">
        <extracomment>tooltip of the choice of what Start writes with split points</extracomment>
        <source>What Start writes: each ticked part as a file of its own, or the ticked parts in order as one file NAME(edited).EXT, sample for sample, without re-encoding (WAV, AIFF, CAF, FLAC, ALAC, WavPack). X marks the span from the start to the end mark for removal.</source>
        <translation>What Start writes: each ticked part as a file of its own, or the ticked parts in order as one file NAME(edited).EXT, sample for sample, without re-encoding (WAV, AIFF, CAF, FLAC, ALAC, WavPack). X marks the span from the start to the end mark for removal.</translation>
    </message>
    <message id="xryfdyg">
        <extracomment>title of the cutter's Start button while one part is ticked and the parts are written as one file</extracomment>
        <source>Write 1 part as one file</source>
        <translation>Write 1 part as one file</translation>
    </message>
    <message id="xrdfdyg">
        <extracomment>title of the cutter's Start button while the ticked parts are written as one file; %1 is their number</extracomment>
        <source>Write %1 parts as one file</source>
        <translation>Write %1 parts as one file</translation>
    </message>
    <message id="fgxrmsyg">
        <extracomment>caption on the waveform strip while there are split points and the ticked parts are written as one file</extracomment>
        <source>Start writes the ticked parts as one file, not the marked span</source>
        <translation>Start writes the ticked parts as one file, not the marked span</translation>
    </message>
    <message id="ygbnxr">
        <extracomment>alert: the ticked parts cannot be written as one file; the reason follows</extracomment>
        <source>The ticked parts cannot be written as one file without re-encoding.</source>
        <translation>The ticked parts cannot be written as one file without re-encoding.</translation>
    </message>
    <message id="bzxbm">
        <extracomment>joiner settings: join the files as they are, without encoding them again</extracomment>
        <source>Without re-encoding</source>
        <translation>Without re-encoding</translation>
    </message>
    <message id="bzxbmts">
        <extracomment>tooltip of the joiner's choice to join without re-encoding</extracomment>
        <source>Joins lossless files of one kind (WAV, AIFF, CAF, FLAC, ALAC, WavPack) sample for sample into one file of their own format, named join.EXT; bit rate, sample rate, channels and loudness do not apply</source>
        <translation>Joins lossless files of one kind (WAV, AIFF, CAF, FLAC, ALAC, WavPack) sample for sample into one file of their own format, named join.EXT; bit rate, sample rate, channels and loudness do not apply</translation>
    </message>
    <message id="bzxbmwj">
        <extracomment>joiner settings: why the join without re-encoding cannot be chosen while the list is empty</extracomment>
        <source>Add the files to join first.</source>
        <translation>Add the files to join first.</translation>
    </message>
    <message id="hbbnfz">
        <extracomment>alert: the join without re-encoding cannot be made; the file that stops it follows</extracomment>
        <source>The files cannot be joined without re-encoding.</source>
        <translation>The files cannot be joined without re-encoding.</translation>
    </message>
</context>
</TS>
