#pragma once
// "Compare with Gateway": runs the comparison use-case on the link session's worker (upload
// exchanges only) and lists where the gateway differs from the open project, which stays as it is.
// Exit lets go at once: the read is cancelled and ends on the worker.

#include "core/compare/project_diff.h"
#include "core/document/document.h"
#include "core/link/ethernet/ethernet_transfer.h"
#include "core/link/serial_line_settings.h"
#include "transport/transfer_runner.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrane {

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    // The comparison use-case of one link, run on the worker with a copy of the project taken when
    // "Compare" is pressed. It must not touch the dialog, which may be gone before it ends.
    using Comparison = std::function<Result<std::vector<ProjectDifference>>(TransferContext&, const Project&,
                                                                            const ProjectState&)>;
    // `runner` is the link session's worker; without one the dialog has its own.
    CompareDialog(Document& document, Comparison comparison, QWidget* parent = nullptr,
                  TransferRunner* runner = nullptr);
    ~CompareDialog() override;

    // The dialog reading an Ethernet gateway's image, or a serial gateway's configuration.
    static CompareDialog* overEthernet(Document& document, const ethernet::GatewayEndpoint& gateway,
                                       QWidget* parent = nullptr, TransferRunner* runner = nullptr);
    static CompareDialog* overSerial(Document& document, const std::string& device, const SerialLineSettings& settings,
                                     QWidget* parent = nullptr, TransferRunner* runner = nullptr);

    // Presses "Compare".
    void start();
    bool isBusy() const { return m_ticket && m_ticket->isRunning(); }
    QString statusText() const;
    QTreeWidget* list() const { return m_list; }
    QPushButton* compareButton() const { return m_compare; }
    void showDifferences(const std::vector<ProjectDifference>& differences);

signals:
    void compared();

protected:
    void reject() override;

private:
    void onFinished(const Result<std::vector<ProjectDifference>>& result);

    Document& m_document;
    Comparison m_comparison;
    std::unique_ptr<TransferRunner> m_ownRunner;
    TransferRunner& m_runner;
    std::shared_ptr<TransferTicket> m_ticket;
    QLabel* m_status;
    QTreeWidget* m_list;
    QPushButton* m_compare;
};

}  // namespace veltrane
