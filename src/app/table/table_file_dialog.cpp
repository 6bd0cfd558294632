#include "app/table/table_file_dialog.h"

#include "app/common/qt_text.h"
#include "core/strings/strings.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace veltrane {

QString tableExportFilters() {
    return qtr(Str::TableFileFilterCsv) + QStringLiteral(";;") + qtr(Str::TableFileFilterWorkbook);
}

QString tableImportFilters() {
    return qtr(Str::TableFileFilter) + QStringLiteral(";;") + tableExportFilters();
}

QString withFilterExtension(const QString& path, const QString& selectedFilter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("xlsx"))
        return path;
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.(\\w+)"));
    const QRegularExpressionMatch match = firstPattern.match(selectedFilter);
    if (!match.hasMatch())
        return path;
    return path + QLatin1Char('.') + match.captured(1);
}

std::optional<QString> chooseTableExportPath(QWidget* parent, const QString& title) {
    QFileDialog dialog(parent, title, QString(), tableExportFilters());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return withFilterExtension(dialog.selectedFiles().constFirst(), dialog.selectedNameFilter());
}

}  // namespace veltrane
