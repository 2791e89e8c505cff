#include "AppResources.h"

#include <QtCore/qglobal.h>

#include <mutex>

// Outside any namespace: the registration function Q_INIT_RESOURCE names is global.
void InitHarmovoResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(harmovo); });
}
