// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ConversionContext.h"

ConversionContext* conversionContext() {
    // Never freed: the worker may still read it while the process shuts down.
    static ConversionContext* const instance = new ConversionContext();
    return instance;
}
