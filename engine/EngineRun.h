#pragma once
// One run of the engine over the inputs of the conversion context: opens each input in turn,
// creates the output at the first, re-encodes or copies, and finishes the output at the end.

#include <memory>
#include <optional>
#include "AudioEncoder.h"
#include "CutMethod.h"
#include "LosslessRecut.h"
#include "OggOpusCut.h"
#include "Mp3CbrLayout.h"
#include "StreamCopier.h"

struct ConversionContext;

class EngineRun {
public:
    explicit EngineRun(ConversionContext* ctx);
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
    StepError writeHeader();
    int exactCutStream(int i, const InputState& input) const;
    void seekToCutStart(int i, InputState& input, int exactStream);
    bool seekConstantBitRate(AVFormatContext* format, int stream, double seconds);
    StepError reencodeInput(int i, InputState& input, StepError& inputProblem);
    StepError copyInput(int i, InputState& input, StepError& inputProblem);
    StepError copyExactMp3(int i, InputState& input, int stream, StepError& inputProblem);
    StepError planOggOpus(int i, InputState& input);
    StepError copyOggOpus(int i, InputState& input, StepError& inputProblem);
    StepError recutLossless(int i, InputState& input, StepError& inputProblem);
    void chooseMethod(int i, const InputState& input);
    Outcome provenOrCopied(int i, double requestedStart);
    void notePacketCut(int i, bool spanReached);
    StepError finishOutput();
    void updateProgress(int i, double position);
    void markFailed(int i, const StepError& error);

    ConversionContext* ctx_;
    const int inputCount_;
    const std::string outputPath_;
    ff::OutputFormatPtr outputFormat_;
    bool headerWritten_ = false;
    std::unique_ptr<AudioEncoder> encoder_;
    StreamCopier copier_;
    double readFrom_ = 0; // stream time the current input's reading starts at, seconds
    std::optional<Mp3CbrLayout> cbrLayout_;
    CutMethod method_ = CutMethod::Packets;
    bool exactRefused_ = false; // a cut whose exact result failed its check is redone by packets
    std::unique_ptr<LosslessRecut> lossless_;
    std::unique_ptr<OggOpusCut> oggOpus_; // of the input a cut seeked by byte position
};
