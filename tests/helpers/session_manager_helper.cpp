// A minimal X session manager for one client, so a check can end a desktop
// session the way a real desktop does. It listens for XSMP clients, prints
// "listening <network ids>" for the SESSION_MANAGER variable, and reports what
// happens on standard output, one line per event:
//   registered, interact-request, interact-done <cancel>,
//   save-yourself-done <success>, die, closed
// SIGUSR1 starts a logout: SaveYourself (global and local, shutdown, the
// client may interact), and once the client has saved, Die. The program ends
// when the client closes its connection, or on SIGTERM. Only clients on this
// machine are let in.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Signals reach the main loop as one byte each through this pipe.
int signalPipe[2] = {-1, -1};
// Written by forwardSignal: SIGUSR1 becomes LogoutByte, and any other handled signal (SIGTERM)
// becomes StopByte.
constexpr char LogoutByte = 'L';
constexpr char StopByte = 'S';
// Set by newClient and cleared by closeConnection; SmsSaveYourself is sent only while it is set.
SmsConn client = nullptr;
// The one accepted ICE connection, which the main loop polls; extra connections are closed.
IceConn clientConnection = nullptr;
// Set when the client goes, either through closeConnection or on an I/O error; it ends the main
// loop.
bool clientClosed = false;

// A negative value means the event has no number. The flush makes each line reach a reader on a
// pipe at once rather than when the buffer fills.
void report(const char* event, int value = -1)
{
    if (value < 0)
        std::printf("%s\n", event);
    else
        std::printf("%s %d\n", event, value);
    std::fflush(stdout);
}

// Only writes one byte, because write is async-signal-safe; the main loop does the work. A failed
// write is ignored.
void forwardSignal(int number)
{
    const char byte = number == SIGUSR1 ? LogoutByte : StopByte;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

// Frees any earlier ID the client offers and always gives it a new one.
Status registerClient(SmsConn connection, SmPointer, char* previousId)
{
    std::free(previousId);
    char* id = SmsGenerateClientID(connection);
    const Status status = SmsRegisterClientReply(connection, id);
    std::free(id);
    report("registered");
    return status;
}

// Lets the client interact at once.
void interactRequest(SmsConn connection, SmPointer, int)
{
    report("interact-request");
    SmsInteract(connection);
}

// Reports 1 if the client asked to cancel the shutdown.
void interactDone(SmsConn, SmPointer, Bool cancelShutdown)
{
    report("interact-done", cancelShutdown ? 1 : 0);
}

// Save requests that the client starts itself are ignored; only SIGUSR1 starts a save.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}

void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

// A failed save cancels the shutdown and leaves the client running; a successful one is followed
// by Die, as a logout is.
void saveYourselfDone(SmsConn connection, SmPointer, Bool success)
{
    report("save-yourself-done", success ? 1 : 0);
    if (success) {
        report("die");
        SmsDie(connection);
    } else {
        SmsShutdownCancelled(connection);
    }
}

// Shuts the connection down without negotiation and clears the shared state, so that clientClosed
// ends the main loop after this round.
void closeConnection(SmsConn connection, SmPointer, int count, char** reasons)
{
    SmFreeReasons(count, reasons);
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    client = nullptr;
    clientConnection = nullptr;
    clientClosed = true;
    report("closed");
}

// Properties are not kept: what SMlib hands over is freed here.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int i = 0; i < count; ++i)
        std::free(names[i]);
    std::free(names);
}

// Always answers with an empty list, since nothing is stored.
void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

// Registers every callback below; returning 1 accepts the client.
Status newClient(SmsConn connection, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    client = connection;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client.callback = registerClient;
    callbacks->interact_request.callback = interactRequest;
    callbacks->interact_done.callback = interactDone;
    callbacks->save_yourself_request.callback = saveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = saveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = saveYourselfDone;
    callbacks->close_connection.callback = closeConnection;
    callbacks->set_properties.callback = setProperties;
    callbacks->delete_properties.callback = deleteProperties;
    callbacks->get_properties.callback = getProperties;
    return 1;
}

// Matches only the "local/" and "unix/" transport prefixes.
bool isLocalTransport(const char* networkId)
{
    return std::strncmp(networkId, "local/", 6) == 0 || std::strncmp(networkId, "unix/", 5) == 0;
}

// Without authentication data every client is asked about here.
Bool allowLocalClients(char* networkId)
{
    // A null ID is refused.
    return networkId != nullptr && isLocalTransport(networkId) ? True : False;
}

}  // namespace

int main()
{
    char error[256] = "";
    // The pipe and the handlers come first, so a signal that arrives once the manager is listening
    // is not lost.
    if (pipe(signalPipe) != 0 || signal(SIGUSR1, forwardSignal) == SIG_ERR ||
        signal(SIGTERM, forwardSignal) == SIG_ERR) {
        std::perror("session_manager_helper");
        return 1;
    }
    if (!SmsInitialize("veltrane-checks", "1.0", newClient, nullptr, allowLocalClients, sizeof error, error)) {
        std::fprintf(stderr, "session_manager_helper: %s\n", error);
        return 1;
    }
    int listenerCount = 0;
    IceListenObj* listeners = nullptr;
    // Listening on no transport at all counts as a failure too.
    if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error) || listenerCount == 0) {
        std::fprintf(stderr, "session_manager_helper: %s\n", error);
        return 1;
    }
    std::string localIds;
    for (int i = 0; i < listenerCount; ++i) {
        IceSetHostBasedAuthProc(listeners[i], allowLocalClients);
        char* id = IceGetListenConnectionString(listeners[i]);
        if (isLocalTransport(id))
            localIds += (localIds.empty() ? "" : ",") + std::string(id);
        std::free(id);
    }
    std::printf("listening %s\n", localIds.c_str());
    std::fflush(stdout);

    bool stopped = false;
    while (!clientClosed && !stopped) {
        // Rebuilt on every pass because the client connection comes and goes: slot 0 is the pipe,
        // slots 1 to listenerCount the listeners, then the client if there is one.
        std::vector<pollfd> watched = {{signalPipe[0], POLLIN, 0}};
        for (int i = 0; i < listenerCount; ++i)
            watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        const std::size_t clientSlot = watched.size();
        if (clientConnection != nullptr)
            watched.push_back({IceConnectionNumber(clientConnection), POLLIN, 0});
        if (poll(watched.data(), watched.size(), -1) < 0) {
            // A signal can interrupt poll; its byte is still in the pipe, and the next pass reads
            // it.
            if (errno == EINTR)
                continue;
            std::perror("session_manager_helper: poll");
            return 1;
        }
        // POLLHUP is handled too, so that a client that hangs up shows as an I/O error. The
        // !clientClosed check skips a second close when closeConnection has already run.
        if (clientSlot < watched.size() && (watched[clientSlot].revents & (POLLIN | POLLHUP)) != 0) {
            if (IceProcessMessages(clientConnection, nullptr, nullptr) == IceProcessMessagesIOError && !clientClosed) {
                IceCloseConnection(clientConnection);
                clientConnection = nullptr;
                clientClosed = true;
                report("closed");
            }
        }
        if ((watched[0].revents & POLLIN) != 0) {
            char byte = 0;
            [[maybe_unused]] const ssize_t got = read(signalPipe[0], &byte, 1);
            stopped = byte == StopByte;
            // Shutdown, local and global save, any kind of interaction, not fast.
            if (byte == LogoutByte && client != nullptr)
                SmsSaveYourself(client, SmSaveBoth, True, SmInteractStyleAny, False);
        }
        for (int i = 0; i < listenerCount; ++i) {
            if ((watched[1 + i].revents & POLLIN) == 0)
                continue;
            IceAcceptStatus accepted = IceAcceptFailure;
            IceConn connection = IceAcceptConnection(listeners[i], &accepted);
            if (connection == nullptr || accepted != IceAcceptSuccess)
                continue;
            IceConnectStatus status = IceConnectPending;
            // Runs the ICE handshake until it is accepted or rejected, or an I/O error ends it.
            while ((status = IceConnectionStatus(connection)) == IceConnectPending) {
                if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError)
                    break;
            }
            // One client is all a check needs.
            if (status == IceConnectAccepted && clientConnection == nullptr)
                clientConnection = connection;
            else
                IceCloseConnection(connection);
        }
    }
    // Reached both when the client closes and on SIGTERM; both exit with 0.
    IceFreeListenObjs(listenerCount, listeners);
    return 0;
}
