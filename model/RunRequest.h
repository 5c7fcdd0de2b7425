// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parameters of one conversion run, handed from a convert action to the worker.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/MarkSpan.h"
#include "engine/CutFades.h"
#include "engine/MarkTime.h"
#include "engine/PartLabels.h"
#include "engine/loudness/LoudnessTarget.h"

// The pieces of a cut's name "NAME(START-END).EXT", so that a cut written shorter than its span
// can be named for the span it really holds. Empty for a name without times (a titled part, a join).
struct SpanName {
    std::string folder;
    std::string fileName;
    std::string extension;
    bool named() const { return !fileName.empty() || !extension.empty(); }
};

class RunRequest {
public:
    const std::string& fullPath() const { return fullPath_; } // the output file
    void setFullPath(std::string v) { fullPath_ = std::move(v); }
    int32_t isDirectly() const { return isDirectly_; }
    void setIsDirectly(int32_t v) { isDirectly_ = v; }
    int32_t isCutter() const { return isCutter_; } // 1 cut the cutter list, 0 join the joiner list
    void setIsCutter(int32_t v) { isCutter_ = v; }
    int32_t width() const { return width_; }
    void setWidth(int32_t v) { width_ = v; }
    int32_t height() const { return height_; }
    void setHeight(int32_t v) { height_ = v; }
    // A cut's span as marked; none set (0 to 0) cuts the record's own span.
    MarkTime spanStart() const { return spanStart_; }
    MarkTime spanEnd() const { return spanEnd_; }
    void setSpan(MarkTime start, MarkTime end) {
        spanStart_ = start;
        spanEnd_ = end;
    }
    bool hasSpan() const { return spanEnd_ > spanStart_; }
    // ID3v2 version of an MP3 output: 3 or 4; 0 keeps the source's.
    int32_t id3v2Version() const { return id3v2Version_; }
    void setId3v2Version(int32_t v) { id3v2Version_ = v; }
    // A cut that is one numbered part of a split: its number, count and labels for the tags.
    const PartLabels& part() const { return part_; }
    void setPart(PartLabels v) { part_ = std::move(v); }
    // Fades on a cut's span, and a factor a lossless cut's samples are scaled by.
    const CutFades& fades() const { return fades_; }
    void setFades(CutFades v) { fades_ = v; }
    double levelFactor() const { return levelFactor_; }
    void setLevelFactor(double v) { levelFactor_ = v; }
    // The level a join evens its inputs to; off for a cut.
    const LoudnessTarget& loudness() const { return loudness_; }
    void setLoudness(LoudnessTarget v) { loudness_ = v; }
    const SpanName& spanName() const { return spanName_; }
    void setSpanName(SpanName v) { spanName_ = std::move(v); }
    // A cut that keeps these spans of its file, laid end to end (the span above then spans them
    // all); empty for any other run.
    const std::vector<MarkSpan>& keptSpans() const { return keptSpans_; }
    void setKeptSpans(std::vector<MarkSpan> v) { keptSpans_ = std::move(v); }
    // A join of lossless files into one of their format, without lossy encoding.
    bool losslessJoin() const { return losslessJoin_; }
    void setLosslessJoin(bool v) { losslessJoin_ = v; }
    // Whether such a join or a cut that keeps spans may encode AAC, Vorbis or Opus again whole.
    bool encodeLossyAgain() const { return encodeLossyAgain_; }
    void setEncodeLossyAgain(bool v) { encodeLossyAgain_ = v; }

private:
    std::string fullPath_;
    int32_t isDirectly_ = 0;
    int32_t isCutter_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    MarkTime spanStart_;
    MarkTime spanEnd_;
    int32_t id3v2Version_ = 0;
    PartLabels part_;
    SpanName spanName_;
    std::vector<MarkSpan> keptSpans_;
    bool losslessJoin_ = false;
    bool encodeLossyAgain_ = false;
    CutFades fades_;
    double levelFactor_ = 1;
    LoudnessTarget loudness_;
};
