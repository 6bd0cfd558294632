#include "transport/transfer_runner.h"

#include "core/strings/strings.h"
#include "transport/tcp_stream_socket.h"

#include <QMetaObject>

#include <algorithm>

namespace veltrane {

EthernetLink jobEthernetLink(TransferContext& context, const ethernet::GatewayEndpoint& gateway) {
    const auto cancelled = [&context] { return context.progress.isCancelled(); };
    return {gateway,
            [cancelled] {
                auto socket = std::make_unique<TcpStreamSocket>();
                socket->setCancelCheck(cancelled);
                return socket;
            },
            context.clock};
}

TransferTicket::TransferTicket(Prompter& uiPrompter, QObject* receiver, TransferReports reports)
    : m_prompter(uiPrompter), m_receiver(receiver), m_reports(std::move(reports)) {}

void TransferTicket::cancel() {
    m_cancelled.store(true);
    m_prompter.abandon();
}

void TransferTicket::abandon() {
    m_abandoned = true;
    cancel();
}

void TransferTicket::finish(const Status& result) {
    m_running = false;
    if (reportsWanted() && m_reports.done)
        m_reports.done(result);
}

// Lives on the worker; queues each report to the UI thread, where the ticket decides whether anyone
// still wants it.
class TransferRunner::WorkerProgress : public TransferProgress {
public:
    WorkerProgress(TransferRunner& runner, std::shared_ptr<TransferTicket> ticket)
        : m_runner(runner), m_ticket(std::move(ticket)) {}

    void setText(const std::string& text) override {
        QMetaObject::invokeMethod(
            &m_runner,
            [ticket = m_ticket, t = QString::fromStdString(text)] {
                if (ticket->reportsWanted() && ticket->m_reports.text)
                    ticket->m_reports.text(t);
            },
            Qt::QueuedConnection);
    }
    void setProgress(int done, int total) override {
        QMetaObject::invokeMethod(
            &m_runner,
            [ticket = m_ticket, done, total] {
                if (ticket->reportsWanted() && ticket->m_reports.progress)
                    ticket->m_reports.progress(done, total);
            },
            Qt::QueuedConnection);
    }
    bool isCancelled() const override { return m_ticket->m_cancelled.load(); }

private:
    TransferRunner& m_runner;
    std::shared_ptr<TransferTicket> m_ticket;
};

TransferRunner::TransferRunner(Prompter& uiPrompter, QObject* parent) : QObject(parent), m_uiPrompter(uiPrompter) {}

TransferRunner::~TransferRunner() { stop(); }

void TransferRunner::ensureWorker() {
    if (m_thread.isRunning())
        return;
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

std::shared_ptr<TransferTicket> TransferRunner::start(TransferJob job, QObject* receiver, TransferReports reports) {
    ensureWorker();
    auto ticket = std::make_shared<TransferTicket>(m_uiPrompter, receiver, std::move(reports));
    std::erase_if(m_tickets, [](const std::weak_ptr<TransferTicket>& t) { return t.expired(); });
    m_tickets.push_back(ticket);
    QMetaObject::invokeMethod(
        m_worker,
        [this, job = std::move(job), ticket]() mutable {
            Status result = makeError(ErrorKind::Cancelled, veltrane::tr(Str::TransferCancelled));
            if (!ticket->m_cancelled.load()) {
                WorkerProgress progress(*this, ticket);
                const auto toDialog = [this, ticket](std::function<void()> call) {
                    QMetaObject::invokeMethod(
                        this,
                        [ticket, call = std::move(call)] {
                            if (ticket->reportsWanted())
                                call();
                        },
                        Qt::QueuedConnection);
                };
                TransferContext context{progress, ticket->m_prompter, m_clock, m_connection, m_port, toDialog};
                result = job(context);
            }
            // The ticket's last share goes to the UI thread with the result: its prompter belongs there.
            QMetaObject::invokeMethod(
                this, [ticket = std::move(ticket), result] { ticket->finish(result); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}

void TransferRunner::post(std::function<void(TransferContext&)> work) {
    if (!m_thread.isRunning())
        return;  // nothing was ever kept open
    QMetaObject::invokeMethod(
        m_worker,
        [this, work = std::move(work)] {
            NullTransferProgress progress;
            ScriptedPrompter nobody;
            TransferContext context{progress, nobody, m_clock, m_connection, m_port, [](std::function<void()>) {}};
            work(context);
        },
        Qt::QueuedConnection);
}

void TransferRunner::stop() {
    if (!m_thread.isRunning())
        return;
    for (const auto& weak : m_tickets)
        if (auto ticket = weak.lock())
            ticket->abandon();
    m_tickets.clear();
    // Queued behind every job (each cancelled, so they end quickly), so what they kept is closed on
    // the thread that made it, and the worker's event loop ends only after them.
    QMetaObject::invokeMethod(
        m_worker,
        [this] {
            m_connection.reset();
            m_port.reset();
            m_thread.quit();
        },
        Qt::QueuedConnection);
    m_thread.wait();
    m_worker = nullptr;  // deleted as its thread finished
    // The jobs' results were queued to this thread; nobody wants them now.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
}

}  // namespace veltrane
