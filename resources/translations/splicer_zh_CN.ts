<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name></name>
    <message id="mp3jq">
        <extracomment>view switch: cutter segment</extracomment>
        <source>Cutter</source>
        <translation>音频剪切</translation>
    </message>
    <message id="mp3hb">
        <extracomment>view switch: joiner segment</extracomment>
        <source>Joiner</source>
        <translation>音频合并</translation>
    </message>
    <message id="nykyzjsr">
        <extracomment>tooltip of the start and end time fields</extracomment>
        <source>You can type a time here (hh:mm:ss.mmm)</source>
        <translation>您可以在这里直接输入时间（时:分:秒.毫秒）</translation>
    </message>
    <message id="bf">
        <extracomment>tooltip of the play button</extracomment>
        <source>Play (Space)</source>
        <translation>播放（空格）</translation>
    </message>
    <message id="zanting">
        <extracomment>tooltip of the play button while playing</extracomment>
        <source>Pause (Space)</source>
        <translation>暂停（空格）</translation>
    </message>
    <message id="bftz">
        <extracomment>tooltip of the stop button</extracomment>
        <source>Stop playback</source>
        <translation>停止播放</translation>
    </message>
    <message id="szksjqd">
        <extracomment>tooltip of the set-start button</extracomment>
        <source>Set the start point at the play position (I; [ jumps to it)</source>
        <translation>在播放位置设置起点（I；[ 跳到起点）</translation>
    </message>
    <message id="szjsjqd">
        <extracomment>tooltip of the set-end button</extracomment>
        <source>Set the end point at the play position (O; ] jumps to it)</source>
        <translation>在播放位置设置终点（O；] 跳到终点）</translation>
    </message>
    <message id="bfjqdl">
        <extracomment>tooltip of the play-span button</extracomment>
        <source>Play the marked span (P; Shift+P plays across the cut)</source>
        <translation>播放选中的片段（P；Shift+P 试听剪切处）</translation>
    </message>
    <message id="ksjq">
        <extracomment>tooltip of the cutter's convert button</extracomment>
        <source>Cut the marked span into a new file (with split points: write every ticked part)</source>
        <translation>开始剪切，将标记的片段保存为新文件（有分割点时：写出每个勾选的段）</translation>
    </message>
    <message id="tjspwj">
        <extracomment>tooltip of the add buttons</extracomment>
        <source>Add audio files (Ctrl+O)</source>
        <translation>添加音频文件（Ctrl+O）</translation>
    </message>
    <message id="sc">
        <extracomment>tooltip of the remove buttons</extracomment>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message id="bz">
        <extracomment>tooltip of the cutter's help button</extracomment>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message id="cssz">
        <extracomment>tooltip of the settings button; title of the settings dialog</extracomment>
        <source>Output settings</source>
        <translation>输出参数设置</translation>
    </message>
    <message id="hbcygwj">
        <extracomment>tooltip of the joiner's convert button</extracomment>
        <source>Join all files of the list into one file</source>
        <translation>将列表中的所有文件合并成一个文件</translation>
    </message>
    <message id="szscml">
        <extracomment>tooltip of the browse button</extracomment>
        <source>Choose the output folder</source>
        <translation>选择输出文件夹</translation>
    </message>
    <message id="dkml">
        <extracomment>tooltip of the reveal button</extracomment>
        <source>Show the output folder</source>
        <translation>打开输出文件夹</translation>
    </message>
    <message id="tfwjdzl">
        <extracomment>tooltip of the joiner list and the drop picture</extracomment>
        <source>Drag audio files here</source>
        <translation>将音频文件拖放到这里</translation>
    </message>
    <message id="djsbzj">
        <extracomment>tooltip of the waveform strip</extracomment>
        <source>Click to move the play position (Left and Right: 1 s, with Shift 10 ms; Home, End); Ctrl+wheel, Ctrl+= and Ctrl+- zoom, Ctrl+0 shows the whole file; drop an audio file here to open it</source>
        <translation>单击移动播放位置（左右键：1 秒，按住 Shift 为 10 毫秒；Home、End）；Ctrl+滚轮、Ctrl+= 和 Ctrl+- 缩放，Ctrl+0 显示整个文件；拖放音频文件到此处即可打开</translation>
    </message>
    <message id="bxmc">
        <extracomment>accessible name of the waveform strip</extracomment>
        <source>Waveform</source>
        <translation>波形</translation>
    </message>
    <message id="bxsm">
        <extracomment>accessible description of the waveform strip: playhead, duration, span start and end, first and last time in view</extracomment>
        <source>Playhead %1 of %2; span from %3 to %4; showing %5 to %6</source>
        <translation>播放位置 %1 / %2；选区 %3 至 %4；显示 %5 至 %6</translation>
    </message>
    <message id="kssj">
        <extracomment>accessible name of the start field</extracomment>
        <source>Start of the span</source>
        <translation>片段起点</translation>
    </message>
    <message id="jssj">
        <extracomment>accessible name of the end field</extracomment>
        <source>End of the span</source>
        <translation>片段终点</translation>
    </message>
    <message id="pdcd">
        <extracomment>accessible name of the span length field</extracomment>
        <source>Length of the span</source>
        <translation>片段长度</translation>
    </message>
    <message id="bfsj">
        <extracomment>accessible name of the played-time field</extracomment>
        <source>Play position</source>
        <translation>播放位置</translation>
    </message>
    <message id="zsc">
        <extracomment>accessible name of the total-time field</extracomment>
        <source>Length of the file</source>
        <translation>文件长度</translation>
    </message>
    <message id="jqjp">
        <extracomment>accessible description of the cutter view: its keys</extracomment>
        <source>Keys: Space play or pause; Home and End to the start and end of the file; Left and Right move the play position by 1 s, with Shift by 10 ms; I and O set the start and end of the span at the play position; [ and ] jump to them; P plays the span; Shift+P plays across the cut; Ctrl+= and Ctrl+- zoom the waveform, Ctrl+0 shows the whole file</source>
        <translation>按键：空格 播放或暂停；Home 和 End 到文件开头和结尾；左右键移动播放位置 1 秒，按住 Shift 为 10 毫秒；I 和 O 在播放位置设置片段起点和终点；[ 和 ] 跳到起点和终点；P 播放片段；Shift+P 试听剪切处；Ctrl+= 和 Ctrl+- 缩放波形，Ctrl+0 显示整个文件</translation>
    </message>
    <message id="up">
        <extracomment>tooltip of the move-up button</extracomment>
        <source>Move up</source>
        <translation>上移</translation>
    </message>
    <message id="down">
        <extracomment>tooltip of the move-down button</extracomment>
        <source>Move down</source>
        <translation>下移</translation>
    </message>
    <message id="start">
        <extracomment>title of both convert buttons</extracomment>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message id="url">
        <extracomment>address of the help page</extracomment>
        <source>https://splicer.example/help</source>
        <translation>https://splicer.example/zh_CN/help</translation>
    </message>
    <message id="wx">
        <extracomment>alert: a file that cannot be opened</extracomment>
        <source>This file cannot be opened. It is not an audio file that Splicer can read, or its length is unknown.</source>
        <translation>无法打开此文件：它不是可读取的音频文件，或者无法确定其时长。</translation>
    </message>
    <message id="drms">
        <extracomment>tooltip: the cutter's fade-in field</extracomment>
        <source>Fade in: seconds the cut rises from silence at its start (MP3 stays a copy; WAV, AIFF, FLAC, ALAC and WavPack fade sample by sample)</source>
        <translation>淡入：剪切片段开头从静音渐强的秒数（MP3 仍为直接复制；WAV、AIFF、FLAC、ALAC 和 WavPack 逐样本淡化）</translation>
    </message>
    <message id="dcms">
        <extracomment>tooltip: the cutter's fade-out field</extracomment>
        <source>Fade out: seconds the cut falls to silence at its end</source>
        <translation>淡出：剪切片段结尾渐弱至静音的秒数</translation>
    </message>
    <message id="dr">
        <extracomment>accessible name: the fade-in field</extracomment>
        <source>Fade in</source>
        <translation>淡入</translation>
    </message>
    <message id="dc">
        <extracomment>accessible name: the fade-out field</extracomment>
        <source>Fade out</source>
        <translation>淡出</translation>
    </message>
    <message id="zyms">
        <extracomment>tooltip: the cutter's gain field</extracomment>
        <source>Gain in dB laid on the cut. An MP3 cut stays a copy: its granules' gains move by whole steps of 1.5 dB. WAV, AIFF, FLAC, ALAC and WavPack are scaled sample by sample. A raise can clip the loudest parts.</source>
        <translation>剪切片段的增益（dB）。MP3 仍为直接复制：各颗粒的增益以 1.5 dB 的整步调整。WAV、AIFF、FLAC、ALAC 和 WavPack 逐样本缩放。提升增益可能使最响的部分削波。</translation>
    </message>
    <message id="zy">
        <extracomment>accessible name: the gain field</extracomment>
        <source>Gain</source>
        <translation>增益</translation>
    </message>
    <message id="qcfdzy">
        <extracomment>alert: fades or a gain are set while split points would write parts</extracomment>
        <source>Fades and a gain are laid on one cut, not on parts. Set them back to 0, or remove the split points to cut one span.</source>
        <translation>淡入淡出和增益只作用于单个剪切片段，不作用于分段。请将它们设回 0，或移除分割点以剪切单个片段。</translation>
    </message>
    <message id="qcfdl">
        <extracomment>alert: the fades last longer than the cut</extracomment>
        <source>The fades are longer than the cut: the fade-in and the fade-out together must fit inside the span.</source>
        <translation>淡入和淡出的总时长超过了剪切片段：两者之和必须在片段之内。</translation>
    </message>
    <message id="qcxsr">
        <extracomment>alert: invalid cut times</extracomment>
        <source>The cut times are not valid. Enter times as hh:mm:ss.mmm, with the start before the end and both within the length of the file.</source>
        <translation>剪切时间无效。请按“时:分:秒.毫秒”格式输入，起点必须早于终点，且都不能超过文件时长。</translation>
    </message>
    <message id="mlbcz">
        <extracomment>alert: no output folder chosen</extracomment>
        <source>Please choose an output folder first.</source>
        <translation>请先选择输出文件夹。</translation>
    </message>
    <message id="zslgwj">
        <extracomment>alert: fewer than two files to join</extracomment>
        <source>Add at least two files to join.</source>
        <translation>请至少添加两个文件再进行合并。</translation>
    </message>
    <message id="wjgd">
        <extracomment>alert: more files than one join takes (the limit follows)</extracomment>
        <source>Too many files for one join.</source>
        <translation>一次合并的文件过多。</translation>
    </message>
    <message id="zb">
        <extracomment>joiner status: ready</extracomment>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message id="xrbz">
        <extracomment>report of a cut or part that was written but plays less than its span; where and how much follow</extracomment>
        <source>Written, shorter than asked</source>
        <translation>已写入，但比要求的短</translation>
    </message>
    <message id="qsy">
        <extracomment>in that report: %1 seconds of audio missing at %2 (a time in the source)</extracomment>
        <source>%1 s missing at %2</source>
        <translation>%2 处缺少 %1 秒</translation>
    </message>
    <message id="qsnb">
        <extracomment>in that report: %1 seconds missing somewhere inside the span</extracomment>
        <source>%1 s missing inside the span</source>
        <translation>片段内缺少 %1 秒</translation>
    </message>
    <message id="wc">
        <extracomment>joiner status: converted; title of the success report</extracomment>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message id="sb">
        <extracomment>joiner status: failed</extracomment>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message id="yqx">
        <extracomment>joiner status: the run was cancelled after this file went through, so nothing was written</extracomment>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message id="dqwj">
        <extracomment>progress: before the current file's name</extracomment>
        <source>Converting </source>
        <translation>正在转换 </translation>
    </message>
    <message id="wjwc">
        <extracomment>progress: after the current file's percentage</extracomment>
        <source>done</source>
        <translation>已完成</translation>
    </message>
    <message id="wjwczg">
        <extracomment>progress: between the finished count and the total</extracomment>
        <source>of</source>
        <translation>个文件已完成，共</translation>
    </message>
    <message id="wj1">
        <extracomment>progress: after the total</extracomment>
        <source>files finished</source>
        <translation>个文件</translation>
    </message>
    <message id="jqcg">
        <extracomment>message of the success report</extracomment>
        <source>The conversion finished successfully.</source>
        <translation>转换成功完成。</translation>
    </message>
    <message id="jqsb">
        <extracomment>message of the failure report</extracomment>
        <source>The conversion failed.</source>
        <translation>转换失败。</translation>
    </message>
    <message id="task">
        <extracomment>question before cancelling a conversion</extracomment>
        <source>Cancel the conversion in progress?</source>
        <translation>确定要取消正在进行的转换吗？</translation>
    </message>
    <message id="qx">
        <extracomment>the progress window's Cancel button</extracomment>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message id="qxz">
        <extracomment>progress window: shown while a cancelled run winds down</extracomment>
        <source>Cancelling, finishing the current step…</source>
        <translation>正在取消，等待当前步骤结束…</translation>
    </message>
    <message id="fgdjg">
        <extracomment>progress of a split: the part running and the number of parts</extracomment>
        <source>Part %1 of %2</source>
        <translation>第 %1 段，共 %2 段</translation>
    </message>
    <message id="fgqbwc">
        <extracomment>report of a split whose parts were all written; the folder follows</extracomment>
        <source>All %1 parts were written to this folder:</source>
        <translation>全部 %1 段已写入此文件夹：</translation>
    </message>
    <message id="fgdsb">
        <extracomment>report of a split stopped by a part that failed; the reason follows</extracomment>
        <source>Part %1 of %2 could not be written.</source>
        <translation>第 %1 段（共 %2 段）无法写入。</translation>
    </message>
    <message id="fgybl">
        <extracomment>a split that stopped short: the parts written before stay</extracomment>
        <source>%1 of %2 parts were written before it stopped and stay in the output folder.</source>
        <translation>停止前已写入 %2 段中的 %1 段，它们保留在输出文件夹中。</translation>
    </message>
    <message id="fgyqx">
        <extracomment>report of a split cancelled after some parts were written</extracomment>
        <source>The split was cancelled.</source>
        <translation>分割已取消。</translation>
    </message>
    <message id="audioFiles">
        <extracomment>file type filter of the open panels</extracomment>
        <source>Audio files</source>
        <translation>音频文件</translation>
    </message>
    <message id="szgs">
        <extracomment>settings dialog: label of the format box</extracomment>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message id="szbmq">
        <extracomment>settings dialog: label of the encoder box</extracomment>
        <source>Encoder</source>
        <translation>编码器</translation>
    </message>
    <message id="szbtl">
        <extracomment>settings dialog: label of the bit rate box</extracomment>
        <source>Bit rate</source>
        <translation>比特率</translation>
    </message>
    <message id="szcyl">
        <extracomment>settings dialog: label of the sample rate box</extracomment>
        <source>Sample rate</source>
        <translation>采样率</translation>
    </message>
    <message id="szid3">
        <extracomment>settings dialog: label of the box choosing the ID3v2 version of the joined MP3</extracomment>
        <source>ID3v2 tag</source>
        <translation>ID3v2 标签</translation>
    </message>
    <message id="szid3y">
        <extracomment>settings dialog: ID3v2 box, the choice that keeps the first file's version</extracomment>
        <source>Same as the first file</source>
        <translation>与第一个文件相同</translation>
    </message>
    <message id="szxd">
        <extracomment>settings dialog: label of the box that evens the joined files' loudness</extracomment>
        <source>Even loudness</source>
        <translation>响度均衡</translation>
    </message>
    <message id="szxdg">
        <extracomment>settings dialog: loudness box, the choice that leaves each file's level as it is</extracomment>
        <source>Off</source>
        <translation>关</translation>
    </message>
    <message id="szxdp">
        <extracomment>settings dialog: loudness box, the podcast preset</extracomment>
        <source>Podcast −16 LUFS</source>
        <translation>播客 −16 LUFS</translation>
    </message>
    <message id="szxda">
        <extracomment>settings dialog: loudness box, the audiobook preset (RMS −20 dB, peaks under −3 dB, checked after the join)</extracomment>
        <source>Audiobook (ACX)</source>
        <translation>有声书 (ACX)</translation>
    </message>
    <message id="szxdn">
        <extracomment>settings dialog: loudness box, the choice that takes the number of LUFS beside it</extracomment>
        <source>Target</source>
        <translation>目标</translation>
    </message>
    <message id="szsd">
        <extracomment>settings dialog: label of the channel box</extracomment>
        <source>Channels</source>
        <translation>声道</translation>
    </message>
    <message id="hbwj">
        <extracomment>joiner table: title of the file column</extracomment>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message id="hbks">
        <extracomment>joiner table: title of the begin time column</extracomment>
        <source>Begin</source>
        <translation>开始时间</translation>
    </message>
    <message id="hbjs">
        <extracomment>joiner table: title of the end time column</extracomment>
        <source>End</source>
        <translation>结束时间</translation>
    </message>
    <message id="hbzt">
        <extracomment>joiner table: title of the status column</extracomment>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message id="hbxd">
        <extracomment>joiner table: title of the column of each file's integrated loudness (LUFS)</extracomment>
        <source>Loudness</source>
        <translation>响度</translation>
    </message>
    <message id="scmlbcz">
        <extracomment>alert: the output folder does not exist</extracomment>
        <source>The output folder does not exist.</source>
        <translation>输出文件夹不存在。</translation>
    </message>
    <message id="scmlbsml">
        <extracomment>alert: the output folder names a file</extracomment>
        <source>The output folder is a file, not a folder.</source>
        <translation>输出文件夹是一个文件，不是文件夹。</translation>
    </message>
    <message id="scmlbkx">
        <extracomment>alert: the output folder cannot be written</extracomment>
        <source>The output folder cannot be written to.</source>
        <translation>无法写入输出文件夹。</translation>
    </message>
    <message id="wjmbky">
        <extracomment>alert: no free output name could be looked up in the folder</extracomment>
        <source>No name can be found for the output file in this folder.</source>
        <translation>无法在此文件夹中为输出文件确定名称。</translation>
    </message>
    <message id="wjmgc">
        <extracomment>alert: the output name does not fit the file system</extracomment>
        <source>The output file's name does not fit this folder's file system.</source>
        <translation>输出文件名超出了此文件夹所在文件系统的长度限制。</translation>
    </message>
    <message id="bhyj">
        <extracomment>alert: every numbered output name is taken</extracomment>
        <source>Every numbered name for the output file is already taken in this folder.</source>
        <translation>此文件夹中输出文件的所有编号名称都已被占用。</translation>
    </message>
    <message id="fgfs">
        <extracomment>alert: split into N parts, N not usable</extracomment>
        <source>The number of parts must be at least 2 and fit the file's length.</source>
        <translation>分段数至少为 2，且不能超过文件长度所允许的数量。</translation>
    </message>
    <message id="fgjg">
        <extracomment>alert: split every T, T not inside the file's length</extracomment>
        <source>The interval must be longer than zero and shorter than the file.</source>
        <translation>间隔必须大于零且短于文件长度。</translation>
    </message>
    <message id="fgdyj">
        <extracomment>alert: a split point at or outside the file's ends</extracomment>
        <source>A split point lies outside the file.</source>
        <translation>有分割点位于文件范围之外。</translation>
    </message>
    <message id="fgsx">
        <extracomment>alert: split points or cue sheet times not rising</extracomment>
        <source>The split times are not in rising order.</source>
        <translation>分割时间没有按升序排列。</translation>
    </message>
    <message id="fgdd">
        <extracomment>alert: a part shorter than one frame of the codec</extracomment>
        <source>A part would be shorter than one frame of the file's codec.</source>
        <translation>有一段比文件编码的一帧还短。</translation>
    </message>
    <message id="fgtdfs">
        <extracomment>alert: a split into more parts than one plan holds or the file's length fits</extracomment>
        <source>The split would make too many parts.</source>
        <translation>分割出的分段太多。</translation>
    </message>
    <message id="fgwx">
        <extracomment>alert: every part of the split unticked</extracomment>
        <source>No part is chosen to be written.</source>
        <translation>没有选择要写出的分段。</translation>
    </message>
    <message id="fgwtd">
        <extracomment>alert: split at pauses found none</extracomment>
        <source>No pause was found that divides the file.</source>
        <translation>没有找到可以分割文件的停顿。</translation>
    </message>
    <message id="cuedq">
        <extracomment>alert: the cue sheet cannot be read or decoded</extracomment>
        <source>The cue sheet cannot be read.</source>
        <translation>无法读取 CUE 文件。</translation>
    </message>
    <message id="cueqt">
        <extracomment>alert: the cue sheet names another file than the one open</extracomment>
        <source>The cue sheet describes another file.</source>
        <translation>CUE 文件描述的是另一个文件。</translation>
    </message>
    <message id="cuewg">
        <extracomment>alert: the cue sheet holds no track</extracomment>
        <source>The cue sheet holds no tracks.</source>
        <translation>CUE 文件中没有音轨。</translation>
    </message>
    <message id="cuecc">
        <extracomment>alert: a cue sheet track starts past the file's end</extracomment>
        <source>A track of the cue sheet starts past the end of the file.</source>
        <translation>CUE 文件中有音轨的起点超出了文件末尾。</translation>
    </message>
    <message id="scfgd">
        <extracomment>context menu of a split point on the strip</extracomment>
        <source>Remove split point</source>
        <translation>删除分割点</translation>
    </message>
    <message id="fgbh">
        <extracomment>split list column: tick and part number</extracomment>
        <source>Part</source>
        <translation>段</translation>
    </message>
    <message id="fgks">
        <extracomment>split list column: start of the part</extracomment>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message id="fgjs">
        <extracomment>split list column: end of the part</extracomment>
        <source>End</source>
        <translation>结束</translation>
    </message>
    <message id="fgcd">
        <extracomment>split list column: length of the part</extracomment>
        <source>Length</source>
        <translation>长度</translation>
    </message>
    <message id="fgbt">
        <extracomment>split list column: title of the part (editable)</extracomment>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message id="fgfx">
        <extracomment>title of the dialog of the ways of placing split points; tooltip of its button</extracomment>
        <source>Split points</source>
        <translation>分割点</translation>
    </message>
    <message id="fgfxm">
        <extracomment>menu item: opens the dialog of the ways of placing split points</extracomment>
        <source>Place split points…</source>
        <translation>放置分割点…</translation>
    </message>
    <message id="bccue">
        <extracomment>menu item: saves the split points as a cue sheet</extracomment>
        <source>Save as cue sheet…</source>
        <translation>另存为 CUE 表…</translation>
    </message>
    <message id="fglb">
        <extracomment>tooltip of the list of parts</extracomment>
        <source>Tick the parts to write; double-click a title or a time to edit it; Delete removes the point before the selected part; X marks the span from the start to the end mark for removal</source>
        <translation>勾选要写入的段；双击标题或时间可编辑；Delete 删除所选段之前的分割点；X 把从起点到终点的区间标记为删除</translation>
    </message>
    <message id="tjfgd">
        <extracomment>tooltip of the add-split-point button</extracomment>
        <source>Add a split point at the play position (M; Ctrl+Z undoes)</source>
        <translation>在播放位置添加分割点（M；Ctrl+Z 撤销）</translation>
    </message>
    <message id="fgdfs">
        <extracomment>way of placing split points: equal parts</extracomment>
        <source>Equal parts</source>
        <translation>等分</translation>
    </message>
    <message id="fgmg">
        <extracomment>way of placing split points: a part every so long</extracomment>
        <source>A part every…</source>
        <translation>每隔一段时间</translation>
    </message>
    <message id="fgzsj">
        <extracomment>way of placing split points: at typed times</extracomment>
        <source>At given times</source>
        <translation>在指定时间</translation>
    </message>
    <message id="fgtd">
        <extracomment>way of placing split points: at the pauses</extracomment>
        <source>At pauses</source>
        <translation>在停顿处</translation>
    </message>
    <message id="fgcue">
        <extracomment>way of placing split points: from a cue sheet</extracomment>
        <source>From a cue sheet</source>
        <translation>从 CUE 表</translation>
    </message>
    <message id="fgsl">
        <extracomment>label: number of equal parts</extracomment>
        <source>Number of parts</source>
        <translation>段数</translation>
    </message>
    <message id="fgjgsj">
        <extracomment>label: length of each part (HH:MM:SS.mmm)</extracomment>
        <source>Length of each part</source>
        <translation>每段长度</translation>
    </message>
    <message id="fgsjlb">
        <extracomment>label: split times, separated by commas</extracomment>
        <source>Times (HH:MM:SS.mmm, separated by commas)</source>
        <translation>时间（HH:MM:SS.mmm，用逗号分隔）</translation>
    </message>
    <message id="tdmx">
        <extracomment>label: the level below which the audio counts as quiet</extracomment>
        <source>Quiet below (dBFS)</source>
        <translation>静音阈值（dBFS）</translation>
    </message>
    <message id="tdzd">
        <extracomment>label: the shortest pause that divides</extracomment>
        <source>Shortest pause (s)</source>
        <translation>最短停顿（秒）</translation>
    </message>
    <message id="fgzd">
        <extracomment>label: the shortest part a pause may leave</extracomment>
        <source>Shortest part (s)</source>
        <translation>最短分段（秒）</translation>
    </message>
    <message id="xzcue">
        <extracomment>tooltip of the button that chooses a cue sheet</extracomment>
        <source>Choose a cue sheet</source>
        <translation>选择 CUE 表</translation>
    </message>
    <message id="cuewj">
        <extracomment>label: the cue sheet file</extracomment>
        <source>Cue sheet</source>
        <translation>CUE 表</translation>
    </message>
    <message id="cuebm">
        <extracomment>label: the encoding the cue sheet is read in; the detected one comes first</extracomment>
        <source>Encoding (pick another if the titles look wrong)</source>
        <translation>编码（标题显示不正确时请换一种）</translation>
    </message>
    <message id="zztd">
        <extracomment>progress panel while the pauses are searched</extracomment>
        <source>Finding the pauses…</source>
        <translation>正在查找停顿…</translation>
    </message>
    <message id="tdsb">
        <extracomment>alert: the file could not be searched for pauses</extracomment>
        <source>The file could not be searched for pauses.</source>
        <translation>无法在此文件中查找停顿。</translation>
    </message>
    <message id="cuebx">
        <extracomment>alert: the cue sheet could not be saved (or the name chosen is the audio file's); the reason follows</extracomment>
        <source>The cue sheet cannot be written.</source>
        <translation>无法写入 CUE 表。</translation>
    </message>
    <message id="fgxrms">
        <extracomment>caption on the waveform strip while there are split points</extracomment>
        <source>Start writes the ticked parts, not the marked span</source>
        <translation>开始将写出勾选的各段，而不是标记的区间</translation>
    </message>
    <message id="xryfd">
        <extracomment>title of the cutter's Start button while one part is ticked</extracomment>
        <source>Write 1 part</source>
        <translation>写出 1 段</translation>
    </message>
    <message id="xrdfd">
        <extracomment>title of the cutter's Start button while split points exist; %1 is the number of ticked parts</extracomment>
        <source>Write %1 parts</source>
        <translation>写出 %1 段</translation>
    </message>
    <message id="fgyl1">
        <extracomment>split dialog preview of a plan of one part; %1 is where it begins</extracomment>
        <source>1 part: %1</source>
        <translation>1 段：%1</translation>
    </message>
    <message id="fgyln">
        <extracomment>split dialog preview: %1 is the number of parts, %2 where the first ones begin</extracomment>
        <source>%1 parts: %2</source>
        <translation>%1 段：%2</translation>
    </message>
    <message id="fgtdyl">
        <extracomment>split dialog preview of the way at pauses, which are searched only after OK</extracomment>
        <source>The pauses are found after OK; the parts then show on the strip.</source>
        <translation>按确定后才查找停顿，之后各段会显示在波形上。</translation>
    </message>
    <message id="fgdgwj">
        <extracomment>choice of what the cutter's Start writes with split points: every ticked part into its own file</extracomment>
        <source>Each part as a file</source>
        <translation>每段一个文件</translation>
    </message>
    <message id="gxyggwj">
        <extracomment>choice of what the cutter's Start writes with split points: the ticked parts, in order, into one file</extracomment>
        <source>Ticked parts as one file</source>
        <translation>勾选的各段合为一个文件</translation>
    </message>
    <message id="fgxrfs">
        <extracomment>tooltip of the choice of what Start writes with split points</extracomment>
        <source>What Start writes: each ticked part as a file of its own, or the ticked parts in order as one file NAME(edited).EXT, sample for sample, without re-encoding (WAV, AIFF, CAF, FLAC, ALAC, WavPack). X marks the span from the start to the end mark for removal.</source>
        <translation>开始写出的内容：每个勾选的段各写成一个文件，或按顺序把勾选的各段写成一个文件 名称(edited).扩展名，逐个采样、不重新编码（WAV、AIFF、CAF、FLAC、ALAC、WavPack）。X 把从起点到终点的区间标记为删除。</translation>
    </message>
    <message id="xryfdyg">
        <extracomment>title of the cutter's Start button while one part is ticked and the parts are written as one file</extracomment>
        <source>Write 1 part as one file</source>
        <translation>把 1 段写成一个文件</translation>
    </message>
    <message id="xrdfdyg">
        <extracomment>title of the cutter's Start button while the ticked parts are written as one file; %1 is their number</extracomment>
        <source>Write %1 parts as one file</source>
        <translation>把 %1 段写成一个文件</translation>
    </message>
    <message id="fgxrmsyg">
        <extracomment>caption on the waveform strip while there are split points and the ticked parts are written as one file</extracomment>
        <source>Start writes the ticked parts as one file, not the marked span</source>
        <translation>开始将把勾选的各段写成一个文件，而不是标记的区间</translation>
    </message>
    <message id="ygbnxr">
        <extracomment>alert: the ticked parts cannot be written as one file; the reason follows</extracomment>
        <source>The ticked parts cannot be written as one file without re-encoding.</source>
        <translation>勾选的各段无法不重新编码地写成一个文件。</translation>
    </message>
    <message id="bzxbm">
        <extracomment>joiner settings: join the files as they are, without encoding them again</extracomment>
        <source>Without re-encoding</source>
        <translation>不重新编码</translation>
    </message>
    <message id="bzxbmts">
        <extracomment>tooltip of the joiner's choice to join without re-encoding</extracomment>
        <source>Joins lossless files of one kind (WAV, AIFF, CAF, FLAC, ALAC, WavPack) sample for sample into one file of their own format, named join.EXT; bit rate, sample rate, channels and loudness do not apply</source>
        <translation>把同一种无损文件（WAV、AIFF、CAF、FLAC、ALAC、WavPack）逐个采样拼接成一个同格式的文件 join.扩展名；比特率、采样率、声道和响度不适用</translation>
    </message>
    <message id="bzxbmwj">
        <extracomment>joiner settings: why the join without re-encoding cannot be chosen while the list is empty</extracomment>
        <source>Add the files to join first.</source>
        <translation>请先添加要合并的文件。</translation>
    </message>
    <message id="hbbnfz">
        <extracomment>alert: the join without re-encoding cannot be made; the file that stops it follows</extracomment>
        <source>The files cannot be joined without re-encoding.</source>
        <translation>这些文件无法不重新编码地合并。</translation>
    </message>
</context>
</TS>
