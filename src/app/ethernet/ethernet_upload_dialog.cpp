#include "app/ethernet/ethernet_upload_dialog.h"

#include "app/common/qt_text.h"
#include "app/common/window_fit.h"
#include "core/transfer/upload_adoption.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace veltrane {

EthernetUploadDialog::EthernetUploadDialog(Document& document, ethernet::GatewayEndpoint gateway, QWidget* parent,
                                           TransferRunner* runner)
    : EthernetTransferDialog(document, std::move(gateway), Str::EthUploadTitle, Str::EthUploadPrompt, parent,
                             runner) {
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->insertWidget(1, m_note);  // under the status line
}

QString EthernetUploadDialog::uploadNote() const { return m_note->isHidden() ? QString() : m_note->text(); }

void EthernetUploadDialog::start() {
    if (isBusy())
        return;
    if (m_replaceCheck && !m_replaceCheck())
        return;
    m_note->hide();
    auto image = std::make_shared<std::optional<Result<ethernet::ConfigurationImage>>>();
    m_image = image;
    run(
        [gateway = m_gateway, image](TransferContext& context) -> Status {
            EthernetLink link = jobEthernetLink(context, gateway);
            *image = runEthernetUpload(link, context.prompter);
            return {};
        },
        Str::EthBusyUpload);
}

void EthernetUploadDialog::onFinished(const Status& status) {
    uploadButton()->setEnabled(true);
    const auto& read = *m_image;
    if (status && read && *read) {
        adoptEthernetUpload(m_document, **read, m_gateway.address);
        setStatus(Str::SerialUploadSuccess);
        m_note->setText(toQString(ethernetUploadNotCarried()));
        m_note->show();
        growToContent(this);
    } else {
        showFailure(!status ? status.error() : read ? read->error() : makeError(ErrorKind::Cancelled, {}),
                    Str::EthUploadCancelled);
    }
    emit transferFinished();
}

}  // namespace veltrane
