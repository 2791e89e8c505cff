/*
 * Keeps one replaceable URL opener in a mutex-guarded slot. OpenUrl copies the opener under the
 * lock and calls it outside the lock; when the slot is empty it uses QDesktopServices::openUrl.
 */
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

SOpenerSlot& OpenerSlot() {
    static SOpenerSlot slot;
    return slot;
}

} // namespace

bool OpenUrl(const QUrl& url) {
    UrlOpener opener;
    {
        std::lock_guard lock(OpenerSlot().mutex);
        opener = OpenerSlot().opener;
    }
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

// Returns the old opener, so a caller can put it back afterwards.
UrlOpener SetUrlOpener(UrlOpener opener) {
    std::lock_guard lock(OpenerSlot().mutex);
    return std::exchange(OpenerSlot().opener, std::move(opener));
}

} // namespace platform
