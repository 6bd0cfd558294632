#include "app/ethernet/ethernet_download_dialog.h"

#include "app/common/qt_text.h"
#include "app/transfer/verify_after_download.h"
#include "core/transfer/upload_adoption.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrane {

EthernetDownloadDialog::EthernetDownloadDialog(Document& document, ethernet::GatewayEndpoint gateway, QWidget* parent,
                                               TransferRunner* runner)
    : EthernetTransferDialog(document, std::move(gateway), Str::EthDownloadTitle, Str::EthDownloadPrompt, parent,
                             runner) {
    m_verify = makeVerifyCheckBox(qtr(Str::VerifyAfterDownload), this);
    if (auto* column = qobject_cast<QVBoxLayout*>(layout()))
        column->insertWidget(1, m_verify);
}

void EthernetDownloadDialog::start() {
    if (isBusy())
        return;
    // The use-case works on a copy; its byte counts come back with its outcome.
    auto outcome = std::make_shared<DownloadOutcome>();
    m_outcome = outcome;
    m_restarting = false;
    run(
        [gateway = m_gateway, project = m_document.project(), state = m_document.state(),
         verify = m_verify->isChecked(), outcome](TransferContext& context) -> Status {
            EthernetLink link = jobEthernetLink(context, gateway);
            *outcome = runEthernetDownload(project, state, verify, link, context.prompter, context.connection);
            return {};
        },
        Str::EthBusyDownload);
}

void EthernetDownloadDialog::reject() {
    // Leaving mid-exchange lets go at once; the worker finishes on its own.
    if (isBusy() || !m_outcome || !m_outcome->accepted()) {
        letGo();
        QDialog::reject();
        return;
    }
    if (decideEthernetRestart(*m_outcome, m_document.prompter(), RestartAfterFailedCheck::Ask) !=
        RestartDecision::Send) {
        letGo();
        QDialog::reject();
        return;
    }
    m_restarting = true;
    run(
        [gateway = m_gateway](TransferContext& context) -> Status {
            EthernetLink link = jobEthernetLink(context, gateway);
            const RestartOutcome restart = sendEthernetRestart(link, context.prompter, context.connection);
            if (restart.end == RestartEnd::Sent)
                return {};
            return restart.error ? *restart.error : makeError(ErrorKind::Cancelled, {});
        },
        Str::EthBusyRestart);
}

void EthernetDownloadDialog::onFinished(const Status& status) {
    if (m_restarting) {
        m_restarting = false;
        // A sent request is said here and the next Exit closes; a failed one was shown, and the
        // next Exit asks again and tries on a new connection.
        if (status) {
            m_outcome.reset();
            setStatusText(aboutGateway(Str::EthRestartSentTo));
        } else {
            showFailure(status.error(), Str::EthDownloadPrompt);
        }
        emit transferFinished();
        return;
    }
    const DownloadOutcome outcome = status ? *m_outcome : DownloadOutcome{};
    keepDownloadedRecords(m_document, outcome);
    if (outcome.accepted()) {
        const std::string ending = downloadEnding(outcome);
        setStatusText(toQString(ending));
        m_document.editor().expandAll();
        if (!outcome.checkPassed() && !(outcome.error && outcome.error->kind == ErrorKind::Cancelled))
            m_document.prompter().messageWithDetail(ending, downloadEndingDetail(outcome));
    } else {
        m_outcome.reset();
        downloadButton()->setEnabled(true);
        showFailure(outcome.error ? *outcome.error : status ? makeError(ErrorKind::Unannounced, {}) : status.error(),
                    Str::EthDownloadCancelled);
    }
    emit transferFinished();
}

}  // namespace veltrane
