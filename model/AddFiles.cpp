// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/AddFiles.h"

#include <filesystem>
#include <memory>
#include <string>

#include "model/FileLists.h"
#include "engine/ConversionContext.h"
#include "engine/probe/FormatExtension.h"
#include "engine/probe/MediaProbe.h"
#include "engine/ffmpeg/OpenInput.h"
#include "model/OutputSettings.h"
#include "model/OutputName.h"
#include "model/ProbeFlags.h"
#include "model/TimeCode.h"

namespace {

// The probe writes into the shared context: negative result, a negative start offset or an
// unknown (most negative) duration all mean the file cannot be cut or joined.
// reason stays empty when the probe gave no more than a refusal.
bool probeAccepts(ConversionContext* ctx, const std::string& path, std::string& reason) {
    ctx->probePath = path;
    int result = probeMedia(ctx);
    if (result < 0) {
        if (result != -1)
            reason = ff::errorText(result);
        return false;
    }
    if (ctx->probedStartOffset < 0 || ctx->probedDuration < 0) {
        reason = "unknown duration";
        return false;
    }
    return true;
}

void fillRecord(ListedFile& node, float duration, const FileNameParts& parts, const std::string& path,
                const Localiser& tr) {
    node.setDuration(duration);
    node.setStartTime(0);
    node.setEndTime(duration);
    node.setConversionState(0);
    node.setOutFormat(parts.extension);
    node.setMSource(std::filesystem::path(path).filename().string());
    node.setMBeginTime(timeToString(0));
    node.setMEndTime(timeToString(duration));
    node.setMStatus(tr(key::ready));
    node.setIsSelected(1);
}

void writeProfile(const ConversionContext* ctx) {
    OutputSettings& setting = currentSetting();
    setting.setABitrate(std::to_string(ctx->audioBitRate));
    setting.setASamplerate(std::to_string(ctx->audioSampleRate));
    setting.setAChannels(std::to_string(ctx->audioChannels));
    if (FileLists::joinArraySelected())
        setting.setABitrate(kJoinDefaultBitrate); // the joiner works in kbit/s
}

} // namespace

AddOutcome addFile(const std::string& path, const Localiser& tr) {
    auto node = std::make_unique<ListedFile>();
    node->setInputFile(path);
    ConversionContext* ctx = conversionContext();
    AddOutcome outcome;
    if (!probeAccepts(ctx, path, outcome.reason)) {
        outcome.refusalKey = key::probeRefused;
        return outcome;
    }
    FileNameParts parts = splitFileName(path);
    if (parts.extension.empty()) // a cut would have no container to be written in
        parts.extension = extensionOfFormat(path);
    outcome.duration = static_cast<float>(static_cast<double>(ctx->probedDuration) / 1000000.0);
    outcome.durationMs = static_cast<float>(ctx->probedDuration / 1000);
    outcome.fileName = parts.name;
    outcome.extension = parts.extension;
    fillRecord(*node, outcome.duration, parts, path, tr);
    node->setProbedBitRate(ctx->audioBitRate);
    node->setProbedSampleRate(ctx->audioSampleRate);
    node->setProbedChannels(ctx->audioChannels);
    writeProfile(ctx);
    rememberProbeFlags(node.get(), ctx);
    outcome.node = node.get();
    FileLists::fileArray().push_back(std::move(node));
    outcome.accepted = true;
    return outcome;
}
