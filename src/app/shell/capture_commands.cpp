// Tools > Capture Traffic: one capture of everything the window's links exchange, from the user's
// start to the stop (or the window's end), shown in the status bar while it runs.

#include "app/common/qt_text.h"
#include "app/shell/command_router.h"
#include "core/strings/strings.h"
#include "transport/capture/capture_tap.h"

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace veltrane {

void CommandRouter::onCaptureTraffic() {
    Document& document = m_context.document;
    if (m_capture) {
        capture_tap::install(nullptr);
        m_capture->stop();
        const std::string path = m_capture->path();
        const std::uint64_t written = m_capture->written();
        const std::uint64_t unwritten = m_capture->unwritten();
        const std::optional<Error> failure = m_capture->failure();
        m_capture.reset();
        showCaptureState();
        if (failure)
            document.prompter().message(failure->message);
        else if (unwritten > 0)
            document.prompter().message(format(Str::CaptureUnwritten, {std::to_string(unwritten), path}));
        if (auto* window = qobject_cast<QMainWindow*>(m_context.window))
            window->statusBar()->showMessage(
                QString::fromStdString(format(Str::CaptureStopped, {path, std::to_string(written)})), 10000);
        return;
    }
    const QString path = QFileDialog::getSaveFileName(m_context.window, qtr(Str::CaptureDialogTitle), QString(),
                                                      qtr(Str::CaptureFilter));
    if (path.isEmpty())
        return;
    auto opened = CaptureFile::open(path.toStdString());
    if (!opened) {
        document.prompter().message(opened.message());
        return;
    }
    m_capture = std::move(*opened);
    capture_tap::setProjectKind(NewProjectKind{document.state().DeviceType, document.state().flags});
    capture_tap::install(m_capture);
    showCaptureState();
}

void CommandRouter::showCaptureState() {
    QAction* action = m_actions.at(CommandId::CaptureTraffic);
    action->setText(qtr(m_capture ? Str::CaptureMenuStop : Str::CaptureMenuStart));
    auto* window = qobject_cast<QMainWindow*>(m_context.window);
    if (!window)
        return;
    if (!m_captureLabel) {
        m_captureLabel = new QLabel(window);
        window->statusBar()->addPermanentWidget(m_captureLabel);
    }
    m_captureLabel->setVisible(m_capture != nullptr);
    if (m_capture)
        m_captureLabel->setText(QString::fromStdString(format(Str::CaptureRunning, {m_capture->path()})));
}

}  // namespace veltrane
