#include "app/ethernet/ethernet_connection_dialog.h"

#include "app/common/qt_text.h"
#include "app/common/window_fit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace veltrane {

EthernetConnectionDialog::EthernetConnectionDialog(ethernet::GatewaySelection& selection, QWidget* parent)
    : QDialog(parent), m_selection(selection) {
    setWindowTitle(qtr(Str::EthConnectionTitle));
    m_useSearch = new QCheckBox(qtr(Str::EthUseSearch), this);
    m_address = new QLineEdit(this);
    // A validator, not an input mask: a mask's fixed places take no typing where the cursor lands
    // and leave "127.0__.0__.10_" for a typed "127.0.0.10". Only what can still become an address
    // is taken.
    static const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    m_address->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(%1\\.){3}%1$").arg(octet)), m_address));
    m_useSearch->setChecked(!selection.DirectAddressMode);
    m_address->setEnabled(selection.DirectAddressMode);
    if (selection.DirectAddressMode)
        m_address->setText(toQString(selection.GatewayAddress));
    connect(m_useSearch, &QCheckBox::toggled, m_address, [this](bool on) { m_address->setEnabled(!on); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_useSearch);
    layout->addWidget(m_address);
    layout->addWidget(buttons);
    keepTitleWhole(this);
}

void EthernetConnectionDialog::accept() {
    // Blank fields read 0, as in the classic IP address control: an empty one is 0.0.0.0.
    QStringList parts = m_address->text().split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QString());
    for (QString& part : parts)
        part = QString::number(part.trimmed().toInt());
    ethernet::applyEthernetConnection(m_selection, m_useSearch->isChecked(), parts.join(QLatin1Char('.')).toStdString());
    QDialog::accept();
}

}  // namespace veltrane
