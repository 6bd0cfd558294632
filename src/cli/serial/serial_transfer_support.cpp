// What the serial download and upload share: the line options and the printed progress.

#include "cli/serial/serial_commands.h"
#include "cli/qt_application.h"
#include "cli/serial/serial_progress_printer.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include <QCoreApplication>

#include "core/link/serial/serial_port_choice.h"
#include "core/strings/strings.h"
#include "core/transfer/download_checks.h"
#include "transport/gateway_port.h"

namespace veltrane::cli {

SerialLineSettings lineSettingsFor(const SerialLineOptions& line, int deviceType) {
    SerialLineSettings settings = serial::defaultLineSettings(deviceType);
    settings.baudRate = line.baudRate.value_or(settings.baudRate);
    settings.parity = line.parity.value_or(settings.parity);
    settings.dataBits = line.dataBits.value_or(settings.dataBits);
    settings.stopBits = line.stopBits.value_or(settings.stopBits);
    return settings;
}

bool openSerialProject(Document& document, const std::string& path, SerialProjectUse use, std::ostream& err) {
    if (!(use == SerialProjectUse::Sent ? openProjectToSend(document, path) : document.openDocument(path)))
        return false;
    if (deviceProfile(document.state().DeviceType).link == LinkKind::Ethernet) {
        err << tr(Str::SerialProjectIsEthernet) << '\n';
        return false;
    }
    return true;
}

bool openSerialPort(SerialPortStream& port, const SerialLineOptions& line, int deviceType, std::ostream& err) {
    ensureQtCore();
    if (auto opened = openGatewayPort(port, line.port, lineSettingsFor(line, deviceType)); !opened) {
        err << opened.message() << '\n';
        return false;
    }
    return true;
}

void SerialProgressPrinter::transferStarted(bool upload) {
    m_out << tr(upload ? Str::SerialUploadingTitle : Str::SerialDownloadingTitle) << '\n'
          << tr(Str::SerialPleaseWait) << '\n'
          << std::flush;
}

void SerialProgressPrinter::deviceReported(int deviceCode) {
    m_captions = m_upload ? serial::uploadCaptions(deviceCode) : serial::downloadCaptions(deviceCode);
}

void SerialProgressPrinter::linesDone(const std::vector<int>& lines) {
    for (int line : lines) {
        const std::string& caption = line < serial::kStepLines
                                         ? m_captions.steps[static_cast<std::size_t>(line)]
                                         : m_captions.subnets[static_cast<std::size_t>(line - serial::kStepLines)];
        if (!caption.empty())
            m_out << "[done] " << caption << '\n' << std::flush;
    }
}

void SerialProgressPrinter::notice(const Error& message) { m_err << message.message << '\n'; }

}  // namespace veltrane::cli
