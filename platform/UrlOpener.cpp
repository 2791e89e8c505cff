#include "UrlOpener.h"

#include <QDesktopServices>

#include <mutex>
#include <utility>

namespace platform {
namespace {

struct SOpenerSlot {
    std::mutex mutex;
    UrlOpener opener;
};

SOpenerSlot& Slot() {
    static SOpenerSlot slot;
    return slot;
}

} // namespace

bool OpenUrl(const QUrl& url) {
    UrlOpener opener;
    {
        std::lock_guard lock(Slot().mutex);
        opener = Slot().opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(Slot().mutex);
    return std::exchange(Slot().opener, std::move(opener));
}

} // namespace platform
