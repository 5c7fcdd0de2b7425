#include "NodeSetting.h"

NodeSetting& currentSetting() {
    static NodeSetting setting;
    return setting;
}
