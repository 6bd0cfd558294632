#pragma once
// Hands a web address or a file to the desktop's opener (xdg-open). The opener often finds out only
// after it started that nothing can show the address (no browser, no program for .xlsx files) and
// then exits with an error; that late verdict is reported too, not just a failure to start it.

#include <QUrl>

#include <functional>

class QObject;

namespace veltrane {

// What a caller does when the opener reported, after it started, that it could not open.
using OpenFailedLater = std::function<void()>;

// How long the opener's exit still counts as its verdict; a browser that the opener runs in the
// foreground and that ends much later says nothing about the opening.
inline constexpr int kOpenVerdictMs = 15000;

// False when nothing could be started at all. Otherwise `failedLater` runs (on the calling thread,
// and only while `context` lives when one is given) when the opener exits with an error within
// kOpenVerdictMs.
bool openWithDesktop(const QUrl& url, QObject* context, OpenFailedLater failedLater);

}  // namespace veltrane
