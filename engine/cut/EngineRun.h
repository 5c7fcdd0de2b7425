// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of the engine over the inputs of the conversion context: opens each input in turn,
// creates the output at the first, re-encodes or copies, and finishes the output at the end.

#include <memory>
#include <optional>
#include <string>
#include "engine/cut/AudioEncoder.h"
#include "engine/cut/CutMethod.h"
#include "engine/cut/LosslessRecut.h"
#include "engine/cut/Mp4AacCut.h"
#include "engine/cut/OggOpusCut.h"
#include "engine/cut/OggVorbisCut.h"
#include "engine/tags/OutputTags.h"
#include "engine/cut/StreamCopier.h"

struct ConversionContext;

class Mp3FrameIndex;
class RunOutcome;

// How the reading of one input ended: a failure that ends the run, or a problem of this input
// only, which marks it failed while the run goes on.
struct InputResult {
    StepError runError;
    StepError inputProblem;
};

class EngineRun {
public:
    // Failures and the note go to outcome.
    EngineRun(ConversionContext* ctx, RunOutcome& outcome);
    ~EngineRun();
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    void execute();

private:
    enum class Outcome { Next, EndRun };

    Outcome convertInput(int i);
    Outcome endRun(int i, const StepError& error);
    StepError prepareInput(int i, InputState& input);
    StepError createOutput();
    StepError setUpOutput(InputState& input);
    StepError setUpTags(const InputState& input);
    StepError writeHeader();
    bool exactCutWanted(int i) const;
    int exactCutStream(int i, const InputState& input) const;
    void seekToCutStart(int i, InputState& input);
    InputResult readInput(int i, InputState& input);
    InputResult reencodeInput(int i, InputState& input);
    InputResult copyInput(int i, InputState& input);
    Outcome cutExactMp3(int i, InputState& input, int stream, std::shared_ptr<const Mp3FrameIndex> frames);
    Outcome copyAfterRefusedExactCut(int i);
    StepError planOggOpus(int i, InputState& input);
    template <typename OggCut>
    InputResult copyOggPackets(int i, InputState& input, OggCut& cut);
    InputResult copiedSpan(InputResult result, bool audioExpected = true);
    StepError planMp4Aac(int i, InputState& input);
    InputResult copyMp4Aac(int i, InputState& input);
    StepError finishExactCut();
    InputResult recutLossless(int i, InputState& input);
    void chooseMethod(int i, const InputState& input);
    Outcome provenOrCopied(int i, double requestedStart, std::shared_ptr<const Mp3FrameIndex> index = nullptr);
    CopySpan copySpanOf(int i, const InputState& input) const;
    Outcome measuredPacketCut(int i, double requestedStart);
    Outcome copyAgainWider(int i, double requestedStart);
    StepError finishOutput();
    void updateProgress(int i, double position);
    void markFailed(int i, const StepError& error);

    ConversionContext* ctx_;
    RunOutcome& outcome_;
    const int inputCount_;
    const std::string outputPath_;
    ff::OutputFormatPtr outputFormat_;
    bool headerWritten_ = false;
    std::unique_ptr<AudioEncoder> encoder_;
    StreamCopier copier_;
    OutputTags tags_; // of the first input
    double readFrom_ = 0; // stream time the current input's reading starts at, seconds
    CutMethod method_ = CutMethod::Packets;
    bool exactRefused_ = false; // a cut whose exact result failed its check is redone by packets
    std::string refusal_;       // why the check refused it
    // A cut of whole packets that measured late at its start or early at its end is made again
    // with more packets there (a decoder that gives nothing for the first packet it is fed).
    int leadPackets_ = 0;
    int tailPackets_ = 0;
    int widenings_ = 0;
    double packetOrigin_ = 0; // stream time (seconds) of the copied stream's first played sample
    std::unique_ptr<LosslessRecut> lossless_;
    std::unique_ptr<OggOpusCut> oggOpus_;
    std::unique_ptr<OggVorbisCut> oggVorbis_;
    std::unique_ptr<Mp4AacCut> mp4Aac_;
};
