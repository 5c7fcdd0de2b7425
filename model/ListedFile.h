// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One audio file of a file list: the cutter's opened file or one row of the joiner.
// startTime/endTime carry the span to convert: 0 and the duration in seconds after an add,
// milliseconds once the cutter's convert has written the typed times.

#include <cstdint>
#include <string>

// Record states besides the engine's status bytes (1 converted, 2 failed).
inline constexpr int32_t kStateReady = 0;
inline constexpr int32_t kStateCancelled = 3;

class ListedFile {
public:
    const std::string& mSource() const { return mSource_; }
    void setMSource(std::string v) { mSource_ = std::move(v); }
    const std::string& mBeginTime() const { return mBeginTime_; }
    void setMBeginTime(std::string v) { mBeginTime_ = std::move(v); }
    const std::string& mEndTime() const { return mEndTime_; }
    void setMEndTime(std::string v) { mEndTime_ = std::move(v); }
    const std::string& mStatus() const { return mStatus_; }
    void setMStatus(std::string v) { mStatus_ = std::move(v); }
    int32_t isSelected() const { return isSelected_; }
    void setIsSelected(int32_t v) { isSelected_ = v; }
    const std::string& inputFile() const { return inputFile_; }
    void setInputFile(std::string v) { inputFile_ = std::move(v); }
    const std::string& outputFile() const { return outputFile_; }
    void setOutputFile(std::string v) { outputFile_ = std::move(v); }
    const std::string& inFormat() const { return inFormat_; }
    void setInFormat(std::string v) { inFormat_ = std::move(v); }
    const std::string& outFormat() const { return outFormat_; }
    void setOutFormat(std::string v) { outFormat_ = std::move(v); }
    float startTime() const { return startTime_; }
    void setStartTime(float v) { startTime_ = v; }
    float endTime() const { return endTime_; }
    void setEndTime(float v) { endTime_ = v; }
    // 0 ready, 1 converted, 2 failed, 3 cancelled (kStateCancelled), -1 not processed by the last run.
    int32_t conversionState() const { return conversionState_; }
    void setConversionState(int32_t v) { conversionState_ = v; }
    int32_t width() const { return width_; }
    void setWidth(int32_t v) { width_ = v; }
    int32_t height() const { return height_; }
    void setHeight(int32_t v) { height_ = v; }
    float frame_rate() const { return frame_rate_; }
    void setFrame_rate(float v) { frame_rate_ = v; }
    float duration() const { return duration_; } // seconds
    void setDuration(float v) { duration_ = v; }
    const std::string& resolution() const { return resolution_; }
    void setResolution(std::string v) { resolution_ = std::move(v); }
    // The audio its own probe found (bit/s, Hz, channels); 0 when not probed. A re-encoded
    // cut takes these, not the shared profile that later adds overwrite.
    int32_t probedBitRate() const { return probedBitRate_; }
    void setProbedBitRate(int32_t v) { probedBitRate_ = v; }
    int32_t probedSampleRate() const { return probedSampleRate_; }
    void setProbedSampleRate(int32_t v) { probedSampleRate_ = v; }
    int32_t probedChannels() const { return probedChannels_; }
    void setProbedChannels(int32_t v) { probedChannels_ = v; }

private:
    std::string mSource_;
    std::string mBeginTime_;
    std::string mEndTime_;
    std::string mStatus_;
    int32_t isSelected_ = 0;
    std::string inputFile_;
    std::string outputFile_;
    std::string inFormat_;
    std::string outFormat_;
    float startTime_ = 0;
    float endTime_ = 0;
    int32_t conversionState_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    float frame_rate_ = 0;
    float duration_ = 0;
    std::string resolution_;
    int32_t probedBitRate_ = 0;
    int32_t probedSampleRate_ = 0;
    int32_t probedChannels_ = 0;
};
