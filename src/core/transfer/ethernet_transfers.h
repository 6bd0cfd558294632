#pragma once
// The Ethernet transfers as use-cases, each from its checks to its end: download (with its
// read-back and restart), upload and compare. They run where the front end runs its exchanges (the
// window's worker, veltrane-cli inline), work on copies of the records, show refusals, failures and
// questions through the prompter and end in a typed outcome. The project itself changes only
// when the front end applies that outcome on its own thread.
//
//   DownloadOutcome download = runEthernetDownload(project, state, verify, link, prompter, connection);
//   ... keepDownloadedRecords(document, download)          (the UI thread)
//   RestartDecision decision = decideEthernetRestart(download, prompter, RestartAfterFailedCheck::Ask);
//   if (decision == RestartDecision::Send) sendEthernetRestart(link, prompter, connection);

#include "core/common/result.h"
#include "core/interaction/prompter.h"
#include "core/link/ethernet/configuration_image.h"
#include "core/link/ethernet/ethernet_transfer.h"
#include "core/link/transport/clock.h"
#include "core/link/transport/stream_socket.h"
#include "core/model/project_state.h"
#include "core/model/records.h"
#include "core/transfer/transfer_outcome.h"

#include <functional>
#include <memory>

namespace veltrane {

// What an Ethernet use-case needs of the network, made by the front end for the thread that runs it.
struct EthernetLink {
    ethernet::GatewayEndpoint gateway;
    std::function<std::unique_ptr<StreamSocket>()> newSocket;  // a socket that honours the cancel
    Clock& clock;
};

// "Download": the node addresses, the byte counts (kept in the outcome's records, even when a later
// check refuses), the buffer ranges and the numbers, then the image written and, with `verify`,
// read back on a connection of its own and compared field by field. The write's connection is left
// in `connection` for the restart request. A failed write is shown through the prompter.
DownloadOutcome runEthernetDownload(const Project& project, const ProjectState& state, bool verify,
                                    EthernetLink& link, Prompter& prompter,
                                    std::unique_ptr<StreamSocket>& connection);

// How a restart is decided after a check that did not pass: the window asks whether to restart
// anyway (No the default); veltrane-cli never restarts then and says why.
enum class RestartAfterFailedCheck { Ask, Withhold };
enum class RestartDecision { Send, Decline, Withhold };

// The question on leaving a download (nothing for a download the gateway did not accept): the
// usual restart question after a check that passed or when none was asked, else the restart-anyway
// question or the line that says why no restart is sent.
RestartDecision decideEthernetRestart(const DownloadOutcome& download, Prompter& prompter,
                                      RestartAfterFailedCheck afterFailedCheck);

// The restart request on the connection the download left open, or, once a try has failed and
// closed it, on a new one. A request that cannot be sent (the gateway dropped the connection, the
// send failed) is shown, naming the gateway and the reason.
RestartOutcome sendEthernetRestart(EthernetLink& link, Prompter& prompter, std::unique_ptr<StreamSocket>& connection);

// The decision and, when it is to send, the request: the whole leaving of a download at once.
RestartOutcome offerEthernetRestart(const DownloadOutcome& download, EthernetLink& link, Prompter& prompter,
                                    std::unique_ptr<StreamSocket>& connection, RestartAfterFailedCheck afterFailedCheck);

// "Upload": the image read, or the failure (already shown through the prompter). The caller adopts
// it with adoptEthernetUpload on its own thread.
Result<ethernet::ConfigurationImage> runEthernetUpload(EthernetLink& link, Prompter& prompter);

// Compare with Gateway: the image read and set against what a download of the project would write.
// A failed read is shown through the prompter.
Result<std::vector<ProjectDifference>> compareOverEthernet(const Project& project, const ProjectState& state,
                                                           EthernetLink& link, Prompter& prompter);

}  // namespace veltrane
