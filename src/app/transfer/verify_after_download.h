#pragma once
// The "Verify after download" check box of both download dialogs, remembered between runs. What the
// check does and how its ending reads belong to the download use-cases.

#include <QCheckBox>
#include <QSettings>

namespace veltrane {

inline constexpr const char* kVerifyAfterDownloadKey = "Transfer/VerifyAfterDownload";

// A check box that starts as last left and stores every change.
inline QCheckBox* makeVerifyCheckBox(const QString& text, QWidget* parent) {
    auto* box = new QCheckBox(text, parent);
    box->setChecked(QSettings().value(kVerifyAfterDownloadKey, false).toBool());
    QObject::connect(box, &QCheckBox::toggled, box, [](bool on) { QSettings().setValue(kVerifyAfterDownloadKey, on); });
    return box;
}

}  // namespace veltrane
