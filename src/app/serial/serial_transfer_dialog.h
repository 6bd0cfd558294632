#pragma once
// "Download Configuration" and "Upload Configuration" for serial gateways: progress lines with their
// icons and the ending of the transfer use-case, which runs on the link session's worker over the
// port the dialog opened. Only the UI thread changes the project: an upload is adopted once every
// exchange has succeeded.

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "core/document/document.h"
#include "core/link/serial/serial_sequence.h"
#include "core/link/serial/serial_upload.h"
#include "core/transfer/link_session.h"
#include "core/transfer/serial_transfers.h"
#include "transport/transfer_runner.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace veltrane {

class SerialTransferDialog : public QDialog {
    Q_OBJECT

public:
    enum class Kind { Download, Upload };

    // A download checks the project first; ready() tells whether it may open. A dialog that may
    // open opens the chosen port at once and keeps it until "Exit". `runner` is the link session's
    // worker; without one the dialog has its own.
    SerialTransferDialog(Kind kind, Document& document, LinkSession& session, QWidget* parent = nullptr,
                         TransferRunner* runner = nullptr);
    ~SerialTransferDialog() override;

    // False when the dialog refused to open (an incomplete project); the message was shown.
    bool ready() const { return m_ready; }
    // Presses "Download" / "Upload".
    void start();
    bool isRunning() const { return m_ticket && m_ticket->isRunning(); }
    QString secondLine() const;
    // Asked before an upload may replace the project (the save question); false keeps it.
    void setReplaceCheck(std::function<bool()> check) { m_replaceCheck = std::move(check); }
    // What the link could not carry, shown below the success line of an upload.
    QString uploadNote() const;
    // "Verify after download"; none in the upload dialog.
    QCheckBox* verifyBox() const { return m_verify; }
    // The port and line settings a start uses.
    QString portLine() const;
    QPushButton* startButton() const { return m_go; }

signals:
    void transferEnded(bool succeeded);

protected:
    void reject() override;  // "Exit" and the title bar: stop a transfer, then close

private:
    void showPortLine();
    void openPort();
    void showCaptions(int deviceCode);
    void markDone(const std::vector<int>& lines);
    void startTransfer(bool askBeforeReplace);
    void onDownloaded(const DownloadOutcome& outcome);
    void onUploaded(const SerialUploadOutcome& outcome);
    void showFailure(const Status& result);
    bool offerGatewayTypeUpload(const SerialUploadOutcome& outcome);
    // A job on the worker that reports here; a running one is cancelled and dropped when the dialog goes.
    void run(TransferJob job, std::function<void(const Status&)> done);
    void closePort();
    // Cancels what runs for this dialog, drops its reports and closes the port it kept.
    void letGo();

    Kind m_kind;
    Document& m_document;
    LinkSession& m_session;
    bool m_ready = true;
    std::unique_ptr<TransferRunner> m_ownRunner;
    TransferRunner& m_runner;
    std::shared_ptr<TransferTicket> m_openTicket;  // the port's opening
    std::shared_ptr<TransferTicket> m_ticket;      // the transfer running or last run
    QLabel* m_portLine = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_second = nullptr;
    std::array<QLabel*, serial::kStepLines + serial::kSubnetLines> m_icons{};
    std::array<QLabel*, serial::kStepLines + serial::kSubnetLines> m_captions{};
    QPushButton* m_go = nullptr;
    QLabel* m_note = nullptr;
    std::string m_portName;  // of the transfer running or last run
    std::function<bool()> m_replaceCheck;
    serial::SerialUpload::Base m_uploadBase = serial::SerialUpload::Base::OpenProject;
    QCheckBox* m_verify = nullptr;
};

}  // namespace veltrane
