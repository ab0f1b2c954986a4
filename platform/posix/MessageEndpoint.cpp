/*
 * Passes small fixed-size messages between processes over Unix datagram sockets. An endpoint binds
 * a socket to a path built from its process id, and PostEndpointMessage rebuilds that path from
 * the id alone, so the id is the whole address. Both sides must agree on RuntimeDirectory and on
 * the wire layout. As the name belongs to the process, a second endpoint in it would take over the
 * path of the first.
 */
#include "platform/MessageEndpoint.h"

#include "platform/RuntimeDirectory.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace norva::platform {

namespace {

std::string EndpointPath(uint32_t id)
{
    const std::string directory = RuntimeDirectory();
    if (directory.empty())
        return {};
    // Process ids are unique on the machine, so the name needs no prefix.
    return directory + "/endpoint-" + std::to_string(id);
}

bool ToAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // One byte of sun_path stays free for the closing zero, which the cleared address already
    // holds. A longer path is refused, since cutting it would name another socket.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Three fields of four bytes at offsets 0, 4 and 8, in the machine's own byte order, as both ends
// run on the same machine.
constexpr size_t kWireSize = 12;

} // namespace

MessageEndpoint::MessageEndpoint()
{
    // The process id is unique among live processes and fits the 32 bits that
    // a registration has room for.
    id_ = static_cast<uint32_t>(::getpid());
    path_ = EndpointPath(id_);
    sockaddr_un address;
    if (!ToAddress(path_, address))
        return;
    // Non-blocking, so that recv returns at once should poll have reported a message that is no
    // longer there.
    handle_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle_ < 0)
        return;
    // A name left by a dead process that had the same id is stale.
    ::unlink(path_.c_str());
    if (::bind(handle_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(handle_);
        handle_ = -1;
    }
}

MessageEndpoint::~MessageEndpoint()
{
    // Without a bound socket the path is not this object's to remove.
    if (handle_ < 0)
        return;
    ::close(handle_);
    ::unlink(path_.c_str());
}

// Nullopt covers a timeout, a failure and a datagram that is too short alike. A negative timeout
// waits without limit, and 0 only looks.
std::optional<EndpointMessage> MessageEndpoint::Receive(int timeoutMs)
{
    if (handle_ < 0)
        return std::nullopt;
    pollfd watch {handle_, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&watch, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return std::nullopt;
    unsigned char wire[kWireSize];
    const ssize_t n = ::recv(handle_, wire, sizeof wire, 0);
    if (n != static_cast<ssize_t>(kWireSize))
        return std::nullopt;
    EndpointMessage message;
    std::memcpy(&message.message, wire, 4);
    std::memcpy(&message.wParam, wire + 4, 4);
    std::memcpy(&message.lParam, wire + 8, 4);
    return message;
}

bool PostEndpointMessage(uint32_t id, const EndpointMessage& message)
{
    sockaddr_un address;
    if (!ToAddress(EndpointPath(id), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    unsigned char wire[kWireSize];
    std::memcpy(wire, &message.message, 4);
    std::memcpy(wire + 4, &message.wParam, 4);
    std::memcpy(wire + 8, &message.lParam, 4);
    // MSG_DONTWAIT makes a full queue at the receiver a failure instead of a wait, so a stalled
    // receiver cannot hang the sender.
    const bool sent = ::sendto(fd, wire, sizeof wire, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address),
                               sizeof address) == static_cast<ssize_t>(kWireSize);
    ::close(fd);
    return sent;
}

} // namespace norva::platform
