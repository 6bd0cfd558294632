#pragma once
// The one way the window runs gateway transfers (download, upload, restart, compare, scan) off its
// UI thread. The link session owns one runner for the whole run; the runner owns one long-lived
// worker thread that runs every job one after the other, so what a job leaves for the next (the
// connection a download keeps open for the restart request, the serial port a dialog keeps open)
// is made, used and destroyed on that one thread.
//
// A job reports to the dialog that started it through its ticket: the result, text and progress
// reach the UI thread there, and only while that dialog lives and has not let go of the ticket.
// So a dialog closed mid-exchange returns at once: it abandons its ticket (which cancels the job
// and ends a question it waits on with Cancel), and the job finishes on its own, touching nothing
// of the dialog.
//
//   m_ticket = m_runner.start([device, settings](TransferContext& context) -> Status {
//       ... context.port, context.connection: kept on the worker between jobs
//   }, this, TransferReports::onDone([this](const Status& result) { onDone(result); }));
//   Dialog::~Dialog() { if (m_ticket) m_ticket->abandon(); }
//
// Qt's sockets and ports belong to the thread that made them, so jobs create their transports
// themselves. A job checks context.progress.isCancelled() between its exchanges, and its sockets
// while they wait. The project is changed only on the UI thread, from the done callback.

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "core/common/result.h"
#include "core/interaction/prompter.h"
#include "core/link/transport/byte_stream.h"
#include "core/link/transport/clock.h"
#include "core/link/transport/stream_socket.h"
#include "core/link/transport/transfer_progress.h"
#include "core/transfer/ethernet_transfers.h"
#include "transport/steady_clock.h"
#include "transport/ui_thread_prompter.h"

namespace veltrane {

struct TransferContext {
    TransferProgress& progress;
    Prompter& prompter;
    Clock& clock;
    // What a job leaves open for a later one; it lives on the worker thread and is closed at the
    // latest when the runner stops.
    std::unique_ptr<StreamSocket>& connection;
    std::unique_ptr<ByteStream>& port;
    // Runs `call` on the UI thread, and only while the dialog that started the job still wants it.
    std::function<void(std::function<void()> call)> toDialog;
};

using TransferJob = std::function<Status(TransferContext&)>;

// The network of one job, made on the worker: its sockets give up as soon as the job is cancelled.
EthernetLink jobEthernetLink(TransferContext& context, const ethernet::GatewayEndpoint& gateway);

// What a job tells the dialog that started it, on the UI thread. Any may be empty.
struct TransferReports {
    std::function<void(const Status&)> done;
    std::function<void(const QString&)> text;
    std::function<void(int done, int total)> progress;

    static TransferReports onDone(std::function<void(const Status&)> done) { return {std::move(done), {}, {}}; }
};

// One job's link to the dialog that started it. Used on the UI thread.
class TransferTicket {
public:
    TransferTicket(Prompter& uiPrompter, QObject* receiver, TransferReports reports);

    // The job sees isCancelled() and a question it waits on ends with Cancel; its result is still
    // reported (a Cancelled status, or what it finished with).
    void cancel();
    // Cancels and drops every later report: the dialog is going.
    void abandon();
    // Started and not yet reported.
    bool isRunning() const { return m_running; }

private:
    friend class TransferRunner;
    void finish(const Status& result);
    bool reportsWanted() const { return !m_abandoned && !m_receiver.isNull(); }

    std::atomic<bool> m_cancelled{false};
    bool m_abandoned = false;
    bool m_running = true;
    UiThreadPrompter m_prompter;
    QPointer<QObject> m_receiver;
    TransferReports m_reports;
};

class TransferRunner : public QObject {
    Q_OBJECT

public:
    // Construct on the UI thread; uiPrompter answers the jobs' questions there.
    explicit TransferRunner(Prompter& uiPrompter, QObject* parent = nullptr);
    ~TransferRunner() override;

    // Queues the job behind those already given (the worker starts on first use). Its reports go to
    // `receiver` while it lives. A job cancelled before its turn does not run and reports Cancelled.
    std::shared_ptr<TransferTicket> start(TransferJob job, QObject* receiver, TransferReports reports = {});
    // A job that only tidies up (closes a kept port or connection); nobody waits for it.
    void post(std::function<void(TransferContext&)> work);
    // Cancels every job, waits for the worker, closes what the jobs kept open and ends the thread.
    // A later start() begins anew.
    void stop();

private:
    class WorkerProgress;

    void ensureWorker();

    Prompter& m_uiPrompter;
    QThread m_thread;
    QObject* m_worker = nullptr;  // lives on m_thread; jobs are queued to it
    // Touched on the worker thread only.
    std::unique_ptr<StreamSocket> m_connection;
    std::unique_ptr<ByteStream> m_port;
    SteadyClock m_clock;
    std::vector<std::weak_ptr<TransferTicket>> m_tickets;  // to cancel at stop()
};

}  // namespace veltrane

Q_DECLARE_METATYPE(veltrane::Status)
