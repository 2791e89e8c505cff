#pragma once
// Opening a document in the desktop's browser goes through OpenUrl, so that tests can
// record the address instead of starting a browser.

#include <QUrl>

#include <functional>

namespace platform {

using UrlOpener = std::function<bool(const QUrl&)>;

// Asks the desktop to open the address; false when it could not.
bool OpenUrl(const QUrl& url);

// Installs an opener in place of the desktop's; an empty one restores it. Returns the
// opener that was installed before.
UrlOpener SetUrlOpener(UrlOpener opener);

} // namespace platform
