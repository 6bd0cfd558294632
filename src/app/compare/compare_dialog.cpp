#include "app/compare/compare_dialog.h"

#include "app/common/qt_text.h"
#include "core/transfer/ethernet_transfers.h"
#include "core/transfer/serial_transfers.h"
#include "core/link/serial/serial_transfer.h"
#include "core/strings/strings.h"
#include "transport/gateway_port.h"

#include <optional>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace veltrane {

CompareDialog::CompareDialog(Document& document, Comparison comparison, QWidget* parent, TransferRunner* runner)
    : QDialog(parent),
      m_document(document),
      m_comparison(std::move(comparison)),
      m_ownRunner(runner ? nullptr : std::make_unique<TransferRunner>(document.prompter())),
      m_runner(runner ? *runner : *m_ownRunner) {
    setWindowTitle(qtr(Str::CompareTitle));
    m_status = new QLabel(qtr(Str::ComparePrompt), this);
    m_status->setWordWrap(true);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setHeaderLabels({qtr(Str::CompareColumnItem), qtr(Str::CompareColumnRow), qtr(Str::CompareColumnProject),
                             qtr(Str::CompareColumnGateway)});
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_compare = new QPushButton(qtr(Str::CompareButton), this);
    auto* exit = new QPushButton(qtr(Str::EthExit), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_compare);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(720, 360);
    connect(m_compare, &QPushButton::clicked, this, &CompareDialog::start);
    connect(exit, &QPushButton::clicked, this, &CompareDialog::reject);
}

CompareDialog* CompareDialog::overEthernet(Document& document, const ethernet::GatewayEndpoint& gateway,
                                           QWidget* parent, TransferRunner* runner) {
    return new CompareDialog(
        document,
        [gateway](TransferContext& context, const Project& project, const ProjectState& state) {
            EthernetLink link = jobEthernetLink(context, gateway);
            return compareOverEthernet(project, state, link, context.prompter);
        },
        parent, runner);
}

CompareDialog* CompareDialog::overSerial(Document& document, const std::string& device,
                                         const SerialLineSettings& settings, QWidget* parent, TransferRunner* runner) {
    return new CompareDialog(
        document,
        [device, settings](TransferContext& context, const Project& project,
                           const ProjectState& state) -> Result<std::vector<ProjectDifference>> {
            // A port of its own for every press of "Compare", made, used and closed on the worker.
            SerialPortStream port;
            if (auto opened = openGatewayPort(port, device, settings); !opened) {
                context.prompter.messageWithDetail(opened.message(), opened.detail());
                return opened.error();
            }
            serial::SerialTransferObserver quiet;
            SerialLink link{port, context.clock, [&context] { return context.progress.isCancelled(); }};
            return compareOverSerial(project, state, link, quiet, context.prompter);
        },
        parent, runner);
}

// The worker may still be reading: it is cancelled and reports nothing here any more.
CompareDialog::~CompareDialog() {
    if (m_ticket)
        m_ticket->abandon();
}

QString CompareDialog::statusText() const { return m_status->text(); }

void CompareDialog::start() {
    if (isBusy())
        return;
    auto holder = std::make_shared<std::optional<Result<std::vector<ProjectDifference>>>>();
    m_ticket = m_runner.start(
        [comparison = m_comparison, project = m_document.project(), state = m_document.state(),
         result = holder](TransferContext& context) -> Status {
            *result = comparison(context, project, state);
            return {};
        },
        this,
        TransferReports::onDone([this, result = holder](const Status& status) {
            onFinished(status ? **result : Result<std::vector<ProjectDifference>>(status.error()));
        }));
    m_compare->setEnabled(false);
    m_list->clear();
    m_status->setText(qtr(Str::CompareReading));
}

void CompareDialog::onFinished(const Result<std::vector<ProjectDifference>>& result) {
    m_compare->setEnabled(true);
    if (!result) {
        // The use-case has shown why.
        m_status->setText(qtr(Str::ComparePrompt));
        return;
    }
    showDifferences(*result);
    emit compared();
}

void CompareDialog::showDifferences(const std::vector<ProjectDifference>& differences) {
    m_list->clear();
    if (differences.empty()) {
        m_status->setText(qtr(Str::CompareEqual));
        return;
    }
    m_status->setText(differences.size() == 1 ? qtr(Str::CompareOneDifference)
                                              : qformat(Str::CompareDifferent, {std::to_string(differences.size())}));
    for (const ProjectDifference& difference : differences) {
        // Paths and values are stored texts; the row titles are the tool's own.
        QStringList cells{fromStored(difference.item), toQString(difference.row), fromStored(difference.a),
                          fromStored(difference.b)};
        if (difference.only == ProjectDifference::Only::A)
            cells[2] = qtr(Str::CompareOnlyInProject);
        else if (difference.only == ProjectDifference::Only::B)
            cells[3] = qtr(Str::CompareOnlyInGateway);
        new QTreeWidgetItem(m_list, cells);
    }
}

void CompareDialog::reject() {
    if (m_ticket)
        m_ticket->abandon();
    QDialog::reject();
}

}  // namespace veltrane
