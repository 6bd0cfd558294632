#include "app/shell/new_for_gateway_dialog.h"

#include "app/common/qt_text.h"
#include "app/common/window_fit.h"
#include "core/strings/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace veltrane {

NewForGatewayDialog::NewForGatewayDialog(const NewProjectKind& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(qtr(Str::NewKindTitle));
    m_type = new QComboBox(this);
    for (std::int32_t type = kFirstDeviceType; type <= kLastDeviceType; ++type)
        m_type->addItem(toQString(deviceTypeDescription(type)), type);
    m_type->setCurrentIndex(m_type->findData(current.deviceType));

    auto* group = new QGroupBox(qtr(Str::NewKindSwitchesLabel), this);
    auto* switches = new QVBoxLayout(group);
    for (const ModelSwitch& s : modelSwitches()) {
        auto* box = new QCheckBox(QString::fromLatin1(s.name.data(), static_cast<qsizetype>(s.name.size())), group);
        box->setChecked(current.flags.*s.flag);
        auto* explanation = new QLabel(qtr(s.explanation), group);
        explanation->setWordWrap(true);
        explanation->installEventFilter(this);
        // Indented under its box, so that each line reads as the box's own.
        explanation->setContentsMargins(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6, 0, 0, 4);
        explanation->setForegroundRole(QPalette::PlaceholderText);
        switches->addWidget(box);
        switches->addWidget(explanation);
        m_switches.push_back({&s, box, explanation});
        // A note may come or go under another switch: lines and size follow, as for a new type.
        connect(box, &QCheckBox::toggled, this, &NewForGatewayDialog::showSwitchesOfType);
    }

    auto* form = new QFormLayout;
    form->addRow(qtr(Str::NewKindTypeLabel), m_type);
    auto* note = new QLabel(qtr(Str::NewKindNote), this);
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The switches and the note scroll when a type has more than the screen holds; OK and Cancel
    // stay in view below them.
    auto* choices = new QWidget(this);
    auto* choicesLayout = new QVBoxLayout(choices);
    choicesLayout->setContentsMargins(0, 0, 0, 0);
    choicesLayout->addWidget(group);
    choicesLayout->addWidget(note);
    choicesLayout->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(scrollingArea(choices, this), 1);
    layout->addWidget(buttons);
    setMinimumWidth(std::min(600, screenRoomFor(this).width()));

    connect(m_type, &QComboBox::currentIndexChanged, this, &NewForGatewayDialog::showSwitchesOfType);
    showSwitchesOfType();
}

void NewForGatewayDialog::showSwitchesOfType() {
    const std::int32_t type = m_type->currentData().toInt();
    for (const SwitchRow& row : m_switches) {
        const bool shown = switchTakesEffect(*row.modelSwitch, type);
        row.box->setVisible(shown);
        row.explanation->setVisible(shown);
    }
    explainSwitches();
    // Fewer switches take less room: the dialog shrinks to them rather than spreading them out.
    layout()->activate();
    resize(QSize(width(), sizeHint().height()).boundedTo(screenRoomFor(this)));
}

void NewForGatewayDialog::explainSwitches() {
    const NewProjectKind chosen = kind();
    for (const SwitchRow& row : m_switches) {
        QString text = qtr(row.modelSwitch->explanation);
        // A ticked switch whose size rows another ticked switch decides says so under its own line.
        const ModelSwitch* decider = sizeRowsDecidedBy(*row.modelSwitch, chosen.deviceType, chosen.flags);
        if (decider && row.box->isChecked())
            text += QLatin1Char('\n') + toQString(format(Str::NewKindSwitchOutranked, {std::string(decider->name)}));
        row.explanation->setText(text);
    }
}

NewProjectKind NewForGatewayDialog::kind() const {
    NewProjectKind kind{m_type->currentData().toInt(), {}};
    for (const SwitchRow& row : m_switches)
        if (switchTakesEffect(*row.modelSwitch, kind.deviceType) && row.box->isChecked())
            kind.flags.*row.modelSwitch->flag = true;
    return kind;
}

bool NewForGatewayDialog::eventFilter(QObject* watched, QEvent* event) {
    // A wrapped line asks for the height its lines need at the width it got, so that no line of
    // an explanation is cut off when a note makes it longer.
    if (event->type() == QEvent::Resize) {
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            const int needed = label->heightForWidth(label->width());
            if (needed > 0 && label->minimumHeight() != needed)
                label->setMinimumHeight(needed);
        }
    }
    return QDialog::eventFilter(watched, event);
}

QLabel* NewForGatewayDialog::explanation(std::string_view name) const {
    for (const SwitchRow& row : m_switches)
        if (row.modelSwitch->name == name)
            return row.explanation;
    return nullptr;
}

QCheckBox* NewForGatewayDialog::switchBox(std::string_view name) const {
    for (const SwitchRow& row : m_switches)
        if (row.modelSwitch->name == name)
            return row.box;
    return nullptr;
}

}  // namespace veltrane
