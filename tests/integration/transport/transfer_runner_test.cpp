// A transfer on its worker thread: questions are answered on the UI thread, progress and the
// result arrive there, cancelling or closing never deadlocks on an open question, and a dialog that
// lets go of its job gets nothing more from it.

#include "transport/transfer_runner.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <future>

#include "core/strings/strings.h"
#include "support/fake_stream_socket.h"

namespace veltrane {
namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "link_runner_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// Answers from a script and notes the thread every question was asked on.
class ThreadNotingPrompter : public ScriptedPrompter {
public:
    using ScriptedPrompter::ScriptedPrompter;
    Answer ask(const std::string& text, Buttons buttons) override {
        threads.push_back(QThread::currentThread());
        return ScriptedPrompter::ask(text, buttons);
    }
    void message(const std::string& text) override {
        threads.push_back(QThread::currentThread());
        ScriptedPrompter::message(text);
    }
    std::vector<QThread*> threads;
};

// A dialog's side of one job: its result, and the texts and steps it reported.
struct Receiver {
    QObject object;
    std::optional<Status> result;
    std::vector<QString> texts;
    std::vector<QThread*> reportThreads;

    TransferReports reports() {
        return {.done = [this](const Status& s) { result = s; },
                .text =
                    [this](const QString& t) {
                        texts.push_back(t);
                        reportThreads.push_back(QThread::currentThread());
                    },
                .progress = {}};
    }
    // Runs the event loop until the job reports, 5 s at most.
    bool wait() {
        for (int i = 0; i < 500 && !result; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(10);
        }
        return result.has_value();
    }
};

TEST(TransferRunner, AJobOnTheWorkerGetsTheAnswerOfThePrompterOnTheUiThread) {
    QThread* uiThread = app().thread();
    ThreadNotingPrompter ui({Answer::Ok});
    TransferRunner runner(ui);
    Receiver first, second;

    std::atomic<QThread*> jobThread{nullptr};
    const auto ticket = runner.start([&](TransferContext& context) -> Status {
        jobThread = QThread::currentThread();
        context.progress.setText("Downloading");
        context.prompter.message("Half way");
        if (context.prompter.ask("Restart the gateway?", Buttons::OkCancel) != Answer::Ok)
            return makeError(ErrorKind::Refused, "no");
        context.progress.setText("Done");
        return {};
    }, &first.object, first.reports());
    // Queued behind the first, on the same worker.
    std::atomic<QThread*> secondThread{nullptr};
    runner.start([&](TransferContext&) -> Status {
        secondThread = QThread::currentThread();
        return makeError(ErrorKind::Refused, "second");
    }, &second.object, second.reports());

    ASSERT_TRUE(first.wait()) << "the job never finished";
    EXPECT_TRUE(*first.result) << first.result->message();
    EXPECT_FALSE(ticket->isRunning());
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(second.result->message(), "second");
    EXPECT_NE(jobThread.load(), uiThread);
    EXPECT_EQ(secondThread.load(), jobThread.load());
    EXPECT_EQ(ui.shown(), (std::vector<std::string>{"Half way", "Restart the gateway?"}));
    EXPECT_EQ(ui.threads, (std::vector<QThread*>{uiThread, uiThread}));
    EXPECT_EQ(first.texts, (std::vector<QString>{"Downloading", "Done"}));
    EXPECT_EQ(first.reportThreads, (std::vector<QThread*>{uiThread, uiThread}));
}

TEST(TransferRunner, CancelStopsAJobBetweenItsSteps) {
    app();
    ScriptedPrompter ui;
    TransferRunner runner(ui);
    Receiver receiver;
    std::shared_ptr<TransferTicket> ticket;
    TransferReports reports = receiver.reports();
    reports.progress = [&](int done, int) {
        if (done == 1)
            ticket->cancel();
    };
    ticket = runner.start([](TransferContext& context) -> Status {
        for (int step = 1; step <= 500; ++step) {
            if (context.progress.isCancelled())
                return makeError(ErrorKind::Cancelled, tr(Str::TransferCancelled));
            context.progress.setProgress(step, 500);
            context.clock.sleepMs(10);
        }
        return {};
    }, &receiver.object, reports);
    ASSERT_TRUE(receiver.wait());
    ASSERT_FALSE(*receiver.result);
    EXPECT_EQ(receiver.result->kind(), ErrorKind::Cancelled);
}

TEST(TransferRunner, ADialogThatLetsGoReturnsAtOnceAndHearsNothingMore) {
    app();
    ScriptedPrompter ui;
    TransferRunner runner(ui);
    std::atomic<bool> ended{false};
    std::promise<void> started;
    std::optional<Status> heard;
    auto dialog = std::make_unique<QObject>();
    auto ticket = runner.start(
        [&](TransferContext& context) -> Status {
            started.set_value();
            // A silent gateway: the wait ends at its own bound unless it is cancelled.
            for (int i = 0; i < 300 && !context.progress.isCancelled(); ++i)
                context.clock.sleepMs(10);
            context.progress.setText("late");
            ended = true;
            return {};
        },
        dialog.get(), {.done = [&](const Status& s) { heard = s; }, .text = {}, .progress = {}});
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    QElapsedTimer clock;
    clock.start();
    ticket->abandon();
    dialog.reset();
    EXPECT_LT(clock.elapsed(), 200) << "closing waited on the worker";
    for (int i = 0; i < 100 && !ended; ++i)
        QThread::msleep(10);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ended.load()) << "the job ends on its own once cancelled";
    EXPECT_FALSE(heard.has_value()) << "a report reached a dialog that let go";
}

TEST(TransferRunner, ClosingWhileTheJobWaitsOnAQuestionEndsItWithCancel) {
    app();
    ThreadNotingPrompter ui({Answer::Ok});
    std::promise<void> asking;
    std::atomic<int> answer{-1};
    {
        TransferRunner runner(ui);
        QObject dialog;
        runner.start([&](TransferContext& context) -> Status {
            asking.set_value();
            answer = static_cast<int>(context.prompter.ask("Overwrite?", Buttons::OkCancel));
            return {};
        }, &dialog);
        ASSERT_EQ(asking.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
        QThread::msleep(50);
        // The UI thread does not process events here: the question is still queued when the
        // runner goes, and the runner's destructor must not wait forever for its answer.
    }
    EXPECT_EQ(answer.load(), static_cast<int>(Answer::Cancel));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.shown().empty()) << "a question of a closed transfer was shown";
}

TEST(TransferRunner, AConnectionKeptByOneJobServesTheNextAndIsClosedOnTheWorker) {
    QThread* uiThread = app().thread();
    // Notes the thread that destroys it, as a Qt socket needs it to be its own.
    struct NotingSocket : testing::FakeStreamSocket {
        explicit NotingSocket(std::atomic<QThread*>& destroyed) : destroyedOn(destroyed) {}
        ~NotingSocket() override { destroyedOn = QThread::currentThread(); }
        std::atomic<QThread*>& destroyedOn;
    };
    std::atomic<QThread*> madeOn{nullptr}, usedOn{nullptr}, destroyedOn{nullptr};
    ScriptedPrompter ui;
    TransferRunner runner(ui);
    Receiver making, using_;
    runner.start([&](TransferContext& context) -> Status {
        madeOn = QThread::currentThread();
        context.connection = std::make_unique<NotingSocket>(destroyedOn);
        return {};
    }, &making.object, making.reports());
    ASSERT_TRUE(making.wait());
    runner.start([&](TransferContext& context) -> Status {
        if (context.connection)
            usedOn = QThread::currentThread();
        return {};
    }, &using_.object, using_.reports());
    ASSERT_TRUE(using_.wait());
    EXPECT_EQ(destroyedOn.load(), nullptr) << "kept between jobs";

    runner.stop();
    EXPECT_NE(madeOn.load(), uiThread);
    EXPECT_EQ(usedOn.load(), madeOn.load()) << "one worker for every job";
    EXPECT_EQ(destroyedOn.load(), madeOn.load()) << "closed on the thread that made it";
}

}  // namespace
}  // namespace veltrane
