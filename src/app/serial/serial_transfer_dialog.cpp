#include "app/serial/serial_transfer_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "app/common/qt_text.h"
#include "app/common/window_fit.h"
#include "app/transfer/verify_after_download.h"
#include "core/link/serial/serial_download.h"
#include "core/link/serial/serial_transfer.h"
#include "core/link/serial/serial_upload.h"
#include "core/model/project_kind.h"
#include "core/strings/strings.h"
#include "core/transfer/upload_adoption.h"
#include "transport/gateway_port.h"

namespace veltrane {

namespace {
// Forwards a worker's reports to the dialog on the UI thread while the dialog wants them.
class QueuedObserver : public serial::SerialTransferObserver {
public:
    QueuedObserver(TransferContext& context, std::function<void(int)> captions,
                   std::function<void(std::vector<int>)> done)
        : m_context(context), m_captions(std::move(captions)), m_done(std::move(done)) {}
    void deviceReported(int code) override {
        m_context.toDialog([f = m_captions, code] { f(code); });
    }
    void linesDone(const std::vector<int>& lines) override {
        m_context.toDialog([f = m_done, lines] { f(lines); });
    }
    // The transfer waits for OK, as it does for every message.
    void notice(const Error& message) override { m_context.prompter.message(message.message); }

private:
    TransferContext& m_context;
    std::function<void(int)> m_captions;
    std::function<void(std::vector<int>)> m_done;
};

// The port the dialog keeps open, opened on the worker when it is not open yet.
Status ensurePortOpen(TransferContext& context, const std::string& device, const SerialLineSettings& settings) {
    if (context.port)
        return {};
    auto port = std::make_unique<SerialPortStream>();
    if (auto opened = openGatewayPort(*port, device, settings); !opened)
        return opened;
    context.port = std::move(port);
    return {};
}
}  // namespace

SerialTransferDialog::SerialTransferDialog(Kind kind, Document& document, LinkSession& session, QWidget* parent,
                                           TransferRunner* runner)
    : QDialog(parent), m_kind(kind), m_document(document), m_session(session),
      m_ownRunner(runner ? nullptr : std::make_unique<TransferRunner>(document.prompter())),
      m_runner(runner ? *runner : *m_ownRunner) {
    const bool download = kind == Kind::Download;
    setWindowTitle(qtr(download ? Str::DownloadDialogTitle : Str::UploadDialogTitle));

    m_portLine = new QLabel(this);
    m_title = new QLabel(this);
    m_second = new QLabel(this);
    m_second->setWordWrap(true);
    auto* lines = new QGridLayout;
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        m_icons[i] = new QLabel(this);
        m_icons[i]->setFixedSize(20, 20);
        m_icons[i]->setPixmap(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16));
        m_icons[i]->hide();
        m_captions[i] = new QLabel(this);
        lines->addWidget(m_icons[i], static_cast<int>(i), 0);
        lines->addWidget(m_captions[i], static_cast<int>(i), 1);
    }
    lines->setColumnStretch(1, 1);
    m_go = new QPushButton(qtr(download ? Str::TransferDownloadButton : Str::TransferUploadButton), this);
    auto* exit = new QPushButton(qtr(Str::TransferExitButton), this);
    connect(m_go, &QPushButton::clicked, this, &SerialTransferDialog::start);
    connect(exit, &QPushButton::clicked, this, &SerialTransferDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_go);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_portLine);
    layout->addWidget(m_title);
    layout->addWidget(m_second);
    layout->addLayout(lines);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();
    layout->addWidget(m_note);
    if (download) {
        m_verify = makeVerifyCheckBox(qtr(Str::VerifyAfterDownload), this);
        layout->addWidget(m_verify);
    }
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(460);
    keepTitleWhole(this);

    showPortLine();
    if (download)
        m_ready = serialDownloadMayOpen(m_document);
    if (m_ready)
        openPort();
}

void SerialTransferDialog::run(TransferJob job, std::function<void(const Status&)> done) {
    m_go->setEnabled(false);
    m_ticket = m_runner.start(std::move(job), this,
                              TransferReports::onDone([this, done = std::move(done)](const Status& result) {
                                  m_go->setEnabled(true);
                                  done(result);
                              }));
}

void SerialTransferDialog::openPort() {
    const std::optional<std::string> device = m_session.serialPort.deviceToOpen();
    if (!device)
        return;  // "Download" says so
    m_portName = *device;
    // Queued before any transfer on the same worker, so a press right away finds the port open.
    m_openTicket = m_runner.start(
        [device = *device, settings = m_session.serialPort.lineSettings()](TransferContext& context) {
            return ensurePortOpen(context, device, settings);
        },
        this, TransferReports::onDone([this](const Status& opened) { showFailure(opened); }));
}

void SerialTransferDialog::closePort() {
    m_runner.post([](TransferContext& context) { context.port.reset(); });
}

void SerialTransferDialog::showPortLine() {
    const std::optional<std::string> device = m_session.serialPort.deviceToOpen();
    if (!device) {
        m_portLine->setText(qtr(Str::SerialNoPortChosen));
        return;
    }
    static constexpr std::array<Str, 5> kParityNames{Str::ParityNone, Str::ParityOdd, Str::ParityEven,
                                                     Str::ParityMark, Str::ParitySpace};
    const SerialLineSettings line = m_session.serialPort.lineSettings();
    const auto parity = std::find(serial::kParities.begin(), serial::kParities.end(), line.parity);
    const std::string parityName =
        parity == serial::kParities.end() ? std::string()
                                          : veltrane::tr(kParityNames[static_cast<std::size_t>(parity - serial::kParities.begin())]);
    m_portLine->setText(qformat(Str::SerialPortSettingsLine,
                                {*device, std::to_string(line.baudRate), std::to_string(line.dataBits), parityName,
                                 std::to_string(line.stopBits)}));
}

QString SerialTransferDialog::portLine() const { return m_portLine->text(); }

// The worker may still be on a transfer: it is cancelled and reports nothing here any more.
SerialTransferDialog::~SerialTransferDialog() {
    letGo();
}

void SerialTransferDialog::letGo() {
    for (const auto& ticket : {m_openTicket, m_ticket})
        if (ticket)
            ticket->abandon();
    closePort();
}

QString SerialTransferDialog::secondLine() const { return m_second->text(); }
QString SerialTransferDialog::uploadNote() const { return m_note->isHidden() ? QString() : m_note->text(); }

void SerialTransferDialog::start() { startTransfer(true); }

void SerialTransferDialog::startTransfer(bool askBeforeReplace) {
    if (isRunning())
        return;
    const bool download = m_kind == Kind::Download;
    Prompter& prompter = m_document.prompter();
    if (!download && askBeforeReplace && m_replaceCheck && !m_replaceCheck())
        return;
    showPortLine();  // the choice may have changed since the dialog opened
    const std::optional<std::string> device = m_session.serialPort.deviceToOpen();
    if (!device) {
        prompter.message(veltrane::tr(Str::SerialNoPortChosen));
        return;
    }
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        m_icons[i]->hide();
        m_captions[i]->clear();
    }
    m_title->setText(qtr(download ? Str::SerialDownloadingTitle : Str::SerialUploadingTitle));
    m_second->setText(qtr(Str::SerialPleaseWait));
    m_note->hide();
    if (*device != m_portName)
        closePort();  // another port was chosen since the dialog opened it
    m_portName = *device;

    auto captions = [this](int code) { showCaptions(code); };
    auto done = [this](std::vector<int> lines) { markDone(lines); };
    const SerialLineSettings settings = m_session.serialPort.lineSettings();
    if (download) {
        auto outcome = std::make_shared<DownloadOutcome>();
        auto conflicts = std::make_shared<MappingConflictState>(m_session.conflicts);
        run([project = m_document.project(), state = m_document.state(), verify = m_verify->isChecked(),
             device = *device, settings, captions, done, outcome, conflicts](TransferContext& context) -> Status {
                if (auto opened = ensurePortOpen(context, device, settings); !opened)
                    return opened;
                QueuedObserver progress(context, captions, done);
                // The read-back's progress is not shown over the download's lines.
                serial::SerialTransferObserver quiet;
                SerialLink link{*context.port, context.clock, [&context] { return context.progress.isCancelled(); }};
                *outcome = runSerialDownload(project, state, verify, link, progress, quiet, context.prompter, *conflicts);
                if (outcome->closePort)
                    context.port.reset();
                return {};
            },
            [this, outcome, conflicts](const Status& opened) {
                m_session.conflicts = *conflicts;
                if (!opened) {
                    showFailure(opened);
                    emit transferEnded(false);
                    return;
                }
                onDownloaded(*outcome);
            });
        return;
    }
    auto outcome = std::make_shared<SerialUploadOutcome>();
    run([state = m_document.state(), base = std::exchange(m_uploadBase, serial::SerialUpload::Base::OpenProject),
         device = *device, settings, captions, done, outcome](TransferContext& context) -> Status {
            if (auto opened = ensurePortOpen(context, device, settings); !opened)
                return opened;
            QueuedObserver progress(context, captions, done);
            SerialLink link{*context.port, context.clock, [&context] { return context.progress.isCancelled(); }};
            *outcome = runSerialUpload(state, base, link, progress, context.prompter, true);
            if (outcome->closePort)
                context.port.reset();
            return {};
        },
        [this, outcome](const Status& opened) {
            if (!opened) {
                showFailure(opened);
                emit transferEnded(false);
                return;
            }
            onUploaded(*outcome);
        });
}

void SerialTransferDialog::showCaptions(int deviceCode) {
    const serial::StepCaptions captions =
        m_kind == Kind::Download ? serial::downloadCaptions(deviceCode) : serial::uploadCaptions(deviceCode);
    for (int i = 0; i < serial::kStepLines; ++i)
        m_captions[static_cast<std::size_t>(i)]->setText(QString::fromStdString(captions.steps[static_cast<std::size_t>(i)]));
    for (int i = 0; i < serial::kSubnetLines; ++i)
        m_captions[static_cast<std::size_t>(serial::kStepLines + i)]->setText(
            QString::fromStdString(captions.subnets[static_cast<std::size_t>(i)]));
    // The step lines were empty when the window took its size.
    growToContent(this);
}

void SerialTransferDialog::markDone(const std::vector<int>& lines) {
    for (int line : lines)
        if (line >= 0 && static_cast<std::size_t>(line) < m_icons.size())
            m_icons[static_cast<std::size_t>(line)]->show();
}

void SerialTransferDialog::onDownloaded(const DownloadOutcome& outcome) {
    keepDownloadedRecords(m_document, outcome);
    if (!outcome.accepted()) {
        // "Please wait ..." gives way to what stopped the transfer; the use-case showed its box.
        if (outcome.error)
            m_second->setText(outcome.error->kind == ErrorKind::Cancelled ? qtr(Str::TransferCancelled)
                                                                         : toQString(outcome.error->message));
        emit transferEnded(false);
        return;
    }
    m_document.editor().expandAll();
    m_title->clear();
    const std::string ending = downloadEnding(outcome);
    m_second->setText(toQString(ending));
    growToContent(this);
    if (!outcome.checkPassed() && !(outcome.error && outcome.error->kind == ErrorKind::Cancelled))
        m_document.prompter().messageWithDetail(ending, downloadEndingDetail(outcome));
    emit transferEnded(true);
}

void SerialTransferDialog::onUploaded(const SerialUploadOutcome& outcome) {
    if (outcome.finished()) {
        adoptSerialUpload(m_document, *outcome.upload, m_portName);
        m_note->setText(toQString(serialUploadNotCarried()));
        m_note->show();
        m_title->clear();
        m_second->setText(qtr(Str::SerialUploadSuccess));
        growToContent(this);
        emit transferEnded(true);
        return;
    }
    m_second->setText(outcome.status.kind() == ErrorKind::Cancelled ? qtr(Str::TransferCancelled)
                                                                    : toQString(outcome.status.message()));
    if (offerGatewayTypeUpload(outcome))
        return;
    emit transferEnded(false);
}

// A failure before the use-case ran (the port would not open); the use-case shows its own.
void SerialTransferDialog::showFailure(const Status& result) {
    if (result)
        return;
    m_second->setText(result.kind() == ErrorKind::Cancelled ? qtr(Str::TransferCancelled)
                                                            : toQString(result.message()));
    if (isAnnounced(result.error()))
        m_document.prompter().messageWithDetail(result.message(), result.detail());
}

// A gateway of another serial type than the project's: rather than only refusing, offer to read it
// into a new project of its own type. True when the question was asked (and answered).
bool SerialTransferDialog::offerGatewayTypeUpload(const SerialUploadOutcome& outcome) {
    if (!outcome.gatewayType)
        return false;
    const std::string detail = format(Str::UlMismatchOffer, {deviceTypeDescription(m_document.state().DeviceType),
                                                             deviceTypeDescription(*outcome.gatewayType)});
    emit transferEnded(false);
    if (m_document.prompter().askWithDetail(outcome.status.message(), detail, Buttons::OkCancel) == Answer::Ok) {
        // The save question was asked when Upload was pressed; the project has not changed since.
        m_uploadBase = serial::SerialUpload::Base::GatewayType;
        startTransfer(false);
    }
    return true;
}

void SerialTransferDialog::reject() {
    // Lets go at once: a running transfer is cancelled and finishes on the worker, which then
    // closes the port.
    letGo();
    QDialog::reject();
}

}  // namespace veltrane
