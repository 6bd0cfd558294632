#pragma once
// What the Ethernet "Download" and "Upload" dialogs share: the status line, the action button,
// Cancel and "Exit", and the jobs they give the link session's worker. A dialog that goes lets go of
// its job at once; the job finishes on the worker and reports nothing here.

#include "core/document/document.h"
#include "core/link/ethernet/ethernet_transfer.h"
#include "core/transfer/ethernet_transfers.h"
#include "transport/transfer_runner.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace veltrane {

// The string table's ids; its header is not for moc, which cannot read the generated enum.
enum class Str : std::uint16_t;

class EthernetTransferDialog : public QDialog {
    Q_OBJECT
public:
    ~EthernetTransferDialog() override;

    QPushButton* actionButton() const { return m_action; }
    QPushButton* cancelButton() const { return m_cancel; }
    QProgressBar* busyIndicator() const { return m_busy; }
    QString statusText() const;
    bool isBusy() const { return m_ticket && m_ticket->isRunning(); }

signals:
    void transferFinished();

protected:
    // `action` names the dialog and its button; `prompt` is the first status line.
    // `runner` is the link session's worker; without one the dialog has its own.
    EthernetTransferDialog(Document& document, ethernet::GatewayEndpoint gateway, Str action, Str prompt,
                           QWidget* parent, TransferRunner* runner);

    // The action button's press.
    virtual void start() = 0;
    // Runs a job on the link session's worker with the action button disabled, the busy indicator and
    // `busyText` (which names the gateway's address) shown and Cancel offered; false while one runs.
    bool run(TransferJob job, Str busyText);
    // The job's result, on the UI thread, once the busy indicator is gone.
    virtual void onFinished(const Status& status) = 0;
    void setStatus(Str text);
    void setStatusText(const QString& text);
    // The gateway's address in a status text.
    QString aboutGateway(Str text) const;
    // Puts a failure in the status line (the use-case has shown its box): a cancelled job shows
    // `cancelled`, a failure without a message the first prompt again.
    void showFailure(const Error& error, Str cancelled);
    // Lets go of a running job and closes what the worker keeps open for this dialog.
    void letGo();

    Document& m_document;
    const ethernet::GatewayEndpoint m_gateway;
    std::unique_ptr<TransferRunner> m_ownRunner;
    TransferRunner& m_runner;
    std::shared_ptr<TransferTicket> m_ticket;

private:
    void afterRun(const Status& status);

    const Str m_prompt;
    QLabel* m_status;
    QProgressBar* m_busy;
    QPushButton* m_action;
    QPushButton* m_cancel;
};

}  // namespace veltrane
