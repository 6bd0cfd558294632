#pragma once
// "Download": runs the download use-case on the worker (checks, image, read-back when asked) and on
// Exit offers to restart the gateway over the connection the download left open on that worker.

#include "app/ethernet/ethernet_transfer_dialog.h"

#include <memory>
#include <optional>

class QCheckBox;

namespace veltrane {

class EthernetDownloadDialog : public EthernetTransferDialog {
    Q_OBJECT
public:
    EthernetDownloadDialog(Document& document, ethernet::GatewayEndpoint gateway, QWidget* parent = nullptr,
                           TransferRunner* runner = nullptr);

    void reject() override;  // Exit, the close box and Escape
    QPushButton* downloadButton() const { return actionButton(); }
    QCheckBox* verifyBox() const { return m_verify; }

private:
    void start() override;
    void onFinished(const Status& status) override;

    bool m_restarting = false;
    QCheckBox* m_verify;
    // How the last download ended; while it says accepted, Exit offers the restart.
    std::shared_ptr<DownloadOutcome> m_outcome;
};

}  // namespace veltrane
