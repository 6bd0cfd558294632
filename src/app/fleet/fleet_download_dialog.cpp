#include "app/fleet/fleet_download_dialog.h"

#include "app/common/qt_text.h"
#include "core/fleet/fleet_discovery.h"
#include "core/fleet/fleet_report.h"
#include "core/model/device_profile.h"
#include "core/model/file_io.h"
#include "transport/ethernet/ethernet_environment.h"
#include "transport/ethernet/local_addresses.h"
#include "transport/fleet_machine_links.h"
#include "xlsx/table_workbook.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace veltrane {

namespace {

enum Column { LineColumn, GatewayColumn, ValuesColumn, StatusColumn, MessageColumn, SecondsColumn, ColumnCount };

const QColor kRefused(255, 205, 205);
const QColor kFailed(255, 225, 190);
const QColor kSucceeded(205, 240, 205);

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

void paintRow(QTableWidget* table, int row, const QColor& colour) {
    for (int column = 0; column < ColumnCount; ++column)
        if (QTableWidgetItem* item = table->item(row, column))
            item->setBackground(colour);
}

QString valuesText(const FleetTable& table, const FleetRow& row) {
    QStringList values;
    for (const FleetValue& value : row.values)
        values << toQString(table.valueTitles[value.column] + " = " + value.text);
    return values.join(QStringLiteral("; "));
}

bool isEthernetProject(const Document& document) {
    return deviceProfile(document.state().DeviceType).link == LinkKind::Ethernet;
}

}  // namespace

FleetDownloadDialog::FleetDownloadDialog(Document& document, SerialLineSettings line, QWidget* parent,
                                         TransferRunner* runner)
    : QDialog(parent),
      m_document(document),
      m_line(line),
      m_ownRunner(runner ? nullptr : std::make_unique<TransferRunner>(document.prompter())),
      m_runner(runner ? *runner : *m_ownRunner) {
    setWindowTitle(qtr(Str::FleetTitle));
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_choose = new QPushButton(qtr(Str::FleetChooseTable), this);
    m_fromScan = new QPushButton(qtr(Str::FleetFromScan), this);
    m_fromScan->setEnabled(isEthernetProject(document));
    auto* tableLine = new QHBoxLayout;
    tableLine->addWidget(new QLabel(qtr(Str::FleetTableLabel), this));
    tableLine->addWidget(m_path, 1);
    tableLine->addWidget(m_choose);
    tableLine->addWidget(m_fromScan);

    m_status = new QLabel(qtr(Str::FleetNoTable), this);
    m_status->setWordWrap(true);
    m_rows = new QTableWidget(0, ColumnCount, this);
    m_rows->setHorizontalHeaderLabels({qtr(Str::FleetColumnLine), qtr(Str::FleetColumnGateway),
                                       qtr(Str::FleetColumnValues), qtr(Str::FleetColumnStatus),
                                       qtr(Str::FleetReportMessage), qtr(Str::FleetReportSeconds)});
    m_rows->verticalHeader()->hide();
    m_rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_rows->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_rows->horizontalHeader()->setSectionResizeMode(MessageColumn, QHeaderView::Stretch);

    m_verify = new QCheckBox(qtr(Str::FleetVerifyOption), this);
    m_verify->setChecked(true);
    m_restart = new QCheckBox(qtr(Str::FleetRestartOption), this);
    m_restart->setVisible(isEthernetProject(document));
    m_acceptConflicts = new QCheckBox(qtr(Str::FleetAcceptConflictsOption), this);
    m_acceptConflicts->setVisible(!isEthernetProject(document));
    m_jobs = new QSpinBox(this);
    m_jobs->setRange(1, 256);
    m_jobs->setValue(8);
    auto* options = new QHBoxLayout;
    options->addWidget(m_verify);
    options->addWidget(m_restart);
    options->addWidget(m_acceptConflicts);
    options->addStretch();
    options->addWidget(new QLabel(qtr(Str::FleetJobsLabel), this));
    options->addWidget(m_jobs);

    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_check = new QPushButton(qtr(Str::FleetCheckButton), this);
    m_download = new QPushButton(qtr(Str::FleetDownloadButton), this);
    m_cancel = new QPushButton(qtr(Str::FleetCancelButton), this);
    m_saveReport = new QPushButton(qtr(Str::FleetSaveReportButton), this);
    auto* close = new QPushButton(qtr(Str::FleetCloseButton), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(m_download);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_saveReport);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tableLine);
    layout->addWidget(m_status);
    layout->addWidget(m_rows, 1);
    layout->addLayout(options);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // As large as is useful, never larger than the screen it opens on.
    QSize size(900, 520);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    connect(m_choose, &QPushButton::clicked, this, &FleetDownloadDialog::chooseTable);
    connect(m_fromScan, &QPushButton::clicked, this, &FleetDownloadDialog::startFromScan);
    connect(m_check, &QPushButton::clicked, this, &FleetDownloadDialog::check);
    connect(m_download, &QPushButton::clicked, this, &FleetDownloadDialog::download);
    connect(m_cancel, &QPushButton::clicked, this, &FleetDownloadDialog::cancel);
    connect(m_saveReport, &QPushButton::clicked, this, &FleetDownloadDialog::chooseReport);
    connect(close, &QPushButton::clicked, this, &FleetDownloadDialog::reject);
    updateButtons();
}

FleetDownloadDialog::~FleetDownloadDialog() {
    if (m_stop)
        m_stop->store(true);
    if (m_ticket)
        m_ticket->abandon();
}

QString FleetDownloadDialog::statusText() const { return m_status->text(); }

void FleetDownloadDialog::setStatus(const QString& text) { m_status->setText(text); }

void FleetDownloadDialog::updateButtons() {
    const bool busy = isBusy();
    const bool ready = m_plan && !m_plan->refused() && !m_plan->units.empty();
    m_choose->setEnabled(!busy);
    m_fromScan->setEnabled(!busy && isEthernetProject(m_document));
    m_check->setEnabled(!busy && !m_table.empty());
    m_download->setEnabled(!busy && ready && !m_ran);
    m_cancel->setEnabled(busy);
    m_saveReport->setEnabled(!busy && m_ran);
}

void FleetDownloadDialog::chooseTable() {
    const QString path = QFileDialog::getOpenFileName(this, qtr(Str::FleetChooseTable), m_tablePath, qtr(Str::FleetTableFilter));
    if (!path.isEmpty())
        loadTable(path);
}

void FleetDownloadDialog::loadTable(const QString& path) {
    m_tablePath = path;
    m_path->setText(path);
    m_plan.reset();
    m_ran = false;
    m_rows->setRowCount(0);
    const Result<std::vector<TableRow>> rows = xlsx::readTableFile(path.toStdString());
    if (!rows) {
        m_table.clear();
        setStatus(toQString(rows.message()));
        updateButtons();
        return;
    }
    m_table = *rows;
    check();
}

void FleetDownloadDialog::check() {
    if (m_table.empty() || isBusy())
        return;
    m_plan.reset();
    m_ran = false;
    setStatus(qtr(Str::FleetChecking));
    m_progress->setRange(0, 0);  // busy, length unknown
    auto rows = std::make_shared<const std::vector<TableRow>>(m_table);
    auto project = std::make_shared<const Project>(m_document.project());
    auto state = std::make_shared<const ProjectState>(m_document.state());
    FleetCheckOptions options;
    options.localAddresses = localIpv4Addresses();
    options.acceptConflicts = m_acceptConflicts->isChecked();
    const SerialLineSettings line = m_line;
    m_phase = Phase::Checking;
    m_ticket = m_runner.start(
        [this, rows, project, state, options, line](TransferContext& context) -> Status {
            const auto cancelled = [&context] { return context.progress.isCancelled(); };
            MachineFleetLinks links(endpointsFromEnvironment(), [line](int) { return line; }, cancelled);
            auto plan = std::make_shared<const FleetPlan>(prepareFleet(*rows, *project, *state, options, links, cancelled));
            if (cancelled())
                return makeError(ErrorKind::Cancelled, veltrane::tr(Str::TransferCancelled));
            context.toDialog([this, plan] {
                m_plan = plan;
                showPlan();
            });
            return {};
        },
        this, TransferReports::onDone([this](const Status& result) {
            m_phase = Phase::Idle;
            if (!m_plan)
                m_progress->setRange(0, 1);
            if (!result)
                setStatus(toQString(result.message()));
            updateButtons();
            emit checked();
        }));
    updateButtons();
}

void FleetDownloadDialog::showPlan() {
    const FleetPlan& plan = *m_plan;
    m_rows->setRowCount(0);
    std::map<int, int> rowOfLine;
    const auto addRow = [this](int line, const QString& gateway, const QString& values) {
        const int row = m_rows->rowCount();
        m_rows->insertRow(row);
        // A number, so that line 10 sorts after line 9.
        QTableWidgetItem* lineItem = cell({});
        lineItem->setData(Qt::DisplayRole, line);
        m_rows->setItem(row, LineColumn, lineItem);
        m_rows->setItem(row, GatewayColumn, cell(gateway));
        m_rows->setItem(row, ValuesColumn, cell(values));
        for (int column : {StatusColumn, MessageColumn, SecondsColumn})
            m_rows->setItem(row, column, cell({}));
        return row;
    };
    for (const FleetUnit& unit : plan.units) {
        const int row = addRow(unit.row.line, toQString(unit.row.key), valuesText(plan.table, unit.row));
        rowOfLine[unit.row.line] = row;
        const bool missing = unit.row.target != FleetTarget::Port && !unit.found;
        m_rows->item(row, StatusColumn)->setText(missing ? toQString(fleetOutcomeName(FleetOutcome::NotFound))
                                                         : qtr(Str::FleetStatusReady));
        m_rows->item(row, MessageColumn)->setText(missing ? qtr(Str::FleetNotFoundMessage) : toQString(unit.address));
    }
    std::set<int> refusedRows;
    for (const FleetRefusal& refusal : plan.refusals) {
        const auto found = rowOfLine.find(refusal.line);
        const int row = found != rowOfLine.end() ? found->second : addRow(refusal.line, {}, {});
        rowOfLine[refusal.line] = row;
        m_rows->item(row, StatusColumn)->setText(qtr(Str::FleetStatusRefused));
        // A row refused more than once lists every reason.
        QTableWidgetItem* message = m_rows->item(row, MessageColumn);
        const QString reason = toQString((refusal.column.empty() ? "" : refusal.column + ": ") + refusal.message);
        message->setText(refusedRows.insert(row).second ? reason : message->text() + QStringLiteral("; ") + reason);
        paintRow(m_rows, row, kRefused);
    }
    m_rows->sortItems(LineColumn);
    setStatus(plan.refused() ? qformat(Str::FleetRefusedText, {std::to_string(plan.refusals.size())})
                             : qformat(Str::FleetReadyText, {std::to_string(plan.units.size())}));
    m_progress->setRange(0, std::max<int>(1, static_cast<int>(plan.units.size())));
    m_progress->setValue(0);
}

void FleetDownloadDialog::download() {
    if (!m_plan || m_plan->refused() || isBusy())
        return;
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_results.assign(m_plan->units.size(), FleetResult{});
    for (std::size_t i = 0; i < m_results.size(); ++i)
        m_results[i].message = veltrane::tr(Str::FleetNotSentMessage);
    m_done = 0;
    m_progress->setRange(0, std::max<int>(1, static_cast<int>(m_plan->units.size())));
    m_progress->setValue(0);
    setStatus(qformat(Str::FleetRunningText, {"0", std::to_string(m_plan->units.size())}));
    FleetRunOptions options;
    options.verify = m_verify->isChecked();
    options.restart = m_restart->isChecked() && isEthernetProject(m_document);
    options.acceptConflicts = m_acceptConflicts->isChecked();
    options.jobs = m_jobs->value();
    auto plan = m_plan;
    auto project = std::make_shared<const Project>(m_document.project());
    auto state = std::make_shared<const ProjectState>(m_document.state());
    auto stop = m_stop;
    const SerialLineSettings line = m_line;
    m_phase = Phase::Running;
    m_ticket = m_runner.start(
        [this, plan, project, state, options, stop, line](TransferContext& context) -> Status {
            // Reports go to the dialog while it lives; a closed dialog leaves the running gateways
            // to finish and starts no new one.
            class Rows : public FleetObserver {
            public:
                Rows(TransferContext& context, FleetDownloadDialog* dialog) : m_context(context), m_dialog(dialog) {}
                void started(std::size_t unit) override {
                    m_context.toDialog([dialog = m_dialog, unit] {
                        if (QTableWidgetItem* status = dialog->statusItem(unit))
                            status->setText(qtr(Str::FleetStatusRunning));
                    });
                }
                void finished(std::size_t unit, const FleetResult& result) override {
                    m_context.toDialog([dialog = m_dialog, unit, result] { dialog->showResult(unit, result); });
                }

            private:
                TransferContext& m_context;
                FleetDownloadDialog* m_dialog;
            } rows(context, this);
            MachineFleetLinks links(endpointsFromEnvironment(), [line](int) { return line; });
            runFleet(*plan, *project, *state, options, links, rows, *stop);
            return {};
        },
        this, TransferReports::onDone([this](const Status&) {
            m_phase = Phase::Idle;
            m_ran = true;
            std::size_t succeeded = 0;
            for (const FleetResult& result : m_results)
                succeeded += fleetSucceeded(result, m_verify->isChecked()) ? 1 : 0;
            setStatus(qformat(Str::FleetDoneText, {std::to_string(succeeded), std::to_string(m_results.size())}));
            updateButtons();
            emit finished();
        }));
    updateButtons();
}

QTableWidgetItem* FleetDownloadDialog::statusItem(std::size_t unit) const {
    if (!m_plan || unit >= m_plan->units.size())
        return nullptr;
    const QString line = QString::number(m_plan->units[unit].row.line);
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->item(row, LineColumn)->text() == line)
            return m_rows->item(row, StatusColumn);
    return nullptr;
}

void FleetDownloadDialog::showResult(std::size_t unit, const FleetResult& result) {
    if (unit >= m_results.size())
        return;
    m_results[unit] = result;
    m_progress->setValue(static_cast<int>(++m_done));
    setStatus(qformat(Str::FleetRunningText, {std::to_string(m_done), std::to_string(m_results.size())}));
    QTableWidgetItem* status = statusItem(unit);
    if (!status)
        return;
    const int row = status->row();
    status->setText(toQString(fleetOutcomeName(result.outcome)));
    m_rows->item(row, MessageColumn)->setText(toQString(result.message));
    m_rows->item(row, SecondsColumn)->setText(toQString(fleetSeconds(result.seconds)));
    paintRow(m_rows, row, fleetSucceeded(result, m_verify->isChecked()) ? kSucceeded : kFailed);
}

void FleetDownloadDialog::cancel() {
    if (m_phase == Phase::Running) {
        // The running gateways finish (a half-written configuration helps nobody); no new one starts.
        m_stop->store(true);
        setStatus(qtr(Str::FleetStoppingText));
        return;
    }
    if (m_ticket)
        m_ticket->cancel();
}

void FleetDownloadDialog::chooseReport() {
    const QString path = QFileDialog::getSaveFileName(this, qtr(Str::FleetSaveReportButton), QStringLiteral("fleet-report.csv"),
                                                      qtr(Str::FleetReportFilter));
    if (!path.isEmpty())
        saveReport(path);
}

bool FleetDownloadDialog::saveReport(const QString& path) {
    if (!m_plan || !m_ran)
        return false;
    const std::string target = path.toStdString();
    const std::string text = isJsonReportName(target) ? fleetReportJson(*m_plan, m_results) : fleetReportCsv(*m_plan, m_results);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (Status written = writeFileAtomically(target, std::span(bytes, text.size())); !written) {
        m_document.prompter().message(written.message());
        return false;
    }
    setStatus(qformat(Str::FleetReportSaved, {target}));
    return true;
}

void FleetDownloadDialog::startFromScan() {
    const QString path = QFileDialog::getSaveFileName(this, qtr(Str::FleetFromScan), QStringLiteral("fleet.csv"),
                                                      qtr(Str::FleetTableFilter));
    if (path.isEmpty())
        return;
    setStatus(qtr(Str::FleetChecking));
    m_progress->setRange(0, 0);
    m_ticket = m_runner.start(
        [this, path](TransferContext& context) -> Status {
            const auto cancelled = [&context] { return context.progress.isCancelled(); };
            MachineFleetLinks links(endpointsFromEnvironment(), [](int) { return SerialLineSettings{}; }, cancelled);
            FleetDiscoveryRequest request;
            request.localAddresses = localIpv4Addresses();
            request.listenForOthers = true;
            request.endpoints = links.endpoints();
            const FleetScan scan =
                runFleetDiscovery(request, [&links] { return links.newDatagramSocket(); }, links.clock(), cancelled);
            std::vector<std::vector<std::string>> rows{{veltrane::tr(Str::FleetColumnMac), veltrane::tr(Str::FleetColumnAddress),
                                                        veltrane::tr(Str::FleetColumnModel), veltrane::tr(Str::FleetColumnFirmware),
                                                        veltrane::tr(Str::FleetColumnRemote), veltrane::tr(Str::FbTitleIpAddress)}};
            for (const ethernet::GatewayRow& row : scan.broadcast)
                rows.push_back({row.macAddress, row.ipAddress, row.model, row.firmware, row.remoteStatus, ""});
            return xlsx::writeTableFile(path.toStdString(), rows);
        },
        this, TransferReports::onDone([this, path](const Status& result) {
            m_phase = Phase::Idle;
            m_progress->setRange(0, 1);
            updateButtons();
            if (!result) {
                setStatus(toQString(result.message()));
                return;
            }
            // Checked once this job has let go of the worker.
            QMetaObject::invokeMethod(
                this,
                [this, path] {
                    loadTable(path);
                    setStatus(qformat(Str::FleetScanTableWritten, {path.toStdString()}));
                },
                Qt::QueuedConnection);
        }));
    m_phase = Phase::Scanning;
    updateButtons();
}

void FleetDownloadDialog::reject() {
    if (m_stop)
        m_stop->store(true);
    if (m_ticket)
        m_ticket->abandon();
    QDialog::reject();
}

}  // namespace veltrane
