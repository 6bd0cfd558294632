#pragma once
// The file dialogs of Export Commands and Import Commands. A table is written as CSV or as a
// workbook by its name's extension, so a name typed without one gets the extension of the filter
// chosen: written bare, the file would be CSV under a name the import filter does not show.

#include <QString>

#include <optional>

class QWidget;

namespace veltrane {

// The export's filters, one per kind of file, CSV first.
QString tableExportFilters();
// The import's filters: both kinds together, then each alone.
QString tableImportFilters();

// `path` as the table will be written: unchanged when it ends in .csv or .xlsx (any case), else with
// the first extension `selectedFilter` names ("Excel workbook (*.xlsx)" adds ".xlsx").
QString withFilterExtension(const QString& path, const QString& selectedFilter);

// Asks where to export; the path with its extension, none when cancelled.
std::optional<QString> chooseTableExportPath(QWidget* parent, const QString& title);

}  // namespace veltrane
