#include "SystemLog.h"

Q_LOGGING_CATEGORY(splicerLog, "splicer")
