#include "AppResources.h"

#include <QtCore/qglobal.h>

#include <mutex>

// Outside any namespace: the registration function Q_INIT_RESOURCE names is global.
void InitHarmovoResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(harmovo); });
}

QIcon HarmovoIcon() {
    InitHarmovoResources();
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/%1x%1/harmovo.png").arg(size), QSize(size, size));
    return icon;
}
