// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The current output profile: audio settings of the next run, held as decimal texts.
// aBitrate is bit/s when an add in the cutter wrote it, kbit/s when the joiner wrote it.

#include <cstdint>
#include <string>

// Plain store for one profile: setters overwrite a field and getters read it back, with no checks,
// parsing or links between fields. Encoder, resolution, rate and channel values are texts, so a
// reader that needs a number must convert it and cope with an empty string. The object is shared
// through currentSetting(), and assigning a fresh OutputSettings to it, as resetModel does, puts
// each field back to its initial value.
class OutputSettings {
public:
    int32_t isMerge() const { return isMerge_; }
    void setIsMerge(int32_t v) { isMerge_ = v; }
    int32_t defineType() const { return defineType_; }
    void setDefineType(int32_t v) { defineType_ = v; }
    int32_t isDefaultValue() const { return isDefaultValue_; }
    void setIsDefaultValue(int32_t v) { isDefaultValue_ = v; }
    // The reference follows later changes: a set or a reset alters the text behind it, so copy it
    // when the old value must survive.
    const std::string& profileName() const { return profileName_; }
    void setProfileName(std::string v) { profileName_ = std::move(v); }
    const std::string& vEncoder() const { return vEncoder_; }
    void setVEncoder(std::string v) { vEncoder_ = std::move(v); }
    const std::string& vResolution() const { return vResolution_; }
    void setVResolution(std::string v) { vResolution_ = std::move(v); }
    const std::string& vFrameRate() const { return vFrameRate_; }
    void setVFrameRate(std::string v) { vFrameRate_ = std::move(v); }
    const std::string& vBitrate() const { return vBitrate_; }
    void setVBitrate(std::string v) { vBitrate_ = std::move(v); }
    const std::string& aEncoder() const { return aEncoder_; }
    void setAEncoder(std::string v) { aEncoder_ = std::move(v); }
    const std::string& aSamplerate() const { return aSamplerate_; }
    void setASamplerate(std::string v) { aSamplerate_ = std::move(v); }
    // The text carries no unit: 128 kbit/s is "128" from the joiner but "128000" from an add in
    // the cutter, so a reader must know who wrote it.
    const std::string& aBitrate() const { return aBitrate_; }
    void setABitrate(std::string v) { aBitrate_ = std::move(v); }
    const std::string& aChannels() const { return aChannels_; }
    void setAChannels(std::string v) { aChannels_ = std::move(v); }
    bool imCut() const { return imCut_; }
    void setImCut(bool v) { imCut_ = v; }
    bool imJoin() const { return imJoin_; }
    void setImJoin(bool v) { imJoin_ = v; }
    bool isDirectlyConvert() const { return isDirectlyConvert_; }
    void setIsDirectlyConvert(bool v) { isDirectlyConvert_ = v; }
    int32_t width() const { return width_; }
    void setWidth(int32_t v) { width_ = v; }
    int32_t height() const { return height_; }
    void setHeight(int32_t v) { height_ = v; }
    // A float keeps whole numbers exactly only up to 16777216; larger values may be rounded.
    float cutStartTime() const { return cutStartTime_; }
    void setCutStartTime(float v) { cutStartTime_ = v; }
    float cutEndTime() const { return cutEndTime_; }
    void setCutEndTime(float v) { cutEndTime_ = v; }

private:
    // These initialisers are the state a reset restores, so a new field given one here needs no
    // change in resetModel.
    int32_t isMerge_ = 0;
    int32_t defineType_ = 0;
    int32_t isDefaultValue_ = 0;
    std::string profileName_;
    std::string vEncoder_;
    std::string vResolution_;
    std::string vFrameRate_;
    std::string vBitrate_;
    std::string aEncoder_;
    std::string aSamplerate_;
    std::string aBitrate_;
    std::string aChannels_;
    bool imCut_ = false;
    bool imJoin_ = false;
    bool isDirectlyConvert_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    float cutStartTime_ = 0;
    float cutEndTime_ = 0;
};

// The one profile in use for the whole process; never replaced, starts empty.
OutputSettings& currentSetting();

// Joiner default bit rate, kbit/s.
inline constexpr const char* kJoinDefaultBitrate = "128";
