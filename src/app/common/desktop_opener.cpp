#include "app/common/desktop_opener.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace veltrane {

namespace {
constexpr int kStartWaitMs = 5000;
}  // namespace

bool openWithDesktop(const QUrl& url, QObject* context, OpenFailedLater failedLater) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
    // Not a child of the window: closing the window must not end what the opener started, and the
    // opener's output goes nowhere, so a browser it leaves running never writes into a closed pipe.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString()});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(kStartWaitMs)) {
        delete process;
        return false;
    }
    auto decided = std::make_shared<bool>(false);
    QTimer::singleShot(kOpenVerdictMs, process, [decided] { *decided = true; });
    const QPointer<QObject> guard(context);
    const bool watched = context != nullptr;
    QObject::connect(process, &QProcess::finished, process,
                     [process, decided, guard, watched, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const bool failed = status != QProcess::NormalExit || code != 0;
                         if (failed && !*decided && (guard || !watched) && failedLater)
                             failedLater();
                         *decided = true;
                     });
    return true;
}

}  // namespace veltrane
