// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Model state is process-wide (lists, profile, context, driver engine): every test starts clean.

#include <gtest/gtest.h>

#include "model/FileLists.h"
#include "engine/ConversionContext.h"
#include "model/ConversionWorker.h"
#include "model/OutputSettings.h"
#include "model/RunPlan.h"

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        resetModel();
        ConversionWorker::setEngine(nullptr);
        ConversionContext* ctx = conversionContext();
        ctx->mp3HoldsAac = ctx->mp3HoldsMp2 = ctx->mp3HoldsPcm = ctx->mp3HoldsFlac = 0;
        ctx->abortRequested = 0;
    }

    // Appends an item with the given span to the list in use.
    static ListedFile* addItem(const std::string& path, float start, float end) {
        auto node = std::make_unique<ListedFile>();
        node->setInputFile(path);
        node->setStartTime(start);
        node->setEndTime(end);
        ListedFile* raw = node.get();
        FileLists::fileArray().push_back(std::move(node));
        return raw;
    }
};
