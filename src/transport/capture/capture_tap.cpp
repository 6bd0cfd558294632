#include "transport/capture/capture_tap.h"

#include "core/capture/capture_note.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

namespace veltrane::capture_tap {

namespace {

std::mutex g_mutex;
std::shared_ptr<CaptureFile> g_file;
std::atomic<bool> g_active{false};
std::string g_kindComment;
std::map<std::uint32_t, std::uint32_t> g_routes;

}  // namespace

std::shared_ptr<CaptureFile> install(std::shared_ptr<CaptureFile> file) {
    std::lock_guard lock(g_mutex);
    g_active.store(file != nullptr);
    std::swap(g_file, file);
    return file;
}

std::shared_ptr<CaptureFile> current() {
    if (!g_active.load(std::memory_order_relaxed))
        return nullptr;
    std::lock_guard lock(g_mutex);
    return g_file;
}

void setProjectKind(std::optional<NewProjectKind> kind) {
    std::lock_guard lock(g_mutex);
    g_kindComment = kind ? capture::kindNote(*kind) : std::string();
}

std::string kindComment() {
    std::lock_guard lock(g_mutex);
    return g_kindComment;
}

std::uint32_t localAddressTowards(std::uint32_t peer) {
    {
        std::lock_guard lock(g_mutex);
        if (auto known = g_routes.find(peer); known != g_routes.end())
            return known->second;
    }
    std::uint32_t local = 0;
    // Connecting a UDP socket sends nothing; it only asks the routing table for the source address.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(9);
        to.sin_addr.s_addr = htonl(peer);
        int on = 1;
        (void)::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
            sockaddr_in self{};
            socklen_t length = sizeof self;
            if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &length) == 0)
                local = ntohl(self.sin_addr.s_addr);
        }
        ::close(fd);
    }
    std::lock_guard lock(g_mutex);
    g_routes[peer] = local;
    return local;
}

}  // namespace veltrane::capture_tap
