#pragma once
// Tools > Fleet Download: the open project into every gateway a table lists, each with the values
// of its row. The table is checked first (its rows, the scan, each gateway's project); refusals
// show in red and keep Download disabled, nothing is sent until then. The run shows each row's
// outcome as it comes and an overall progress; Cancel starts no new gateway. Both steps run the
// same core functions as veltrane-cli fleet, on the link session's worker.

#include "core/document/document.h"
#include "core/fleet/fleet_run.h"
#include "core/link/serial_line_settings.h"
#include "transport/transfer_runner.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTableWidgetItem;

namespace veltrane {

class FleetDownloadDialog : public QDialog {
    Q_OBJECT
public:
    // `runner` is the link session's worker; without one the dialog has its own.
    FleetDownloadDialog(Document& document, SerialLineSettings line, QWidget* parent = nullptr,
                        TransferRunner* runner = nullptr);
    ~FleetDownloadDialog() override;

    // Reads the table and runs the checks (what "Choose Table..." does once a file is picked).
    void loadTable(const QString& path);
    void check();
    void download();
    void cancel();
    // Writes the report of the last run (CSV, or JSON by the extension); false after its message.
    bool saveReport(const QString& path);

    bool isBusy() const { return m_phase != Phase::Idle; }
    QTableWidget* rows() const { return m_rows; }
    QPushButton* downloadButton() const { return m_download; }
    QProgressBar* progress() const { return m_progress; }
    QString statusText() const;
    QCheckBox* verifyOption() const { return m_verify; }
    QCheckBox* restartOption() const { return m_restart; }

signals:
    void checked();
    void finished();

protected:
    void reject() override;

private:
    void chooseTable();
    void startFromScan();
    void chooseReport();
    void showPlan();
    void showResult(std::size_t unit, const FleetResult& result);
    void setStatus(const QString& text);
    void updateButtons();
    QTableWidgetItem* statusItem(std::size_t unit) const;

    enum class Phase { Idle, Scanning, Checking, Running };
    Phase m_phase = Phase::Idle;

    Document& m_document;
    SerialLineSettings m_line;
    std::unique_ptr<TransferRunner> m_ownRunner;
    TransferRunner& m_runner;
    std::shared_ptr<TransferTicket> m_ticket;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QString m_tablePath;
    std::vector<TableRow> m_table;
    std::shared_ptr<const FleetPlan> m_plan;
    std::vector<FleetResult> m_results;
    bool m_ran = false;
    std::size_t m_done = 0;

    QLineEdit* m_path;
    QLabel* m_status;
    QTableWidget* m_rows;
    QCheckBox* m_verify;
    QCheckBox* m_restart;
    QCheckBox* m_acceptConflicts;
    QSpinBox* m_jobs;
    QProgressBar* m_progress;
    QPushButton* m_choose;
    QPushButton* m_fromScan;
    QPushButton* m_check;
    QPushButton* m_download;
    QPushButton* m_cancel;
    QPushButton* m_saveReport;
};

}  // namespace veltrane
