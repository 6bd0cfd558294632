#include "app/ethernet/ethernet_transfer_dialog.h"

#include "app/common/qt_text.h"
#include "app/common/window_fit.h"
#include "transport/tcp_stream_socket.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltrane {

EthernetTransferDialog::EthernetTransferDialog(Document& document, ethernet::GatewayEndpoint gateway, Str action,
                                               Str prompt, QWidget* parent, TransferRunner* runner)
    : QDialog(parent), m_document(document), m_gateway(std::move(gateway)),
      m_ownRunner(runner ? nullptr : std::make_unique<TransferRunner>(document.prompter())),
      m_runner(runner ? *runner : *m_ownRunner), m_prompt(prompt) {
    setWindowTitle(qtr(action));
    m_status = new QLabel(qtr(prompt), this);
    m_status->setWordWrap(true);
    m_status->setMinimumWidth(360);
    // Moves while a job runs: the wire gives no measure of how far a transfer got.
    m_busy = new QProgressBar(this);
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->hide();
    m_action = new QPushButton(qtr(action), this);
    m_cancel = new QPushButton(qtr(Str::ButtonCancel), this);
    m_cancel->setEnabled(false);
    auto* exit = new QPushButton(qtr(Str::EthExit), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_action);
    buttons->addWidget(m_cancel);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_busy);
    layout->addLayout(buttons);
    keepTitleWhole(this);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_action, &QPushButton::clicked, this, &EthernetTransferDialog::start);
    // The job sees the request between its waits and ends with a Cancelled result.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        if (m_ticket)
            m_ticket->cancel();
    });
}

EthernetTransferDialog::~EthernetTransferDialog() { letGo(); }

void EthernetTransferDialog::letGo() {
    if (m_ticket)
        m_ticket->abandon();
    m_runner.post([](TransferContext& context) { context.connection.reset(); });
}

QString EthernetTransferDialog::statusText() const { return m_status->text(); }

bool EthernetTransferDialog::run(TransferJob job, Str busyText) {
    if (isBusy())
        return false;
    m_ticket = m_runner.start(
        [job = std::move(job)](TransferContext& context) {
            // A connection an earlier job kept gives up with this job, and asks no context after it.
            if (auto* kept = dynamic_cast<TcpStreamSocket*>(context.connection.get()))
                kept->setCancelCheck([&context] { return context.progress.isCancelled(); });
            const Status result = job(context);
            if (auto* left = dynamic_cast<TcpStreamSocket*>(context.connection.get()))
                left->setCancelCheck({});
            return result;
        },
        this, TransferReports::onDone([this](const Status& result) { afterRun(result); }));
    m_action->setEnabled(false);
    setStatusText(aboutGateway(busyText));
    m_busy->show();
    m_cancel->setEnabled(true);
    return true;
}

void EthernetTransferDialog::afterRun(const Status& status) {
    m_busy->hide();
    m_cancel->setEnabled(false);
    onFinished(status);
}

void EthernetTransferDialog::setStatus(Str text) { setStatusText(qtr(text)); }

void EthernetTransferDialog::setStatusText(const QString& text) {
    m_status->setText(text);
    // A longer message wraps onto more lines: the window grows to show them whole.
    growToContent(this);
}

QString EthernetTransferDialog::aboutGateway(Str text) const { return qformat(text, {m_gateway.address}); }

void EthernetTransferDialog::showFailure(const Error& error, Str cancelled) {
    if (error.kind == ErrorKind::Cancelled)
        setStatus(cancelled);
    else if (error.kind == ErrorKind::Unannounced)
        setStatus(m_prompt);
    else
        setStatusText(QString::fromStdString(error.message));
}

}  // namespace veltrane
