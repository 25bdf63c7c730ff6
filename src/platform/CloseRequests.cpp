/*
 * The signal handler only writes a byte to a process-wide pipe, and a notifier in the event loop
 * empties it and emits closeRequested, so slots run as ordinary code.
 */
#include "platform/CloseRequests.h"

#include <QSocketNotifier>
#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The signal handler may only write to a pipe; the notifier reads it on the
// GUI thread.
int signalPipe[2] = {-1, -1};
constexpr std::array<int, 3> caught{SIGTERM, SIGINT, SIGHUP};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}

CloseRequests::CloseRequests(QObject *parent) : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char buffer[64];
        // Emptying the pipe first folds signals that piled up into one request; the non-blocking
        // read end stops the loop once nothing is left.
        while (::read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        emit closeRequested();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : caught)
        sigaction(s, &action, nullptr);
}

CloseRequests::~CloseRequests()
{
    // Default handling comes back before the pipe closes, so no handler writes to a closed
    // descriptor.
    for (int s : caught)
        std::signal(s, SIG_DFL);
    if (signalPipe[0] >= 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}
